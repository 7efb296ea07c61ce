// The built program run as a person runs it from a shell: a scripted session on a copy of the
// samples (frames drawn, a frame captured, a terrain saved, the quit), the start-ups that fail
// with their messages and exit status 1, and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/png_565.h"
#include "render/animation_file.h"
#include "support/stream_fixture.h"
#include "util/crc32.h"
#include "util/stream_cursor.h"
#include "support/spawn_program.h"
#include "support/temp_dir.h"

#ifdef LANDSHAPER_PROGRAM

namespace fs = std::filesystem;

namespace {

// The program runs as a separate process with the temporary folder as its working directory, so a
// test sees it only through its exit status, its two output streams and the files it leaves in the
// folder. Whatever a start-up needs, the configuration above all, must be put into the folder
// before the run.
class Landshaper_Program : public ::testing::Test {
protected:
    // Plays the session script in the folder; the transcript goes to a file of the folder.
    test_support::Program_Run Run_Session(const std::string& script) {
        // The script has to be on disk before the program starts. Both variables hold bare names,
        // which resolve in the folder because the program runs there. The empty list stands for no
        // command-line arguments.
        dir.write("session.txt", script);
        return test_support::Run_Program(
            LANDSHAPER_PROGRAM, dir.path(), {},
            {"LANDSHAPER_SESSION=session.txt", "LANDSHAPER_TRANSCRIPT=transcript.txt"});
    }
    // Meaningful only after Run_Session, which names the transcript file; a run started without
    // that variable writes none here.
    std::string Transcript() const { return dir.read("transcript.txt"); }

    test_support::Temp_Dir dir;
};

// The first line of a transcript, with its line break. The matching close line is left out because
// a failed start-up shows its message boxes between the two.
const std::string Popup =
    "popup 139 \"Quillmark II - Landshaper\": \"One Moment, System Initializing\"\n";

// Each "choose" line answers the chooser opened by the menu command before it, so the two must
// stay in that order. Command 57603 saves the terrain and 40064 quits, which lets the program end
// by itself with status 0.
TEST_F(Landshaper_Program, A_Scripted_Session_On_The_Samples_Draws_Saves_And_Quits) {
    // The copy is recursive because the configuration names subfolders, such as the terrain folder
    // the save goes into. Working on a copy keeps the samples unchanged.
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
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // transcript starts with the text; what follows is left open.
    EXPECT_EQ(transcript.rfind(Popup + "close popup 139\n> frames 4\n> capture \"frame.png\"\n", 0),
              0u)
        << transcript;
    // The script answered with the bare name "saved.mrm"; the configured terrain directory has
    // been put before it.
    EXPECT_NE(transcript.find("  -> \"terrain/saved.mrm\"\n"), std::string::npos) << transcript;
}

// The outpost sample world exported through the menus: loaded, then "Export Binary" to its
// binary world beside it, with the side files of its animation script and .x animation.
TEST_F(Landshaper_Program, A_Session_Loads_The_Sample_World_And_Exports_It) {
    fs::copy(fs::path(LS_SOURCE_DIR) / "samples", dir.path(), fs::copy_options::recursive);
    std::string configuration = dir.read("lndshapr.cfg");
    // The two folder entries are pointed at the outpost world by replacing text in place. If a key
    // were no longer in the sample configuration, find would give npos and replace would throw, so
    // the test fails at once and does not run with the wrong folders.
    for (auto [key, folder] : {std::pair{"Objects objects/", "Objects worlds/outpost/objects/"},
                               std::pair{"Missions mission/", "Missions worlds/outpost/missions/"}})
        configuration.replace(configuration.find(key), std::string(key).size(), folder);
    dir.write("lndshapr.cfg", configuration);
    // The world's own weapon list takes the place of a list already copied from the samples;
    // without overwrite_existing the copy would throw when the file is there.
    fs::copy(dir.path() / "worlds/outpost/Allwpns.lst", dir.path() / "Allwpns.lst",
             fs::copy_options::overwrite_existing);
    const fs::path missions = dir.path() / "worlds/outpost/missions";
    const fs::path objects = dir.path() / "worlds/outpost/objects";
    // The brush cursors that start-up loads from the objects directory.
    for (const char* cursor : {"walk05.x", "flagpole.x"})
        fs::copy(dir.path() / "objects" / cursor, objects / cursor);
    // The chosen paths are built from the temporary folder, so they do not depend on the
    // directories the choosers start in. The transcript nevertheless shows the answer relative to
    // the working folder, as the comparison below expects.
    test_support::Program_Run run = Run_Session(
        "frames 2\n"
        "menu 40060\n"
        "choose \"" +
        (missions / "outpost.wld").string() +
        "\"\n"
        "frames 2\n"
        "menu 40132\n"
        "choose \"" +
        (missions / "outpost.ann").string() +
        "\"\n"
        "menu 40064\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "") << "the sample's weapons lack nothing";
    // Loading shows what the sample lacks (its models); the export itself says nothing.
    std::string transcript = Transcript();
    // Only the part from the export command on is compared exactly, since loading writes lines
    // about absent models that the test does not pin down.
    size_t export_at = transcript.find("> menu 40132\n");
    ASSERT_NE(export_at, std::string::npos) << transcript;
    EXPECT_EQ(transcript.substr(export_at),
              "> menu 40132\n"
              "chooser save \"Choose World\" initial \"mission/outpost.ann\" filter \"qmt file "
              "(*.ann)\" \"*.ann\" ext \"ANN\" flags OFN_PATHMUSTEXIST owner \"Terrain Editing "
              "Tool - Beta Version 0.9\"\n"
              "  -> \"worlds/outpost/missions/outpost.ann\"\n"
              "> menu 40064\n");

    // The chooser was answered with "outpost.ann", but the export ends in "ANN". The spelling
    // matters on a file system that tells upper from lower case.
    std::string ann = test_support::File_Text(missions / "outpost.ANN");
    // Guards the reads of the two four-byte words that follow.
    ASSERT_GT(ann.size(), 8u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(ann.data());
    // The word at offset 4 holds the file size less 4, and the word at offset 0 the checksum of
    // everything after itself. A file of 1000 bytes would hold 996 at offset 4 and a checksum over
    // those 996 bytes.
    EXPECT_EQ(Load_Uint(bytes + 4), ann.size() - 4);
    EXPECT_EQ(Load_Uint(bytes), Compute_CRC32(bytes + 4, ann.size() - 4));
    EXPECT_EQ(std::string(ann.c_str() + 32), "hero") << "the user's script";
    // The mech's script, compiled as its hand-written form says, and its animation sets.
    std::string ecy = test_support::File_Text(objects / "mech.ECY");
    EXPECT_EQ(std::vector<uint8_t>(ecy.begin(), ecy.end()),
              test_support::Stream_Fixture_File(fs::path(LS_SOURCE_DIR) /
                                                "tests/objects/fixtures/mech.ecy.expect"));
    std::string animation = test_support::File_Text(objects / "mech_moves.B");
    std::vector<Track_Node*> sets;
    EXPECT_EQ(Read_Animation_Binary(reinterpret_cast<const uint8_t*>(animation.data()),
                                    animation.size(), sets),
              6);
    // The reader hands the lists over to the caller, so each one is released here.
    for (Track_Node* set : sets) Release_List(set);
}

// The folder holds nothing but the session script. The script answers neither box, so both take
// their default, and the popup is still closed. No "> frames 2" line appears, because the start-up
// ends before the script is played.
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
        // Both rounds share one folder, and the second overwrites the configuration. The exact
        // comparison below also shows that a run starts its transcript afresh and does not append
        // to the last one.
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

// Run_Session would name a transcript file, so the program is started directly. The depth of 24
// makes the start-up fail with a known message, which is then looked for on standard error.
TEST_F(Landshaper_Program, Without_A_Transcript_File_The_Session_Is_Reported_On_Standard_Error) {
    dir.write("lndshapr.cfg", "ScreenBpp 24\n");
    dir.write("session.txt", "frames 1\n");
    test_support::Program_Run run = test_support::Run_Program(LANDSHAPER_PROGRAM, dir.path(), {},
                                                              {"LANDSHAPER_SESSION=session.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("\"Tessel Error\" \"Resolution mode unknown\""), std::string::npos)
        << run.err;
}

// The exit status tells the cases apart: 0 for the help text, 2 for an unwanted argument, 1 when
// the program cannot start its session.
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
    // Only the beginning, up to the semicolon, is compared; the rest of the message is free to
    // change.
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
