// The Path brush on the editor's views: its Path List and Path dialogs, laying, selecting,
// inserting, deleting, moving and turning points, curves between pairs and their handles, the
// keys the window hands on and the smoke-trail preview.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/path_brush.h"
#include "Landshaper/world_path.h"
#include "main_window_fixture.h"
#include "objects/smoke_trail.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "render/curve_segment.h"
#include "render/d3d_view.h"
#include "util/key_state.h"

namespace {

using test_support::List_Count;
using test_support::Listed;
using test_support::Pump_Messages;

Vector_3D At(Scene_Object* object) { return Translation_Of(object); }

// Holds the Path brush of the terrain view and drives it by two routes. Frame runs one pass of
// Handle_Input, which polls the mouse bits and Key_State, while Hook sends a single key press
// through the window's handler. A test picks the route its key is read by.
class Path_Brushes : public test_support::Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        terrain_view->Camera->Set_Viewport(-1, -1, 65535, 65535);
        terrain_view->Camera->Set_View_Matrix(Matrix_4x3());  // the camera's x is the world's
        brush = dynamic_cast<Path_Brush*>(terrain_view->Brushes[BRUSH_PATH]);
        // The cast gives null if the slot holds another kind of brush, and the assertion then ends
        // the set-up before a test can use the pointer.
        ASSERT_NE(brush, nullptr);
    }
    // The mouse bits and the path dialog's variables are globals that outlive the fixture, so they
    // are put back before the base class takes the window down. Key_State is not cleared here,
    // because Hold and the Alt+click test clear the keys they set.
    void TearDown() override {
        Mouse_Held = Mouse_Pressed = 0;
        Release_Reference(Path_List_Current);
        Path_Dialog_Brush = nullptr;
        Path_List_Cancelled = 0;
        Main_Window_Test::TearDown();
    }
    // The session's answers for the modal Path List dialog, then the brush's parameters.
    void Open(const std::string& path_list_steps) {
        // The session has to be loaded before Open_Dialog: the Path List is modal, so its answers
        // must be waiting when it comes up.
        std::string error;
        ASSERT_TRUE((*ui)->Load_Session(path_list_steps, error)) << error;
        brush->Open_Dialog(window);
    }
    // Pumps the queue after the click, so messages posted by it are handled before the test looks
    // at the brush.
    void Click_Path_Dialog(int id) {
        ASSERT_TRUE(User_Click(brush->Dialog_Window, id));
        Pump_Messages();
    }
    void Frame() { brush->Handle_Input(0, terrain_view->View_Terrain, terrain_view->Camera); }
    // Sets the brush's matrix directly, with the height fixed at 10. The heights expected below
    // start from that 10.
    void Stand(double x, double z) {
        brush->Matrix.m[3][0] = x, brush->Matrix.m[3][2] = z;
        brush->Matrix.m[3][1] = 10;
    }
    // One press lasts one frame. The brush has to clear the held bit itself, and the check on it
    // runs with every click, so a later Frame cannot lay a second point from the same press.
    void Click(uint32_t bit = MOUSE_LEFT_BIT) {
        Mouse_Held = bit;
        Frame();
        EXPECT_EQ(Mouse_Held & bit, 0u);
    }
    // Runs exactly the given number of frames with the key down, then lets it go. At one unit a
    // frame, three frames of a move key shift a point by 3.
    void Hold(uint8_t key, int frames) {
        Key_State[key] = 0x80;
        for (int i = 0; i < frames; ++i) Frame();
        Key_State[key] = 0;
    }
    // Goes in at the window's key handler instead of calling Path_Brush_Key_Hook, so the handing
    // on of the key is tested as well.
    void Hook(WPARAM key) { On_Key_Down(window, WM_KEYDOWN, key, 1); }
    // An armed brush with a new path of points at the x positions (z 20, ground height).
    World_Path* Lay(std::initializer_list<double> xs) {
        Open("dialog 145\nclick 1\n");
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_EQ(brush->Armed, 1);
        for (double x : xs) {
            Stand(x, 20);
            Click();
        }
        // The last click leaves its point still being laid, and OK adds it. Lay({10}) has a count
        // of 0 after the click and 1 after this line. The dialog stays open.
        Click_Path_Dialog(IDOK);
        return brush->Get_Path();
    }

    // Borrowed from the view's brush table, so the fixture does not release it.
    Path_Brush* brush = nullptr;
};

TEST_F(Path_Brushes, An_Empty_Path_List_Offers_The_Default_Path_And_Ok_Arms_The_Brush) {
    Open("dialog 145\nclick 1\n");
    ASSERT_NE(brush->Get_Path(), nullptr);
    EXPECT_STREQ(brush->Get_Path()->Name, "dfltpath.pth");
    EXPECT_STREQ(brush->Get_Path()->Get_Marker_Mesh_Name(), "cntrlpnt.x");
    EXPECT_EQ(List_Count(terrain_view->Path_List), 1);
    EXPECT_EQ(brush->Armed, 1);
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    EXPECT_EQ(Key_Down_Hook, Path_Brush_Key_Hook);
    EXPECT_EQ(Path_Dialog_Brush, brush);
    ASSERT_NE(brush->Dialog_Window, nullptr);
    EXPECT_EQ(Get_Window_Text(Get_Dlg_Item(brush->Dialog_Window, IDC_PATH_CURVE_TYPE)), "bezier");
    EXPECT_EQ(brush->Get_Path()->Get_Curve_Type(), PATH_CURVE_BEZIER);
    Click_Path_Dialog(IDC_PATH_CLOSE);
    EXPECT_EQ(brush->Armed, 0);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    EXPECT_EQ(Key_Down_Hook, nullptr);
    EXPECT_EQ(Path_Dialog_Brush, nullptr);
}

TEST_F(Path_Brushes, Cancelling_The_Path_List_Opens_No_Path_Dialog) {
    Open("dialog 145\nclick 2\n");
    EXPECT_EQ(brush->Armed, 0);
    EXPECT_EQ(brush->Dialog_Window, nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    EXPECT_EQ(Path_List_Cancelled, 0);
    EXPECT_EQ(Path_Dialog_Brush, nullptr);
    EXPECT_EQ(Path_List_Current, nullptr);
    Stand(30, 30);
    // Click also checks that the held bit was cleared, so the unarmed brush must still use up the
    // press.
    Click();
    EXPECT_EQ(brush->Laying_Point, nullptr) << "unarmed, the buttons do nothing";
}

TEST_F(Path_Brushes, The_Path_List_Makes_Copies_Renames_And_Deletes_Paths) {
    World_Path* first = Lay({10, 20});
    ASSERT_EQ(first->Get_Point_Count(), 2);
    Click_Path_Dialog(IDC_PATH_CLOSE);
    const int drawn = List_Count(terrain_view->Draw_List);
    Open(
        "dialog 145\n"
        "select 1255 0\nclick 1260\n"  // a copy of the first: anewcopy.pth
        "click 1258\n"                 // a new empty one
        "select 1255 2\ntext 1007 \"a_very_long_path_name.pth\"\n"
        "select 1255 0\nclick 1259\n"  // the first goes
        "select 1255 0\nclick 1\n");
    Linked_List* paths = terrain_view->Path_List;
    ASSERT_EQ(List_Count(paths), 2);
    auto* copy = static_cast<World_Path*>(paths->Head->Item);
    auto* renamed = static_cast<World_Path*>(paths->Head->Next->Item);
    EXPECT_STREQ(copy->Name, "anewcopy.pth");
    EXPECT_EQ(copy->Get_Point_Count(), 2);
    EXPECT_STREQ(renamed->Name, "a_very_long_pat") << "names keep 15 characters";
    EXPECT_EQ(List_Count(terrain_view->Draw_List), drawn + 2) << "the copy's markers are drawn";
    EXPECT_EQ(brush->Get_Path(), copy);
    EXPECT_EQ(brush->Armed, 1);
}

TEST_F(Path_Brushes, N_Clicks_Add_N_Minus_One_Points_And_Ok_Adds_The_Last) {
    Open("dialog 145\nclick 1\n");
    World_Path* path = brush->Get_Path();
    Stand(30, 40);
    Click();
    // The first click starts a point without adding it to the path; the next click, or OK, adds
    // it.
    EXPECT_EQ(path->Get_Point_Count(), 0);
    ASSERT_NE(brush->Laying_Point, nullptr);
    EXPECT_TRUE(Listed(terrain_view->Draw_List, brush->Laying_Point));
    EXPECT_EQ(At(brush->Laying_Point).x, 30);
    Mouse_Pressed = MOUSE_GROW_BIT;
    Frame();
    // Set again for the second frame so that each frame sees a press. Two presses lift the point
    // from 10 to 12.
    Mouse_Pressed = MOUSE_GROW_BIT;
    Frame();
    EXPECT_EQ(At(brush->Laying_Point).y, 12);
    for (double x : {40, 50}) {
        Stand(x, 40);
        Click();
    }
    // The clicks at 40 and 50 added the points at 30 and 40; the one at 50 is still being laid.
    EXPECT_EQ(path->Get_Point_Count(), 2);
    Control_Point_Marker* removed = brush->Laying_Point;
    // The test takes its own reference, so the marker can still be asked for its state after the
    // brush has let go of it.
    removed->Add_Ref();
    Click(MOUSE_RIGHT_BIT);
    EXPECT_EQ(brush->Laying_Point, nullptr);
    EXPECT_FALSE(removed->Is_Active());
    removed->Release();
    Stand(60, 40);
    Click();
    Click_Path_Dialog(IDOK);
    // The point at 50 was dropped by the right button, so the path holds 30, 40 and 60.
    EXPECT_EQ(path->Get_Point_Count(), 3);
    EXPECT_EQ(List_Count(path->Get_Markers()), 3);
    EXPECT_EQ(path->Get_Anchor().x, 30);
    // The anchor takes the first point's height as well, including the lift of 2 made while it was
    // being laid.
    EXPECT_EQ(path->Get_Anchor().y, 12);
}

TEST_F(Path_Brushes, Numeric_Pad_Zero_Cycles_Through_The_Points) {
    World_Path* path = Lay({10, 20, 30});
    std::vector<double> xs;
    // Four presses for three points: the last one wraps from 30 back to 10, so the delete below
    // acts on the first point.
    for (int i = 0; i < 4; ++i) {
        Hook(VK_NUMPAD0);
        xs.push_back(At(brush->Selected_Marker()).x);
    }
    EXPECT_EQ(xs, (std::vector<double>{10, 20, 30, 10}));
    EXPECT_EQ(path->Get_Point_Count(), 3);
    Hook(VK_DELETE);
    EXPECT_EQ(brush->Selected_Marker(), nullptr) << "the first point had none before it";
    EXPECT_EQ(path->Get_Point_Count(), 2);
}

TEST_F(Path_Brushes, Deleting_The_Only_Point_Leaves_The_Path_Empty) {
    World_Path* path = Lay({10});
    Hook(VK_NUMPAD0);
    Control_Point_Marker* only = brush->Selected_Marker();
    ASSERT_NE(only, nullptr);
    only->Add_Ref();
    Hook(VK_DELETE);
    EXPECT_EQ(path->Get_Point_Count(), 0);
    EXPECT_TRUE(path->Markers.Is_Empty());
    EXPECT_EQ(brush->Selected_Marker(), nullptr);
    EXPECT_FALSE(only->Is_Active());
    EXPECT_FALSE(Listed(terrain_view->Draw_List, only));
    only->Release();
}

TEST_F(Path_Brushes, Insert_Puts_A_Point_At_The_Brush_After_The_Selected_One) {
    World_Path* path = Lay({10, 30});
    Hook(VK_INSERT);
    EXPECT_EQ(path->Get_Point_Count(), 2) << "nothing selected";
    Hook(VK_NUMPAD0);
    Stand(20, 25);
    Hook(VK_INSERT);
    ASSERT_EQ(path->Get_Point_Count(), 3);
    std::vector<double> xs;
    for (const List_Node* node = path->Markers.Head; node; node = node->Next)
        xs.push_back(At(Marker_At(node)).x);
    EXPECT_EQ(xs, (std::vector<double>{10, 20, 30}));
    EXPECT_STREQ(Marker_At(path->Markers.Head->Next)->Name, "insert_control_point");
    // Inserting in the middle must leave Tail on the point at 30, the third node.
    EXPECT_EQ(path->Markers.Tail, path->Markers.Head->Next->Next);
}

TEST_F(Path_Brushes, Curves_Come_From_Pairs_Only_With_The_Bezier_Type_And_Once) {
    World_Path* path = Lay({10, 20, 30});
    Hook(VK_SPACE);
    EXPECT_TRUE(path->Curves.Is_Empty()) << "no pair yet";
    // Tab switches to curve mode, where numeric pad zero steps through pairs of neighbouring
    // points instead of single ones.
    Hook(VK_TAB);
    ASSERT_EQ(brush->Get_Curve_Mode(), 1);
    Hook(VK_NUMPAD0);
    EXPECT_EQ(At(brush->Pair_First_Marker()).x, 10);
    EXPECT_EQ(At(brush->Pair_Second_Marker()).x, 20);
    path->Set_Curve_Type(PATH_CURVE_NONE);
    Hook(VK_SPACE);
    EXPECT_TRUE(path->Curves.Is_Empty()) << "curve type none";
    path->Set_Curve_Type(PATH_CURVE_BEZIER);
    const int drawn = List_Count(terrain_view->Draw_List);
    Hook(VK_SPACE);
    // The second press finds the pair already joined, so there is still one curve and just two
    // more drawn markers.
    Hook(VK_SPACE);
    ASSERT_EQ(List_Count(&path->Curves), 1);
    ASSERT_NE(brush->Current_Curve, nullptr);
    EXPECT_EQ(List_Count(terrain_view->Draw_List), drawn + 2) << "the two handles are drawn";
    // The handles: 0 .. 3, wrapping.
    for (int expected : {0, 1, 2, 3, 0}) {
        Hook(VK_DECIMAL);
        EXPECT_EQ(brush->Handle_Index, expected);
        EXPECT_EQ(brush->Handle, brush->Current_Curve->Get_Marker(expected));
    }
    Hook(VK_DECIMAL);
    Hook(VK_NUMPAD0);  // the next pair: 20 and 30, which has no curve
    EXPECT_EQ(At(brush->Pair_First_Marker()).x, 20);
    // Changing the pair must drop the chosen handle along with the curve, since the handle
    // belonged to the pair before.
    EXPECT_EQ(brush->Current_Curve, nullptr);
    EXPECT_EQ(brush->Handle_Index, -1);
    // Three points make two pairs, so the third step wraps.
    Hook(VK_NUMPAD0);  // past the end: the first pair again, with its curve
    EXPECT_EQ(At(brush->Pair_First_Marker()).x, 10);
    EXPECT_NE(brush->Current_Curve, nullptr);
}

TEST_F(Path_Brushes, The_Keys_Move_The_Path_Or_The_Selected_Point_One_Unit_A_Frame) {
    World_Path* path = Lay({10, 20});
    // With no point selected, the letter keys move the whole path and its anchor: 10 and 20 become
    // 13 and 23.
    Hold('J', 3);
    EXPECT_EQ(At(Marker_At(path->Markers.Head)).x, 13);
    EXPECT_EQ(At(Marker_At(path->Markers.Tail)).x, 23);
    EXPECT_EQ(path->Get_Anchor().x, 13);
    Hold('U', 2);
    EXPECT_EQ(At(Marker_At(path->Markers.Tail)).y, 12);
    Hook(VK_NUMPAD0);
    Hook(VK_NUMPAD0);  // the second point
    Hold(VK_NUMPAD7, 4);
    EXPECT_EQ(At(Marker_At(path->Markers.Tail)).y, 16);
    // The head stays at the 12 both points reached with the path, while the selected tail alone
    // rises from 12 to 16.
    EXPECT_EQ(At(Marker_At(path->Markers.Head)).y, 12);
    // Moving the first point takes the anchor with it; Alt+click puts it under the brush.
    Hook(VK_NUMPAD0);
    Hold(VK_NUMPAD4, 2);
    EXPECT_EQ(path->Get_Anchor().x, 15);
    Stand(50, 60);
    Key_State[VK_MENU] = 0x80;
    Click();
    Key_State[VK_MENU] = 0;
    EXPECT_EQ(At(Marker_At(path->Markers.Head)).x, 50);
    EXPECT_EQ(At(Marker_At(path->Markers.Head)).z, 60);
    // The whole path follows its first point. The head was at 15 and the tail at 23, so the gap of
    // 8 puts the tail at 58 when the head lands on 50.
    EXPECT_EQ(At(Marker_At(path->Markers.Tail)).x, 58);
    EXPECT_EQ(brush->Laying_Point, nullptr) << "Alt+click lays no point";
}

TEST_F(Path_Brushes, The_Turn_Keys_Turn_The_Path_About_The_Selected_Point) {
    World_Path* path = Lay({10, 20});
    Hold('W', 90);
    EXPECT_EQ(At(Marker_At(path->Markers.Tail)).x, 20) << "no pivot, no turn";
    Hook(VK_NUMPAD0);
    Hold('W', 90);
    const Vector_3D turned = At(Marker_At(path->Markers.Tail));
    // Ninety frames make a quarter turn. The tail starts 10 along x from the pivot at (10, 20) and
    // ends 10 along z from it, so its x becomes 10. The absolute value accepts either direction,
    // and the tolerance covers the rounding that builds up over the frames.
    EXPECT_NEAR(turned.x, 10, 1e-5);
    EXPECT_NEAR(std::abs(turned.z - 20), 10, 1e-5);
    EXPECT_EQ(At(Marker_At(path->Markers.Head)).x, 10);
}

TEST_F(Path_Brushes, The_Preview_Runs_The_Trail_Along_Each_Curve_In_Twenty_Frames) {
    World_Path* path = Lay({10, 20, 30});
    Hook(VK_DIVIDE);
    ASSERT_NE(brush->Preview_Trail, nullptr);
    EXPECT_EQ(brush->Preview_Running, 0) << "no curves: no preview";
    EXPECT_FALSE(Listed(terrain_view->Draw_List, brush->Preview_Trail));
    Hook(VK_MULTIPLY);  // curves built, then the preview
    ASSERT_EQ(List_Count(&path->Curves), 2);
    ASSERT_EQ(brush->Preview_Running, 1);
    EXPECT_TRUE(Listed(terrain_view->Draw_List, brush->Preview_Trail));
    EXPECT_EQ(brush->Preview_Trail->Matrix.m[3][0], 10);
    int frames = 0;
    // The limit of 100 ends the loop if the preview fails to stop, and the count below then
    // reports it.
    while (brush->Preview_Running && frames < 100) {
        Frame();
        ++frames;
    }
    // Three points give two curves, and 2 x (20 + 1) is 42.
    EXPECT_EQ(frames, 42) << "20 steps and a hand-over per curve, and the end";
    EXPECT_NEAR(brush->Preview_Trail->Matrix.m[3][0], 30, 1e-9);
    EXPECT_EQ(brush->Preview_Curve, nullptr);
}

TEST_F(Path_Brushes, Cancel_Empties_The_Path_And_Stops_The_Preview) {
    World_Path* path = Lay({10, 20});
    Click_Path_Dialog(IDC_PATH_BUILD);
    ASSERT_EQ(brush->Preview_Running, 1);
    Stand(40, 20);
    // Leaves a point being laid, so that Cancel has one to discard besides those in the path.
    Click();
    Click_Path_Dialog(IDCANCEL);
    EXPECT_EQ(path->Get_Point_Count(), 0);
    EXPECT_TRUE(path->Curves.Is_Empty());
    EXPECT_EQ(brush->Laying_Point, nullptr);
    EXPECT_EQ(brush->Preview_Trail, nullptr);
    EXPECT_EQ(brush->Preview_Running, 0);
    EXPECT_EQ(brush->Armed, 1) << "the dialog stays open";
}

}  // namespace
