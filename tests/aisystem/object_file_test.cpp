/*
 * These tests turn an Object_File into bytes and back and check both the layout and the refusals.
 * Most start from the shared sample program, pass through Write, and then read the result or
 * compare it with numbers worked out by hand. In the layout a 100-byte header of 25 words comes
 * first, then the code, the record tables and the string table, with table offsets counted from
 * the end of the header. The last tests cover the other side: content the writer must reject,
 * altered bytes the reader must reject, and a save that fails without harming the file already on
 * disk.
 */
#include "aisystem/object_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "object_fixture.h"
#include "support/temp_dir.h"

namespace {

// Uses EXPECT rather than ASSERT because a fatal gtest assertion needs a function that returns
// void. After a failed write the caller therefore goes on with whatever bytes were produced, and
// the printed error names the cause.
std::vector<uint8_t> Write(const Object_File& f) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Write_Object_File_Bytes(f, bytes, error)) << error;
    return bytes;
}

// Compares field by field so that a failure names the field that differs. Each table's size is
// asserted before its loop, because the loop indexes b with a's count. A size mismatch leaves this
// function at once, but the calling test continues.
void Expect_Same(const Object_File& a, const Object_File& b) {
    EXPECT_EQ(a.Version, b.Version);
    EXPECT_EQ(a.Code, b.Code);
    EXPECT_EQ(a.Data_Size, b.Data_Size);
    EXPECT_EQ(a.Instance_Data_Size, b.Instance_Data_Size);
    ASSERT_EQ(a.States.size(), b.States.size());
    for (size_t i = 0; i < a.States.size(); ++i) {
        EXPECT_EQ(a.States[i].Key, b.States[i].Key);
        EXPECT_EQ(a.States[i].Flags, b.States[i].Flags);
        EXPECT_EQ(a.States[i].Number, b.States[i].Number);
        EXPECT_EQ(a.States[i].Entry, b.States[i].Entry);
        EXPECT_EQ(a.States[i].Next, b.States[i].Next);
    }
    ASSERT_EQ(a.Functions.size(), b.Functions.size());
    for (size_t i = 0; i < a.Functions.size(); ++i) {
        const auto &x = a.Functions[i], &y = b.Functions[i];
        EXPECT_EQ(x.Name, y.Name);
        EXPECT_EQ(x.Address, y.Address);
        EXPECT_EQ(x.Defined, y.Defined);
        EXPECT_EQ(x.Referenced, y.Referenced);
        EXPECT_EQ(x.C_Function, y.C_Function);
        EXPECT_EQ(x.Overload, y.Overload);
        EXPECT_EQ(x.No_Prelink, y.No_Prelink);
    }
    // The fatal size check returns from the lambda alone, so after a mismatch in Globals the
    // Instance_Variables are still compared.
    auto same_vars = [](const std::vector<Variable_Record>& x,
                        const std::vector<Variable_Record>& y) {
        ASSERT_EQ(x.size(), y.size());
        for (size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(x[i].Name, y[i].Name);
            EXPECT_EQ(x[i].Offset, y[i].Offset);
            EXPECT_EQ(x[i].Type, y[i].Type);
        }
    };
    same_vars(a.Globals, b.Globals);
    same_vars(a.Instance_Variables, b.Instance_Variables);
    ASSERT_EQ(a.Imports.size(), b.Imports.size());
    for (size_t i = 0; i < a.Imports.size(); ++i) {
        EXPECT_EQ(a.Imports[i].Name, b.Imports[i].Name);
        EXPECT_EQ(a.Imports[i].Type, b.Imports[i].Type);
        EXPECT_EQ(a.Imports[i].Number, b.Imports[i].Number);
        EXPECT_EQ(a.Imports[i].Address, b.Imports[i].Address);
    }
    ASSERT_EQ(a.Types.size(), b.Types.size());
    for (size_t i = 0; i < a.Types.size(); ++i) {
        EXPECT_EQ(a.Types[i].Name, b.Types[i].Name);
        EXPECT_EQ(a.Types[i].Type, b.Types[i].Type);
        EXPECT_EQ(a.Types[i].Size, b.Types[i].Size);
    }
    EXPECT_EQ(a.Strings, b.Strings);
}

TEST(Object_File, RoundTripsEveryFieldOfEveryRecord) {
    Object_File original = Make_Sample_Object();
    std::vector<uint8_t> bytes = Write(original);
    Object_File back;
    std::string error;
    ASSERT_TRUE(Read_Object_File_Bytes(bytes.data(), bytes.size(), back, error)) << error;
    Expect_Same(original, back);
    // Writing the object that was read must give the same bytes again. This also catches a
    // difference that the field comparison does not look at.
    EXPECT_EQ(Write(back), bytes);
}

TEST(Object_File, HeaderWordsOfTheSampleProgram) {
    Object_File f = Make_Sample_Object();
    std::vector<uint8_t> bytes = Write(f);
    Object_File_Header h;
    ASSERT_TRUE(Read_Object_File_Header(bytes.data(), bytes.size(), h));
    // These counts are written out by hand and not taken from the sample object, so a change to
    // the fixture must be repeated here. The code length is the last instruction's offset, 101,
    // plus its 8 bytes.
    const int32_t code = 109, states = 2, functions = 2, globals = 2, instance = 1, imports = 1,
                  types = 1;
    // Strings: each takes length + 2 bytes.
    int32_t string_bytes = 0;
    // The two extra bytes are the length byte in front and the NUL behind. The ten sample strings
    // come to 78 bytes, from 21 for the source path down to 2 for the empty string.
    for (auto& s : f.Strings) string_bytes += int32_t(s.size()) + 2;
    // From word 5 on, counts and offsets mostly alternate, and each table starts where the one
    // before it ends: states at 109, functions at 133, globals at 165, instance variables at 189,
    // imports at 201, types at 213 and strings at 225. Word 2 is then 225 + 78 = 303. Words 7 and
    // 8 are the two data segment sizes and stand between the state offset and the function count.
    const int32_t expected[25] = {1,
                                  0,
                                  code + 12 * states + 16 * functions + 12 * globals +
                                      12 * instance + 12 * imports + 12 * types + string_bytes,
                                  code,
                                  0,
                                  states,
                                  code,
                                  16,
                                  4,
                                  functions,
                                  code + 24,
                                  globals,
                                  code + 24 + 32,
                                  instance,
                                  code + 24 + 32 + 24,
                                  imports,
                                  code + 24 + 32 + 24 + 12,
                                  types,
                                  code + 24 + 32 + 24 + 12 + 12,
                                  10,
                                  code + 24 + 32 + 24 + 12 + 12 + 12,
                                  0,
                                  0,
                                  0,
                                  0};
    for (int i = 0; i < 25; ++i) EXPECT_EQ(h.Word[i], expected[i]) << "word " << i;
    // The image size leaves out the header, so the sample file is 100 + 303 = 403 bytes long.
    EXPECT_EQ(bytes.size(), 100u + uint32_t(h.Word[OFW_IMAGE_SIZE]));
    // The string table ends the file: the last string "Pair" with its length byte and NUL.
    std::vector<uint8_t> tail(bytes.end() - 6, bytes.end());
    // The length byte counts the NUL, which is why a name of four letters is stored with 5.
    EXPECT_EQ(tail, (std::vector<uint8_t>{5, 'P', 'a', 'i', 'r', 0}));
}

TEST(Object_File, RecordsAreLittleEndianFieldByField) {
    Object_File f;
    // One FRET with its word is 8 bytes of code, so the state record begins at byte 108 of the
    // file and the function record at byte 120.
    f.Code = Code_Builder().Op(Opcode::FRET).Word(0).code;
    // The number is masked to its low six bits, so 0x0102 becomes 2. The last field has four
    // different bytes, which makes a swapped byte order visible.
    f.States = {{0xAB, 0, 0x0102 & 0x3F, 0, 0x0A0B0C0D}};
    f.Functions = {{1, 0, 1, 1, 0, 3, 1}};
    f.Strings = {"p", "f"};
    std::vector<uint8_t> bytes = Write(f);
    const uint8_t* state = bytes.data() + 100 + 8;
    // A state takes 12 bytes: key, flags and number lie within the first four, then the entry,
    // then the last field with its lowest byte first.
    EXPECT_EQ((std::vector<uint8_t>(state, state + 12)),
              (std::vector<uint8_t>{0xAB, 0, 0x02, 0, 0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}));
    const uint8_t* fn = state + 12;
    // A function takes 16 bytes: two words for name and address, five single-byte fields, and
    // three zero bytes that fill up the record.
    EXPECT_EQ((std::vector<uint8_t>(fn, fn + 16)),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 3, 1, 0, 0, 0}));
}

TEST(Object_File, EmptyModuleHasAFullHeaderWithAllOffsetsAtTheCodeSize) {
    Object_File f;
    f.Strings = {""};
    std::vector<uint8_t> bytes = Write(f);
    // The header takes 100 bytes and the one empty string takes 2.
    ASSERT_EQ(bytes.size(), 102u);
    EXPECT_EQ(bytes[100], 1);  // the empty string is stored as 1, 0
    EXPECT_EQ(bytes[101], 0);
    Object_File_Header h;
    ASSERT_TRUE(Read_Object_File_Header(bytes.data(), bytes.size(), h));
    // These are the offset words of the seven tables. With no code and no records before them,
    // they all come out as 0 and not as some marker for an absent table.
    for (uint32_t w : {6u, 10u, 12u, 14u, 16u, 18u, 20u}) EXPECT_EQ(h.Word[w], 0) << w;
    Object_File back;
    std::string error;
    EXPECT_TRUE(Read_Object_File_Bytes(bytes.data(), bytes.size(), back, error)) << error;
}

TEST(Object_File, WriterRefusesContentTheFormatCannotHold) {
    Object_File f;
    // The stored length includes the NUL, so 255 characters would need 256, which does not fit in
    // one byte. With 254 characters the length byte is 255, the largest that can be held.
    f.Strings = {std::string(255, 'x')};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(Write_Object_File_Bytes(f, bytes, error));
    f.Strings = {std::string(254, 'x')};
    EXPECT_TRUE(Write_Object_File_Bytes(f, bytes, error));
    // Each string is short here, so the refusal comes from the number of strings alone.
    f.Strings.assign(MAX_MODULE_STRINGS + 1, "a");
    EXPECT_FALSE(Write_Object_File_Bytes(f, bytes, error));
}

TEST(Object_File, RefusesMalformedFilesWhole) {
    const std::vector<uint8_t> good = Write(Make_Sample_Object());
    {
        // The unchanged bytes must load first. Otherwise the refusals below could come from a
        // broken sample instead of from the patches.
        Object_File ok;
        std::string error;
        ASSERT_TRUE(Read_Object_File_Bytes(good.data(), good.size(), ok, error)) << error;
    }
    for (const auto& c : Malformed_Sample_Patches()) {
        SCOPED_TRACE(c.label);
        // Each patch gets a fresh copy, so changes do not add up and each refusal belongs to the
        // one label in the trace.
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        Object_File out;
        std::string error;
        EXPECT_FALSE(Read_Object_File_Bytes(bytes.data(), bytes.size(), out, error));
        // A refusal must also say why, since callers show this text.
        EXPECT_FALSE(error.empty());
    }
}

TEST(Object_File, SaveReplacesTheFileOnlyWhenTheWriteSucceeds) {
    test_support::Temp_Dir dir;
    auto path = dir.path() / "sample.o";
    std::string error;
    ASSERT_TRUE(Save_Object_File(path, Make_Sample_Object(), error)) << error;
    std::string first = dir.read("sample.o");
    // The saved file must hold exactly the bytes of the in-memory writer, with nothing added
    // around them.
    EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.end()), Write(Make_Sample_Object()));

    Object_File bad = Make_Sample_Object();
    // A string of 300 characters is too long for its length byte, so this save fails on content
    // while the target file already exists.
    bad.Strings.push_back(std::string(300, 'x'));
    EXPECT_FALSE(Save_Object_File(path, bad, error));
    EXPECT_EQ(dir.read("sample.o"), first);
    // Here the content is fine, but the directory does not exist, so the failure comes from the
    // file system.
    EXPECT_FALSE(Save_Object_File(dir.path() / "missing" / "x.o", Make_Sample_Object(), error));
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    // The one file is sample.o. A temporary file left behind by either failed save would raise the
    // count.
    EXPECT_EQ(files, 1u);
}

}  // namespace
