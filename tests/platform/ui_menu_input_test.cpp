/*
 * Checks menu state, command posting and the packing of key and mouse events by driving one test
 * window and reading back what the calls leave behind. The fixture registers two menu templates
 * and creates the window with the first. Input and accepted menu commands end up in the message
 * queue, which a test drains with Queued() and compares in posting order. Queue and keyboard are
 * reached through free functions, so their state is reset on both sides of each fixture test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/ui/input_events.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/dialog_input.h"
#include "support/scripted_ui.h"

namespace {

// Adds no handling, so what a test sees on WM_CLOSE is the default procedure's work.
LRESULT Quiet_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return Def_Window_Proc(window, message, wparam, lparam);
}

class Menu_And_Input : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Ui_State();
        Clear_Keyboard();
        // Deep and Off sit two popups below the bar, one starting checked and one grayed, so
        // finding them by id needs a search through submenus.
        Register_Menu_Template(
            {700,
             {{"&File",
               0,
               MF_POPUP,
               {{"&Open", 1},
                {"", 0, MF_SEPARATOR},
                {"&More", 0, MF_POPUP, {{"&Deep", 2, MF_CHECKED}, {"&Off", 3, MF_GRAYED}}}}}}});
        Register_Menu_Template({701, {{"&Other", 0, MF_POPUP, {{"&Back", 4}}}}});
        ASSERT_TRUE(Register_Window_Class("MenuTest", Quiet_Proc));
        window = Create_Window("MenuTest", "Menus", 640, 480, Load_Menu(700));
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        Reset_Ui_State();
        Clear_Keyboard();
    }
    std::vector<MSG> Queued() {
        std::vector<MSG> messages;
        MSG message;
        while (Take_Queued_Message(message)) messages.push_back(message);
        return messages;
    }

    test_support::Scripted_Ui ui;
    HWND window = nullptr;
};

TEST_F(Menu_And_Input, CheckAndEnableAnswerThePreviousStateAtAnyDepth) {
    HMENU menu = Get_Menu(window);
    // The answer is the state before the call: item 2 starts checked, so unchecking it gives
    // MF_CHECKED, and checking it again gives MF_UNCHECKED, which is 0.
    EXPECT_EQ(Check_Menu_Item(menu, 2, MF_UNCHECKED), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(Check_Menu_Item(menu, 2, MF_CHECKED), static_cast<int>(MF_UNCHECKED));
    EXPECT_EQ(Enable_Menu_Item(menu, 3, MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(Get_Menu_State(menu, 3) & MF_GRAYED, 0);
    // Since 0 is a real previous state, a missing id has to answer -1. MF_BYPOSITION gets the same
    // answer, even though 2 is a valid id.
    EXPECT_EQ(Check_Menu_Item(menu, 99, MF_CHECKED), -1);
    EXPECT_EQ(Check_Menu_Item(menu, 2, MF_CHECKED | MF_BYPOSITION), -1);
    EXPECT_EQ(Load_Menu(12345), nullptr);
}

TEST_F(Menu_And_Input, GrayedItemsCannotBeChosenAndBarsSwapWhole) {
    // The refused command must leave nothing in the queue: three calls, but two messages below.
    EXPECT_FALSE(User_Menu_Command(window, 3));
    EXPECT_TRUE(User_Menu_Command(window, 1));
    EXPECT_TRUE(User_Menu_Command(window, 40038));  // a command without an item still goes through
    auto messages = Queued();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].message, WM_COMMAND);
    EXPECT_EQ(messages[0].wParam, 1u);
    EXPECT_EQ(messages[0].lParam, 0);
    HMENU first = Get_Menu(window);
    HMENU other = Load_Menu(701);
    EXPECT_TRUE(Set_Menu(window, other));
    EXPECT_EQ(Get_Menu(window), other);
    EXPECT_TRUE(Is_Menu(first));  // the old bar is kept for swapping back
    EXPECT_TRUE(Set_Menu(window, first));
}

TEST(Menu_Text, MnemonicMarksAreDropped) {
    const std::pair<const char*, const char*> cases[] = {{"E&xit", "Exit"},
                                                         {"A&&B", "A&B"},
                                                         {"&", ""},
                                                         {"Save &As..", "Save As.."},
                                                         {"Plain", "Plain"}};
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(Menu_Text_Without_Mnemonic(text), shown) << text;
}

TEST_F(Menu_And_Input, KeysPackWin32ParametersAndTheKeyState) {
    // The plain shift code also sets the left-hand key, as checked below. Its own message takes
    // index 0, so those of A start at 1.
    Input_Key(window, VK_SHIFT, true);
    Input_Key(window, 'A', true);
    Input_Key(window, 'A', true);  // auto-repeat
    Input_Key(window, 'A', false);
    EXPECT_TRUE(Is_Key_Down(VK_SHIFT));
    EXPECT_TRUE(Is_Key_Down(VK_LSHIFT));
    EXPECT_FALSE(Is_Key_Down('A'));
    auto messages = Queued();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1].message, WM_KEYDOWN);
    EXPECT_EQ(messages[1].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(messages[1].lParam, 1);
    EXPECT_EQ(messages[2].lParam, 1 | (1 << 30));  // previously down
    EXPECT_EQ(messages[3].message, WM_KEYUP);
    // A release sets bits 30 and 31 over a repeat count of 1: 0x40000000 + 0x80000000 + 1 =
    // 0xC0000001. The cast drops any sign extension from a wider LPARAM.
    EXPECT_EQ(static_cast<std::uint32_t>(messages[3].lParam), 0xC0000001u);
    Input_Activate_App(window, false);  // focus lost: every key up
    EXPECT_FALSE(Is_Key_Down(VK_SHIFT));
}

TEST_F(Menu_And_Input, MouseWordsCarryButtonsModifiersAndSignedCoordinates) {
    Input_Key(window, VK_CONTROL, true);
    Input_Mouse_Button(window, Mouse_Button::Left, true, 10, 20);
    Input_Mouse_Button(window, Mouse_Button::Right, true, 10, 20);
    Input_Mouse_Move(window, -3, 500);
    Input_Mouse_Button(window, Mouse_Button::Left, false, 11, 21);
    auto messages = Queued();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[1].message, WM_LBUTTONDOWN);
    // A press counts itself among the held buttons, while the release at index 4 leaves its own
    // button out.
    EXPECT_EQ(messages[1].wParam, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(messages[3].message, WM_MOUSEMOVE);
    EXPECT_EQ(messages[3].wParam, MK_LBUTTON | MK_RBUTTON | MK_CONTROL);
    EXPECT_EQ(GET_X_LPARAM(messages[3].lParam), -3);
    EXPECT_EQ(GET_Y_LPARAM(messages[3].lParam), 500);
    // -3 in 16 bits is 65536 - 3 = 65533, or 0xFFFD; GET_X_LPARAM reads the same word as signed.
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(messages[3].lParam)),
              0xFFFDu);  // the unsigned view the editor reads
    EXPECT_EQ(messages[4].wParam, MK_RBUTTON | MK_CONTROL);
    EXPECT_TRUE(Is_Key_Down(VK_RBUTTON));
}

TEST_F(Menu_And_Input, QuitEndsGetMessageAndTheWindowGoesOnClose) {
    Post_Quit_Message(4);
    MSG message;
    EXPECT_FALSE(Get_Message(message));
    EXPECT_EQ(message.wParam, 4u);
    // A sent message is handled before the call returns, so the window can be tested at once.
    Send_Message(window, WM_CLOSE, 0, 0);  // the default procedure destroys the window
    EXPECT_FALSE(Is_Window(window));
    EXPECT_EQ(Main_Window(), nullptr);
    EXPECT_FALSE(Register_Window_Class("", Quiet_Proc));
    EXPECT_EQ(Create_Window("NoSuchClass", "x", 1, 1, nullptr), nullptr);
}

}  // namespace
