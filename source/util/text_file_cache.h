// The texts of the data files read during one long load. A world of thousands of units of a few
// kinds opens each unit's definition and each of its weapons' definitions once per unit; while
// a cache is open on a thread, Text_File::Open and Open_In find and read each file the first
// time it is named and answer every later open of the same name from memory (a missing or
// unreadable file stays missing). The load that opens the cache drops it at its end, so that
// files edited between two loads are read again by the second.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class Text_File;

class Text_File_Cache {
public:
    // Opens the cache for this thread until it is destroyed; an inner cache serves while it
    // lives and the outer one serves again after it.
    Text_File_Cache();
    ~Text_File_Cache();
    Text_File_Cache(const Text_File_Cache&) = delete;
    Text_File_Cache& operator=(const Text_File_Cache&) = delete;

    // The cache open on this thread, or null.
    static Text_File_Cache* Current();

    // Opens file over a copy of the text of name inside directory, as Text_File::Open_In
    // does, reading the file only the first time the name is asked for.
    bool Open(Text_File& file, const char* directory, const char* name);

private:
    // Keyed by the directory text, a NUL and the name; a file that did not open is kept closed.
    std::unordered_map<std::string, std::unique_ptr<Text_File>> Files;
    Text_File_Cache* Outer;
};
