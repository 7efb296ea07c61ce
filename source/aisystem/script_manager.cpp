// The script manager's lists, registration and lookups.
#include "aisystem/script_manager.h"

#include <cstring>
#include <strings.h>
#include <filesystem>

#include <unistd.h>

#include "aisystem/script.h"

namespace {

Script_Manager* current_manager = nullptr;
std::string project_directory;

// A failed lookup gives an empty string, which Restore_Start_Dir later reads as having no
// directory to return to.
std::string Current_Directory() {
    std::error_code error;
    std::string dir = std::filesystem::current_path(error).string();
    return error ? std::string() : dir;
}

// Walks the list from its head and returns the first match, so among equal records the one
// registered earliest wins. A null list counts as empty, which keeps lookups valid after
// Free_Lists.
template <class T, class Match>
T* Find_Record(Linked_List* list, Match match) {
    if (!list) return nullptr;
    for (List_Node* n = list->Head; n; n = n->Next)
        if (match(static_cast<T*>(n->Item))) return static_cast<T*>(n->Item);
    return nullptr;
}

}  // namespace

Script_Manager* Current_Script_Manager() { return current_manager; }
void Set_Current_Script_Manager(Script_Manager* manager) { current_manager = manager; }

void Set_Script_Project_Directory(const char* directory) {
    project_directory = directory ? directory : "";
}
const std::string& Script_Project_Directory() { return project_directory; }

Script_Manager::Script_Manager() : Named_Object("None") {
    Start_Directory = Current_Directory();
    Create_Lists();
}

Script_Manager::Script_Manager(const char* project_file_path) : Named_Object(project_file_path) {
    Debug = 0;
    Project = 1;
    Start_Directory = Current_Directory();
    Create_Lists();
}

Script_Manager::~Script_Manager() {
    Free_Lists();
    if (current_manager == this) current_manager = nullptr;
}

// Overwrites the list and memory pointers without releasing what they held, so lists that already
// exist must go through Free_Lists first.
void Script_Manager::Create_Lists() {
    Reserved_Words[0] = Reserved_Words[1] = 0;
    Source_Names = new Linked_List();
    Registered_Variables = new Linked_List();
    Registered_Functions = new Linked_List();
    Scripts = new Linked_List();
    Memory = new Script_Memory();
    Failed_Modules.clear();
    // Comes last because registration appends to the lists and interns names in Memory; without
    // them Register_Function drops its record and Add_Master_String answers -1.
    Register_Builtins(this);
}

// Items are handled before their lists: names are freed as char arrays and each Script gives back
// the reference taken by Add_Script. The pointers end up null, so later lookups find nothing and
// later registrations are ignored.
void Script_Manager::Free_Lists() {
    if (Source_Names)
        for (List_Node* n = Source_Names->Head; n; n = n->Next)
            delete[] static_cast<char*>(n->Item);
    if (Scripts)
        for (List_Node* n = Scripts->Head; n; n = n->Next) static_cast<Script*>(n->Item)->Release();
    for (Linked_List** list :
         {&Source_Names, &Registered_Variables, &Registered_Functions, &Scripts}) {
        Delete_List(*list);
        *list = nullptr;
    }
    // Scripts still held elsewhere keep the memory alive through their own reference.
    if (Memory) Memory->Release();
    Memory = nullptr;
}

void Script_Manager::Add_Source(const char* name) {
    if (!name || !Source_Names) return;
    size_t length = std::strlen(name);
    // The parentheses zero the array, so the text is terminated although memcpy leaves out the
    // NUL. A name of 3 characters gets 8 bytes: 3 for the name, 4 spare and the final NUL.
    char* copy = new char[length + 5]();  // room for an extension
    std::memcpy(copy, name, length);
    Source_Names->Append(copy);
}

std::string Script_Manager::Make_Script_Path(const char* name) const {
    std::string path;
    for (const std::string* dir : {&Base_Directory, &Target_Path})
        if (!dir->empty()) {
            path += *dir;
            // A separator is added only where the directory lacks one: "base", "ai/" and "X.O"
            // give "base/ai/X.O".
            if (path.back() != '/' && path.back() != '\\') path += '/';
        }
    path += name ? name : "";
    // The size leaves out the NUL, so 511 characters is the longest path returned and 512 gives an
    // empty string.
    return path.size() < SCRIPT_PATH_LIMIT ? path : std::string();
}

void Script_Manager::Set_Target_Path(const char* text) {
    Target_Path = text ? text : "";
    // Keeps null apart from an empty text, since both leave Target_Path empty.
    Has_Target_Path = text != nullptr;
}

Script* Script_Manager::Find_Script(char* name) const {
    if (!name || !Scripts) return nullptr;
    // Writes into the caller's buffer, so the name must be writable; only the letters a to z
    // change.
    for (char* c = name; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    return Find_Record<Script>(
        Scripts, [name](Script* s) { return s->Name && strcasecmp(s->Name, name) == 0; });
}

void Script_Manager::Add_Script(Script* script) {
    if (!script || !Scripts || !script->Name) return;
    // Find_Script upper-cases its argument, so it gets a copy and the script's own Name stays as
    // it is.
    std::string name = script->Name;
    if (Find_Script(name.data())) return;
    // This reference belongs to the list; a duplicate name returns earlier and takes none.
    script->Add_Ref();
    Scripts->Append(script);
}

Memory_Block* Script_Manager::New_Block(uint32_t size) {
    return Memory ? Memory->New_Block(size) : nullptr;
}

void Script_Manager::Register_Variable(Variable_Record* record) {
    if (record && Registered_Variables) Registered_Variables->Append(record);
}

void Script_Manager::Register_Function(Function_Record* record) {
    if (record && Registered_Functions) Registered_Functions->Append(record);
}

Variable_Record* Script_Manager::Find_Variable(const char* name) const {
    if (!name) return nullptr;
    return Find_Record<Variable_Record>(Registered_Variables, [&](Variable_Record* r) {
        // Records hold a master string index instead of text, so each name is resolved before
        // comparing, and a record whose index resolves to null is passed over.
        const char* text = Get_Master_String(r->Name);
        return text && std::strcmp(text, name) == 0;
    });
}

Function_Record* Script_Manager::Find_Function(const char* name, int32_t overload) const {
    if (!name) return nullptr;
    return Find_Record<Function_Record>(Registered_Functions, [&](Function_Record* r) {
        const char* text = Get_Master_String(r->Name);
        return r->Overload == overload && text && std::strcmp(text, name) == 0;
    });
}

int32_t Script_Manager::Add_Master_String(const char* text) {
    return Memory ? Memory->Strings.Add(text) : -1;
}

const char* Script_Manager::Get_Master_String(uint32_t index) const {
    return Memory ? Memory->Strings.Get(index) : nullptr;
}

bool Script_Manager::Change_Dir(const char* directory) {
    // The base comes first so that a relative directory is resolved against it. If the second
    // change fails, the process stays in the base directory.
    if (!Base_Directory.empty() && chdir(Base_Directory.c_str()) != 0) return false;
    return !directory || chdir(directory) == 0;
}

bool Script_Manager::Restore_Start_Dir() {
    return !Start_Directory.empty() && chdir(Start_Directory.c_str()) == 0;
}
