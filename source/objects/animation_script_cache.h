// The animation scripts loaded so far, one per file name, shared by every controller of that
// script. The cache lives exactly as long as some controller does: each request adds one
// reference to it and each controller gives one back. Scripts are read from the objects
// directory, which start-up hands in.
#pragma once

#include "objects/animation_script.h"
#include "util/directory_cache.h"
#include "util/ref.h"

// The directory (with its trailing separator) in which scripts are looked for; null: the
// working directory. Start-up sets it from the configuration; a cache made later uses it.
void Set_Animation_Script_Directory(const char* objects_directory);

class Animation_Script_Cache : public Ref_Object {
public:
    // The script of file_name with one reference for the caller. The cache is made on the first
    // request (holding one reference), and gains one on every later one. A script not yet held
    // is read inside the directory, which becomes the current data directory. A name the cache
    // cannot hold (null, or longer than 127 characters) gives an empty script of its own.
    static Animation_Script* Get(const char* file_name);

    int Entry_Count() const { return Scripts.Entry_Count(); }
    const char* Directory() const { return Scripts.Directory(); }

private:
    explicit Animation_Script_Cache(const char* directory);
    // Releases every script; clears Animation_Scripts.
    ~Animation_Script_Cache() override;

    Directory_Cache Scripts;
};

// The one cache, or null while no controller exists.
extern Animation_Script_Cache* Animation_Scripts;
