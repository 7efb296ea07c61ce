// The longer actions of the script grammar, kept out of the grammar file so that it reads as
// the language: name look-ups of primaries and arguments, the declaration actions, and the
// assembly of selection, iteration and return statements into code blocks.
#pragma once

#include <cstdint>

#include "Codewright/compiler/compiler_records.h"

// A name in an expression or argument: a defined name's constant, else the variable, else
// message 1 and an int variable that stands in for it.
Expr_Operand identifier_operand(const char* name);
// `variable.member`; false when the variable is unknown (message 1: the parse ends).
bool member_operand(const char* variable, const char* member, Expr_Operand& out);

// File-scope declaration: every queued declarator with the storage class, or message 19.
void declare_queued_variables(Storage_Class storage_class);
// Declarations at the start of a compound statement: locals, or message 19.
void declare_queued_locals();
// `typedef struct { ... } name;`
void define_struct(const char* name);
// Parameter of a declarator; the type is a struct name when `struct_name` is set.
void declare_parameter(const char* name, int32_t type, const char* struct_name);
// Type id of a struct name used as a type, or message 8 and 0.
int32_t struct_type_id(const char* name);

// Compound statements: the one that closes at file scope is a body; it reserves the stack of
// every local of the body, nested blocks included.
Code_Block* compound_statement(Code_Block* statements);

Code_Block* if_statement(Code_Block* head, Code_Block* then_part, Code_Block* else_part);
Code_Block* switch_head(Code_Block* head, uint32_t position);
Code_Block* switch_statement(Code_Block* head, Case_List& cases, Code_Block* default_part);
Code_Block* case_label(Code_Block* label, uint32_t position);
Case_Clause case_clause(Code_Block* label, Code_Block* statements, bool with_break);
Code_Block* while_statement(Code_Block* test, const Expr_Operand& condition, Code_Block* body);
Code_Block* do_statement(Code_Block* body, const Expr_Operand& condition);
Code_Block* for_statement(Code_Block* init, Code_Block* test, Code_Block* step, Code_Block* body);
Code_Block* return_statement(Code_Block* value, const Expr_Operand* result, uint32_t position);
void stamp_block(Code_Block* block, uint32_t position);

// Function and state bodies.
void start_body();
void function_body_start(const char* name, int32_t return_type, Identifier_Record* parameters);
void function_definition(const char* name, int32_t return_type, Identifier_Record* parameters,
                         Code_Block* body);
// A prototype; false when it repeats an earlier one (message 36: the parse ends).
bool prototype(const char* name, int32_t return_type, Identifier_Record* parameters);
uint32_t state_head(const Expr_Operand& number, bool is_override);
void state_definition(uint32_t key, Code_Block* body);

// Forgets the statement state of an earlier parse.
void reset_grammar_actions();
