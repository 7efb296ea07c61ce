// The run-time side of the instruction encoding: where the operands of the running instruction
// live and how their values are read, written and pushed. Every routine works on
// Current_Script_Data (stack, frame, registers, switch stack) and on Current_Code, the linked
// code being executed, whose program's segments and tables its operands address. A call into
// another program switches Current_Code to that program and a return switches back, so a
// program always runs on its own data.
//
// Nothing here trusts the code: an operand that would reach outside its segment, the stack or
// the registers resolves to null, and the handler ends the run with SCRIPT_ABORT.
#pragma once

#include <cstdint>

#include "aisystem/script.h"
#include "aisystem/typed_value.h"

// The linked code being executed.
struct Machine_Code {
    Script_Data* program = nullptr;  // whose code, segments and tables
    const uint8_t* start = nullptr;  // first code byte
    const uint8_t* end = nullptr;    // one past the last code byte
    uint32_t base = 0;               // script address of start
    bool aborted = false;            // an instruction of this run was refused
};

extern Machine_Code Current_Code;

// Makes program's code current; false when it has no code.
bool Enter_Program_Code(Script_Data* program);
// The native position of a script code address in the current code, switching Current_Code to
// the linked program of the current manager whose code holds it; null when none does.
const uint8_t* Enter_Code_Address(uint32_t address);
// The script address of a native position inside the current code.
inline uint32_t Code_Address_Of(const uint8_t* p) {
    return Current_Code.base + uint32_t(p - Current_Code.start);
}
// The position at next + relative offset when it lies inside the current code, else null.
const uint8_t* Relative_Target(const uint8_t* next, int32_t offset);

// Ends the run: run status SCRIPT_ABORT; answers null for the handler to return.
const uint8_t* Machine_Abort();

// Size of a type id: built-in sizes for 0..5, else the program's Type_Record (0 when none).
uint32_t Type_Size(uint32_t type);

// Register n's value bytes: its 12 bytes for built-in types, its struct storage otherwise;
// null when n is not 0..15 or the storage is missing.
uint8_t* Get_Register(uint32_t n);
// Bytes a register's value occupies (12, or its struct size).
uint32_t Register_Value_Size(uint32_t n);
// Gives register n the type id, allocating struct storage when the type is a struct type (kept
// when the register already holds storage large enough); null when n is out of range or the
// storage cannot be made.
Typed_Value* Retype_Register(uint32_t n, uint32_t type);

// The bytes of a memory operand when length bytes from its address lie inside its segment (or
// register), else null.
uint8_t* Resolve_Operand(const uint8_t* operand, uint32_t length);
inline uint32_t Operand_Type(const uint8_t* operand) {
    return (uint32_t(operand[2]) | uint32_t(operand[3]) << 8) & 0xFFF;
}
// A memory operand's type and value: 12 bytes when they lie inside its segment, else the bytes
// of its type with the rest zero. False when even those do not.
bool Read_Operand_Value(const uint8_t* operand, Typed_Value& out);
// A typed constant as a value, and the position after it; null when its type id is not 1..5.
const uint8_t* Read_Constant(const uint8_t* constant, Typed_Value& out);

// Stack words: false (and nothing moved) when they would leave the stack.
bool Push_Word(uint32_t word);
// Pops a word; 0 without moving when the stack is empty. False when the top is not a whole word
// above the stack start.
bool Pop_Word(uint32_t& word);
// Stages size bytes above the top and the staged bytes (arguments of the next call).
bool Stage_Argument(const uint8_t* bytes, uint32_t size);
// Moves the top by a signed byte count; false when it would leave the stack.
bool Move_Stack_Top(int32_t count);
// Makes the staged arguments part of the stack as they were staged, the last one nearest the
// top: the layout built-in handlers read.
void Commit_Staged();
// Makes the staged arguments part of the stack for a call of a script function: the first
// argument nearest the top, so that a parameter's ARG offset is the byte total of the
// parameters up to and including it.
void Commit_Staged_For_Script_Call();
