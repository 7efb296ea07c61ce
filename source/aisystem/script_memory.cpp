// Blocks and their address ranges.
#include "aisystem/script_memory.h"

#include <algorithm>
#include <cstring>

namespace {
// Blocks are 16-byte aligned and separated by at least 16 unused bytes, so the address just
// past a block's end never names the next block.
constexpr uint64_t BLOCK_ALIGN = 16;
constexpr uint64_t ADDRESS_LIMIT = 0x100000000ull;
}  // namespace

Memory_Block::Memory_Block(uint32_t size, uint32_t base) : Size(size), Base(base) {
    Data = size ? new uint8_t[size]() : nullptr;
}

Memory_Block::~Memory_Block() { delete[] Data; }

void Memory_Block::Clear() {
    if (Data && Size) std::memset(Data, 0, Size);
}

Script_Memory::~Script_Memory() {
    // Drops only the reference this memory holds; a block that is also referenced elsewhere
    // outlives it.
    for (Memory_Block* b : blocks) b->Release();
}

Memory_Block* Script_Memory::New_Block(uint32_t size) {
    // The sum is 64-bit, so a size near the 32-bit limit cannot wrap and pass the check below.
    uint64_t end = next_base + size;
    if (end + BLOCK_ALIGN >= ADDRESS_LIMIT) return nullptr;
    auto* block = new Memory_Block(size, uint32_t(next_base));
    blocks.push_back(block);
    // Rounds up so that at least 16 bytes stay unused. From base 0x10000, size 20 puts the next
    // block at 0x10030 and size 16 at 0x10020.
    next_base = (end + 2 * BLOCK_ALIGN - 1) / BLOCK_ALIGN * BLOCK_ALIGN;
    return block;
}

Memory_Block* Script_Memory::Block_At_Or_Below(uint32_t address) const {
    // Bases only grow, so the list stays sorted for a binary search. The block before the first
    // higher base is the candidate, but the address may lie past its end, which callers must
    // check.
    auto it = std::upper_bound(blocks.begin(), blocks.end(), address,
                               [](uint32_t a, const Memory_Block* b) { return a < b->Base; });
    return it == blocks.begin() ? nullptr : *(it - 1);
}

Memory_Block* Script_Memory::Find_Block(uint32_t address) const {
    Memory_Block* b = Block_At_Or_Below(address);
    return b && address - b->Base < b->Size ? b : nullptr;
}

uint8_t* Script_Memory::Resolve(uint32_t address, uint32_t length) const {
    Memory_Block* b = Block_At_Or_Below(address);
    if (!b) return nullptr;
    uint64_t offset = address - b->Base;
    // With size 20, offset 16 and length 4 fit, offset 17 does not, and length 0 is accepted even
    // at offset 20.
    if (offset + length > b->Size || (length == 0 && offset > b->Size)) return nullptr;
    return b->Data + offset;
}

Program_Tables* Script_Memory::New_Program_Tables() {
    programs.push_back(std::make_unique<Program_Tables>());
    return programs.back().get();
}

// A deque keeps earlier records in place as it grows, so the pointers handed out stay valid.
Function_Record* Script_Memory::New_Function_Record() { return &function_records.emplace_back(); }

Variable_Record* Script_Memory::New_Variable_Record() { return &variable_records.emplace_back(); }
