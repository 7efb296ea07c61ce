// The export run and the binary world file: the .ann of a world byte for byte against
// hand-made fixtures, its header and framing, the numbering of the blob lists, side files, and
// the failures that write nothing.
#include "Landshaper/export/world_blob.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Landshaper/export/export_run.h"
#include "Landshaper/export/weapon_list.h"
#include "export_folders.h"
#include "support/scripted_ui.h"
#include "util/crc32.h"
#include "util/stream_cursor.h"

namespace {

using export_test::Fixture_Stream;
using export_test::Hex_Words;

namespace fs = std::filesystem;

struct Binary_World_Test : testing::Test {
    export_test::Export_Folders folders;
    test_support::Scripted_Ui ui;

    // Runs an export as the editor does; the printed weapon warnings are dropped.
    void Export(const char* world, const char* list = nullptr) {
        testing::internal::CaptureStdout();
        (new World_Blob(world, list))->Release();
        testing::internal::GetCapturedStdout();
    }
    void Outpost_Files() {
        folders.Mission_File("outpost.wld", export_test::Fixture_Text("outpost.wld"));
        folders.Object_Fixtures({"laser.wpn", "tank.stf", "pilot.stf"});
    }
    std::string List() const { return export_test::Fixture_Path("Allwpns.lst").string(); }
};

TEST_F(Binary_World_Test, EmptyWorldIsFiftyThreeBytes) {
    folders.Mission_File("empty.wld", export_test::Fixture_Text("empty.wld"));
    Export("empty.wld");
    std::vector<uint8_t> ann = folders.Bytes("missions/empty.ANN");
    // CRC, length 49, mission offset 37 (the "1" of the empty description), 20 zero bytes, the
    // empty user script, no weapons, no objects, then the world: 24, 1, 0.
    const std::vector<uint8_t> expected = {0x86, 0x0C, 0x43, 0x31, 49, 0, 0, 0, 37, 0, 0, 0, 0, 0,
                                           0,    0,    0,    0,    0,  0, 0, 0, 0,  0, 0, 0, 0, 0,
                                           0,    0,    0,    0,    0,  0, 0, 0, 0,  0, 0, 0, 0, 24,
                                           0,    0,    0,    1,    0,  0, 0, 0, 0,  0, 0};
    EXPECT_EQ(Hex_Words(ann), Hex_Words(expected));
    EXPECT_EQ(Hex_Words(ann),
              Hex_Words(export_test::Stream_Fixture("[ 37 z:20 \"\" 0 0 24 1 0 ]", {})));
    EXPECT_TRUE(ui->Boxes().empty());
}

TEST_F(Binary_World_Test, WorldCompilesToItsHandMadeFile) {
    Outpost_Files();
    Export("outpost.wld", List().c_str());
    EXPECT_EQ(Hex_Words(folders.Bytes("missions/outpost.ANN")),
              Hex_Words(Fixture_Stream("outpost.ann.expect")));
    EXPECT_TRUE(ui->Boxes().empty());
    // The animation script that both definitions name has one side file.
    EXPECT_TRUE(fs::exists(folders.Path("objects/tank.ECY")));
}

TEST_F(Binary_World_Test, HeaderWordsFrameTheWholeFile) {
    Outpost_Files();
    Export("outpost.wld", List().c_str());
    std::vector<uint8_t> ann = folders.Bytes("missions/outpost.ANN");
    ASSERT_GT(ann.size(), 32u);
    EXPECT_EQ(Load_Uint(ann.data() + 4), ann.size() - 4);
    EXPECT_EQ(Load_Uint(ann.data()), Compute_CRC32(ann.data() + 4, ann.size() - 4));
    // The mission offset, counted from offset 8, points at the mission's first value.
    size_t mission = Load_Uint(ann.data() + 8) + 8;
    ASSERT_LT(mission + 14, ann.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ann.data() + mission)), "Outpost Alpha");
    EXPECT_EQ(Load_Uint(ann.data() + mission - 4), 24u);
    for (size_t i = 12; i < 32; ++i) EXPECT_EQ(ann[i], 0) << i;
    for (size_t i : {size_t(4), size_t(40), ann.size() - 1}) {
        std::vector<uint8_t> changed = ann;
        changed[i] ^= 0x10;
        EXPECT_NE(Compute_CRC32(changed.data() + 4, changed.size() - 4), Load_Uint(ann.data()));
    }
}

TEST_F(Binary_World_Test, WorldWithoutMissionDescriptionHasMissionOffsetZero) {
    folders.Mission_File("bare.wld", "RedBook_Track: 2\n");
    Export("bare.wld");
    EXPECT_EQ(Hex_Words(folders.Bytes("missions/bare.ANN")),
              Hex_Words(export_test::Stream_Fixture("[ 0 z:20 \"\" 0 0 0 ]", {})));
}

TEST_F(Binary_World_Test, UserScriptNameIsUnalignedAfterTheHeader) {
    folders.Mission_File("w.wld",
                         "User_Header { Script_File { boss } }\n"
                         "Object_Header { Script_File { grunt } }\n");
    Export("w.wld");
    EXPECT_EQ(Hex_Words(folders.Bytes("missions/w.ANN")), Hex_Words(export_test::Stream_Fixture(
                                                              R"([ 0 z:20 "boss" 0 0
                       58 -1 -1 [ 2 161 "boss" 1 ] 59 -1 -1 [ 2 161 "grunt" 1 ] 0 ])",
                                                              {})));
}

TEST_F(Binary_World_Test, TheFirstRequestFixesAPlayerDefinitionsWeapons) {
    // A definition compiled first for a player object keeps its list references for the later
    // non-player object, and the other way round.
    Outpost_Files();
    folders.Mission_File("two.wld",
                         "Object_Header { Object_definition_file { Bipeded_Object pilot.stf "
                         "No_Team } }\n"
                         "Object_Header { Object_definition_file { Regular_Object pilot.stf "
                         "No_Team } }\n"
                         "Object_Header { Object_definition_file { Tree_Object tank.stf No_Team "
                         "} }\n"
                         "User_Header { Object_definition_file { Frame_Object tank.stf No_Team "
                         "} }\n");
    testing::internal::CaptureStdout();
    World_Blob* world = new World_Blob("two.wld", List().c_str());
    testing::internal::GetCapturedStdout();
    const Export_Run& run = world->Run();
    ASSERT_EQ(run.Object_Blob_Cache.Count(), 2u);
    EXPECT_EQ(Hex_Words(run.Object_Blob_Cache.Blobs()[0]->Data),
              Hex_Words(Fixture_Stream("pilot.expect")));
    EXPECT_EQ(Hex_Words(run.Object_Blob_Cache.Blobs()[1]->Data),
              Hex_Words(Fixture_Stream("tank.expect")));
    EXPECT_EQ(run.Weapon_Blob_Cache.Count(), 2u);
    EXPECT_TRUE(run.Export_Player_Object) << "set by the last definition entry";
    world->Release();
}

TEST_F(Binary_World_Test, EveryExportNumbersFromOne) {
    Outpost_Files();
    Export("outpost.wld", List().c_str());
    std::vector<uint8_t> first = folders.Bytes("missions/outpost.ANN");
    Export("outpost.wld");  // the list of the last export stays in force
    EXPECT_EQ(Hex_Words(folders.Bytes("missions/outpost.ANN")), Hex_Words(first));
    EXPECT_EQ(Weapon_List_Names.size(), 3u);
}

TEST_F(Binary_World_Test, MissingWorldFileWritesNothing) {
    testing::internal::CaptureStdout();
    World_Blob* world = new World_Blob("lost.WLD", List().c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(world->Size(), 0);
    EXPECT_EQ(world->Run().Export_User_Script, "");
    world->Release();
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "World File inexistant");
    EXPECT_EQ(ui->Boxes()[0].caption, "Error");
    EXPECT_FALSE(fs::exists(folders.Path("missions/lost.ANN")));
}

TEST_F(Binary_World_Test, UnwritableBinaryWorldWritesNoSideFile) {
    Outpost_Files();
    fs::create_directories(folders.Path("missions/outpost.ANN"));  // a folder in the way
    Export("outpost.wld", List().c_str());
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "World File inexistant");
    EXPECT_FALSE(fs::exists(folders.Path("objects/tank.ECY")));
}

TEST_F(Binary_World_Test, ExistingFilesAreReplacedUnderTheirOwnNames) {
    Outpost_Files();
    folders.Mission_File("outpost.ann", "old");
    folders.Object_File("tank.ecy", "old");
    Export("outpost.wld", List().c_str());
    EXPECT_EQ(Hex_Words(folders.Bytes("missions/outpost.ann")),
              Hex_Words(Fixture_Stream("outpost.ann.expect")));
    EXPECT_FALSE(fs::exists(folders.Path("missions/outpost.ANN")));
    EXPECT_EQ(folders.Dir.read("objects/tank.ecy"), "");
    EXPECT_FALSE(fs::exists(folders.Path("objects/tank.ECY")));
}

TEST_F(Binary_World_Test, LongUserScriptNameIsReportedAndCut) {
    std::string name(70, 's');
    folders.Mission_File("w.wld", "User_Header { Script_File { " + name + " } }\n");
    testing::internal::CaptureStdout();
    World_Blob* world = new World_Blob("w.wld", nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(world->Run().Export_User_Script, std::string(63, 's'));
    world->Release();
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "The user script name " + name +
                                       " is longer than 63 characters; it is cut to that length.");
    std::vector<uint8_t> ann = folders.Bytes("missions/w.ANN");
    ASSERT_GT(ann.size(), 32u + 64u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ann.data() + 32)), std::string(63, 's'));
}

}  // namespace

namespace {

// The outpost sample of samples/worlds exports without a message or a warning, with every
// weapon and definition it names compiled.
TEST(Sample_World, OutpostExportsCleanly) {
    const fs::path sample = fs::path(LS_SOURCE_DIR) / "samples" / "worlds" / "outpost";
    test_support::Temp_Dir dir;
    fs::copy(sample, dir.path(), fs::copy_options::recursive);
    Set_Export_Directories((dir.path() / "missions/").c_str(), (dir.path() / "objects/").c_str());
    test_support::Scripted_Ui ui;
    testing::internal::CaptureStdout();
    World_Blob* world = new World_Blob("outpost.wld", (dir.path() / "Allwpns.lst").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const Export_Run& run = world->Run();
    EXPECT_EQ(run.Object_Blob_Cache.Count(), 5u);
    EXPECT_EQ(run.Weapon_Blob_Cache.Count(), 3u) << "the mech's weapons come from the list";
    for (const Weapon_Blob* blob : run.Weapon_Blob_Cache.Blobs()) EXPECT_GT(blob->Size(), 0);
    for (const Object_Blob* blob : run.Object_Blob_Cache.Blobs()) EXPECT_GT(blob->Size(), 0);
    EXPECT_EQ(run.Export_User_Script, "hero");
    world->Release();
    Set_Export_Directories("", "");
    EXPECT_TRUE(ui->Boxes().empty());
    EXPECT_TRUE(fs::exists(dir.path() / "missions" / "outpost.ANN"));
}

// The editor's sample world, as Save World writes it (teams, a light, a walkable graph, a
// fountain system, a path with a Bezier leg, surfaces), compiles into the binary world:
// every definition it names is compiled and no message is shown.
TEST(Sample_World, TheEditorsSavedWorldExportsWithEveryDefinition) {
    test_support::Temp_Dir dir;
    fs::create_directories(dir.path() / "missions");
    fs::copy(fs::path(LS_SOURCE_DIR) / "samples" / "objects", dir.path() / "objects");
    fs::copy_file(fs::path(LS_SOURCE_DIR) / "samples" / "mission" / "ridge.wld",
                  dir.path() / "missions" / "ridge.wld");
    Set_Export_Directories((dir.path() / "missions/").c_str(), (dir.path() / "objects/").c_str());
    // The walker is driven by the user, so its weapons are named by their place in the list,
    // each as the walker's definition names it (the gun in quotes).
    dir.write("Allwpns.lst",
              "Weapons of the ridge sample\nGeometry_File \"walker_gun.wpn\"\n"
              "Geometry_File walker_pod.wpn\nGeometry_File walker_grenade.wpn\n");
    test_support::Scripted_Ui ui;
    testing::internal::CaptureStdout();
    World_Blob* world = new World_Blob("ridge.wld", (dir.path() / "Allwpns.lst").c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const Export_Run& run = world->Run();
    EXPECT_GT(world->Size(), 0);
    EXPECT_EQ(run.Object_Blob_Cache.Count(), 3u) << "walker, tower and lamp";
    for (const Object_Blob* blob : run.Object_Blob_Cache.Blobs()) EXPECT_GT(blob->Size(), 0);
    EXPECT_TRUE(run.Mission_Description_Position.has_value());
    const std::string stream(world->Data.begin(), world->Data.end());
    for (const char* text : {"Ridge Outpost", "tower.grx", "patrol.pth"})
        EXPECT_NE(stream.find(text), std::string::npos) << text;
    world->Release();
    Set_Export_Directories("", "");
    EXPECT_TRUE(ui->Boxes().empty()) << ui->Transcript_Text();
    EXPECT_TRUE(fs::exists(dir.path() / "missions" / "ridge.ANN"));
}

}  // namespace
