// Building a project: every module compiled in project order until the first one with
// messages; only when all compiled cleanly are the objects loaded into the project and linked
// against each other and the built-in table. Compile messages and link errors are kept for the
// error windows (dialog 113 in its two forms).
#include <cstdio>
#include <string>

#include "Codewright/compiler/FILECTL.h"
#include "Codewright/compiler/TYPEDEFS.h"
#include "Codewright/ide/codewright_resources.h"
#include "Codewright/compiler/compiler_records.h"
#include "Codewright/ide/script_project.h"
#include "aisystem/script_linker.h"
#include "platform/data_files.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// A severity outside 0 to 3 is shown as an error instead of indexing past the table.
const char* Severity_Word(int32_t severity) {
    static const char* const words[] = {"Message:", "Warning:", "Error:", "Fatal:"};
    return severity >= 0 && severity < 4 ? words[severity] : "Error:";
}

std::string Error_Line(const Compiler_Message& message) {
    return Compile_Error_Line(message, message.file_name ? message.file_name : "");
}

// Object files are named without a folder, so this must succeed before one is written or removed.
bool Enter_Target_Directory(Script_Project& project) {
    return project.Enter_Directory(project.Get_Target_Path());
}

// A message of the build itself (not of the compiler), listed like a compile error.
Message_List* Build_Message(const std::string& source_path, const std::string& text) {
    // The file name is set first so that the message recorded next carries it.
    set_message_file_name(source_path.c_str());
    return record_message(SEVERITY_ERROR, 0, 0, text.c_str());
}

// The opening of both forms of the error window: caption, lines, beep.
INT_PTR Open_Error_List(const Script_Project& project, HWND dialog, const char* caption,
                        void (Script_Project::*fill)(HWND, int) const) {
    Set_Window_Text(dialog, caption);
    (project.*fill)(dialog, IDC_LIST);
    Message_Beep(MB_OK);
    // A nonzero answer to WM_INITDIALOG leaves the initial focus to the dialog system.
    return 1;
}

INT_PTR Compilation_Errors_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Script_Project* project = Current_Project;
    // The dialog reaches its data only through Current_Project, so without one it handles nothing.
    if (!project) return 0;
    if (message == WM_INITDIALOG)
        return Open_Error_List(*project, dialog, "Compilation Errors",
                               &Script_Project::Fill_Compile_Error_List);
    if (message != WM_COMMAND) return 0;
    unsigned id = LOWORD(wparam);
    if (id == IDOK || id == IDCANCEL) {
        End_Dialog(dialog, id);
    } else if (id == IDC_LIST && HIWORD(wparam) == LBN_DBLCLK) {
        int selected = List_Get_Cur_Sel(dialog, IDC_LIST);
        if (selected != LB_ERR) {
            // The item data is the message pointer stored by Fill_Compile_Error_List; the records
            // must outlive the open dialog.
            auto* chosen = reinterpret_cast<const Compiler_Message*>(
                List_Get_Item_Data(dialog, IDC_LIST, selected));
            if (chosen) project->Open_In_Msdev(chosen->file_name, chosen->line, 1);
        }
    }
    return 0;
}

INT_PTR Link_Errors_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Script_Project* project = Current_Project;
    if (!project) return 0;
    if (message == WM_INITDIALOG)
        return Open_Error_List(*project, dialog, "Link Errors",
                               &Script_Project::Fill_Link_Error_List);
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL))
        End_Dialog(dialog, LOWORD(wparam));
    return 0;
}

}  // namespace

// The file name is a separate argument so that the batch report can pass a path seen from the
// start directory.
std::string Compile_Error_Line(const Compiler_Message& message, const std::string& file_name) {
    std::string line =
        Format_String("%s(%d) : %s: %s\n", file_name.c_str(), message.line,
                      Severity_Word(message.severity), message.text ? message.text : "");
    // Cuts at the first newline, so a text such as "bad token\nnear x" is shown only up to "bad
    // token" and each message stays one line.
    return line.substr(0, line.find('\n'));
}

// Empties the lists of pointers; the compiler's message records themselves are not freed here.
void Script_Project::Reset_Errors() {
    Build_Failed = 0;
    Link_Errors.clear();
    Compile_Errors.clear();
}

// Keeps the pointer, not a copy, so the messages must stay alive while the project lists them.
void Script_Project::Add_Compile_Errors(Message_List* messages) {
    Compile_Errors.push_back(messages);
    Build_Failed = 1;
}

// Copies the text, which lets link errors outlast the linker's own result.
void Script_Project::Add_Link_Error(const char* name) {
    Link_Errors.emplace_back(name ? name : "");
    Build_Failed = 1;
}

std::vector<std::string> Script_Project::Compile_Error_Lines() const {
    std::vector<std::string> lines;
    for (const Message_List* list : Compile_Errors)
        for (const Compiler_Message* m = list ? list->first : nullptr; m; m = m->next)
            lines.push_back(Error_Line(*m));
    return lines;
}

void Script_Project::Fill_Compile_Error_List(HWND dialog, int list_id) const {
    List_Reset_Content(dialog, list_id);
    for (const Message_List* list : Compile_Errors)
        for (const Compiler_Message* m = list ? list->first : nullptr; m; m = m->next) {
            int index = List_Add_String(dialog, list_id, Error_Line(*m));
            // Stored under the index the list box returned, so line and message stay paired
            // wherever the line was inserted.
            List_Set_Item_Data(dialog, list_id, index, reinterpret_cast<LPARAM>(m));
        }
}

void Script_Project::Show_Compile_Errors() {
    Dialog_Box_Param(IDD_ERROR_LIST, Batch_Mode ? nullptr : Window, Compilation_Errors_Dialog, 0);
}

void Script_Project::Show_Link_Errors() {
    Dialog_Box_Param(IDD_ERROR_LIST, Batch_Mode ? nullptr : Window, Link_Errors_Dialog, 0);
}

// Answers 0 when the compiler could not be reset or a module failed, and 1 once linking was tried.
// Link errors show only in Build_Failed, so a caller must check both.
int Script_Project::Build() {
    if (!compiler_reset()) {
        Message_Box(nullptr, "Could not Allocate Memory for Compiler", "Codewright Error", MB_OK);
        Message_Box(nullptr, "Build Aborted", "Codewright Message", MB_OK);
        return 0;
    }
    compiler_free_includes();
    compiler_free_defines();
    // Clears the last build's result, so from here on Build_Failed speaks for this build alone.
    Reset_Errors();
    compiler_set_debug(Debug != 0);
    // Include directories are the project folder's too; one that is missing is passed as
    // given and finds nothing.
    Enter_Directory(nullptr);
    for (const std::string& directory : Include_Dirs) {
        std::string found = Find_User_Directory(directory.c_str());
        // The temporary string from Portable_Path lives until the call ends, so its pointer is
        // valid for the compiler.
        compiler_add_include(found.empty() ? Portable_Path(directory.c_str()).c_str()
                                           : found.c_str());
    }
    for (const std::string& symbol : Defines) compiler_define(symbol.c_str());

    int compiled = Compile_Modules();
    // Compile_Modules leaves the current directory at the object folder, so the project folder is
    // entered again.
    Enter_Directory(nullptr);
    if (!compiled) {
        Show_Compile_Errors();
        compiler_free_includes();
        compiler_free_defines();
        return 0;
    }
    Link_Modules();
    compiler_free_defines();
    compiler_free_includes();
    return 1;
}

// Stops at the first module that fails, so Compile_Errors gets at most one list per build, and
// later modules keep their earlier Result and Object_Name.
int Script_Project::Compile_Modules() {
    for (Module_Record& module : Modules) {
        // The previous pass ended in the object directory, while source paths are resolved from
        // the project folder.
        Enter_Directory(nullptr);
        std::string source_path = Module_Source_Path(module.Source_Name);
        module.Result = compile_file(source_path.c_str());
        // The object is named from the file found ("NAV.C" compiled from nav.c gives nav.o).
        module.Object_Name = Object_File_Name(Path_File_Name(source_path));
        // Entered before the messages are checked, because removing an old object needs this
        // directory too. If it cannot be entered, nothing is removed, since the bare name could
        // match a file elsewhere.
        bool target_entered = Enter_Target_Directory(*this);
        // Tests for a message list, not for a severity, so a listed warning stops the build as
        // well.
        if (module.Result->messages) {
            // No outdated object of a module that failed may stay behind to be linked.
            if (target_entered) std::remove(module.Object_Name.c_str());
            Add_Compile_Errors(module.Result->messages);
            return 0;
        }
        std::string error;
        if (!target_entered) {
            error = Format_String("Cannot enter the object directory \"%s\"", Get_Target_Path());
        } else if (!write_object_file(module.Object_Name.c_str(), module.Result, &error)) {
            error = Format_String("Cannot write object file \"%s\": %s", module.Object_Name.c_str(),
                                  error.c_str());
        }
        if (!error.empty()) {
            // Failures to enter the directory or write the object go through the same list as
            // compiler messages, so the error window and the batch report show them too.
            Add_Compile_Errors(Build_Message(source_path, error));
            return 0;
        }
    }
    return 1;
}

// The project itself is the script manager that modules load into. It is made current for the link
// and the previous manager is restored at the end.
void Script_Project::Link_Modules() {
    Script_Manager* previous = Current_Script_Manager();
    Set_Current_Script_Manager(this);
    // Starts from empty lists so that nothing loaded earlier takes part in this link.
    Free_Lists();
    Create_Lists();
    for (const Module_Record& module : Modules) {
        // Load_Module gets a bare object name, so the object directory must be current.
        Enter_Target_Directory(*this);
        Load_Module(module.Object_Name.c_str());
    }
    Enter_Directory(nullptr);
    for (const std::string& error : Link_All(*this).errors) Add_Link_Error(error.c_str());
    // Compilation was clean when this is reached, so Build_Failed can only come from the link
    // errors just added.
    if (Build_Failed) Show_Link_Errors();
    else if (!Batch_Mode) Message_Box(nullptr, "Build Successful!", "Codewright Message", MB_OK);
    // The linked modules are dropped again; the error texts were copied into Link_Errors and
    // remain.
    Free_Lists();
    Create_Lists();
    Set_Current_Script_Manager(previous);
}
