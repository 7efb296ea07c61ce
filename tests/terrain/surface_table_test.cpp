/*
 * Tests a table of surface kinds through each way its rows are filled and written. Rows are added
 * in code, read from a braced text section, read from the checksummed token form of that section,
 * or loaded from a separate quality file. Row storage is fixed and exists before it is filled;
 * Count tells how much of it is in use, so many tests plant values in unused rows to see what a
 * reader touches. The forms carry different fields: tokens hold no names, and the quality file
 * holds only index, colour, name, friction and damage.
 */
#include "terrain/surface_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "render/material.h"
#include "support/memory_file.h"
#include "support/temp_dir.h"
#include "util/fileio.h"
#include "util/keyword_tables.h"
#include "util/token_stream.h"

namespace {

// A table released at the end of the test.
struct Table {
    // The name is joined to Path_Name when the table is loaded or saved, so the tests without
    // files never touch the disk.
    Table() : table(new Surface_Table("surfaces.tsq")) {}
    ~Table() { table->Release(); }
    // Copying is forbidden because two holders would release the same table twice.
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    Surface_Table* operator->() const { return table; }
    Surface_Table* table;
};

// What Write_Section writes.
std::string Section_Text(Surface_Table* table) {
    // Also expects the writer to report success, so a failed write shows here and not only as a
    // text mismatch.
    return test_support::Written_Text(
        [&](FILE* file) { EXPECT_EQ(table->Write_Section(file), 1); });
}

// Reads text as the world reader does, after the section's keyword.
void Read_Section_Text(Surface_Table* table, const std::string& text) {
    Text_File file;
    file.Open_Text(text);
    EXPECT_EQ(table->Read_Section(&file), 1);
}

// Every field gets a value of its own, so one that a copy or a round trip drops will show.
Surface_Entry Sample_Entry() {
    Surface_Entry e;
    Copy_Name_Field(e.Name, SURFACE_NAME_SIZE, "Mud");
    // Deliberately unlike the row it will be stored in, as Add_Entry puts in its own number.
    e.Index = 9;
    e.Colour[0] = 120, e.Colour[1] = 80, e.Colour[2] = 40;
    e.Friction = 0.25f;
    e.Damage = 3;
    e.Movement_Cost = 2.5f;
    // The shift binds tighter than the |, so only the walkability value moves up. The two together
    // make 9, the number the text form writes.
    e.Flags = SURFACE_RESTRICT_CAMERA | SURFACE_NEVER_WALKABLE << SURFACE_WALKABILITY_SHIFT;
    e.Dust_Colour[0] = 10, e.Dust_Colour[1] = 20, e.Dust_Colour[2] = 30;
    // The three dust bytes packed with the first one highest: 10, 20, 30 are 0x0A, 0x14, 0x1E.
    e.Dust_Colour_Word = 0x0A141E;
    e.Dust_Index = 4;
    e.Wave_File = "mud.wav";
    return e;
}

// Compares field by field, since names may differ after their terminator and Wave_File is not
// plain bytes. Wave files match when both are absent or both hold the same name.
void Expect_Same_Row(const Surface_Entry& a, const Surface_Entry& b) {
    EXPECT_EQ(a.Index, b.Index);
    EXPECT_STREQ(a.Name, b.Name);
    EXPECT_EQ(std::memcmp(a.Colour, b.Colour, 3), 0);
    EXPECT_FLOAT_EQ(a.Friction, b.Friction);
    EXPECT_EQ(a.Damage, b.Damage);
    EXPECT_FLOAT_EQ(a.Movement_Cost, b.Movement_Cost);
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(std::memcmp(a.Dust_Colour, b.Dust_Colour, 3), 0);
    EXPECT_EQ(a.Dust_Colour_Word, b.Dust_Colour_Word);
    EXPECT_EQ(a.Dust_Index, b.Dust_Index);
    EXPECT_EQ(a.Wave_File, b.Wave_File);
}

TEST(Surface_Table_Test, Get_Entry_Is_Limited_To_The_Filled_Rows) {
    Table table;
    // Even an empty table answers with row 0, so a caller always gets a row to read.
    EXPECT_EQ(table->Get_Entry(3), &table->Rows[0]);
    for (int i = 0; i < 3; ++i) table->Add_Default_Entry();
    // Indexes are clamped to the filled rows: with three of them, -5 gives row 0 and 40 gives row
    // 2.
    EXPECT_EQ(table->Get_Entry(-5), &table->Rows[0]);
    EXPECT_EQ(table->Get_Entry(40), &table->Rows[2]);
    EXPECT_EQ(table->Get_Entry(1), &table->Rows[1]);
    EXPECT_EQ(table->Entries(), &table->Rows[0]);
}

TEST(Surface_Table_Test, Default_Entry_Has_Zero_Friction_And_Unfilled_Rows_Keep_One) {
    Table table;
    EXPECT_EQ(table->Add_Default_Entry(), 1);
    EXPECT_EQ(table->Count, 1);
    EXPECT_STREQ(table->Rows[0].Name, "SURFACE0");
    EXPECT_EQ(table->Rows[0].Friction, 0.0f);
    // An unfilled row keeps the friction of 1 it was built with; Add_Default_Entry is what writes
    // the 0.
    EXPECT_EQ(table->Rows[1].Friction, 1.0f);
    table->Add_Default_Entry();
    EXPECT_STREQ(table->Rows[1].Name, "SURFACE1");
    EXPECT_EQ(table->Rows[1].Index, 1);
}

TEST(Surface_Table_Test, Add_Entry_Copies_Every_Field_And_Refuses_The_Last_Row) {
    Table table;
    // Stale values planted in the row; the copy must replace them instead of merging with them.
    table->Rows[0].Wave_File = "old.wav";
    table->Rows[0].Flags = 1;
    Surface_Entry entry = Sample_Entry();
    ASSERT_EQ(table->Add_Entry(entry), 1);
    entry.Index = 0;  // the row's own number
    Expect_Same_Row(table->Rows[0], entry);
    // Row 0 is already filled, so 30 more bring the count to 31, where adding stops even though
    // Rows[31] exists.
    for (int i = 1; i < 31; ++i) ASSERT_EQ(table->Add_Entry(entry), 1) << i;
    EXPECT_EQ(table->Count, 31);
    // A refused entry returns 0 and changes neither the count nor the spare row.
    EXPECT_EQ(table->Add_Entry(entry), 0);
    EXPECT_EQ(table->Add_Default_Entry(), 0);
    EXPECT_EQ(table->Count, 31);
    EXPECT_STREQ(table->Rows[31].Name, "");
}

TEST(Surface_Table_Test, Section_Text_Of_The_Default_Table) {
    Table table;
    table->Add_Default_Entry();
    // A row without a wave file writes no WaveFile line at all, and no newline follows the closing
    // brace.
    EXPECT_EQ(Section_Text(table.table),
              "Surfaces\n{\n\tNumEntries:\t1\n\n"
              "\tName:\tSURFACE0\n\t{\n"
              "\t\tIndex:\t0\n\t\tColor:\t0,0,0\n\t\tFriction:\t0.000000\n\t\tDamage:\t0\n"
              "\t\tMovementCost:\t0.000000\n\t\tFlags:\t0\n\t\tDustColor:\t0,0,0\n"
              "\t\tDustIndex:\t0\n\t}\n\n}");
    // A null file is refused with 0 by both writers before anything is written.
    EXPECT_EQ(table->Write_Section(nullptr), 0);
    EXPECT_EQ(table->Write_Entry(nullptr, &table->Rows[0]), 0);
}

TEST(Surface_Table_Test, A_Wave_File_Is_Written_Quoted_Before_The_Dust) {
    Table table;
    table->Add_Entry(Sample_Entry());
    std::string text = Section_Text(table.table);
    EXPECT_NE(text.find("\t\tFlags:\t9\n\t\tWaveFile:\t\"mud.wav\"\n\t\tDustColor:\t10,20,30\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t\tFriction:\t0.250000\n"), std::string::npos);
}

TEST(Surface_Table_Test, Section_Round_Trip_Keeps_Every_Field) {
    Table written, read;
    Surface_Entry entry = Sample_Entry();
    written->Add_Entry(entry);
    Surface_Entry plain = Sample_Entry();
    plain.Wave_File.reset();
    // A third has no exact six-decimal form, so this row shows how much precision the text keeps.
    plain.Friction = 1.0f / 3.0f;
    written->Add_Entry(plain);
    read->Rows[1].Wave_File = "kept.wav";  // a row without one in the section keeps its own
    // Cuts off the "Surfaces" keyword, because Read_Section expects its caller to have consumed
    // it.
    Read_Section_Text(read.table, Section_Text(written.table).substr(std::strlen("Surfaces")));
    EXPECT_EQ(read->Count, 2);
    // Add_Entry stored the sample under its row number, so the 9 never reached the text.
    entry.Index = 0;
    Expect_Same_Row(read->Rows[0], entry);
    EXPECT_EQ(read->Rows[1].Wave_File, "kept.wav");
    EXPECT_FLOAT_EQ(read->Rows[1].Friction, 0.333333f);  // six decimals
    EXPECT_EQ(read->Rows[1].Index, 1);
}

TEST(Surface_Table_Test, Count_Comes_From_NumEntries_Not_From_The_Blocks) {
    Table table;
    // A marker in the row a fourth block would fill, to show whether reading runs past the
    // section.
    table->Rows[3].Damage = 77;
    Read_Section_Text(table.table,
                      "{ NumEntries: 2\n"
                      "Name: A { Damage: 1 }\n"
                      "Name: B { Damage: 2 Color: 1,2,3 }\n"
                      "Name: C { Damage: 3 DustIndex: 300 }\n"
                      "}\n"
                      "Name: After { Damage: 9 }");
    // All three blocks are stored, but only two rows count as filled. A reader that took the count
    // from the blocks would give 3.
    EXPECT_EQ(table->Count, 2);
    EXPECT_STREQ(table->Rows[2].Name, "C");
    EXPECT_EQ(table->Rows[2].Damage, 3);
    // The index is kept in one byte: 300 - 256 = 44.
    EXPECT_EQ(table->Rows[2].Dust_Index, 300 & 0xFF);
    EXPECT_EQ(table->Rows[1].Colour[2], 3);
    EXPECT_EQ(table->Rows[3].Damage, 77);  // nothing read past the section's "}"
}

TEST(Surface_Table_Test, Counts_And_Blocks_Beyond_The_Table_Are_Limited) {
    Table table;
    std::string text = "{ NumEntries: 4000\n";
    // 40 blocks are more than the table holds. Those from R32 on must be passed over without
    // overwriting the last row, which still has to read R31.
    for (int i = 0; i < 40; ++i)
        text += "Name: R" + std::to_string(i) + " { Damage: " + std::to_string(i) + " }\n";
    text += "}";
    Read_Section_Text(table.table, text);
    EXPECT_EQ(table->Count, SURFACE_TABLE_ROWS);
    EXPECT_STREQ(table->Rows[31].Name, "R31");
    EXPECT_EQ(table->Rows[31].Damage, 31);
    // A negative count becomes 0, so clamping in Get_Entry never starts from a negative size.
    Read_Section_Text(table.table, "{ NumEntries: -3 }");
    EXPECT_EQ(table->Count, 0);
}

TEST(Surface_Table_Test, Names_Are_Cut_To_31_Characters) {
    Table table;
    // The name field keeps 31 characters and the terminator, so 9 of the 40 are dropped.
    std::string long_name(40, 'x');
    Read_Section_Text(table.table, "{ NumEntries: 1 Name: " + long_name + " { } }");
    EXPECT_EQ(std::string(table->Rows[0].Name), std::string(31, 'x'));
}

// A "Surfaces" section in its compiled form, the cursor at its CRC word.
struct Token_Section {
    Token_Stream stream;
    size_t mark;
    // Begin_Section returns the mark that End_Section needs to complete the section once its
    // contents are known.
    Token_Section() { mark = stream.Begin_Section(SURFACE_TOKEN_SURFACES); }
    // Closes the section and reads the leading section token, which leaves the cursor where
    // Read_Section_Tokens starts. The cursor points into the stream's own bytes, so this object
    // has to outlive it, and nothing more may be written meanwhile.
    Stream_Cursor Finish() {
        stream.End_Section(mark);
        stream.Write_Int(77);  // whatever follows the section
        Stream_Cursor cursor(stream.Bytes().data(), stream.Size());
        Read_Int(cursor);
        return cursor;
    }
};

TEST(Surface_Table_Test, Token_Form_Fills_The_Rows) {
    Token_Section section;
    Token_Stream& s = section.stream;
    // Each line writes a token and then its value; the reader has to know from the token how many
    // words to take.
    s.Write_Int(SURFACE_TOKEN_NUM_ENTRIES), s.Write_Int(2);
    // The name token only opens a row here, with no string after it, and the closing brace token
    // ends that row.
    s.Write_Int(SURFACE_TOKEN_NAME);
    s.Write_Int(SURFACE_TOKEN_INDEX), s.Write_Int(5);
    s.Write_Int(SURFACE_TOKEN_COLOR), s.Write_Colour(1, 2, 300);
    s.Write_Int(SURFACE_TOKEN_FRICTION), s.Write_Float(0.5f);
    s.Write_Int(SURFACE_TOKEN_DAMAGE), s.Write_Int(7);
    s.Write_Int(SURFACE_TOKEN_FLAGS), s.Write_Int(6);
    s.Write_Int(SURFACE_TOKEN_MOVEMENT_COST), s.Write_Float(1.5f);
    s.Write_Int(SURFACE_TOKEN_WAVE_FILE), s.Write_String("step.wav");
    s.Write_Int(SURFACE_TOKEN_DUST_COLOR), s.Write_Colour(10, 20, 30);
    s.Write_Int(SURFACE_TOKEN_DUST_INDEX), s.Write_Int(258);
    s.Write_Int(SURFACE_TOKEN_OPEN_BRACE);  // a token without a value is passed over
    s.Write_Int(SURFACE_TOKEN_CLOSE_BRACE);
    // A second row with a single field shows that the reader moves on to the next row after a
    // close.
    s.Write_Int(SURFACE_TOKEN_NAME), s.Write_Int(SURFACE_TOKEN_DAMAGE), s.Write_Int(9),
        s.Write_Int(SURFACE_TOKEN_CLOSE_BRACE);
    Table table;
    Stream_Cursor cursor = section.Finish();
    ASSERT_EQ(table->Read_Section_Tokens(cursor), 1);
    // Reading 77 next proves that the cursor stopped exactly at the section's end.
    EXPECT_EQ(Read_Int(cursor), 77);
    EXPECT_EQ(table->Count, 2);
    const Surface_Entry& e = table->Rows[0];
    EXPECT_EQ(e.Index, 5);
    // Colour parts are cut to a byte like the dust index: 300 becomes 44, and further down 258
    // becomes 2.
    EXPECT_EQ(e.Colour[2], 300 & 0xFF);
    EXPECT_EQ(e.Friction, 0.5f);
    EXPECT_EQ(e.Damage, 7);
    EXPECT_EQ(e.Flags, 6);
    EXPECT_EQ(e.Movement_Cost, 1.5f);
    EXPECT_EQ(e.Wave_File, "step.wav");
    // The packed word is not in the stream; the reader has to build it from the three dust colour
    // parts.
    EXPECT_EQ(e.Dust_Colour_Word, 0x0A141Eu);
    EXPECT_EQ(e.Dust_Index, 2);
    EXPECT_STREQ(e.Name, "");  // the token form carries no names
    EXPECT_EQ(table->Rows[1].Damage, 9);
}

TEST(Surface_Table_Test, Token_Form_With_A_Bad_Checksum_Or_Cut_Short_Changes_Nothing) {
    for (int damage : {0, 1}) {
        Token_Section section;
        Token_Stream& s = section.stream;
        s.Write_Int(SURFACE_TOKEN_NUM_ENTRIES), s.Write_Int(3);
        s.Write_Int(SURFACE_TOKEN_NAME), s.Write_Int(SURFACE_TOKEN_DAMAGE), s.Write_Int(5);
        // Whole but for one flipped bit, or with the section's last token closing the row.
        if (damage == 0) s.Write_Int(SURFACE_TOKEN_CLOSE_BRACE);
        Stream_Cursor cursor = section.Finish();
        // Copied so that a bit can be changed without touching the stream that the cursor came
        // from.
        std::vector<uint8_t> bytes(cursor.Position, cursor.End);
        if (damage == 0) bytes[12] ^= 1;
        Stream_Cursor damaged(bytes.data(), bytes.size());
        Table table;
        // One default row stands in for earlier contents. A partial read would show as a count of
        // 3 or a damage of 5.
        table->Add_Default_Entry();
        EXPECT_EQ(table->Read_Section_Tokens(damaged), 0) << damage;
        // After a failure the cursor is back at the start of the section data, so the caller can
        // still decide how to go on.
        EXPECT_EQ(damaged.Position, bytes.data());
        EXPECT_EQ(table->Count, 1);
        EXPECT_EQ(table->Rows[0].Damage, 0);
    }
}

// The surface quality file, in a temporary data directory.
class Surface_File_Test : public ::testing::Test {
protected:
    // Path_Name is global and used as a plain prefix, so it needs the trailing slash. The old
    // value is kept and put back in TearDown, or later tests would look in a deleted directory.
    void SetUp() override {
        saved = Path_Name;
        Set_Path_Name((dir.path().string() + "/").c_str());
    }
    void TearDown() override { Set_Path_Name(saved.c_str()); }
    test_support::Temp_Dir dir;
    std::string saved;
};

TEST_F(Surface_File_Test, Save_Writes_The_Quality_File_And_Load_Reads_It_Back) {
    Table written;
    Surface_Entry entry = Sample_Entry();
    // The longest name the field holds, to check that neither saving nor loading loses its last
    // character.
    std::string full_name(31, 'N');
    Copy_Name_Field(entry.Name, SURFACE_NAME_SIZE, full_name.c_str());
    written->Add_Entry(entry);
    written->Add_Default_Entry();
    ASSERT_EQ(written->Save(), 1);
    // Friction has four decimals here against six in the section. Each row starts with its index,
    // and the name stands alone on a line before the brace.
    EXPECT_EQ(dir.read("surfaces.tsq"),
              "#SurfaceQuality\nNumEntries=2\n\n"
              "0\nRGB=120,80,40\n" +
                  full_name +
                  "\n{\nFriction=0.2500\nDamage=3\n}\n\n"
                  "1\nRGB=0,0,0\nSURFACE1\n{\nFriction=0.0000\nDamage=0\n}\n\n");
    Table read;
    // Old values in the row: the damage is in the file and must be replaced, the flags are not and
    // must survive.
    read->Rows[0].Damage = 5;
    read->Rows[0].Flags = 12;
    ASSERT_EQ(read->Load(), 1);
    EXPECT_EQ(read->Count, 2);
    EXPECT_STREQ(read->Rows[0].Name, full_name.c_str());
    EXPECT_EQ(read->Rows[0].Colour[0], 120);
    // Exact comparison is possible because 0.2500 has an exact binary form.
    EXPECT_EQ(read->Rows[0].Friction, 0.25f);
    EXPECT_EQ(read->Rows[0].Damage, 3);
    EXPECT_EQ(read->Rows[0].Flags, 12);  // the file holds no flags
    EXPECT_STREQ(read->Rows[1].Name, "SURFACE1");
}

TEST_F(Surface_File_Test, Load_Of_A_Missing_Or_Foreign_File) {
    Table missing;
    EXPECT_EQ(missing->Load(), 0);
    // A missing file reports failure but still leaves one default row, so the table is usable.
    EXPECT_EQ(missing->Count, 1);
    EXPECT_STREQ(missing->Rows[0].Name, "SURFACE0");
    dir.write("surfaces.tsq", "#Surfaces\nNumEntries=1\n");
    Table foreign;
    // The first line must be #SurfaceQuality. Another header fails without adding the default row
    // that a missing file gets.
    EXPECT_EQ(foreign->Load(), 0);
    EXPECT_EQ(foreign->Count, 0);
}

TEST_F(Surface_File_Test, Load_Reads_CR_LF_And_Stops_At_A_Short_File) {
    dir.write(
        "surfaces.tsq",
        "#SurfaceQuality\r\nNumEntries=99\r\n\r\n4\r\nRGB=1,2\r\nRock\r\n{\r\nFriction=2.5\r\n"
        "Damage=-4\r\n}\r\n\r\n5\r\nRGB=9");
    Table table;
    ASSERT_EQ(table->Load(), 1);
    // The stated 99 is limited to the table's size, and the count follows the header even though
    // only one whole row is in the file.
    EXPECT_EQ(table->Count, SURFACE_TABLE_ROWS);
    // The index comes from the file, not from the row's position, unlike in Add_Entry.
    EXPECT_EQ(table->Rows[0].Index, 4);
    EXPECT_EQ(table->Rows[0].Colour[1], 2);
    // RGB=1,2 lacks its third part, which reads as 0 and does not spoil the rest of the row.
    EXPECT_EQ(table->Rows[0].Colour[2], 0);
    EXPECT_STREQ(table->Rows[0].Name, "Rock");
    EXPECT_EQ(table->Rows[0].Friction, 2.5f);
    EXPECT_EQ(table->Rows[0].Damage, -4);
    // The second row had already given index 5 when the file ended, so a row must be stored only
    // once it has been read whole. Load still returns 1 for what came before.
    EXPECT_EQ(table->Rows[1].Index, 0);  // the cut row is left as it was
}

}  // namespace
