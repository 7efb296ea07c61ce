/*
 * Runs the script compiler either as a window with a menu or as a batch build, around one open
 * project held in Current_Project. Codewright_Run sets up the built-in table, the resources and
 * the main window, then calls Batch_Build or enters the message loop. In the window,
 * Main_Window_Proc passes menu commands to Run_Command, which swaps the project through
 * Replace_Project or calls the project's own methods. Both ways end by releasing the project first
 * and shutting the compiler down after it.
 */
#include "Codewright/ide/codewright_shell.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "Codewright/compiler/FILECTL.h"
#include "Codewright/ide/codewright_resources.h"
#include "Codewright/compiler/compiler_records.h"
#include "Codewright/ide/file_choosers.h"
#include "aisystem/builtin_table.h"
#include "aisystem/script_log.h"
#include "platform/format.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

// Null until Codewright_Run has made the window and again once it is done. New projects and
// Set_Main_Title take the handle from here.
HWND Main_Window_Handle = nullptr;
// Taken before a project is loaded, because project work changes the current directory. Shown_Path
// measures file names against it.
std::string Start_Directory;

namespace {

// Registration and creation must use the same class name, so both take it from here.
constexpr const char* MAIN_WINDOW_CLASS = "DO2 Codewright";
constexpr int CLIENT_WIDTH = 640;
constexpr int CLIENT_HEIGHT = 480;

// Stands for the program instance in which the project finds its dialog resources.
int Program_Instance_Marker;
// Only the marker's address matters: it gives a non-null handle that stays the same for the whole
// run.
HINSTANCE Program_Instance() { return &Program_Instance_Marker; }

// Does nothing when no project is open. Current_Project is cleared only after Release returns, so
// code that runs during the release, such as a question about saving, still finds the project.
void Release_Current_Project() {
    if (!Current_Project) return;
    Script_Project* project = Current_Project;
    project->Release();
    Current_Project = nullptr;
}

void Refuse_Non_Project(const char* path) {
    std::string text = Format_String("\"%s\" is not a project file.", path);
    Message_Box(nullptr, text.c_str(), "Codewright Error", MB_OK);
}

// Replaces the open project by one for the path; the old one is released (and may ask to be
// saved) before the new one becomes current. A file that is no project file is refused and
// the open project stays: saving the empty project it would give would destroy the file.
void Replace_Project(const std::string& path, bool load) {
    // The new project is built and loaded beside the old one, so a refusal can drop it without
    // touching Current_Project. Only Not_A_Project is refused; a path whose file is missing still
    // becomes the open project.
    auto* project = new Script_Project(path.c_str(), Main_Window_Handle, Program_Instance());
    if (load && project->Load_Project() == Project_Load::Not_A_Project) {
        project->Release();
        Refuse_Non_Project(path.c_str());
        return;
    }
    Release_Current_Project();
    Set_Main_Title(path.c_str());
    Current_Project = project;
}

// A file name of a compiler message as seen from the working directory the program started
// in: names relative to the project folder are shown from there.
std::string Shown_Path(const std::string& name, const std::string& project_folder) {
    namespace fs = std::filesystem;
    // With start directory /home/u and project folder /home/u/game, "src/a.c" becomes
    // /home/u/game/src/a.c and is shown as "game/src/a.c". Absolute names, and names whose project
    // folder is unknown or is the start directory, come back unchanged.
    fs::path path(name);
    if (path.is_absolute() || project_folder.empty() || project_folder == Start_Directory)
        return name;
    fs::path full = (fs::path(project_folder) / path).lexically_normal();
    fs::path shown = full.lexically_relative(Start_Directory);
    // No relative form exists when, for example, one path is absolute and the other is not; the
    // joined path is shown then.
    return shown.empty() ? full.string() : shown.string();
}

// The messages of a failed batch build on standard error, one plain line each, in the order
// they arose: the compile messages of the module that stopped the build, else the link errors.
void Report_Build_Errors(const Script_Project& project, const char* project_path) {
    // Reads the lists held by the project, so it must run before the project is released. A null
    // list or a null file name is tolerated.
    for (const Message_List* list : project.Compile_Errors)
        for (const Compiler_Message* m = list ? list->first : nullptr; m; m = m->next) {
            std::string file = Shown_Path(m->file_name ? m->file_name : "", project.Base_Directory);
            std::fprintf(stderr, "%s\n", Compile_Error_Line(*m, file).c_str());
        }
    for (const std::string& error : project.Link_Errors)
        std::fprintf(stderr, "%s : Link Error: %s\n", project_path, error.c_str());
}

// The two sinks for Set_Debug_Output: this one drops the text, the next writes it as it comes,
// adding no newline.
void Discard_Trace(const std::string&) {}
void Trace_To_Stderr(const std::string& text) { std::fputs(text.c_str(), stderr); }

// Run_Command uses Current_Project without a test for the commands listed here. A new command that
// does the same must be added, or it would dereference null when no project is open.
bool Needs_Project(unsigned command) {
    switch (command) {
    case ID_PROJECT_FILES:
    case ID_FILE_SAVE_PROJECT:
    case ID_PROJECT_DIRECTORIES:
    case ID_PROJECT_SETTINGS:
    case ID_BUILD_PROJECT:
    case ID_BUILD_COMPILATION_ERRORS:
    case ID_BUILD_LINK_ERRORS:
    case ID_PROJECT_DEFINED_VALUES: return true;
    default: return false;
    }
}

void Run_Command(HWND window, unsigned command) {
    if (Needs_Project(command) && !Current_Project) {
        Message_Box(window, "You must first load or create a Project", "Codewright Error", MB_OK);
        return;
    }
    switch (command) {
    case ID_FILE_NEW_PROJECT:
        // A cancelled chooser gives no path, and the open project then stays as it is. A new
        // project is not loaded, even if the chosen file exists.
        if (auto path = Choose_New_Project(window)) Replace_Project(*path, false);
        break;
    case ID_FILE_OPEN_PROJECT:
        if (auto path = Choose_Load_Project(window)) Replace_Project(*path, true);
        break;
    case ID_FILE_SAVE_PROJECT: Current_Project->Save(); break;
    case ID_FILE_SAVE_PROJECT_AS:
        // Save As is not covered by Needs_Project, so Current_Project is tested here before it is
        // used.
        if (auto path = Choose_New_Project(window); path && Current_Project) {
            Current_Project->Set_Project_Path(path->c_str());
            Current_Project->Save();
            Set_Main_Title(path->c_str());
        }
        break;
    // Only ends the message loop; the project is released afterwards in Codewright_Run.
    case ID_FILE_EXIT: Post_Quit_Message(0); break;
    case ID_PROJECT_FILES: Current_Project->Show_Files(); break;
    case ID_PROJECT_DIRECTORIES: Current_Project->Show_Include_Dirs(); break;
    case ID_PROJECT_DEFINED_VALUES: Current_Project->Show_Defines(); break;
    case ID_PROJECT_SETTINGS: Current_Project->Show_Settings(); break;
    case ID_BUILD_PROJECT: Current_Project->Build(); break;
    case ID_BUILD_COMPILATION_ERRORS: Current_Project->Show_Compile_Errors(); break;
    case ID_BUILD_LINK_ERRORS: Current_Project->Show_Link_Errors(); break;
    default: break;
    }
}

}  // namespace

// The length is counted in bytes and nothing is trimmed: "ab" gives no project, "a.p" gives one.
std::optional<std::string> Get_Command_Line_Project(const char* text) {
    if (!text || std::string(text).size() < 3) return std::nullopt;
    return std::string(text);
}

bool Register_Main_Window_Class() {
    return Register_Window_Class(MAIN_WINDOW_CLASS, Main_Window_Proc, WHITE_BRUSH);
}

LRESULT Main_Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY: Post_Quit_Message(0); return 0;
    // The low word of wparam carries the command id; the high word is not looked at.
    case WM_COMMAND: Run_Command(window, LOWORD(wparam)); return 0;
    case WM_CREATE:
    case WM_SIZE:
    case WM_ACTIVATEAPP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return 0;
    default: return Def_Window_Proc(window, message, wparam, lparam);
    }
}

// Needs Main_Window_Handle to be set already. A null path leaves just the "Codewright: " prefix.
void Set_Main_Title(const char* path) {
    Set_Window_Text(Main_Window_Handle, Format_String("Codewright: %s", path ? path : "").c_str());
}

bool Batch_Build(const char* path) {
    Start_Directory = Get_Current_Directory();
    Current_Project = new Script_Project(path, Main_Window_Handle, Program_Instance());
    bool built = false;
    switch (Current_Project->Load_Project()) {
    case Project_Load::Loaded:
        // An empty project is only reported here. Build still runs, with no module to compile.
        if (Current_Project->Modules.empty())
            std::fprintf(stderr, "%s: the project lists no source files; nothing to build\n", path);
        // Build answers 1 once linking has been tried, even if it gave errors, so Build_Failed
        // must be checked as well.
        built = Current_Project->Build() == 1 && !Current_Project->Build_Failed;
        Report_Build_Errors(*Current_Project, path);
        break;
    case Project_Load::Missing: Message_Box(nullptr, path, "File Not Found", MB_OKCANCEL); break;
    case Project_Load::Not_A_Project: Refuse_Non_Project(path); break;
    }
    Release_Current_Project();
    compiler_shutdown();
    return built;
}

int Codewright_Run(const char* command_line, bool verbose) {
    // Scripts link against the IDE's own (older) table of built-in functions.
    Select_Builtin_Table(Codewright_Builtin_Table);
    // Must come before Create_Window, whose menu is looked up by Load_Menu.
    Register_Codewright_Resources();
    if (!Register_Main_Window_Class()) {
        Message_Box(nullptr, "Unable Register Window Class(es)", "Error", MB_OKCANCEL);
        return 1;
    }
    Main_Window_Handle = Create_Window(MAIN_WINDOW_CLASS, "DO2 Script Compiler", CLIENT_WIDTH,
                                       CLIENT_HEIGHT, Load_Menu(IDR_MAIN_MENU));
    Start_Directory = Get_Current_Directory();
    std::optional<std::string> project = Get_Command_Line_Project(command_line);
    // Set before the build starts: in batch mode the error dialogs get no owner window and the
    // success box is left out.
    Batch_Mode = project.has_value();
    if (Batch_Mode) {
        // The linker's progress lines ("Linking string constant ...") only when asked for.
        Set_Debug_Output(verbose ? Trace_To_Stderr : Discard_Trace);
        bool built = Batch_Build(project->c_str());
        Destroy_Window(Main_Window_Handle);
        Main_Window_Handle = nullptr;
        return built ? 0 : 1;
    }
    Show_Window(Main_Window_Handle, SW_SHOW);
    Update_Window(Main_Window_Handle);
    // The untitled project is not loaded from disk; "New.prj" is just its starting path.
    Current_Project = new Script_Project("New.prj", Main_Window_Handle, Program_Instance());
    Set_Main_Title("New.prj");
    MSG message;
    while (Get_Message(message)) {
        Translate_Message(message);
        Dispatch_Message(message);
    }
    // Reached after Exit as well as after the window is destroyed, so both ways of leaving release
    // the project here.
    Release_Current_Project();
    compiler_shutdown();
    Main_Window_Handle = nullptr;
    return 0;
}
