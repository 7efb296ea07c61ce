// The project's lists and settings: modules, include directories, defined symbols and the
// paths, with the change flag that makes leaving the project ask to save it.
#include "Codewright/ide/script_project.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/message_box.h"

Script_Project* Current_Project = nullptr;
bool Batch_Mode = false;

namespace {

// The project file as the user named it ('\\' separating, letter case matched to the file when
// it exists), made absolute.
std::string Absolute_Path(const char* path) {
    // An empty result means no such file exists, as for a project yet to be saved; the name is
    // then used as typed, with its separators converted.
    std::string found = Find_User_File(path);
    std::string named = found.empty() ? Portable_Path(path) : found;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(named, error);
    // Folding is done on the text alone: "/work/ide/../game" becomes "/work/game". If the absolute
    // path cannot be formed, the name stays relative.
    return error ? named : absolute.lexically_normal().string();
}

// "/work/game" gives "/work" and a bare "game" gives an empty string. For "/game" the slash itself
// is kept, since cutting it off would lose the root.
std::string Folder_Of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

// Appends the text unless it is listed; true when it was added.
bool Add_Unique(std::vector<std::string>& list, const char* text) {
    // The comparison is exact, so "Debug" and "DEBUG" are two entries.
    if (!text || std::find(list.begin(), list.end(), text) != list.end()) return false;
    list.emplace_back(text);
    return true;
}

// Add_Unique admits no repeats, so erasing the first match removes the text altogether. The result
// tells callers whether anything changed.
bool Remove_First(std::vector<std::string>& list, const char* text) {
    auto found = text ? std::find(list.begin(), list.end(), text) : list.end();
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

}  // namespace

std::string Path_File_Name(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot: "guard.old.c" becomes "guard.old.o", and "guard" without a dot becomes
// "guard.o".
std::string Object_File_Name(const std::string& source_name) {
    size_t dot = source_name.rfind('.');
    return (dot == std::string::npos ? source_name : source_name.substr(0, dot)) + ".o";
}

Script_Project::Script_Project(const char* project_file_path, HWND window, HINSTANCE instance)
    : Script_Manager(Absolute_Path(project_file_path ? project_file_path : "").c_str()),
      Window(window),
      Instance(instance) {
    // Debug belongs to the base class, so it is set in the body and not in the initializer list.
    Debug = 1;
    Base_Directory = Folder_Of(Name ? Name : "");
}

Script_Project::~Script_Project() {
    // Asked here because this is the last point at which the lists still exist to be written.
    if (Modified) {
        std::string question =
            Format_String("Project \"%s\", has changed, Save?", Name ? Name : "");
        if (Message_Box(nullptr, question.c_str(), "Codewright Warning", MB_YESNO) == IDYES) Save();
    }
    // Cleared only when this project is the registered manager, so closing it does not unregister
    // another.
    if (Current_Script_Manager() == this) Set_Current_Script_Manager(nullptr);
}

void Script_Project::Set_Project_Path(const char* path) {
    if (!path) return;
    // The name must be set first, as the folder is taken from the new absolute name.
    Set_Name(Absolute_Path(path).c_str());
    Base_Directory = Folder_Of(Name);
}

void Script_Project::Add_Source(const char* name) {
    if (!name) return;
    // Modules are told apart by file name alone, so "ai\guard.c" and "npc/guard.c" count as the
    // same module and the second is refused.
    std::string source_name = Path_File_Name(name);
    bool listed = std::any_of(Modules.begin(), Modules.end(),
                              [&](const Module_Record& m) { return m.Source_Name == source_name; });
    if (listed) {
        std::string text = Format_String("Module \"%s\" already exists in project", name);
        Message_Box(nullptr, text.c_str(), "Project Error", MB_OK);
        return;
    }
    Modified = 1;
    // Appending keeps the order of the modules, which is the build order. The result stays null
    // until the module is compiled.
    Modules.push_back({source_name, Object_File_Name(source_name), nullptr});
}

std::vector<std::string> Script_Project::Module_Names() const {
    std::vector<std::string> names;
    for (const Module_Record& module : Modules) names.push_back(module.Source_Name);
    return names;
}

// The name must equal the stored source name, without a directory; a full path matches nothing.
void Script_Project::Remove_Module(const char* name) {
    if (!name) return;
    auto found = std::find_if(Modules.begin(), Modules.end(),
                              [&](const Module_Record& m) { return m.Source_Name == name; });
    if (found == Modules.end()) return;
    Modules.erase(found);
    Modified = 1;
}

// The flag is set only when the list really changed, so adding a directory twice does not cause a
// question about saving.
void Script_Project::Add_Include_Dir(const char* text) {
    if (Add_Unique(Include_Dirs, text)) Modified = 1;
}

void Script_Project::Remove_Include_Dir(const char* text) {
    if (Remove_First(Include_Dirs, text)) Modified = 1;
}

void Script_Project::Add_Define(const char* text) {
    if (Add_Unique(Defines, text)) Modified = 1;
}

void Script_Project::Remove_Define(const char* text) {
    if (Remove_First(Defines, text)) Modified = 1;
}

// Stored as given, unlike in Set_Project_Path, which derives it from an absolute name.
void Script_Project::Set_Base_Dir(const char* directory) {
    if (directory) Base_Directory = directory;
}

bool Script_Project::Enter_Directory(const char* directory) {
    // Going back to the base directory first makes repeated calls harmless: entering "src" twice
    // does not look for "src" inside "src".
    if (!Change_Dir(nullptr)) return false;
    if (!directory || !*directory) return true;
    std::string found = Find_User_Directory(directory);
    // A directory that is not found gives false with the working directory still at the base.
    return !found.empty() && Set_Current_Directory(found);
}

std::string Script_Project::Module_Source_Path(const std::string& source_name) const {
    std::string path = Portable_Path(Get_Source_Path());
    // Adds a separator only where one is needed: "src" and "src/" both lead to "src/guard.c", and
    // an empty path leaves the bare file name.
    if (!path.empty() && path.back() != '/') path += '/';
    path += source_name;
    std::string found = Find_User_File(path.c_str());
    return found.empty() ? path : found;
}

void Script_Project::Set_Source_Path(const char* text) {
    // Null unsets the path, while an empty string sets it to empty; Get_Source_Path returns null
    // for the first and "" for the second.
    if (text) Source_Path = text;
    else Source_Path.reset();
}
