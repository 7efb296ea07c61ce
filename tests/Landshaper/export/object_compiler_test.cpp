// The object definition compiler: sections byte for byte against hand-made fixtures, hard-point
// weapon references for player and other objects, and the edge cases of its sections.
#include "Landshaper/export/object_compiler.h"

#include <gtest/gtest.h>

#include <string>

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_run.h"
#include "Landshaper/export/weapon_list.h"
#include "export_folders.h"
#include "support/scripted_ui.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

using export_test::Fixture_Stream;
using export_test::Hex_Words;

// Gives the same hex form that Compile returns, so a failed comparison shows the differing words
// of the two streams.
std::string Expected(const char* layout) {
    return Hex_Words(export_test::Stream_Fixture(layout, {}));
}

// Compiles a definition in a run of its own, weapons from the folders' objects directory.
struct Object_Compile_Test : testing::Test {
    export_test::Export_Folders folders;
    test_support::Scripted_Ui ui;
    // One run lasts for a whole test, so weapon and script blobs made by one Compile call are
    // still cached, with their numbers, at the next. A test that compiles twice depends on this.
    Export_Run run;

    // Compiles text held in memory, so the definition itself needs no file. The name serves only
    // for messages, such as the one about hero.stf below; weapons named in the text are still
    // looked for in the objects folder.
    std::string Compile(const std::string& text, const char* name = "o.stf") {
        Text_File file;
        file.Open_Text(text);
        Token_Stream out;
        // Weapons compiled on the way can print warnings. They are dropped here because the weapon
        // compiler's own tests check them.
        testing::internal::CaptureStdout();
        size_t size = Compile_Object_Definition(run, file, name, out);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(size, out.Size());
        return Hex_Words(out.Bytes());
    }
};

TEST_F(Object_Compile_Test, FixtureCompilesToItsHandMadeStream) {
    // Only laser.wpn is copied. The rocket.wpn that the fixture also names stays missing on
    // purpose, for the empty second blob checked below.
    folders.Object_Fixtures({"laser.wpn"});
    EXPECT_EQ(Compile(export_test::Fixture_Text("tank.stf")),
              Hex_Words(Fixture_Stream("tank.expect")));
    // An ASSERT, because the lines below index the blobs and would read past the end if there were
    // fewer.
    ASSERT_EQ(run.Weapon_Blob_Cache.Count(), 2u);
    EXPECT_STREQ(run.Weapon_Blob_Cache.Blobs()[0]->Name, "laser.wpn");
    EXPECT_EQ(Hex_Words(run.Weapon_Blob_Cache.Blobs()[0]->Data),
              Hex_Words(Fixture_Stream("laser.expect")));
    EXPECT_EQ(run.Weapon_Blob_Cache.Blobs()[1]->Size(), 0) << "rocket.wpn is missing";
    ASSERT_EQ(run.Animation_Script_Blob_Cache.Count(), 1u);
    EXPECT_STREQ(run.Animation_Script_Blob_Cache.Blobs()[0]->Name, "tank.ani");
    EXPECT_TRUE(ui->Boxes().empty()) << "a missing weapon definition is not reported";
}

TEST_F(Object_Compile_Test, PlayerObjectsNameWeaponsByTheirPlaceInTheList) {
    Read_Weapon_List(export_test::Fixture_Path("Allwpns.lst").c_str());
    // This flag switches weapon references from places in the run's blob cache to places in the
    // master list read above. No weapon file is opened for such an object, so none is copied and
    // the cache stays empty.
    run.Export_Player_Object = true;
    EXPECT_EQ(Compile(export_test::Fixture_Text("pilot.stf")),
              Hex_Words(Fixture_Stream("pilot.expect")));
    EXPECT_EQ(run.Weapon_Blob_Cache.Count(), 0u);
    EXPECT_TRUE(ui->Boxes().empty());
}

TEST_F(Object_Compile_Test, PlayerWeaponMissingFromTheListIsReported) {
    Read_Weapon_List(export_test::Fixture_Path("Allwpns.lst").c_str());
    run.Export_Player_Object = true;
    // In the expected stream 162 is the section and 2 2 1 is its opening, the count and the
    // initial weapon. Then come HP1 (164), RailGun (191) and reference 0, HP2 (165), Sword (194)
    // and reference 2, and the closing 1. The 2 is the place of mortar.wpn, third in the list. The
    // 0 of the unlisted rail.wpn is also the place of the first listed weapon, so only the message
    // box tells the two apart.
    EXPECT_EQ(Compile("Hard_Point { Count = 2 Initial = 1 HP1 RailGun rail.wpn HP2 Sword "
                      "mortar.wpn }",
                      "hero.stf"),
              Expected("162 [ 2 2 1 164 191 0 165 194 2 1 ] 0"));
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "rail.wpn of hero.stf is not in " +
                                       export_test::Fixture_Path("Allwpns.lst").string() + ".");
    EXPECT_EQ(ui->Boxes()[0].caption, "Error");
}

TEST_F(Object_Compile_Test, SameWeaponSameReferenceAndMissingOnesKeepTheirPlace) {
    folders.Object_Fixtures({"laser.wpn"});
    std::string hard_points =
        "Hard_Point { Count = 3 Initial = 1 HP1 MissileLauncher gone.wpn HP2 LaserCanon laser.wpn "
        "HP3 LaserCanon laser.wpn }";
    // A reference is the weapon's place in the run's cache, counted from 0. The missing gone.wpn
    // takes place 0 with an empty blob, and laser.wpn gets 1 for both HP2 and HP3.
    EXPECT_EQ(Compile(hard_points), Expected("162 [ 2 3 1 164 180 0 165 183 1 166 183 1 1 ] 0"));
    // A second definition in the same run finds laser.wpn already cached and refers to it by the
    // same 1.
    EXPECT_EQ(Compile("Hard_Point { Count = 1 Initial = 1 HP4 LaserCanon laser.wpn }"),
              Expected("162 [ 2 1 1 167 183 1 1 ] 0"));
    EXPECT_EQ(Compile("Hard_Point { Count = 1 Initial = 1 HP4 LaserCanon Laser.wpn }"),
              Expected("162 [ 2 1 1 167 183 2 1 ] 0"))
        << "a name that differs in case is another blob";
    // The three are gone.wpn, laser.wpn and Laser.wpn.
    EXPECT_EQ(run.Weapon_Blob_Cache.Count(), 3u);
}

TEST_F(Object_Compile_Test, SectionEdgeCases) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Words that a section does not know are skipped: Motor leaves nothing in Stats, and Part, Alg
    // or HP1 outside their sections leave only the end word 0. A count of 0 writes neither an
    // initial weapon nor the closing 1, while 0x180 writes both, and the count itself keeps its
    // full value in the stream. An entry cut off before its weapon name is dropped whole. A quoted
    // model name may hold a space, and a value that is no number, such as abc, gives 0.
    const Case cases[] = {
        // One Part and nothing else.
        {"Damage_Hierarchy { Part body 1 3 }", R"(133 [ 2 134 134 "body" 1 3 1 1 ] 0)"},
        // A count of 0 ends the section after it; what follows is read as the top level, where
        // Initial, HP1, the weapon kind and the name are skipped.
        {"Hard_Point { Count = 0 Initial = 1 HP1 LaserCanon laser.wpn } Targeting_ID: 4",
         "162 [ 2 0 ] 346 4 0"},
        // A count whose low byte is 128 or more: the initial weapon, no entries, the closing.
        {"Hard_Point { Count = 0x180 Initial = 5 }", "162 [ 2 0x180 5 1 ] 0"},
        // Only the low byte counts: 0x101 is one entry.
        {"Hard_Point { Count = 0x101 Initial = 1 HP1 Sword laser.wpn }",
         "162 [ 2 0x101 1 164 194 0 1 ] 0"},
        // The end of the text inside the entries closes the section.
        {"Hard_Point { Count = 2 Initial = 1 HP1 Sword", "162 [ 2 2 1 1 ] 0"},
        {"Stats { Motor = 3 Size = 4 }", "143 [ 2 147 4 1 ] 0"},
        {"Detection { Magnetic = 2 Motion = -0.5", "136 [ 2 142 f:2 141 f:-0.5 1 ] 0"},
        {"Geometry_Files { MAX_RADIUS = 3 \"hull part.x\" }", R"(156 [ f:3 "hull part.m" ] 0)"},
        {"Geometry_Files { MAX_RADIUS = 3 hull }", R"(156 [ f:3 "hull.m" ] 0)"},
        {"Sound_File { Damages hit.wav Destruction \"boom.wav\" Wheels w.wav }",
         R"(163 [ 2 173 "hit.wav" 174 "boom.wav" 177 "w.wav" 1 ] 0)"},
        {"Damages { Hits = abc }", "173 0 0"},
        {"Script_File \"unit ai\" Detailled_Map \"map.dat\"", R"(161 "unit ai" 178 "map.dat" 0)"},
        {"hard_point { count = 1 initial = 1 gre grenade laser.wpn } TARGETING_ID: 0x10",
         "162 [ 2 1 1 172 192 0 1 ] 346 16 0"},
        {"Part x 1 2 Alg a.x MAX_RADIUS 3 HP1 Motor", "0"},
        {"", "0"},
    };
    // The cases share one run, and laser.wpn is the first weapon it caches, so every entry that
    // names it has reference 0.
    folders.Object_Fixtures({"laser.wpn"});
    for (const Case& c : cases) EXPECT_EQ(Compile(c.text), Expected(c.expected)) << c.text;
}

TEST_F(Object_Compile_Test, OneScriptBlobForEveryDefinitionThatNamesIt) {
    // No walker.ani exists in the folder. The stream names the side file all the same, because the
    // name is derived from the text alone.
    EXPECT_EQ(Compile("Animations_Script { walker.ani }"), Expected(R"(160 "walker.ECY" 0)"));
    EXPECT_EQ(Compile("Animations_Script { walker.ani }"), Expected(R"(160 "walker.ECY" 0)"));
    EXPECT_EQ(run.Animation_Script_Blob_Cache.Count(), 1u);
}

TEST_F(Object_Compile_Test, MissingDefinitionIsReportedAndStillNumbered) {
    // Unlike a missing weapon, a missing object definition is reported in a box. Its empty blob
    // still uses up number 1, so the next object gets 2.
    Object_Blob* missing = run.Object_Blob_Cache.Get_Or_Compile("ghost.stf");
    EXPECT_EQ(missing->Size(), 0);
    EXPECT_EQ(missing->Id, 1);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "ghost.stf not found.");
    folders.Object_File("real.stf", "Targeting_ID: 1");
    Object_Blob* real = run.Object_Blob_Cache.Get_Or_Compile("real.stf");
    EXPECT_EQ(real->Id, 2);
    EXPECT_EQ(Hex_Words(real->Data), Expected("346 1 0"));
    missing->Release();
    real->Release();
}

TEST_F(Object_Compile_Test, BlobsAreNumberedAfterTheirCompile) {
    // The object definition makes two weapon blobs while it compiles; the object blobs are
    // still numbered 1 and 2 and the weapons 1, 2 and 3, each in the order they were made.
    folders.Object_File("a.stf",
                        "Hard_Point { Count = 2 Initial = 1 HP1 Sword x.wpn HP2 Sword y.wpn }");
    folders.Object_File("b.stf", "Hard_Point { Count = 1 Initial = 1 HP1 Sword z.wpn }");
    // Compiling a.stf makes x.wpn and y.wpn, and b.stf makes z.wpn. None of these files exists,
    // but their empty blobs are numbered like others. Each cache counts for itself, so weapons do
    // not use up object numbers.
    Object_Blob* a = run.Object_Blob_Cache.Get_Or_Compile("a.stf");
    Object_Blob* b = run.Object_Blob_Cache.Get_Or_Compile("b.stf");
    Object_Blob* a_again = run.Object_Blob_Cache.Get_Or_Compile("a.stf");
    EXPECT_EQ(a->Id, 1);
    EXPECT_EQ(b->Id, 2);
    EXPECT_EQ(a_again, a);
    EXPECT_EQ(a->Get_Ref(), 3u) << "the cache's reference and two callers'";
    ASSERT_EQ(run.Weapon_Blob_Cache.Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(run.Weapon_Blob_Cache.Blobs()[i]->Id, int32_t(i + 1));
    EXPECT_STREQ(run.Weapon_Blob_Cache.Blobs()[2]->Name, "z.wpn");
    a->Release();
    a_again->Release();
    b->Release();
    // The reference left is the cache's. It keeps the blob alive after its callers have released
    // theirs, which is why it can still be read here.
    EXPECT_EQ(a->Get_Ref(), 1u);
}

TEST_F(Object_Compile_Test, CompiledFormLargerThanTheBlobIsReportedAndLeftEmpty) {
    std::string text;
    // Each line compiles to a token and a value of 4 bytes each. 1100 lines make 8800 bytes, and
    // the end word brings that to the 8804 in the message.
    for (int i = 0; i < 1100; ++i) text += "Targeting_ID: 1\n";  // 8 bytes each
    folders.Object_File("huge.stf", text);
    Object_Blob* blob = run.Object_Blob_Cache.Get_Or_Compile("huge.stf");
    // The blob is left empty rather than cut at 4096 bytes, so no half definition can reach the
    // export.
    EXPECT_EQ(blob->Size(), 0);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text,
              "huge.stf is too large to export: its compiled form takes 8804 bytes, at most 4096 "
              "fit.");
    blob->Release();
}

}  // namespace
