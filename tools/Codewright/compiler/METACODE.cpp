/*
 * Builds instruction records, gathers them into code blocks and turns the blocks into a module's
 * code bytes. The emitters pack operands into elements, hang them on an instruction and append it
 * to a block; add_statement then copies the finished block into the module, fixes its addresses
 * and encodes it at once. Prelink later copies those bytes and rewrites the calls alone, or
 * encodes from the records when the kept bytes do not match the module. The module being built and
 * the encoded bytes are shared state that reset_codegen clears, while the debug flag outlives it.
 * Jump targets and operands must be final before a body goes to add_statement.
 */
#include "Codewright/compiler/METACODE.h"

#include "Codewright/compiler/FILECTL.h"
#include "Codewright/compiler/IDENTIFIER.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/compiler/compiler_heap.h"
#include "Codewright/compiler/compiler_position.h"
#include "Codewright/compiler/listing.h"
#include "aisystem/instruction.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Codegen_State {
    Module_Context* module = nullptr;
    int32_t code_bytes = 0;    // sizes of all instructions appended in this file
    // Starts at 0, so the first instruction with a non-zero position gets a LINENO in a debug
    // build.
    uint32_t last_lineno = 0;  // position of the last LINENO (module << 16 | line)
};

Codegen_State state;
bool debug_flag = false;  // belongs to the build, not to one file

// The module's code, encoded as each body is added, while the body's records are still in the
// cache. Prelink then only binds the calls when the module's blocks are still the ones encoded
// here. Kept from module to module, so
// that it is allocated once.
struct Encoded_Code {
    const Module_Context* module = nullptr;
    int32_t blocks = 0;                // blocks encoded, in the order they were added
    const Code_Block* last = nullptr;  // the last of them
    bool complete = true;              // false once an added block did not cover its own bytes
    std::vector<uint8_t> bytes;
    // Kept apart because a call's final word and operand depend on whether its callee ends up
    // defined, which may be known only after later bodies are added.
    std::vector<Instruction*> calls;  // EGOSUB instructions as added
    // The module's functions by id as far as they are declared, for call_binding_now.
    std::vector<const Function_Entry*> callees;
    // New functions are linked in at the head of the module's list, so a walk that stops at this
    // entry has seen just the ones declared since.
    const Function_Entry* callees_head = nullptr;  // the newest function taken into callees
    std::vector<const Function_Entry*> declared;   // room for call_binding_now's look
};
Encoded_Code encoded;

// Whether the instruction's word and operands make up exactly its size.
bool fits_its_size(const Instruction* instruction) {
    // Starts from the 4 bytes of the instruction word; empty operand slots add nothing.
    int32_t size = 4;
    for (const Meta_Element* operand : instruction->operands)
        if (operand) size += operand->size;
    return size == instruction->size;
}

// Clearing the vectors keeps their memory for the next module. An empty cache counts as complete,
// since no block has failed yet; add_statement corrects that when earlier blocks were missed.
void forget_encoded_code() {
    encoded.module = nullptr;
    encoded.blocks = 0;
    encoded.last = nullptr;
    encoded.complete = true;
    encoded.bytes.clear();
    encoded.calls.clear();
    encoded.callees.clear();
    encoded.callees_head = nullptr;
}

uint32_t position_word(const Code_Block* block) {
    return uint32_t(block->module) << 16 | block->line;
}

// The caller fills the encoding; size says how many of its bytes go into the code.
Meta_Element* new_element(int32_t kind, int32_t size) {
    auto* element = compiler_new<Meta_Element>();
    element->kind = kind;
    element->size = size;
    return element;
}

// A Code_Block on the heap, whose blocks come zero-filled: writing the 104-byte record once
// more (a string store per record) is left out.
Code_Block* new_heap_block() {
    return static_cast<Code_Block*>(compiler_alloc(sizeof(Code_Block)));
}

// The address set here follows the order of emission over the whole file. Joining blocks can
// change that order, so the address is provisional until add_statement replaces it. The
// instruction's size must already be final, as it is added to both running totals here.
void append_instruction(Code_Block* block, Instruction* instruction) {
    instruction->address = state.code_bytes;
    append_to_list(*block, instruction);
    state.code_bytes += instruction->size;
    block->size += instruction->size;
    block->instruction_count++;
}

// Operands are encoded in the order of the list, which must fit the operands array and hold no
// null, since each one is dereferenced for its size. The position comes from the block, not from
// the line the compiler has reached by now.
Instruction* new_instruction(const Code_Block* block, uint32_t word,
                             std::initializer_list<Meta_Element*> operands) {
    auto* instruction = compiler_new<Instruction>();
    instruction->word = word;
    instruction->position = position_word(block);
    instruction->size = 4;
    int n = 0;
    for (Meta_Element* operand : operands) {
        instruction->operands[n++] = operand;
        instruction->size += operand->size;
    }
    return instruction;
}

// Puts a LINENO before the next instruction when its position differs from the last one noted,
// even if that was in another block. It appends directly instead of calling emit: emit calls this
// function first, and with last_lineno not yet updated the two would recurse without end.
void emit_lineno(Code_Block* block) {
    if (!debug_flag) return;
    uint32_t position = position_word(block);
    if (position == state.last_lineno) return;
    Instruction* lineno = new_instruction(block, make_instruction(int32_t(Opcode::LINENO), 0, 0),
                                          {make_line_operand(position)});
    append_instruction(block, lineno);
    state.last_lineno = position;
}

// The instruction is built first but appended after a possible LINENO, so the line mark gets the
// lower address. The extra field of the word is 0 here; instructions that need it, such as moves
// with their type pair, go through emit_word.
Instruction* emit(Code_Block* block, Opcode opcode, int32_t variant,
                  std::initializer_list<Meta_Element*> operands) {
    Instruction* instruction =
        new_instruction(block, make_instruction(int32_t(opcode), 0, variant), operands);
    emit_lineno(block);
    append_instruction(block, instruction);
    return instruction;
}

Instruction* emit_word(Code_Block* block, uint32_t word,
                       std::initializer_list<Meta_Element*> operands) {
    Instruction* instruction = new_instruction(block, word, operands);
    emit_lineno(block);
    append_instruction(block, instruction);
    return instruction;
}

// The type a returned value carries in its operand.
int32_t returned_type(const Meta_Element* value) {
    // Expects an element from make_meta_element: the first word of a constant is its type itself,
    // while that of a memory operand is a descriptor from which the type must be extracted.
    uint32_t word = Get_U32(value->encoding);
    return value->kind == META_CONSTANT ? int32_t(word) : int32_t(Descriptor_Type(word));
}

uint32_t opcode_of(const Instruction* instruction) { return Instruction_Opcode(instruction->word); }

// The module's functions by id, so that resolving a call takes one look-up however many
// functions the module has.
std::vector<const Function_Entry*> functions_by_id(const Module_Context* module) {
    // A negative count is taken as 0, since converted to size_t it would ask for a huge table. The
    // list runs newest first and a filled slot is not overwritten, so the newest function of an id
    // wins; ids without a function stay null.
    std::vector<const Function_Entry*> by_id(std::size_t(std::max(module->function_count, 0)));
    for (const Function_Entry* entry = module->functions; entry; entry = entry->next)
        if (entry->id >= 0 && std::size_t(entry->id) < by_id.size() &&
            !by_id[std::size_t(entry->id)])
            by_id[std::size_t(entry->id)] = entry;
    return by_id;
}

// Copies an operand's encoding; its few sizes become fixed-size moves instead of a call.
[[gnu::always_inline]] inline void copy_encoding(uint8_t* out, const Meta_Element* operand) {
    switch (operand->size) {
    case 1: out[0] = operand->encoding[0]; break;
    case 4: std::memcpy(out, operand->encoding, 4); break;
    case 8: std::memcpy(out, operand->encoding, 8); break;
    case 16: std::memcpy(out, operand->encoding, 16); break;
    default: std::memcpy(out, operand->encoding, std::size_t(operand->size)); break;
    }
}

// out_code's work, inlined into Prelink's loop over every instruction of the module.
[[gnu::always_inline]] inline void write_instruction(const Instruction* instruction, uint8_t* code,
                                                     std::size_t code_size) {
    std::size_t at = std::size_t(instruction->address);
    // The sign needs its own test: address -4 with size 8 would wrap round to an end of 4 and pass
    // the range check. A refused instruction is reported and none of its bytes are written.
    if (instruction->address < 0 || at + std::size_t(instruction->size) > code_size) {
        compiler_message(compiler_line, 9, "METACODE", "out_code()");
        return;
    }
    Put_U32(code + at, instruction->word);
    at += 4;
    for (const Meta_Element* operand : instruction->operands) {
        if (!operand) continue;
        copy_encoding(code + at, operand);
        at += std::size_t(operand->size);
    }
}

}  // namespace

// Creates the module on first use and afterwards returns the same one, until take_module or
// reset_codegen drops it. Use current_module to ask without creating.
Module_Context* new_module() {
    if (!state.module) state.module = compiler_new<Module_Context>();
    return state.module;
}

// Hands the module over with the messages attached and lets the next new_module start another. The
// encoded bytes still refer to the module taken, so Prelink can use them until a reset or until a
// body is added to a different module.
Module_Context* take_module() {
    Module_Context* module = state.module;
    if (module) module->messages = compiler_messages();
    state.module = nullptr;
    return module;
}

Module_Context* current_module() { return state.module; }

// The last two arguments change places on the way: callers give extra before variant, the word
// builder takes variant before extra.
uint32_t make_instruction(int32_t opcode, int32_t extra, int32_t variant) {
    return Make_Instruction_Word(Opcode(opcode), uint32_t(variant), uint32_t(extra));
}

// A constant becomes its type word followed by its value words; every other kind is encoded as a
// memory operand. Bad input is reported, yet an element is still returned, so callers may use the
// result without a null test.
Meta_Element* make_meta_element(const Expr_Operand& operand) {
    if (operand.kind == OPERAND_CONSTANT) {
        uint32_t size = Typed_Constant_Size(uint32_t(operand.type));
        if (operand.type == int32_t(QMTYPE_C_FUNCTION)) size = 0;  // the compiler emits ids 1..4
        // No size is known for this type, so the element holds the type word alone, which keeps
        // the instruction's size and its operands consistent.
        if (size == 0) {
            compiler_message(compiler_line, 9, "METACODE", "make_meta_element()");
            Meta_Element* element = new_element(META_CONSTANT, 4);
            Put_U32(element->encoding, uint32_t(operand.type));
            return element;
        }
        Meta_Element* element = new_element(META_CONSTANT, int32_t(size));
        Put_U32(element->encoding, uint32_t(operand.type));
        // A size of 8 copies one value word; a size of 16 copies three, to bytes 4, 8 and 12.
        for (uint32_t word = 0; 4 + 4 * word < size; ++word)
            Put_U32(element->encoding + 4 + 4 * word, operand.value[word]);
        return element;
    }
    // The offset is reported but not corrected; compilation goes on so that later errors are found
    // too.
    if (operand.offset < 0 || operand.offset > 0xFFFF) {
        char report[96];
        std::snprintf(report, sizeof report, "Operand offset %d does not fit in 16 bits",
                      operand.offset);
        compiler_message(compiler_line, 17, report);
    }
    Meta_Element* element = new_element(META_MEMORY, int32_t(MEMORY_OPERAND_SIZE));
    Put_Memory_Operand(element->encoding, uint32_t(operand.segment), uint32_t(operand.type),
                       uint32_t(operand.offset), operand.displacement);
    return element;
}

Meta_Element* make_int_operand(int32_t value) {
    Meta_Element* element = new_element(META_INTEGER, int32_t(WORD_OPERAND_SIZE));
    Put_U32(element->encoding, uint32_t(value));
    return element;
}

Meta_Element* make_line_operand(uint32_t position) {
    Meta_Element* element = new_element(META_POSITION, int32_t(LINE_WORD_SIZE));
    Put_U32(element->encoding, position);
    return element;
}

// Packs the accumulator number and two flags into one byte. The number must fit
// REGISTER_NUMBER_MASK, as higher bits are dropped.
Meta_Element* make_register_operand(int32_t accumulator, bool result_to_left, bool swapped) {
    Meta_Element* element = new_element(META_REGISTER, int32_t(REGISTER_BYTE_SIZE));
    element->encoding[0] = uint8_t((accumulator & REGISTER_NUMBER_MASK) |
                                   (result_to_left ? REGISTER_STORE_TO_OPERAND : 0) |
                                   (swapped ? REGISTER_CONSTANT_LEFT : 0));
    return element;
}

// Stores the function's id, not its address: the body may not be compiled yet. bind_call turns the
// id into an offset later.
Meta_Element* make_function_operand(const Function_Entry* function) {
    Meta_Element* element = new_element(META_FUNCTION, int32_t(WORD_OPERAND_SIZE));
    Put_U32(element->encoding, uint32_t(function->id));
    return element;
}

int32_t meta_int_value(const Meta_Element* element) { return Get_I32(element->encoding); }

void set_meta_int_value(Meta_Element* element, int32_t value) {
    Put_U32(element->encoding, uint32_t(value));
}

// Patches a jump emitted with a provisional target. This must happen before add_statement encodes
// the body: Prelink normally copies the encoded bytes and would not see a later change. The
// operand keeps its size, so no address moves.
void set_jump_target(Instruction* jump, int32_t target) {
    set_meta_int_value(jump->operands[0], target);
}

int32_t operand_variant(const Expr_Operand& operand) {
    return operand.kind == OPERAND_CONSTANT ? int32_t(VARIANT_VC) : int32_t(VARIANT_VV);
}

bool both_variable(const Expr_Operand& left, const Expr_Operand& right) {
    return left.kind != OPERAND_CONSTANT && right.kind != OPERAND_CONSTANT;
}

// Every call starts out as EGOSUB; Prelink changes it to GOSUB if the callee turns out to be
// defined in this module.
Instruction* emit_egosub(Code_Block* block, const Function_Entry* callee) {
    return emit(block, Opcode::EGOSUB, 0, {make_function_operand(callee)});
}

// The value has to stay the second operand, because check_return_ok reads the returned type from
// operands[1].
Instruction* emit_fretacc(Code_Block* block, const Expr_Operand& value, int32_t bytes) {
    return emit(block, Opcode::FRETACC, operand_variant(value),
                {make_int_operand(bytes), make_meta_element(value)});
}

Instruction* emit_fret(Code_Block* block, int32_t bytes) {
    return emit(block, Opcode::FRET, 0, {make_int_operand(bytes)});
}

Instruction* emit_fpost(Code_Block* block, int32_t accumulator) {
    return emit(block, Opcode::FPOST, 0, {make_register_operand(accumulator, false, false)});
}

Instruction* emit_qarg(Code_Block* block, const Expr_Operand& value) {
    return emit(block, Opcode::QARG, operand_variant(value), {make_meta_element(value)});
}

// A positive count reserves stack and a negative one releases it, as the saving of accumulators
// around a call does. Zero emits nothing and returns null, so a caller that uses the result must
// test it.
Instruction* emit_stack(Code_Block* block, int32_t bytes) {
    if (bytes == 0) return nullptr;
    return emit(block, Opcode::STACK, 0, {make_int_operand(bytes)});
}

// The target goes before the condition so that it is operand 0, where set_jump_target looks for
// it; JNZ, JMP and CASE keep to the same order.
Instruction* emit_jz(Code_Block* block, const Expr_Operand& condition, int32_t target) {
    return emit(block, Opcode::JZ, operand_variant(condition),
                {make_int_operand(target), make_meta_element(condition)});
}

Instruction* emit_jnz(Code_Block* block, const Expr_Operand& condition, int32_t target) {
    return emit(block, Opcode::JNZ, operand_variant(condition),
                {make_int_operand(target), make_meta_element(condition)});
}

Instruction* emit_jmp(Code_Block* block, int32_t target) {
    return emit(block, Opcode::JMP, 0, {make_int_operand(target)});
}

Instruction* emit_switch(Code_Block* block, const Expr_Operand& value) {
    return emit(block, Opcode::SWITCH, operand_variant(value), {make_meta_element(value)});
}

Instruction* emit_case(Code_Block* block, const Expr_Operand& value, int32_t target) {
    return emit(block, Opcode::CASE, operand_variant(value),
                {make_int_operand(target), make_meta_element(value)});
}

Instruction* emit_deswitch(Code_Block* block) { return emit(block, Opcode::DESWITCH, 0, {}); }

// The operands are encoded in the order given. `swapped` just sets a flag in the register byte and
// does not exchange left and right.
Instruction* emit_binary(Code_Block* block, uint32_t word, const Expr_Operand& left,
                         const Expr_Operand& right, int32_t accumulator, bool result_to_left,
                         bool swapped) {
    return emit_word(block, word,
                     {make_register_operand(accumulator, result_to_left, swapped),
                      make_meta_element(left), make_meta_element(right)});
}

Instruction* emit_move(Code_Block* block, uint32_t word, const Expr_Operand& destination,
                       const Expr_Operand& source) {
    return emit_word(block, word, {make_meta_element(destination), make_meta_element(source)});
}

void init_statement(Code_Block* block) {
    *block = Code_Block{};
    block->line = uint16_t(compiler_line);
    block->module = uint16_t(compiler_module);
}

Code_Block* new_statement() {
    Code_Block* block = new_heap_block();
    block->line = uint16_t(compiler_line);
    block->module = uint16_t(compiler_module);
    return block;
}

// Moves no records: the chain of `other` is linked onto the end of `block`, and both then share
// it. `other` keeps its own pointers and counts, so appending to it or joining it again would
// corrupt the combined list. Addresses are left stale for add_statement to renumber.
Code_Block* join_statements(Code_Block* block, Code_Block* other) {
    if (!block->first) {
        block->first = other->first;
        block->last = other->last;
    } else if (other->first) {
        block->last->next = other->first;
        block->last = other->last;
    }
    block->instruction_count += other->instruction_count;
    block->size += other->size;
    return other;
}

// Copies the block record but shares its instructions with the caller's body, so the final
// addresses show through both. Blocks lie end to end: after a first block of 40 bytes at address
// 0, the second starts at 40.
void add_statement(Code_Block* body) {
    Module_Context* module = new_module();
    Code_Block* block = new_heap_block();
    *block = *body;
    block->next = nullptr;
    if (module->last_block) {
        block->address = module->last_block->address + module->last_block->size;
        module->code_size += block->size;
        module->block_count++;
        module->last_block->next = block;
        module->last_block = block;
    } else {
        module->first_block = module->last_block = block;
        module->code_size = block->size;
        module->block_count = 1;
        block->address = 0;
    }
    // Written back so that the caller can learn where its body was placed.
    body->address = block->address;
    // The new block is already counted, so the cache should hold one block fewer. If it belongs to
    // another module or has missed a block, it starts over, and it is complete only when this is
    // the module's first block; otherwise the bytes before this block are lacking and Prelink must
    // encode everything.
    if (encoded.module != module || encoded.blocks != module->block_count - 1) {
        forget_encoded_code();
        encoded.module = module;
        encoded.complete = module->block_count == 1;
    }
    // Checked before the conversions below are used: a negative value would turn into an enormous
    // size for the resize.
    if (block->address < 0 || block->size < 0) encoded.complete = false;
    const std::size_t end = std::size_t(block->address) + std::size_t(block->size);
    if (encoded.complete) encoded.bytes.resize(end);
    int32_t address = block->address;
    int32_t count = 0;
    // Runs to the end even when encoding has been given up, because Prelink's slower path and the
    // relative calls still need every final address.
    for (Instruction* instruction = block->first; instruction; instruction = instruction->next) {
        instruction->address = address;
        address += instruction->size;
        ++count;
        if (!encoded.complete) continue;
        // Tested before writing, so that an instruction running past the block's declared size
        // does not write beyond the buffer.
        if (!fits_its_size(instruction) || instruction->address < 0 || std::size_t(address) > end) {
            encoded.complete = false;
            continue;
        }
        write_instruction(instruction, encoded.bytes.data(), end);
        if (opcode_of(instruction) == uint32_t(Opcode::EGOSUB))
            encoded.calls.push_back(instruction);
    }
    // The block must be exactly its own instructions for its bytes to be final.
    if (std::size_t(address) != end || count != block->instruction_count) encoded.complete = false;
    encoded.blocks++;
    encoded.last = block;
    // Comes last, when the addresses are final and the cache belongs to this module, without which
    // call_binding_now answers false.
    if (Listing_File) render_added_block(module, block);
}

// Looks through the finished body for returns that disagree with the function's type, then appends
// the closing FRET. A non-void function whose one return has no value gets message 25 twice: at
// the line of that return, and at the current line because no value was returned at all.
void check_return_ok(Code_Block* body, int32_t return_type) {
    int value_returns = 0;
    for (const Instruction* instruction = body->first; instruction;
         instruction = instruction->next) {
        int32_t line = int32_t(instruction->position & 0xFFFF);
        if (opcode_of(instruction) == uint32_t(Opcode::FRETACC)) {
            value_returns++;
            if (return_type == int32_t(QMTYPE_VOID)) compiler_message(line, 23);
            // Also checked for a void function, so returning an int from one gives both 23 and 24.
            if (returned_type(instruction->operands[1]) != return_type) compiler_message(line, 24);
        } else if (opcode_of(instruction) == uint32_t(Opcode::FRET) &&
                   return_type != int32_t(QMTYPE_VOID)) {
            compiler_message(line, 25);
        }
    }
    if (value_returns == 0 && return_type != int32_t(QMTYPE_VOID))
        compiler_message(compiler_line, 25);
    // Appended after the loop, so that this implicit return is not itself reported as lacking a
    // value. With 12 bytes of locals its operand is -12, so reset_locals must not have run yet.
    emit_fret(body, -locals_size());
}

// A body that returns a value anywhere is refused and left unchanged; otherwise the closing FRET
// is appended, again while the size of the locals is still known.
bool close_state_body(Code_Block* body) {
    for (const Instruction* instruction = body->first; instruction; instruction = instruction->next)
        if (opcode_of(instruction) == uint32_t(Opcode::FRETACC)) return false;
    emit_fret(body, -locals_size());
    return true;
}

// The bits from 16 up choose the slot, at most 63 given the limit, and bits 8 to 15 are dropped
// from the stored key: 0x051234 goes to slot 5 with key 0x050034. A second definition for a slot
// replaces the first; a key over the limit returns null and changes nothing.
Module_State* define_state(uint32_t key, int32_t entry, int32_t value) {
    if (key > 0x3FFFFF) return nullptr;
    auto* record = compiler_new<Module_State>();
    record->key = (key >> 16) << 16 | (key & 0xFF);
    record->entry = entry;
    record->value = value;
    new_module()->states[key >> 16] = record;
    return record;
}

Module_State* get_state(int32_t number) {
    if (number < 0 || number >= MODULE_STATE_SLOTS || !current_module()) return nullptr;
    return current_module()->states[number];
}

void append_case_clause(Case_List* list, const Case_Clause* clause) {
    // The list links its own copy, so the caller may reuse or discard the clause it passed.
    auto* copy = compiler_new<Case_Clause>();
    *copy = *clause;
    append_to_list(*list, copy);
}

namespace {

// Binds a call of a function defined in this module into a relative call.
void bind_call(Instruction* instruction, const std::vector<const Function_Entry*>& by_id) {
    Meta_Element* operand = instruction->operands[0];
    const int32_t id = meta_int_value(operand);
    const Function_Entry* callee =
        id >= 0 && std::size_t(id) < by_id.size() ? by_id[std::size_t(id)] : nullptr;
    if (!callee) {
        compiler_message(compiler_line, 17, "METACODE: Prelink()");
    } else if (callee->defined == 1) {
        // Word and operand change in place and keep their sizes, so no address shifts. A callee
        // that is not defined here leaves the call an EGOSUB with its id.
        instruction->word = make_instruction(int32_t(Opcode::GOSUB), 0, 0);
        operand->kind = META_INTEGER;  // now a relative code offset
        // The offset counts from the end of the call: a callee at 40 called by an 8-byte
        // instruction at 100 gives 40 - 108 = -68.
        set_meta_int_value(operand, callee->address - (instruction->address + instruction->size));
    }
}

}  // namespace

// Tells what bind_call would compute without altering the call, whose address must be final. False
// means not bound so far: a callee defined later can still be bound by Prelink. `offset` is
// written only when the answer is true.
bool call_binding_now(const Module_Context* module, const Instruction* call, int32_t& offset) {
    if (encoded.module != module) return false;
    // Functions are declared newest first: take in those declared since the last look, the
    // newest of an id winning as in Prelink's table.
    std::vector<const Function_Entry*>& declared = encoded.declared;
    declared.clear();
    for (const Function_Entry* entry = module->functions; entry && entry != encoded.callees_head;
         entry = entry->next)
        declared.push_back(entry);
    if (!declared.empty()) {
        encoded.callees.resize(std::size_t(std::max(module->function_count, 0)));
        // Goes from oldest to newest, so a later function overwrites an earlier one of the same
        // id.
        for (auto entry = declared.rbegin(); entry != declared.rend(); ++entry)
            if ((*entry)->id >= 0 && std::size_t((*entry)->id) < encoded.callees.size())
                encoded.callees[std::size_t((*entry)->id)] = *entry;
        encoded.callees_head = module->functions;
    }
    const int32_t id = call->operands[0] ? meta_int_value(call->operands[0]) : -1;
    const Function_Entry* callee = id >= 0 && std::size_t(id) < encoded.callees.size()
                                       ? encoded.callees[std::size_t(id)]
                                       : nullptr;
    if (!callee || callee->defined != 1) return false;
    offset = callee->address - (call->address + call->size);
    return true;
}

// Run this once every body is added and each function's address and defined mark are set, because
// both are read here. `code` must have room for code_size bytes.
void Prelink(Module_Context* module, uint8_t* code, std::size_t code_size) {
    const std::vector<const Function_Entry*> by_id = functions_by_id(module);
    // The kept bytes are used only if they cover the same module, block count, last block and
    // size; a block added or replaced at the end by other means fails the test.
    if (encoded.module == module && encoded.complete && encoded.blocks == module->block_count &&
        encoded.last == module->last_block && encoded.bytes.size() == code_size) {
        // Everything but the calls was final when it was encoded.
        if (code_size) std::memcpy(code, encoded.bytes.data(), code_size);
        for (Instruction* call : encoded.calls) {
            // A call bound by an earlier run is now a GOSUB whose operand is an offset; binding it
            // again would take that offset for a function id.
            if (opcode_of(call) == uint32_t(Opcode::EGOSUB)) bind_call(call, by_id);
            write_instruction(call, code, code_size);
        }
        return;
    }
    // Encodes every instruction from its record, relying on the addresses already assigned to
    // them.
    for (Code_Block* block = module->first_block; block; block = block->next)
        for (Instruction* instruction = block->first; instruction;
             instruction = instruction->next) {
            if (opcode_of(instruction) == uint32_t(Opcode::EGOSUB)) bind_call(instruction, by_id);
            write_instruction(instruction, code, code_size);
        }
}

void out_code(const Instruction* instruction, uint8_t* code, std::size_t code_size) {
    write_instruction(instruction, code, code_size);
}

// Must accompany a reset of the compiler heap: the cache holds raw pointers to modules, blocks and
// functions, and a new module placed at an old address could be mistaken for the one encoded.
// Nothing is freed here.
void reset_codegen() {
    state = Codegen_State{};
    forget_encoded_code();
    forget_rendered_listing();
}

bool debug_information() { return debug_flag; }

// Affects instructions emitted from now on; those already in a block gain or lose no LINENO.
void compiler_set_debug(bool flag) { debug_flag = flag; }
