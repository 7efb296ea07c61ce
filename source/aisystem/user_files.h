// Reading a file at a path the user chose (a project file, an object file in the project's
// own directories): found as PORTING's data-file rule finds names, '\' mapped and letter case
// ignored when the exact name is missing, but not confined to a data directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False (bytes emptied) when the file is missing or unreadable.
bool Read_User_File(const std::string& path, std::vector<uint8_t>& bytes);
