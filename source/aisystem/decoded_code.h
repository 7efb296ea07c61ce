// The decoded form of a program's linked code: what the script machine runs.
//
// Linked code keeps the file encoding (instruction.h): every instruction word a handler number,
// every operand in its bytes. Reading an operand from those bytes means taking the descriptor
// apart, finding its segment, adding index and displacement and checking the range, on every
// execution. The decoded form does that once per instruction: a Code_Entry holds the handler,
// the entries that follow it and that it jumps to, its word and register byte, its typed
// constant as the handler uses it, and each memory operand as an Operand_Reference that names
// the bytes it reaches as far as they are known before the run (a checked pointer into a global
// segment or a block an import names, a stack or segment offset, a register number). A handler
// reads its operands through Operand_Bytes, which checks whatever depends on the run (frame,
// stack top, per-instance segment, register storage) and nothing twice.
//
// Invariant: the entry at code offset X describes exactly the bytes of the code at X when the
// code was first run (a program's code is decoded as it first runs; linking drops the decoded
// form, and linked code is never written afterwards). Its handler does what executing those bytes did: the same
// results, the same refusals (SCRIPT_ABORT) at the same instruction, the same calls of the
// debugger's hooks. Entries are made for every offset the code can reach, including offsets
// inside an instruction that a computed return or jump names, and for the end of the code.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "aisystem/builtin_table.h"
#include "aisystem/typed_value.h"

class Memory_Block;
class Script_Data;
class Script_Memory;
struct Program_Tables;
struct Code_Entry;

// Executes one decoded instruction on Current_Script_Data: the next entry to run, or null to end
// the run (also when the instruction was refused).
using Entry_Handler = const Code_Entry* (*)(const Code_Entry& entry);

// Where a memory operand's bytes are.
enum class Operand_Place : uint8_t {
    Nowhere,   // no bytes: every access is refused
    Fixed,     // at bytes, room bytes up to the end of its block (checked when decoded)
    Instance,  // the running program's per-instance segment, at offset
    Frame,     // the stack, at frame + offset
    Top,       // the stack, at stack top + offset
    Register,  // register number offset
    Address,   // the script address offset, looked up in the memory at each access (an import
               // naming no block yet)
};

struct Operand_Reference {
    Operand_Place Place = Operand_Place::Nowhere;
    uint16_t Type = 0;       // the descriptor's type id
    uint32_t Type_Size = 0;  // bytes of that type in the program
    int32_t Offset = 0;
    uint32_t Room = 0;
    uint8_t* Bytes = nullptr;
};

struct Code_Entry {
    Entry_Handler Handler = nullptr;
    const Code_Entry* Next = nullptr;    // the instruction after this one's operands
    const Code_Entry* Target = nullptr;  // where the jump or call goes, when inside the code
    uint32_t Offset = 0;                 // code offset of the instruction word
    int32_t Word = 0;               // the word or line word operand (GOSUB, FRET, STACK, JMP...)
    uint8_t Register_Byte = 0;      // the register byte operand, whole
    bool Constant_Valid = false;    // the typed constant has a type id 1..5
    Operand_Reference Operands[2];  // the memory operands, in order
    Typed_Value Constant;           // the typed constant, converted to what the instruction reads
    Builtin_Handler Builtin = nullptr;  // CGOSUB's built-in, or null when the number names none
};

// The decoded code of one program, shared by all its instances (it lives in their shared
// Program_Tables).
class Decoded_Code {
public:
    // Decodes the program's code as it is now, in the context of its global segment and tables.
    Decoded_Code(const Script_Data& program);

    // The entry of the instruction at a code offset (at most the code size: the end of the code
    // is an entry that refuses to run), decoded first together with every entry it leads to.
    const Code_Entry* At(uint32_t offset) {
        if (offset <= size && by_offset[offset]) return by_offset[offset];
        return Decode_At(offset);
    }
    uint32_t Code_Size() const { return size; }

private:
    const Code_Entry* Decode_At(uint32_t offset);
    // An entry whose Next and Target are yet to be found (offsets, or -1 for none).
    struct Pending_Links {
        Code_Entry* entry;
        int64_t next;
        int64_t target;
    };

    Code_Entry* Find_Or_Add(uint32_t offset);
    Pending_Links Decode(Code_Entry& entry) const;
    Operand_Reference Reference(const uint8_t* operand) const;

    const uint8_t* code;
    uint32_t size;
    uint32_t base;
    Memory_Block* globals;
    const Program_Tables* tables;
    Script_Memory* memory;
    std::deque<Code_Entry> entries;      // stable addresses
    std::vector<Code_Entry*> by_offset;  // code size + 1 slots
    std::vector<Pending_Links> pending;
};
