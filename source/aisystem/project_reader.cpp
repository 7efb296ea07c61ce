// Reading a script project file into a manager: the module names and the Target_Path and
// Debug settings; then every module's object file is loaded.
#include <string>

#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "platform/data_files.h"
#include "util/keyword_table.h"
#include "util/keyword_tables.h"

namespace {

constexpr size_t VALUE_BUFFER = 512;  // a value of the project file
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
        if (token == PROJECT_TOKEN_SOURCE_FILES) {
            keywords.Next_Token(file);
            for (std::string value; !(value = Read_Value(file)).empty();) {
                std::string name = Bare_Name(value);
                if (name.size() > MAX_SOURCE_NAME)
                    Failed_Modules.push_back(name.substr(0, 32) + "...: source name too long");
                else Add_Source(name.c_str());
            }
            keywords.Next_Token(file);
        } else if (token == PROJECT_TOKEN_SETTINGS) {
            Debug = 0;
            Keyword_Token setting;
            while ((setting = keywords.Next_Token(file)) != 0 &&
                   setting != PROJECT_TOKEN_CLOSE_BRACE) {
                if (setting == PROJECT_TOKEN_SOURCE_PATH) Read_Value(file);
                else if (setting == PROJECT_TOKEN_TARGET_PATH)
                    Set_Target_Path(Read_Value(file).c_str());
                else if (setting == PROJECT_TOKEN_DEBUG) Debug = 1;
            }
            if (setting == 0) break;
        } else {
            // Include_Files, Definess and anything else: an opening keyword, values, a closing one.
            keywords.Next_Token(file);
            while (!Read_Value(file).empty()) {}
            keywords.Next_Token(file);
        }
    }
    for (List_Node* n = Source_Names ? Source_Names->Head : nullptr; n; n = n->Next) {
        std::string object_name = std::string(static_cast<char*>(n->Item)) + ".o";
        Load_Module(object_name.c_str());
    }
}

bool Script_Manager::Load_Module(const char* object_name) {
    auto* script = new Script(object_name);
    bool loaded = script->Load_Into(this) != 0;
    if (loaded) Add_Script(script);
    else Failed_Modules.push_back(std::string(script->Name) + ": " + script->Load_Error);
    script->Release();
    return loaded;
}
