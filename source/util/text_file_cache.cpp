/*
 * Answers repeated opens of one directory and name from text kept in memory. The caches of a
 * thread form a stack linked through Outer, so they must be destroyed in the reverse order of
 * their creation.
 */
#include "util/text_file_cache.h"

#include <cstring>

#include "platform/data_files.h"
#include "util/text_file.h"

namespace {

thread_local Text_File_Cache* Current_Cache = nullptr;

}  // namespace

Text_File_Cache::Text_File_Cache() : Outer(Current_Cache) { Current_Cache = this; }

Text_File_Cache::~Text_File_Cache() { Current_Cache = Outer; }

Text_File_Cache* Text_File_Cache::Current() { return Current_Cache; }

bool Text_File_Cache::Open(Text_File& file, const char* directory, const char* name) {
    std::string key = directory ? directory : "";
    // The NUL keeps directory "ab" with name "c" apart from "a" with "bc".
    key += '\0';
    key += name;
    std::unique_ptr<Text_File>& cached = Files[key];
    if (!cached) {
        cached = std::make_unique<Text_File>();
        cached->Open_Found(Find_Data_File(directory, name));
    }
    return file.Open_Copy(*cached);
}
