// Reading a script project file into a manager: the module names and the Target_Path and
// Debug settings; then every module's object file is loaded.
#include <cstdio>
#include <string>

#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "aisystem/user_files.h"
#include "util/keyword_table.h"
#include "util/keyword_tables.h"

namespace {

enum Project_Token : Keyword_Token {
    CLOSE_BRACE = 1,
    SOURCE_FILES = 196,
    SETTINGS = 199,
    SOURCE_PATH = 200,
    TARGET_PATH = 201,
    DEBUG = 202,
};

constexpr size_t VALUE_BUFFER = 512;    // a value of the project file
constexpr size_t MAX_SOURCE_NAME = 255;

// The file name without directory and extension ("src\\AI\\Tank.c" gives "Tank").
std::string Bare_Name(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Read_Value(Text_File& file) {
    char value[VALUE_BUFFER];
    Keyword_Table::Read_Value(file, value, sizeof value);
    return value;
}

// The project file: in the configured Script directory by the file name of the manager's
// path, or (no directory configured, as in the IDE) at the manager's path itself.
bool Open_Project(const char* path, Text_File& file) {
    const std::string& directory = Script_Project_Directory();
    if (directory.empty()) {
        std::vector<uint8_t> bytes;
        if (!Read_User_File(path, bytes)) return false;
        file.Open_Text(std::string(bytes.begin(), bytes.end()));
        return true;
    }
    std::string name = path;
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::string dir = directory;
    if (dir.back() != '/' && dir.back() != '\\') dir += '/';
    return file.Open_In(dir.c_str(), name.c_str());
}

}  // namespace

int Script_Manager::Load() {
    Text_File file;
    if (!Name || !Open_Project(Name, file)) return 0;
    Read_Project(file);
    return 1;
}

void Script_Manager::Read_Project(Text_File& file) {
    Keyword_Table keywords(Project_Keywords);
    for (Keyword_Token token; (token = keywords.Next_Token(file)) != 0;) {
        if (token == SOURCE_FILES) {
            keywords.Next_Token(file);
            for (std::string value; !(value = Read_Value(file)).empty();) {
                std::string name = Bare_Name(value);
                if (name.size() > MAX_SOURCE_NAME)
                    Failed_Modules.push_back(name.substr(0, 32) + "...: source name too long");
                else
                    Add_Source(name.c_str());
            }
            keywords.Next_Token(file);
        } else if (token == SETTINGS) {
            Debug = 0;
            Keyword_Token setting;
            while ((setting = keywords.Next_Token(file)) != 0 && setting != CLOSE_BRACE) {
                if (setting == SOURCE_PATH) Read_Value(file);
                else if (setting == TARGET_PATH) Set_Target_Path(Read_Value(file).c_str());
                else if (setting == DEBUG) Debug = 1;
            }
            if (setting == 0) break;
        } else {
            // Include_Files, Definess and anything else: an opening keyword, values, a closing one.
            keywords.Next_Token(file);
            while (!Read_Value(file).empty()) {
            }
            keywords.Next_Token(file);
        }
    }
    for (List_Node* n = Source_Names ? Source_Names->Head : nullptr; n; n = n->Next) {
        std::string object_name = std::string(static_cast<char*>(n->Item)) + ".o";
        auto* script = new Script(object_name.c_str());
        if (script->Load_Into(this)) {
            Add_Script(script);
        } else {
            Failed_Modules.push_back(std::string(script->Name) + ": " + script->Load_Error);
            std::fprintf(stderr, "Script %s not loaded: %s\n", script->Name,
                         script->Load_Error.c_str());
        }
        script->Release();
    }
}
