// The expression evaluator: every expression value is an Expr_Operand; an operation on two
// constants is folded at compile time by the types of its operands, any other operation emits
// one arithmetic, comparison or move instruction into the Expression_Block, with intermediate
// results in the machine's sixteen accumulators. Expressions are straight-line code: no
// short-circuit evaluation.
#pragma once

#include "Codewright/compiler/compiler_records.h"

#include <cstdint>

// Type pairs of two operand types: (left - 1) * 3 + (right - 1) over int, float and vector.
constexpr int32_t TYPE_PAIR_INT_INT = 0;
constexpr int32_t TYPE_PAIR_INT_FLOAT = 1;
constexpr int32_t TYPE_PAIR_INT_VECTOR = 2;
constexpr int32_t TYPE_PAIR_FLOAT_INT = 3;
constexpr int32_t TYPE_PAIR_FLOAT_FLOAT = 4;
constexpr int32_t TYPE_PAIR_FLOAT_VECTOR = 5;
constexpr int32_t TYPE_PAIR_VECTOR_INT = 6;
constexpr int32_t TYPE_PAIR_VECTOR_FLOAT = 7;
constexpr int32_t TYPE_PAIR_VECTOR_VECTOR = 8;
constexpr int32_t TYPE_PAIR_OTHER = 9;
constexpr int32_t TYPE_PAIR_SAME_TYPE = 10;  // a same-type copy of another type

// Assignment operator codes as the scanner gives them: "=" "*=" "/=" "%=" "+=" "-=" "<<="
// ">>=" "&=" "^=" "|=".
constexpr int32_t ASSIGN_COPY = 0;
constexpr int32_t ASSIGN_ADD = 4;
constexpr int32_t ASSIGN_SUBTRACT = 5;

constexpr int32_t ACCUMULATOR_COUNT = 16;

int32_t type_pair(int32_t left_type, int32_t right_type);
bool is_scalar(const Expr_Operand& operand);

Expr_Operand binary_expression(const char* operator_text, const Expr_Operand& left,
                               const Expr_Operand& right);
Expr_Operand unary_expression(const Expr_Operand& operand, char operator_character);
Expr_Operand assign_expression(const Expr_Operand& target, int32_t operator_code,
                               const Expr_Operand& source);

// Accumulators 1 to 15 are handed out lowest first; 0 always counts as used.
void make_accumulator(Expr_Operand* out, int32_t n);
void free_accumulator(const Expr_Operand& operand);
int32_t first_free_accumulator();
bool accumulator_in_use(int32_t n);
// Accumulator n, made used, holding a value of the type.
Expr_Operand typed_accumulator(int32_t n, int32_t type);
// The accumulators 1 to 15 that hold pending results of the current expression, lowest
// first, with the types of their values; answers how many.
int32_t live_accumulators(Expr_Operand out[ACCUMULATOR_COUNT]);

// The block collecting the current expression's code, created on first need.
Code_Block* expression_block();
// Hands the current expression's code over to a statement, with its result; the next
// expression starts a new block.
Code_Block* take_expression_block(const Expr_Operand& result);
void reset_accumulators();

// Operands.
Expr_Operand int_constant(int32_t value);
Expr_Operand float_constant(float value);
Expr_Operand vector_constant(float x, float y, float z);
Expr_Operand string_constant(int32_t module_string_index);
// VEC(x, y, z) from three numeric constants; int components are converted to float.
Expr_Operand vector_from_constants(const Expr_Operand& x, const Expr_Operand& y,
                                   const Expr_Operand& z);
Expr_Operand variable_operand(const Identifier_Record* variable);
int32_t constant_int(const Expr_Operand& constant);
float constant_float(const Expr_Operand& constant, int component = 0);
