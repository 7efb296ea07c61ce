// The whole export of a small world of our own with every kind of section (a player's unit and
// another with its weapons, an animation script and its .x animation, teams, a fountain system,
// a path, surfaces): the .ann and the side files byte for byte against hand-made fixtures, the
// side files read back by the game objects' and the 3-D engine's readers, and the same bytes
// from a second export.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Landshaper/export/world_blob.h"
#include "export_folders.h"
#include "objects/animation_script.h"
#include "render/animation_file.h"
#include "support/scripted_ui.h"
#include "util/animation_script_file.h"
#include "util/fileio.h"
#include "util/text_file.h"

namespace {

using export_test::Fixture_Stream;
using export_test::Hex_Words;

namespace fs = std::filesystem;

struct Frontier_Export_Test : testing::Test {
    export_test::Export_Folders folders;
    test_support::Scripted_Ui ui;

    Frontier_Export_Test() {
        folders.Mission_File("frontier.wld", export_test::Fixture_Text("frontier.wld"));
        folders.Object_Fixtures(
            {"pilot.stf", "tank.stf", "pad.stf", "laser.wpn", "tank.ani", "tank_moves.x"});
    }
    // Exports as the editor does and answers every file written, by its path in the folders.
    std::map<std::string, std::vector<uint8_t>> Export() {
        testing::internal::CaptureStdout();
        (new World_Blob("frontier.wld", export_test::Fixture_Path("Allwpns.lst").c_str()))
            ->Release();
        testing::internal::GetCapturedStdout();
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator(folders.Dir.path()))
            if (entry.is_regular_file()) {
                std::string path = fs::relative(entry.path(), folders.Dir.path()).string();
                files[path] = folders.Bytes(path);
            }
        return files;
    }
};

TEST_F(Frontier_Export_Test, FilesMatchTheirHandMadeFixtures) {
    Export();
    EXPECT_EQ(Hex_Words(folders.Bytes("missions/frontier.ANN")),
              Hex_Words(Fixture_Stream("frontier.ann.expect")));
    EXPECT_EQ(Hex_Words(folders.Bytes("objects/tank.ECY")),
              Hex_Words(Fixture_Stream("tank.ecy.expect")));
    EXPECT_EQ(Hex_Words(folders.Bytes("objects/tank_moves.B")),
              Hex_Words(Fixture_Stream("tank_moves.b.expect")));
    EXPECT_TRUE(ui->Boxes().empty());
}

TEST_F(Frontier_Export_Test, SideFilesReadBackThroughTheGameReaders) {
    Export();
    Set_Path_Name(folders.Path("objects/").c_str());
    // The animation script: the compiled file builds the machine the text builds.
    auto* from_text = new Animation_Script("tank.ani");
    auto* from_side_file = new Animation_Script("tank.ECY");
    EXPECT_EQ(from_side_file->Table(), from_text->Table());
    EXPECT_EQ(from_side_file->Records, from_text->Records);
    EXPECT_EQ(from_side_file->Initial_State, from_text->Initial_State);
    EXPECT_EQ(from_text->Animation_Count(), 2);
    from_text->Release();
    from_side_file->Release();
    Set_Path_Name("");

    // The animation: the binary form gives the sets of the .x text. The script names it
    // "tank_moves.b", which the engine reads as binary only under a name ending in "xb".
    std::vector<uint8_t> binary = folders.Bytes("objects/tank_moves.B");
    std::vector<Track_Node*> sets;
    ASSERT_EQ(Read_Animation_Binary(binary.data(), binary.size(), sets), 2);
    EXPECT_STREQ(sets[0]->Track->Name, "Hull");
    EXPECT_TRUE(sets[0]->Track->Has_Scale);
    EXPECT_STREQ(sets[0]->Next->Track->Name, "Turret");
    EXPECT_EQ(sets[1]->Track->Position_Count, 2);
    EXPECT_EQ(sets[1]->Track->Rotation_Count, 2);
    for (Track_Node* set : sets) Release_List(set);
}

TEST_F(Frontier_Export_Test, ExportingTwiceGivesTheSameBytes) {
    auto first = Export();
    auto second = Export();
    EXPECT_EQ(second, first);
    EXPECT_EQ(first.count("missions/frontier.ANN"), 1u);
    EXPECT_EQ(first.count("objects/tank.ECY"), 1u);
    EXPECT_EQ(first.count("objects/tank_moves.B"), 1u);
}

}  // namespace
