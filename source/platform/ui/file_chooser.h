// The open and save file choosers: title, initial name, filter pairs, default extension and the
// must-exist flags of the common dialogs. The backend shows or answers them; the rules both
// share (default extension, must-exist checks, the change of working directory) are here.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ui_types.h"

constexpr UINT OFN_READONLY = 0x00000001;
constexpr UINT OFN_OVERWRITEPROMPT = 0x00000002;
constexpr UINT OFN_HIDEREADONLY = 0x00000004;
constexpr UINT OFN_NOCHANGEDIR = 0x00000008;
constexpr UINT OFN_SHOWHELP = 0x00000010;
constexpr UINT OFN_NOVALIDATE = 0x00000100;
constexpr UINT OFN_ALLOWMULTISELECT = 0x00000200;
constexpr UINT OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr UINT OFN_PATHMUSTEXIST = 0x00000800;
constexpr UINT OFN_FILEMUSTEXIST = 0x00001000;
constexpr UINT OFN_CREATEPROMPT = 0x00002000;
constexpr UINT OFN_NONETWORKBUTTON = 0x00020000;
constexpr UINT OFN_EXPLORER = 0x00080000;

struct File_Filter {
    std::string description;  // "tga file(*.tga)"
    std::string pattern;      // "*.tga", several joined by ';'
};

struct File_Chooser_Request {
    HWND owner = nullptr;
    bool save = false;  // a save dialog, else an open dialog
    std::string title;
    std::string initial;  // the name the dialog starts with: "OBJECTS\TEST.x", "*.prj"
    std::vector<File_Filter> filters;
    int filter_index = 1;           // the entry shown first, counting from 1
    std::string default_extension;  // put on a typed name without extension; empty: none
    UINT flags = 0;
};

// Shows the chooser and answers the full path chosen, or nothing when it was cancelled. The
// working directory becomes the chosen file's directory unless OFN_NOCHANGEDIR is set.
std::optional<std::string> Choose_File(const File_Chooser_Request& request);

// The rules of a chosen name, shared by the backends:
// The folder the dialog opens in and the name it offers ('\' read as '/'; a wildcard name such
// as "*.prj" offers no name).
std::pair<std::string, std::string> Chooser_Start(const std::string& initial);
// A name without extension gets ".ext" (not for a default extension of "*" or with a dot in
// the name already).
std::string Chooser_Apply_Default_Extension(const std::string& path, const std::string& extension);
// Empty when the path passes the must-exist flags, else the reason it is refused.
std::string Chooser_Refusal(const std::string& path, UINT flags);
// Whether a file name matches one of the patterns of a filter (case ignored).
bool Chooser_Pattern_Matches(const std::string& pattern, const std::string& file_name);
