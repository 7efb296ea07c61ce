// The instruction handlers on hand-assembled code, loaded, linked and run through the runner.
#include <climits>
#include <cmath>

#include "aisystem/opcode_table.h"
#include "machine_fixture.h"

namespace {

Typed_Value I(int32_t v) {
    Typed_Value t;
    t.Type = QMTYPE_INT;
    t.Set_Int(v);
    return t;
}
Typed_Value F(float v) {
    Typed_Value t;
    t.Type = QMTYPE_FLOAT;
    t.Set_Float(v);
    return t;
}
Typed_Value S(uint32_t v) {
    Typed_Value t;
    t.Type = QMTYPE_STRING;
    t.Set_Word(v);
    return t;
}
Typed_Value V(float x, float y, float z) {
    Typed_Value t;
    t.Type = QMTYPE_VECTOR;
    t.Set_Component(0, x);
    t.Set_Component(1, y);
    t.Set_Component(2, z);
    return t;
}
// Float bits written as an int (the logical operators into a float register).
Typed_Value Int_Bits_As(uint32_t type, int32_t v) {
    // Only the type label changes, with no conversion: QMTYPE_FLOAT with 1 holds the bits
    // 0x00000001, not the 0x3F800000 of 1.0f.
    Typed_Value t = I(v);
    t.Type = type;
    return t;
}

// Writes a case value as an inline constant of its own type, so the tables decide which operand
// type the handler sees. Types without a branch go out as int.
Code_Builder& Const(Code_Builder& b, const Typed_Value& v) {
    switch (v.Type) {
    case QMTYPE_FLOAT: return b.Float(v.Float());
    case QMTYPE_VECTOR: return b.Vec(v.Component(0), v.Component(1), v.Component(2));
    case QMTYPE_STRING: return b.Str(v.Word());
    default: return b.Int(v.Int());
    }
}

// A scalar or a string uses the first 4 bytes of the value. Comparing 12 for them would also
// compare bytes that the result does not define.
uint32_t Value_Size(uint32_t type) { return type == QMTYPE_VECTOR ? 12 : 4; }

// Where the operands lie: the right one constant, the left one constant, or both in memory. The
// two constant forms are encoded alike, memory operand first and constant last, and differ by a
// flag in the register byte.
enum class Form { Constant, Constant_Left, Variable };

struct Binary_Case {
    const char* name;
    Opcode op;
    Form form;
    Typed_Value left;      // LOS(0), of the destination type (or the constant when constant-left)
    Typed_Value right;     // the constant, or LOS(16)
    Typed_Value expected;  // register 1 afterwards (it holds int 777 before)
    // When this is Aborted, the expected value is a filler that is not looked at.
    Run_Outcome outcome = Run_Outcome::Ended;
};

class Binary_Test : public testing::TestWithParam<Binary_Case> {};

// Runs one instruction followed by FRET, which ends the run because no call is open. Register 1
// starts as int 777, so a handler that writes no value leaves those bits behind and can be
// recognised.
TEST_P(Binary_Test, WritesRegisterByDestinationAndRightType) {
    const Binary_Case& c = GetParam();
    Machine_Fixture m;
    Code_Builder b;
    if (c.form == Form::Variable) {
        b.Op(c.op, VARIANT_VV).Reg(1).Mem(LOS, c.left.Type, 0).Mem(LOS, c.right.Type, 16);
    } else if (c.form == Form::Constant) {
        Const(b.Op(c.op, VARIANT_VC).Reg(1).Mem(LOS, c.left.Type, 0), c.right);
    } else {
        // The constant is the left operand; the memory operand (the right value) gives the type.
        Const(b.Op(c.op, VARIANT_VC).Reg(1 | REGISTER_CONSTANT_LEFT).Mem(LOS, c.right.Type, 0),
              c.left);
    }
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    // With the constant on the left, it is the right operand that the code reads from LOS(0).
    const Typed_Value& memory_value = c.form == Form::Constant_Left ? c.right : c.left;
    // All 12 bytes are copied whatever the type. A second memory operand sits at 16, clear of a
    // vector that fills 0 to 12.
    std::memcpy(Machine_Fixture::Globals(s), memory_value.Value, 12);
    if (c.form == Form::Variable) std::memcpy(Machine_Fixture::Globals(s) + 16, c.right.Value, 12);
    s->Data->Registers[1] = I(777);

    EXPECT_EQ(m.Run(s), c.outcome);
    if (c.outcome != Run_Outcome::Ended) return;
    const Typed_Value& r = s->Data->Registers[1];
    EXPECT_EQ(r.Type, c.expected.Type);
    // Compares bits, not numbers, so that an integer 1 in a float register differs from 1.0f.
    EXPECT_EQ(0, std::memcmp(r.Value, c.expected.Value, Value_Size(c.expected.Type)))
        << "first word " << r.Int() << " / " << r.Float();
}

// In each row the left operand comes first, also when it is the constant: 10 and 3 give 7. The
// left or memory operand's type sets the register's type, even if the value is not written, as in
// the rows that keep 777 under a float or string label. Shift counts wrap at 32, so 33 shifts by
// 1. INT_MIN divided by -1 aborts because 2147483648 does not fit an int. Vector comparisons work
// by component: (1, 5, 3) below (2, 2, 2) gives (1, 0, 0).
const Binary_Case BINARY_CASES[] = {
    {"AddIntInt", Opcode::ADD, Form::Constant, I(2), I(3), I(5)},
    {"AddIntFloatTruncates", Opcode::ADD, Form::Constant, I(1), F(2.9f), I(3)},
    {"AddFloatInt", Opcode::ADD, Form::Constant, F(1.5f), I(2), F(3.5f)},
    {"AddFloatFloat", Opcode::ADD, Form::Constant, F(1.5f), F(0.25f), F(1.75f)},
    {"AddVectorVector", Opcode::ADD, Form::Constant, V(1, 2, 3), V(10, 20, 30), V(11, 22, 33)},
    {"AddVectorScalarConstantBroadcasts", Opcode::ADD, Form::Constant, V(1, 2, 3), I(2),
     V(3, 4, 5)},
    {"MulVectorFloatConstantBroadcasts", Opcode::MUL, Form::Constant, V(1, 2, 3), F(0.5f),
     V(0.5f, 1, 1.5f)},
    {"SubInt", Opcode::SUB, Form::Constant, I(5), I(7), I(-2)},
    {"MulFloat", Opcode::MUL, Form::Constant, F(1.5f), F(4), F(6)},
    {"DivIntTruncates", Opcode::DIV, Form::Constant, I(-7), I(2), I(-3)},
    {"DivFloat", Opcode::DIV, Form::Constant, F(1), I(4), F(0.25f)},
    {"DivVector", Opcode::DIV, Form::Constant, V(2, 8, 32), V(2, 4, 8), V(1, 2, 4)},
    {"DivIntByZeroAborts", Opcode::DIV, Form::Constant, I(1), I(0), I(0), Run_Outcome::Aborted},
    {"DivMinIntByMinusOneAborts", Opcode::DIV, Form::Constant, I(INT_MIN), I(-1), I(0),
     Run_Outcome::Aborted},
    {"ModByZeroAborts", Opcode::MOD, Form::Constant, I(1), I(0), I(0), Run_Outcome::Aborted},
    {"ModMinIntByMinusOneAborts", Opcode::MOD, Form::Constant, I(INT_MIN), I(-1), I(0),
     Run_Outcome::Aborted},
    {"Mod", Opcode::MOD, Form::Constant, I(-7), I(3), I(-1)},
    {"ShlBy33ShiftsBy1", Opcode::SHL, Form::Constant, I(1), I(33), I(2)},
    {"ShrIsArithmetic", Opcode::SHR, Form::Constant, I(-8), I(1), I(-4)},
    {"BandBxorBor", Opcode::BAND, Form::Constant, I(12), I(10), I(8)},
    {"Bxor", Opcode::BXOR, Form::Constant, I(12), I(10), I(6)},
    {"Bor", Opcode::BOR, Form::Constant, I(12), I(10), I(14)},
    {"LtIntTrue", Opcode::LT, Form::Constant, I(1), I(2), I(1)},
    {"GtIntFalse", Opcode::GT, Form::Constant, I(1), I(2), I(0)},
    {"LeIntEqual", Opcode::LE, Form::Constant, I(2), I(2), I(1)},
    {"GeFloat", Opcode::GE, Form::Constant, F(1), F(2), F(0)},
    {"NeInt", Opcode::NE, Form::Constant, I(2), I(3), I(1)},
    {"EqFloatWritesFloatOne", Opcode::EQ, Form::Constant, F(2), F(2), F(1)},
    {"LtVectorComponentwise", Opcode::LT, Form::Constant, V(1, 5, 3), V(2, 2, 2), V(1, 0, 0)},
    {"LandIntoFloatWritesIntegerOne", Opcode::LAND, Form::Constant, F(2), I(3),
     Int_Bits_As(QMTYPE_FLOAT, 1)},
    {"LandFalseRight", Opcode::LAND, Form::Constant, I(5), I(0), I(0)},
    {"LorBothFalse", Opcode::LOR, Form::Constant, I(0), I(0), I(0)},
    {"LorStringIsTrue", Opcode::LOR, Form::Constant, I(0), S(0), I(1)},
    {"LandVectorZeroIsFalse", Opcode::LAND, Form::Constant, V(0, 0, 0), I(1),
     Int_Bits_As(QMTYPE_VECTOR, 0)},
    {"IntWithStringRightWritesNothing", Opcode::ADD, Form::Constant, I(1), S(0), I(777)},
    {"FloatWithStringRightWritesNothing", Opcode::MUL, Form::Constant, F(1), S(0),
     Int_Bits_As(QMTYPE_FLOAT, 777)},
    {"IntWithVectorRightWritesNothing", Opcode::ADD, Form::Variable, I(1), V(1, 2, 3), I(777)},
    {"StringDestinationWritesNothing", Opcode::ADD, Form::Constant, S(0), I(3),
     Int_Bits_As(QMTYPE_STRING, 777)},
    {"VariablesIntFloat", Opcode::ADD, Form::Variable, I(1), F(2.9f), I(3)},
    {"VariablesFloatInt", Opcode::SUB, Form::Variable, F(1), I(3), F(-2)},
    {"VariablesVectorVector", Opcode::MUL, Form::Variable, V(1, 2, 3), V(2, 2, 2), V(2, 4, 6)},
    {"ConstantLeftSub", Opcode::SUB, Form::Constant_Left, I(10), I(3), I(7)},
    {"ConstantLeftFloatIntoIntDestination", Opcode::SUB, Form::Constant_Left, F(2.5f), I(1), I(1)},
    {"ConstantLeftIntIntoFloatDestination", Opcode::DIV, Form::Constant_Left, I(1), F(4), F(0.25f)},
    {"ConstantLeftScalarIntoVectorDestination", Opcode::SUB, Form::Constant_Left, I(2), V(1, 2, 3),
     V(1, 0, -1)},
};

// The case name becomes part of the test name, so it has to be unique in its table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Family, Binary_Test, testing::ValuesIn(BINARY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Handlers, StoreToOperandWritesTheMemoryOperandAndLeavesTheRegister) {
    Machine_Fixture m;
    Code_Builder b;
    // The flag sends the sum, 10 + 5, back to LOS(4). Register 2 is still named in the instruction
    // but must keep both its type and its value.
    b.Op(Opcode::ADD, VARIANT_VC).Reg(2 | REGISTER_STORE_TO_OPERAND).Mem(LOS, QMTYPE_INT, 4).Int(5);
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    Machine_Fixture::Put_Int(s, 4, 10);
    s->Data->Registers[2] = F(1.5f);
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(Machine_Fixture::Get_Int(s, 4), 15);
    EXPECT_EQ(s->Data->Registers[2].Type, QMTYPE_FLOAT);
    EXPECT_EQ(s->Data->Registers[2].Float(), 1.5f);
}

// Which NaN a result carries is left open by the language and by the order a compiler gives the
// operands; scripts and their saved state must not depend on it.
TEST(Handlers, ANanResultCarriesTheLeftOperandsNanElseTheRightOnesQuieted) {
    struct Nan_Case {
        Opcode op;
        // Held as bit patterns because a NaN compares unequal even to itself, and because its sign
        // and payload are what is checked.
        uint32_t left, right, result;
    };
    // In the first four rows both operands are NaNs and the left one wins with its sign and
    // payload, whichever way round they stand. In the last two a signalling NaN comes out with the
    // quiet bit 0x00400000 set: 0x7F800001 becomes 0x7FC00001, taken from the right because 1.0 on
    // the left is no NaN.
    const Nan_Case cases[] = {
        {Opcode::ADD, 0xFFFFFFFF, 0x7FC00000, 0xFFFFFFFF},
        {Opcode::ADD, 0x7FC00000, 0xFFFFFFFF, 0x7FC00000},
        {Opcode::MUL, 0x7FC00001, 0xFFC00002, 0x7FC00001},
        {Opcode::MUL, 0xFFC00002, 0x7FC00001, 0xFFC00002},
        {Opcode::SUB, 0x3F800000, 0x7F800001, 0x7FC00001},
        {Opcode::DIV, 0xFF800123, 0x7FC00000, 0xFFC00123},
    };
    for (uint32_t type : {QMTYPE_FLOAT, QMTYPE_VECTOR})
        for (const Nan_Case& c : cases) {
            Machine_Fixture m;
            Code_Builder b;
            b.Op(c.op, VARIANT_VV).Reg(1).Mem(LOS, type, 0).Mem(LOS, type, 16);
            b.Op(Opcode::FRET).Word(0);
            Script* s = m.Build_And_Link(Program_Source(b));
            // Fills three components for both types. The float runs use the first one, and
            // Value_Size limits the check to match.
            for (uint32_t at = 0; at < 12; at += 4) {
                Machine_Fixture::Put_Int(s, at, int32_t(c.left));
                Machine_Fixture::Put_Int(s, 16 + at, int32_t(c.right));
            }
            ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
            for (uint32_t at = 0; at < Value_Size(type); at += 4)
                EXPECT_EQ(Get_U32(s->Data->Registers[1].Value + at), c.result)
                    << Opcode_Name(uint32_t(c.op)) << " type " << type << " at " << at;
        }
}

struct Move_Case {
    const char* name;
    uint32_t dest_type;
    bool constant;
    Typed_Value source;    // the constant, or LOS(16)
    Typed_Value expected;  // LOS(0) afterwards, read as the destination type; 777 before
};

class Move_Test : public testing::TestWithParam<Move_Case> {};

// The destination starts with the bits of int 777, so a conversion that is refused leaves them
// there. The result is compared by its bytes, as memory carries no type of its own.
TEST_P(Move_Test, WritesByDestinationType) {
    const Move_Case& c = GetParam();
    Machine_Fixture m;
    Code_Builder b;
    if (c.constant) Const(b.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, c.dest_type, 0), c.source);
    else b.Op(Opcode::MOV, VARIANT_VV).Mem(LOS, c.dest_type, 0).Mem(LOS, c.source.Type, 16);
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    Machine_Fixture::Put_Int(s, 0, 777);
    // Also done when the source is a constant, where the code does not read it.
    std::memcpy(Machine_Fixture::Globals(s) + 16, c.source.Value, 12);
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(0,
              std::memcmp(Machine_Fixture::Globals(s), c.expected.Value, Value_Size(c.dest_type)));
}

// The destination type decides the conversion. Float to int cuts towards zero, so -2.9 gives -2,
// and a scalar constant fills all three components of a vector. A string destination takes the 4
// source bytes as they are, so int 9 becomes string index 9. A string or vector source for a
// number is refused, and the 777 stays.
const Move_Case MOVE_CASES[] = {
    {"IntFromFloatTruncates", QMTYPE_INT, true, F(-2.9f), I(-2)},
    {"FloatFromInt", QMTYPE_FLOAT, true, I(3), F(3)},
    {"IntFromStringWritesNothing", QMTYPE_INT, true, S(0), I(777)},
    {"FloatFromVectorWritesNothing", QMTYPE_FLOAT, false, V(1, 2, 3),
     Int_Bits_As(QMTYPE_FLOAT, 777)},
    {"VectorFromScalarConstantBroadcasts", QMTYPE_VECTOR, true, I(2), V(2, 2, 2)},
    {"VectorFromVector", QMTYPE_VECTOR, false, V(1, 2, 3), V(1, 2, 3)},
    {"StringCopiesFourBytes", QMTYPE_STRING, true, I(9), S(9)},
    {"IntFromFloatVariable", QMTYPE_INT, false, F(7.5f), I(7)},
};

INSTANTIATE_TEST_SUITE_P(Mov, Move_Test, testing::ValuesIn(MOVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Handlers, MovIntoARegisterKeepsItsType) {
    Machine_Fixture m;
    Code_Builder b;
    // The operand type says int, so 9 is stored as an integer, while the register keeps its own
    // float label. This differs from the arithmetic instructions, which set the register's type
    // along with the value.
    b.Op(Opcode::MOV, VARIANT_VC).Mem(ACC, QMTYPE_INT, 3).Int(9);
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    s->Data->Registers[3] = F(1);
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(s->Data->Registers[3].Type, QMTYPE_FLOAT);
    EXPECT_EQ(s->Data->Registers[3].Int(), 9);
}

TEST(Handlers, CallPassesArgumentsReturnsAValueAndUnwindsTheStack) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::QARG, VARIANT_VC).Int(41);  // 0
    // A jump distance counts from the end of its own instruction: 12 + 8 + 21 = 41. Changing the
    // length of anything in between means adjusting it, which the check on Here below enforces.
    b.Op(Opcode::GOSUB).Word(21);            // 12 -> 41
    // The callee leaves the argument in place, so the caller takes its 4 bytes off again. Without
    // this the final FRET would find the stack not empty.
    b.Op(Opcode::STACK).Word(-4);            // 20
    // A returned value arrives in register 0, and FPOST copies it with its type to the named
    // register.
    b.Op(Opcode::FPOST).Reg(2);              // 28
    b.Op(Opcode::FRET).Word(0);              // 33
    ASSERT_EQ(b.Here(), 41u);
    // The argument lies 4 bytes below the frame.
    b.Op(Opcode::ADD, VARIANT_VC).Reg(1).Mem(ARG, QMTYPE_INT, 4).Int(1);  // 41
    // Returns the contents of register 1, which holds 41 + 1, by way of register 0.
    b.Op(Opcode::FRETACC, VARIANT_VV).Word(0).Mem(ACC, QMTYPE_INT, 1);    // 62
    Script* s = m.Build_And_Link(Program_Source(b));
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(s->Data->Registers[2].Type, QMTYPE_INT);
    EXPECT_EQ(s->Data->Registers[2].Int(), 42);
    EXPECT_EQ(s->Data->Registers[0].Int(), 42);
    EXPECT_EQ(s->Data->Stack_Top, 0u);
    EXPECT_EQ(s->Data->Frame, 0u);
    EXPECT_EQ(s->Data->Instruction_Pointer, 0u);
}

TEST(Handlers, AScriptCallLaysItsArgumentsOutFirstNearestTheFrame) {
    // (int a, fvector b, int c): a at ARG(4), b at ARG(16), c at ARG(20).
    Machine_Fixture m;
    // QARG stages the arguments in call order, and the call turns them round so that the first
    // lies nearest the frame. The offsets are then running sums of the sizes: 4 for the int, 4 +
    // 12 = 16 for the vector, 16 + 4 = 20 for the last int.
    Code_Builder b;
    b.Op(Opcode::QARG, VARIANT_VC).Int(7);        // 0
    b.Op(Opcode::QARG, VARIANT_VC).Vec(1, 2, 3);  // 12
    b.Op(Opcode::QARG, VARIANT_VC).Int(9);        // 32
    b.Op(Opcode::GOSUB).Word(8);                  // 44 -> 60
    // The operand takes the 20 argument bytes off before the return is decided. With the stack
    // empty again, the run ends instead of reading leftover arguments as a return address.
    b.Op(Opcode::FRET).Word(-20);                 // 52
    ASSERT_EQ(b.Here(), 60u);
    // The callee copies its arguments to the data segment because the stack is unwound before the
    // test can look at it.
    b.Op(Opcode::MOV, VARIANT_VV).Mem(LOS, QMTYPE_INT, 0).Mem(ARG, QMTYPE_INT, 4);
    b.Op(Opcode::MOV, VARIANT_VV).Mem(LOS, QMTYPE_VECTOR, 4).Mem(ARG, QMTYPE_VECTOR, 16);
    b.Op(Opcode::MOV, VARIANT_VV).Mem(LOS, QMTYPE_INT, 16).Mem(ARG, QMTYPE_INT, 20);
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    int32_t ints[2];
    float vector[3];
    std::memcpy(&ints[0], s->Data->Data_Segment->Data, 4);
    std::memcpy(vector, s->Data->Data_Segment->Data + 4, 12);
    std::memcpy(&ints[1], s->Data->Data_Segment->Data + 16, 4);
    EXPECT_EQ(ints[0], 7);
    EXPECT_EQ(vector[0], 1.0f);
    EXPECT_EQ(vector[2], 3.0f);
    EXPECT_EQ(ints[1], 9);
    // The sizes noted while staging are used up by the call. Any left over would be counted with
    // the arguments of the next one.
    EXPECT_TRUE(s->Data->Staged_Sizes.empty());
}

TEST(Handlers, FretaccConstantSetsRegisterZeroAndAnEmptyStackEndsTheRun) {
    Machine_Fixture m;
    Code_Builder b;
    // No call is open, so this ends the run as FRET does, but register 0 is set first and takes
    // the constant's type.
    b.Op(Opcode::FRETACC, VARIANT_VC).Word(0).Vec(1, 2, 3);
    Script* s = m.Build_And_Link(Program_Source(b));
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(s->Data->Registers[0].Type, QMTYPE_VECTOR);
    EXPECT_EQ(s->Data->Registers[0].Component(2), 3.0f);
}

struct Jump_Case {
    const char* name;
    Opcode op;
    bool constant;
    Typed_Value value;  // the constant, or LOS(16)
    bool jumps;
};

class Jump_Test : public testing::TestWithParam<Jump_Case> {};

TEST_P(Jump_Test, BranchesOnTruth) {
    const Jump_Case& c = GetParam();
    Machine_Fixture m;
    Code_Builder b;
    // A taken branch skips the 20-byte MOV that marks LOS(0).
    if (c.op == Opcode::JMP) b.Op(c.op).Word(20);
    else if (c.constant) Const(b.Op(c.op, VARIANT_VC).Word(20), c.value);
    else b.Op(c.op, VARIANT_VV).Word(20).Mem(LOS, c.value.Type, 16);
    // The marker: LOS(0) starts at zero, so it reads 1 afterwards only if the jump was not taken.
    b.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, QMTYPE_INT, 0).Int(1);
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    // Needed by the variable form; the constant forms and JMP do not read it.
    std::memcpy(Machine_Fixture::Globals(s) + 16, c.value.Value, 12);
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(Machine_Fixture::Get_Int(s, 0), c.jumps ? 0 : 1);
}

// A vector counts as zero only if all its components are zero, and -0.5 is tested as a float, not
// cut to 0 first. A string counts as true even with index 0, so JZ never jumps on it. JMP ignores
// the value in its row.
const Jump_Case JUMP_CASES[] = {
    {"JzZeroVectorJumps", Opcode::JZ, true, V(0, 0, 0), true},
    {"JzSmallVectorComponentStays", Opcode::JZ, true, V(0, 0, -0.5f), false},
    {"JzStringNeverJumps", Opcode::JZ, true, S(0), false},
    {"JzFloatZeroVariableJumps", Opcode::JZ, false, F(0), true},
    {"JnzIntJumps", Opcode::JNZ, true, I(1), true},
    {"JnzZeroStays", Opcode::JNZ, false, I(0), false},
    {"JmpAlwaysJumps", Opcode::JMP, true, I(0), true},
};

INSTANTIATE_TEST_SUITE_P(Branches, Jump_Test, testing::ValuesIn(JUMP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Handlers, NestedSwitchRestoresTheOuterValueAfterDeswitch) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::SWITCH, VARIANT_VV).Mem(LOS, QMTYPE_INT, 0);  // outer: 2
    // Opening the inner switch must keep the outer value rather than replace it, since the cases
    // come after the inner one has been closed.
    b.Op(Opcode::SWITCH, VARIANT_VV).Mem(LOS, QMTYPE_INT, 4);  // inner: 9
    b.Op(Opcode::DESWITCH);
    // An equal value goes on into the body and a different one jumps over its 20 bytes. If the
    // inner 9 were still current, the two markers would come out the other way round.
    b.Op(Opcode::CASE, VARIANT_VC).Word(20).Int(2);  // equal: runs the MOV
    b.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, QMTYPE_INT, 8).Int(1);
    b.Op(Opcode::CASE, VARIANT_VC).Word(20).Int(9);  // differs: skips the MOV
    b.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, QMTYPE_INT, 12).Int(1);
    b.Op(Opcode::DESWITCH);
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    Machine_Fixture::Put_Int(s, 0, 2);
    Machine_Fixture::Put_Int(s, 4, 9);
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(Machine_Fixture::Get_Int(s, 8), 1);
    EXPECT_EQ(Machine_Fixture::Get_Int(s, 12), 0);
    // Each DESWITCH undoes one SWITCH, so nothing stays open at the end. With no switch open the
    // current one is -1, not 0, because 0 would be a usable position.
    EXPECT_EQ(s->Data->Switch_Depth, 0u);
    EXPECT_EQ(s->Data->Current_Switch, -1);
}

TEST(Handlers, CaseComparesFloatsAsFloats) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::SWITCH, VARIANT_VV).Mem(LOS, QMTYPE_FLOAT, 0);
    // The bits of the two zeros differ, 0x00000000 against 0x80000000, so a comparison by word
    // would skip the body. LOS(0) is not set here because the segment starts zeroed.
    b.Op(Opcode::CASE, VARIANT_VC).Word(20).Float(-0.0f);  // 0.0 == -0.0 as floats
    b.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, QMTYPE_INT, 8).Int(1);
    b.Op(Opcode::DESWITCH);
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(Machine_Fixture::Get_Int(s, 8), 1);
}

// Code that must end the run with SCRIPT_ABORT. The loader refuses operands it can see are out
// of range, so those cases load valid code and then overwrite one word of it (patch_word at
// code offset patch_at), as a corrupted image or computed address would.
struct Abort_Case {
    const char* name;
    Code_Builder (*code)();
    // Both fields zero means no patch. Offset 0 alone is still usable: UnknownLinkedHandler
    // overwrites the first word with 0xFFFF.
    uint32_t patch_at = 0;
    uint32_t patch_word = 0;
};

// The opcode word is at offset 0 and the descriptor of the destination at 4, which is why the
// patches that spoil an operand use offset 4.
Code_Builder Mov_Int_To_Los() {
    Code_Builder b;
    b.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, QMTYPE_INT, 0).Int(1);
    b.Op(Opcode::FRET).Word(0);
    return b;
}

class Abort_Test : public testing::TestWithParam<Abort_Case> {};

TEST_P(Abort_Test, EndsTheRunWithScriptAbort) {
    Machine_Fixture m;
    const Abort_Case& c = GetParam();
    Script* s = m.Build_And_Link(Program_Source(c.code()));
    // Shows that the unpatched code was accepted, so that the abort comes from the run and not
    // from a refused load.
    ASSERT_TRUE(s->linked);
    // Has to come after linking, which checks the operands and rewrites the opcode words. Done
    // earlier, the patch would be refused or written over.
    if (c.patch_at || c.patch_word) Put_U32(s->Data->Code->Data + c.patch_at, c.patch_word);
    EXPECT_EQ(m.Run(s), Run_Outcome::Aborted);
    EXPECT_EQ(s->Data->Run_Status, SCRIPT_ABORT);
    EXPECT_EQ(s->Data->Instruction_Pointer, 0u);
}

// Each case breaks one bound. The patched LOS operands start inside the segment but would end at
// 62 + 4 = 66 and 60 + 12 = 72, so the check must cover the whole operand and not just its start.
// Registers are numbered 0 to 15, which makes 16 the first one outside. The STS patch meets a
// segment for which no block was made.
const Abort_Case ABORT_CASES[] = {
    {"StackPastTheEnd",
     [] {
         Code_Builder b;
         b.Op(Opcode::STACK).Word(1025);
         return b;
     }},
    {"StackBelowTheStart",
     [] {
         Code_Builder b;
         b.Op(Opcode::STACK).Word(-4);
         return b;
     }},
    {"StagedArgumentPastTheEnd",
     [] {
         Code_Builder b;
         // Leaves too little room for the vector: 1016 + 12 = 1028. Staged bytes are checked
         // although the stack top has not moved over them yet.
         b.Op(Opcode::STACK).Word(1016);
         b.Op(Opcode::QARG, VARIANT_VC).Vec(1, 2, 3);
         return b;
     }},
    {"CallWithAFullStack",
     [] {
         Code_Builder b;
         // Leaves room for one word, while a call has to save two, the return address and the
         // frame. The GOSUB target is the FRET right after it, so the jump itself is in order.
         b.Op(Opcode::STACK).Word(1020);
         b.Op(Opcode::GOSUB).Word(0);
         b.Op(Opcode::FRET).Word(0);
         return b;
     }},
    {"SeventeenthSwitch",
     [] {
         Code_Builder b;
         // Sixteen switches may be open at once. The one after that has to abort rather than write
         // past the saved values.
         for (int i = 0; i < 17; ++i) b.Op(Opcode::SWITCH, VARIANT_VV).Mem(LOS, QMTYPE_INT, 0);
         return b;
     }},
    {"DeswitchAtDepthZero",
     [] {
         Code_Builder b;
         b.Op(Opcode::DESWITCH);
         return b;
     }},
    {"CaseWithoutSwitch",
     [] {
         Code_Builder b;
         // A jump distance of 0 leads to the next instruction, so whether the case matches or not,
         // only the absence of an open switch can end the run.
         b.Op(Opcode::CASE, VARIANT_VC).Word(0).Int(1);
         b.Op(Opcode::FRET).Word(0);
         return b;
     }},
    {"OperandPastTheSegment", Mov_Int_To_Los, 4, Make_Memory_Descriptor(LOS, QMTYPE_INT, 62)},
    {"VectorOperandPastTheSegment",
     [] {
         Code_Builder b;
         b.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, QMTYPE_VECTOR, 0).Vec(1, 2, 3);
         return b;
     },
     4, Make_Memory_Descriptor(LOS, QMTYPE_VECTOR, 60)},
    {"RegisterSixteen", Mov_Int_To_Los, 4, Make_Memory_Descriptor(ACC, QMTYPE_INT, 16)},
    {"PerInstanceSegmentNotSetUp", Mov_Int_To_Los, 4, Make_Memory_Descriptor(STS, QMTYPE_INT, 0)},
    {"SegmentSix", Mov_Int_To_Los, 4, Make_Memory_Descriptor(6, QMTYPE_INT, 0)},
    {"JumpOutOfTheCode",
     [] {
         Code_Builder b;
         // Loads as a jump to the next instruction. The patch then turns the distance into -100,
         // and 8 - 100 = -92 lies before the start of the code.
         b.Op(Opcode::JMP).Word(0);
         b.Op(Opcode::FRET).Word(0);
         return b;
     },
     4, uint32_t(-100)},
    {"UnknownLinkedHandler", Mov_Int_To_Los, 0, 0xFFFF},
    {"ArgumentBelowTheStack",
     [] {
         Code_Builder b;
         // Outside a call the frame is at 0, so 4 bytes below it lies before the start of the
         // stack.
         b.Op(Opcode::MOV, VARIANT_VC).Mem(ARG, QMTYPE_INT, 4).Int(1);
         return b;
     }},
    {"ReturnToAnAddressOutsideAnyCode",
     [] {
         Code_Builder b;
         // The two staged words become ordinary stack contents once STACK moves the top over them.
         // FRETACC then takes them for the return address and frame that a call would have saved.
         b.Op(Opcode::QARG, VARIANT_VC).Int(7);
         b.Op(Opcode::QARG, VARIANT_VC).Int(12345);
         b.Op(Opcode::STACK).Word(8);
         b.Op(Opcode::FRETACC, VARIANT_VC).Word(0).Int(0);
         return b;
     }},
    {"FallingOffTheEndOfTheCode",
     [] {
         Code_Builder b;
         // After its 4 bytes there is nothing more to run. The end of the code counts as an abort,
         // not as a return.
         b.Op(Opcode::NOP);
         return b;
     }},
};

INSTANTIATE_TEST_SUITE_P(Bounds, Abort_Test, testing::ValuesIn(ABORT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Handlers, ARunCannotStartOutsideItsOwnCode) {
    Machine_Fixture m;
    Script* s = m.Build_And_Link(Program_Source(Code_Builder().Op(Opcode::FRET).Word(0)));
    // Gives the machine a second piece of code, so a start beyond the first program is not refused
    // merely because no other code is loaded.
    m.Add("OTHER", Program_Source(Code_Builder().Op(Opcode::FRET).Word(0)));
    // The code is 8 bytes long, so 8 is the first offset past it.
    EXPECT_EQ(m.Run(s, 8), Run_Outcome::Aborted);
    EXPECT_EQ(m.Run(s, 40), Run_Outcome::Aborted);
}

TEST(Handlers, FretAtDepthZeroEndsWithTheInstructionPointerNull) {
    Machine_Fixture m;
    Code_Builder b;
    // These three must pass without touching the stack or the status, or the FRET after them would
    // not end the run normally.
    b.Op(Opcode::NOP).Op(Opcode::LOCK_STACK).Op(Opcode::LINENO).U32(Make_Line_Word(0, 3));
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    EXPECT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(s->Data->Instruction_Pointer, 0u);
    // A normal end leaves the status as it was. The null instruction pointer shows that the run is
    // over, and the status tells an abort from it.
    EXPECT_EQ(s->Data->Run_Status, SCRIPT_RUNNING);
}

TEST(Handlers, AnEndlessLoopIsSuspendedAfterTheCallBudgetAndContinues) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::ADD, VARIANT_VC).Reg(REGISTER_STORE_TO_OPERAND).Mem(LOS, QMTYPE_INT, 0).Int(1);
    // Back to the start: the ADD takes 4 + 1 + 8 + 8 = 21 bytes and the JMP 8, together 29.
    b.Op(Opcode::JMP).Word(-29);
    Script* s = m.Build_And_Link(Program_Source(b));
    EXPECT_EQ(m.Run(s, 0, 1000), Run_Outcome::Suspended);
    // One round is two instructions, so a budget of 1000 gives 500 additions. It runs out right
    // after a JMP, which is why the instruction pointer stands at the start of the code.
    EXPECT_EQ(Machine_Fixture::Get_Int(s, 0), 500);
    EXPECT_EQ(s->Data->Instruction_Pointer, s->Data->Code_Base());
    // Called directly instead of through the fixture so that it goes on from the saved position.
    // Ten more instructions add 5.
    EXPECT_EQ(Run_Script_Code(*s->Data, 10), Run_Outcome::Suspended);
    EXPECT_EQ(Machine_Fixture::Get_Int(s, 0), 505);
}

TEST(Handlers, BuiltinCallBecomesCgosubAndWritesRegisterZero) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::QARG, VARIANT_VC).Float(0.5f);  // 0
    // The operand is the index of the called function in the program's function table, not a
    // distance. Linking puts the opcode for a builtin call in its place once the name is bound to
    // one.
    b.Op(Opcode::EGOSUB).Word(0);                // 12
    // A builtin does not remove its arguments either, so the caller takes the float off.
    b.Op(Opcode::STACK).Word(-4);
    b.Op(Opcode::FPOST).Reg(1);
    b.Op(Opcode::FRET).Word(0);
    Program_Source p(b);
    p.Calls("qm_sin");
    Script* s = m.Build_And_Link(p);
    const Function_Record& bound = s->Data->Tables->Functions[0];
    EXPECT_EQ(bound.C_Function, 1);
    EXPECT_EQ(Linked_Variant(Get_U32(s->Data->Code->Data + 12)),
              Find_Opcode_Variant(Make_Instruction_Word(Opcode::CGOSUB, VARIANT_VC)));
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(s->Data->Registers[1].Type, QMTYPE_FLOAT);
    EXPECT_FLOAT_EQ(s->Data->Registers[1].Float(), std::sin(0.5f));
    EXPECT_EQ(s->Data->Stack_Top, 0u);
}

TEST(Handlers, ACallIntoAnotherProgramRunsOnThatProgramsData) {
    Machine_Fixture m;
    Code_Builder lib;
    // Reads offset 0 of whatever data is current. Both programs hold a value there, 77 in LIB and
    // 5 in MAIN, so the result shows whose data the called code ran on.
    lib.Op(Opcode::FRETACC, VARIANT_VV).Word(0).Mem(LOS, QMTYPE_INT, 0);
    Program_Source library(lib);
    library.Defines("Get", 0).Global("Value", 0, QMTYPE_INT);
    Code_Builder main;
    main.Op(Opcode::EGOSUB).Word(0);
    main.Op(Opcode::FPOST).Reg(1);
    // Checks the way back: the 3 must land in MAIN's data, and the same offset in LIB must stay 0.
    main.Op(Opcode::MOV, VARIANT_VC).Mem(LOS, QMTYPE_INT, 4).Int(3);  // back on its own data
    main.Op(Opcode::FRET).Word(0);
    Program_Source caller(main);
    caller.Calls("Get");
    Script* b = m.Add("LIB", library);
    Script* a = m.Add("MAIN", caller);
    // Linking waits until both programs are loaded, since the call in MAIN is resolved by name
    // against LIB.
    ASSERT_TRUE(m.Link().ok());
    Machine_Fixture::Put_Int(b, 0, 77);
    Machine_Fixture::Put_Int(a, 0, 5);
    ASSERT_EQ(m.Run(a), Run_Outcome::Ended);
    EXPECT_EQ(a->Data->Registers[1].Int(), 77);
    EXPECT_EQ(Machine_Fixture::Get_Int(a, 4), 3);
    EXPECT_EQ(Machine_Fixture::Get_Int(b, 4), 0);
}

// A staged argument read from the stack may overlap the staging area itself: the bytes are
// staged as they were before the copy.
TEST(Handlers, AnArgumentOverlappingTheStagedBytesIsStagedAsItWas) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::QARG, VARIANT_VC).Vec(1, 2, 3);                   // stack bytes 0..12
    // Source and target share bytes 12 to 16. Those are still zero before the copy, so the
    // components are 2, 3 and 0. A plain forward copy would write 2 there first and then read it
    // back as the third component.
    b.Op(Opcode::QARG, VARIANT_VV).Mem(STK, QMTYPE_VECTOR, 0, 4);  // bytes 4..16 to 12..24
    // Moves the top over both staged vectors, so that the second one can be read as the 12 bytes
    // below it.
    b.Op(Opcode::STACK).Word(24);
    b.Op(Opcode::MOV, VARIANT_VV).Mem(LOS, QMTYPE_VECTOR, 0).Mem(STK, QMTYPE_VECTOR, 12);
    // Takes the 24 bytes off again so that FRET finds the stack empty and ends the run.
    b.Op(Opcode::STACK).Word(-24);
    b.Op(Opcode::FRET).Word(0);
    Script* s = m.Build_And_Link(Program_Source(b));
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(Machine_Fixture::Get_Float(s, 0), 2.0f);
    EXPECT_EQ(Machine_Fixture::Get_Float(s, 4), 3.0f);
    EXPECT_EQ(Machine_Fixture::Get_Float(s, 8), 0.0f);
}

TEST(Handlers, VariableArgumentsReachABuiltinAndTheStackIsAddressedFromTheTop) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::QARG, VARIANT_VV).Mem(LOS, QMTYPE_VECTOR, 0);  // 0
    b.Op(Opcode::EGOSUB).Word(0);                               // 12
    b.Op(Opcode::STACK).Word(-12);                              // 20
    // Has to save the result before the second call, which overwrites register 0.
    b.Op(Opcode::FPOST).Reg(4);                                 // 28
    b.Op(Opcode::QARG, VARIANT_VC).Int(5);                      // 33
    b.Op(Opcode::GOSUB).Word(21);                               // 45 -> 74
    b.Op(Opcode::STACK).Word(-4);                               // 53
    b.Op(Opcode::FPOST).Reg(5);                                 // 61
    b.Op(Opcode::FRET).Word(0);                                 // 66
    ASSERT_EQ(b.Here(), 74u);
    // Inside the call the argument is the 12th byte below the top (argument, return, frame).
    b.Op(Opcode::FRETACC, VARIANT_VV).Word(0).Mem(STK, QMTYPE_INT, 12);
    Program_Source p(b);
    p.Calls("VectorMag");
    Script* s = m.Build_And_Link(p);
    // The squares add up to 9 + 16 + 144 = 169, so the magnitude is 13.
    Machine_Fixture::Put_Vector(s, 0, 3, 4, 12);
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    EXPECT_EQ(s->Data->Registers[4].Type, QMTYPE_FLOAT);
    EXPECT_FLOAT_EQ(s->Data->Registers[4].Float(), 13.0f);
    EXPECT_EQ(s->Data->Registers[5].Int(), 5);
}

TEST(Handlers, PerInstanceAndExternOperandsReachTheirSegments) {
    Machine_Fixture m;
    Program_Source exporter(Code_Builder().Op(Opcode::FRET).Word(0));
    exporter.Global("Shared", 4, QMTYPE_FLOAT);
    Code_Builder b;
    // The target is byte 4 of the per-instance data, from index 0 plus displacement 4. The source
    // index names the first import, not an offset, and linking leads it to byte 4 of EXPORTER's
    // data.
    b.Op(Opcode::MOV, VARIANT_VV).Mem(STS, QMTYPE_FLOAT, 0, 4).Mem(EXS, QMTYPE_FLOAT, 0);
    b.Op(Opcode::FRET).Word(0);
    Program_Source user(b);
    user.Import("Shared", QMTYPE_FLOAT);
    // Declares enough per-instance data for the operand, which ends at 4 + 4 = 8, so that the
    // loader accepts it.
    user.file.Instance_Data_Size = 8;
    Script* e = m.Add("EXPORTER", exporter);
    Script* s = m.Add("USER", user);
    ASSERT_TRUE(m.Link().ok());
    // The test provides the per-instance block itself. Without one, an STS operand aborts the run.
    s->Data->Sdata_Segment = m.manager->New_Block(8);
    Machine_Fixture::Put_Float(e, 4, 2.5f);
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    float got;
    std::memcpy(&got, s->Data->Sdata_Segment->Data + 4, 4);
    EXPECT_EQ(got, 2.5f);
}

TEST(Handlers, StructResultsGetRegisterStorageOfTheirSize) {
    Machine_Fixture m;
    Code_Builder b;
    // 0 + 8 + 13 = 21, the start of the FRETACC that acts as the called function.
    b.Op(Opcode::GOSUB).Word(13);                              // 0 -> 21
    b.Op(Opcode::FPOST).Reg(2);                                // 8
    b.Op(Opcode::FRET).Word(0);                                // 13
    b.Op(Opcode::FRETACC, VARIANT_VV).Word(0).Mem(LOS, 6, 0);  // 21
    // Gives type 6 a size of 20 bytes. That is more than the 12 a register value holds, so the
    // register needs storage elsewhere.
    Program_Source p(b);
    p.Type("Big", 6, 20);
    Script* s = m.Build_And_Link(p);
    // The bytes are all different and none is zero, so a short or shifted copy shows up.
    for (int i = 0; i < 20; ++i) Machine_Fixture::Globals(s)[i] = uint8_t(i + 1);
    ASSERT_EQ(m.Run(s), Run_Outcome::Ended);
    const Script_Data& d = *s->Data;
    ASSERT_EQ(d.Registers[2].Type, 6u);
    // Each register holds its own storage (a script address), not the bytes themselves.
    EXPECT_NE(d.Registers[2].Word(), d.Registers[0].Word());
    // Turns the script address into a host pointer for the full 20 bytes. The copy in register 2
    // must match the struct even though it has storage apart from register 0.
    const uint8_t* copy = d.Memory->Resolve(d.Registers[2].Word(), 20);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(0, std::memcmp(copy, Machine_Fixture::Globals(s), 20));
}

}  // namespace
