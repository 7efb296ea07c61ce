// Expressions: type pairs, constant folding by type and the code of small expressions.
#include "compiler_fixture.h"

#include <bit>
#include <cmath>
#include <functional>

namespace {

using Eval_Test = Compiler_Core_Test;

// Gives the bit pattern of a float, so results are compared exactly and a float 1.0 is told apart
// from an integer 1.
uint32_t fbits(float value) { return std::bit_cast<uint32_t>(value); }

// With int, float and vector counted as 0, 1 and 2, the pair is 3 * left + right: vector with
// float is 3 * 2 + 1 = 7, float with vector is 3 * 1 + 2 = 5. The listed pairs with a string,
// void, function or user type all share 9.
TEST_F(Eval_Test, EveryOrderedPairOfTypesHasItsPairNumber) {
    struct Case {
        uint32_t left, right;
        int32_t pair;
    } cases[] = {
        {QMTYPE_INT, QMTYPE_INT, 0},        {QMTYPE_INT, QMTYPE_FLOAT, 1},
        {QMTYPE_INT, QMTYPE_VECTOR, 2},     {QMTYPE_FLOAT, QMTYPE_INT, 3},
        {QMTYPE_FLOAT, QMTYPE_FLOAT, 4},    {QMTYPE_FLOAT, QMTYPE_VECTOR, 5},
        {QMTYPE_VECTOR, QMTYPE_INT, 6},     {QMTYPE_VECTOR, QMTYPE_FLOAT, 7},
        {QMTYPE_VECTOR, QMTYPE_VECTOR, 8},  {QMTYPE_STRING, QMTYPE_STRING, 9},
        {QMTYPE_INT, QMTYPE_STRING, 9},     {QMTYPE_VOID, QMTYPE_INT, 9},
        {QMTYPE_C_FUNCTION, QMTYPE_INT, 9}, {BASE_USER_TYPE, BASE_USER_TYPE, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(type_pair(int32_t(c.left), int32_t(c.right)), c.pair) << c.left << "," << c.right;
}

// Two strings have type pair 9, yet their copy is emitted as MOV with 10, so the assignment
// chooses the number itself instead of taking it from type_pair.
TEST_F(Eval_Test, SameTypeCopyOfAnotherTypeIsMarkedTen) {
    Expr_Operand s = declare("s", QMTYPE_STRING, STORAGE_FILE);
    Expr_Operand t = declare("t", QMTYPE_STRING, STORAGE_FILE);
    assign_expression(s, ASSIGN_COPY, t);
    EXPECT_EQ(block_summary(take_expression_block({})), "MOV.VV.10 LOS(0)+0:4,LOS(4)+0:4");
}

// One folding example. The expression sits in a callable so that it is built inside the checking
// loop, and value holds the expected raw words: one for a scalar, three for a vector, with floats
// given as bit patterns.
struct Fold_Case {
    const char* text;
    std::function<Expr_Operand()> build;
    uint32_t type;
    uint32_t value[3];
};

// The left operand's type governs the fold and the right one is converted to it: 2 * 1.5 is the
// int 2 * 1 = 2, while 2.5 * 2 is the float 5.0. Likewise 2 < 2.5 compares 2 with 2 and is false.
TEST_F(Eval_Test, ConstantOperandsFoldByTheirTypes) {
    auto I = int_constant;
    auto F = float_constant;
    auto V = vector_constant;
    auto B = binary_expression;
    // Integer cases pin the edges: a shift by 33 acts as a shift by 1, division truncates toward
    // zero, so -7 / 2 is -3 with remainder -1, and overflow wraps, so INT_MAX + 1 is INT_MIN.
    // Float comparisons yield 1.0 or 0.0, but && on floats or vectors stores the integer word 1 in
    // the first word while keeping the left type; for VEC(0,1,0) && 1 the other two words stay
    // those of the left vector.
    const Fold_Case cases[] = {
        {"1 + 2 * 3", [&] { return B("+", I(1), B("*", I(2), I(3))); }, QMTYPE_INT, {7}},
        {"0x10 >> 1", [&] { return B(">>", I(16), I(1)); }, QMTYPE_INT, {8}},
        {"-8 >> 1", [&] { return B(">>", I(-8), I(1)); }, QMTYPE_INT, {uint32_t(-4)}},
        {"1 << 33", [&] { return B("<<", I(1), I(33)); }, QMTYPE_INT, {2}},
        {"-7 / 2", [&] { return B("/", I(-7), I(2)); }, QMTYPE_INT, {uint32_t(-3)}},
        {"-7 % 2", [&] { return B("%", I(-7), I(2)); }, QMTYPE_INT, {uint32_t(-1)}},
        {"INT_MIN / -1",
         [&] { return B("/", I(INT32_MIN), I(-1)); },
         QMTYPE_INT,
         {uint32_t(INT32_MIN)}},
        {"INT_MAX + 1",
         [&] { return B("+", I(INT32_MAX), I(1)); },
         QMTYPE_INT,
         {uint32_t(INT32_MIN)}},
        {"6 & 3", [&] { return B("&", I(6), I(3)); }, QMTYPE_INT, {2}},
        {"6 ^ 3", [&] { return B("^", I(6), I(3)); }, QMTYPE_INT, {5}},
        {"6 | 3", [&] { return B("|", I(6), I(3)); }, QMTYPE_INT, {7}},
        {"2 * 1.5", [&] { return B("*", I(2), F(1.5f)); }, QMTYPE_INT, {2}},
        {"2.5 * 2", [&] { return B("*", F(2.5f), I(2)); }, QMTYPE_FLOAT, {fbits(5.0f)}},
        {"1.5 + 2.25", [&] { return B("+", F(1.5f), F(2.25f)); }, QMTYPE_FLOAT, {fbits(3.75f)}},
        {"2.7 < 2.9", [&] { return B("<", F(2.7f), F(2.9f)); }, QMTYPE_FLOAT, {fbits(1.0f)}},
        {"2.5 < 3", [&] { return B("<", F(2.5f), I(3)); }, QMTYPE_FLOAT, {fbits(1.0f)}},
        {"2.5 == 2", [&] { return B("==", F(2.5f), I(2)); }, QMTYPE_FLOAT, {fbits(0.0f)}},
        {"2 < 2.5", [&] { return B("<", I(2), F(2.5f)); }, QMTYPE_INT, {0}},
        {"3 == 3.9", [&] { return B("==", I(3), F(3.9f)); }, QMTYPE_INT, {1}},
        {"1.0 / 0.0", [&] { return B("/", F(1.0f), F(0.0f)); }, QMTYPE_FLOAT, {fbits(INFINITY)}},
        {"VEC + VEC",
         [&] { return B("+", V(1, 2, 3), V(1, 1, 1)); },
         QMTYPE_VECTOR,
         {fbits(2), fbits(3), fbits(4)}},
        {"VEC * VEC",
         [&] { return B("*", V(1, 2, 3), V(2, 2, 2)); },
         QMTYPE_VECTOR,
         {fbits(2), fbits(4), fbits(6)}},
        {"-VEC(1.0, 2.0, 3.0)",
         [&] { return unary_expression(V(1, 2, 3), '-'); },
         QMTYPE_VECTOR,
         {fbits(-1), fbits(-2), fbits(-3)}},
        {"0 && 5", [&] { return B("&&", I(0), I(5)); }, QMTYPE_INT, {0}},
        {"2 || 0", [&] { return B("||", I(2), I(0)); }, QMTYPE_INT, {1}},
        {"0.5 && 1", [&] { return B("&&", F(0.5f), I(1)); }, QMTYPE_FLOAT, {1}},
        {"VEC(0,1,0) && 1",
         [&] { return B("&&", V(0, 1, 0), I(1)); },
         QMTYPE_VECTOR,
         {1, fbits(1), 0}},
        {"!0", [&] { return unary_expression(I(0), '!'); }, QMTYPE_INT, {1}},
        {"!5", [&] { return unary_expression(I(5), '!'); }, QMTYPE_INT, {0}},
        {"~5", [&] { return unary_expression(I(5), '~'); }, QMTYPE_INT, {uint32_t(-6)}},
        {"-3", [&] { return unary_expression(I(3), '-'); }, QMTYPE_INT, {uint32_t(-3)}},
        {"-2.5", [&] { return unary_expression(F(2.5f), '-'); }, QMTYPE_FLOAT, {fbits(-2.5f)}},
    };
    for (const Fold_Case& c : cases) {
        Expr_Operand result = c.build();
        EXPECT_EQ(result.kind, OPERAND_CONSTANT) << c.text;
        EXPECT_EQ(uint32_t(result.type), c.type) << c.text;
        // Only a vector fills three words; for scalars the remaining words are not part of the
        // result and are not compared.
        int words = c.type == QMTYPE_VECTOR ? 3 : 1;
        for (int w = 0; w < words; ++w)
            EXPECT_EQ(result.value[w], c.value[w]) << c.text << " " << w;
    }
    // Checked once after the loop, because an instruction emitted by one of the folds would still
    // be waiting in the pending block.
    EXPECT_EQ(block_summary(take_expression_block({})), "") << "folding emits nothing";
    EXPECT_TRUE(message_codes().empty());
}

// Components are converted by value, not copied as integer words: 1 becomes 1.0 and -3 becomes
// -3.0, next to a literal that was a float already.
TEST_F(Eval_Test, VecOfIntegerLiteralsHoldsFloats) {
    Expr_Operand v = vector_from_constants(int_constant(1), float_constant(2.5f), int_constant(-3));
    EXPECT_EQ(v.type, int32_t(QMTYPE_VECTOR));
    EXPECT_EQ(v.value[0], fbits(1.0f));
    EXPECT_EQ(v.value[1], fbits(2.5f));
    EXPECT_EQ(v.value[2], fbits(-3.0f));
}

// Folding would have to divide by zero in the compiler, so the division is emitted instead. The
// constant 7 is first moved to accumulator 1, as the DIV takes its left operand from memory and
// its constant on the right.
TEST_F(Eval_Test, ConstantDivisionByZeroIsLeftToRunTime) {
    Expr_Operand result = binary_expression("/", int_constant(7), int_constant(0));
    EXPECT_EQ(result.kind, OPERAND_ACCUMULATOR);
    EXPECT_EQ(block_summary(take_expression_block(result)),
              "MOV.VC.0 ACC(1)+0:1,i:7; DIV.VC.0 r1,ACC(1)+0:1,i:0");
    // The right side is converted to the left's int type before the zero check, so 0.5 becomes 0
    // and this division is not folded either. It starts in r1 again because the previous block has
    // been handed over.
    result = binary_expression("/", int_constant(7), float_constant(0.5f));
    EXPECT_EQ(block_summary(take_expression_block(result)),
              "MOV.VC.0 ACC(1)+0:1,i:7; DIV.VC.1 r1,ACC(1)+0:1,f:0.5")
        << "an int divided by a float below 1 in magnitude divides by zero";
    EXPECT_TRUE(message_codes().empty());
}

// Supplies one file variable of each basic type, with a second int and vector, to expressions
// whose code is compared as text. Scalars take 4 bytes and vectors 12, which gives the offsets 0,
// 4, 8, 12, 24 and 36 that the expected strings name; adding or reordering a declaration shifts
// them.
class Eval_Code_Test : public Compiler_Core_Test {
protected:
    void SetUp() override {
        // The base must run first: it resets the compiler and begins the module that the
        // declarations go into.
        Compiler_Core_Test::SetUp();
        i = declare("i", QMTYPE_INT, STORAGE_FILE);     // LOS 0
        j = declare("j", QMTYPE_INT, STORAGE_FILE);     // LOS 4
        f = declare("f", QMTYPE_FLOAT, STORAGE_FILE);   // LOS 8
        v = declare("v", QMTYPE_VECTOR, STORAGE_FILE);  // LOS 12
        w = declare("w", QMTYPE_VECTOR, STORAGE_FILE);  // LOS 24
        s = declare("s", QMTYPE_STRING, STORAGE_FILE);  // LOS 36
    }
    // Assigned anew by each SetUp, so an expression built afterwards refers to variables of the
    // current module.
    Expr_Operand i, j, f, v, w, s;
};

// One code generation example: the instructions expected from the expression and the message codes
// expected with them. In this table a refused expression has empty code and a single message.
struct Code_Case {
    const char* text;
    std::function<Expr_Operand()> build;
    const char* code;
    std::vector<int32_t> messages;
};

// A constant on the left is moved to the right and the register marked swapped, so 3 - i is SUB
// with "r1s". Unary operators reuse binary ones: -i is 0 - i, !i is i == 0 and ~i is i ^ -1.
// Compound assignment writes back to its left operand, shown by ">", and a plain copy needs no
// register at all. A chained assignment stores j first, then copies j into i.
TEST_F(Eval_Code_Test, ExpressionsEmitTheirInstructionSequences) {
    auto I = int_constant;
    auto F = float_constant;
    auto B = binary_expression;
    auto A = assign_expression;
    // The string case expects index 9 because a fresh module already holds nine strings.
    // Unsuitable operand types end in message 13, assigning an int to a string in 14, and an
    // unknown operator in 9.
    const Code_Case cases[] = {
        {"i + 2 * 3",
         [&] { return B("+", i, B("*", I(2), I(3))); },
         "ADD.VC.0 r1,LOS(0)+0:1,i:6",
         {}},
        {"3 - i", [&] { return B("-", I(3), i); }, "SUB.VC.0 r1s,LOS(0)+0:1,i:3", {}},
        {"2.0 * i", [&] { return B("*", F(2.0f), i); }, "MUL.VC.1 r1s,LOS(0)+0:1,f:2", {}},
        {"v + w", [&] { return B("+", v, w); }, "ADD.VV.8 r1,LOS(12)+0:3,LOS(24)+0:3", {}},
        {"i < f", [&] { return B("<", i, f); }, "LT.VV.1 r1,LOS(0)+0:1,LOS(8)+0:2", {}},
        {"(i + j) * (i - j)",
         [&] {
             // Named locals fix the order of the two emissions. C++ does not specify the order in
             // which function arguments are evaluated, so nesting both calls in the product could
             // put the difference into r1 and the sum into r2.
             Expr_Operand sum = B("+", i, j);
             Expr_Operand difference = B("-", i, j);
             return B("*", sum, difference);
         },
         "ADD.VV.0 r1,LOS(0)+0:1,LOS(4)+0:1; SUB.VV.0 r2,LOS(0)+0:1,LOS(4)+0:1; "
         "MUL.VV.0 r1,ACC(1)+0:1,ACC(2)+0:1",
         {}},
        {"-i", [&] { return unary_expression(i, '-'); }, "SUB.VC.0 r1s,LOS(0)+0:1,i:0", {}},
        {"!i", [&] { return unary_expression(i, '!'); }, "EQ.VC.0 r1,LOS(0)+0:1,i:0", {}},
        {"~i", [&] { return unary_expression(i, '~'); }, "BXOR.VC.0 r1,LOS(0)+0:1,i:-1", {}},
        {"-v", [&] { return unary_expression(v, '-'); }, "SUB.VC.8 r1s,LOS(12)+0:3,v:(0,0,0)", {}},
        {"f = i", [&] { return A(f, ASSIGN_COPY, i); }, "MOV.VV.3 LOS(8)+0:2,LOS(0)+0:1", {}},
        {"i = 2.5", [&] { return A(i, ASSIGN_COPY, F(2.5f)); }, "MOV.VC.1 LOS(0)+0:1,f:2.5", {}},
        {"v = i", [&] { return A(v, ASSIGN_COPY, i); }, "MOV.VV.6 LOS(12)+0:3,LOS(0)+0:1", {}},
        {"i = v", [&] { return A(i, ASSIGN_COPY, v); }, "MOV.VV.2 LOS(0)+0:1,LOS(12)+0:3", {}},
        {"i++", [&] { return A(i, ASSIGN_ADD, I(1)); }, "ADD.VC.0 r1>,LOS(0)+0:1,i:1", {}},
        {"f -= i",
         [&] { return A(f, ASSIGN_SUBTRACT, i); },
         "SUB.VV.3 r1>,LOS(8)+0:2,LOS(0)+0:1",
         {}},
        {"i = j = 3",
         [&] { return A(i, ASSIGN_COPY, A(j, ASSIGN_COPY, I(3))); },
         "MOV.VC.0 LOS(4)+0:1,i:3; MOV.VV.0 LOS(0)+0:1,LOS(4)+0:1",
         {}},
        {"s = \"abc\"",
         [&] { return A(s, ASSIGN_COPY, string_constant(add_module_string("abc"))); },
         "MOV.VC.10 LOS(36)+0:4,s:9",
         {}},
        {"v * 2.0", [&] { return B("*", v, F(2.0f)); }, "", {13}},
        {"\"a\" == s", [&] { return B("==", string_constant(9), s); }, "", {13}},
        {"~f", [&] { return unary_expression(f, '~'); }, "", {13}},
        {"!v", [&] { return unary_expression(v, '!'); }, "", {13}},
        {"s = i", [&] { return A(s, ASSIGN_COPY, i); }, "", {14}},
        {"v += 1", [&] { return A(v, ASSIGN_ADD, I(1)); }, "", {13}},
        {"3 = 4", [&] { return A(I(3), ASSIGN_COPY, I(4)); }, "", {13}},
        {"i ?? j", [&] { return B("??", i, j); }, "", {9}},
        {"i <> j", [&] { return B("<>", i, j); }, "", {9}},
        {"i &&& j", [&] { return B("&&&", i, j); }, "", {9}},
        {"i = j as an operation", [&] { return B("=", i, j); }, "", {9}},
        {"no operator", [&] { return B("", i, j); }, "", {9}},
        {"i >= j", [&] { return B(">=", i, j); }, "GE.VV.0 r1,LOS(0)+0:1,LOS(4)+0:1", {}},
        {"i op 11= j", [&] { return A(i, 11, j); }, "", {9}},
    };
    for (const Code_Case& c : cases) {
        // Restarts offsets, string numbers, accumulators and messages, which the expected texts
        // count from the start. The callables reach i, j and the others through the fixture, so
        // they pick up the newly declared operands.
        SetUp();  // a fresh module for every case
        Expr_Operand result = c.build();
        EXPECT_EQ(block_summary(take_expression_block(result)), c.code) << c.text;
        EXPECT_EQ(message_codes(), c.messages) << c.text;
    }
}

// Unlike in folding, a constant on the left does not set the type: 2.0 * i is an int because i is
// the first variable, while f < i takes float from f.
TEST_F(Eval_Code_Test, ResultTypeIsTheFirstVariableOperand) {
    EXPECT_EQ(binary_expression("*", float_constant(2.0f), i).type, int32_t(QMTYPE_INT));
    EXPECT_EQ(binary_expression("<", f, i).type, int32_t(QMTYPE_FLOAT));
    Expr_Operand assigned = assign_expression(i, ASSIGN_ADD, int_constant(1));
    EXPECT_EQ(assigned.kind, OPERAND_VARIABLE) << "x++ yields the variable with its new value";
}

TEST_F(Eval_Code_Test, ReadOnlyTargetIsReportedAndStillAssigned) {
    // Marks a copy of the operand, leaving i itself writable; both still name the variable at LOS
    // 0.
    Expr_Operand constant_target = i;
    constant_target.read_only = 1;
    assign_expression(constant_target, ASSIGN_COPY, j);
    EXPECT_EQ(message_codes(), std::vector<int32_t>{26});
    EXPECT_EQ(block_summary(take_expression_block({})), "MOV.VV.0 LOS(0)+0:1,LOS(4)+0:1");
}

TEST_F(Eval_Code_Test, AccumulatorsAreFreedWhenTheExpressionIsHandedOver) {
    // Statement instructions read an expression's result right after its code, so no
    // accumulator stays taken across statements: the twentieth statement still gets r1, r2.
    for (int statement = 0; statement < 20; ++statement) {
        // Handing the block over is what releases the accumulator, even though the returned block
        // is dropped here.
        take_expression_block(binary_expression("+", i, j));
    }
    Expr_Operand sum = binary_expression("+", i, j);
    Expr_Operand difference = binary_expression("-", i, j);
    Expr_Operand result = binary_expression("*", sum, difference);
    EXPECT_EQ(block_summary(take_expression_block(result)),
              "ADD.VV.0 r1,LOS(0)+0:1,LOS(4)+0:1; SUB.VV.0 r2,LOS(0)+0:1,LOS(4)+0:1; "
              "MUL.VV.0 r1,ACC(1)+0:1,ACC(2)+0:1");
    // Number 0 counts as taken although no expression holds it, which is why the first result
    // lands in r1.
    EXPECT_TRUE(accumulator_in_use(0));
}

// Asks for a number that does not fit the four bits of a register operand. It is answered with
// message 9 and accumulator 0 instead of an offset outside the set.
TEST_F(Eval_Code_Test, AccumulatorNumbersStayInRange) {
    Expr_Operand out;
    make_accumulator(&out, 16);
    EXPECT_EQ(message_codes(), std::vector<int32_t>{9});
    EXPECT_EQ(out.offset, 0);
    // With every accumulator holding a pending result none can be reused: the compile stops.
    for (int n = 1; n < ACCUMULATOR_COUNT; ++n) make_accumulator(&out, n);
    // The 1 returned here is not a free accumulator but a fallback after the second message 9; the
    // fatal state tells the caller to stop.
    EXPECT_EQ(first_free_accumulator(), 1);
    EXPECT_EQ(message_codes(), (std::vector<int32_t>{9, 9}));
    EXPECT_TRUE(compiler_fatal());
}

TEST_F(Eval_Code_Test, FifteenPendingResultsStillCompile) {
    // (i+j) * ((i+j) * (... (i+j) ...)) keeps one sum pending per level.
    std::vector<Expr_Operand> sums;
    // Nothing consumes these sums yet, so each one holds an accumulator of its own, numbers 1 to
    // 15.
    for (int level = 0; level < 15; ++level) sums.push_back(binary_expression("+", i, j));
    Expr_Operand product = sums.back();
    // The innermost sum is already the starting product, so the loop begins at level 13. Each
    // product takes over its left operand's accumulator and frees the right one: 14 with 15 leaves
    // 14, then 13 with 14 leaves 13, down to 1.
    for (int level = 13; level >= 0; --level)
        product = binary_expression("*", sums[level], product);
    EXPECT_TRUE(message_codes().empty());
    EXPECT_EQ(product.offset, 1);
    EXPECT_EQ(first_free_accumulator(), 2) << "the product freed all but its own";
    EXPECT_TRUE(message_codes().empty());
}

// A string counts as a scalar here even though type_pair groups it with the other non-arithmetic
// types; the vector is the one that does not.
TEST_F(Eval_Code_Test, ScalarsAreIntFloatAndString) {
    EXPECT_TRUE(is_scalar(i));
    EXPECT_TRUE(is_scalar(f));
    EXPECT_TRUE(is_scalar(s));
    EXPECT_FALSE(is_scalar(v));
}

}  // namespace
