// The preprocessing scanner of the script compiler: turns a source file into the grammar's
// tokens and carries the preprocessor that is not part of the grammar (comments, line
// counting, `#include` with its nesting stack, `#endif` and the skipping of text inside a false
// `#ifdef` / `#ifndef`).
#pragma once

#include <cstdint>
#include <cstdio>

// The next token number (0 at the end of the main file); its value is left in `yylval`.
int yylex();

// Makes `source` the scanner's input for a new source file: the whole file is read at once,
// the include stack is emptied, the conditional state and the line (`compiler_line`) are reset
// and the start state is the normal one. The file being read is `compiler_module`, which the
// driver sets. The caller keeps and closes the file. False, with a fatal message, when the
// file cannot be read.
bool scanner_start(FILE* source);
// Releases what a parse left behind: the texts of the source and of its open include files.
void scanner_finish();

// Position word of the text read last: line in the low 16 bits, module number in the high 16.
uint32_t scanner_position();

// Conditional compilation: starts skipping at the current nesting depth.
void start_skipping();

// Number of `{` minus `}` handed to the grammar so far in this source file.
int scanner_brace_depth();

// Include files open right now (the main file not counted).
constexpr int MAX_INCLUDE_DEPTH = 10;
