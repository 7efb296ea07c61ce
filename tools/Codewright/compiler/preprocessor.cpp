// Include-directory list and define table of the preprocessor.
#include "Codewright/compiler/preprocessor.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Codewright/compiler/EVAL.h"
#include "Codewright/compiler/IDENTIFIER.h"
#include "platform/data_files.h"

uint64_t define_first_characters[4] = {};

namespace {

// Oldest first; searched from the back so that the newest directory wins.
std::vector<std::string> Include_Dirs;

// The define table owns its names; `entry.next` links newest first so that the records read
// like the list the rest of the compiler expects.
struct Define_Slot {
    std::string name;
    Define_Entry entry{};
};
std::vector<std::unique_ptr<Define_Slot>> Define_Slots;
Define_Entry* Define_Head = nullptr;

// Also keeps define_first_characters (front_end.h) in step with the table.
void relink_defines() {
    Define_Head = nullptr;
    for (uint64_t& bits : define_first_characters) bits = 0;
    for (auto& slot : Define_Slots) {
        slot->entry.name = slot->name.data();
        slot->entry.next = Define_Head;
        Define_Head = &slot->entry;
        const uint8_t first = uint8_t(slot->name[0]);
        define_first_characters[first >> 6] |= uint64_t(1) << (first & 63);
    }
}

// The file part of an include name: what follows a drive and the last "/" or "\".
std::string file_part(const char* name) {
    const char* start = name;
    if (name[0] != '\0' && name[1] == ':') start = name + 2;
    for (const char* p = start; *p; ++p)
        if (*p == '/' || *p == '\\') start = p + 1;
    return start;
}

}  // namespace

void add_include_dir(const char* directory) {
    for (const std::string& d : Include_Dirs)
        if (d == directory) return;
    Include_Dirs.emplace_back(directory);
}

void free_include_dirs() { Include_Dirs.clear(); }

bool find_include_file(const char* name, std::string& path) {
    std::string file = file_part(name);
    if (file.empty()) return false;
    for (auto d = Include_Dirs.rbegin(); d != Include_Dirs.rend(); ++d) {
        std::string candidate = *d;
        if (!candidate.empty() && candidate.back() != '/' && candidate.back() != '\\')
            candidate += '/';
        candidate += file;
        if (candidate.size() > size_t(MODULE_STRING_MAX_LENGTH)) continue;
        if (FILE* f = open_include_file(candidate)) {
            std::fclose(f);
            path = candidate;
            return true;
        }
    }
    return false;
}

FILE* open_include_file(const std::string& path) {
    const std::string found = Find_User_File(path.c_str());
    return found.empty() ? nullptr : std::fopen(found.c_str(), "r");
}

Define_Entry* find_define_entry(const char* name) {
    for (Define_Entry* e = Define_Head; e; e = e->next)
        if (same_name(e->name, name)) return e;
    return nullptr;
}

void set_define(const char* name, const Expr_Operand& value) {
    for (auto& slot : Define_Slots)
        if (slot->name == name) {
            slot->entry.value = value;
            return;
        }
    auto slot = std::make_unique<Define_Slot>();
    slot->name = name;
    slot->entry.value = value;
    Define_Slots.push_back(std::move(slot));
    relink_defines();
}

void define_symbol(const char* name) {
    if (find_define(name)) return;
    set_define(name, int_constant(0));
}

void undefine_symbol(const char* name) {
    for (auto it = Define_Slots.begin(); it != Define_Slots.end(); ++it)
        if ((*it)->name == name) {
            Define_Slots.erase(it);
            relink_defines();
            return;
        }
}

void free_defines() {
    Define_Slots.clear();
    relink_defines();
}
