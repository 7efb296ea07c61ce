// The Path Animation brush on the editor's views: dialogs 152 and 153, stepping the object along
// a path's curves, the trackball, the key list and the .ADT file it saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/path_animation_brush.h"
#include "Landshaper/world_path.h"
#include "main_window_fixture.h"
#include "objects/unit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "render/animation_file.h"
#include "render/d3d_view.h"
#include "util/fileio.h"
#include "util/directory_cache.h"

namespace {

using test_support::List_Count;
using test_support::Listed;
using test_support::Pump_Messages;

// Steps an object along a world path with the Path Animation brush, collects its poses as keys and
// saves them as an animation. A test builds a path, opens the brush through dialog 152, which
// picks the path and the object, and then works in dialog 153, the frames dialog, or calls the
// input handler once per frame with a mouse bit held. Path, object, parameter, curve history and
// keys live in the brush, and the tests read them there. Answers to dialog 152 and to the file
// chooser must be loaded before the call that opens them.
class Path_Animation : public test_support::Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        terrain_view->Camera->Set_Viewport(-1, -1, 65535, 65535);
        // The identity view makes the camera's vertical the world's y axis, which the drag test
        // relies on.
        terrain_view->Camera->Set_View_Matrix(Matrix_4x3());
        // The cast gives null when the slot holds another kind of brush, and the assertion then
        // ends the set-up before a test can use the pointer.
        brush = dynamic_cast<Path_Animation_Brush*>(terrain_view->Brushes[BRUSH_PATH_ANIMATION]);
        ASSERT_NE(brush, nullptr);
    }
    void TearDown() override {
        // These are globals, so a held button or the pointer to this window's brush would
        // otherwise carry over into the next test.
        Mouse_Held = Mouse_Pressed = 0;
        Path_Animation_Dialog_Brush = nullptr;
        Main_Window_Test::TearDown();
    }
    // A path "route.pth" in the world through the points at these x (y 10, z 20), with one
    // curve per pair when asked.
    World_Path* Make_Path(std::initializer_list<double> xs, bool curves) {
        auto* path = new World_Path("route.pth");
        path->Set_Marker_Mesh(CONTROL_POINT_MESH);
        for (double x : xs)
            path->Add_Marker(Make_Marker("point", path->Get_Marker_Tree(), Vector_3D(x, 10, 20)));
        // The anchor and the curves depend on the markers, so they come after the loop. Three
        // points give two curves.
        path->Anchor_To_First();
        if (curves) path->Build_Curves(nullptr);
        terrain_view->Path_List->Append(path);
        return path;
    }
    void Open(const std::string& steps) {
        std::string error;
        // A failed assertion leaves this helper but not the test that called it, so the session's
        // error text is printed with it.
        ASSERT_TRUE((*ui)->Load_Session(steps, error)) << error;
        brush->Open_Dialog(window);
    }
    // Dialog 152 answered with the tower on the first path.
    void Open_With_Tower() { Open("dialog 152\nclick 1008\n" + Choose_Tower() + "click 1\n"); }
    static std::string Choose_Tower() {
        return "choose \"" + std::string(LS_SOURCE_DIR) + "/samples/objects/tower.stf\"\n";
    }
    void Click_Frames(int id) {
        ASSERT_TRUE(User_Click(brush->Dialog_Window, id));
        // The messages are pumped before returning, so the dialog has acted on the click by the
        // time the caller looks at the brush.
        Pump_Messages();
    }
    std::string Frames_Text(int id) { return Get_Dlg_Item_String(brush->Dialog_Window, id); }
    void Frame() { brush->Handle_Input(0, terrain_view->View_Terrain, terrain_view->Camera); }
    // Runs the input handler once per frame and then clears the button without a further frame.
    // With 0 frames it just lets the button go.
    void Hold(uint32_t bit, int frames) {
        Mouse_Held = bit;
        for (int i = 0; i < frames; ++i) Frame();
        Mouse_Held = 0;
    }
    double Object_X() { return brush->Object->Matrix.m[3][0]; }
    std::vector<std::string> Box_Texts() {
        std::vector<std::string> texts;
        for (const Headless_Box& box : (*ui)->Boxes()) texts.push_back(box.text);
        return texts;
    }

    // The configured objects directory, where saves go.
    void Use_Objects_Directory(const std::string& objects) {
        // The configuration owns this string as a new[] array, so the old one is freed with
        // delete[] and its replacement is allocated the same way. The copy takes size + 1
        // characters to include the terminating zero.
        delete[] Main_Configuration->Objects_Directory;
        Main_Configuration->Objects_Directory = new char[objects.size() + 1];
        std::copy(objects.c_str(), objects.c_str() + objects.size() + 1,
                  Main_Configuration->Objects_Directory);
    }

    Path_Animation_Brush* brush = nullptr;
};

TEST_F(Path_Animation, Without_Paths_Or_An_Object_Name_The_Dialogs_Say_So) {
    // No session is loaded: without a path the brush shows its message and does not reach dialog
    // 152.
    brush->Open_Dialog(window);
    EXPECT_EQ(brush->Armed, 0);
    Make_Path({10, 20}, true);
    Open("dialog 152\nclick 1\n");
    EXPECT_EQ(brush->Armed, 0);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    EXPECT_EQ(Box_Texts(), (std::vector<std::string>{"There are no paths to load.",
                                                     "There are no objects loaded."}));
    EXPECT_EQ((*ui)->Boxes()[0].caption, "Terrain Editing Tool - Beta Version 0.9");
    Open("dialog 152\nclick 2\n");
    EXPECT_EQ(brush->Armed, 0);
    EXPECT_EQ(Box_Texts().size(), 2u) << "Cancel says nothing";
}

TEST_F(Path_Animation, Ok_Puts_The_Object_At_The_Path_And_Opens_The_Frames_Dialog) {
    // This path stands first in the list and is anchored at 90. An object found at 10 proves that
    // row 1, the second path, was used.
    Make_Path({90}, false);
    World_Path* path = Make_Path({10, 20}, true);
    Open("dialog 152\nselect 1284 1\nclick 1008\n" + Choose_Tower() + "click 1\n");
    ASSERT_EQ(brush->Armed, 1);
    EXPECT_EQ(brush->Path, path);
    ASSERT_NE(brush->Object, nullptr);
    EXPECT_STREQ(brush->Object->Name, "tower.stf");
    EXPECT_EQ(Object_X(), 10);
    EXPECT_EQ(brush->Matrix.m[3][0], 10);
    EXPECT_TRUE(Listed(terrain_view->Draw_List, brush->Object));
    EXPECT_TRUE(Listed(terrain_view->Placed_Object_List, brush->Object));
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    EXPECT_EQ(Frames_Text(IDC_FRAMES_OBJECT), "tower.stf");
    EXPECT_EQ(Frames_Text(IDC_FRAMES_PATH), "route.pth");
    EXPECT_EQ(Frames_Text(IDC_FRAMES_INCREMENT), "0.0100");
    EXPECT_EQ(Frames_Text(IDC_FRAMES_TIME), "0.0000");
    EXPECT_EQ(Frames_Text(IDC_FRAMES_KEY), "0");
    Click_Frames(IDOK);
    EXPECT_EQ(brush->Armed, 0);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    // With the object and the path kept, the next opening skips dialog 152.
    brush->Open_Dialog(window);
    // No answers are loaded for this opening, so it can arm the brush only by reusing the object
    // and path that OK left in place.
    EXPECT_EQ(brush->Armed, 1);
    EXPECT_EQ((*ui)->Boxes().size(), 0u);
}

TEST_F(Path_Animation, Stepping_Carries_The_Object_Over_The_Curves_And_Back) {
    Make_Path({10, 20, 30}, true);
    Open_With_Tower();
    // The increment is 0.01, so 100 frames cover one curve, from 10 to 20. Adding 0.01 repeatedly
    // is not exact and may end just beside 1, hence the tolerance.
    Hold(MOUSE_GROW_BIT, 100);
    EXPECT_NEAR(Object_X(), 20, 1e-5) << "one curve in 100 frames";
    // About 100 frames are left to the end of the second curve. The other 50 must not carry the
    // parameter past 1.
    Hold(MOUSE_GROW_BIT, 150);
    EXPECT_EQ(brush->Parameter, 1) << "the end of the last curve";
    EXPECT_EQ(Object_X(), 30);
    // The history holds the curves already passed: one here, since the object is on the second of
    // two.
    EXPECT_EQ(brush->History.Count(), 1);
    // From parameter 1 on the second curve, about 100 steps lead back to its start and the next
    // one crosses to the first curve, near its end.
    Hold(MOUSE_SHRINK_BIT, 101);
    EXPECT_EQ(brush->History.Count(), 0) << "back on the first curve";
    EXPECT_GT(brush->Parameter, 0.95);
    EXPECT_LT(brush->Parameter, 1);
    // More steps than the curve has, so the parameter must stop at 0 and not go below it.
    Hold(MOUSE_SHRINK_BIT, 200);
    EXPECT_EQ(brush->Parameter, 0);
    EXPECT_EQ(Object_X(), 10);
    // The dialog's steps show the curves passed plus the parameter.
    brush->Parameter = 0.995;
    // 0.995 + 0.01 passes the end of the first curve by 0.005. That remainder becomes the
    // parameter on the second curve, and with one curve passed the dialog shows 1.0050.
    Click_Frames(IDC_FRAMES_STEP_ON);
    EXPECT_EQ(Frames_Text(IDC_FRAMES_TIME), "1.0050");
    EXPECT_EQ(brush->History.Count(), 1);
    // A typed time splits the same way: 1.25 means one curve passed and a parameter of 0.25 on the
    // next.
    ASSERT_TRUE(User_Set_Text(brush->Dialog_Window, IDC_FRAMES_TIME, "1.25"));
    Pump_Messages();
    EXPECT_DOUBLE_EQ(brush->Parameter, 0.25);
    ASSERT_TRUE(User_Set_Text(brush->Dialog_Window, IDC_FRAMES_INCREMENT, "0.5"));
    Pump_Messages();
    EXPECT_EQ(brush->Increment, 0.5);
}

TEST_F(Path_Animation, A_Path_Without_Curves_Leaves_The_Object_At_The_Anchor) {
    Make_Path({40, 50}, false);
    Open_With_Tower();
    ASSERT_EQ(brush->Armed, 1);
    // There is no curve to step along, so 30 frames must neither move the object nor fail.
    Hold(MOUSE_GROW_BIT, 30);
    EXPECT_EQ(Object_X(), 40);
}

TEST_F(Path_Animation, Inserts_Append_In_Order_And_After_The_Key_Gone_Back_To) {
    Make_Path({10, 20}, true);
    Open_With_Tower();
    for (int i = 0; i < 3; ++i) {
        // Ten frames of 0.01 on a curve 10 units long move the object by 1, so the keys are taken
        // at x = 11, 12 and 13.
        Hold(MOUSE_GROW_BIT, 10);
        Click_Frames(IDC_FRAMES_INSERT);
    }
    EXPECT_EQ(brush->Keys.Count(), 3);
    EXPECT_EQ(brush->Key_Number, 3);
    EXPECT_EQ(Frames_Text(IDC_FRAMES_KEY), "3");
    // One step more than there are keys: the number goes 3, 2, 1, 0 and then stays at 0. After
    // appending, it equals the count, one past the last key.
    for (int i = 0; i < 4; ++i) Click_Frames(IDC_FRAMES_KEY_BACK);
    EXPECT_EQ(brush->Key_Number, 0);
    EXPECT_NEAR(Object_X(), 11, 1e-5) << "the object takes the key's pose";
    // The object stands in the pose of key 0, so the new key repeats 11. It goes in right after
    // key 0, not at the end, and becomes key 1.
    Click_Frames(IDC_FRAMES_INSERT);
    EXPECT_EQ(brush->Key_Number, 1);
    std::vector<double> xs;
    // Rounded to one decimal, since the repeated increments leave small errors in the positions.
    for (const Path_Key& key : brush->Keys.All()) xs.push_back(std::round(key.X * 10) / 10);
    EXPECT_EQ(xs, (std::vector<double>{11, 11, 12, 13}));
    // From key 1 the number can rise to 3, the last index of four keys, and the remaining steps
    // change nothing.
    for (int i = 0; i < 5; ++i) Click_Frames(IDC_FRAMES_KEY_ON);
    EXPECT_EQ(brush->Key_Number, 3) << "not past the last key";
}

TEST_F(Path_Animation, Save_Writes_An_Animation_Set_The_Reader_Reads_Back) {
    Make_Path({10, 20}, true);
    Open_With_Tower();
    Click_Frames(IDC_FRAMES_INSERT);
    // Fifty frames bring the object halfway along the curve, to x = 15, which is the position of
    // the second key.
    Hold(MOUSE_GROW_BIT, 50);
    brush->Parameter = 0.5;  // the key's parameter is not its frame
    Click_Frames(IDC_FRAMES_INSERT);
    // The file goes to the objects directory: here the test's own.
    const std::string objects = dir->path().string() + "/";
    Use_Objects_Directory(objects);
    std::string error;
    // The chooser opens during the click on Save, so its answer is loaded first.
    ASSERT_TRUE((*ui)->Load_Session("choose \"" + objects + "walk.ADT\"\n", error));
    Click_Frames(IDC_FRAMES_SAVE);
    // Two keys were inserted but three are written: the last pose is repeated ten frames after its
    // own, at 11 following 1. The first block, type 0, holds rotations as four numbers, here the
    // unturned 1, 0, 0, 0. The second, type 2, holds positions as three.
    EXPECT_EQ(dir->read("walk.ADT"),
              "xof 0302txt 0032\nHeader {\n 1;\n 0;\n 1;\n}\n"
              "AnimationSet {\n"
              " Animation anim-anim {\n"
              "  {path_anim}\n"
              "  AnimationKey {\n  0;\n  3;\n"
              "  0; 4; 1.000000, 0.000000, 0.000000, 0.000000;;,\n"
              "  1; 4; 1.000000, 0.000000, 0.000000, 0.000000;;,\n"
              "  11; 4; 1.000000, 0.000000, 0.000000, 0.000000;;;\n"
              "  }\n"
              "  AnimationKey {\n  2;\n  3;\n"
              "  0; 3; 10.000000, 10.000000, 20.000000;;,\n"
              "  1; 3; 15.000000, 10.000000, 20.000000;;,\n"
              "  11; 3; 15.000000, 10.000000, 20.000000;;;\n"
              "  }\n"
              " }\n"
              "}\n");
    std::vector<Track_Node*> sets;
    // The reader gets a bare file name, so the search path must point at the directory just
    // written to.
    Set_Path_Name(objects.c_str());
    ASSERT_EQ(Read_Animations("walk.ADT", sets), 1);
    ASSERT_NE(sets[0], nullptr);
    EXPECT_STREQ(sets[0]->Track->Name, "path_anim");
    EXPECT_EQ(sets[0]->Track->Position_Count, 3);
    Release_List(sets[0]);
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Path_Animation, A_Save_That_Cannot_Be_Written_Is_Reported) {
    Make_Path({10, 20}, true);
    Open_With_Tower();
    Click_Frames(IDC_FRAMES_INSERT);
    // The chooser below names a file in a directory that exists, but the save goes to the
    // configured one, which does not. The message therefore has to appear, with the bare file
    // name.
    Use_Objects_Directory(dir->path().string() + "/missing/");
    std::string error;
    ASSERT_TRUE((*ui)->Load_Session("choose \"" + dir->path().string() + "/walk.ADT\"\n", error));
    Click_Frames(IDC_FRAMES_SAVE);
    EXPECT_EQ(Box_Texts(),
              (std::vector<std::string>{"Unable to open file \"walk.ADT\" for save."}));
}

TEST_F(Path_Animation, A_Horizontal_Drag_Turns_The_Object_About_The_Camera_s_Vertical) {
    Make_Path({10, 20}, true);
    Open_With_Tower();
    // The mouse moves 20 pixels to the right and none down, so a turn about the vertical axis is
    // expected and no tilt.
    Previous_Mouse_X = 320, Previous_Mouse_Y = 240;
    Mouse_X = 340, Mouse_Y = 240;
    Hold(MOUSE_LEFT_BIT, 1);
    // A reference to the live matrix, so it follows the object. The copy named before is what
    // stays fixed for the comparison at the end.
    const Matrix_4x3& m = brush->Object->Matrix;
    EXPECT_NEAR(m.m[1][1], 1, 1e-12) << "the vertical axis stays";
    EXPECT_GT(std::abs(m.m[0][2]), 0.1) << "the object turned";
    EXPECT_EQ(m.m[3][0], 10) << "about its own position";
    Matrix_4x3 before = m;
    Hold(MOUSE_LEFT_BIT, 0);
    // With both mouse positions equal the drag is zero. The bytes are compared, so even a rounding
    // change in the matrix would fail.
    Previous_Mouse_X = Mouse_X;
    Hold(MOUSE_LEFT_BIT, 1);
    EXPECT_EQ(std::memcmp(&before, &m, sizeof before), 0) << "no move, no turn";
}

TEST_F(Path_Animation, Cancel_Drops_The_Keys_And_The_Object_And_Asks_Again) {
    Make_Path({10, 20}, true);
    Open_With_Tower();
    Click_Frames(IDC_FRAMES_INSERT);
    Unit* object = brush->Object;
    // Cancel makes the brush and the view's lists let the object go. The test's own reference
    // keeps it valid for the checks, and a count of 1 then shows that nothing else still holds it.
    object->Add_Ref();
    Click_Frames(IDCANCEL);
    EXPECT_EQ(brush->Keys.Count(), 0);
    EXPECT_EQ(brush->Object, nullptr);
    EXPECT_EQ(brush->Path, nullptr);
    EXPECT_FALSE(Listed(terrain_view->Draw_List, object));
    EXPECT_FALSE(Listed(terrain_view->Placed_Object_List, object));
    EXPECT_EQ(object->Get_Ref(), 1);
    object->Release();
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    // With object and path gone, dialog 152 has to come up again. The session ends as finished
    // only if that dialog took its steps.
    Open("dialog 152\nclick 2\n");
    EXPECT_TRUE((*ui)->Session_Finished()) << "dialog 152 took the answers";
}

}  // namespace
