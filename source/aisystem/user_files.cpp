/*
 * Resolves the path through Find_User_File, where an empty result means failure, then reads the
 * whole file in binary mode, so line endings arrive unchanged.
 */
#include "aisystem/user_files.h"

#include <fstream>
#include <iterator>

#include "platform/data_files.h"

bool Read_User_File(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::string found = Find_User_File(path.c_str());
    if (found.empty()) return false;
    std::ifstream in(found, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) bytes.clear();
    return !in.bad();
}
