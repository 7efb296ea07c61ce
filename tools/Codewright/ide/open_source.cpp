// Showing a source in the user's editor: the file is looked for by its name in the project's
// source directory and handed to the editor of CODEWRIGHT_EDITOR (or $VISUAL, $EDITOR,
// xdg-open; "{file}" and "{line}" in the setting are filled in), at the line when asked.
#include <cstdio>
#include <filesystem>
#include <string>

#include "Codewright/ide/script_project.h"
#include "platform/data_files.h"
#include "platform/editor_launcher.h"
#include "platform/format.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/message_box.h"

namespace {

constexpr const char* EDITOR_VARIABLE = "CODEWRIGHT_EDITOR";

// A directory opens for reading on this system too; it is no source file.
bool File_Exists(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return false;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    std::fclose(file);
    return true;
}

}  // namespace

void Script_Project::Open_In_Msdev(const char* file_name, int line, int go_to_line) {
    Enter_Directory(Get_Source_Path());
    std::string path = Get_Current_Directory() + "/" + Path_File_Name(file_name ? file_name : "");
    // The name a message or the project gives may differ in letter case from the file's.
    if (std::string found = Find_User_File(path.c_str()); !found.empty()) path = found;
    if (!File_Exists(path)) {
        std::string text = Format_String("File\"%s\" does not exist.", path.c_str());
        Message_Box(nullptr, text.c_str(), "Codewright Error", MB_OK);
        return;
    }
    if (!Open_In_Editor(EDITOR_VARIABLE, path, line, go_to_line == 1)) {
        // Say what to set: the program tried may well not exist on this system.
        std::string text = Format_String(
            "Couldn't start the editor \"%s\". Set %s to the command that opens a source, "
            "for example \"gedit +{line} {file}\".",
            Editor_Setting(EDITOR_VARIABLE).c_str(), EDITOR_VARIABLE);
        Message_Box(nullptr, text.c_str(), "Message", MB_OK);
    }
}
