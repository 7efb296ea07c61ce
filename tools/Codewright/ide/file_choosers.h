// The file choosers of Codewright: each fills a chooser request (initial text, one filter,
// flags, title, default extension) and answers the full path chosen, or nothing when the user
// cancels. The path is a string of any length.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/ui_types.h"

std::optional<std::string> Choose_C_File(HWND owner);
std::optional<std::string> Choose_New_Project(HWND owner);
std::optional<std::string> Choose_Load_Project(HWND owner);
std::optional<std::string> Choose_Object_Target(HWND owner);
std::optional<std::string> Choose_O_File(HWND owner);
// The directory of the chosen file (its name dropped), with its trailing separator.
std::optional<std::string> Choose_Directory(HWND owner);
