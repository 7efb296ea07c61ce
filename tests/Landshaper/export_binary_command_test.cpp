// The terrain window's "Export Binary" (40132): the chooser for the binary world, the world file
// of the chosen name with "WLD" for its last three letters compiled and written with its side
// files, a cancelled choice that does nothing, and a world file that is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Landshaper/export/export_directories.h"
#include "Landshaper/landshaper_resources.h"
#include "export/stream_fixture.h"
#include "main_window_fixture.h"
#include "platform/ui/message_box.h"

namespace fs = std::filesystem;

namespace {

using export_test::Fixture_Stream;
using export_test::Fixture_Text;
using export_test::Hex_Words;

// Gives the main window a temporary directory with a world, its object files and the weapon list.
// The tests can then run the menu command and look at the files it leaves there.
class Export_Binary_Command : public test_support::Main_Window_Test {
protected:
    void SetUp() override {
        // The base class goes first because dir, used by all that follows, comes from it.
        Main_Window_Test::SetUp();
        Set_Export_Directories(In_Dir("missions/").c_str(), In_Dir("objects/").c_str());
        dir->write("missions/frontier.wld", Fixture_Text("frontier.wld"));
        for (const char* name :
             {"pilot.stf", "tank.stf", "pad.stf", "laser.wpn", "tank.ani", "tank_moves.x"})
            dir->write(std::string("objects/") + name, Fixture_Text(name));
        // The weapon list is read from the working directory.
        dir->write("Allwpns.lst", Fixture_Text("Allwpns.lst"));
    }
    void TearDown() override {
        // The directories are not members of the fixture and would carry over to the next test, so
        // they are reset before the base class takes down the rest.
        Set_Export_Directories("", "");
        Main_Window_Test::TearDown();
    }
    std::string In_Dir(const char* name) const { return (dir->path() / name).string(); }
    // A std::string can hold zero bytes, so binary output passes through it whole.
    std::vector<uint8_t> Bytes(const char* name) const {
        std::string text = dir->read(name);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
};

TEST_F(Export_Binary_Command, The_Chosen_Binary_World_Is_Compiled_From_Its_World_File) {
    (*ui)->Answer_Next_Chooser(In_Dir("missions/frontier.ann"));
    // Capturing has to start before the command and ends with GetCapturedStdout, which also
    // returns the text. The one line expected comes from compiling laser.wpn.
    testing::internal::CaptureStdout();
    Command(ID_EXPORT_BINARY);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "laser.wpn no BulletSound.\n");
    const std::vector<std::string>& transcript = (*ui)->Transcript();
    // Protects the index size() - 2 below from wrapping round. The chooser's request is the last
    // entry but one, followed by its outcome.
    ASSERT_GE(transcript.size(), 2u);
    EXPECT_EQ(transcript[transcript.size() - 2],
              "chooser save \"Choose World\" initial \"MISSION/TEST.ann\" filter \"qmt file "
              "(*.ann)\" \"*.ann\" ext \"ANN\" flags OFN_PATHMUSTEXIST owner \"Terrain Editing "
              "Tool - Beta Version 0.9\"");
    // The answer ended in .ann, but the file written ends in .ANN.
    EXPECT_EQ(Hex_Words(Bytes("missions/frontier.ANN")),
              Hex_Words(Fixture_Stream("frontier.ann.expect")));
    // The side files go to the objects folder, not beside the world.
    EXPECT_EQ(Hex_Words(Bytes("objects/tank.ECY")), Hex_Words(Fixture_Stream("tank.ecy.expect")));
    EXPECT_EQ(Hex_Words(Bytes("objects/tank_moves.B")),
              Hex_Words(Fixture_Stream("tank_moves.b.expect")));
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Export_Binary_Command, A_Cancelled_Choice_Writes_Nothing) {
    (*ui)->Cancel_Next_Chooser();
    Command(ID_EXPORT_BINARY);
    // The world file exists here and would compile, so the absent output is due to the cancelled
    // choice.
    EXPECT_FALSE(fs::exists(In_Dir("missions/frontier.ANN")));
    EXPECT_FALSE(fs::exists(In_Dir("objects/tank.ECY")));
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Export_Binary_Command, A_Missing_World_File_Is_Reported_And_Nothing_Is_Written) {
    (*ui)->Answer_Next_Chooser(In_Dir("missions/lost.ann"));
    Command(ID_EXPORT_BINARY);
    // An ASSERT, because the next line indexes the first box.
    ASSERT_EQ((*ui)->Boxes().size(), 1u);
    EXPECT_EQ((*ui)->Boxes()[0].text, "World File inexistant");
    EXPECT_FALSE(fs::exists(In_Dir("missions/lost.ANN")));
    EXPECT_FALSE(fs::exists(In_Dir("objects/tank.ECY")));
}

}  // namespace
