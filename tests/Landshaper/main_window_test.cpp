// The main window's procedure: the pointer and button bits the brushes read, the keys (brush
// choice, texture turns, the view switch, placing the object view's object, the wire-frame
// switch, level changes, the key hook) and the messages that end the program.
#include <gtest/gtest.h>

#include "Landshaper/editor_input.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/main_window.h"
#include "Landshaper/place_object_dialog.h"
#include "main_window_fixture.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "platform/keyboard.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "terrain/terrain.h"
#include "util/fileio.h"

namespace {

using Main_Window = test_support::Main_Window_Test;

// Held starts with the left, right and grow bits set, so each case shows both what a move clears
// and what it keeps. The button flags in wparam must equal one button's flag exactly: MK_LBUTTON
// alone gives the left bit, but MK_LBUTTON | MK_SHIFT gives 0, as two buttons do. The grow bit
// belongs to a key and not to the mouse, so a move must carry it over.
TEST_F(Main_Window, A_Mouse_Move_Keeps_Only_The_Bit_Of_A_Lone_Button) {
    struct Case {
        WPARAM buttons;
        uint32_t held;
    };
    const Case cases[] = {
        {MK_LBUTTON, MOUSE_LEFT_BIT}, {MK_RBUTTON, MOUSE_RIGHT_BIT}, {MK_LBUTTON | MK_SHIFT, 0},
        {MK_LBUTTON | MK_RBUTTON, 0}, {MK_RBUTTON | MK_CONTROL, 0},  {0, 0},
    };
    for (const Case& c : cases) {
        // Set again for each case because the move before it has rewritten the held bits.
        Mouse_Held = MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT | MOUSE_GROW_BIT;
        Mouse_Pressed = MOUSE_LEFT_BIT;
        EXPECT_EQ(Send(WM_MOUSEMOVE, c.buttons, MAKELPARAM(100, 400)), 0);
        EXPECT_EQ(Mouse_Held, c.held | MOUSE_GROW_BIT) << c.buttons;
        EXPECT_EQ(Mouse_Pressed, MOUSE_LEFT_BIT) << "presses are the brushes' to clear";
    }
}

// The offset is the centre minus the position, with the centre at (320, 240): a move to (330, 200)
// gives 320 - 330 = -10 and 240 - 200 = 40. The first move is there to supply the previous
// position.
TEST_F(Main_Window, A_Mouse_Move_Sets_The_Position_And_Its_Offset_From_The_Centre) {
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, 400));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(330, 200));
    EXPECT_EQ(Previous_Mouse_X, 100);
    EXPECT_EQ(Previous_Mouse_Y, 400);
    EXPECT_EQ(Mouse_X, 330);
    EXPECT_EQ(Mouse_Y, 200);
    EXPECT_EQ(Mouse_Offset_X, -10);
    EXPECT_EQ(Mouse_Offset_Y, 40);
    // Any other message clears the offsets first.
    Send(WM_KEYUP, 'A', 0);
    EXPECT_EQ(Mouse_Offset_X, 0);
    EXPECT_EQ(Mouse_Offset_Y, 0);
    // The coordinates are the unsigned words of lparam.
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(0xFFFF, 5));
    // Read as a signed word, 0xFFFF would come out as -1.
    EXPECT_EQ(Mouse_X, 65535);
}

// The ignore flag works once. The first move clears it and skips the button bits, yet still sets
// the position and the offset, 320 - 20 = 300. The same move sent again then replaces the right
// bit with the left one.
TEST_F(Main_Window, The_Move_After_A_Chooser_And_Moves_Under_A_Modeless_Dialog) {
    Ignore_Next_Mouse_Move = 1;
    Mouse_Held = MOUSE_RIGHT_BIT;
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 30));
    EXPECT_EQ(Ignore_Next_Mouse_Move, 0);
    EXPECT_EQ(Mouse_Held, MOUSE_RIGHT_BIT) << "the move that follows a chooser leaves the bits";
    EXPECT_EQ(Mouse_X, 20);
    EXPECT_EQ(Mouse_Offset_X, 300);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 30));
    EXPECT_EQ(Mouse_Held, MOUSE_LEFT_BIT);

    // Set by hand, without a dialog. The position still follows the pointer, while the offset
    // stays 0 where it would otherwise be 320 - 600 = -280.
    Modeless_Dialog_Open = 1;
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(600, 10));
    EXPECT_EQ(Mouse_X, 600);
    EXPECT_EQ(Mouse_Offset_X, 0) << "the mouse does not steer the brush under a tool dialog";
    EXPECT_EQ(Mouse_Offset_Y, 0);
}

// Return acts as the left button and the keypad's plus and minus as grow and shrink, so mouse and
// keyboard share one set of bits. For the button rows the up message carries the same wparam as
// the down, so it is the message that clears the bit. A release clears the pressed bit as well,
// which a move leaves alone.
TEST_F(Main_Window, Buttons_And_Keys_Set_And_Clear_Their_Bits) {
    struct Case {
        UINT down, up;
        WPARAM key;
        uint32_t bit;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, MOUSE_LEFT_BIT},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, MOUSE_RIGHT_BIT},
        {WM_KEYDOWN, WM_KEYUP, VK_RETURN, MOUSE_LEFT_BIT},
        {WM_KEYDOWN, WM_KEYUP, VK_ADD, MOUSE_GROW_BIT},
        {WM_KEYDOWN, WM_KEYUP, VK_SUBTRACT, MOUSE_SHRINK_BIT},
    };
    for (const Case& c : cases) {
        Mouse_Held = Mouse_Pressed = 0;
        Send(c.down, c.key, 0);
        EXPECT_EQ(Mouse_Held, c.bit);
        EXPECT_EQ(Mouse_Pressed, c.bit);
        Send(c.up, c.key, 0);
        EXPECT_EQ(Mouse_Held, 0u);
        EXPECT_EQ(Mouse_Pressed, 0u);
    }
    // A double click is the default procedure's.
    EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 0), 0);
    EXPECT_EQ(Mouse_Held, 0u);
}

TEST_F(Main_Window, F1_To_F4_Choose_The_First_Four_Brushes) {
    // F1 comes last, so type 0 is reached from another brush and is not just a starting value.
    const std::pair<WPARAM, int> keys[] = {
        {VK_F3, BRUSH_SMOOTH}, {VK_F4, BRUSH_TEXTURE}, {VK_F2, BRUSH_GAUSSIAN}, {VK_F1, 0}};
    for (auto [key, type] : keys) {
        Key(key);
        EXPECT_EQ(Current_Brush_Type, type);
        EXPECT_EQ(terrain_view->Current_Brush, terrain_view->Brush_Of_Type(type));
    }
}

// A recorder takes over a slot without becoming current, so F2 and F4 are needed to select each
// one. F5 applies mode 0 and F6 mode 2. The list holds exactly two entries, so releasing a key
// applies nothing.
TEST_F(Main_Window, F5_And_F6_Mirror_And_Rotate_With_The_Texture_Brush_Only) {
    test_support::Recording_Brush* texture = Record_Brush(BRUSH_TEXTURE);
    test_support::Recording_Brush* gaussian = Record_Brush(BRUSH_GAUSSIAN);
    Key(VK_F2);
    Key(VK_F5);
    Key(VK_F6);
    EXPECT_TRUE(gaussian->Applied.empty());
    Key(VK_F4);
    Key(VK_F5);
    Key(VK_F6);
    EXPECT_EQ(texture->Applied, (std::vector<int>{0, 2}));
}

TEST_F(Main_Window, F7_Switches_The_Views_Their_Menus_And_The_Current_Lists) {
    ASSERT_EQ(Shown_Menu(), TERRAIN_MENU);
    Key(VK_F7);
    EXPECT_EQ(Current_View, object_view);
    EXPECT_EQ(Shown_Menu(), OBJECT_MENU);
    // The list globals have to change together with Current_View; one left behind would mix the
    // objects of the two views.
    EXPECT_EQ(Current_Draw_List, object_view->Draw_List);
    EXPECT_EQ(Current_Update_List, object_view->Update_List);
    EXPECT_EQ(Current_World_Object_List, object_view->World_Object_List);
    Key(VK_F7);
    EXPECT_EQ(Current_View, terrain_view);
    EXPECT_EQ(Shown_Menu(), TERRAIN_MENU);
    EXPECT_EQ(Current_Draw_List, terrain_view->Draw_List);
    EXPECT_EQ(Current_World_Object_List, terrain_view->World_Object_List);
}

class Placing_Objects : public Main_Window {
protected:
    // The path is set first so that the unit's file is looked for in the objects directory. The
    // object view takes the new unit over; the test does not delete it.
    void Show_Walker() {
        Set_Path_Name(Main_Configuration->Objects_Path());
        object_view->Set_Viewed_Object(new Unit("walker.stf", 0, nullptr, 0));
    }
};

// F8 makes a new unit with the viewed one's definition, so the name matches while the pointer
// differs. Row 3 of a matrix is its position, with x in column 0 and z in column 2.
TEST_F(Placing_Objects, F8_Places_A_Unit_Of_The_Viewed_Definition_Under_The_Brush) {
    Show_Walker();
    terrain_view->Current_Brush->Matrix.m[3][0] = 300;
    terrain_view->Current_Brush->Matrix.m[3][2] = 200;
    Key(VK_F8);
    ASSERT_NE(Selected_Object, nullptr);
    EXPECT_STREQ(Selected_Object->Name, "walker.stf");
    EXPECT_NE(Selected_Object, object_view->Viewed_Object);
    EXPECT_EQ(Selected_Object_Matrix.m[3][0], 300);
    EXPECT_EQ(Selected_Object_Matrix.m[3][2], 200);
    EXPECT_EQ(test_support::List_Count(terrain_view->World_Object_List), 1);
    EXPECT_EQ(terrain_view->World_Object_List->Head->Item, Selected_Object);
    // The Place Object dialog edits it; while it is open F8 places nothing.
    Ui_Dialog* place = Open_Dialog(IDD_PLACE_OBJECT);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 1);

    // A second F8 places another and selects it instead.
    Close_Tool_Dialog(place);
    // Kept to compare with the next selection. The first unit loses the selection but stays in the
    // list, which therefore counts 2.
    Scene_Object* first = Selected_Object;
    Key(VK_F8);
    EXPECT_NE(Selected_Object, first);
    EXPECT_EQ(test_support::List_Count(terrain_view->World_Object_List), 2);
}

TEST_F(Placing_Objects, F8_Without_A_Viewed_Object_Or_In_The_Object_View_Only_Drops_The_Selection) {
    Key(VK_F8);
    EXPECT_EQ(Selected_Object, nullptr);
    Show_Walker();
    Key(VK_F8);
    ASSERT_NE(Selected_Object, nullptr);
    // With the dialog still open the later F8 would be ignored and the selection kept.
    Close_Tool_Dialog(Open_Dialog(IDD_PLACE_OBJECT));
    Key(VK_F7);
    Key(VK_F8);
    EXPECT_EQ(Selected_Object, nullptr);
    // Dropping the selection does not take the placed unit out of the terrain view's list.
    EXPECT_EQ(test_support::List_Count(terrain_view->World_Object_List), 1);
}

TEST_F(Placing_Objects, F8_Does_Nothing_While_A_Tool_Dialog_Is_Open) {
    Show_Walker();
    Key(VK_F8);
    Scene_Object* placed = Selected_Object;
    Modeless_Dialog_Open = 1;
    Key(VK_F8);
    // The selection is kept here, not dropped, so the open dialog has to be checked before F8
    // touches the selection.
    EXPECT_EQ(Selected_Object, placed);
    EXPECT_EQ(test_support::List_Count(terrain_view->World_Object_List), 1);
}

TEST_F(Main_Window, F9_Inverts_The_Wire_Frame_Word_And_Every_Patch_Flag) {
    Terrain* terrain = terrain_view->View_Terrain;
    // Patch 5 starts opposite to the others. The flags are inverted bit by bit, 0 to -1 and -1 to
    // 0, each from its own value: patch 5 becomes 0 while the terrain's word becomes -1. The last
    // patch is checked to cover the end of the loop.
    terrain->Terrain_Zone->Patch(5)->No_Texture = -1;
    Key(VK_F9);
    EXPECT_EQ(terrain->Wireframe, -1);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(0)->No_Texture, -1);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(5)->No_Texture, 0);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(ZONE_PATCH_COUNT - 1)->No_Texture, -1);
    Key(VK_F9);
    EXPECT_EQ(terrain->Wireframe, 0);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(0)->No_Texture, 0);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(5)->No_Texture, -1);
}

TEST_F(Main_Window, F11_And_F12_Raise_And_Lower_The_Level_Under_The_Brush) {
    Brush* brush = terrain_view->Current_Brush;
    brush->Matrix.m[3][0] = 1000;
    brush->Matrix.m[3][2] = 2000;
    const Terrain_Patch* patch = terrain_view->View_Terrain->Terrain_Zone->Patch_At(1000, 2000);
    // Levels are compared with the starting one, so the test does not depend on what start-up
    // gives this patch.
    int start = patch->Level;
    Key(VK_F11);
    EXPECT_EQ(patch->Level, start + 1);
    Key(VK_F12);
    EXPECT_EQ(patch->Level, start);
}

// The hook below is a lambda without captures, so what it records needs static storage.
std::vector<WPARAM> Hooked_Keys;

TEST_F(Main_Window, Keys_Of_Its_Own_Never_Reach_The_Key_Hook) {
    Hooked_Keys.clear();
    Key_Down_Hook = [](HWND, UINT message, WPARAM key, LPARAM) {
        if (message == WM_KEYDOWN) Hooked_Keys.push_back(key);
    };
    for (WPARAM key : {WPARAM('P'), WPARAM(VK_F10), WPARAM(VK_RETURN), WPARAM(VK_F1),
                       WPARAM(VK_DELETE), WPARAM(VK_ADD)})
        Key(key);
    // Return, F1 and the keypad's plus are used by the window procedure itself and so are missing
    // here; the other three arrive in the order they were pressed.
    EXPECT_EQ(Hooked_Keys, (std::vector<WPARAM>{'P', VK_F10, VK_DELETE}));
}

TEST_F(Main_Window, Closing_Or_Destroying_The_Window_Posts_The_Quit_Message) {
    for (UINT message : {WM_CLOSE, WM_DESTROY}) {
        EXPECT_EQ(Send(message), 0);
        MSG posted;
        // Taking the message also empties the queue, so the second round cannot pass on the first
        // round's quit.
        ASSERT_TRUE(Take_Queued_Message(posted));
        EXPECT_EQ(posted.message, WM_QUIT);
        EXPECT_EQ(posted.wParam, 0u);
    }
    EXPECT_TRUE(Is_Window(window)) << "the window stays until the program has shut down";
}

}  // namespace
