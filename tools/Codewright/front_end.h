// What the compiler driver and the symbol tables need from the scanner, the grammar and the
// listing writer. They implement these; the driver only calls them.
#pragma once

#include "Codewright/compiler_records.h"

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
Define_Entry* find_define(const char* name);
void define_symbol(const char* name);
void free_defines();
