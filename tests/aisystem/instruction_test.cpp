/*
 * Checks that encoded script instructions decode into the right opcode, variant, length and
 * operands, and that bytes which don't form an instruction are refused with a specific status. The
 * tests assemble code with Code_Builder chains and hand the bytes and their size to
 * Decode_Instruction, which fills a Decoded_Instruction and returns a Decode_Status. Ok is
 * asserted before the decoded fields are read. Walking a longer code image goes through
 * Instruction_Decoder, where each instruction's decoded length fixes where the next one starts.
 * The bit packing of instruction words and memory descriptors, and the name lookups, are checked
 * separately without decoding.
 */
#include "aisystem/instruction.h"

#include <gtest/gtest.h>

#include "code_builder.h"

namespace {

using F = Operand_Form;

// One row of the layout table: the encoded bytes and what decoding them must give. An empty forms
// list means the instruction is its 4-byte word alone.
struct Decode_Case {
    const char* label;
    std::vector<uint8_t> code;
    // Written as a plain number in the table while the bytes are built from the Opcode enum, so
    // renumbering an enumerator makes its row fail.
    uint32_t opcode;
    uint32_t variant;
    // Total size in bytes, counting the 4-byte instruction word.
    uint32_t length;
    std::vector<F> forms;
};

// Lets a whole builder chain stand inside a table row; the row receives its own copy of the bytes,
// independent of the temporary builder.
std::vector<uint8_t> Bytes(Code_Builder b) { return b.code; }

// Sizes add up from the parts: 4 for the instruction word, 1 for a register byte, 4 for a word or
// line word, 8 for a memory operand, and 8 or 16 for a constant. MUL with a vector is 4 + 1 + 8 +
// 16 = 29, while ADD with an int is 4 + 1 + 8 + 8 = 21.
TEST(Instruction_Decoder, DecodesLengthAndFormsOfEveryOperandLayout) {
    // Op without a variant argument encodes variant 0, the same value as VARIANT_VC; VARIANT_VV
    // encodes as 1. Single-operand instructions use the same bit: QARG takes a constant under 0
    // and a memory operand under 1.
    const Decode_Case cases[] = {
        {"NOP", Bytes(Code_Builder().Op(Opcode::NOP)), 0, 0, 4, {}},
        {"LOCK_STACK", Bytes(Code_Builder().Op(Opcode::LOCK_STACK)), 7, 0, 4, {}},
        {"DESWITCH", Bytes(Code_Builder().Op(Opcode::DESWITCH)), 17, 0, 4, {}},
        {"GOSUB word", Bytes(Code_Builder().Op(Opcode::GOSUB).Word(-8)), 1, 0, 8, {F::Word}},
        {"EGOSUB word", Bytes(Code_Builder().Op(Opcode::EGOSUB).Word(0)), 2, 0, 8, {F::Word}},
        {"FRET word", Bytes(Code_Builder().Op(Opcode::FRET).Word(4)), 5, 0, 8, {F::Word}},
        {"STACK word", Bytes(Code_Builder().Op(Opcode::STACK).Word(-4)), 9, 0, 8, {F::Word}},
        {"JMP word", Bytes(Code_Builder().Op(Opcode::JMP).Word(0)), 13, 0, 8, {F::Word}},
        {"FPOST register",
         Bytes(Code_Builder().Op(Opcode::FPOST).Reg(3)),
         6,
         0,
         5,
         {F::Register_Byte}},
        {"LINENO line",
         Bytes(Code_Builder().Op(Opcode::LINENO).U32(Make_Line_Word(0, 12))),
         37,
         0,
         8,
         {F::Line_Word}},
        {"QARG int constant",
         Bytes(Code_Builder().Op(Opcode::QARG).Int(5)),
         8,
         0,
         12,
         {F::Typed_Constant}},
        {"QARG vector constant",
         Bytes(Code_Builder().Op(Opcode::QARG).Vec(1, 2, 3)),
         8,
         0,
         20,
         {F::Typed_Constant}},
        {"QARG memory",
         Bytes(Code_Builder().Op(Opcode::QARG, VARIANT_VV).Mem(LOS, QMTYPE_INT, 0)),
         8,
         1,
         12,
         {F::Memory}},
        {"SWITCH memory",
         Bytes(Code_Builder().Op(Opcode::SWITCH, VARIANT_VV).Mem(ACC, 1, 2)),
         15,
         1,
         12,
         {F::Memory}},
        {"FRETACC word constant",
         Bytes(Code_Builder().Op(Opcode::FRETACC).Word(0).Float(1.5f)),
         4,
         0,
         16,
         {F::Word, F::Typed_Constant}},
        {"FRETACC word memory",
         Bytes(Code_Builder().Op(Opcode::FRETACC, VARIANT_VV).Word(0).Mem(STK, 1, 4)),
         4,
         1,
         16,
         {F::Word, F::Memory}},
        {"JZ word constant",
         Bytes(Code_Builder().Op(Opcode::JZ).Word(0).Int(0)),
         10,
         0,
         16,
         {F::Word, F::Typed_Constant}},
        {"JNZ word memory",
         Bytes(Code_Builder().Op(Opcode::JNZ, VARIANT_VV).Word(0).Mem(ARG, 1, 8)),
         12,
         1,
         16,
         {F::Word, F::Memory}},
        {"CASE word vector",
         Bytes(Code_Builder().Op(Opcode::CASE).Word(0).Vec(0, 0, 0)),
         16,
         0,
         24,
         {F::Word, F::Typed_Constant}},
        {"ADD VC",
         Bytes(Code_Builder().Op(Opcode::ADD, VARIANT_VC, 1).Reg(0).Mem(LOS, 1, 0).Int(2)),
         21,
         0,
         21,
         {F::Register_Byte, F::Memory, F::Typed_Constant}},
        {"LOR VV",
         Bytes(Code_Builder().Op(Opcode::LOR, VARIANT_VV).Reg(0x11).Mem(LOS, 1, 0).Mem(STS, 2, 4)),
         35,
         1,
         21,
         {F::Register_Byte, F::Memory, F::Memory}},
        {"MUL VC vector",
         Bytes(Code_Builder().Op(Opcode::MUL).Reg(0).Mem(LOS, 3, 0).Vec(1, 1, 1)),
         18,
         0,
         29,
         {F::Register_Byte, F::Memory, F::Typed_Constant}},
        {"MOV VC",
         Bytes(Code_Builder().Op(Opcode::MOV).Mem(LOS, 1, 0).Str(3)),
         36,
         0,
         20,
         {F::Memory, F::Typed_Constant}},
        {"MOV VV",
         Bytes(Code_Builder().Op(Opcode::MOV, VARIANT_VV).Mem(LOS, 1, 0).Mem(ACC, 1, 3)),
         36,
         1,
         20,
         {F::Memory, F::Memory}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Decoded_Instruction in;
        // A fatal assertion, since the checks below would read fields of a failed decode. It
        // leaves the whole test, so later rows don't run.
        ASSERT_EQ(Decode_Instruction(c.code.data(), c.code.size(), 0, in), Decode_Status::Ok);
        EXPECT_EQ(in.Opcode, c.opcode);
        EXPECT_EQ(in.Variant, c.variant);
        EXPECT_EQ(in.Length, c.length);
        // Compares against the bytes really emitted, which catches a row whose hand-written length
        // and encoding disagree.
        EXPECT_EQ(in.Length, c.code.size());
        // Must hold before the loop, which indexes both lists by the row's own count.
        ASSERT_EQ(in.Operand_Count, c.forms.size());
        for (size_t i = 0; i < c.forms.size(); ++i) EXPECT_EQ(in.Operands[i].Form, c.forms[i]);
        // Every byte short of the whole instruction is refused as truncated, never overread.
        for (size_t cut = 0; cut < c.code.size(); ++cut) {
            // Copied into a vector of exactly the shortened size, so the missing bytes are not
            // sitting just behind the buffer. A cut of 0 passes an empty buffer, for which data()
            // may be null.
            std::vector<uint8_t> shorter(c.code.begin(), c.code.begin() + cut);
            Decoded_Instruction partial;
            EXPECT_EQ(Decode_Instruction(shorter.data(), shorter.size(), 0, partial),
                      Decode_Status::Truncated);
        }
    }
}

// Gives each field a distinct value, so swapped or misplaced fields show up instead of matching by
// chance.
TEST(Instruction_Decoder, DecodesOperandValues) {
    Code_Builder b;
    b.Op(Opcode::ADD, VARIANT_VC, 4)
        .Reg(REGISTER_STORE_TO_OPERAND | REGISTER_CONSTANT_LEFT | 7)
        .Mem(STS, 9, 0x1234, 0xBEEF)
        .Vec(1, -2, 0.5f);
    Decoded_Instruction in;
    ASSERT_EQ(Decode_Instruction(b.code.data(), b.code.size(), 0, in), Decode_Status::Ok);
    EXPECT_EQ(in.Type_Pair, 4u);
    // The register byte carries two flags beside the number, so the number has to be masked out
    // before it is compared.
    EXPECT_EQ(in.Operands[0].Register & REGISTER_NUMBER_MASK, 7);
    EXPECT_TRUE(in.Operands[0].Register & REGISTER_STORE_TO_OPERAND);
    EXPECT_TRUE(in.Operands[0].Register & REGISTER_CONSTANT_LEFT);
    // Operand offsets count from the code start here: the word takes bytes 0 to 3 and the register
    // byte is at 4, so the memory operand begins at 5.
    EXPECT_EQ(in.Operands[1].Offset, 5u);
    EXPECT_EQ(in.Operands[1].Memory.Segment(), uint32_t(STS));
    EXPECT_EQ(in.Operands[1].Memory.Type(), 9u);
    EXPECT_EQ(in.Operands[1].Memory.Index(), 0x1234u);
    EXPECT_EQ(in.Operands[1].Memory.Displacement, 0xBEEF);
    // 5 + 8 bytes of memory operand = 13, which is where the constant's type tag sits, ahead of
    // its components.
    EXPECT_EQ(in.Operands[2].Offset, 13u);
    EXPECT_EQ(in.Operands[2].Constant.Type, QMTYPE_VECTOR);
    // Components count from zero, so 1 picks the -2 out of (1, -2, 0.5).
    EXPECT_FLOAT_EQ(in.Operands[2].Constant.Component(1), -2.0f);
    EXPECT_FLOAT_EQ(in.Operands[2].Constant.Component(2), 0.5f);
}

TEST(Instruction_Decoder, VectorConstantIsSixteenBytesAndAnIntConstantEight) {
    Code_Builder with_int, with_vector;
    with_int.Op(Opcode::MOV).Mem(LOS, 1, 0).Int(1);
    with_vector.Op(Opcode::MOV).Mem(LOS, 3, 0).Vec(1, 2, 3);
    Decoded_Instruction a, b;
    ASSERT_EQ(Decode_Instruction(with_int.code.data(), with_int.code.size(), 0, a),
              Decode_Status::Ok);
    ASSERT_EQ(Decode_Instruction(with_vector.code.data(), with_vector.code.size(), 0, b),
              Decode_Status::Ok);
    // Instruction word, memory operand, then constant. The constant's size includes its 4-byte
    // type tag: 4 + 4 for an int, 4 + 12 for a vector.
    EXPECT_EQ(a.Length, 4u + 8 + 8);
    EXPECT_EQ(b.Length, 4u + 8 + 16);
    EXPECT_EQ(Typed_Constant_Size(QMTYPE_VECTOR), 16u);
}

// Each row breaks one rule, and the exact status is compared, so a refusal for the wrong reason
// fails too.
TEST(Instruction_Decoder, RefusesMalformedInstructions) {
    struct Bad {
        const char* label;
        std::vector<uint8_t> code;
        Decode_Status status;
    };
    // The bare words are opcode << 2 with variant 0; 2 on its own is opcode 0 with variant 2, and
    // 1 << 13 sets a bit above the type pair. The constant rows carry a payload word after the
    // type, so the type is what gets refused and not a short buffer.
    const Bad cases[] = {
        {"opcode 11", Bytes(Code_Builder().U32(11u << 2)), Decode_Status::Bad_Opcode},
        {"opcode 14", Bytes(Code_Builder().U32(14u << 2)), Decode_Status::Bad_Opcode},
        {"opcode 38", Bytes(Code_Builder().U32(38u << 2)), Decode_Status::Bad_Opcode},
        {"VV of JMP", Bytes(Code_Builder().Op(Opcode::JMP, VARIANT_VV).Word(0)),
         Decode_Status::Bad_Variant},
        {"VC of SWITCH", Bytes(Code_Builder().Op(Opcode::SWITCH, VARIANT_VC).Mem(LOS, 1, 0)),
         Decode_Status::Bad_Variant},
        {"variant 2", Bytes(Code_Builder().U32(2)), Decode_Status::Bad_Variant},
        {"high bits", Bytes(Code_Builder().U32(1u << 13)), Decode_Status::Bad_Word_Bits},
        {"constant of type 0", Bytes(Code_Builder().Op(Opcode::QARG).U32(0).U32(0)),
         Decode_Status::Bad_Constant_Type},
        {"constant of struct type", Bytes(Code_Builder().Op(Opcode::QARG).U32(6).U32(0)),
         Decode_Status::Bad_Constant_Type},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Decoded_Instruction in;
        EXPECT_EQ(Decode_Instruction(c.code.data(), c.code.size(), 0, in), c.status);
    }
}

// The sizes 8, 20, 8, 8 and 8 put the instructions at 0, 8, 28, 36 and 44, in an image of 52
// bytes. One wrong length would shift every later offset.
TEST(Instruction_Decoder, WalksACodeImageInstructionByInstruction) {
    Code_Builder b;
    b.Op(Opcode::LINENO).U32(Make_Line_Word(0, 3));
    b.Op(Opcode::QARG).Vec(0, 0, 1);
    b.Op(Opcode::EGOSUB).Word(0);
    b.Op(Opcode::STACK).Word(-12);
    b.Op(Opcode::FRET).Word(0);
    std::vector<uint32_t> opcodes, offsets;
    Instruction_Decoder decoder(b.code.data(), b.code.size());
    Decoded_Instruction in;
    // Next returns false both at the end and on a bad instruction, so the caller has to look at
    // At_End or Status afterwards to tell them apart.
    while (decoder.Next(in)) {
        opcodes.push_back(in.Opcode);
        offsets.push_back(in.Offset);
    }
    EXPECT_TRUE(decoder.At_End());
    EXPECT_EQ(decoder.Status(), Decode_Status::Ok);
    EXPECT_EQ(opcodes, (std::vector<uint32_t>{37, 8, 2, 9, 5}));
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 8, 28, 36, 44}));

    b.code.pop_back();  // the last instruction loses a byte
    // A new decoder is needed because the first was given the old size; this one sees 51 bytes.
    Instruction_Decoder cut(b.code.data(), b.code.size());
    int count = 0;
    while (cut.Next(in)) ++count;
    EXPECT_EQ(count, 4);
    EXPECT_EQ(cut.Status(), Decode_Status::Truncated);
    // Position stays at the start of the instruction that failed, which tells a caller where the
    // trouble is.
    EXPECT_EQ(cut.Position(), 44u);
}

TEST(Instruction_Word, PacksOpcodeVariantAndPair) {
    uint32_t w = Make_Instruction_Word(Opcode::MOV, VARIANT_VV, 10);
    // Variant in the lowest bits, opcode from bit 2, type pair from bit 9: 144 + 1 + 5120 = 5265.
    EXPECT_EQ(w, (36u << 2) | 1u | (10u << 9));
    EXPECT_EQ(Instruction_Opcode(w), 36u);
    EXPECT_EQ(Instruction_Variant(w), 1u);
    EXPECT_EQ(Instruction_Type_Pair(w), 10u);
    EXPECT_EQ(Make_Memory_Descriptor(ACC, QMTYPE_VECTOR, 3), 0x50030003u);
    EXPECT_STREQ(Opcode_Name(36), "MOV");
    EXPECT_EQ(Opcode_Name(11), nullptr);
    EXPECT_STREQ(Segment_Name(STK), "STK");
    EXPECT_STREQ(Segment_Name(6), "??S");
    EXPECT_STREQ(Builtin_Type_Name(QMTYPE_C_FUNCTION), "QMTYPE_C_FUNCTION");
}

}  // namespace
