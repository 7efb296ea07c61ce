// Stand-in for the scanner, the grammar and the listing writer until they are built: no parse
// happens and no listing is written, while the include and define tables behave as the build
// uses them. Remove this file when the real front end provides the functions of front_end.h.
#include "Codewright/front_end.h"

#include "Codewright/EVAL.h"
#include "Codewright/compiler_heap.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> include_dirs;
Define_Entry* defines = nullptr;

}  // namespace

void parse_source(std::FILE*) {}

void reset_scanner() {}

void list_module(Module_Context*) {}

void add_include_dir(const char* directory) {
  for (const std::string& known : include_dirs)
    if (known == directory) return;
  include_dirs.insert(include_dirs.begin(), directory);
}

void free_include_dirs() { include_dirs.clear(); }

Define_Entry* find_define(const char* name) {
  for (Define_Entry* entry = defines; entry; entry = entry->next)
    if (std::strcmp(entry->name, name) == 0) return entry;
  return nullptr;
}

void define_symbol(const char* name) {
  if (find_define(name)) return;
  auto* entry = compiler_new<Define_Entry>();
  entry->name = compiler_strdup(name);
  entry->value = int_constant(0);
  entry->next = defines;
  defines = entry;
}

void free_defines() {
  while (defines) {
    Define_Entry* next = defines->next;
    compiler_free(defines->name);
    compiler_free(defines);
    defines = next;
  }
}
