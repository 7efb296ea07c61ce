// The editor's views as start-up makes them: the terrain view's world defaults, its brushes and
// lists, brush selection, dropping objects, clearing a world, the teams, the frame step's
// handling of deactivated objects, the object and map views' set-up, and the references all of
// it holds, given back when the views are destroyed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "Landshaper/cluster_flag.h"
#include "aisystem/script_manager.h"
#include "objects/fountain_system.h"
#include "objects/world_lists.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "render/D3DClass.h"
#include "render/d3d_view.h"
#include "terrain/sky.h"
#include "terrain/surface_table.h"
#include "terrain/terrain.h"
#include "view_fixture.h"

namespace {

using Terrain_View_Test = test_support::Editor_Views_Test;

// Walks the list from Head to its null end and copies the item pointers in list order, so a test
// can compare a whole list, order included, with one expected vector. No references are added: the
// pointers are good only while the list or the test still holds the objects.
std::vector<void*> Items(const Linked_List* list) {
    std::vector<void*> items;
    for (const List_Node* node = list->Head; node; node = node->Next) items.push_back(node->Item);
    return items;
}

// A placeable object standing in for a unit: a sphere of radius 1 around (0, 1, 0).
Scene_Object* Make_Object() {
    // The object is returned with its creation reference, which belongs to the caller: a test
    // either hands it on to a list or view, or releases it itself.
    auto* object = new Scene_Object(nullptr, 1);
    // The centre is 1 above the object's origin and the radius is 1, so the sphere just touches
    // the ground when the origin stands on it.
    object->Set_Bounding_Sphere(0, 1, 0, 1);
    return object;
}

TEST_F(Terrain_View_Test, Start_Up_Leaves_The_Worlds_Defaults) {
    const Fog_Settings& fog = terrain_view->Fog;
    EXPECT_EQ(fog.Start, 0.0f);
    EXPECT_EQ(fog.End, 300.0f);
    EXPECT_EQ(fog.Intensity, 1.0f);
    EXPECT_EQ(fog.Red, 255);
    EXPECT_EQ(fog.Green, 255);
    EXPECT_EQ(fog.Blue, 255);
    EXPECT_EQ(fog.Alpha, 128);
    EXPECT_EQ(terrain_view->Camera->Fog.End, 300.0f) << "the camera holds a copy";
    EXPECT_EQ(object_view->Camera->Fog.End, 500.0f) << "the object view keeps the start fog";
    EXPECT_EQ(object_view->Camera->Fog.Intensity, 0.0f);
    EXPECT_EQ(terrain_view->Change_Flags, 3);
    EXPECT_EQ(terrain_view->Clipping, 400);
    EXPECT_STREQ(terrain_view->Mission_Name, "none");
    EXPECT_STREQ(terrain_view->Mission_Description_File, "none");
    EXPECT_STREQ(terrain_view->Sky_Geometry_Name, "none");
    EXPECT_STREQ(terrain_view->Sky_Texture_Name, "none");
    EXPECT_STREQ(terrain_view->World_File_Name, "");
    EXPECT_EQ(terrain_view->World_Sky, nullptr);
    EXPECT_EQ(terrain_view->Mission_Type, 0);
    EXPECT_EQ(terrain_view->User_Message_Present, 0);
    // Team_Number is 0 in each slot at this point, not the slot's own index; Set_Team_Config is
    // what stores a number there.
    for (const Team_Slot& team : terrain_view->Teams) {
        EXPECT_EQ(team.Team_Number, 0);
        EXPECT_EQ(team.Strategy, 0);
        EXPECT_EQ(team.Auto_Squad, 0);
    }
    EXPECT_EQ(Main_Camera, terrain_view->Camera) << "the last view's camera";
    EXPECT_EQ(Current_Script_Manager(), terrain_view->Current_Project);
    EXPECT_STREQ(terrain_view->Current_Project->Name, "None");
    EXPECT_EQ(terrain_view->Mission_Script, nullptr);
    EXPECT_EQ(terrain_view->Mission_Library, nullptr);
    EXPECT_FALSE(terrain_view->Fountains->Active);
    // A fatal check, because the next lines read through the pointer.
    ASSERT_NE(terrain_view->View_Surface_Table, nullptr);
    EXPECT_STREQ(terrain_view->View_Surface_Table->Name, "surfaces.tsq");
    EXPECT_EQ(terrain_view->View_Surface_Table->Count, 1);
    // Each view has a surface table of its own. The fixture publishes the terrain view's one as
    // Main_Surface_Table.
    EXPECT_NE(object_view->View_Surface_Table, terrain_view->View_Surface_Table);
    EXPECT_EQ(Get_Window_Text(terrain_view->Window), "Terrain Editing Tool - Beta Version 0.9");
    // The window's user data carries the device pointer as an integer, hence the cast on the
    // expected side.
    EXPECT_EQ(Get_Window_User_Data(terrain_view->Window),
              reinterpret_cast<LPARAM>(terrain_view->Device));
    // An error reported during start-up would have left a message box here. The star reaches the
    // Scripted_Ui inside the unique_ptr, whose own arrow operator is then used.
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Terrain_View_Test, The_Terrain_Is_An_Empty_Ground_And_The_Elevator_Brush_Is_Current) {
    Terrain* terrain = terrain_view->View_Terrain;
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->Space, 0);
    EXPECT_NE(terrain->Terrain_Zone, nullptr);
    double plane[4];
    // Two points far apart must give exactly the same height; only the returned heights are
    // compared, not what is in plane.
    EXPECT_EQ(terrain->Ground_Height(100, 50, 100, plane),
              terrain->Ground_Height(3000, 50, 2000, plane))
        << "flat";
    Brush* elevator = terrain_view->Brushes[BRUSH_ELEVATOR];
    EXPECT_EQ(terrain_view->Current_Brush, elevator);
    EXPECT_EQ(terrain_view->View_Brush, elevator);
    // The terrain comes before the brush in both lists. The later list checks count on this
    // starting order.
    EXPECT_EQ(Items(terrain_view->Update_List), (std::vector<void*>{terrain, elevator}));
    EXPECT_EQ(Items(terrain_view->Draw_List), (std::vector<void*>{terrain, elevator}));
    // The view, the two lists and each brush; the slot, the current brush and two lists.
    EXPECT_EQ(terrain->Get_Ref(), 3u + BRUSH_TYPE_COUNT);
    // View_Brush points at the same brush and the map view's Map_Terrain at the same terrain, yet
    // neither is part of these counts: both are borrowed pointers. With 13 brushes the terrain's
    // count is 3 + 13 = 16.
    EXPECT_EQ(elevator->Get_Ref(), 4u);
    EXPECT_TRUE(terrain_view->Cluster_Flags->Is_Empty());
}

TEST_F(Terrain_View_Test, The_Thirteen_Brushes_Are_Made_From_Their_Table) {
    // The two properties that differ from brush to brush; what the brushes have in common is
    // checked directly in the loop.
    struct Expected {
        float value;
        uint8_t draw;
    };
    // Row i belongs to brush type i, so the rows must stay in the order of the BRUSH_ constants.
    const Expected expected[BRUSH_TYPE_COUNT] = {
        // The Texture brush's constructor makes its painting mode 0 whatever it is given.
        {0.1f, 1}, {0.1f, 1}, {0.1f, 1}, {0.0f, 1}, {1.0f, 1}, {1.0f, 0}, {1.0f, 1},
        {1.0f, 1}, {1.0f, 1}, {1.0f, 1}, {1.0f, 1}, {1.0f, 0}, {1.0f, 0},
    };
    for (int type = 0; type < BRUSH_TYPE_COUNT; ++type) {
        // Adds the type number to a failure message, since the same checks run for each brush.
        SCOPED_TRACE(type);
        Brush* brush = terrain_view->Brushes[type];
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(brush->Value, expected[type].value);
        EXPECT_EQ(brush->Draw_Cursor_Mesh, expected[type].draw);
        EXPECT_EQ(brush->Width, 4);
        EXPECT_EQ(brush->Depth, 4);
        // A footprint 4 points wide has 3 gaps between its points, so the texture coordinate
        // advances by 1/3 from one point to the next.
        EXPECT_FLOAT_EQ(brush->U_Step, 1.0f / 3);
        EXPECT_EQ(brush->Brush_Terrain, terrain_view->View_Terrain);
        // Brushes start at x = 10, z = 10. The map view's test uses this x to show that its tool
        // has not moved the brush yet.
        EXPECT_EQ(brush->Matrix.m[3][0], 10.0);
        EXPECT_EQ(brush->Matrix.m[3][2], 10.0);
        EXPECT_GT(brush->Local_Sphere[3], 0.5) << "the cursor model is loaded";
        EXPECT_EQ(brush->Footprint_Material->Diffuse[0], 255.0f);
    }
    // The Cluster Selection brush carries the flag pole, taller than the others' post.
    EXPECT_GT(terrain_view->Brushes[BRUSH_CLUSTER_SELECTION]->Local_Sphere[3],
              terrain_view->Brushes[BRUSH_ELEVATOR]->Local_Sphere[3]);
}

TEST_F(Terrain_View_Test, Selecting_A_Brush_Moves_It_Into_The_Lists_At_The_Same_Place) {
    Brush* elevator = terrain_view->Brushes[BRUSH_ELEVATOR];
    // Values unlike the starting position of 10, so that finding them in the new brush proves they
    // were copied from the old one.
    elevator->Matrix.m[3][0] = 123, elevator->Matrix.m[3][1] = 4, elevator->Matrix.m[3][2] = 456;
    terrain_view->Select_Brush(BRUSH_SMOOTH);
    Brush* smooth = terrain_view->Brushes[BRUSH_SMOOTH];
    EXPECT_EQ(terrain_view->Current_Brush, smooth);
    EXPECT_EQ(terrain_view->View_Brush, smooth);
    EXPECT_EQ(smooth->Matrix.m[3][0], 123.0);
    EXPECT_EQ(smooth->Matrix.m[3][1], 4.0);
    EXPECT_EQ(smooth->Matrix.m[3][2], 456.0);
    Terrain* terrain = terrain_view->View_Terrain;
    EXPECT_EQ(Items(terrain_view->Draw_List), (std::vector<void*>{terrain, smooth}));
    EXPECT_EQ(Items(terrain_view->Update_List), (std::vector<void*>{terrain, smooth}));
    // The elevator brush gives up three references (current brush and two lists), going from 4 to
    // 1, and keeps the one of its slot. The smooth brush gains the same three and goes from 1 to
    // 4.
    EXPECT_EQ(elevator->Get_Ref(), 1u);
    EXPECT_EQ(smooth->Get_Ref(), 4u);
}

TEST_F(Terrain_View_Test, A_Type_Out_Of_Range_Or_Placement_Without_An_Object_Keeps_The_Brush) {
    Brush* elevator = terrain_view->Brushes[BRUSH_ELEVATOR];
    // A third item makes the reordering visible: with only the terrain and the brush in the list,
    // removing the brush and appending it again would look the same as leaving it alone.
    Scene_Object* other = Make_Object();
    terrain_view->Update_List->Append(other);  // the list's reference: the creation one
    // 13 is one past the last type and -1 is below the first. Placement is a valid type, but the
    // object view shows nothing yet. The three calls run on the same view, so the count of 4 also
    // shows that each removal and reinsertion is balanced.
    for (int type : {13, -1, int(BRUSH_OBJECT_PLACEMENT)}) {
        SCOPED_TRACE(type);
        terrain_view->Select_Brush(type);
        EXPECT_EQ(terrain_view->Current_Brush, elevator);
        EXPECT_EQ(elevator->Get_Ref(), 4u);
    }
    // Taken out of both lists and put back at their ends.
    EXPECT_EQ(Items(terrain_view->Update_List),
              (std::vector<void*>{terrain_view->View_Terrain, other, elevator}));
}

TEST_F(Terrain_View_Test, The_Placement_Brush_Is_Chosen_While_The_Object_View_Shows_An_Object) {
    // The view takes over the object's creation reference, so the test has nothing to release.
    object_view->Set_Viewed_Object(Make_Object());
    terrain_view->Select_Brush(BRUSH_OBJECT_PLACEMENT);
    EXPECT_EQ(terrain_view->Current_Brush, terrain_view->Brushes[BRUSH_OBJECT_PLACEMENT]);
}

TEST_F(Terrain_View_Test, Teams_Outside_0_To_8_Are_Refused) {
    EXPECT_EQ(terrain_view->Team_Config(9), nullptr);
    EXPECT_EQ(terrain_view->Team_Config(-1), nullptr);
    // The fields are the team number, the strategy and the squad setting. The number selects the
    // slot to store into, and 9 is one past the last.
    Team_Slot nine{9, 2, 1};
    terrain_view->Set_Team_Config(&nine);
    terrain_view->Set_Team_Config(nullptr);
    // Strategy 2 in any slot would show that the refused configuration had been stored somewhere;
    // the null call must leave the slots alone as well.
    for (const Team_Slot& team : terrain_view->Teams) EXPECT_EQ(team.Strategy, 0);
    Team_Slot three{3, 2, 1};
    terrain_view->Set_Team_Config(&three);
    ASSERT_NE(terrain_view->Team_Config(3), nullptr);
    EXPECT_EQ(terrain_view->Team_Config(3)->Team_Number, 3);
    EXPECT_EQ(terrain_view->Team_Config(3)->Strategy, 2);
    EXPECT_EQ(terrain_view->Team_Config(3)->Auto_Squad, 1);
}

TEST_F(Terrain_View_Test, A_Long_World_File_Name_Keeps_Its_First_254_Characters) {
    // Fills the buffer with a name longer than is kept, which also leaves old characters behind
    // for the shorter name that follows.
    terrain_view->Set_World_File_Name(std::string(300, 'w').c_str());
    EXPECT_EQ(std::string(terrain_view->World_File_Name), std::string(254, 'w'));
    terrain_view->Set_World_File_Name("outpost.wld");
    EXPECT_STREQ(terrain_view->World_File_Name, "outpost.wld");
    // "outpost.wld" has 11 characters and its terminator is at index 11. Index 12 held a 'w' from
    // the long name, so a zero there means more was written than the name and its terminator.
    EXPECT_EQ(terrain_view->World_File_Name[12], 0) << "the rest of the buffer is cleared";
}

TEST_F(Terrain_View_Test, Fog_And_Sun_Go_To_The_Camera) {
    Fog_Settings fog;
    fog.Start = 20, fog.End = 150, fog.Intensity = 0.5f, fog.Red = 10, fog.Alpha = 7;
    terrain_view->Set_Fog(&fog);
    // A null pointer is ignored in both directions: the values set just before must still be there
    // when they are read back.
    terrain_view->Set_Fog(nullptr);
    Fog_Settings out;
    terrain_view->Get_Fog(&out);
    terrain_view->Get_Fog(nullptr);
    EXPECT_EQ(out.End, 150.0f);
    EXPECT_EQ(out.Red, 10);
    EXPECT_EQ(terrain_view->Camera->Fog.Start, 20.0f);
    // The arguments are ambient 0.3, diffuse 0.8, the direction (0, 2, 0) and the colour 200, 100,
    // 50.
    terrain_view->Apply_Lighting(0.3, 0.8, 0, 2, 0, 200, 100, 50);
    double ambient, diffuse, x, y, z;
    uint8_t red, green, blue;
    terrain_view->Camera->Get_Sun(ambient, diffuse, x, y, z, red, green, blue);
    EXPECT_DOUBLE_EQ(ambient, 0.3);
    EXPECT_DOUBLE_EQ(diffuse, 0.8);
    // The direction of length 2 comes back scaled to just under 1. The tolerance is tight enough
    // to tell the two apart: exactly 1.0 would be off by 1e-7 and fail.
    EXPECT_NEAR(y, 0.9999999, 1e-12);
    EXPECT_EQ(red, 200);
    EXPECT_EQ(blue, 50);
}

TEST_F(Terrain_View_Test, A_Dropped_Object_Stands_On_The_Ground_Under_The_Brush) {
    Terrain* terrain = terrain_view->View_Terrain;
    terrain->Set_Height_At(192, 288, 12.5f);  // a patch corner
    // The brush is put exactly on the raised corner, so the expected height is the corner's own
    // 12.5, with no blending from lower neighbours.
    terrain_view->Current_Brush->Matrix.m[3][0] = 192;
    terrain_view->Current_Brush->Matrix.m[3][2] = 288;
    // Start-up leaves the flags at 3, so they are cleared first; otherwise the check after the
    // drop would pass even if Drop_Object did not set them.
    terrain_view->Change_Flags = 0;
    Scene_Object* object = Make_Object();
    terrain_view->Drop_Object(object);
    EXPECT_EQ(terrain_view->Change_Flags, 3);
    EXPECT_EQ(object->Matrix.m[3][0], 192.0);
    EXPECT_NEAR(object->Matrix.m[3][1], 12.5, 1e-9);
    EXPECT_EQ(object->Matrix.m[3][2], 288.0);
    // The sphere's centre is 1 above the origin, so 12.5 + 1 = 13.5. No frame has run, which means
    // the drop itself brings the world sphere up to date.
    EXPECT_NEAR(object->World_Sphere[1], 13.5, 1e-9);
    // Drop_Object appends to these four lists, so the object is the last item of each. The update
    // list is not among them.
    for (Linked_List* list : {terrain_view->Draw_List, terrain_view->World_Object_List,
                              terrain_view->Unit_List, terrain_view->Placed_Object_List})
        EXPECT_EQ(Items(list).back(), object);
    // One reference is the test's and four are the lists'. Drop_Object does not take over the
    // caller's reference, so the caller still has to release it.
    EXPECT_EQ(object->Get_Ref(), 5u);
    object->Release();
}

TEST_F(Terrain_View_Test, Clearing_The_World_Empties_Its_Lists_And_Gives_Back_Their_References) {
    std::vector<Scene_Object*> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(Make_Object());
        terrain_view->Drop_Object(objects.back());
        // Dropping does not fill the update list, so the object is added here with a reference for
        // that list. Each object now has 1 + 4 + 1 = 6 references.
        terrain_view->Update_List->Append(objects.back()->Add_Ref());
    }
    terrain_view->Clear_World();
    EXPECT_TRUE(terrain_view->World_Object_List->Is_Empty());
    EXPECT_TRUE(terrain_view->Unit_List->Is_Empty());
    EXPECT_TRUE(terrain_view->Placed_Object_List->Is_Empty());
    EXPECT_TRUE(terrain_view->Path_List->Is_Empty());
    // The terrain and the current brush are in the same lists as the world's objects but must
    // survive the clearing, in their old order.
    EXPECT_EQ(Items(terrain_view->Draw_List),
              (std::vector<void*>{terrain_view->View_Terrain, terrain_view->Current_Brush}));
    EXPECT_EQ(Items(terrain_view->Update_List),
              (std::vector<void*>{terrain_view->View_Terrain, terrain_view->Current_Brush}));
    for (Scene_Object* object : objects) {
        // The five list references are gone, from 6 to 1, and only the test's own is left.
        EXPECT_EQ(object->Get_Ref(), 1u);
        object->Release();
    }
}

TEST_F(Terrain_View_Test, A_Deactivated_Object_Leaves_The_Frame_Lists_But_Not_The_World) {
    Scene_Object* object = Make_Object();
    terrain_view->Drop_Object(object);
    // Brings the count to 6: the test's, the four lists of Drop_Object and the update list's. The
    // frame step takes away the two of the draw and update lists.
    Append_With_Reference(terrain_view->Update_List, object);
    // Deactivating only marks the object; the lists let go of it in the next Run_Frame.
    object->Deactivate();
    terrain_view->Run_Frame();
    EXPECT_EQ(Items(terrain_view->Draw_List),
              (std::vector<void*>{terrain_view->View_Terrain, terrain_view->Current_Brush}));
    EXPECT_EQ(Items(terrain_view->Update_List),
              (std::vector<void*>{terrain_view->View_Terrain, terrain_view->Current_Brush}));
    EXPECT_EQ(Items(terrain_view->World_Object_List), (std::vector<void*>{object}));
    EXPECT_EQ(Items(terrain_view->Unit_List), (std::vector<void*>{object}));
    EXPECT_EQ(object->Get_Ref(), 4u);  // the test and the three world lists
    object->Release();
}

TEST_F(Terrain_View_Test, The_Frame_Step_Drops_Flags_Deactivated_And_Keeps_The_Others) {
    auto* kept = new Cluster_Flag(5, nullptr);
    auto* dropped = new Cluster_Flag(6, nullptr);
    // Append takes over the creation reference, so the test needs one of its own to look at the
    // flag after the frame step has released it. The kept flag needs none, as its list goes on
    // holding it.
    dropped->Add_Ref();
    terrain_view->Cluster_Flags->Append(kept);
    terrain_view->Cluster_Flags->Append(dropped);
    dropped->Deactivate();
    terrain_view->Run_Frame();
    EXPECT_EQ(Items(terrain_view->Cluster_Flags), (std::vector<void*>{kept}));
    EXPECT_EQ(dropped->Get_Ref(), 1u);
    dropped->Release();
}

TEST_F(Terrain_View_Test, A_New_Sky_Replaces_The_Old_One_In_The_Frame_Lists) {
    // The name starts as "none". Any model from the sample objects will do as a sky here, and this
    // one is small enough to serve.
    std::strcpy(terrain_view->Sky_Geometry_Name, "flagpole.x");
    terrain_view->Create_Sky();
    Sky* first = terrain_view->World_Sky;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->First_Child, nullptr) << "the sky's frames come from the geometry cache";
    EXPECT_EQ(Items(terrain_view->Draw_List).front(), first) << "drawn first";
    EXPECT_EQ(Items(terrain_view->Update_List).back(), first);
    // Keeps the old sky readable after the frame step has taken it out of the lists.
    first->Add_Ref();
    terrain_view->Create_Sky();
    Sky* second = terrain_view->World_Sky;
    EXPECT_NE(second, first);
    // Replacing the sky deactivates the old one and drops the view's reference, but leaves it in
    // the lists. Run_Frame then removes it like any other deactivated object, and the count falls
    // from 3 to 1.
    EXPECT_FALSE(first->Is_Active());
    EXPECT_EQ(first->Get_Ref(), 3u) << "the test and the two lists, until the next frame";
    terrain_view->Run_Frame();
    EXPECT_EQ(first->Get_Ref(), 1u);
    first->Release();
    // The new sky is counted rather than looked for at one place, so that a second entry in either
    // list would be noticed too.
    int skies_drawn = 0, skies_updated = 0;
    for (void* item : Items(terrain_view->Draw_List)) skies_drawn += item == second;
    for (void* item : Items(terrain_view->Update_List)) skies_updated += item == second;
    EXPECT_EQ(skies_drawn, 1);
    EXPECT_EQ(skies_updated, 1);
    // The terrain, the current brush and the new sky.
    EXPECT_EQ(Items(terrain_view->Draw_List).size(), 3u);
    // The view and the two lists hold the new sky.
    EXPECT_EQ(second->Get_Ref(), 3u);
}

TEST_F(Terrain_View_Test, Raising_The_Level_At_The_Brush_Refines_The_Patch_Under_It) {
    Terrain* terrain = terrain_view->View_Terrain;
    // The level calls take no position: they work on the patch under the current brush.
    terrain_view->Current_Brush->Matrix.m[3][0] = 100;
    terrain_view->Current_Brush->Matrix.m[3][2] = 200;
    Zone* zone = terrain->Terrain_Zone;
    Terrain_Patch* patch = zone->Patch_At(100, 200);
    int before = patch->Level;
    terrain_view->Raise_Level_At_Brush();
    // The patch is looked up again by position instead of through the earlier pointer, so the
    // check holds even if changing the level puts another patch object there.
    EXPECT_EQ(zone->Patch_At(100, 200)->Level, before + 1);
    terrain_view->Lower_Level_At_Brush();
    EXPECT_EQ(zone->Patch_At(100, 200)->Level, before);
}

TEST_F(Terrain_View_Test, Destroying_The_Views_Gives_Back_Every_Reference) {
    // The pointers are read now because Destroy_Views sets the view pointers to null.
    Terrain* terrain = terrain_view->View_Terrain;
    Brush* brush = terrain_view->Brushes[BRUSH_PATH];
    FountainSystem* fountains = terrain_view->Fountains;
    Script_Manager* project = terrain_view->Current_Project;
    // The object view's table is used because the fixture holds an extra reference to the terrain
    // view's table through Main_Surface_Table, which would make that count 2.
    Surface_Table* table = object_view->View_Surface_Table;
    Scene_Object* marker = object_view->Marker_Object;
    D3DClass* device = terrain_view->Device;
    // The brush holds the terrain: it is checked and let go first.
    for (Ref_Object* held : std::initializer_list<Ref_Object*>{brush, terrain, fountains, project,
                                                               table, marker, device})
        held->Add_Ref();
    // TearDown calls this again; by then the view pointers are null and it passes over them.
    Destroy_Views();
    for (Ref_Object* held : std::initializer_list<Ref_Object*>{brush, terrain, fountains, project,
                                                               table, marker, device}) {
        // The type name tells which of the seven objects failed, as one line checks them all.
        EXPECT_EQ(held->Get_Ref(), 1u) << typeid(*held).name();
        // The order matters for the terrain: while the test holds the brush, the brush still holds
        // the terrain, whose count is then 2. Releasing the brush destroys it and brings the
        // terrain to 1 before its own turn.
        held->Release();
    }
    EXPECT_EQ(Current_Script_Manager(), nullptr) << "the project is no longer installed";
    EXPECT_EQ(Main_Camera, nullptr);
}

TEST_F(Terrain_View_Test, The_Views_Show_Their_Menus_In_The_One_Window) {
    terrain_view->Show();
    EXPECT_TRUE(terrain_view->Window->Visible);
    // The terrain view makes the window; the other two views are given it when they are
    // constructed.
    EXPECT_EQ(object_view->Window, terrain_view->Window);
    EXPECT_EQ(map_view->Window, terrain_view->Window);
    object_view->Show();
    EXPECT_EQ(object_view->Edge_Count, 0);
}

TEST_F(Terrain_View_Test, The_Object_View_Orbits_A_Marker_At_The_Origin) {
    Scene_Object* marker = object_view->Marker_Object;
    ASSERT_NE(marker, nullptr);
    // The marker stands at the origin without scaling, so its local and world radius are the same.
    EXPECT_EQ(marker->Local_Sphere[3], 8.0);
    EXPECT_EQ(marker->World_Sphere[3], 8.0);
    EXPECT_EQ(marker->Matrix.m[3][0], 0.0);
    EXPECT_EQ(Items(object_view->Draw_List), (std::vector<void*>{marker}));
    EXPECT_EQ(Items(object_view->Update_List), (std::vector<void*>{marker}));
    EXPECT_EQ(object_view->Viewed_Object, nullptr);
    EXPECT_EQ(object_view->Geometry_Name, nullptr);

    Scene_Object* first = Make_Object();
    // The creation reference passes to the view in the next call, so the test takes one for
    // itself.
    first->Add_Ref();
    object_view->Set_Viewed_Object(first);
    Scene_Object* second = Make_Object();
    object_view->Set_Viewed_Object(second);
    EXPECT_EQ(object_view->Viewed_Object, second);
    // While viewed, the object had 6 references: the test's, the view's and four lists'. Showing
    // another object drops only the view's; the earlier object stays in the world.
    EXPECT_EQ(first->Get_Ref(), 5u) << "the test and four lists; the view let it go";
    EXPECT_EQ(Items(object_view->World_Object_List), (std::vector<void*>{first, second}));
    // Takes the earlier object out of its four lists, from 5 references to 1, while the marker
    // stays.
    object_view->Clear_World();
    EXPECT_EQ(first->Get_Ref(), 1u);
    EXPECT_EQ(Items(object_view->Draw_List), (std::vector<void*>{marker}));
    first->Release();
}

TEST_F(Terrain_View_Test, The_Map_View_Is_Set_Up_At_Zoom_4) {
    EXPECT_EQ(map_view->Zoom, 4);
    // One map pixel covers 8 world units, so the 512 pixels of the map's width cover 4096 units,
    // the extent used in the brush check below.
    EXPECT_EQ(map_view->X_Scale, 8);
    EXPECT_EQ(map_view->Z_Scale, 8);
    EXPECT_EQ(map_view->Map_Width, 512);
    EXPECT_EQ(map_view->Map_Height, 512);
    EXPECT_EQ(map_view->Flags, MAP_ELEVATION_LAYER | MAP_VERTICAL_SCROLLING)
        << "512 rows do not fit the 480 of the screen";
    EXPECT_EQ(map_view->Map_Terrain, terrain_view->View_Terrain);
    EXPECT_EQ(map_view->Back_Buffer, terrain_view->Device->Get_Back_Buffer());
    EXPECT_EQ(map_view->Tick, 1000000.0);
    ASSERT_NE(map_view->Tool, nullptr);
    EXPECT_EQ(map_view->Tool->X_Scale, 8);

    // The camera tool puts the brush under the mouse while a button is down.
    Map_Tool& tool = *map_view->Tool;
    // With both buttons up, Apply must leave the brush at its starting x of 10.
    tool.Set_Mouse(12, 30, false, false);
    tool.Apply();
    EXPECT_EQ(terrain_view->Current_Brush->Matrix.m[3][0], 10.0);
    tool.Set_Mouse(12, 30, true, false);
    tool.Apply();
    // The map's x axis runs against the world's: pixel 12 is 96 units from the far edge, 4096 - 96
    // = 4000. The z axis is not mirrored, so row 30 gives 240.
    EXPECT_EQ(terrain_view->Current_Brush->Matrix.m[3][0], 4096.0 - 12 * 8);
    EXPECT_EQ(terrain_view->Current_Brush->Matrix.m[3][2], 30.0 * 8);
}

// Without a device the terrain view reports the failure and makes nothing more of it.
class Terrain_View_Without_Device : public test_support::Dx_Test {};

// Uses the plain Dx_Test base because the editor fixture's SetUp demands a device. The window
// class and the scripted UI, which the fixture would have provided, are therefore set up here,
// before the view is constructed.
TEST_F(Terrain_View_Without_Device, The_Device_Failure_Is_Shown_On_The_Window) {
    test_support::Scripted_Ui ui;
    Register_Window_Class(TERRAIN_WINDOW_CLASS,
                          [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                              return Def_Window_Proc(w, m, wp, lp);
                          });
    // Makes the first step of creating the device fail. The constructor still has to return a
    // usable object with a null Device.
    Dx_Fail_Call("DirectDrawCreate", DDERR_GENERIC);
    auto* view = new Terrain_View(nullptr);
    EXPECT_EQ(view->Device, nullptr);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "Error Initializing d3d");
    EXPECT_EQ(ui->Boxes()[0].caption, "Terrain Editing Tool - Beta Version 0.9");
    // The owner is recorded as the window's title in quotes, which shows that the box belongs to
    // the view's window.
    EXPECT_EQ(ui->Boxes()[0].owner, "\"Terrain Editing Tool - Beta Version 0.9\"");
    // Application_Init has not run, so the view is released without the Destroy call the fixture
    // makes.
    view->Release();
    Reset_Ui_State();
}

}  // namespace
