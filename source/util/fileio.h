// Data paths: each thread's current data directory, the joins that name a file inside it, and
// the openers that find the file there. Loaders select the directory first (Set_Path_Name) and
// then open a file by its bare name. The byte-stream readers come with this header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "util/stream_cursor.h"

constexpr int PATH_NAME_SIZE = 256;  // buffers hold at most PATH_NAME_SIZE - 2 characters

// The current data directory ("" at start). Directory texts carry their own trailing separator.
extern thread_local char Path_Name[PATH_NAME_SIZE];
// The last joined path, overwritten by the next join.
extern thread_local char Path_Result[PATH_NAME_SIZE];

// Makes path the current data directory; a null path leaves it unchanged. A path longer than
// the buffer is refused (false, directory unchanged).
bool Set_Path_Name(const char* path);
// The current directory followed directly by name, in Path_Result. When the two do not fit,
// Path_Result is empty, which opens nothing.
const char* Full_Path_Name(const char* name);
// path (or nothing when null) followed directly by name, in Path_Result; same limit.
const char* Join_Path(const char* path, const char* name);

// Opens name inside the current data directory (as the data-file opener finds it); null when
// the name is refused or missing: the caller shows "%s not found.".
FILE* Open_Path_File(const char* name, const char* mode = "rb");
// Reads the whole file name from the current data directory; false when refused or missing.
bool Read_Path_File(const char* name, std::vector<uint8_t>& bytes);
