// The IDE's project: a Script_Manager that also keeps the source modules in build order, the
// include directories and defined symbols handed to the compiler, the settings (debug
// information, source and object directories), the error lists of the last build and the
// window that owns its dialogs. It reads and writes the project file, builds, shows the
// project dialogs and opens sources in the user's editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "aisystem/script_manager.h"
#include "platform/ui/ui_types.h"

struct Compile_Result;
struct Message_List;
struct Compiler_Message;

struct Module_Record {
    std::string Source_Name;           // file name and extension, no directory
    std::string Object_Name;           // the same name with the extension "o"
    Compile_Result* Result = nullptr;  // of the last compile (compiler heap), or null
};

// Stands for the program instance a project takes its dialog resources from.
using HINSTANCE = void*;

// What reading a project file found.
enum class Project_Load { Loaded, Missing, Not_A_Project };

class Script_Project : public Script_Manager {
public:
    // A project for the file at the path (made absolute at once, so later changes of the
    // working directory cannot move it), not yet loaded: debug information on. Its base
    // directory, from which the paths the project file names are taken, is the folder that
    // holds the file.
    Script_Project(const char* project_file_path, HWND window, HINSTANCE instance);
    // Asks whether to save a modified project first.
    ~Script_Project() override;

    // Writes the project file through a temporary file: 1, or 0 (box shown, old file kept)
    // when it cannot be written or a value cannot be stored in the format.
    int Save() override;
    // Reads the project file: 1, or 0 when it cannot be opened or is no project file.
    int Load() override;
    // Load, saying why nothing was read: a file that holds a NUL byte, or text but none of
    // the four blocks, is no project file and leaves the project as it was. An empty file is
    // an empty project.
    Project_Load Load_Project();
    // The reading part of Load, over an open project file: Loaded or Not_A_Project.
    Project_Load Read_Project_File(Text_File& file);
    // Adds a module by its file name and extension; a duplicate is refused with a box.
    void Add_Source(const char* name) override;

    // Renames the project to the path, made absolute; the base directory follows it.
    void Set_Project_Path(const char* path);

    void Remove_Module(const char* name);
    void Add_Include_Dir(const char* text);
    void Remove_Include_Dir(const char* text);
    void Add_Define(const char* text);
    void Remove_Define(const char* text);

    void Set_Base_Dir(const char* directory);
    // Enters the base directory and then the directory the project names (none: stays in the
    // base directory), found as data-file names are found: '\' separates and letter case
    // need not match. False when it cannot be entered; the working directory is then the base
    // directory.
    bool Enter_Directory(const char* directory);
    // The path of the module's source in the source directory, as seen from the base directory
    // (which must be the working directory), letter case matched to the file found; the path
    // as the project gives it when there is none.
    std::string Module_Source_Path(const std::string& source_name) const;
    void Set_Source_Path(const char* text);
    void Set_Debug(int flag) { Debug = flag; }
    int Get_Debug() const { return Debug; }
    // Null when the path is not set.
    const char* Get_Source_Path() const { return Source_Path ? Source_Path->c_str() : nullptr; }
    const char* Get_Target_Path() const { return Has_Target_Path ? Target_Path.c_str() : nullptr; }

    // The modules' source names in project order.
    std::vector<std::string> Module_Names() const;
    // The project file as it is written.
    std::string Project_File_Text() const;
    // The first value the project file cannot hold (one with a '"' or a '}'), or empty.
    std::string Unwritable_Value() const;

    // Build (project_build.cpp): 1 when every module compiled without messages, else 0.
    int Build();
    void Reset_Errors();
    void Add_Compile_Errors(Message_List* messages);
    void Add_Link_Error(const char* name);
    // The lines of the error windows, in the order they are added to the (sorted) list box.
    std::vector<std::string> Compile_Error_Lines() const;
    void Fill_Compile_Error_List(HWND list_dialog, int list_id) const;
    void Fill_Link_Error_List(HWND list_dialog, int list_id) const;
    void Show_Compile_Errors();
    void Show_Link_Errors();

    // Project dialogs (project_dialogs.cpp).
    void Fill_Module_List(HWND dialog, int list_id) const;
    void Fill_Include_List(HWND dialog, int list_id) const;
    void Fill_Define_List(HWND dialog, int list_id) const;
    void Show_Files();
    void Show_Include_Dirs();
    void Show_Defines();
    void Show_Settings();

    // Opens the source of that name (its file name looked for in the source directory) in the
    // user's editor, at the line when go_to_line is 1 (open_source.cpp).
    void Open_In_Msdev(const char* file_name, int line, int go_to_line);

    HWND Window = nullptr;
    HINSTANCE Instance = nullptr;
    int32_t Modified = 0;
    int32_t Build_Failed = 0;
    std::vector<std::string> Include_Dirs;
    std::vector<Message_List*> Compile_Errors;  // compiler heap, valid until the next build
    std::vector<Module_Record> Modules;
    std::vector<std::string> Link_Errors;
    std::vector<std::string> Defines;
    std::optional<std::string> Source_Path;

private:
    int Compile_Modules();
    void Link_Modules();
};

// The open project of the shell, which the dialogs and the linker's reports reach.
extern Script_Project* Current_Project;

// Whether the shell builds a project named on its command line (no window, silent success).
extern bool Batch_Mode;

// The file name and extension of a path ('\' and '/' both separate).
std::string Path_File_Name(const std::string& path);
// The object file name of a source name: the same name with the extension "o".
std::string Object_File_Name(const std::string& source_name);
// The line of a compiler message as the error window lists it, "FILE(LINE) : Error:: TEXT",
// with the file name given (the batch build shows it from the user's working directory).
std::string Compile_Error_Line(const Compiler_Message& message, const std::string& file_name);
