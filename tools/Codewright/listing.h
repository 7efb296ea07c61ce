// The listing written beside every compiled source (extension "txt"): the compile's messages
// and, when it did not fail, the module's code block by block, instruction by instruction,
// followed by the entry addresses of its states. list_module (front_end.h) writes all of it
// to Listing_File (FILECTL.h); nothing reads it back.
#pragma once

#include <cstdint>

#include "Codewright/compiler_records.h"

// Formats one piece (at most 255 characters) for Listing_File while it is open. Pieces are
// written in large runs: list_module writes out everything it listed before it returns, other
// callers call listing_flush.
void listing_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void listing_flush();

// The message part; true when the compile failed (highest severity 2 or more).
bool list_messages(const Message_List* messages);
void list_statement(const Code_Block* block);
void list_instruction(const Instruction* instruction);
void list_operand(const Meta_Element* operand);
void list_operands(const Instruction* instruction);
const char* variant_name(uint32_t variant);

// A module's listing written during Prelink's walk, while each block's records are at hand
// (walking them again afterwards found them out of the cache). begin_module_listing writes
// the message part as it stands and answers whether the code follows (not when the compile
// already failed or the file cannot be rewound); list_ahead, Prelink's after-block step, lists
// a block; end_module_listing lists the states, or, when a message came since, rewinds and
// lists the whole module again as list_module does. abandon_module_listing rewinds to where
// the listing began, for a compile that ends otherwise.
bool begin_module_listing(Module_Context* module);
void list_ahead(const Code_Block* block);
void end_module_listing(Module_Context* module);
void abandon_module_listing();
