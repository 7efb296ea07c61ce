// Where the compile is in its source: the scanner keeps these current, and every message and
// every new code block is stamped with them.
#pragma once

#include <cstdint>

extern int32_t compiler_line;    // current source line, 1-based
extern int32_t compiler_module;  // module string index of the file being read
