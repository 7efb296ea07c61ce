// Reading a script project file into a manager: the module names and the Target_Path and
// Debug settings; then every module's object file is loaded.
#include <string>

#include "aisystem/project_file.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "platform/data_files.h"
#include "util/text_file.h"

namespace {

constexpr size_t MAX_SOURCE_NAME = 255;

// The file name without directory and extension ("src\\AI\\Tank.c" gives "Tank").
std::string Bare_Name(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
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
    Project_File project = Project_File::Read(file, Stray_Keyword::Opens_A_Skipped_Section);
    for (const std::string& value : project.Source_Files) {
        std::string name = Bare_Name(value);
        if (name.size() > MAX_SOURCE_NAME)
            Failed_Modules.push_back(name.substr(0, 32) + "...: source name too long");
        else Add_Source(name.c_str());
    }
    if (project.Has_Settings) Debug = project.Debug ? 1 : 0;
    if (project.Target_Path) Set_Target_Path(project.Target_Path->c_str());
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
