/*
 * Turns each operator of a source expression into either a folded constant or one emitted
 * instruction. binary_expression looks the operator text up in Operator_Table, derives a type pair
 * from both operands and asks Fold_Table for a folder; the same slot decides whether variables of
 * those types are accepted. Results that must wait for a later operator sit in accumulators,
 * tracked with the open code block in the single Eval_State. Operands are released before the
 * result's accumulator is claimed, so a chain of operators keeps reusing low numbers.
 * take_expression_block ends an expression by detaching the block and releasing the accumulators,
 * and reset_accumulators puts the state back to its start.
 */
#include "Codewright/compiler/EVAL.h"

#include "Codewright/compiler/METACODE.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/compiler_position.h"
#include "aisystem/instruction.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

struct Operator_Row {
    const char* text;
    Opcode opcode;
};

constexpr Operator_Row Operator_Table[] = {
    {"*", Opcode::MUL},   {"/", Opcode::DIV},  {"%", Opcode::MOD},  {"+", Opcode::ADD},
    {"-", Opcode::SUB},   {"<<", Opcode::SHL}, {">>", Opcode::SHR}, {"<", Opcode::LT},
    {">", Opcode::GT},    {"<=", Opcode::LE},  {">=", Opcode::GE},  {"!=", Opcode::NE},
    {"==", Opcode::EQ},   {"&", Opcode::BAND}, {"^", Opcode::BXOR}, {"|", Opcode::BOR},
    {"&&", Opcode::LAND}, {"||", Opcode::LOR}, {"=", Opcode::MOV},
};

// Opcodes of the assignment operator codes 0 to 10.
const Opcode Assignment_Opcodes[] = {Opcode::MOV,  Opcode::MUL,  Opcode::DIV, Opcode::MOD,
                                     Opcode::ADD,  Opcode::SUB,  Opcode::SHL, Opcode::SHR,
                                     Opcode::BAND, Opcode::BXOR, Opcode::BOR};

// ---- Folding -------------------------------------------------------------------------------

// Replaces the left constant's value by the result; false when the operation has no value to
// fold to (an integer division or remainder by zero), which leaves it to run time.
using Fold_Operation = bool (*)(Opcode, Expr_Operand&, const Expr_Operand&);

float word_float(uint32_t word) { return std::bit_cast<float>(word); }
uint32_t float_word(float value) { return std::bit_cast<uint32_t>(value); }

// Float to int toward zero as the machine converts; a NaN or a value out of range gives the
// integer indefinite value, never undefined behaviour.
int32_t truncate_to_int(float value) {
    // The limits are the nearest floats outside the int range: floats just below -2147483648 are
    // 256 apart, so "greater than -2147483904" still admits -2147483648 itself. Written as a
    // negated test so that a NaN, which fails both comparisons, takes the INT32_MIN branch. -3.7
    // passes and becomes -3.
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT32_MIN;
    return int32_t(value);
}

// Relies on the six comparison opcodes being consecutive in the Opcode enumeration, with LT first
// and EQ last.
bool is_comparison(Opcode opcode) { return opcode >= Opcode::LT && opcode <= Opcode::EQ; }

template <class T>
bool compare(Opcode opcode, T a, T b) {
    switch (opcode) {
    case Opcode::LT: return a < b;
    case Opcode::GT: return a > b;
    case Opcode::LE: return a <= b;
    case Opcode::GE: return a >= b;
    case Opcode::NE: return a != b;
    // EQ lands here, and so would an opcode that is no comparison, so callers sort those out
    // first.
    default: return a == b;
    }
}

// 32-bit signed integer operation with wrap-around; false for a division by zero.
bool integer_operation(Opcode opcode, int32_t a, int32_t b, int32_t& out) {
    // Unsigned copies make overflow wrap, where signed overflow would be undefined: 2147483647 * 2
    // becomes 0xFFFFFFFE, which reads back as -2.
    uint32_t ua = uint32_t(a), ub = uint32_t(b);
    if (is_comparison(opcode)) {
        out = compare(opcode, a, b) ? 1 : 0;
        return true;
    }
    switch (opcode) {
    case Opcode::MUL: out = int32_t(ua * ub); return true;
    case Opcode::DIV:
        if (b == 0) return false;
        // INT32_MIN / -1 has no 32-bit result and is undefined in C++, so it is given its wrapped
        // value, INT32_MIN, directly.
        out = (a == INT32_MIN && b == -1) ? INT32_MIN : a / b;
        return true;
    case Opcode::MOD:
        if (b == 0) return false;
        // A remainder by -1 is 0 for every a; answering it here avoids the undefined INT32_MIN %
        // -1.
        out = (b == -1) ? 0 : a % b;
        return true;
    case Opcode::ADD: out = int32_t(ua + ub); return true;
    case Opcode::SUB: out = int32_t(ua - ub); return true;
    // The count is taken modulo 32, since C++ leaves larger shifts undefined: a shift by 33 shifts
    // by 1.
    case Opcode::SHL: out = int32_t(ua << (ub & 31)); return true;
    // Shifts the signed value, so the sign bit is copied in: -8 >> 1 gives -4.
    case Opcode::SHR: out = a >> (ub & 31); return true;
    case Opcode::BAND: out = a & b; return true;
    case Opcode::BXOR: out = a ^ b; return true;
    case Opcode::BOR: out = a | b; return true;
    default: return false;
    }
}

// Float arithmetic; a comparison gives 1.0 or 0.0 as the machine writes it for a float.
float float_operation(Opcode opcode, float a, float b) {
    switch (opcode) {
    case Opcode::MUL: return a * b;
    case Opcode::DIV: return a / b;
    case Opcode::ADD: return a + b;
    case Opcode::SUB: return a - b;
    // Only comparisons arrive here, because Fold_Table gives the float pairs no slot for
    // remainder, shifts or bit operations.
    default: return compare(opcode, a, b) ? 1.0f : 0.0f;
    }
}

// Like the other folders, this writes only the value words and leaves left.type alone, so a folded
// result has the type of its left operand.
bool fold_int_int(Opcode opcode, Expr_Operand& left, const Expr_Operand& right) {
    int32_t out;
    if (!integer_operation(opcode, int32_t(left.value[0]), int32_t(right.value[0]), out))
        return false;
    left.value[0] = uint32_t(out);
    return true;
}

// The float is truncated before the operation and the result stays an int: 7 / 2.5 is computed as
// 7 / 2 and gives 3. A divisor such as 0.5 truncates to 0 and is therefore refused like an integer
// division by zero.
bool fold_int_float(Opcode opcode, Expr_Operand& left, const Expr_Operand& right) {
    int32_t out;
    if (!integer_operation(opcode, int32_t(left.value[0]),
                           truncate_to_int(word_float(right.value[0])), out))
        return false;
    left.value[0] = uint32_t(out);
    return true;
}

// The int is widened and the result stays a float, comparisons included: 2.5 > 2 gives 1.0.
// Division by zero follows float rules, so there is no failing case.
bool fold_float_int(Opcode opcode, Expr_Operand& left, const Expr_Operand& right) {
    left.value[0] = float_word(
        float_operation(opcode, word_float(left.value[0]), float(int32_t(right.value[0]))));
    return true;
}

bool fold_float_float(Opcode opcode, Expr_Operand& left, const Expr_Operand& right) {
    left.value[0] =
        float_word(float_operation(opcode, word_float(left.value[0]), word_float(right.value[0])));
    return true;
}

// Works component by component, so (1, 2, 3) * (4, 5, 6) gives (4, 10, 18). The table offers it
// for the four arithmetic opcodes and not for comparisons, which would yield three separate
// answers.
bool fold_vector_vector(Opcode opcode, Expr_Operand& left, const Expr_Operand& right) {
    for (int i = 0; i < 3; ++i)
        left.value[i] = float_word(
            float_operation(opcode, word_float(left.value[i]), word_float(right.value[i])));
    return true;
}

// Truth as the machine tests it: an int not 0, a float not 0.0 (a NaN is false), a vector
// with any such component.
bool is_true(const Expr_Operand& constant) {
    // The NaN test is needed because NaN != 0.0f is true in C++.
    auto float_true = [](uint32_t word) {
        float value = word_float(word);
        return value != 0.0f && !std::isnan(value);
    };
    switch (constant.type) {
    case int32_t(QMTYPE_INT): return constant.value[0] != 0;
    case int32_t(QMTYPE_FLOAT): return float_true(constant.value[0]);
    case int32_t(QMTYPE_VECTOR):
        return float_true(constant.value[0]) || float_true(constant.value[1]) ||
               float_true(constant.value[2]);
    default: return true;
    }
}

// Both sides are already values, so both are tested whatever the first one gives. The answer goes
// into the first value word as integer 1 or 0.
bool fold_logical(Opcode opcode, Expr_Operand& left, const Expr_Operand& right) {
    bool a = is_true(left), b = is_true(right);
    left.value[0] = (opcode == Opcode::LAND ? (a && b) : (a || b)) ? 1 : 0;
    return true;
}

constexpr Fold_Operation II = fold_int_int;
constexpr Fold_Operation IF = fold_int_float;
constexpr Fold_Operation FI = fold_float_int;
constexpr Fold_Operation FF = fold_float_float;
constexpr Fold_Operation VV = fold_vector_vector;
constexpr Fold_Operation LG = fold_logical;
constexpr Fold_Operation NO = nullptr;

// One row per opcode 18 (MUL) to 35 (LOR), one slot per Type_Pair; an empty slot refuses
// the pair for constants and variables alike. The tenth slot is always empty.
const Fold_Operation Fold_Table[18][10] = {
    /* MUL  */ {II, IF, NO, FI, FF, NO, NO, NO, VV, NO},
    /* DIV  */ {II, IF, NO, FI, FF, NO, NO, NO, VV, NO},
    /* MOD  */ {II, NO, NO, NO, NO, NO, NO, NO, NO, NO},
    /* ADD  */ {II, IF, NO, FI, FF, NO, NO, NO, VV, NO},
    /* SUB  */ {II, IF, NO, FI, FF, NO, NO, NO, VV, NO},
    /* SHL  */ {II, NO, NO, NO, NO, NO, NO, NO, NO, NO},
    /* SHR  */ {II, NO, NO, NO, NO, NO, NO, NO, NO, NO},
    /* LT   */ {II, IF, NO, FI, FF, NO, NO, NO, NO, NO},
    /* GT   */ {II, IF, NO, FI, FF, NO, NO, NO, NO, NO},
    /* LE   */ {II, IF, NO, FI, FF, NO, NO, NO, NO, NO},
    /* GE   */ {II, IF, NO, FI, FF, NO, NO, NO, NO, NO},
    /* NE   */ {II, IF, NO, FI, FF, NO, NO, NO, NO, NO},
    /* EQ   */ {II, IF, NO, FI, FF, NO, NO, NO, NO, NO},
    /* BAND */ {II, NO, NO, NO, NO, NO, NO, NO, NO, NO},
    /* BXOR */ {II, NO, NO, NO, NO, NO, NO, NO, NO, NO},
    /* BOR  */ {II, NO, NO, NO, NO, NO, NO, NO, NO, NO},
    /* LAND */ {LG, LG, LG, LG, LG, LG, LG, LG, LG, NO},
    /* LOR  */ {LG, LG, LG, LG, LG, LG, LG, LG, LG, NO},
};

// The range checks keep both indices inside the table; TYPE_PAIR_SAME_TYPE (10) lies beyond the
// last slot and is refused. For int + float the row is 21 - 18 = 3 and the slot is 1, which
// selects fold_int_float.
Fold_Operation fold_slot(Opcode opcode, int32_t pair) {
    if (opcode < Opcode::MUL || opcode > Opcode::LOR || pair < 0 || pair > TYPE_PAIR_OTHER)
        return nullptr;
    return Fold_Table[int(opcode) - int(Opcode::MUL)][pair];
}

// Operator texts are one or two characters: compared in line, without a library call.
bool same_text(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    // The loop stops at the first difference or at the end of a, so the texts match only if both
    // ended together: "<" against "<=" compares the terminator with '=' and fails.
    return *a == *b;
}

// For each first character, a bit per row of Operator_Table whose text starts with it: a look-up
// compares at most the three rows that share a first character.
struct Operator_Index {
    // One 32-bit mask holds the table's 19 rows, and a table of more than 32 would need a wider
    // one. '<' starts rows 5, 7 and 9, so its mask is 0x2A0.
    uint32_t rows[128] = {};
    constexpr Operator_Index() {
        for (uint32_t i = 0; i < std::size(Operator_Table); ++i)
            rows[uint8_t(Operator_Table[i].text[0])] |= 1u << i;
    }
};
// Being constexpr, the index is built at compile time from Operator_Table, so a new operator row
// is picked up without further edits.
constexpr Operator_Index Operators_By_First;

const Operator_Row* find_operator(const char* text) {
    const unsigned char first = (unsigned char)text[0];
    // The mask array covers character codes 0 to 127, so higher bytes must be turned away before
    // indexing. An empty text has first character 0, whose mask is empty, and ends in the nullptr
    // below.
    if (first >= 128) return nullptr;
    // Each round takes the lowest set bit as a row number, then rows & (rows - 1) clears that bit.
    for (uint32_t rows = Operators_By_First.rows[first]; rows; rows &= rows - 1) {
        const Operator_Row& row = Operator_Table[std::countr_zero(rows)];
        if (same_text(row.text, text)) return &row;
    }
    return nullptr;
}

// ---- Accumulators and the expression block ---------------------------------------------------

struct Eval_State {
    Code_Block* block = nullptr;
    // The initializer sets element 0 alone to true; accumulators 1 to 15 start free.
    bool in_use[ACCUMULATOR_COUNT] = {true};
    // Meaningful for an accumulator that set_typed_accumulator has claimed; releasing one leaves
    // its old type here.
    int32_t type[ACCUMULATOR_COUNT] = {};
};

// There is one state for the whole evaluator, so one expression is built at a time and its code
// must be taken before an unrelated one starts.
Eval_State state;

void free_intermediate_accumulators() {
    for (int n = 1; n < ACCUMULATOR_COUNT; ++n) state.in_use[n] = false;
}

// Accumulator n, made used, holding a value of the type.
void set_typed_accumulator(Expr_Operand* out, int32_t n, int32_t type) {
    make_accumulator(out, n);
    out->type = type;
    // Indexed by out->offset rather than n, because make_accumulator replaces an out-of-range n by
    // 0.
    state.type[out->offset] = type;
}

// unary_expression uses the result as it is for its zero operand; the constant builders below fill
// in the value words afterwards.
Expr_Operand constant_of_type(int32_t type) {
    Expr_Operand constant{};
    constant.kind = OPERAND_CONSTANT;
    constant.type = type;
    return constant;
}

}  // namespace

// Type numbers 1 to 3 form the pairs 0 to 8; anything else is TYPE_PAIR_OTHER. Float (2) with int
// (1) gives (2 - 1) * 3 + 0 = 3. The order matters: int with float is 1.
int32_t type_pair(int32_t left_type, int32_t right_type) {
    auto numeric = [](int32_t type) { return type >= 1 && type <= 3; };
    if (!numeric(left_type) || !numeric(right_type)) return TYPE_PAIR_OTHER;
    return (left_type - 1) * 3 + (right_type - 1);
}

// A string counts as scalar, since its operand carries one word, the string index; a vector does
// not.
bool is_scalar(const Expr_Operand& operand) {
    return operand.type == int32_t(QMTYPE_INT) || operand.type == int32_t(QMTYPE_FLOAT) ||
           operand.type == int32_t(QMTYPE_STRING);
}

Expr_Operand binary_expression(const char* operator_text, const Expr_Operand& left_operand,
                               const Expr_Operand& right_operand) {
    // Every path returns `result`, so that it is built in the caller's record.
    Expr_Operand result;
    Code_Block* block = expression_block();
    const Operator_Row* row = find_operator(operator_text);
    // "=" is in the operator table but is no binary operation here; assignments go through
    // assign_expression.
    if (!row || row->opcode == Opcode::MOV) {
        compiler_message(compiler_line, 9, "EVAL", "binary_expression()");
        result = left_operand;
        return result;
    }
    // A constant goes to the right of a variable; the instruction records the swap.
    const bool swapped =
        left_operand.kind == OPERAND_CONSTANT && right_operand.kind != OPERAND_CONSTANT;
    const Expr_Operand* left = swapped ? &right_operand : &left_operand;
    const Expr_Operand* right = swapped ? &left_operand : &right_operand;
    // Computed after the swap, so pair and result type follow the operand now on the left: in 2 -
    // f with a float variable f, f is the left operand, the pair is float-int and the result is a
    // float.
    int32_t pair = type_pair(left->type, right->type);
    Fold_Operation fold = fold_slot(row->opcode, pair);
    // Checked before looking at the operand kinds, so a type pair without a folder is refused for
    // variables too.
    if (!fold) {
        compiler_message(compiler_line, 13);
        result = *left;
        return result;
    }
    Expr_Operand held;
    // After the swap a constant on the left means that the right one is constant as well.
    if (left->kind == OPERAND_CONSTANT) {
        // Folds into a copy, because *left must still hold the original value if the fold is
        // refused, as for 7 / 0.
        result = *left;
        if (fold(row->opcode, result, *right)) return result;
        // Nothing to fold to: the machine computes it, with the left value in an accumulator.
        set_typed_accumulator(&held, first_free_accumulator(), left->type);
        emit_move(block,
                  make_instruction(int32_t(Opcode::MOV), type_pair(left->type, left->type),
                                   int32_t(VARIANT_VC)),
                  held, *left);
        left = &held;
    }
    // Chosen only now, since a left constant may just have been replaced by the accumulator that
    // holds it.
    int32_t variant = both_variable(*left, *right) ? int32_t(VARIANT_VV) : int32_t(VARIANT_VC);
    // Releasing the operands before claiming the result lets it reuse their place: with operands
    // in accumulators 1 and 2, the result goes to 1. In the other order a long chain would run out
    // of accumulators.
    free_accumulator(*left);
    free_accumulator(*right);
    set_typed_accumulator(&result, first_free_accumulator(), left->type);
    emit_binary(block, make_instruction(int32_t(row->opcode), pair, variant), *left, *right,
                result.offset, false, swapped);
    return result;
}

// Rewrites each unary operator as a binary one, so folding and type checks are shared: !x is x ==
// 0, -x is 0 - x and ~x is x ^ -1. For the constant 5 these give 0, -5 and -6. A ~ on a float or
// vector is refused by the table's BXOR row.
Expr_Operand unary_expression(const Expr_Operand& operand, char operator_character) {
    Expr_Operand zero = constant_of_type(operand.type);
    switch (operator_character) {
    case '!': return binary_expression("==", operand, zero);
    case '-': return binary_expression("-", zero, operand);
    case '~': return binary_expression("^", operand, int_constant(-1));
    default: compiler_message(compiler_line, 9, "EVAL", "unary_expression()"); return operand;
    }
}

// Emits a copy or a compound operation that writes into the target. Every path returns the target,
// refused assignments included, so the caller always has an operand to go on with.
Expr_Operand assign_expression(const Expr_Operand& target, int32_t operator_code,
                               const Expr_Operand& source) {
    if (target.kind == OPERAND_CONSTANT) {
        // A constant cannot take a value: no instruction, or the code would not decode.
        compiler_message(compiler_line, 13);
        return target;
    }
    // Reports the write but does not leave the function, so the remaining checks still apply to
    // the same assignment.
    if (target.read_only) compiler_message(compiler_line, 26);
    Code_Block* block = expression_block();
    int32_t pair = type_pair(target.type, source.type);
    int32_t variant = both_variable(target, source) ? int32_t(VARIANT_VV) : int32_t(VARIANT_VC);
    // Guards the eleven-entry opcode array below against a code outside it.
    if (operator_code < 0 || operator_code > 10) {
        compiler_message(compiler_line, 9, "EVAL", "assign_expression()()");
        return target;
    }
    Opcode opcode = Assignment_Opcodes[operator_code];
    // At least one side is not int, float or vector. Such values can only be copied, and only to
    // the same type; a compound operator is refused.
    if (pair == TYPE_PAIR_OTHER) {
        bool same = opcode == Opcode::MOV && target.type == source.type;
        // For function types an equal type number is not enough: both carried values must agree
        // too.
        if (same && target.type == int32_t(QMTYPE_C_FUNCTION))
            same = target.carried[0] == source.carried[0] && target.carried[1] == source.carried[1];
        if (!same) {
            compiler_message(compiler_line, 14);
            return target;
        }
        pair = TYPE_PAIR_SAME_TYPE;
    }
    // A plain copy ends here, before the folder check, because Fold_Table has no MOV row.
    if (opcode == Opcode::MOV) {
        free_accumulator(target);
        free_accumulator(source);
        emit_move(block, make_instruction(int32_t(Opcode::MOV), pair, variant), target, source);
        return target;
    }
    // Compound operators obey the same type table as binary ones: a vector += int gives pair 6,
    // whose slot is empty.
    if (!fold_slot(opcode, pair)) {
        compiler_message(compiler_line, 13);
        return target;
    }
    // Releasing only clears a flag; both operand records still name their places for the
    // instruction emitted next.
    free_accumulator(target);
    free_accumulator(source);
    // The operands are never swapped here, as a constant target was turned away at the start.
    emit_binary(block, make_instruction(int32_t(opcode), pair, variant), target, source, 1, true,
                false);
    return target;
}

void make_accumulator(Expr_Operand* out, int32_t n) {
    *out = Expr_Operand{};
    out->kind = OPERAND_ACCUMULATOR;
    out->segment = ACC;
    if (n < 0 || n >= ACCUMULATOR_COUNT) {
        compiler_message(compiler_line, 9, "EVAL", "make_accumulator()");
        // Falling back to 0 keeps the offset and the array index below in range.
        n = 0;
    }
    out->offset = n;
    state.in_use[n] = true;
}

// Does nothing for variables and constants, so callers can pass either operand without testing it.
// Accumulator 0 is excluded and stays used.
void free_accumulator(const Expr_Operand& operand) {
    if (operand.kind == OPERAND_ACCUMULATOR && operand.offset > 0 &&
        operand.offset < ACCUMULATOR_COUNT)
        state.in_use[operand.offset] = false;
}

// Only finds the number and does not claim it: a second call before make_accumulator would give
// the same one.
int32_t first_free_accumulator() {
    for (int n = 1; n < ACCUMULATOR_COUNT; ++n)
        if (!state.in_use[n]) return n;
    // Fifteen pending results: reusing one would compute a wrong value, so the compile stops.
    compiler_message(compiler_line, 9, "EVAL", "make_accumulator()");
    return 1;
}

bool accumulator_in_use(int32_t n) { return n >= 0 && n < ACCUMULATOR_COUNT && state.in_use[n]; }

Expr_Operand typed_accumulator(int32_t n, int32_t type) {
    Expr_Operand accumulator;
    set_typed_accumulator(&accumulator, n, type);
    return accumulator;
}

int32_t live_accumulators(Expr_Operand out[ACCUMULATOR_COUNT]) {
    int32_t count = 0;
    for (int32_t n = 1; n < ACCUMULATOR_COUNT; ++n)
        if (state.in_use[n]) {
            make_accumulator(&out[count], n);
            // The type is set after make_accumulator, which clears the whole record first.
            out[count++].type = state.type[n];
        }
    return count;
}

Code_Block* expression_block() {
    if (!state.block) state.block = new_statement();
    return state.block;
}

// The statement instruction that reads the result (a test, a switch or case value, a returned
// value) follows the expression's code at once, so every intermediate result is dead here.
Code_Block* take_expression_block(const Expr_Operand& result) {
    state.in_use[0] = true;
    // An expression folded to a constant may have emitted nothing; the block is then created here
    // so that there is one to carry the result.
    Code_Block* block = expression_block();
    block->result = result;
    // Detaching makes the next expression_block call start a new block instead of adding to the
    // one handed over.
    state.block = nullptr;
    free_intermediate_accumulators();
    return block;
}

// Drops the block pointer without releasing the block, and restores the member defaults, which
// mark accumulator 0 as used.
void reset_accumulators() { state = Eval_State{}; }

Expr_Operand int_constant(int32_t value) {
    Expr_Operand constant = constant_of_type(int32_t(QMTYPE_INT));
    constant.value[0] = uint32_t(value);
    return constant;
}

Expr_Operand float_constant(float value) {
    Expr_Operand constant = constant_of_type(int32_t(QMTYPE_FLOAT));
    constant.value[0] = float_word(value);
    return constant;
}

Expr_Operand vector_constant(float x, float y, float z) {
    Expr_Operand constant = constant_of_type(int32_t(QMTYPE_VECTOR));
    constant.value[0] = float_word(x);
    constant.value[1] = float_word(y);
    constant.value[2] = float_word(z);
    return constant;
}

Expr_Operand string_constant(int32_t module_string_index) {
    Expr_Operand constant = constant_of_type(int32_t(QMTYPE_STRING));
    // The operand holds the string's index in the module, not its text.
    constant.value[0] = uint32_t(module_string_index);
    return constant;
}

Expr_Operand vector_from_constants(const Expr_Operand& x, const Expr_Operand& y,
                                   const Expr_Operand& z) {
    // Going through constant_float lets ints and floats mix: VEC(1, 2.5, 3) becomes (1.0, 2.5,
    // 3.0).
    return vector_constant(constant_float(x), constant_float(y), constant_float(z));
}

Expr_Operand variable_operand(const Identifier_Record* variable) {
    Expr_Operand operand{};
    operand.kind = OPERAND_VARIABLE;
    operand.segment = variable->storage_class;
    operand.offset = variable->offset;
    operand.type = variable->type;
    // assign_expression tests this flag and compares the carried values, so both must travel with
    // the operand.
    operand.read_only = variable->read_only;
    operand.carried[0] = variable->carried[0];
    operand.carried[1] = variable->carried[1];
    return operand;
}

// Truncates a float toward zero, 3.9 to 3; for other types it returns the first value word
// unchanged, which for a string is its index.
int32_t constant_int(const Expr_Operand& constant) {
    if (constant.type == int32_t(QMTYPE_FLOAT))
        return truncate_to_int(word_float(constant.value[0]));
    return int32_t(constant.value[0]);
}

// An int ignores the component number. Otherwise a component outside 0 to 2 reads the first one,
// which keeps the index inside the value words.
float constant_float(const Expr_Operand& constant, int component) {
    if (constant.type == int32_t(QMTYPE_INT)) return float(int32_t(constant.value[0]));
    return word_float(constant.value[component < 0 || component > 2 ? 0 : component]);
}
