// The built program run as a person runs it from a shell: a scripted session on a copy of the
// samples (frames drawn, a frame captured, a terrain saved, the quit), the start-ups that fail
// with their messages and exit status 1, and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/png_565.h"
#include "support/spawn_program.h"
#include "support/temp_dir.h"

#ifdef LANDSHAPER_PROGRAM

namespace fs = std::filesystem;

namespace {

class Landshaper_Program : public ::testing::Test {
protected:
    // Plays the session script in the folder; the transcript goes to a file of the folder.
    test_support::Program_Run Run_Session(const std::string& script) {
        dir.write("session.txt", script);
        return test_support::Run_Program(
            LANDSHAPER_PROGRAM, dir.path(), {},
            {"LANDSHAPER_SESSION=session.txt", "LANDSHAPER_TRANSCRIPT=transcript.txt"});
    }
    std::string Transcript() const { return dir.read("transcript.txt"); }

    test_support::Temp_Dir dir;
};

const std::string Popup =
    "popup 139 \"Quillmark II - Landshaper\": \"One Moment, System Initializing\"\n";

TEST_F(Landshaper_Program, A_Scripted_Session_On_The_Samples_Draws_Saves_And_Quits) {
    fs::copy(fs::path(LS_SOURCE_DIR) / "samples", dir.path(), fs::copy_options::recursive);
    test_support::Program_Run run = Run_Session(
        "frames 4\n"
        "capture \"frame.png\"\n"
        "menu 57603\n"
        "choose \"saved.mrm\"\n"
        "menu 40064\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Rgb_Image frame;
    ASSERT_TRUE(Read_Png_Rgb((dir.path() / "frame.png").string(), frame));
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    EXPECT_TRUE(fs::exists(dir.path() / "terrain" / "saved.mrm"));
    std::string transcript = Transcript();
    EXPECT_EQ(transcript.rfind(Popup + "close popup 139\n> frames 4\n> capture \"frame.png\"\n", 0),
              0u)
        << transcript;
    EXPECT_NE(transcript.find("  -> \"terrain/saved.mrm\"\n"), std::string::npos) << transcript;
}

TEST_F(Landshaper_Program, A_Missing_Configuration_Ends_The_Start_Up_With_Status_1) {
    test_support::Program_Run run = Run_Session("frames 2\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Transcript(),
              Popup +
                  "box \"Error\" \"lndshapr.cfg not found.\" MB_OK owner none -> IDOK "
                  "(unanswered, default)\n"
                  "box \"Terrain Editing Tool - Beta Version 0.9\" \"Configuration File is "
                  "Missing\" MB_OK owner none -> IDOK (unanswered, default)\n"
                  "close popup 139\n");
}

TEST_F(Landshaper_Program, A_Screen_Of_No_Display_Mode_Ends_The_Start_Up_With_Status_1) {
    for (const char* screen :
         {"ScreenWidth 700\n", "ScreenWidth 1024\nScreenHeight 768\nScreenBpp 8\n"}) {
        dir.write("lndshapr.cfg", screen);
        test_support::Program_Run run = Run_Session("frames 2\n");
        EXPECT_EQ(run.status, 1) << screen;
        EXPECT_EQ(Transcript(), Popup +
                                    "box \"Tessel Error\" \"Resolution mode unknown\" "
                                    "MB_OKCANCEL owner none -> IDOK (unanswered, default)\n"
                                    "close popup 139\n")
            << screen;
    }
}

TEST_F(Landshaper_Program, Without_A_Transcript_File_The_Session_Is_Reported_On_Standard_Error) {
    dir.write("lndshapr.cfg", "ScreenBpp 24\n");
    dir.write("session.txt", "frames 1\n");
    test_support::Program_Run run = test_support::Run_Program(LANDSHAPER_PROGRAM, dir.path(), {},
                                                              {"LANDSHAPER_SESSION=session.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("\"Tessel Error\" \"Resolution mode unknown\""), std::string::npos)
        << run.err;
}

TEST_F(Landshaper_Program, The_Command_Line_Takes_No_Arguments) {
    test_support::Program_Run help =
        test_support::Run_Program(LANDSHAPER_PROGRAM, dir.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: landshaper\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("LANDSHAPER_SESSION=FILE"), std::string::npos);

    test_support::Program_Run extra =
        test_support::Run_Program(LANDSHAPER_PROGRAM, dir.path(), {"world.wld"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_EQ(extra.err.rfind("landshaper: takes no arguments (\"world.wld\" given)\n", 0), 0u)
        << extra.err;

    // No display and no session: nowhere to show the window.
    test_support::Program_Run nowhere =
        test_support::Run_Program(LANDSHAPER_PROGRAM, dir.path(), {});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err.rfind("landshaper: no display to open the window on;", 0), 0u)
        << nowhere.err;

    // A session script that cannot be read.
    test_support::Program_Run unread = test_support::Run_Program(
        LANDSHAPER_PROGRAM, dir.path(), {}, {"LANDSHAPER_SESSION=missing.txt"});
    EXPECT_EQ(unread.status, 1);
    EXPECT_EQ(unread.err, "missing.txt: cannot open the session script\n");
}

}  // namespace

#endif
