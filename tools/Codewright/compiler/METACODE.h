// The code generator: builds one Instruction per instruction with its encoded operands, strings
// instructions into Code_Blocks, stamps source positions in debug mode, appends finished
// function and state bodies to the module's code, keeps the module's 64 state slots, checks the
// returns of a function body, and at the end turns calls of functions defined in the module
// into relative calls (Prelink) while copying the code into the object image.
#pragma once

#include "Codewright/compiler/compiler_records.h"

#include <cstddef>
#include <cstdint>

// The module being compiled.
Module_Context* new_module();
Module_Context* take_module();
Module_Context* current_module();

// Instruction words and operands.
uint32_t make_instruction(int32_t opcode, int32_t extra, int32_t variant);
Meta_Element* make_meta_element(const Expr_Operand& operand);
Meta_Element* make_int_operand(int32_t value);
Meta_Element* make_line_operand(uint32_t position);
Meta_Element* make_register_operand(int32_t accumulator, bool result_to_left, bool swapped);
Meta_Element* make_function_operand(const Function_Entry* function);
// The 32-bit value of an integer, function or position operand.
int32_t meta_int_value(const Meta_Element* element);
void set_meta_int_value(Meta_Element* element, int32_t value);
// Sets the target (operand 1) of a JZ, JNZ, JMP or CASE once it is known.
void set_jump_target(Instruction* jump, int32_t target);
int32_t operand_variant(const Expr_Operand& operand);
bool both_variable(const Expr_Operand& left, const Expr_Operand& right);

// Emitters: each appends one instruction to the block and returns it (null when nothing was
// emitted).
Instruction* emit_egosub(Code_Block* block, const Function_Entry* callee);
Instruction* emit_fretacc(Code_Block* block, const Expr_Operand& value, int32_t bytes);
Instruction* emit_fret(Code_Block* block, int32_t bytes);
Instruction* emit_fpost(Code_Block* block, int32_t accumulator);
Instruction* emit_qarg(Code_Block* block, const Expr_Operand& value);
Instruction* emit_stack(Code_Block* block, int32_t bytes);
Instruction* emit_jz(Code_Block* block, const Expr_Operand& condition, int32_t target);
Instruction* emit_jnz(Code_Block* block, const Expr_Operand& condition, int32_t target);
Instruction* emit_jmp(Code_Block* block, int32_t target);
Instruction* emit_switch(Code_Block* block, const Expr_Operand& value);
Instruction* emit_case(Code_Block* block, const Expr_Operand& value, int32_t target);
Instruction* emit_deswitch(Code_Block* block);
Instruction* emit_binary(Code_Block* block, uint32_t word, const Expr_Operand& left,
                         const Expr_Operand& right, int32_t accumulator, bool result_to_left,
                         bool swapped);
Instruction* emit_move(Code_Block* block, uint32_t word, const Expr_Operand& destination,
                       const Expr_Operand& source);

// Blocks, bodies and states.
void init_statement(Code_Block* block);
Code_Block* new_statement();  // a heap block, initialised
Code_Block* join_statements(Code_Block* block, Code_Block* other);
void add_statement(Code_Block* body);
void check_return_ok(Code_Block* body, int32_t return_type);
bool close_state_body(Code_Block* body);
Module_State* define_state(uint32_t key, int32_t entry, int32_t value);
Module_State* get_state(int32_t number);
void append_case_clause(Case_List* list, const Case_Clause* clause);

// Code image.
void Prelink(Module_Context* module, uint8_t* code, std::size_t code_size);
// What Prelink would make of a call (EGOSUB) of the module being added to if the module ended
// now: true and the relative offset when it would bind the call.
bool call_binding_now(const Module_Context* module, const Instruction* call, int32_t& offset);
void out_code(const Instruction* instruction, uint8_t* code, std::size_t code_size);

void reset_codegen();
bool debug_information();
