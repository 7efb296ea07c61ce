// What the compiler driver and the symbol tables need from the scanner, the grammar and the
// listing writer. They implement these; the driver only calls them.
#pragma once

#include "Codewright/compiler/compiler_records.h"

#include <cstdint>
#include <cstdio>

// Hands the open source file to the scanner as its input and runs the parser over it; the
// parse fills the current module (METACODE.h) and records its messages (TYPEDEFS.h).
void parse_source(std::FILE* source);
// Returns the scanner and the parser to their start before a file: empty include stack, normal
// start state, no open conditional, parser flags cleared.
void reset_scanner();
// Writes the listing of a compiled module to Listing_File (FILECTL.h).
void list_module(Module_Context* module);

// Include-directory list of the build.
void add_include_dir(const char* directory);
void free_include_dirs();

// Define table of the build.
// A bit per first character of a define's name: every identifier of a source is looked up in
// the table, and most start with a character that no define starts with, which is answered in
// line.
extern uint64_t define_first_characters[4];
Define_Entry* find_define_entry(const char* name);
inline Define_Entry* find_define(const char* name) {
    const uint8_t first = uint8_t(name[0]);
    if (!((define_first_characters[first >> 6] >> (first & 63)) & 1)) return nullptr;
    return find_define_entry(name);
}
void define_symbol(const char* name);
void free_defines();
