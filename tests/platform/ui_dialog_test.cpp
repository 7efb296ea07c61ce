/*
 * Tests the dialog layer from both sides: the calls a program makes, and the User_ calls that act
 * as a person at the controls. The fixture opens a modeless dialog whose procedure records what it
 * receives in Seen, and it resets the shared state around each test. Notifications of a program's
 * text change arrive at once, while those of user actions wait in a queue until Drain dispatches
 * them, so tests clear Seen, act, drain and compare. Modal dialogs are driven by the scripted
 * session, and its transcript shows how they ended.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/dialog_input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "support/scripted_ui.h"

namespace {

using K = Control_Kind;
constexpr int Test_Dialog = 900;

// Records what the procedure received; a few ids act.
std::vector<std::string> Seen;
int Echo_Edit_Id = 0;  // on EN_UPDATE the procedure writes this edit's text again
// When set, Recording_Proc leaves the dialog open on Cancel, so a modal run has to be ended from
// outside.
bool Ignore_Cancel = false;

// Ends with 11 for OK and 22 for Cancel. These differ from the ids 1 and 2, so a result shows
// whether the procedure or something else ended the dialog.
INT_PTR Recording_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        Seen.push_back("init " + std::to_string(lparam));
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    unsigned id = LOWORD(wparam), code = HIWORD(wparam);
    // The suffix is added when lparam carries the handle of the control with that id. An edit's
    // EN_UPDATE is recorded as "command 14 1024 from control".
    Seen.push_back("command " + std::to_string(id) + " " + std::to_string(code) +
                   (lparam == reinterpret_cast<LPARAM>(Get_Dlg_Item(dialog, static_cast<int>(id)))
                        ? " from control"
                        : ""));
    if (static_cast<int>(id) == Echo_Edit_Id && code == EN_UPDATE)
        Set_Dlg_Item_Text(dialog, Echo_Edit_Id, Get_Dlg_Item_String(dialog, Echo_Edit_Id).c_str());
    if (id == IDOK) End_Dialog(dialog, 11);
    if (id == IDCANCEL && !Ignore_Cancel) End_Dialog(dialog, 22);
    return 1;
}

class Dialog_Model : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so they are put back before the dialog is created; its init
        // message is then the first entry in Seen.
        Reset_Ui_State();
        Seen.clear();
        Echo_Edit_Id = 0;
        Ignore_Cancel = false;
        // CTL_GROUP on 22 starts a second radio group, so 20 and 21 exclude each other, and so do
        // 22 and 23.
        Register_Dialog_Template({Test_Dialog,
                                  "Test",
                                  {{K::List_Box, 10, ""},
                                   {K::List_Box, 11, "", CTL_SORTED},
                                   {K::List_Box, 12, "", CTL_MULTIPLE},
                                   {K::Combo_Box, 13, ""},
                                   {K::Edit, 14, "start"},
                                   {K::Radio_Button, 20, "a"},
                                   {K::Radio_Button, 21, "b"},
                                   {K::Radio_Button, 22, "c", CTL_GROUP},
                                   {K::Radio_Button, 23, "d"},
                                   {K::Check_Box, 24, "check"},
                                   {K::Edit, 25, "", CTL_READ_ONLY},
                                   {K::Scroll_Bar, 26, ""},
                                   {K::Push_Button, 27, "Go", CTL_DEFAULT_BUTTON},
                                   {K::Push_Button, IDCANCEL, "Cancel"}}});
        // The 42 reaches the procedure as the lparam of WM_INITDIALOG and is recorded as "init
        // 42".
        dialog = Create_Dialog_Param(Test_Dialog, nullptr, Recording_Proc, 42);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override { Reset_Ui_State(); }
    // Dispatches what user actions queued.
    void Drain() {
        // Runs until the queue is empty, so messages queued by a procedure during dispatch are
        // handled as well.
        MSG message;
        while (Take_Queued_Message(message)) Dispatch_Message(message);
    }
    std::vector<std::string> Lines(int id) {
        std::vector<std::string> lines;
        for (int i = 0; i < List_Get_Count(dialog, id); ++i)
            lines.push_back(List_Get_Text(dialog, id, i));
        return lines;
    }

    // As a member it is constructed before SetUp opens the dialog and is destroyed after TearDown.
    test_support::Scripted_Ui ui;
    HWND dialog = nullptr;
};

// A new line goes behind the lines it equals when case is ignored. "apple" therefore lands after
// the earlier "Apple", and "FIG" after "fig".
TEST_F(Dialog_Model, SortedListsPlaceLinesIgnoringCaseAfterEqualOnes) {
    for (const char* text : {"pear", "Apple", "fig", "apple", "FIG"})
        List_Add_String(dialog, 11, text);
    EXPECT_EQ(Lines(11), (std::vector<std::string>{"Apple", "apple", "fig", "FIG", "pear"}));
    for (const char* text : {"pear", "Apple"}) List_Add_String(dialog, 10, text);
    EXPECT_EQ(Lines(10), (std::vector<std::string>{"pear", "Apple"}));  // unsorted keeps the order
}

TEST_F(Dialog_Model, DeletingAndInsertingKeepTheSelectedLine) {
    for (const char* text : {"a", "b", "c", "d"}) List_Add_String(dialog, 10, text);
    List_Set_Cur_Sel(dialog, 10, 2);
    List_Insert_String(dialog, 10, 0, "z");
    EXPECT_EQ(List_Get_Cur_Sel(dialog, 10), 3);
    EXPECT_EQ(List_Delete_String(dialog, 10, 0), 4);
    EXPECT_EQ(List_Get_Cur_Sel(dialog, 10), 2);
    List_Delete_String(dialog, 10, 2);
    EXPECT_EQ(List_Get_Cur_Sel(dialog, 10), LB_ERR);
    EXPECT_EQ(List_Delete_String(dialog, 10, 7), LB_ERR);
    EXPECT_EQ(List_Insert_String(dialog, 10, 9, "x"), LB_ERR);
}

TEST_F(Dialog_Model, SelectionItemDataAndFindFollowWindows) {
    for (const char* text : {"red", "Green", "blue", "green"}) List_Add_String(dialog, 13, text);
    EXPECT_EQ(List_Set_Item_Data(dialog, 13, 1, 200), 0);
    EXPECT_EQ(List_Get_Item_Data(dialog, 13, 1), 200);
    EXPECT_EQ(List_Get_Item_Data(dialog, 13, 9), LB_ERR);
    EXPECT_EQ(List_Find_String_Exact(dialog, 13, -1, "GREEN"), 1);
    EXPECT_EQ(List_Find_String_Exact(dialog, 13, 1, "green"), 3);
    EXPECT_EQ(List_Find_String_Exact(dialog, 13, 3, "green"), 1);  // wraps around
    EXPECT_EQ(List_Find_String_Exact(dialog, 13, -1, "gree"), LB_ERR);
    EXPECT_EQ(List_Set_Cur_Sel(dialog, 13, 2), 2);
    EXPECT_EQ(Get_Dlg_Item_String(dialog, 13), "blue");
    EXPECT_EQ(List_Set_Cur_Sel(dialog, 13, -1),
              LB_ERR);  // clears, and answers LB_ERR as Windows does
    EXPECT_EQ(List_Get_Cur_Sel(dialog, 13), LB_ERR);
    EXPECT_EQ(Get_Dlg_Item_String(dialog, 13), "");
    // A drop-down list's text can only be one of its lines.
    EXPECT_TRUE(Set_Dlg_Item_Text(dialog, 13, "RED"));
    EXPECT_EQ(List_Get_Cur_Sel(dialog, 13), 0);
    EXPECT_FALSE(Set_Dlg_Item_Text(dialog, 13, "purple"));
    EXPECT_EQ(List_Get_Cur_Sel(dialog, 13), 0);
}

TEST_F(Dialog_Model, MultipleSelectionLists) {
    for (const char* text : {"one", "two", "three"}) List_Add_String(dialog, 12, text);
    EXPECT_EQ(List_Set_Cur_Sel(dialog, 12, 1), LB_ERR);  // not for multiple selection
    List_Set_Sel(dialog, 12, true, -1);
    List_Set_Sel(dialog, 12, false, 1);
    EXPECT_EQ(List_Get_Sel_Items(dialog, 12), (std::vector<int>{0, 2}));
    EXPECT_EQ(List_Get_Sel_Count(dialog, 12), 2);
    EXPECT_EQ(List_Get_Sel(dialog, 12, 1), 0);
    EXPECT_EQ(List_Set_Sel(dialog, 10, true, 0), LB_ERR);  // a single-selection list refuses
    // The user's choice replaces the old selection instead of adding to it: 0 and 2 give way to 1.
    EXPECT_TRUE(User_Select_Lines(dialog, 12, {1}));
    EXPECT_EQ(List_Get_Sel_Items(dialog, 12), (std::vector<int>{1}));
    EXPECT_FALSE(User_Select_Lines(dialog, 12, {5}));
}

TEST_F(Dialog_Model, TextCallsCopyAtMostTheBuffer) {
    char buffer[4];
    // Four bytes hold three characters of "start" and the terminator, and the answer counts just
    // the characters.
    EXPECT_EQ(Get_Dlg_Item_Text(dialog, 14, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "sta");
    // For a control that does not exist the buffer is still written, as an empty string, so the
    // caller does not read the old "sta".
    EXPECT_EQ(Get_Dlg_Item_Text(dialog, 99, buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Get_Dlg_Item_Text(dialog, 14, buffer, 0), 0u);
}

TEST_F(Dialog_Model, ProgramTextChangesNotifyOnceEvenWhenTheProcedureWritesBack) {
    Echo_Edit_Id = 14;
    Seen.clear();
    // The procedure writes the same text back during EN_UPDATE (1024). That inner write must not
    // notify again, or the calls would nest without end; one EN_UPDATE and one EN_CHANGE (768) are
    // expected.
    Set_Dlg_Item_Text(dialog, 14, "new");
    EXPECT_EQ(Seen, (std::vector<std::string>{"command 14 1024 from control",
                                              "command 14 768 from control"}));
    Seen.clear();
    Check_Dlg_Button(dialog, 24, BST_CHECKED);
    List_Add_String(dialog, 10, "x");
    List_Set_Cur_Sel(dialog, 10, 0);
    EXPECT_TRUE(Seen.empty());  // the program's own changes of buttons and lists are silent
}

TEST_F(Dialog_Model, UserActionsChangeControlsAndPostNotifications) {
    List_Add_String(dialog, 10, "x");
    List_Add_String(dialog, 10, "y");
    Seen.clear();
    // Clicking 20 later takes the check from 21, as both are in the first group, while 23 in the
    // second group keeps its own.
    EXPECT_TRUE(User_Click(dialog, 21));
    EXPECT_TRUE(User_Click(dialog, 23));
    EXPECT_TRUE(User_Click(dialog, 20));  // its own group only
    EXPECT_TRUE(User_Click(dialog, 24));
    // A double click queues two notifications, the selection change (1) and then the double click
    // (2).
    EXPECT_TRUE(User_Double_Click(dialog, 10, 1));
    // The spin leaves no entry in Seen, because Recording_Proc records nothing but the init
    // message and commands.
    EXPECT_TRUE(User_Spin(dialog, 26, false));
    EXPECT_FALSE(User_Set_Text(dialog, 25, "no"));  // read-only
    EXPECT_FALSE(User_Select(dialog, 10, 5));
    EXPECT_FALSE(User_Click(dialog, 99));
    EXPECT_TRUE(Seen.empty());  // nothing arrives before the queue is dispatched
    Drain();
    EXPECT_EQ(Is_Dlg_Button_Checked(dialog, 20), BST_CHECKED);
    EXPECT_EQ(Is_Dlg_Button_Checked(dialog, 21), BST_UNCHECKED);
    EXPECT_EQ(Is_Dlg_Button_Checked(dialog, 23), BST_CHECKED);
    EXPECT_EQ(Is_Dlg_Button_Checked(dialog, 24), BST_CHECKED);
    EXPECT_EQ(Seen,
              (std::vector<std::string>{"command 21 0 from control", "command 23 0 from control",
                                        "command 20 0 from control", "command 24 0 from control",
                                        "command 10 1 from control", "command 10 2 from control"}));
    // Enter presses 27, which carries CTL_DEFAULT_BUTTON, and Escape arrives as IDCANCEL (2). Both
    // are merely queued here, so clearing Seen afterwards loses neither.
    EXPECT_TRUE(User_Enter(dialog));  // the default button
    EXPECT_TRUE(User_Escape(dialog));
    Seen.clear();
    Drain();
    EXPECT_EQ(Seen,
              (std::vector<std::string>{"command 27 0 from control", "command 2 0 from control"}));
}

TEST_F(Dialog_Model, TheCloseBoxGivesCancelWhenTheProcedureLeavesWmClose) {
    Seen.clear();
    // Recording_Proc returns 0 for WM_CLOSE, and the default handling then turns it into a Cancel
    // command.
    User_Close(dialog);
    Drain();
    EXPECT_EQ(Seen, (std::vector<std::string>{"command 2 0 from control"}));
}

TEST_F(Dialog_Model, StaleHandlesAreRefusedSafely) {
    HWND edit = Get_Dlg_Item(dialog, 14);
    EXPECT_EQ(Get_Dlg_Ctrl_ID(edit), 14);
    User_Click(dialog, 24);  // a notification still queued when the dialog goes
    // Destroying the dialog takes its controls with it, so the edit's handle goes stale too. From
    // here on calls must answer their failure value: false, 0, LB_ERR or an empty string.
    EXPECT_TRUE(Destroy_Window(dialog));
    Drain();
    EXPECT_FALSE(Is_Window(dialog));
    EXPECT_FALSE(Is_Window(edit));
    EXPECT_FALSE(Destroy_Window(dialog));
    EXPECT_FALSE(Set_Dlg_Item_Text(dialog, 14, "x"));
    EXPECT_EQ(Get_Dlg_Item_String(dialog, 14), "");
    EXPECT_EQ(List_Add_String(dialog, 10, "x"), LB_ERR);
    EXPECT_EQ(Get_Dlg_Ctrl_ID(edit), 0);
    EXPECT_FALSE(User_Click(dialog, 24));
    EXPECT_EQ(Send_Message(dialog, WM_COMMAND, IDOK, 0), 0);
    EXPECT_FALSE(End_Dialog(dialog, 1));
}

TEST_F(Dialog_Model, UnknownTemplatesFail) {
    // The two calls report an unknown template differently: the modal one answers -1 and the
    // modeless one a null handle.
    EXPECT_EQ(Dialog_Box_Param(12345, nullptr, Recording_Proc, 0), -1);
    EXPECT_EQ(Create_Dialog_Param(12345, nullptr, Recording_Proc, 0), nullptr);
}

// Modal dialogs the session leaves open: Escape first, then an ended dialog.
TEST_F(Dialog_Model, UnansweredModalDialogsTakeEscapeThenEnd) {
    // The fixture's own dialog goes first, so the modal one is the only dialog open.
    Destroy_Window(dialog);
    // The session holds no action for this dialog, so it gets Escape. That arrives as Cancel, and
    // the procedure ends it with 22.
    EXPECT_EQ(Dialog_Box_Param(Test_Dialog, nullptr, Recording_Proc, 1), 22);
    Ignore_Cancel = true;
    // Escape now has no effect, so the dialog is ended from outside with IDCANCEL (2) and not with
    // the procedure's 22.
    EXPECT_EQ(Dialog_Box_Param(Test_Dialog, nullptr, Recording_Proc, 2), IDCANCEL);
    std::string text = ui->Transcript_Text();
    EXPECT_NE(text.find("dialog 900 unanswered: escape (default)\nend dialog 900 -> 22\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("dialog 900 stayed open: ended with 2\nend dialog 900 -> 2\n"),
              std::string::npos)
        << text;
}

// Ends the dialog during WM_INITDIALOG, before it is shown. The modal call must then return 7
// without waiting for input.
INT_PTR Ends_At_Once(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) End_Dialog(dialog, 7);
    return message == WM_INITDIALOG;
}

// Ends the dialog and then destroys its window in the same command, so the result 5 has to outlast
// the window.
INT_PTR Destroys_Itself(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND && LOWORD(wparam) == IDOK) {
        End_Dialog(dialog, 5);
        Destroy_Window(dialog);
    }
    return 1;
}

TEST_F(Dialog_Model, ModalDialogsEndingEarlyOrDestroyedInsideTheirProcedure) {
    Destroy_Window(dialog);
    EXPECT_EQ(Dialog_Box_Param(Test_Dialog, nullptr, Ends_At_Once, 0), 7);
    EXPECT_NE(ui->Transcript_Text().find("dialog 900 \"Test\" modal owner none\n"),
              std::string::npos);  // never shown, still reported
    EXPECT_NE(ui->Transcript_Text().find("end dialog 900 -> 7\n"), std::string::npos);
    Register_Dialog_Template({Test_Dialog + 1, "Ok", {{K::Push_Button, IDOK, "OK"}}});
    std::string error;
    // The session must be loaded before the modal call, which does not return until the dialog
    // ends. "click 1" presses the button with the id IDOK.
    ASSERT_TRUE(ui->Load_Session("click 1\n", error));
    EXPECT_EQ(Dialog_Box_Param(Test_Dialog + 1, nullptr, Destroys_Itself, 0), 5);
}

}  // namespace
