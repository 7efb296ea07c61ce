// Actions of the script grammar that assemble statements and declare names.
#include "Codewright/compiler/grammar_actions.h"

#include <vector>

#include "Codewright/compiler/EVAL.h"
#include "Codewright/compiler/IDENTIFIER.h"
#include "Codewright/compiler/METACODE.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/compiler_heap.h"
#include "Codewright/compiler/compiler_position.h"
#include "Codewright/compiler/front_end.h"
#include "Codewright/compiler/parser_records.h"
#include "Codewright/compiler/scanner.h"
#include "aisystem/typed_value.h"

namespace {

// Returns of the body being compiled. Locals of nested blocks are only known once the body is
// complete, so every return is given the final locals size when the body closes.
std::vector<Instruction*> Body_Returns;

// Rewrites operand 0 of each recorded return to minus the locals size as it stands now. It must
// run before reset_locals: a return emitted when 4 bytes of locals were known, in a body that ends
// with 12, changes from -4 to -12 here.
void close_body_returns() {
    for (Instruction* r : Body_Returns) set_meta_int_value(r->operands[0], -locals_size());
    Body_Returns.clear();
}

uint16_t position_line(uint32_t position) { return uint16_t(position & 0xFFFF); }

}  // namespace

void stamp_block(Code_Block* block, uint32_t position) {
    block->line = position_line(position);
    block->module = uint16_t(position >> 16);
}

// The define table is asked first, so a defined name hides a variable of the same name.
Expr_Operand identifier_operand(const char* name) {
    if (Define_Entry* defined = find_define(name)) return defined->value;
    if (Identifier_Record* variable = find_identifier(name)) return variable_operand(variable);
    compiler_message(compiler_line, 1, name);
    // The compile has failed; an int variable keeps the rest of the statement from raising
    // messages that only repeat this one.
    Expr_Operand unknown{};
    unknown.kind = OPERAND_VARIABLE;
    unknown.type = QMTYPE_INT;
    unknown.segment = STORAGE_FILE;
    return unknown;
}

// The result only tells whether the variable was found. After message 2 or 3 it is still true and
// `out` holds the operand of the whole variable, so the caller has something to go on with; on
// false `out` is left untouched.
bool member_operand(const char* variable_name, const char* member_name, Expr_Operand& out) {
    Identifier_Record* variable = find_identifier(variable_name);
    if (!variable) {
        compiler_message(compiler_line, 1, variable_name);
        return false;
    }
    out = variable_operand(variable);
    // Type ids below BASE_USER_TYPE are built in and have no members, so they skip the look-up and
    // end in message 2.
    Struct_Type* type =
        variable->type >= int32_t(BASE_USER_TYPE) ? find_struct_type(variable->type) : nullptr;
    if (!type) {
        compiler_message(compiler_line, 2, variable_name);
        return true;
    }
    Identifier_Record* member = find_member(type, member_name);
    if (!member) {
        compiler_message(compiler_line, 3, member_name, type->name);
        return true;
    }
    // Segment and offset stay those of the variable; only the type and the byte displacement
    // select the member.
    out.type = member->type;
    out.displacement = member->member_offset;
    return true;
}

void declare_queued_variables(Storage_Class storage_class) {
    while (Identifier_Record* d = pop_declarator()) {
        // The declarator is already off the queue here, so a rejected name is dropped and the loop
        // still drains the rest.
        if (find_identifier(d->name)) {
            compiler_message(compiler_line, 19, d->name);
            continue;
        }
        d->storage_class = storage_class;
        add_identifier(d);
    }
}

void declare_queued_locals() {
    while (Identifier_Record* d = pop_declarator()) {
        Identifier_Record* known = find_identifier(d->name);
        // Only a parameter or another local clashes. A local may take the name of a file-scope
        // variable.
        if (known &&
            (known->storage_class == STORAGE_PARAMETER || known->storage_class == STORAGE_LOCAL)) {
            compiler_message(compiler_line, 19, d->name);
            continue;
        }
        d->storage_class = STORAGE_LOCAL;
        add_identifier(d);
    }
}

void define_struct(const char* name) {
    if (find_struct_type(name)) {
        compiler_message(compiler_line, 7, name);
        // The queue is shared by all declarations; members left in it would be picked up by the
        // next one.
        discard_declarators();
        return;
    }
    Struct_Type* type = new_struct_type(name);
    while (Identifier_Record* d = pop_declarator()) {
        if (find_member(type, d->name)) {
            compiler_message(compiler_line, 20, d->name);
            continue;
        }
        add_member(type, d);
    }
}

void declare_parameter(const char* name, int32_t type, const char* struct_name) {
    if (find_pending_param(name)) {
        compiler_message(compiler_line, 21, name);
        return;
    }
    // A struct name overrides the `type` argument. If it is unknown, the parameter is not added at
    // all.
    if (struct_name) {
        Struct_Type* st = find_struct_type(struct_name);
        if (!st) {
            compiler_message(compiler_line, 4, struct_name, name);
            return;
        }
        type = st->id;
    }
    add_parameter(name, type);
}

int32_t struct_type_id(const char* name) {
    if (Struct_Type* st = find_struct_type(name)) return st->id;
    compiler_message(compiler_line, 8, name);
    return 0;
}

Code_Block* compound_statement(Code_Block* statements) {
    Code_Block* block = new_statement();
    // At depth 0 the whole body has been parsed, so locals_size() is final. The reservation is
    // emitted before the statements are joined, which makes it the first instruction of the body.
    if (scanner_brace_depth() == 0) emit_stack(block, locals_size());
    if (statements) join_statements(block, statements);
    return block;
}

// Lays out head, JZ, then-part and, with an else, JMP and else-part. Jump distances count from the
// end of the jump instruction. With a then-part of 20 bytes, a JMP of 8 and an else-part of 12, JZ
// gets 28 and JMP gets 12; without an else, JZ gets 20.
Code_Block* if_statement(Code_Block* head, Code_Block* then_part, Code_Block* else_part) {
    Code_Block* block = new_statement();
    join_statements(block, head);
    Instruction* jz = emit_jz(block, head->result, 0);
    join_statements(block, then_part);
    if (!else_part) {
        set_jump_target(jz, then_part->size);
        return block;
    }
    Instruction* jmp = emit_jmp(block, 0);
    join_statements(block, else_part);
    set_jump_target(jz, then_part->size + jmp->size);
    set_jump_target(jmp, else_part->size);
    return block;
}

Code_Block* switch_head(Code_Block* head, uint32_t position) {
    const int32_t line = position_line(position);
    if (!is_scalar(head->result)) compiler_message(line, 34);
    if (head->result.kind == OPERAND_CONSTANT) compiler_message(line, 18);
    stamp_block(head, position);
    return head;
}

Code_Block* case_label(Code_Block* label, uint32_t position) {
    if (!is_scalar(label->result)) compiler_message(position_line(position), 35);
    return label;
}

// The break jump is emitted into the clause's own statements, so their size includes it. Its
// distance stays 0 until switch_statement knows where the switch ends.
Case_Clause case_clause(Code_Block* label, Code_Block* statements, bool with_break) {
    Case_Clause clause{};
    clause.label = label;
    clause.statements = statements ? statements : new_statement();
    if (with_break) clause.break_jump = emit_jmp(clause.statements, 0);
    return clause;
}

// Works in two passes, because a break needs the total size of all clauses. If two clauses end 30
// and 50 bytes after `start` and the default takes 10, `end` is 60 and their breaks get 30 and 10.
// A CASE gets the size of its own statements, which leads to the next label, or past the last
// clause.
Code_Block* switch_statement(Code_Block* head, Case_List& cases, Code_Block* default_part) {
    if (default_part && head->result.kind == OPERAND_CONSTANT) compiler_message(head->line, 18);
    Code_Block* block = new_statement();
    join_statements(block, head);
    emit_switch(block, head->result);
    const int32_t start = block->size;
    for (Case_Clause* c = cases.first; c; c = c->next) {
        join_statements(block, c->label);
        c->case_instruction = emit_case(block, c->label->result, 0);
        join_statements(block, c->statements);
        c->size_after_case = c->statements->size;
        c->size_after_statements = block->size - start;  // end of this clause, finished below
    }
    // The default part is joined only after the distances are set, so its size is added by hand.
    // Breaks land just behind it, on the DESWITCH, which they therefore still execute.
    const int32_t end = block->size - start + (default_part ? default_part->size : 0);
    for (Case_Clause* c = cases.first; c; c = c->next) {
        set_jump_target(c->case_instruction, c->size_after_case);
        c->size_after_statements = end - c->size_after_statements;
        if (c->break_jump) set_jump_target(c->break_jump, c->size_after_statements);
    }
    if (default_part) join_statements(block, default_part);
    emit_deswitch(block);
    return block;
}

Code_Block* while_statement(Code_Block* test, const Expr_Operand& condition, Code_Block* body) {
    Code_Block* block = new_statement();
    join_statements(block, test);
    Instruction* jz = emit_jz(block, condition, 0);
    join_statements(block, body);
    Instruction* jmp = emit_jmp(block, 0);
    set_jump_target(jz, body->size + jmp->size);
    // The block's size already includes this JMP, so going back by all of it lands on the first
    // instruction of the test. With test 12, JZ 16, body 30 and JMP 8, this is -66 and the JZ
    // above gets 38.
    set_jump_target(jmp, -block->size);
    return block;
}

Code_Block* do_statement(Code_Block* body, const Expr_Operand& condition) {
    Code_Block* block = new_statement();
    join_statements(block, body);
    // The code that computes the condition is fetched through its operand and joined behind the
    // body, so it runs after each pass; JNZ then returns to the start of the body.
    join_statements(block, take_expression_block(condition));
    Instruction* jnz = emit_jnz(block, condition, 0);
    set_jump_target(jnz, -block->size);
    return block;
}

// The step runs after the body, whatever order they were parsed in. `step` may be null, but
// `init`, `test` and `body` are read without a check, so an empty part must come as an empty
// block.
Code_Block* for_statement(Code_Block* init, Code_Block* test, Code_Block* step, Code_Block* body) {
    Code_Block* block = new_statement();
    join_statements(block, init);
    join_statements(block, test);
    // An empty condition holds no operand: the loop runs until something leaves it, as in C.
    Instruction* jz = test->result.kind != OPERAND_NONE ? emit_jz(block, test->result, 0) : nullptr;
    join_statements(block, body);
    if (step) join_statements(block, step);
    Instruction* jmp = emit_jmp(block, 0);
    if (jz) set_jump_target(jz, body->size + (step ? step->size : 0) + jmp->size);
    // Leaving out the size of `init` makes the loop return to the test, so the initialisation runs
    // once.
    set_jump_target(jmp, -(block->size - init->size));
    return block;
}

Code_Block* return_statement(Code_Block* value, const Expr_Operand* result, uint32_t position) {
    Code_Block* block = value ? value : new_statement();
    // Stamped before the return is emitted, because an instruction takes its position from the
    // block it is emitted into.
    stamp_block(block, position);
    Instruction* r =
        result ? emit_fretacc(block, *result, -locals_size()) : emit_fret(block, -locals_size());
    // The locals size used above is provisional; close_body_returns replaces it once the body is
    // complete.
    Body_Returns.push_back(r);
    return block;
}

void start_body() {
    // Every expression operand of the file so far has been consumed: the operands of this body
    // take their records afresh.
    reset_operand_pool();
    reset_locals();
    Body_Returns.clear();
}

void function_body_start(const char* name, int32_t return_type, Identifier_Record* parameters) {
    start_body();
    // Declared before the body is parsed, so that the function can call itself. An earlier
    // prototype with the same signature already supplied the entry.
    if (!find_function(name, return_type, parameters)) {
        Function_Entry entry{};
        entry.name = const_cast<char*>(name);
        entry.return_type = return_type;
        entry.param_list_id = register_param_list();
        declare_function(&entry);
    }
    set_parameter_scope(parameters);
}

void function_definition(const char* name, int32_t return_type, Identifier_Record* parameters,
                         Code_Block* body) {
    close_body_returns();
    check_return_ok(body, return_type);
    add_statement(body);
    if (Function_Entry* f = find_function(name, return_type, parameters)) {
        f->defined = 1;
        // The body has an address only once add_statement has placed it in the module's code.
        f->address = body->address;
    }
    free_pending_params();
    reset_locals();
}

bool prototype(const char* name, int32_t return_type, Identifier_Record* parameters) {
    // A definition also leaves an entry, so a prototype that follows its own function counts as a
    // repeat.
    if (find_function(name, return_type, parameters)) {
        compiler_message(compiler_line, 36, name);
        free_pending_params();
        reset_locals();
        return false;
    }
    Function_Entry entry{};
    entry.name = const_cast<char*>(name);
    entry.return_type = return_type;
    entry.param_list_id = register_param_list();
    reset_locals();
    declare_function(&entry);
    return true;
}

uint32_t state_head(const Expr_Operand& number, bool is_override) {
    if (number.kind != OPERAND_CONSTANT || number.type != 1) compiler_message(compiler_line, 32);
    // Bit 0 marks an override and the number keeps its low 16 bits: state 3 as an override gives
    // 0x00030001. After message 32 a key is still built, so parsing goes on.
    return ((number.value[0] & 0xFFFF) << 16) | (is_override ? 1 : 0);
}

void state_definition(uint32_t key, Code_Block* body) {
    const int32_t number = int32_t(key >> 16);
    if (get_state(number)) compiler_message(compiler_line, 30, number);
    // Entered with address 0, as the body is not placed yet; the real entry is filled in after
    // add_statement. A null result means there was no slot, and the body is then still added to
    // the module.
    Module_State* state = define_state(key, 0, 0);
    if (!state) compiler_message(compiler_line, 33, 64);
    close_body_returns();
    if (!close_state_body(body)) compiler_message(compiler_line, 31);
    add_statement(body);
    if (state) state->entry = body->address;
    reset_locals();
}

// The vector outlives the compiler heap that holds its instructions, so pointers left by a parse
// that stopped inside a body must not reach the next one.
void reset_grammar_actions() { Body_Returns.clear(); }
