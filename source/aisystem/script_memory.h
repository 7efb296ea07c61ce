// Everything loaded script programs point into: code images, data segments and per-instance
// segments as Memory_Blocks, the shared record tables of each program, and the
// Master_String_Table. A Script_Manager holds one Script_Memory and every Script_Data holds a
// reference to the memory it was loaded into, so replacing or destroying a manager never
// leaves a loaded program pointing at freed tables.
//
// Script addresses. The machine keeps addresses in 32-bit fields (import and function records,
// linked EGOSUB operands, return addresses on the 32-bit script stack, struct storage held in a
// register). They are offsets into one 32-bit address space per Script_Memory: every block gets
// a base address when it is made, so "block base + offset" is an address and arithmetic on it
// (adding a displacement) stays meaningful. Address 0 is never valid. Resolve turns an address
// back into bytes, checking that the whole range lies inside one block.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "aisystem/decoded_code.h"
#include "aisystem/master_string_table.h"
#include "aisystem/object_file.h"
#include "util/ref.h"

// A zero-filled byte block. Size is the size the program sees (a code block's is its code
// size); Base is its script address.
class Memory_Block : public Ref_Object {
public:
    Memory_Block(uint32_t size, uint32_t base);
    ~Memory_Block() override;

    // Fills the block with zero bytes (nothing for an empty block).
    void Clear();
    uint32_t Address_Of(uint32_t offset) const { return Base + offset; }
    // The size word, then the bytes: appends to the buffer and answers Size + 4.
    size_t Save(std::vector<uint8_t>& buffer) const;
    // Copies the bytes of a saved block of the same size: Size + 4, or 0 (nothing copied) when
    // the bytes are short or the stored size differs.
    size_t Restore(const uint8_t* bytes, size_t size);

    uint8_t* Data = nullptr;
    uint32_t Size = 0;
    uint32_t Base = 0;
};

// The tables one loaded program shares between all its instances. Names hold master string
// indices; global offsets hold script addresses; the linker fills import addresses and may
// overwrite function records.
struct Program_Tables {
    std::vector<uint16_t> String_Index_Map;  // master index of each module string index
    std::vector<Type_Record> Types;
    std::vector<Variable_Record> Globals;
    std::vector<Import_Record> Imports;
    std::vector<Function_Record> Functions;
    std::unique_ptr<Decoded_Code> Decoded;  // made when the code first runs
};

class Script_Memory : public Ref_Object {
public:
    Script_Memory() = default;
    ~Script_Memory() override;

    // A new zero-filled block of that many bytes with its own address range, kept with one
    // reference; null when the 32-bit address space is used up.
    Memory_Block* New_Block(uint32_t size);
    // The block whose range holds the address, or null.
    Memory_Block* Find_Block(uint32_t address) const;
    // The bytes at address when all length bytes lie inside one block, else null.
    uint8_t* Resolve(uint32_t address, uint32_t length) const;

    // A new, empty table set for one program, owned by this memory.
    Program_Tables* New_Program_Tables();
    // Records of built-ins registered by the owning manager, owned by this memory.
    Function_Record* New_Function_Record();
    Variable_Record* New_Variable_Record();

    Master_String_Table Strings;

private:
    Memory_Block* Block_At_Or_Below(uint32_t address) const;

    std::vector<Memory_Block*> blocks;  // ascending Base
    uint64_t next_base = 0x10000;
    std::vector<std::unique_ptr<Program_Tables>> programs;
    std::deque<Function_Record> function_records;
    std::deque<Variable_Record> variable_records;
};
