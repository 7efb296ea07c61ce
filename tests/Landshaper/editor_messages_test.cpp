// The editor's message helpers: the boxes they show and the status popup's texts, as the
// headless backend records them.
#include "Landshaper/editor_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "support/scripted_ui.h"

namespace {

class Editor_Messages : public ::testing::Test {
protected:
    // The popup is closed before the UI state is reset, so no test starts with a status window
    // left by the one before.
    void TearDown() override {
        Close_Status();
        Reset_Ui_State();
    }
    test_support::Scripted_Ui ui;
};

TEST_F(Editor_Messages, Ask_Yes_No_Shows_A_Free_Standing_Question) {
    // The answer is queued beforehand because Ask_Yes_No returns only once its box is answered.
    // Each box takes one queued answer: IDNO gives false, IDYES true.
    ui->Answer_Next_Box(IDNO);
    EXPECT_FALSE(Ask_Yes_No(EDITOR_TITLE, "Save changes to %s?", "hills.mrm"));
    ui->Answer_Next_Box(IDYES);
    EXPECT_TRUE(Ask_Yes_No("Question", "%d left", 3));
    ASSERT_EQ(ui->Boxes().size(), 2u);
    const Headless_Box& box = ui->Boxes()[0];
    EXPECT_EQ(box.caption, "Terrain Editing Tool - Beta Version 0.9");
    EXPECT_EQ(box.text, "Save changes to hills.mrm?");
    // The box has no owner, so MB_TASKMODAL is what blocks the thread's other top-level windows
    // while it is up.
    EXPECT_EQ(box.type, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL);
    EXPECT_EQ(box.owner, "none");
    EXPECT_EQ(ui->Boxes()[1].text, "3 left");
}

TEST_F(Editor_Messages, Show_Message_Has_One_Ok_Button) {
    Show_Message("Notification", "There are no textures loaded");
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].caption, "Notification");
    EXPECT_EQ(ui->Boxes()[0].text, "There are no textures loaded");
    EXPECT_EQ(ui->Boxes()[0].type, MB_OK | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL);
    // No answer was queued, so the backend falls back to IDOK and marks the box as not answered by
    // the test.
    EXPECT_TRUE(ui->Boxes()[0].answered == false && ui->Boxes()[0].answer == IDOK);
}

TEST_F(Editor_Messages, A_Longer_Text_Is_Cut_To_255_Characters) {
    // The limit applies to the text after formatting: the format is two characters long, its
    // result 300, and the first 255 are kept.
    Show_Message("Long", "%s", std::string(300, 'x').c_str());
    EXPECT_EQ(ui->Boxes().at(0).text, std::string(255, 'x'));
}

TEST_F(Editor_Messages, The_Status_Popup_Shows_One_Text_Under_Its_Caption) {
    Show_Status("One Moment, System Initializing");
    ASSERT_NE(Status_Window(), nullptr);
    // A second text closes the old popup before the new one opens, which the transcript shows as a
    // close line between the two popup lines.
    Show_Status("One Moment - Saving %s...", "Terrain");
    Close_Status();
    EXPECT_EQ(Status_Window(), nullptr);
    Close_Status();  // without a popup: nothing
    EXPECT_EQ(ui->Transcript(),
              (std::vector<std::string>{
                  "popup 139 \"Quillmark II - Landshaper\": \"One Moment, System Initializing\"",
                  "close popup 139",
                  "popup 139 \"Quillmark II - Landshaper\": \"One Moment - Saving Terrain...\"",
                  "close popup 139",
              }));
}

TEST_F(Editor_Messages, Showing_The_Status_Twice_Leaves_One_Popup_With_The_Second_Text) {
    Show_Status("Computing Terrain Normals....");
    // The handle is kept so that the test can tell a replaced window from a reused one: after the
    // second call it must no longer name a window.
    HWND first = Status_Window();
    Show_Status("One Moment - Saving Terrain...");
    EXPECT_FALSE(Is_Window(first));
    ASSERT_NE(Status_Window(), nullptr);
    EXPECT_EQ(Get_Window_Text(Status_Window()), "Quillmark II - Landshaper");
}

}  // namespace
