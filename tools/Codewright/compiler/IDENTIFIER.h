// Symbol tables of one module: variables by scope and storage class, the queue of names a
// declaration collects, parameter lists and their registry, functions with their overload
// numbers, the module string table, and the compilation of calls, which resolves a call
// against the function table by the types of its arguments.
#pragma once

#include "Codewright/compiler/compiler_records.h"

#include <cstdint>

// Longest text the object file's string table can hold (its length + 1 fills one byte).
constexpr int MODULE_STRING_MAX_LENGTH = 254;

// Names of a scope are few and short: compared in line they mostly differ at the first
// character, which is cheaper than a call of strcmp for each.
inline bool same_name(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Variables.
Identifier_Record* add_identifier(Identifier_Record* record);
void append_identifier(Identifier_List* list, Identifier_Record* record);
Identifier_Record* find_identifier(const char* name);

// Declarators queued by a declaration, oldest first.
Identifier_Record* add_declarator(const char* name, int32_t type);
Identifier_Record* pop_declarator();
void discard_declarators();

// Parameters of the declarator being parsed, and the registry of parameter lists.
Identifier_Record* add_parameter(const char* name, int32_t type);
Identifier_Record* find_pending_param(const char* name);
Identifier_Record* pending_params();
void free_pending_params();
int32_t register_param_list();
Identifier_Record* param_list(int32_t id);
bool param_lists_equal(const Identifier_Record* a, const Identifier_Record* b);
// The parameters that names in the body being compiled resolve to.
void set_parameter_scope(Identifier_Record* parameters);

// Locals of the current function or state body.
void reset_locals();
int32_t locals_size();

// Functions.
Function_Entry* declare_function(const Function_Entry* entry);
Function_Entry* find_function(const char* name, int32_t return_type,
                              const Identifier_Record* parameters);
Function_Entry* find_function_for_call(const char* name, const Argument_List* arguments);
bool args_match_params(const Argument_List* arguments, const Identifier_Record* parameters);
Expr_Operand compile_call(const char* name, const Argument_List* arguments);
// Appends an argument; a null list starts a new one. Returns the list.
Argument_List* add_argument(Argument_List* list, const Expr_Operand& operand);

// Module string table: equal texts share one index.
int32_t add_module_string(const char* text);
int32_t add_module_string(Module_Context* module, const char* text);
const char* module_string(int32_t index);
const char* module_string(const Module_Context* module, int32_t index);
int32_t find_string(const Module_Context* module, const char* text);

void reset_identifiers();
