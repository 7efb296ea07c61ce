// The listing written beside every compiled source (extension "txt"): the compile's messages
// and, when it did not fail, the module's code block by block, instruction by instruction,
// followed by the entry addresses of its states. list_module (front_end.h) writes all of it
// to Listing_File (FILECTL.h); nothing reads it back.
#pragma once

#include <cstdint>

#include "Codewright/compiler/compiler_records.h"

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

// Renders the code part of a block just added to the module's code (add_statement), while its
// records are at hand; list_module lists a module whose blocks were all rendered so from the
// rendered text instead of walking them again.
void render_added_block(const Module_Context* module, const Code_Block* block);
void forget_rendered_listing();
