// The weapon definition compiler: the compiled blocks byte for byte against hand-made fixtures,
// the warnings it prints, and files that end inside a block.
#include "Landshaper/export/weapon_compiler.h"

#include <gtest/gtest.h>

#include <string>

#include "Landshaper/export/blobs.h"
#include "Landshaper/export/export_run.h"
#include "export_folders.h"
#include "support/scripted_ui.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

using export_test::Fixture_Stream;
using export_test::Hex_Words;
using export_test::Stream_Fixture;

// The compiled stream and the warnings printed while it was made, kept together so a test can
// check either.
struct Compiled_Weapon {
    std::vector<uint8_t> bytes;
    std::string printed;
};

// Compiles text in memory without a run or an objects folder. The name is what the printed
// warnings begin with.
Compiled_Weapon Compile_Text(const std::string& text, const char* name = "w.wpn") {
    Text_File file;
    file.Open_Text(text);
    Token_Stream out;
    testing::internal::CaptureStdout();
    size_t size = Compile_Weapon_Definition(file, name, out);
    // Taken before the check below, so that a failure message is not swallowed by the capture.
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(size, out.Size());
    return {out.Bytes(), printed};
}

TEST(Weapon_Compiler, FixtureCompilesToItsHandMadeStream) {
    Compiled_Weapon compiled = Compile_Text(export_test::Fixture_Text("laser.wpn"), "laser.wpn");
    EXPECT_EQ(Hex_Words(compiled.bytes), Hex_Words(Fixture_Stream("laser.expect")));
    // The fixture has a bullet model but no sound for it, which is the one thing left to warn
    // about.
    EXPECT_EQ(compiled.printed, "laser.wpn no BulletSound.\n");
}

TEST(Weapon_Compiler, WarningsFollowWhatTheDefinitionLacks) {
    struct Case {
        const char* text;
        const char* printed;
    };
    // A missing POF and a missing firing sound are each reported on their own. A missing bullet
    // model is reported unless the weapon is two-handed or melee; a grenade is not excused. The
    // bullet sound is asked for only when there is a bullet model, so the empty text gives three
    // warnings and not four. The space after "no POF." is part of the output.
    const Case cases[] = {
        {"", "w.wpn no POF. \nw.wpn no firing Sound.\nw.wpn no BulletGeometry.\n"},
        {"Header { POF p Firing_Sound f }", "w.wpn no BulletGeometry.\n"},
        {"Header { POF p Firing_Sound f Two_Handed_Weapon }", ""},
        {"Header { POF p Firing_Sound f Melee_Weapon }", ""},
        {"Header { POF p Firing_Sound f Grenade_Weapon }", "w.wpn no BulletGeometry.\n"},
        {"Header { POF p Firing_Sound f } Bullet_Geometry_File { b.x }", "w.wpn no BulletSound.\n"},
        {"Header { POF p Firing_Sound f Bullet_Sound s } Bullet_Geometry_File { b.x }", ""},
        {"Header { Firing_Sound f Bullet_Sound s } Bullet_Geometry_File { b.x }",
         "w.wpn no POF. \n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Compile_Text(c.text).printed, c.printed) << c.text;
}

TEST(Weapon_Compiler, BlocksCutShortByTheEndOfTheFileAreClosed) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The end of the text closes an open block with its 1 and adds the end word 0. A Header
    // without its brace begins with 0 where an opened one begins with 2. A missing number becomes
    // 0, as for Burst, and a missing name an empty string. The bullet model's name follows 113
    // directly, without a block around it.
    const Case cases[] = {
        {"Header { POF muzzle", R"(109 [ 2 114 "muzzle" 1 ] 0)"},
        {"Header", "109 [ 0 1 ] 0"},
        {"Alternate_Geometry { Alg a.x", R"(111 [ 2 112 "a.m" 1 ] 0)"},
        {"Geometry_File { g.x", R"(110 [ "g.m" ] 0)"},
        {"Bullet_Geometry_File {", R"(113 "" 0)"},
        {"Header { Burst", "109 [ 2 123 0 1 ] 0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex_Words(Compile_Text(c.text).bytes), Hex_Words(Stream_Fixture(c.expected, {})))
            << c.text;
}

TEST(Weapon_Compiler, KeywordsAnyCaseAndValuesAsTheTextGivesThem) {
    // Entries come out in the order of the text, not in a fixed one. The mortar angle is written
    // as a float, while the reticle and the flash effect are integers.
    Compiled_Weapon compiled = Compile_Text(
        "header { weapon_name \"Big Gun\" RETICLE 9 Flash_Effect -1 Mortar_Angle -15 }\n"
        "Min_Range 5 Max_Range 10\n");
    // A quoted value is one word: the rest of the quote is passed over; out-of-range values are
    // the reader's to limit; ranges outside the Header have no compiled form.
    EXPECT_EQ(Hex_Words(compiled.bytes),
              Hex_Words(Stream_Fixture(R"(109 [ 2 127 "Big" 126 9 349 -1 338 f:-15 1 ] 0)", {})));
}

TEST(Weapon_Compiler, BlobOfAMissingFileIsEmptyAndSilent) {
    export_test::Export_Folders folders;
    test_support::Scripted_Ui ui;
    Export_Run run;
    testing::internal::CaptureStdout();
    Weapon_Blob* blob = run.Weapon_Blob_Cache.Get_Or_Compile("none.wpn");
    // Silence shows that the compiler is not run on a missing file: an empty text would have
    // printed three warnings.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(blob->Size(), 0);
    // The empty blob still takes number 1, so references to later weapons do not shift.
    EXPECT_EQ(blob->Id, 1);
    EXPECT_TRUE(ui->Boxes().empty());
    blob->Release();
}

TEST(Weapon_Compiler, BlobReadsTheObjectsDirectoryIgnoringCase) {
    export_test::Export_Folders folders;
    // Stored in upper case and asked for in lower case below. Only the search for the file ignores
    // case; the cache treats names that differ in case as different blobs.
    folders.Object_File("LASER.WPN", export_test::Fixture_Text("laser.wpn"));
    Export_Run run;
    testing::internal::CaptureStdout();
    Weapon_Blob* blob = run.Weapon_Blob_Cache.Get_Or_Compile("laser.wpn");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Hex_Words(blob->Data), Hex_Words(Fixture_Stream("laser.expect")));
    blob->Release();
}

TEST(Weapon_Compiler, CompiledFormLargerThanTheBlobIsReportedAndLeftEmpty) {
    export_test::Export_Folders folders;
    std::string text = "Header {\n";
    // 300 entries take 2400 bytes. The other 24 are the Header token, the block's length and CRC,
    // its opening 2 and closing 1, and the end word, at 4 bytes each.
    for (int i = 0; i < 300; ++i) text += "  Burst 1\n";  // 8 bytes each
    folders.Object_File("big.wpn", text + "}\n");
    test_support::Scripted_Ui ui;
    Export_Run run;
    testing::internal::CaptureStdout();
    Weapon_Blob* blob = run.Weapon_Blob_Cache.Get_Or_Compile("big.wpn");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(blob->Size(), 0);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text,
              "big.wpn is too large to export: its compiled form takes 2424 bytes, at most 2048 "
              "fit.");
    blob->Release();
}

// The compiled form read the way the game reads it: every checked block's CRC and length hold,
// and the blocks follow each other up to the end word.
TEST(Weapon_Compiler, CompiledBlocksPassTheCheckedBlockReader) {
    // Held in a variable so that the bytes outlive the cursor, which is given only a pointer and a
    // size.
    std::vector<uint8_t> bytes = Compile_Text(export_test::Fixture_Text("laser.wpn")).bytes;
    Stream_Cursor cursor(bytes.data(), bytes.size());
    int blocks = 0;
    // Each round starts at a block's token, and the 0 that ends the definition ends the loop.
    for (int32_t token; (token = Read_Int(cursor)) != 0;) {
        ASSERT_TRUE(token == WEAPON_TOKEN_HEADER || token == WEAPON_TOKEN_GEOMETRY_FILE ||
                    token == WEAPON_TOKEN_ALTERNATE_GEOMETRY ||
                    token == WEAPON_TOKEN_BULLET_GEOMETRY_FILE)
            << token;
        // This token is followed by a bare string with no length or CRC. It must be read as one,
        // or the next token would be taken from the middle of the name.
        if (token == WEAPON_TOKEN_BULLET_GEOMETRY_FILE) {
            Read_String(cursor);
            continue;
        }
        // The content is not looked at: the fixture comparison above covers it, and this test is
        // about the framing.
        Stream_Cursor content;
        ASSERT_TRUE(Read_Checked_Block(cursor, content)) << "block " << token;
        ++blocks;
    }
    // The bullet model's name is not counted, since it has no checked block.
    EXPECT_EQ(blocks, 3);
    EXPECT_TRUE(cursor.Ok());
    // Nothing may follow the end word.
    EXPECT_TRUE(cursor.At_End());
}

}  // namespace
