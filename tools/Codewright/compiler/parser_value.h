// The semantic value of every symbol on the parser's value stack: one word read through the
// view that the symbol needs (a token's name, code or position word, an expression operand, a
// code block, a case clause or list, a declarator, an argument list, a type id, a unary
// operator, a state key). Records bigger than a word live in the parser's pools and the value
// points at them, so that a shift or a reduction copies one word.
#pragma once

#include <cstdint>

#include "Codewright/compiler/compiler_records.h"

struct Declarator {
    char* name;
    int32_t type;                   // return type id
    Identifier_Record* parameters;  // the pending parameter list, or null
};

union Parser_Value {
    char* name;             // IDENTIFIER, STRING_LITERAL
    int32_t code;           // ASSIGN_OP operator code
    uint32_t position;      // keyword tokens: module << 16 | line
    Expr_Operand* operand;  // CONSTANT, INC, DEC and every expression
    Code_Block* block;      // statements
    Case_Clause* clause;
    Case_List* cases;
    Declarator* declarator;
    Argument_List* arguments;
    int32_t type;        // type specifiers and declarator lists
    char unary;          // '-', '~' or '!'
    uint32_t state_key;  // state number << 16 | override byte
};

static_assert(sizeof(Parser_Value) == 8, "a parser value is one word");
