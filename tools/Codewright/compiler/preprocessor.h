// The two preprocessor tables that outlive one source file: the include directories searched by
// `#include` and the define table filled by the project's symbols and by `#define`. Both belong
// to a build: the project fills them before the first module and empties them after the last.
// The entry points the driver uses (add_include_dir, free_include_dirs, find_define,
// define_symbol, free_defines) are declared in front_end.h; the grammar's are here.
#pragma once

#include <cstdio>
#include <string>

#include "Codewright/compiler/compiler_records.h"
#include "Codewright/compiler/front_end.h"

// Searches the include directories, newest first, for the file part of `name` (its own
// directory and drive are dropped; both "/" and "\" separate). True when a path opened for
// reading; `path` then holds it. A path longer than a module string may
// hold (MODULE_STRING_MAX_LENGTH) is never formed.
bool find_include_file(const char* name, std::string& path);
// Opens an include path for reading as text; its separators may be "\" and its letter case
// may differ from the file's. Null when there is no such file.
FILE* open_include_file(const std::string& path);

// Replaces the value of an existing define entry or adds one.
void set_define(const char* name, const Expr_Operand& value);
void undefine_symbol(const char* name);
