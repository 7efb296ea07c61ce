// The process's working directory, which the file choosers change the way the Win32 common
// dialogs do.
#pragma once

#include <string>

std::string Get_Current_Directory();
bool Set_Current_Directory(const std::string& path);
