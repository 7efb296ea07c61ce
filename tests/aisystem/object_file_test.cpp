#include "aisystem/object_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "object_fixture.h"
#include "support/temp_dir.h"

namespace {

std::vector<uint8_t> Write(const Object_File& f) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Write_Object_File_Bytes(f, bytes, error)) << error;
    return bytes;
}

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
    auto same_vars = [](const std::vector<Variable_Record>& x, const std::vector<Variable_Record>& y) {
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
    EXPECT_EQ(Write(back), bytes);
}

TEST(Object_File, HeaderWordsOfTheSampleProgram) {
    Object_File f = Make_Sample_Object();
    std::vector<uint8_t> bytes = Write(f);
    Object_File_Header h;
    ASSERT_TRUE(Read_Object_File_Header(bytes.data(), bytes.size(), h));
    const int32_t code = 109, states = 2, functions = 2, globals = 2, instance = 1, imports = 1,
                  types = 1;
    // Strings: each takes length + 2 bytes.
    int32_t string_bytes = 0;
    for (auto& s : f.Strings) string_bytes += int32_t(s.size()) + 2;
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
                                  0, 0, 0, 0};
    for (int i = 0; i < 25; ++i) EXPECT_EQ(h.Word[i], expected[i]) << "word " << i;
    EXPECT_EQ(bytes.size(), 100u + uint32_t(h.Word[OFW_IMAGE_SIZE]));
    // The string table ends the file: the last string "Pair" with its length byte and NUL.
    std::vector<uint8_t> tail(bytes.end() - 6, bytes.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{5, 'P', 'a', 'i', 'r', 0}));
}

TEST(Object_File, RecordsAreLittleEndianFieldByField) {
    Object_File f;
    f.Code = Code_Builder().Op(Opcode::FRET).Word(0).code;
    f.States = {{0xAB, 0, 0x0102 & 0x3F, 0, 0x0A0B0C0D}};
    f.Functions = {{1, 0, 1, 1, 0, 3, 1}};
    f.Strings = {"p", "f"};
    std::vector<uint8_t> bytes = Write(f);
    const uint8_t* state = bytes.data() + 100 + 8;
    EXPECT_EQ((std::vector<uint8_t>(state, state + 12)),
              (std::vector<uint8_t>{0xAB, 0, 0x02, 0, 0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A}));
    const uint8_t* fn = state + 12;
    EXPECT_EQ((std::vector<uint8_t>(fn, fn + 16)),
              (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 3, 1, 0, 0, 0}));
}

TEST(Object_File, EmptyModuleHasAFullHeaderWithAllOffsetsAtTheCodeSize) {
    Object_File f;
    f.Strings = {""};
    std::vector<uint8_t> bytes = Write(f);
    ASSERT_EQ(bytes.size(), 102u);
    EXPECT_EQ(bytes[100], 1);  // the empty string is stored as 1, 0
    EXPECT_EQ(bytes[101], 0);
    Object_File_Header h;
    ASSERT_TRUE(Read_Object_File_Header(bytes.data(), bytes.size(), h));
    for (uint32_t w : {6u, 10u, 12u, 14u, 16u, 18u, 20u}) EXPECT_EQ(h.Word[w], 0) << w;
    Object_File back;
    std::string error;
    EXPECT_TRUE(Read_Object_File_Bytes(bytes.data(), bytes.size(), back, error)) << error;
}

TEST(Object_File, WriterRefusesContentTheFormatCannotHold) {
    Object_File f;
    f.Strings = {std::string(255, 'x')};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(Write_Object_File_Bytes(f, bytes, error));
    f.Strings = {std::string(254, 'x')};
    EXPECT_TRUE(Write_Object_File_Bytes(f, bytes, error));
    f.Strings.assign(MAX_MODULE_STRINGS + 1, "a");
    EXPECT_FALSE(Write_Object_File_Bytes(f, bytes, error));
}

// A written sample with one change applied to its bytes.
using Patch = std::function<void(std::vector<uint8_t>&)>;

void Set_Word(std::vector<uint8_t>& b, size_t at, uint32_t v) { Put_U32(b.data() + at, v); }
uint32_t Word_At(const std::vector<uint8_t>& b, size_t at) { return Get_U32(b.data() + at); }
size_t Header_Word(uint32_t w) { return 4 * w; }
size_t Image(const std::vector<uint8_t>& b, uint32_t offset_word) {
    return 100 + Word_At(b, Header_Word(offset_word));
}

TEST(Object_File, RefusesMalformedFilesWhole) {
    struct Bad {
        const char* label;
        Patch patch;
    };
    const Bad cases[] = {
        {"truncated header", [](auto& b) { b.resize(99); }},
        {"image shorter than word 2", [](auto& b) { b.pop_back(); }},
        {"negative image size", [](auto& b) { Set_Word(b, Header_Word(OFW_IMAGE_SIZE), 0x80000000u); }},
        {"code past the end", [](auto& b) { Set_Word(b, Header_Word(OFW_CODE_SIZE), 100000); }},
        {"state table past the end",
         [](auto& b) { Set_Word(b, Header_Word(OFW_STATE_OFFSET), Word_At(b, 8) - 4); }},
        {"state count huge", [](auto& b) { Set_Word(b, Header_Word(OFW_STATE_COUNT), 0x7FFFFFFF); }},
        {"function count negative",
         [](auto& b) { Set_Word(b, Header_Word(OFW_FUNCTION_COUNT), 0xFFFFFFFFu); }},
        {"type offset past the end",
         [](auto& b) { Set_Word(b, Header_Word(OFW_TYPE_OFFSET), 0x10000000); }},
        {"string table offset past the end",
         [](auto& b) { Set_Word(b, Header_Word(OFW_STRING_OFFSET), Word_At(b, 8) + 1); }},
        {"string running off the image",
         [](auto& b) { b[b.size() - 6] = 200; }},
        {"string count beyond the table",
         [](auto& b) { Set_Word(b, Header_Word(OFW_STRING_COUNT), 11); }},
        {"string without its NUL", [](auto& b) { b.back() = 'x'; }},
        {"zero length byte", [](auto& b) { b[b.size() - 6] = 0; }},
        {"duplicate state",
         [](auto& b) { Set_Word(b, Image(b, OFW_STATE_OFFSET) + 12, 0x00000042u); }},
        {"state number 64",
         [](auto& b) { b[Image(b, OFW_STATE_OFFSET) + 12 + 2] = 64; }},
        {"state entry inside an instruction",
         [](auto& b) { Set_Word(b, Image(b, OFW_STATE_OFFSET) + 4, 2); }},
        {"function name index out of range",
         [](auto& b) { Set_Word(b, Image(b, OFW_FUNCTION_OFFSET), 10); }},
        {"defined function address past the code",
         [](auto& b) { Set_Word(b, Image(b, OFW_FUNCTION_OFFSET) + 4, 5000); }},
        {"global outside the data segment",
         [](auto& b) { Set_Word(b, Image(b, OFW_GLOBAL_OFFSET) + 12 + 4, 8); }},
        {"global of unknown struct type",
         [](auto& b) { b[Image(b, OFW_GLOBAL_OFFSET) + 8] = 7; }},
        {"import name out of range",
         [](auto& b) { Set_Word(b, Image(b, OFW_IMPORT_OFFSET), 0xFFFF); }},
        {"struct type with a built-in id",
         [](auto& b) { b[Image(b, OFW_TYPE_OFFSET) + 4] = 3; }},
        {"unknown opcode in the code", [](auto& b) { Set_Word(b, 100 + 0, 11u << 2); }},
        {"EGOSUB past the function table", [](auto& b) { Set_Word(b, 100 + 44, 2); }},
        {"branch into an instruction", [](auto& b) { Set_Word(b, 100 + 60, 3); }},
        {"EXS operand without an import",
         [](auto& b) { Set_Word(b, 100 + 32, Make_Memory_Descriptor(EXS, QMTYPE_FLOAT, 1)); }},
        {"LOS operand past the data segment",
         [](auto& b) { Set_Word(b, 100 + 12, Make_Memory_Descriptor(LOS, QMTYPE_INT, 13)); }},
        {"segment 6", [](auto& b) { Set_Word(b, 100 + 12, Make_Memory_Descriptor(6, 1, 0)); }},
        {"string constant out of range", [](auto& b) { Set_Word(b, 100 + 68, 10); }},
        {"line word module string out of range",
         [](auto& b) { Set_Word(b, 100 + 4, Make_Line_Word(10, 1)); }},
    };
    const std::vector<uint8_t> good = Write(Make_Sample_Object());
    {
        Object_File ok;
        std::string error;
        ASSERT_TRUE(Read_Object_File_Bytes(good.data(), good.size(), ok, error)) << error;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        Object_File out;
        std::string error;
        EXPECT_FALSE(Read_Object_File_Bytes(bytes.data(), bytes.size(), out, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Object_File, SaveReplacesTheFileOnlyWhenTheWriteSucceeds) {
    test_support::Temp_Dir dir;
    auto path = dir.path() / "sample.o";
    std::string error;
    ASSERT_TRUE(Save_Object_File(path, Make_Sample_Object(), error)) << error;
    std::string first = dir.read("sample.o");
    EXPECT_EQ(std::vector<uint8_t>(first.begin(), first.end()), Write(Make_Sample_Object()));

    Object_File bad = Make_Sample_Object();
    bad.Strings.push_back(std::string(300, 'x'));
    EXPECT_FALSE(Save_Object_File(path, bad, error));
    EXPECT_EQ(dir.read("sample.o"), first);
    EXPECT_FALSE(Save_Object_File(dir.path() / "missing" / "x.o", Make_Sample_Object(), error));
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

}  // namespace
