// The symbol space of one script project: its loaded Scripts (unique by upper-cased name), the
// project's module names and Target_Path, the functions and variables programs may link
// against (built-ins first, then every loaded program's exports), and the Script_Memory that
// holds every block, table and interned name of its programs. Load reads a project file and
// loads the object file of every listed module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aisystem/script_memory.h"
#include "util/linked_list.h"
#include "util/ref.h"

class Script;
class Text_File;

constexpr uint32_t SCRIPT_PATH_LIMIT = 512;  // a script path must fit this many bytes with its NUL

class Script_Manager : public Named_Object {
public:
    // The empty manager named "None": debug flag 1, not made from a project file.
    Script_Manager();
    // A manager for a project file: named by the path, debug flag 0.
    explicit Script_Manager(const char* project_file_path);
    ~Script_Manager() override;

    // Reads the project file and loads every module's object file: 1, or 0 when the project
    // file cannot be opened.
    int Load() override;
    // The reading part of Load, over an open project file.
    void Read_Project(Text_File& file);
    // Appends a copy of the module name; null is ignored.
    virtual void Add_Source(const char* name);

    void Create_Lists();
    void Free_Lists();
    void Init() { Create_Lists(); }
    void Clear() { Free_Lists(); }

    // Base directory, Target_Path and name joined with "/" (each directory as given, the parts
    // that are set); empty when the result would not fit SCRIPT_PATH_LIMIT.
    std::string Make_Script_Path(const char* name) const;
    // Sets Target_Path to a copy of the text (an empty text is set too); null clears it.
    void Set_Target_Path(const char* text);

    // The listed Script whose upper-cased name equals the upper-cased name (the name passed in
    // is upper-cased in place), or null.
    Script* Find_Script(char* name) const;
    // Adds a reference and appends, unless a Script of that name is already listed.
    void Add_Script(Script* script);
    // Loads the object file of that name into a new listed Script; a module that cannot be
    // loaded is recorded in Failed_Modules instead. True when it was loaded.
    bool Load_Module(const char* object_name);

    // The global variables of every listed Script (script_state_buffer.cpp): a program count,
    // then per program its name (length with the NUL, the NUL-ended name) and its data segment
    // record. Save appends and answers the bytes written; Restore finds each program by name
    // (any letter case), skips names of no listed program and answers the bytes consumed, or 0
    // when the bytes are short or inconsistent, in which case nothing was changed.
    size_t Save_All_Data(std::vector<uint8_t>& buffer) const;
    size_t Restore_All_Data(const uint8_t* bytes, size_t size);

    Memory_Block* New_Block(uint32_t size);
    void Register_Variable(Variable_Record* record);
    void Register_Function(Function_Record* record);
    // First registered record of that exact name (and overload), or null.
    Variable_Record* Find_Variable(const char* name) const;
    Function_Record* Find_Function(const char* name, int32_t overload) const;

    // Master index of the interned text; -1 when the table is full.
    int32_t Add_Master_String(const char* text);
    const char* Get_Master_String(uint32_t index) const;
    Master_String_Table& Master_Strings() { return Memory->Strings; }

    // Changes to the base directory (when set) and then into directory (when not null).
    bool Change_Dir(const char* directory);
    bool Restore_Start_Dir();

    int32_t Debug = 1;
    std::string Start_Directory;
    std::string Base_Directory;  // set by the IDE's project, never by the runtime
    std::string Second_Path;     // never set
    std::string Target_Path;
    bool Has_Target_Path = false;         // Target_Path was set, perhaps to an empty text
    Linked_List* Source_Names = nullptr;  // heap texts (char[]), project order
    int32_t Reserved_Words[2] = {};
    Linked_List* Registered_Variables = nullptr;  // Variable_Record*
    Linked_List* Registered_Functions = nullptr;  // Function_Record*
    Script_Memory* Memory = nullptr;              // one reference
    uint8_t String_Relinking = 0;
    int32_t Project = 0;
    Linked_List* Scripts = nullptr;  // Script*, one reference each
    // Modules whose object file was missing or refused, as "NAME.O: reason"; such a module is
    // reported and never listed among the loaded Scripts.
    std::vector<std::string> Failed_Modules;
};

// The manager that Script::Load, the string built-ins and the operand decoders use. The
// editor's terrain view and the IDE's project install theirs; no reference is taken.
Script_Manager* Current_Script_Manager();
void Set_Current_Script_Manager(Script_Manager* manager);

// The directory in which Script_Manager::Load finds project files (the editor's configured
// Script directory). Empty, as in the IDE, means the manager's name is the path itself.
void Set_Script_Project_Directory(const char* directory);
const std::string& Script_Project_Directory();

// Registers the built-in functions and variables with a new manager (built-in table).
void Register_Builtins(Script_Manager* manager);
