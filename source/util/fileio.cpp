/*
 * Builds file paths by plain concatenation, so a directory without its trailing separator runs
 * straight into the name. Both buffers are thread_local: a directory chosen by Set_Path_Name holds
 * for the calling thread alone, and it has to be set there before the openers, which pass
 * Path_Name and the bare name on without joining them here.
 */
#include "util/fileio.h"

#include <cstring>

#include "platform/data_files.h"

thread_local char Path_Name[PATH_NAME_SIZE];
thread_local char Path_Result[PATH_NAME_SIZE];

namespace {

constexpr size_t MAX_PATH_TEXT = PATH_NAME_SIZE - 2;

const char* Join_Into_Result(const char* path, const char* name) {
    size_t path_length = std::strlen(path);
    size_t name_length = std::strlen(name);
    if (path_length + name_length > MAX_PATH_TEXT) {
        Path_Result[0] = 0;
        return Path_Result;
    }
    // path may be Path_Result itself (a join of a join): move, then append.
    std::memmove(Path_Result, path, path_length);
    std::memmove(Path_Result + path_length, name, name_length);
    Path_Result[path_length + name_length] = 0;
    return Path_Result;
}

}  // namespace

bool Set_Path_Name(const char* path) {
    if (!path) return true;
    size_t length = std::strlen(path);
    if (length > MAX_PATH_TEXT) return false;
    // length + 1 takes the terminating null along; memmove also allows a path that points into
    // Path_Name.
    std::memmove(Path_Name, path, length + 1);
    return true;
}

const char* Full_Path_Name(const char* name) {
    return Join_Into_Result(Path_Name, name ? name : "");
}

const char* Join_Path(const char* path, const char* name) {
    return Join_Into_Result(path ? path : "", name ? name : "");
}

FILE* Open_Path_File(const char* name, const char* mode) {
    return Open_Data_File(Path_Name, name, mode);
}

bool Read_Path_File(const char* name, std::vector<uint8_t>& bytes) {
    return Read_Data_File(Path_Name, name, bytes);
}
