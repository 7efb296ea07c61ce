/*
 * Loads objects by file name on first request and answers later requests from a list of entries. A
 * lookup walks the list comparing names, and a miss runs the loader and appends its result. The
 * cache keeps one reference per object until its destructor, and each successful lookup adds
 * another for the caller.
 */
#include "util/directory_cache.h"

#include <cstring>

#include "util/fileio.h"

Directory_Cache* Texture_Directory = nullptr;
Directory_Cache* Object_Directory = nullptr;

Directory_Cache::Directory_Cache(const char* directory, Directory_Loader loader) : Loader(loader) {
    if (directory) {
        size_t length = std::strlen(directory);
        Directory_Text = new char[length + 1];
        std::memcpy(Directory_Text, directory, length + 1);
    }
}

Directory_Cache::~Directory_Cache() {
    for (List_Node* node = Entries.Head; node; node = node->Next) {
        auto* entry = static_cast<Directory_Entry*>(node->Item);
        if (entry->Object) entry->Object->Release();
        delete entry;
    }
    Entries.Clear();
    delete[] Directory_Text;
}

Ref_Object* Directory_Cache::Get_Object(const char* file_name) {
    if (!file_name) return nullptr;
    size_t length = std::strlen(file_name);
    // A longer name could not be told apart from another sharing its first 127 characters.
    if (length > DIRECTORY_ENTRY_NAME_MAX) return nullptr;
    for (List_Node* node = Entries.Head; node; node = node->Next) {
        auto* entry = static_cast<Directory_Entry*>(node->Item);
        if (std::strcmp(entry->Name, file_name) == 0) {
            if (!entry->Object) return nullptr;
            entry->Object->Add_Ref();
            return entry->Object;
        }
    }
    // The loader gets only the bare file name, so the directory must be set before it runs; a hit
    // returns earlier and leaves the current directory alone.
    Set_Path_Name(Directory_Text);
    auto* entry = new Directory_Entry;
    std::memcpy(entry->Name, file_name, length + 1);
    entry->Object = Loader ? Loader(file_name) : nullptr;
    Entries.Append(entry);
    if (!entry->Object) return nullptr;
    // The loader's reference stays with the entry; this one is the caller's, so releasing it does
    // not end the cached object.
    entry->Object->Add_Ref();
    return entry->Object;
}

int Directory_Cache::Entry_Count() const {
    int count = 0;
    for (const List_Node* node = Entries.Head; node; node = node->Next) ++count;
    return count;
}
