/*
 * Runs whole world files through the editor's load and save, checking both the bytes written and
 * the state left in the view. A typical test writes a world text into its own folder, loads it,
 * inspects lists and fields through terrain_view, then saves and compares the text with a golden
 * file or an earlier save. Dialogs are scripted: the answer for a chooser or box is given before
 * the call that will ask. The boxes shown pile up in ui, so a test that checks a later step notes
 * their number first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Landshaper/control_point_marker.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/menu_commands.h"
#include "objects/world_lists.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "Landshaper/curve_tool.h"
#include "Landshaper/world_document.h"
#include "Landshaper/world_path.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "objects/fountain_system.h"
#include "objects/unit.h"
#include "render/d3d_view.h"
#include "render/light.h"
#include "render/walk_graph.h"
#include "terrain/sky.h"
#include "terrain/terrain.h"
#include "terrain/water.h"
#include "world_file_fixture.h"

namespace {

using test_support::World_File_Test;

// Walks from the head, so index 0 is the first item, and an index past the end gives null instead
// of reading on. The cast is unchecked: the list must hold units, as World_Object_List does in the
// tests here.
Unit* Object_At(Linked_List* list, int index) {
    const List_Node* node = list->Head;
    for (int i = 0; node && i < index; ++i) node = node->Next;
    return node ? static_cast<Unit*>(node->Item) : nullptr;
}

// Walks the nodes themselves and keeps no cursor in the list. The list pointer must not be null,
// since Head is read before the loop tests anything.
int Count(Linked_List* list) {
    int count = 0;
    for (const List_Node* node = list->Head; node; node = node->Next) ++count;
    return count;
}

// The match is exact, so tabs and trailing blanks inside the part count. The layout checks below
// depend on that.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The texts of the message boxes shown so far, one per line.
std::string Box_Texts(const test_support::Scripted_Ui& ui) {
    // Joins the boxes in the order shown, and gives an empty string when there were none. Tests
    // compare with "" to prove that a load or save was silent, and a failure then prints the
    // unexpected texts.
    std::string out;
    for (const Headless_Box& box : ui->Boxes()) out += box.text + "\n";
    return out;
}

// The golden text must be a fixed point: loading and saving it changes no byte. The second round
// starts from the saved file, so a value that drifts a little with each pass is caught too.
TEST_F(World_File_Test, A_Written_World_Reads_Back_And_Saves_The_Same_Bytes) {
    ASSERT_EQ(Load_Text(Golden("every_record.wld")), 1);
    EXPECT_EQ(Save(), Golden("every_record.wld"));
    EXPECT_EQ(Box_Texts(*ui), "");
    // And once more from what was saved.
    ASSERT_EQ(Load("saved.wld"), 1);
    EXPECT_EQ(Save("again.wld"), Golden("every_record.wld"));
}

// The input here is a different text from the expected one. This shows that the layout comes from
// the writer and is not carried over from what was read.
TEST_F(World_File_Test, A_Hand_Written_World_Saves_In_The_Written_Layout) {
    ASSERT_EQ(Load_Text(Golden("every_record_input.wld")), 1);
    EXPECT_EQ(Save(), Golden("every_record.wld"));
}

// Checks the loaded values themselves, which the byte comparison cannot do: a reader and writer
// that made the same mistake in opposite directions would still save the same text.
TEST_F(World_File_Test, The_Records_Give_The_World_What_They_Say) {
    ASSERT_EQ(Load_Text(Golden("every_record.wld")), 1);
    Terrain_View* view = terrain_view;
    EXPECT_STREQ(view->Mission_Name, "Ridge Patrol");
    EXPECT_EQ(view->Mission_Type, 3);
    EXPECT_EQ(view->Clipping, 600);
    EXPECT_FLOAT_EQ(view->Fog.Intensity, 0.13f);
    EXPECT_EQ(view->User_Message_Present, 1);
    EXPECT_FLOAT_EQ(Get_Water_Level(), 12.5f);
    EXPECT_EQ(view->Teams[8].Team_Number, 8);
    EXPECT_EQ(view->Teams[8].Strategy, 2);
    EXPECT_EQ(view->Teams[1].Auto_Squad, 1);
    ASSERT_NE(view->Mission_Script, nullptr);
    EXPECT_STREQ(view->Mission_Script->Name, "ridge");

    // The list keeps the order of the records in the file, so the indexes 0, 1 and 2 used below
    // stand for the hero, the mast and the lamp.
    ASSERT_EQ(Object_Count(), 3);
    Unit* hero = Object_At(view->World_Object_List, 0);
    EXPECT_EQ(hero->User_Controlled, 1);
    EXPECT_EQ(hero->Get_AI_Name(), "Hero");
    // Team names count from 1 while the values count from TEAM_FIRST, so Team_5 is TEAM_FIRST + 4.
    EXPECT_EQ(hero->Team, TEAM_FIRST + 4);  // Team_5
    EXPECT_EQ(hero->Mobile, 1);
    double a, b, c;
    hero->Get_Rotation_Angles(&a, &b, &c);
    // The factor is pi/180 cut to eight decimals, and the tight tolerance holds only with that
    // same constant. The full value would move 30 degrees by about 7.6e-8 radians, far more than
    // 1e-12.
    EXPECT_NEAR(b, 30.0 * 0.01745329, 1e-12);
    // The quaternion decides the matrix: a turn of 30 degrees about y.
    EXPECT_NEAR(hero->Matrix.m[0][0], std::cos(30.0 * M_PI / 180), 2e-3);
    // Row 3 of the matrix is the translation, so this is the object's x position.
    EXPECT_DOUBLE_EQ(hero->Matrix.m[3][0], 2048.0);
    ASSERT_NE(hero->Program, nullptr);
    // A placed object is entered in these four lists as well as in World_Object_List. One missing
    // entry would leave it, for example, in the world but not in the draw list.
    for (Linked_List* list :
         {view->Unit_List, view->Draw_List, view->Update_List, view->Placed_Object_List}) {
        bool found = false;
        for (const List_Node* node = list->Head; node; node = node->Next)
            found = found || node->Item == hero;
        EXPECT_TRUE(found);
    }
    // The world sphere stands where the matrix puts the local centre.
    Vector_3D centre(hero->Local_Sphere[0], hero->Local_Sphere[1], hero->Local_Sphere[2]);
    // Source and destination are the same point, so the local centre is turned into world
    // coordinates in place before it is compared.
    hero->Matrix.Transform_Points(&centre, &centre, 1);
    EXPECT_DOUBLE_EQ(hero->World_Sphere[0], centre.x);

    Unit* mast = Object_At(view->World_Object_List, 1);
    ASSERT_NE(mast->Get_Walk_Graph(), nullptr);
    EXPECT_EQ(mast->Get_Walk_Graph()->File_Name, "tower.grx");
    EXPECT_EQ(mast->Get_Walk_Graph()->Node_Count(), 5);
    // The links are indexes of other nodes. Comparing the whole vector checks their order and
    // number as well as their values.
    EXPECT_EQ(mast->Get_Walk_Graph()->Nodes[2].Links, (std::vector<uint16_t>{0, 4}));

    Unit* lamp = Object_At(view->World_Object_List, 2);
    Point_Light* light = nullptr;
    // The light has no index of its own in the world, so it is found by the object it follows.
    // Slots may be empty or hold another kind of light; dynamic_cast gives null for both and they
    // are passed over.
    for (int i = 0; i < view->Camera->Light_Capacity; ++i)
        if (auto* l = dynamic_cast<Point_Light*>(view->Camera->Lights[i]))
            if (l->Followed == lamp) light = l;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->Red, 255);
    EXPECT_FLOAT_EQ(light->Penumbra, 35.0f);
    EXPECT_EQ(light->Spotlight, 1);
    EXPECT_EQ(light->Rotation, 1);

    // Three points but one curve: the curves come from the record and are not made for every
    // neighbouring pair, which would give two.
    ASSERT_EQ(Count(view->Path_List), 1);
    auto* path = static_cast<World_Path*>(view->Path_List->Head->Item);
    EXPECT_EQ(path->Get_Point_Count(), 3);
    EXPECT_EQ(Count(path->Get_Curves()), 1);
    EXPECT_EQ(Count(view->Fountains->Fountains.Is_Empty() ? nullptr : &view->Fountains->Fountains),
              1);
}

TEST_F(World_File_Test, A_Fresh_World_Asks_Where_Its_Terrain_Goes) {
    (*ui)->Answer_Next_Chooser((dir->path() / "terrains/ground.mrm").string());
    // The terrain has no file yet, so this save has to ask for one. The chooser's answer must be
    // in place before the call.
    std::string saved = Save("fresh.wld");
    EXPECT_EQ(saved, Golden("fresh.wld"));
    EXPECT_FALSE(dir->read("terrains/ground.mrm").empty());
    EXPECT_STREQ(terrain_view->View_Terrain->Name, "ground.mrm");
    // Reading it back loads the terrain and saves the same bytes, asking nothing more.
    ASSERT_EQ(Load("fresh.wld"), 1);
    // Space is 0 for a terrain read from a file and 1 for the empty one that a world without a
    // terrain section gets.
    EXPECT_EQ(terrain_view->View_Terrain->Space, 0);
    EXPECT_EQ(Save("fresh_again.wld"), Golden("fresh.wld"));
    EXPECT_EQ((*ui)->Boxes().size(), 0u);
}

// With the chooser cancelled there is no file to name. A Terrain_File section would make the next
// load fail on a missing file, so the section has to be left out and the world must load back
// without a box.
TEST_F(World_File_Test, A_Terrain_Left_Without_A_File_Is_Not_Named) {
    (*ui)->Cancel_Next_Chooser();
    const std::string saved = Save("fresh.wld");
    EXPECT_FALSE(Contains(saved, "Terrain_File")) << "no file \"Terrain\" exists";
    ASSERT_EQ(Load("fresh.wld"), 1);
    EXPECT_EQ(Box_Texts(*ui), "");
}

// A changed terrain with a file is offered for saving before the world names it; whatever the
// user answers, the world names a terrain file that exists.
TEST_F(World_File_Test, A_Changed_Terrain_Is_Offered_For_Saving_Before_The_World_Names_It) {
    // One way of answering the two questions, with the state expected afterwards.
    struct Case {
        const char* name;
        int answer;           // to "Do you want to save it?"
        const char* chosen;   // the chooser's file in terrains/, null: cancelled
        const char* written;  // the terrain the world names
        bool still_changed;
    };
    // Only the second row writes a terrain: it is saved as other.mrm, the world names that file
    // and the changed flag is cleared. The other two rows leave the flag set and the world goes on
    // naming ground.mrm.
    const Case cases[] = {
        {"declined", IDNO, nullptr, "ground.mrm", true},
        {"saved as another file", IDYES, "other.mrm", "other.mrm", false},
        {"chooser cancelled", IDYES, nullptr, "ground.mrm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (*ui)->Answer_Next_Chooser((dir->path() / "terrains/ground.mrm").string());
        // Gives the round its starting point. The terrain has no name at this moment, so the save
        // asks for a file and ground.mrm becomes its name.
        Save("fresh.wld");
        ASSERT_STREQ(terrain_view->View_Terrain->Name, "ground.mrm");
        const std::string ground = dir->read("terrains/ground.mrm");
        const size_t boxes = (*ui)->Boxes().size();
        // The flag is set by hand and the terrain's data is not touched. That is why a file saved
        // under another name can be expected to hold the same bytes as ground.mrm.
        terrain_view->Change_Flags |= TERRAIN_CHANGED;

        (*ui)->Answer_Next_Box(c.answer);
        // A chooser is prepared only for the answer yes, since declining is expected to open none.
        if (c.answer == IDYES) {
            if (c.chosen) {
                (*ui)->Answer_Next_Chooser((dir->path() / "terrains" / c.chosen).string());
            } else {
                (*ui)->Cancel_Next_Chooser();
            }
        }
        const std::string saved = Save("changed.wld");
        ASSERT_GT((*ui)->Boxes().size(), boxes);
        // The count taken before the save is the index of the first box it showed. That box must
        // be the question, whatever may follow it.
        const Headless_Box& question = (*ui)->Boxes()[boxes];
        EXPECT_EQ(question.caption, "Warning");
        EXPECT_EQ(question.text, "File \"ground.mrm\" has changed\nDo you want to save it?");
        // The blanks are part of the written layout: six after the brace and at least one after
        // the file name. The blank after the name also stops a longer name from matching.
        EXPECT_TRUE(Contains(saved, std::string("Terrain_File\n{      \n  ") + c.written + " "));
        EXPECT_STREQ(terrain_view->View_Terrain->Name, c.written);
        EXPECT_EQ((terrain_view->Change_Flags & TERRAIN_CHANGED) != 0, c.still_changed);
        EXPECT_EQ(dir->read("terrains/ground.mrm"), ground) << "the old file is left alone";
        if (c.chosen) {
            EXPECT_EQ(dir->read(std::string("terrains/") + c.chosen), ground);
        }
        // Clearing the flag and the name makes the terrain unnamed and unchanged again. Otherwise
        // the next round's first save would not ask for ground.mrm.
        terrain_view->Change_Flags = 0;
        terrain_view->View_Terrain->Set_Name("");
    }
}

TEST_F(World_File_Test, A_Space_Terrain_Writes_No_Terrain_Section) {
    // An empty text is a valid world: it loads, and the view gets a space terrain.
    ASSERT_EQ(Load_Text(""), 1);
    EXPECT_EQ(terrain_view->View_Terrain->Space, 1);
    // The sun's direction is written at unit length with two decimals: (-1, 1, 1) has length
    // 1.732, and 1 / 1.732 = 0.577 prints as 0.58.
    std::string saved = Save();
    EXPECT_FALSE(Contains(saved, "Terrain_File"));
    // The default sun of a load: ambient 0.3, diffuse 1, towards (-1, 1, 1), white.
    EXPECT_TRUE(Contains(saved,
                         "  Light_Ambiant:\t0.30\n  Light_Diffuse:\t1.00\n"
                         "  Light_X:\t-0.58\n  Light_Y:\t0.58\n  Light_Z:\t0.58\n"
                         "  Light_Red:\t255   \n"));
    ASSERT_EQ(Load("saved.wld"), 1);
    EXPECT_EQ(terrain_view->View_Terrain->Space, 1);
}

// Each damaged file is loaded (with what it could take) or refused (the world unchanged).
TEST_F(World_File_Test, Damaged_Worlds_Are_Loaded_Or_Refused_And_Nothing_Is_Lost) {
    const std::string golden = Golden("every_record.wld");
    // A minimal valid record. The cases put it beside the damage, so the object count shows
    // whether reading went on past the damaged part.
    const std::string object =
        "Object_Header\n{\n  Object_definition_file\n  {\n      Turret_Object\n"
        "      tower.stf\n\t\t Team_1\n  }\n}\n";
    // loaded is Load_World's answer and objects the count afterwards. Refused cases expect 3, the
    // objects of the golden world still in place. In the cut record, dropping 8 characters ends
    // the text at "Team_" with both braces open, yet the object is still taken.
    struct Case {
        const char* what;
        std::string text;
        int loaded;
        int objects;
        const char* message;  // a line the report shows, or "" for none
    } cases[] = {
        {"unknown sections", "Weather\n{\n  Rain: 3\n  Texture: rain.bmp\n}\n" + object, 1, 1, ""},
        {"a record cut short", object.substr(0, object.size() - 8), 1, 1,
         "\"test.wld\" ends inside a section: it may have been cut short."},
        {"a missing definition",
         object + "Object_Header\n{\n  Object_definition_file\n  {\n      Tree_Object\n"
                  "      ghost.stf\n  }\n}\n",
         1, 1, "ghost.stf not found: 1 placed objects not loaded."},
        {"a record without a definition", object + "Object_Header\n{\n  Object_Name: \"X\"\n}\n", 1,
         1, "1 placed object records name no object definition file."},
        {"a missing walkable graph",
         "Object_Header\n{\n  WalkableGraph:  \"lost.grx\"\n  Object_definition_file\n  {\n"
         "      Turret_Object\n      tower.stf\n\t\t Team_1\n  }\n}\n",
         1, 1, "lost.grx not found: 1 placed objects keep it as their walkable graph."},
        {"a missing terrain file", "Terrain_File\n{\n  nowhere.mrm\n}\n" + object, 0, 3,
         "terrains/nowhere.mrm not found."},
        {"a damaged terrain file", "Terrain_File\n{\n  broken.mrm\n}\n" + object, 0, 3,
         "Unable to read terrain file"},
    };
    dir->write("terrains/broken.mrm", std::string(100, 'x'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the full golden world, so a refused load has something to lose
        // and a successful one something to replace.
        ASSERT_EQ(Load_Text(golden, "base.wld"), 1);
        // This save also makes before.wld the world's file name. A refused load must leave both
        // that name and these bytes as they are.
        const std::string before = Save("before.wld");
        size_t boxes = (*ui)->Boxes().size();
        EXPECT_EQ(Load_Text(c.text), c.loaded);
        EXPECT_EQ(Object_Count(), c.objects);
        std::string shown;
        // The texts are joined without a separator, so the check below sees the true last
        // character of the last box.
        for (size_t i = boxes; i < (*ui)->Boxes().size(); ++i) shown += (*ui)->Boxes()[i].text;
        EXPECT_TRUE(shown.empty() || shown.back() != '\n') << "no empty last line";
        if (*c.message) EXPECT_TRUE(Contains(shown, c.message)) << shown;
        else EXPECT_EQ(shown, "");
        // Saving again and comparing whole texts covers everything the writer puts out, not just
        // the object count.
        if (!c.loaded) {
            EXPECT_STREQ(terrain_view->World_File_Name, "before.wld");
            EXPECT_EQ(Save("after.wld"), before);
        }
    }
}

TEST_F(World_File_Test, A_Missing_World_File_Is_Reported_And_Changes_Nothing) {
    ASSERT_EQ(Load_Text(Golden("every_record.wld"), "base.wld"), 1);
    // The text is taken before the failed load, as the reference for the save at the end.
    const std::string before = Save("before.wld");
    EXPECT_EQ(Load("absent.wld"), 0);
    ASSERT_FALSE((*ui)->Boxes().empty());
    EXPECT_EQ((*ui)->Boxes().back().text, "absent.wld not found.");
    EXPECT_EQ(Object_Count(), 3);
    EXPECT_EQ(Save("after.wld"), before);
}

// The graph cannot be loaded, but its name stays with the object. Without that, opening and saving
// a world while the file is absent would silently drop the reference.
TEST_F(World_File_Test, A_Missing_Graph_File_Keeps_Its_Name_For_The_Next_Save) {
    ASSERT_EQ(Load_Text("Object_Header\n{\n  WalkableGraph:  \"lost.grx\"\n"
                        "  Object_definition_file\n  {\n      Turret_Object\n      tower.stf\n"
                        "\t\t Team_8\n  }\n}\n"),
              1);
    std::string saved = Save();
    EXPECT_TRUE(Contains(saved, "  WalkableGraph:  \"lost.grx\" \n"));
    // Every team the writer writes reads back.
    EXPECT_TRUE(Contains(saved, "\t\t Team_8\t   \n"));
    // Team_8 is the highest team written in these worlds, and it lands on TEAM_FIRST + 7.
    EXPECT_EQ(Object_At(terrain_view->World_Object_List, 0)->Team, TEAM_FIRST + 7);
}

// Two objects share one definition file, which is changed and then removed between loads. A
// definition kept from an earlier load would show up as the old hit points or as objects that
// should be missing.
TEST_F(World_File_Test, Each_Load_Reads_The_Definitions_As_They_Are_Then) {
    const std::string world =
        "Object_Header\n{\n  Object_definition_file\n  {\n      Radar_Object\n"
        "      tower.stf\n  }\n}\n"
        "Object_Header\n{\n  Object_definition_file\n  {\n      Radar_Object\n"
        "      tower.stf\n  }\n}\n";
    ASSERT_EQ(Load_Text(world), 1);
    ASSERT_EQ(Object_Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Object_At(terrain_view->World_Object_List, i)->Max_Hit_Points, 800);
    std::string tower = dir->read("objects/tower.stf");
    // Old and new text are both 14 characters and whatever follows them stays, so the maximum goes
    // from 800 to 120. The edit is made to the copy in the test's folder.
    tower.replace(tower.find("HitPoints = 80"), 14, "HitPoints = 12");
    dir->write("objects/tower.stf", tower);
    ASSERT_EQ(Load_Text(world), 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Object_At(terrain_view->World_Object_List, i)->Max_Hit_Points, 120);
    // A definition removed since the last load is missed, once per load.
    std::filesystem::remove(dir->path() / "objects/tower.stf");
    size_t boxes = (*ui)->Boxes().size();
    ASSERT_EQ(Load_Text(world), 1);
    EXPECT_EQ(Object_Count(), 0);
    // Two objects miss the same file, but a single box reports them together with their number.
    ASSERT_EQ((*ui)->Boxes().size(), boxes + 1);
    EXPECT_TRUE(Contains((*ui)->Boxes().back().text, "tower.stf not found: 2 placed objects"))
        << (*ui)->Boxes().back().text;
}

TEST_F(World_File_Test, A_Load_Replaces_The_Worlds_Contents) {
    ASSERT_EQ(Load_Text(Golden("every_record.wld")), 1);
    Unit* lamp = Object_At(terrain_view->World_Object_List, 2);
    // The extra reference keeps the lamp alive through the next load. Its address can then still
    // be compared with what the lights follow, and its count can be read.
    lamp->Add_Ref();
    // The type is given in hexadecimal, and 0x10 must read as 16. The file has no other section,
    // so whatever is gone afterwards was cleared by the load itself.
    ASSERT_EQ(Load_Text("Mission_Description:\n{\n Mission_Type: 0x10\n}\n", "other.wld"), 1);
    EXPECT_EQ(Object_Count(), 0);
    EXPECT_EQ(Count(terrain_view->Path_List), 0);
    EXPECT_TRUE(terrain_view->Fountains->Fountains.Is_Empty());
    EXPECT_EQ(terrain_view->Mission_Script, nullptr);
    EXPECT_EQ(terrain_view->Teams[8].Team_Number, 0);
    EXPECT_EQ(terrain_view->Mission_Type, 16);
    // Values the file does not name keep what they had.
    EXPECT_STREQ(terrain_view->Mission_Name, "Ridge Patrol");
    EXPECT_EQ(terrain_view->Clipping, 600);
    // The old lamp's light went with it.
    for (int i = 0; i < terrain_view->Camera->Light_Capacity; ++i) {
        // Light slots may be empty, so each is tested before it is read.
        if (Light* light = terrain_view->Camera->Lights[i]) {
            EXPECT_NE(light->Followed, lamp);
        }
    }
    // Just the test's own reference is left, which proves that the world's lists and the light
    // have let go of the lamp. A higher count would mean a leak.
    EXPECT_EQ(lamp->Get_Ref(), 1u);
    lamp->Release();
}

TEST_F(World_File_Test, Sections_Read_In_Any_Order_The_Later_Winning) {
    // Taken before the load, because the expected result is that Water_Level inside World_Status
    // changes nothing.
    const float level = Get_Water_Level();
    ASSERT_EQ(Load_Text("Sky_File\n{\n Texture: none\n Geometry: walk05.x\n}\n"
                        "World_Status\n{\n Fog_Red: 256\n Water_Level: 99\n Fog_Min: 5\n}\n"
                        "World_Status\n{\n Fog_Min: 7\n}\n"
                        "Terrain_File\n{\n none\n}\n"
                        "Team_Config\n{\n Defensive\n}\n"),
              1);
    EXPECT_EQ(terrain_view->World_Sky, nullptr);
    // World_Status appears twice, with Fog_Min 5 and then 7, and the later value stands.
    EXPECT_FLOAT_EQ(terrain_view->Fog.Start, 7.0f);
    // 256 is one past the largest colour value, 255, and is expected to come out as 0.
    EXPECT_EQ(terrain_view->Fog.Red, 0);
    EXPECT_FLOAT_EQ(Get_Water_Level(), level);  // only the water section sets it
    EXPECT_EQ(terrain_view->View_Terrain->Space, 1);
    // The section names no team number, so its strategy goes to entry 0.
    EXPECT_EQ(terrain_view->Teams[0].Strategy, 1);
    ASSERT_EQ(Load_Text("Sky_File\n{\n Texture: sky.bmp\n Geometry: walk05.x\n}\n"), 1);
    EXPECT_NE(terrain_view->World_Sky, nullptr);
    // A sky whose texture is missing does not fail the load. The sky from the load before must be
    // gone all the same, not left standing.
    ASSERT_EQ(Load_Text("Sky_File\n{\n Texture: nonesuch.bmp\n Geometry: walk05.x\n}\n"), 1);
    EXPECT_EQ(terrain_view->World_Sky, nullptr);
}

// The world names its script project by file name; loading it makes the project current, and
// a world that names none keeps the current one.
TEST_F(World_File_Test, The_Script_Project_Is_Named_Loaded_And_Made_Current) {
    dir->write("scripts/ridge.prj", "Source_Files\n{\n}\n");
    // This directory is set outside the fixture's objects and would outlast the test, so the last
    // line sets it back to empty.
    Set_Script_Project_Directory("scripts/");
    // The block stops before the brace that closes Scripting, so the check says nothing about what
    // else the section may hold.
    const std::string project_block =
        "Scripting\n{     \n  Script_Project\n  {  \n      \"ridge.prj\"\n  }        \n";
    // Chosen with Load Project, by its whole path: the world names the file alone.
    (*ui)->Answer_Next_Chooser((dir->path() / "scripts/ridge.prj").string());
    Terrain_Menu_Command(terrain_view->Window, ID_LOAD_PROJECT);
    EXPECT_TRUE(Contains(Save("with_project.wld"), project_block));

    ASSERT_EQ(Load("with_project.wld"), 1);
    Script_Manager* project = terrain_view->Current_Project;
    ASSERT_NE(project, nullptr);
    EXPECT_STREQ(project->Name, "ridge.prj");
    EXPECT_EQ(project->Project, 1) << "read from its project file";
    EXPECT_EQ(Current_Script_Manager(), project);
    EXPECT_TRUE(Contains(Save("again.wld"), project_block));

    ASSERT_EQ(Load_Text("Scripting\n{\n}\n", "no_project.wld"), 1);
    // An empty Scripting section must leave the very same project object in place, so the pointers
    // are compared and not just the names.
    EXPECT_EQ(terrain_view->Current_Project, project);
    EXPECT_EQ(Box_Texts(*ui), "");
    Set_Script_Project_Directory("");
}

TEST_F(World_File_Test, An_Empty_Description_File_Keeps_The_Mission_Type) {
    // The empty value is followed by a line break and another key. A reader that skipped the break
    // while looking for the value would take "Mission_Type:" as the file name and lose the 5.
    ASSERT_EQ(
        Load_Text("Mission_Description:\n{\nMission_Description_File:\t\nMission_Type:\t5\n}\n"),
        1);
    EXPECT_STREQ(terrain_view->Mission_Description_File, "");
    EXPECT_EQ(terrain_view->Mission_Type, 5);
}

TEST_F(World_File_Test, A_Failed_Save_Keeps_The_Old_File) {
    ASSERT_EQ(Load_Text(Golden("every_record.wld"), "kept.wld"), 1);
    // The folder does not exist, so the file cannot be opened and the save has to report it.
    terrain_view->Set_World_File_Name("no_such_folder/kept.wld");
    terrain_view->Save_World();
    ASSERT_FALSE((*ui)->Boxes().empty());
    EXPECT_EQ((*ui)->Boxes().back().text,
              "Unable to open file \"no_such_folder/kept.wld\" for save.");
    EXPECT_EQ(dir->read("missions/kept.wld"), Golden("every_record.wld"));
}

TEST_F(World_File_Test, The_Menu_Commands_Load_And_Save_The_Chosen_World) {
    // The chooser answers with whole paths, while the view is expected to keep just the file name.
    auto chosen = [&](const char* name) { return (dir->path() / "missions" / name).string(); };
    dir->write("missions/a.wld", Golden("every_record.wld"));
    // This world names a terrain that does not exist, which makes the load fail.
    dir->write("missions/b.wld", "Terrain_File\n{\n  nowhere.mrm\n}\n");
    // Cleared first, so that the check after the command proves that loading a world sets it.
    Current_Draw_List = nullptr;
    (*ui)->Answer_Next_Chooser(chosen("a.wld"));
    Terrain_Menu_Command(terrain_view->Window, ID_LOAD_WORLD);
    EXPECT_EQ(Object_Count(), 3);
    EXPECT_STREQ(terrain_view->World_File_Name, "a.wld");
    EXPECT_EQ(Current_Draw_List, terrain_view->Draw_List);
    EXPECT_EQ(Current_World_Object_List, terrain_view->World_Object_List);

    // A world that cannot be loaded leaves the world and its name as they were.
    (*ui)->Answer_Next_Chooser(chosen("b.wld"));
    Terrain_Menu_Command(terrain_view->Window, ID_LOAD_WORLD);
    EXPECT_EQ(Object_Count(), 3);
    EXPECT_STREQ(terrain_view->World_File_Name, "a.wld");

    (*ui)->Answer_Next_Chooser(chosen("c.wld"));
    Terrain_Menu_Command(terrain_view->Window, ID_SAVE_WORLD);
    EXPECT_STREQ(terrain_view->World_File_Name, "c.wld");
    // The golden bytes show that the world from a.wld was still whole after the refused load of
    // b.wld.
    EXPECT_EQ(dir->read("missions/c.wld"), Golden("every_record.wld"));

    // A cancelled chooser does nothing.
    (*ui)->Cancel_Next_Chooser();
    Terrain_Menu_Command(terrain_view->Window, ID_SAVE_WORLD);
    EXPECT_STREQ(terrain_view->World_File_Name, "c.wld");
}

TEST_F(World_File_Test, A_World_Of_Ten_Thousand_Objects_Loads_And_Saves) {
    constexpr int objects = 10000;
    std::string text;
    // The objects stand on a grid of 100 by 100, 40 apart, with kinds, teams and angles cycling.
    // Object 4321 is odd, so it is a Radar_Object from tower.stf named U04321, in Team_2 (1 + 4321
    // % 8), at x 840 and z 1720, turned by 1 degree.
    for (int i = 0; i < objects; ++i)
        text += Format_String(
            "Object_Header\n{\n  Object_Name:  \"U%05d\"\n  Object_definition_file\n  {\n"
            "      %s\n      %s\n\t\t Team_%d\n  }\n  Object_World_State\n  {\n"
            "      Object_position:\t%d.000;0.000;%d.000;\n"
            "      Object_Rotation:\t0.000;%d.000;0.000;\n  }\n}\n",
            i, i % 2 ? "Radar_Object" : "Light_Object", i % 2 ? "tower.stf" : "lamp.stf", 1 + i % 8,
            40 * (i % 100), 40 * (i / 100), i % 360);
    ASSERT_EQ(Load_Text(text, "crowd.wld"), 1);
    ASSERT_EQ(Object_Count(), objects);
    // The first save is the reference, not the text built above, because the writer pads its lines
    // in ways that text does not.
    const std::string saved = Save("crowd_saved.wld");
    ASSERT_EQ(Load("crowd_saved.wld"), 1);
    EXPECT_EQ(Object_Count(), objects);
    // Compared whole, not line by line: a diff of two such texts would not fit the test.
    EXPECT_TRUE(Save("crowd_again.wld") == saved);
}

}  // namespace
