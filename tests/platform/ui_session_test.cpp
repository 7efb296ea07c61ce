/*
 * Runs the headless UI from small scripts and compares transcript, standard error and return
 * values with exact text. The tests go from parsing a script into steps, through playing those
 * steps while the program asks for messages or boxes, to choosing a backend from environment
 * variables; the last two cover the file chooser. Backend, clock, environment and working
 * directory are shared by the whole process, so tests that change them put them back before they
 * end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless/headless_ui.h"
#include "platform/headless/session_script.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

TEST(Session_Script, BadLinesAreRefusedWithTheirLineNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"menu", "line 1: menu takes one number from 0 to 65535"},
        {"\n\nmenu 70000", "line 3: menu takes one number from 0 to 65535"},
        {"text 5 \"open", "line 1: unterminated text"},
        {"key down NOKEY", "line 1: unknown key \"NOKEY\""},
        {"spin 3 sideways", "line 1: spin takes a control id, up or down, and a count"},
        {"spin 3 up 0", "line 1: a spin count runs from 1 to 10000"},
        {"box MAYBE", "line 1: box takes an answer: OK, CANCEL, YES, NO, ABORT, RETRY or IGNORE"},
        {"choose path", "line 1: choose takes a quoted path or cancel"},
        {"mouse down left 1", "line 1: mouse takes move X Y or down|up BUTTON X Y"},
        {"dance", "line 1: unknown command \"dance\""},
        {"enter now", "line 1: enter takes nothing after it"},
        {"\"menu\" 1", "line 1: a command must not be quoted"},
    };
    for (const auto& [script, message] : cases) {
        std::vector<Session_Step> steps;
        std::string error;
        EXPECT_FALSE(Parse_Session_Script(script, steps, error)) << script;
        EXPECT_EQ(error, message) << script;
    }
}

TEST(Session_Script, StepsReadAsWritten) {
    std::vector<Session_Step> steps;
    std::string error;
    // One line can give several steps: a bare key becomes down and up, and a count of 2 becomes
    // two spins, so seven commands make nine steps. The script mixes both line endings, comments
    // on their own line and after a command, and escapes inside quotes.
    ASSERT_TRUE(Parse_Session_Script(
        "# comment\r\nkey F8  # press\nspin 4 down 2\ntext 7 \"a \\\"b\\\"\\n\"\nbox yes\n"
        "select 9 \"x y\"\nmouse up right -5 7\nquit\n",
        steps, error))
        << error;
    std::vector<std::string> shown;
    for (const auto& step : steps) shown.push_back(Describe_Step(step));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"key down F8", "key up F8", "spin 4 down", "spin 4 down",
                                        "text 7 \"a \"b\"\n\"", "box IDYES", "select 9 \"x y\"",
                                        "mouse up right -5 7", "quit 0"}));
    EXPECT_EQ(steps[0].line, 2);
}

TEST(Session_Script, UnusedAnswersAreReportedAndTheSessionEndsWithQuit) {
    test_support::Scripted_Ui ui;
    Reset_Ui_State();
    std::string error;
    ASSERT_TRUE(ui->Load_Session("box YES\nchoose cancel\nclick 1\necho \"note\"\n", error));
    MSG message;
    // A single call plays the whole script, because none of its steps yields a message. Answers
    // nobody asked for are reported with their line, and running out of script acts as a quit,
    // hence the false result.
    EXPECT_FALSE(Get_Message(message));
    EXPECT_EQ(ui->Transcript_Text(),
              "> box IDYES\n"
              "session line 1: box IDYES not used: no message box was shown\n"
              "> choose cancel\n"
              "session line 2: choose cancel not used: no file chooser was shown\n"
              "> click 1\n"
              "session line 3: click 1 not used: no dialog is open\n"
              "note\n"
              "end of session\n");
}

TEST(Session_Script, WaitMovesTheVirtualClock) {
    test_support::Scripted_Ui ui;
    Reset_Ui_State();
    // Starting from 1000, wait 250 gives 1250; the three frames add no time.
    Use_Virtual_Clock(1000);
    std::string error;
    ASSERT_TRUE(ui->Load_Session("wait 250\nframes 3\n", error));
    MSG message;
    // Each scripted frame makes one peek come back empty; after the third the script is over and
    // WM_QUIT ends the loop.
    int empty_frames = 0;
    while (!Peek_Message(message, PM_REMOVE)) ++empty_frames;
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(empty_frames, 3);
    EXPECT_EQ(Time_Get_Time(), 1250u);
    Use_Real_Clock();
}

TEST(Session_Script, EchoCopiesTheTranscriptToStandardError) {
    test_support::Scripted_Ui ui;
    ui->Set_Echo_To_Stderr(true);
    testing::internal::CaptureStderr();
    Message_Box(nullptr, "Build Successful!", "Codewright Message", MB_OK);
    std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(echoed,
              "box \"Codewright Message\" \"Build Successful!\" MB_OK owner none -> IDOK "
              "(unanswered, default)\n");
}

TEST(Session_Script, BatchBuildsWriteBoxesAsPlainLinesAndTheTranscriptOnlyWhenAsked) {
    test_support::Temp_Dir dir;
    auto transcript = dir.path() / "batch.txt";
    unsetenv("LS_TEST_SESSION");
    // Takes the current backend out and keeps it for the end of the test, so that the installs
    // below start from none.
    auto previous = Install_Ui_Backend(nullptr);
    bool installed = false;
    // The pass without a transcript comes first: after the other one the file would exist, and the
    // check at the end of the loop could not tell the two apart.
    for (bool asked : {false, true}) {
        if (asked) setenv("LS_TEST_TRANSCRIPT", transcript.c_str(), 1);
        else unsetenv("LS_TEST_TRANSCRIPT");
        ASSERT_TRUE(Install_Headless_Session_From_Environment(
            "LS_TEST_SESSION", "LS_TEST_TRANSCRIPT", true, installed));
        EXPECT_TRUE(installed);
        testing::internal::CaptureStderr();
        Message_Box(nullptr, "nothing/here.prj", "File Not Found", MB_OKCANCEL);
        Message_Beep(MB_OK);
        // Only the box reaches standard error, as title and text; the beep shows up in the
        // transcript alone.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "File Not Found: nothing/here.prj\n");
        EXPECT_EQ(std::filesystem::exists(transcript), asked);
    }
    unsetenv("LS_TEST_TRANSCRIPT");
    Install_Ui_Backend(std::move(previous));
    EXPECT_EQ(dir.read("batch.txt"),
              "box \"File Not Found\" \"nothing/here.prj\" MB_OKCANCEL owner none -> IDOK "
              "(unanswered, default)\nbeep\n");
}

TEST(Session_Script, TheEnvironmentNamesTheScriptAndTheTranscript) {
    test_support::Temp_Dir dir;
    auto script = dir.write("session.txt", "box NO\n");
    auto transcript = dir.path() / "transcript.txt";
    setenv("LS_TEST_SESSION", script.c_str(), 1);
    setenv("LS_TEST_TRANSCRIPT", transcript.c_str(), 1);
    auto previous = Install_Ui_Backend(nullptr);
    bool installed = false;
    EXPECT_TRUE(Install_Headless_Session_From_Environment("LS_TEST_SESSION", "LS_TEST_TRANSCRIPT",
                                                          false, installed));
    EXPECT_TRUE(installed);
    // Installing with a script turned the virtual clock on, which is why the test ends with
    // Use_Real_Clock.
    EXPECT_TRUE(Clock_Is_Virtual());
    EXPECT_EQ(Message_Box(nullptr, "Save?", "Q", MB_YESNO), IDNO);
    setenv("LS_TEST_SESSION", (dir.path() / "missing.txt").c_str(), 1);
    testing::internal::CaptureStderr();
    // A named script that cannot be opened is a failure, unlike no script at all, which succeeds
    // below and reports installed as false.
    EXPECT_FALSE(
        Install_Headless_Session_From_Environment("LS_TEST_SESSION", nullptr, false, installed));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open the session script"),
              std::string::npos);
    unsetenv("LS_TEST_SESSION");
    unsetenv("LS_TEST_TRANSCRIPT");
    EXPECT_TRUE(
        Install_Headless_Session_From_Environment("LS_TEST_SESSION", nullptr, false, installed));
    EXPECT_FALSE(installed);  // no script, no batch: the caller chooses
    Install_Ui_Backend(std::move(previous));
    Use_Real_Clock();
    EXPECT_EQ(dir.read("transcript.txt"), "box \"Q\" \"Save?\" MB_YESNO owner none -> IDNO\n");
}

TEST(File_Chooser, StartFolderNameAndDefaultExtension) {
    // The start splits into folder and name, with backslashes turned into slashes. A name with a
    // wildcard is a filter, not a file, so it comes back empty.
    EXPECT_EQ(Chooser_Start("OBJECTS\\TEST.x"),
              (std::pair<std::string, std::string>{"OBJECTS/", "TEST.x"}));
    EXPECT_EQ(Chooser_Start("*.prj"), (std::pair<std::string, std::string>{"", ""}));
    EXPECT_EQ(Chooser_Start(".\\*.prj"), (std::pair<std::string, std::string>{"./", ""}));
    const std::pair<const char*, const char*> cases[] = {
        {"/a/TEST", "/a/TEST.wld"}, {"/a/TEST.MSN", "/a/TEST.MSN"}, {"/a.b/TEST", "/a.b/TEST.wld"}};
    // The dot is looked for in the last part of the path only: /a.b/TEST still gets .wld, while
    // TEST.MSN keeps what it has.
    for (const auto& [path, result] : cases)
        EXPECT_EQ(Chooser_Apply_Default_Extension(path, "wld"), result);
    EXPECT_EQ(Chooser_Apply_Default_Extension("/a/x", "*"), "/a/x");
    EXPECT_TRUE(Chooser_Pattern_Matches("*.tga;*.bmp", "ROCK.BMP"));
    EXPECT_TRUE(Chooser_Pattern_Matches("*.*", "anything"));
    EXPECT_FALSE(Chooser_Pattern_Matches("*.wld", "x.ann"));
}

TEST(File_Chooser, MustExistFlagsAndTheWorkingDirectory) {
    test_support::Temp_Dir dir;
    dir.write("TERRAIN/old.mrm", "x");
    std::string previous = Get_Current_Directory();
    Set_Current_Directory(dir.path().string());
    test_support::Scripted_Ui ui;

    File_Chooser_Request request;
    request.title = "Choose Terrain";
    request.initial = "TERRAIN\\TEST.MSN";
    request.default_extension = "MRM";
    request.flags = OFN_PATHMUSTEXIST;  // a new name is fine, a missing folder is not
    // Both answers serve one Choose_File call: the first is refused because its folder is missing,
    // and the chooser then takes the next. That one gets the folder of the initial path and the
    // default extension, giving TERRAIN/new.MRM.
    ui->Answer_Next_Chooser("nofolder/new");
    ui->Answer_Next_Chooser("new");
    auto chosen = Choose_File(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::filesystem::path(*chosen), dir.path() / "TERRAIN" / "new.MRM");
    // Without OFN_NOCHANGEDIR, an accepted choice moves the working directory to its folder.
    EXPECT_EQ(std::filesystem::path(Get_Current_Directory()), dir.path() / "TERRAIN");

    request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    request.initial = "*.mrm";
    // The relative name is now looked up in TERRAIN. The earlier call only chose new.MRM and
    // created no file, so OFN_FILEMUSTEXIST refuses this one.
    ui->Answer_Next_Chooser("new.mrm");
    EXPECT_FALSE(Choose_File(request).has_value());  // refused, then no more answers
    ui->Answer_Next_Chooser(dir.path().string() + "/TERRAIN/old.mrm");
    EXPECT_TRUE(Choose_File(request).has_value());
    EXPECT_EQ(std::filesystem::path(Get_Current_Directory()), dir.path() / "TERRAIN");
    EXPECT_NE(ui->Transcript_Text().find(
                  "  refused \"TERRAIN/nofolder/new.MRM\": Path does not exist.\n"),
              std::string::npos)
        << ui->Transcript_Text();
    EXPECT_NE(ui->Transcript_Text().find(
                  "  refused \"new.mrm\": File not found.\n  -> cancelled (unanswered, default)\n"),
              std::string::npos);
    Set_Current_Directory(previous);
}

}  // namespace
