// A data directory together with the objects already loaded from it, keyed by exact file name,
// so that a model or texture file is read once and shared by reference count. The editor keeps
// one for textures and one for object geometry for the life of the program.
#pragma once

#include "util/linked_list.h"
#include "util/ref.h"

// Makes the object of one file of the cache's directory, which is the current data directory
// while it runs. It never fails: a file that cannot be read still gives an (empty) object, one
// reference for the caller. Each cache kind brings its own loader (textures, geometry).
using Directory_Loader = Ref_Object* (*)(const char* file_name);

// The longest file name an entry holds (its buffer keeps the terminator too).
constexpr int DIRECTORY_ENTRY_NAME_MAX = 127;

struct Directory_Entry {
    char Name[DIRECTORY_ENTRY_NAME_MAX + 1];
    Ref_Object* Object;  // holds the cache's reference
};

class Directory_Cache {
public:
    // directory: the directory text with its trailing separator (copied), or null.
    Directory_Cache(const char* directory, Directory_Loader loader);
    // Releases the object of every entry; objects others still hold live on.
    ~Directory_Cache();
    Directory_Cache(const Directory_Cache&) = delete;
    Directory_Cache& operator=(const Directory_Cache&) = delete;

    // The object of file_name with one reference for the caller: the cached one when an entry
    // has exactly that name (letter case matters), else a new one made by the loader inside the
    // cache's directory (which stays the current data directory), appended to the entries.
    // A failed load is cached too, so a bad file is read (and reported) once. Null only for a
    // null name or one longer than an entry holds.
    Ref_Object* Get_Object(const char* file_name);

    const char* Directory() const { return Directory_Text; }
    int Entry_Count() const;

private:
    char* Directory_Text = nullptr;
    Directory_Loader Loader;
    Linked_List Entries;  // of Directory_Entry*
};

// The program's two caches, made at start-up and destroyed at shutdown (null outside).
extern Directory_Cache* Texture_Directory;
extern Directory_Cache* Object_Directory;
