// The run-time side of the decoded code (decoded_code.h): where the operands of the running
// instruction live and how their values are read, written and pushed. Every routine works on
// Current_Script_Data (stack, frame, registers, switch stack) and on Current_Code, the code being
// executed, whose program's segments and tables its operands address. A call into another
// program switches Current_Code to that program and a return switches back, so a program always
// runs on its own data.
//
// Nothing here trusts the code: an operand that would reach outside its segment, the stack or
// the registers resolves to null, and the handler ends the run with SCRIPT_ABORT.
#pragma once

#include <cstdint>
#include <cstring>

#include "aisystem/decoded_code.h"
#include "aisystem/instruction.h"
#include "aisystem/script.h"
#include "aisystem/script_debug_hooks.h"
#include "aisystem/typed_value.h"

// The code being executed.
struct Machine_Code {
    Script_Data* program = nullptr;   // whose code, segments and tables
    const uint8_t* start = nullptr;   // first code byte
    uint32_t base = 0;                // script address of start
    Decoded_Code* decoded = nullptr;  // the program's decoded code
    bool aborted = false;             // an instruction of this run was refused
};

extern Machine_Code Current_Code;

// Makes program's code current, decoding it when it runs for the first time; false when it has
// no code.
bool Enter_Program_Code(Script_Data* program);
// The entry of a script code address outside the current code (see Enter_Code_Address).
const Code_Entry* Enter_Other_Code_Address(uint32_t address);
// The entry of a script code address, switching Current_Code to the linked program of the
// current manager whose code holds it; null when none does.
inline const Code_Entry* Enter_Code_Address(uint32_t address) {
    if (Current_Code.decoded && address - Current_Code.base < Current_Code.decoded->Code_Size())
        return Current_Code.decoded->At(address - Current_Code.base);
    return Enter_Other_Code_Address(address);
}
// The script address of an entry of the current code.
inline uint32_t Code_Address_Of(const Code_Entry& entry) {
    return Current_Code.base + entry.Offset;
}

// Ends the run: run status SCRIPT_ABORT; answers null for the handler to return.
const Code_Entry* Machine_Abort();

// Size of a type id: built-in sizes for 0..5, else the Type_Record of the tables (0 when none).
uint32_t Type_Size_In(const Program_Tables* tables, uint32_t type);
// Size of a type id in the current code's program.
uint32_t Type_Size(uint32_t type);

// Register n's value bytes: its 12 bytes for built-in types, its struct storage otherwise;
// null when n is not 0..15 or the storage is missing.
uint8_t* Struct_Register_Storage(const Typed_Value& r);
inline uint8_t* Get_Register(uint32_t n) {
    if (n >= REGISTER_COUNT) return nullptr;
    Typed_Value& r = Current_Script_Data->Registers[n];
    return r.Type < BASE_USER_TYPE ? r.Value : Struct_Register_Storage(r);
}
// Bytes a register's value occupies (12, or its struct size).
inline uint32_t Register_Value_Size(uint32_t n) {
    if (n >= REGISTER_COUNT) return 0;
    uint32_t type = Current_Script_Data->Registers[n].Type;
    return type < BASE_USER_TYPE ? 12 : Type_Size(type);
}
// Gives register n the type id, allocating struct storage when the type is a struct type (kept
// when the register already holds storage large enough); null when n is out of range or the
// storage cannot be made.
Typed_Value* Retype_Struct_Register(Typed_Value& r, uint32_t type);
inline Typed_Value* Retype_Register(uint32_t n, uint32_t type) {
    if (n >= REGISTER_COUNT) return nullptr;
    Typed_Value& r = Current_Script_Data->Registers[n];
    if (type >= BASE_USER_TYPE || r.Type >= BASE_USER_TYPE) return Retype_Struct_Register(r, type);
    r.Type = type;
    return &r;
}

// The stack bytes at offset when length bytes from there lie inside the stack, else null.
inline uint8_t* Stack_Bytes(int64_t offset, uint32_t length) {
    Script_Data* d = Current_Script_Data;
    if (offset < 0 || offset + length > int64_t(d->Stack.size())) return nullptr;
    return d->Stack.data() + offset;
}
// The bytes at offset of a block when length bytes from there lie inside it, else null.
inline uint8_t* Segment_Bytes(Memory_Block* block, int64_t offset, uint32_t length) {
    if (!block || !block->Data || offset < 0 || offset + length > block->Size) return nullptr;
    return block->Data + offset;
}

// The bytes of any memory operand (see Unwatched_Operand_Bytes).
uint8_t* Placed_Operand_Bytes(const Operand_Reference& r, uint32_t length);

// The bytes of a memory operand when length bytes from its address lie inside its segment (or
// register), else null, not shown to the operand hook: for handlers that run only while there
// is none.
inline uint8_t* Unwatched_Operand_Bytes(const Operand_Reference& r, uint32_t length) {
    if (r.Place == Operand_Place::Fixed) return length <= r.Room ? r.Bytes : nullptr;
    if (r.Place == Operand_Place::Frame)
        return Stack_Bytes(int64_t(Current_Script_Data->Frame) + r.Offset, length);
    return Placed_Operand_Bytes(r, length);
}
// The same, every resolution shown to the operand hook first.
inline uint8_t* Operand_Bytes(const Operand_Reference& r, uint32_t length) {
    if (Operand_Hook) Operand_Hook();
    return Unwatched_Operand_Bytes(r, length);
}

// A memory operand's type and value: 12 bytes when they lie inside its segment, else the bytes
// of its type with the rest zero. False when even those do not.
inline bool Read_Operand_Value(const Operand_Reference& r, Typed_Value& out) {
    out.Type = r.Type;
    std::memset(out.Value, 0, sizeof out.Value);
    if (const uint8_t* p = Operand_Bytes(r, 12)) {
        std::memcpy(out.Value, p, 12);
        return true;
    }
    uint32_t size = r.Type_Size < 12 ? r.Type_Size : 12;
    const uint8_t* p = Operand_Bytes(r, size);
    if (!p) return false;
    std::memcpy(out.Value, p, size);
    return true;
}

// Stack words: false (and nothing moved) when they would leave the stack.
inline bool Push_Word(uint32_t word) {
    Script_Data* d = Current_Script_Data;
    uint8_t* p = Stack_Bytes(d->Stack_Top, 4);
    if (!p) return false;
    Put_U32(p, word);
    d->Stack_Top += 4;
    return true;
}
// Pops a word; 0 without moving when the stack is empty. False when the top is not a whole word
// above the stack start.
inline bool Pop_Word(uint32_t& word) {
    Script_Data* d = Current_Script_Data;
    word = 0;
    if (d->Stack_Top == 0) return true;
    if (d->Stack_Top < 4 || d->Stack_Top > d->Stack.size()) return false;
    d->Stack_Top -= 4;
    word = Get_U32(d->Stack.data() + d->Stack_Top);
    return true;
}
// Copies size bytes that may overlap the destination; most values are a single word.
inline void Move_Bytes(uint8_t* dest, const uint8_t* source, uint32_t size) {
    if (size == 4) Put_U32(dest, Get_U32(source));
    else std::memmove(dest, source, size);
}
// Stages size bytes above the top and the staged bytes (arguments of the next call).
inline bool Stage_Argument(const uint8_t* bytes, uint32_t size) {
    Script_Data* d = Current_Script_Data;
    uint8_t* p = Stack_Bytes(int64_t(d->Stack_Top) + d->Staged_Bytes, size);
    if (!p) return false;
    Move_Bytes(p, bytes, size);  // the bytes may be a stack operand overlapping the staging area
    d->Staged_Bytes += size;
    if (size) d->Staged_Sizes.push_back(size);
    return true;
}
// Moves the top by a signed byte count; false when it would leave the stack.
inline bool Move_Stack_Top(int32_t count) {
    Script_Data* d = Current_Script_Data;
    int64_t top = int64_t(d->Stack_Top) + count;
    if (top < 0 || top > int64_t(d->Stack.size())) return false;
    d->Stack_Top = uint32_t(top);
    return true;
}
// Makes the staged arguments part of the stack as they were staged, the last one nearest the
// top: the layout built-in handlers read.
inline void Commit_Staged() {
    Script_Data* d = Current_Script_Data;
    d->Stack_Top += d->Staged_Bytes;
    d->Staged_Bytes = 0;
    d->Staged_Sizes.clear();
}
// Reverses the order of the staged arguments in the staging area (see below).
void Reverse_Staged_Arguments();
// Makes the staged arguments part of the stack for a call of a script function: the first
// argument nearest the top, so that a parameter's ARG offset is the byte total of the
// parameters up to and including it.
inline void Commit_Staged_For_Script_Call() {
    if (Current_Script_Data->Staged_Sizes.size() > 1) Reverse_Staged_Arguments();
    Commit_Staged();
}
