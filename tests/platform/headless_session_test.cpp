// The tiny program driven end to end by short session scripts, one scenario per part of the
// headless backend (modal and modeless dialogs, choosers, boxes and popups, menus, input,
// captures); each checks the transcript and what the program received.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/headless/png_565.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "tiny_ui_program.h"

namespace {

// Runs the tiny program in a scratch directory holding MISSION/TEST.wld and a.wld.
class Tiny_Session : public ::testing::Test {
protected:
    // The old working directory is read before it is changed, so that TearDown can restore it. The
    // UI state outlives a single test, so it is cleared at both ends.
    void SetUp() override {
        dir.write("MISSION/TEST.wld", "world");
        dir.write("a.wld", "world");
        previous = Get_Current_Directory();
        Set_Current_Directory(dir.path().string());
        Reset_Ui_State();
    }
    // Runs before the members are destroyed, so the process has left the scratch directory while
    // dir still exists.
    void TearDown() override {
        Reset_Ui_State();
        Set_Current_Directory(previous);
    }
    // Loads the script before the main window exists, then returns the frame loop's exit code. The
    // scripts below all end with menu 1003, for which that code is 3.
    int Run(const std::string& script, int max_frames = 1000) {
        std::string error;
        // ASSERT_TRUE needs a function returning void, so a script that fails to load is reported
        // here and the run goes on.
        EXPECT_TRUE(ui->Load_Session(script, error)) << error;
        HWND window = tiny_program::Create_Main_Window();
        EXPECT_NE(window, nullptr);
        Show_Window(window, SW_SHOW);
        return tiny_program::Run_Frame_Loop(window, max_frames);
    }
    const std::vector<std::string>& Events() { return tiny_program::Program_Record().events; }

    test_support::Temp_Dir dir;
    test_support::Scripted_Ui ui;
    std::string previous;
};

// The settings dialog as the session shows it when it opens, before any action.
const char* const Settings_Dialog_Shown = R"T(dialog 200 "Settings" modal owner "Tiny Program"
  static "Name:"
  edit 301 "first"
  button 313 "Browse..."
  static "Fixed:"
  edit 302 "read only" read-only
  check 303 [x] "Enabled"
  group "Size"
  radio 304 (o) "Small"
  radio 305 ( ) "Large"
  list 306 (3 lines)
      "alpha"
    * "beta"
      "gamma"
  list 307 (3 lines)
      "one"
      "two"
      "three"
  list 308 (3 lines)
      "Apple"
      "fig"
      "pear"
  static "Colour:"
  combo 309 (3 lines)
    * "red"
      "green"
      "blue"
  static "Count:"
  static 311 "5"
  spin 310
  static 312 "typed first"
  button 1 "OK"
  button 2 "Cancel"
)T";

TEST_F(Tiny_Session, EveryControlOfAModalDialogTakesItsActionAndOkReturnsOne) {
    EXPECT_EQ(Run(R"(
menu 1010
text 301 "hello"
click 303
click 305
select 306 2
dblclick 306 0
toggle 307 0
toggle 307 2
select 309 "blue"
spin 310 up 3
spin 310 down
click 1
menu 1003
)"),
              3);
    // A repeat count is written out as single steps, so "spin 310 up 3" gives three lines.
    EXPECT_EQ(ui->Transcript_Text(),
              std::string("> menu 1010\n") + Settings_Dialog_Shown + R"T(> text 301 "hello"
> click 303
> click 305
> select 306 2
> dblclick 306 0
> toggle 307 0
> toggle 307 2
> select 309 "blue"
> spin 310 up
> spin 310 up
> spin 310 up
> spin 310 down
> click 1
end dialog 200 -> 1
> menu 1003
)T");
    const tiny_program::Record& record = tiny_program::Program_Record();
    EXPECT_EQ(record.settings_result, 1);
    // The count starts at 5 and goes up 3 and down 1 to 7. The double click on row 0 replaces the
    // earlier choice of row 2, leaving alpha. The check box starts checked, so one click gives 0.
    EXPECT_EQ(record.settings,
              "name=hello enabled=0 size=large single=alpha multiple=one,three, "
              "sorted=Apple,fig,pear, colour=30 count=7");
    EXPECT_GE(record.paints, 1);  // a shown modal dialog paints
    // Codes 1024 and 768 are EN_UPDATE and EN_CHANGE, a pair for each text change: first the
    // initial text, then "hello". The double click on list 306 notifies the selection change (1)
    // before the double click itself (2). The spin steps add no event.
    const std::vector<std::string> expected_events = {
        "created",
        // WM_INITDIALOG's text for the edit notifies as Windows does.
        "settings command 301 code 1024",
        "settings command 301 code 768",
        "settings command 301 code 1024",
        "settings command 301 code 768",
        "settings command 303 code 0",
        "settings command 305 code 0",
        "settings command 306 code 1",
        "settings command 306 code 1",
        "settings command 306 code 2",
        "double-clicked alpha",
        "settings command 307 code 1",
        "settings command 307 code 1",
        "settings command 309 code 1",
        "colour data 30",
        "settings command 1 code 0",
        "settings ended 1",
    };
    EXPECT_EQ(Events(), expected_events);
}

// The missing name gets the "wld" extension and is refused under OFN_FILEMUSTEXIST, and the
// chooser then takes the next choose line.
TEST_F(Tiny_Session, AChooserOfADialogRefusesAMissingFileAndTakesTheNextAnswer) {
    EXPECT_EQ(Run(R"(
menu 1010
click 313
choose "missing"
choose "a"
click 1
menu 1003
)"),
              3);
    EXPECT_EQ(ui->Transcript_Text(),
              std::string("> menu 1010\n") + Settings_Dialog_Shown + R"T(> click 313
chooser open "Pick a name" initial "*.wld" filter "world (*.wld)" "*.wld" ext "wld" flags OFN_NOCHANGEDIR|OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST owner "Settings"
  refused "missing.wld": File not found.
  -> "a.wld"
> click 1
end dialog 200 -> 1
> menu 1003
)T");
    // Eleven characters take in the space after the name, so a longer name would fail.
    EXPECT_EQ(tiny_program::Program_Record().settings.substr(0, 11), "name=a.wld ");
    // OFN_NOCHANGEDIR: the working directory stays.
    EXPECT_EQ(std::filesystem::path(Get_Current_Directory()), dir.path());
}

TEST_F(Tiny_Session, AModelessDialogWorksWhileFramesRun) {
    EXPECT_EQ(Run(R"(
menu 1011
frames 2
text 401 "abc"
click 402
click 1
menu 1003
)"),
              3);
    // A modeless dialog ends without a result, so the line reads "close dialog 201" with no number
    // after an arrow.
    EXPECT_EQ(ui->Transcript_Text(), R"T(> menu 1011
dialog 201 "Tool" modeless owner "Tiny Program"
  edit 401 ""
  button 402 "Apply"
  button 1 "Done"
> frames 2
> text 401 "abc"
> click 402
> click 1
close dialog 201
> menu 1003
)T");
    EXPECT_EQ(Events(), (std::vector<std::string>{"created", "tool apply abc", "tool closed"}));
    EXPECT_GE(tiny_program::Program_Record().frames, 2);
}

TEST_F(Tiny_Session, PopupsAreRecordedAndMessageBoxesTakeTheScriptsAnswer) {
    EXPECT_EQ(Run(R"(
menu 1016
menu 1017
box NO
menu 1003
)"),
              3);
    // The answer NO has no line of its own: it shows as IDNO on the line of the box that took it.
    EXPECT_EQ(ui->Transcript_Text(), R"T(> menu 1016
popup 202 "Tiny Program": "One Moment, Working"
close popup 202
> menu 1017
box "Tiny Program" "Save changes?" MB_YESNOCANCEL|MB_ICONQUESTION owner none -> IDNO
> menu 1003
)T");
    EXPECT_EQ(Events(), (std::vector<std::string>{"created", "asked IDNO"}));
}

TEST_F(Tiny_Session, TheOpenChooserMovesToTheChosenFolderWhereTheCaptureLands) {
    EXPECT_EQ(Run(R"(
menu 1001
choose "nothing.wld"
choose "TEST"
capture "frame.png"
menu 1003
)"),
              3);
    // Bare names are looked up in the folder of the initial name, so "TEST" becomes
    // "MISSION/TEST.wld". The script has no answer for the box that follows, which takes its
    // default, IDOK.
    EXPECT_EQ(ui->Transcript_Text(), R"T(> menu 1001
chooser open "Choose World" initial "MISSION\\TEST.WLD" filter "do2 file (*.wld)" "*.wld" ext "wld" flags OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST owner "Tiny Program"
  refused "MISSION/nothing.wld": File not found.
  -> "MISSION/TEST.wld"
box "Tiny Program" "Chosen: TEST.wld" MB_OK owner "Tiny Program" -> IDOK (unanswered, default)
> capture "frame.png"
> menu 1003
)T");
    // Without OFN_NOCHANGEDIR the chooser leaves the working directory in MISSION, so the relative
    // name "frame.png" lands there.
    EXPECT_EQ(std::filesystem::path(Get_Current_Directory()).filename(), "MISSION");
    Rgb_Image image;
    ASSERT_TRUE(Read_Png_Rgb((dir.path() / "MISSION" / "frame.png").string(), image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
}

TEST_F(Tiny_Session, MenuItemsCheckSwapBarsAndAGrayedItemIsNotUsed) {
    EXPECT_EQ(Run(R"(
menu 1012
menu 1013
menu 1014
menu 1002
menu 1003
)"),
              3);
    EXPECT_EQ(ui->Transcript_Text(), R"T(> menu 1012
> menu 1013
> menu 1014
> menu 1002
session line 5: menu 1002 not used: the item is grayed
> menu 1003
)T");
    EXPECT_EQ(Events(), (std::vector<std::string>{"created", "check mark 0"}));
}

TEST_F(Tiny_Session, KeysAndTheMouseReachTheWindowAsWin32Messages) {
    EXPECT_EQ(Run(R"(
key down F8
key up F8
mouse move 10 20
mouse down left 10 20
mouse up left 11 21
menu 1003
)"),
              3);
    // 3221225473 is 0xC0000001: repeat count 1 with bits 30 and 31 set, as for a key that was down
    // and is released. Flags 1 is MK_LBUTTON, already cleared in the button-up message.
    const std::vector<std::string> expected_events = {
        "created",
        "key down F8 lparam 1 held 1",
        "key up F8 lparam 3221225473 held 0",
        "WM_MOUSEMOVE 10,20 flags 0",
        "WM_LBUTTONDOWN 10,20 flags 1",
        "WM_LBUTTONUP 11,21 flags 0",
    };
    EXPECT_EQ(Events(), expected_events);
}

}  // namespace
