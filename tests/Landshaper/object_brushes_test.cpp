// The object brushes on the editor's views: the Select brush's pick, clone, turns, delete and
// drag; the Cluster Selection brush's flags; the Randomized Object Placement brush's scatter
// with a fixed seed, its dialog 143 and its pending copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Landshaper/cluster_flag.h"
#include "Landshaper/cluster_selection_brush.h"
#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/menu_commands.h"
#include "Landshaper/object_placement_brush.h"
#include "Landshaper/select_brush.h"
#include "main_window_fixture.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "platform/random.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "render/d3d_view.h"
#include "terrain/terrain.h"
#include "terrain/zone.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/key_state.h"

namespace {

using test_support::List_Count;
using test_support::Listed;
using test_support::Pump_Messages;

// Drives the brushes one input frame at a time by writing the global mouse and key state directly
// and calling Handle_Input. The terrain view's own frame runs just where a test calls Run_Frame,
// so deactivated objects stay in the lists until then.
class Object_Brushes : public test_support::Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        // A fixed seed makes the counts and places of the scatter tests repeat from run to run,
        // whichever test ran before.
        Srand(1);
        camera = terrain_view->Camera;
        camera->Set_Viewport(-1, -1, 65535, 65535);
        // The camera stands at (100, 60, 150) looking along -z, level.
        Matrix_4x3 frame;
        // Row 3 of a matrix holds the position; the other rows stay as the default constructor
        // leaves them.
        frame.m[3][0] = 100, frame.m[3][1] = 60, frame.m[3][2] = 150;
        camera->Set_View_Matrix(frame);
    }
    void TearDown() override {
        // The mouse state and the brush pointer are globals that outlive the fixture, so a button
        // left held by one test would act in the first frame of the next.
        Mouse_Held = Mouse_Pressed = 0;
        Placement_Dialog_Brush = nullptr;
        Main_Window_Test::TearDown();
    }
    // A tower placed in the world's lists at the point, as the world reader leaves one.
    Unit* Place_Tower(double x, double y, double z) {
        // The unit is made from a bare file name, so the current path is set to the object
        // directory first.
        Set_Path_Name(Object_Directory->Directory());
        auto* unit = new Unit("tower.stf", 0, nullptr, 0);
        unit->Matrix.m[3][0] = x, unit->Matrix.m[3][1] = y, unit->Matrix.m[3][2] = z;
        // The world sphere is the local centre carried through the object's matrix with the radius
        // unchanged, so the position must be written before this step.
        Vector_3D centre(unit->Local_Sphere[0], unit->Local_Sphere[1], unit->Local_Sphere[2]);
        unit->Matrix.Transform_Points(&centre, &centre, 1);
        unit->Set_World_Sphere(float(centre.x), float(centre.y), float(centre.z),
                               float(unit->Local_Sphere[3]));
        for (Linked_List* list :
             {terrain_view->World_Object_List, terrain_view->Draw_List, terrain_view->Update_List})
            Append_With_Reference(list, unit);
        // The lists hold their own references now, so the creating one is dropped; the returned
        // pointer is borrowed and lasts while a list still holds the unit.
        unit->Release();
        return unit;
    }
    // The pointer at the projected origin of the object.
    void Point_At(const Scene_Object* object, int dx = 0) {
        // Test_Sphere_At is called for the camera-space position it leaves in at. The camera looks
        // along -z, so -at.z is the depth to divide by. A tower at (101, 60, 100) comes out as (1,
        // 0, -50) and lands Scale_X / 50 pixels from Centre_X. The object must stand in front of
        // the camera. The result is truncated to whole pixels, and dx then moves the pointer
        // sideways.
        Vector_3D at;
        Vector_3D origin(object->Matrix.m[3][0], object->Matrix.m[3][1], object->Matrix.m[3][2]);
        camera->Test_Sphere_At(origin, 1, at);
        Mouse_X = int(camera->Centre_X + camera->Scale_X * at.x / -at.z) + dx;
        Mouse_Y = int(camera->Centre_Y + camera->Scale_Y * at.y / -at.z);
    }
    // Sets the three modifier keys to exactly the given ones: all are cleared first, so Keys({})
    // lets go of them all. 0x80 is the high bit that marks a key as down.
    void Keys(std::initializer_list<uint8_t> down) {
        for (uint8_t key : {VK_MENU, VK_CONTROL, VK_SHIFT}) Key_State[key] = 0;
        for (uint8_t key : down) Key_State[key] = 0x80;
    }
    // One frame of input for this brush alone, whether or not it is the current one.
    void Frame(Brush* brush) { brush->Handle_Input(0, terrain_view->View_Terrain, camera); }
    Select_Brush* Selector() {
        return dynamic_cast<Select_Brush*>(terrain_view->Brushes[BRUSH_SELECT]);
    }

    D3D_View* camera = nullptr;
};

// The towers stand 1 unit apart with spheres of radius over 1, so the pointer is inside both
// spheres and the distance to the projected origin has to decide.
TEST_F(Object_Brushes, Alt_Ctrl_Picks_The_Object_Whose_Origin_Is_Nearest_The_Pointer) {
    Select_Brush* brush = Selector();
    ASSERT_NE(brush, nullptr);
    Unit* near = Place_Tower(100, 60, 100);
    Unit* beside = Place_Tower(101, 60, 100);
    ASSERT_GT(near->World_Sphere[3], 1.0) << "the spheres overlap on the screen";
    float distance = -1;
    Point_At(beside);
    // With the pointer on the other tower's origin this one is still hit, but at a distance above
    // zero, which is why it loses the pick.
    ASSERT_TRUE(brush->Pick_Distance(near, camera, distance));
    EXPECT_GT(distance, 0);
    Keys({VK_MENU, VK_CONTROL});
    Frame(brush);
    EXPECT_EQ(Selected_Object, beside);
    // One pixel off the exact origin, so the pick has to choose the nearest origin and not rely on
    // a perfect hit.
    Point_At(near, 1);
    Frame(brush);
    EXPECT_EQ(Selected_Object, near);
    // The pick sets the latch, which keeps a left button already held from cloning the object just
    // picked.
    EXPECT_EQ(brush->Clone_Latch, 1);
    // Far from both: the selection stays.
    Mouse_X = 5, Mouse_Y = 5;
    Frame(brush);
    EXPECT_EQ(Selected_Object, near);
    // A deleted object is never picked again.
    Point_At(beside);
    // The tower is still in the lists, since no Run_Frame follows; the pick itself has to pass
    // over inactive objects.
    beside->Deactivate();
    Frame(brush);
    EXPECT_EQ(Selected_Object, near);
    // While a modeless dialog is open the pick does nothing.
    Modeless_Dialog_Open = 1;
    Point_At(near);
    brush->Pick(beside);
    EXPECT_EQ(Selected_Object, near);
}

// The camera is at z = 150, so the towers at z = 200 and z = 100 are each 50 units away on the
// same line of sight. Only the sign of the depth tells them apart.
TEST_F(Object_Brushes, An_Object_Behind_The_Camera_Or_Beside_The_Pointer_Is_Not_Under_It) {
    Select_Brush* brush = Selector();
    Unit* behind = Place_Tower(100, 60, 200);
    Unit* ahead = Place_Tower(100, 60, 100);
    float distance = 0;
    Point_At(ahead);
    EXPECT_FALSE(brush->Pick_Distance(behind, camera, distance));
    EXPECT_TRUE(brush->Pick_Distance(ahead, camera, distance));
    Mouse_X += 200;
    EXPECT_FALSE(brush->Pick_Distance(ahead, camera, distance));
}

TEST_F(Object_Brushes, Holding_The_Left_Button_Clones_Once_And_The_Drag_Moves_The_Clone) {
    Select_Brush* brush = Selector();
    Unit* source = Place_Tower(100, 10, 100);
    // Values set on the source after it was made, so the checks on the clone show that they are
    // carried over and not just read again from tower.stf.
    source->Set_Team(TEAM_FIRST + 2);
    source->Unit_Type_Token = 77;
    brush->Pick(source);
    const int objects = List_Count(terrain_view->World_Object_List);
    Mouse_Held = MOUSE_LEFT_BIT;
    Frame(brush);  // the pick's latch holds until the button is let go
    EXPECT_EQ(Selected_Object, source);
    // A frame with the button up clears the latch. The next held frame then clones, and the one
    // after it must not, so the world list grows by one in total.
    Mouse_Held = 0;
    Frame(brush);
    Mouse_Held = MOUSE_LEFT_BIT;
    Frame(brush);
    Frame(brush);
    ASSERT_NE(Selected_Object, source);
    auto* clone = dynamic_cast<Unit*>(Selected_Object);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(List_Count(terrain_view->World_Object_List), objects + 1);
    EXPECT_TRUE(Listed(terrain_view->Draw_List, clone));
    EXPECT_TRUE(Listed(terrain_view->Update_List, clone));
    EXPECT_STREQ(clone->Name, "tower.stf");
    EXPECT_EQ(clone->Team, TEAM_FIRST + 2);
    EXPECT_EQ(clone->Unit_Type_Token, 77);
    EXPECT_EQ(clone->Matrix.m[3][0], 100);
    // The drag: the brush slides and the clone follows it onto the ground.
    Mouse_Offset_X = -100;  // 1 unit along the camera's x
    Frame(brush);
    EXPECT_DOUBLE_EQ(clone->Matrix.m[3][0], brush->Matrix.m[3][0]);
    EXPECT_DOUBLE_EQ(clone->Matrix.m[3][1], 10);
    EXPECT_EQ(source->Matrix.m[3][0], 100);
}

// The turn per frame is the pointer's distance from the screen centre (320, 240), one degree for
// 100 pixels. Ctrl turns the first angle by the x offset; Shift turns the other two.
TEST_F(Object_Brushes, Ctrl_And_Shift_Turn_The_Object_By_The_Pointer_Offset) {
    Select_Brush* brush = Selector();
    Unit* unit = Place_Tower(100, 10, 100);
    brush->Pick(unit);
    Keys({VK_CONTROL});
    Mouse_X = 320, Mouse_Y = 240;
    Matrix_4x3 before = unit->Matrix;
    Frame(brush);
    // The comparison is byte for byte: a zero turn must leave the matrix untouched, without even a
    // rounding change.
    EXPECT_EQ(std::memcmp(&before, &unit->Matrix, sizeof before), 0) << "at x = 320 no turn";
    Mouse_X = 220;  // 100 pixels: one degree a frame
    // A mouse movement is left waiting so the turn has to swallow it. If it stayed, the brush
    // would jump by that amount once the key was let go.
    Mouse_Offset_X = 100;
    const double brush_x = brush->Matrix.m[3][0];
    Frame(brush);
    Frame(brush);
    double a, b, c;
    unit->Get_Rotation_Angles(&a, &b, &c);
    // Two frames at x = 220 add up to two degrees, about 0.0349 radians. The tolerance is so tight
    // that the brush must use this same shortened degree constant; the full value of pi / 180
    // would be off by about 5e-9.
    EXPECT_NEAR(a, 2 * 0.01745329, 1e-12);
    EXPECT_EQ(b, 0);
    EXPECT_NEAR(unit->Matrix.m[0][0], std::cos(2 * 0.01745329), 1e-12);
    EXPECT_EQ(Mouse_Offset_X, 0) << "the brush does not move while it turns";
    EXPECT_EQ(brush->Matrix.m[3][0], brush_x);
    EXPECT_EQ(unit->Matrix.m[3][0], 100);
    Keys({VK_SHIFT});
    // 100 pixels above the centre and none beside it: the second angle gets one degree and the
    // third stays at zero.
    Mouse_X = 320, Mouse_Y = 140;
    Frame(brush);
    unit->Get_Rotation_Angles(&a, &b, &c);
    EXPECT_NEAR(b, 0.01745329, 1e-12);
    EXPECT_EQ(c, 0);
}

// The button stays held through both frames, so the selection alone makes the difference. The
// latch set by Pick does not hold back the delete.
TEST_F(Object_Brushes, The_Right_Button_Deletes_The_Selection_Only) {
    Select_Brush* brush = Selector();
    Unit* unit = Place_Tower(100, 10, 100);
    Mouse_Held = MOUSE_RIGHT_BIT;
    Frame(brush);
    EXPECT_TRUE(unit->Is_Active()) << "without a selection the right button does nothing";
    brush->Pick(unit);
    Frame(brush);
    EXPECT_FALSE(unit->Is_Active());
    EXPECT_EQ(Selected_Object, nullptr);
    terrain_view->Run_Frame();
    EXPECT_FALSE(Listed(terrain_view->Draw_List, unit));
    // Run_Frame takes the inactive unit out of the draw list but leaves it in the world list,
    // whose reference also keeps the pointer valid for this check.
    EXPECT_TRUE(Listed(terrain_view->World_Object_List, unit));
}

class Cluster_Flags : public Object_Brushes {
protected:
    Cluster_Selection_Brush* Flagger() {
        return dynamic_cast<Cluster_Selection_Brush*>(
            terrain_view->Brushes[BRUSH_CLUSTER_SELECTION]);
    }
    // The brush clears the held bits once it has acted; otherwise a button held over several
    // frames would flag and unflag the patch in turn.
    void Click(Brush* brush, uint32_t bits = MOUSE_LEFT_BIT) {
        Mouse_Held = bits;
        Frame(brush);
        EXPECT_EQ(Mouse_Held, 0u) << "one action per click";
    }
    void Stand(Brush* brush, double x, double z) {
        brush->Matrix.m[3][0] = x, brush->Matrix.m[3][2] = z;
    }
    // Counts active flags and not list entries, because an unflagged patch's flag is only
    // deactivated and stays listed until the next Run_Frame.
    int Live_Flags() {
        int live = 0;
        for (const List_Node* node = terrain_view->Cluster_Flags->Head; node; node = node->Next)
            live += static_cast<Cluster_Flag*>(node->Item)->Is_Active();
        return live;
    }
};

TEST_F(Cluster_Flags, Two_Clicks_On_A_Patch_Flag_And_Unflag_It) {
    Cluster_Selection_Brush* brush = Flagger();
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->Cluster_Flags, terrain_view->Cluster_Flags);
    Stand(brush, 40, 70);
    Click(brush);
    ASSERT_EQ(Live_Flags(), 1);
    auto* flag = static_cast<Cluster_Flag*>(terrain_view->Cluster_Flags->Head->Item);
    // Patches are 32 units wide and numbered along x first: 40 / 32 gives column 1 and 70 / 32
    // gives row 2.
    EXPECT_EQ(flag->Patch_Index, 1 + 2 * ZONE_PATCHES_PER_SIDE);
    ASSERT_NE(flag->Marker, nullptr);
    EXPECT_STREQ(flag->Marker->Name, "FLAG");
    // The marker stands at the middle of the patch, not at the brush: 32 + 16 = 48 in x and 64 +
    // 16 = 80 in z, on the ground at height 10.
    EXPECT_EQ(flag->Marker->Matrix.m[3][0], 48);
    EXPECT_EQ(flag->Marker->Matrix.m[3][1], 10);
    EXPECT_EQ(flag->Marker->Matrix.m[3][2], 80);
    Click(brush);
    EXPECT_EQ(Live_Flags(), 0);
    terrain_view->Run_Frame();
    EXPECT_EQ(List_Count(terrain_view->Cluster_Flags), 0);
}

TEST_F(Cluster_Flags, Left_And_Right_Clear_All_And_Alt_Left_Drops_Them_On_The_Ground) {
    Cluster_Selection_Brush* brush = Flagger();
    Stand(brush, 40, 70);
    Click(brush);
    Stand(brush, 100, 70);
    Click(brush);
    ASSERT_EQ(Live_Flags(), 2);
    auto* flag = static_cast<Cluster_Flag*>(terrain_view->Cluster_Flags->Head->Item);
    // Lifts the marker off the ground, so that Alt+left has something to put right.
    flag->Marker->Matrix.m[3][1] = 99;
    Keys({VK_MENU});
    Click(brush);
    EXPECT_EQ(flag->Marker->Matrix.m[3][1], 10);
    EXPECT_EQ(Live_Flags(), 2) << "dropping toggles nothing";
    // Alt is let go first, so the two-button click is tested without it.
    Keys({});
    Click(brush, MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT);
    EXPECT_EQ(Live_Flags(), 0);
}

// An index outside the zone has no patch centre to stand on, so the brush's own x and z are used.
TEST_F(Cluster_Flags, A_Marker_Outside_The_Zone_Stands_At_The_Brush) {
    Cluster_Selection_Brush* brush = Flagger();
    Stand(brush, 7, 9);
    Hierarchy_Object* marker = brush->Make_Flag_Marker(ZONE_SENTINEL_INDEX);
    EXPECT_EQ(marker->Matrix.m[3][0], 7);
    EXPECT_EQ(marker->Matrix.m[3][2], 9);
    // The marker was made directly and no flag holds it, so the test owns the reference and gives
    // it back.
    marker->Release();
}

// Adds a prototype tower. The fixture keeps its own reference to it and adds another before each
// hand-over, so the release in TearDown stays balanced.
class Object_Placement : public Cluster_Flags {
protected:
    void SetUp() override {
        Cluster_Flags::SetUp();
        placement =
            dynamic_cast<Object_Placement_Brush*>(terrain_view->Brushes[BRUSH_OBJECT_PLACEMENT]);
        ASSERT_NE(placement, nullptr);
        Set_Path_Name(Object_Directory->Directory());
        prototype = new Unit("tower.stf", 0, nullptr, 0);
    }
    void TearDown() override {
        Release_Reference(prototype);
        Object_Brushes::TearDown();
    }
    // Flags the patches at the points and arms the brush with the density.
    void Arm(const char* density, std::initializer_list<std::pair<double, double>> patches) {
        for (auto [x, z] : patches) {
            Stand(Flagger(), x, z);
            Click(Flagger());
        }
        prototype->Add_Ref();
        placement->Set_Object(prototype);
        placement->Open_Dialog(window);
        ASSERT_EQ(placement->Armed, 1);
        ASSERT_NE(placement->Dialog_Window, nullptr);
        ASSERT_TRUE(User_Set_Text(placement->Dialog_Window, IDC_PLACEMENT_DENSITY, density));
        Pump_Messages();
    }
    // Pumps the messages so that the button's handler has run, and the dialog has closed, before
    // the test looks at the results.
    void Press_Button(int id) {
        ASSERT_TRUE(User_Click(placement->Dialog_Window, id));
        Pump_Messages();
    }

    Object_Placement_Brush* placement = nullptr;
    Unit* prototype = nullptr;
};

TEST_F(Object_Placement, The_Dialog_Shows_The_Density_And_Reads_It_Back) {
    placement->Set_Density(2.5f);
    prototype->Add_Ref();
    placement->Set_Object(prototype);
    placement->Open_Dialog(window);
    ASSERT_NE(placement->Dialog_Window, nullptr);
    EXPECT_EQ(Get_Dlg_Item_String(placement->Dialog_Window, IDC_PLACEMENT_DENSITY), "2.500000");
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    EXPECT_EQ(Placement_Dialog_Brush, placement);
    // A second opening, or another brush's, is refused while it is open.
    EXPECT_EQ(placement->Show_Dialog(nullptr, window), 0);
    // The leading number counts and the trailing x is ignored. The density changes as the text
    // does, before a button is pressed, and 3.75 is exact in a float, so plain equality holds.
    ASSERT_TRUE(User_Set_Text(placement->Dialog_Window, IDC_PLACEMENT_DENSITY, "3.75x"));
    Pump_Messages();
    EXPECT_EQ(placement->Get_Density(), 3.75f);
    Press_Button(IDCANCEL);
    EXPECT_EQ(placement->Armed, 0);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    EXPECT_EQ(Placement_Dialog_Brush, nullptr);
    EXPECT_EQ(placement->Dialog_Window, nullptr);
}

TEST_F(Object_Placement, Without_A_Prototype_Or_Under_Another_Dialog_Nothing_Opens) {
    placement->Open_Dialog(window);
    EXPECT_EQ(placement->Armed, 0);
    prototype->Add_Ref();
    placement->Set_Object(prototype);
    Modeless_Dialog_Open = 1;
    placement->Open_Dialog(window);
    EXPECT_EQ(placement->Armed, 0);
    placement->Apply(1);
    EXPECT_EQ(placement->Pending_Count, 0) << "unarmed, the buttons do nothing";
    // The unarmed brush still uses up the left and right bits, but must leave the grow bit, which
    // is not its own, as it was.
    Mouse_Held = MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT | MOUSE_GROW_BIT;
    Frame(placement);
    EXPECT_EQ(Mouse_Held, MOUSE_GROW_BIT) << "one apply per press";
}

// The whole part of the density is the limit per patch: 0.9 allows none, and 3 allows 6 over the
// two flagged patches. Some tries may place nothing, so the count is checked against a range.
TEST_F(Object_Placement, A_Scatter_Places_At_Most_The_Density_Per_Flagged_Patch) {
    struct Case {
        const char* density;
        int most_per_patch;
    };
    for (const Case& c : {Case{"0.9", 0}, Case{"1", 1}, Case{"3", 3}, Case{"40", 40}}) {
        Arm(c.density, {{40, 70}, {100, 70}});
        const int drawn = List_Count(terrain_view->Draw_List);
        // Cleared after Arm, so the exact comparison below sees only what Apply sets.
        terrain_view->Change_Flags = 0;
        placement->Apply(1);
        EXPECT_EQ(terrain_view->Change_Flags, WORLD_EDITED);
        const int placed = placement->Pending_Count;
        EXPECT_LE(placed, 2 * c.most_per_patch) << c.density;
        if (c.most_per_patch) {
            EXPECT_GT(placed, 0) << c.density;
        }
        EXPECT_EQ(List_Count(&placement->Pending), placed);
        EXPECT_EQ(List_Count(terrain_view->Draw_List), drawn + placed);
        // Every copy stands on the ground of a flagged patch, turned by a whole degree.
        for (const List_Node* node = placement->Pending.Head; node; node = node->Next) {
            auto* copy = static_cast<Unit*>(node->Item);
            const double x = copy->Matrix.m[3][0], z = copy->Matrix.m[3][2];
            // The points 40 and 100 lie in columns 1 and 3, which span 32 to 64 and 96 to 128; z =
            // 70 lies in row 2, from 64 to 96.
            EXPECT_TRUE((x > 32 && x < 64) || (x > 96 && x < 128)) << x;
            EXPECT_TRUE(z > 64 && z < 96) << z;
            EXPECT_EQ(copy->Matrix.m[3][1], 10);
            double a, b, cc;
            copy->Get_Rotation_Angles(&a, &b, &cc);
            const double degrees = a / 0.01745329;
            EXPECT_NEAR(degrees, std::round(degrees), 1e-9);
            EXPECT_EQ(copy->World_Sphere[0], x + copy->Local_Sphere[0]);
            EXPECT_FALSE(Listed(terrain_view->World_Object_List, copy));
        }
        Press_Button(IDCANCEL);
        // Clears the flags for the next round. Left standing, they would be toggled off by the
        // clicks in Arm and the next scatter would find no patch.
        Cluster_Flags::Click(Flagger(), MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT);
        terrain_view->Run_Frame();
    }
}

TEST_F(Object_Placement, The_Same_Seed_Scatters_The_Same_Copies) {
    auto scatter = [&] {
        // The seed is set again on each call, before anything can draw from the generator, so both
        // runs start from the same state.
        Srand(7);
        Arm("5", {{40, 70}});
        placement->Apply(1);
        std::string places;
        for (const List_Node* node = placement->Pending.Head; node; node = node->Next) {
            const Matrix_4x3& m = static_cast<Unit*>(node->Item)->Matrix;
            places += std::to_string(m.m[3][0]) + "," + std::to_string(m.m[3][2]) + " ";
        }
        Press_Button(IDCANCEL);
        Cluster_Flags::Click(Flagger(), MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT);
        terrain_view->Run_Frame();
        return places;
    };
    const std::string first = scatter();
    // Without this check two empty scatters would compare equal and prove nothing.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(scatter(), first);
}

TEST_F(Object_Placement, Ok_Commits_Cancel_And_The_Right_Button_Discard) {
    Arm("4", {{40, 70}});
    Mouse_Held = MOUSE_LEFT_BIT;
    Frame(placement);
    EXPECT_EQ(Mouse_Held, 0u) << "one scatter per press";
    ASSERT_GT(placement->Pending_Count, 0);
    auto* first = static_cast<Unit*>(placement->Pending.Head->Item);
    // An argument of 0 is the right button's action: it deactivates the copies and empties the
    // pending list at once, with no frame needed in between.
    placement->Apply(0);
    EXPECT_EQ(placement->Pending_Count, 0);
    EXPECT_FALSE(first->Is_Active()) << "a right-click discards the copies";
    EXPECT_EQ(placement->Armed, 1) << "and the dialog stays open";
    placement->Apply(1);
    const int placed = placement->Pending_Count;
    ASSERT_GT(placed, 0);
    auto* kept = static_cast<Unit*>(placement->Pending.Head->Item);
    // Counted after the scatter and before OK, so the growth checked below comes from the commit
    // alone.
    const int world = List_Count(terrain_view->World_Object_List);
    const int standing = List_Count(terrain_view->Placed_Object_List);
    Press_Button(IDOK);
    EXPECT_EQ(List_Count(terrain_view->World_Object_List), world + placed);
    EXPECT_EQ(List_Count(terrain_view->Placed_Object_List), standing + placed);
    EXPECT_TRUE(kept->Is_Active());
    // OK empties the pending list by handing the copies over; they stay active, unlike those that
    // are discarded.
    EXPECT_TRUE(placement->Pending.Is_Empty());
    EXPECT_EQ(placement->Armed, 0);
}

TEST_F(Object_Placement, Without_A_Flag_Nothing_Is_Placed_But_The_Terrain_Counts_As_Changed) {
    Arm("3", {});
    terrain_view->Change_Flags = 0;
    // Scatter is called directly here for its return value, the number of copies placed.
    EXPECT_EQ(placement->Scatter(prototype, 3), 0);
    EXPECT_EQ(terrain_view->Change_Flags, WORLD_EDITED);
    Press_Button(IDOK);
}

// The brush is refused while the object view is empty, and the current brush stays another one.
// Once a tower is shown, the placement brush gets that very object as its prototype, not a copy.
TEST_F(Object_Placement, Choosing_The_Brush_Hands_It_The_Object_View_s_Object) {
    Choose_Brush(BRUSH_OBJECT_PLACEMENT);
    EXPECT_NE(terrain_view->Current_Brush, placement) << "no object shown";
    prototype->Add_Ref();
    object_view->Set_Viewed_Object(prototype);
    Choose_Brush(BRUSH_OBJECT_PLACEMENT);
    EXPECT_EQ(terrain_view->Current_Brush, placement);
    EXPECT_EQ(placement->Object, prototype);
}

}  // namespace
