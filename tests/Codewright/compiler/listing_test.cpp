// The listing: message part, empty modules, operand and instruction texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Codewright/compiler/FILECTL.h"
#include "Codewright/compiler/METACODE.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/listing.h"
#include "aisystem/instruction.h"
#include "script_compile.h"

namespace {

// Compares the text of listings with exact expected strings, either from whole scripts run through
// compile_script() or from operands and instructions built by hand. The listing functions write to
// the global Listing_File: open_listing() points it at a file in the test's own directory, and
// listed() flushes, closes and reads that file back. A test calls the two in this order, once
// each. operand_text() uses a temporary file of its own for a single operand instead.
class Listing_Test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(compiler_reset()); }
    void TearDown() override {
        // Covers a test that stops before listed(); otherwise the file is already closed and the
        // pointer null.
        if (Listing_File) std::fclose(Listing_File);
        Listing_File = nullptr;
        compiler_shutdown();
    }
    // Starts a module and points the listing at a file of the test.
    void open_listing() {
        begin_module("listing.c");
        Listing_File = std::fopen((dir.path() / "out.txt").string().c_str(), "w");
        ASSERT_NE(Listing_File, nullptr);
    }
    std::string listed() {
        // The flush has to come before the close, and clearing the pointer afterwards keeps
        // TearDown from closing the file a second time.
        listing_flush();
        std::fclose(Listing_File);
        Listing_File = nullptr;
        return dir.read("out.txt");
    }
    test_support::Temp_Dir dir;
};

TEST_F(Listing_Test, AFailedCompileListsOnlyItsMessages) {
    EXPECT_EQ(compile_script(dir, "e.c", "int a; int a;\nint b; int b;").listing,
              "Line 1: Error! Variable \"a\" already defined\n"
              "Line 2: Error! Variable \"b\" already defined\n"
              "Encountered 0 warnings and 2 errors\n"
              "Compilation Aborted.\n");
    // A fatal message has its own label but is counted among the errors.
    EXPECT_EQ(compile_script(dir, "f.c", "int f( {").listing,
              "Line 1: Fatal! parse error\n"
              "Encountered 0 warnings and 1 errors\n"
              "Compilation Aborted.\n");
}

TEST_F(Listing_Test, AModuleWithoutCodeOrStatesListsNothing) {
    EXPECT_EQ(compile_script(dir, "v.c", "int a; float b;").listing, "");
}

TEST_F(Listing_Test, WarningsAreCountedAndDoNotAbort) {
    open_listing();
    record_message(1, 5, 99, "careful");
    // The first argument is the severity: 0 is listed without a label and left out of both counts.
    record_message(0, 6, 98, "note");
    EXPECT_FALSE(list_messages(compiler_messages()));
    EXPECT_EQ(listed(),
              "Line 5: Warning! careful\n"
              "Line 6: note\n"
              "Encountered 1 warnings and 0 errors\n");
}

TEST_F(Listing_Test, WithoutAListingFileTheCompileIsUnaffected) {
    // A directory takes the place of the listing file, so the file cannot be opened for writing.
    std::filesystem::create_directory(dir.path() / "blocked.txt");
    Compiled_Script r = compile_script(dir, "blocked.c", "int a; void f() { a = 1; }");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.has_image);
}

TEST_F(Listing_Test, ARecompiledListingHoldsOnlyTheNewText) {
    std::string long_source;
    for (int n = 0; n < 200; ++n)
        long_source += "int f" + std::to_string(n) + "(int a) { return a + 1; }\n";
    const std::string short_source = "int g(int a) { return a * 2; }";
    const std::string long_listing = compile_script(dir, "long.c", long_source).listing;
    const std::string short_listing = compile_script(dir, "short.c", short_source).listing;
    // The new text must be shorter than the old one, or a leftover tail of the old listing could
    // not show below.
    ASSERT_GT(long_listing.size(), short_listing.size());
    EXPECT_EQ(compile_script(dir, "long.c", short_source).listing, short_listing);
    EXPECT_EQ(compile_script(dir, "long.c", long_source).listing, long_listing);
}

// Redirects Listing_File to a temporary file, lists one operand and reads it back, at most 511
// characters. It leaves the pointer null, so it must not be called between open_listing() and
// listed().
std::string operand_text(const Meta_Element* e) {
    Listing_File = std::tmpfile();
    list_operand(e);
    listing_flush();
    std::rewind(Listing_File);
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, Listing_File);
    std::fclose(Listing_File);
    Listing_File = nullptr;
    return std::string(buf, n);
}

// Takes an int operand as a blank element, then overwrites its kind, size and encoding to make a
// memory operand.
Meta_Element* memory(uint32_t segment, uint32_t type, uint32_t index, uint16_t displacement) {
    Meta_Element* e = make_int_operand(0);
    e->kind = META_MEMORY;
    e->size = 8;
    Put_Memory_Operand(e->encoding, segment, type, index, displacement);
    return e;
}

// The encoding holds the type in its first four bytes and the values at 4, 8 and 12; only a vector
// needs the last two.
Meta_Element* constant(uint32_t type, uint32_t v0, uint32_t v1 = 0, uint32_t v2 = 0) {
    Meta_Element* e = make_int_operand(0);
    e->kind = META_CONSTANT;
    Put_U32(e->encoding, type);
    Put_U32(e->encoding + 4, v0);
    Put_U32(e->encoding + 8, v1);
    Put_U32(e->encoding + 12, v2);
    return e;
}

// Copies the float's bytes unchanged, so 1.0f becomes 0x3F800000; a cast would convert the value
// to 1.
uint32_t bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST_F(Listing_Test, EveryOperandKindListsItsText) {
    begin_module("listing.c");
    // The listing finds a struct's name through its type id, so a real type is registered for the
    // Pose case below.
    Struct_Type* pose = new_struct_type("Pose");
    EXPECT_EQ(operand_text(constant(1, uint32_t(-7))), "-7");
    EXPECT_EQ(operand_text(constant(2, bits(2.5f))), "2.500");
    EXPECT_EQ(operand_text(constant(3, bits(1.0f), bits(-0.25f), bits(3.0f))),
              "<1.000,-0.250,3.000>");
    EXPECT_EQ(operand_text(constant(4, 12)), "string[12]");
    EXPECT_EQ(operand_text(constant(5, 0)), "CONST");
    EXPECT_EQ(operand_text(memory(0, 1, 2, 0)), "EXS(2)+0[type=QMTYPE_INT]");
    // 40000 does not fit a signed 16-bit number, so this checks that the displacement is read as
    // unsigned.
    EXPECT_EQ(operand_text(memory(1, 0, 0, 40000)), "LOS(0)+40000[type=QMTYPE_VOID]");
    EXPECT_EQ(operand_text(memory(2, 2, 4, 0)), "STS(4)+0[type=QMTYPE_FLOAT]");
    EXPECT_EQ(operand_text(memory(3, 3, 16, 0)), "ARG(16)+0[type=QMTYPE_VECTOR]");
    EXPECT_EQ(operand_text(memory(4, 4, 8, 0)), "STK(8)+0[type=QMTYPE_STRING]");
    EXPECT_EQ(operand_text(memory(5, 5, 3, 0)), "ACC(3)+0[type=QMTYPE_C_FUNCTION]");
    EXPECT_EQ(operand_text(memory(6, uint32_t(pose->id), 0, 0)), "??S[type=Pose]");
    EXPECT_EQ(operand_text(memory(7, 99, 0, 0)), "??S");
    EXPECT_EQ(operand_text(make_register_operand(2, false, true)), " => ACC(2)");
    EXPECT_EQ(operand_text(make_register_operand(1, true, false)), " => Param(1)");
    EXPECT_EQ(operand_text(make_int_operand(5)), "");
    EXPECT_EQ(operand_text(make_line_operand(0x90003)), "");
}

TEST_F(Listing_Test, IntegersPrintAsPercentD) {
    begin_module("listing.c");
    // The values lie on both sides of changes in digit count, and INT32_MIN has no positive
    // counterpart in 32 bits.
    for (int32_t value : {0, 9, 10, 99, 100, 999, 1000, 65535, 99999999, 100000000, 999999999,
                          1000000000, INT32_MAX, -1, -10, -100000, INT32_MIN})
        EXPECT_EQ(operand_text(constant(1, uint32_t(value))), std::to_string(value));
    EXPECT_EQ(operand_text(memory(4, 1, 65535, 65535)), "STK(65535)+65535[type=QMTYPE_INT]");
}

TEST_F(Listing_Test, AddressesHaveEightDigitsAtLeast) {
    open_listing();
    Instruction low{}, high{};
    low.word = high.word = make_instruction(7, 0, 0);
    low.address = -3;
    high.address = 123456789;
    low.next = &high;
    Code_Block block{};
    block.first = &low;
    block.instruction_count = 2;
    block.address = 99999996;
    block.size = 8;
    list_statement(&block);
    // The sign comes on top of the eight digits, and nine digits are printed in full. The end
    // address is the block's own 99999996 + 8, whatever addresses its instructions carry.
    EXPECT_EQ(listed(),
              "Statement: 8 bytes addr=99999996 \n"
              "-00000003:\tLOCK_STACK\n"
              "123456789:\tLOCK_STACK\n"
              "100000004:End Statement\n");
}

TEST_F(Listing_Test, OpcodesTheCompilerNeverEmitsStillListATextEach) {
    open_listing();
    Instruction i{};
    for (int opcode : {0, 3, 11, 14, 7}) {
        i.word = make_instruction(opcode, 0, 0);
        list_instruction(&i);
        listing_printf("|");
    }
    // Opcode 1 lists its operand itself, as a signed relative address, although an int operand
    // alone lists no text.
    Meta_Element* target = make_int_operand(-24);
    i.word = make_instruction(1, 0, 0);
    i.operands[0] = target;
    list_instruction(&i);
    EXPECT_EQ(listed(),
              "Unknown*******|Unknown*******|Unknown*******|Unknown*******|LOCK_STACK|"
              "GOSUB reladdr=-24");
    EXPECT_STREQ(variant_name(0), "VC");
    EXPECT_STREQ(variant_name(1), "VV");
    EXPECT_STREQ(variant_name(2), "??");
}

TEST_F(Listing_Test, OnePieceHoldsAtMost255Characters) {
    open_listing();
    listing_printf("%s", std::string(300, 'x').c_str());
    // The second piece shows that the cut ends with the call: the text goes on right after the 255
    // characters.
    listing_printf("!");
    EXPECT_EQ(listed(), std::string(255, 'x') + "!");
}

}  // namespace
