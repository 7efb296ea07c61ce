// The table that maps each opcode and variant of the script machine to the handler that
// executes it and the skip routine that steps over its operands, and the handler numbering of
// linked code: linking replaces every instruction word by the 32-bit number of its variant, and
// decoding the linked code (decoded_code.h) gives each instruction the handler of that number.
#pragma once

#include <cstdint>

#include "aisystem/decoded_code.h"
// The address after the operands, or null when they would pass end or are malformed (a typed
// constant whose id is not 1..5). While the current manager's string-relinking flag is set, a
// string constant it steps over is re-mapped into the master string table.
using Operand_Skip = const uint8_t* (*)(const uint8_t* operands, const uint8_t* end);

enum Opcode_Variant_Kind : int32_t {
    VARIANT_KIND_VC = 0,
    VARIANT_KIND_VV = 1,
    VARIANT_KIND_END = 2
};

struct Opcode_Variant {
    int32_t kind;
    Operand_Skip skip;  // null for instructions without operands
    Entry_Handler handler;
};

// Variant lists by opcode 0..37, each ended by a VARIANT_KIND_END entry.
extern const Opcode_Variant* const Opcode_Table[];

// The variant of an unlinked instruction word, or null when its opcode is 38 or more, its list
// has no such variant, or bits 13-31 are not zero.
const Opcode_Variant* Find_Opcode_Variant(uint32_t word);

// Linked instruction words.
uint32_t Linked_Handler_Index(const Opcode_Variant* variant);
// The variant of a linked word, or null when it names none.
const Opcode_Variant* Linked_Variant(uint32_t index);
// The opcode of a linked word that names a variant.
uint32_t Linked_Opcode(uint32_t index);

// The address after a typed constant (see Operand_Skip).
const uint8_t* Skip_Constant(const uint8_t* constant, const uint8_t* end);
