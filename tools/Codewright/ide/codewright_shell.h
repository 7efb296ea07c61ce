// The program shell of Codewright: the main window with its menu, the one open project, the
// window title and the batch build of a project named on the command line.
#pragma once

#include <optional>
#include <string>

#include "Codewright/ide/script_project.h"
#include "platform/ui/ui_types.h"

extern HWND Main_Window_Handle;
extern std::string Start_Directory;

// The project path of a command line: nothing for a null text or one of fewer than three
// characters; otherwise the text unchanged.
std::optional<std::string> Get_Command_Line_Project(const char* text);

bool Register_Main_Window_Class();
LRESULT Main_Window_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void Set_Main_Title(const char* path);

// Builds the project without showing the window: true when it loaded, every module compiled
// and everything linked. The project's paths are taken from its folder; every compile and
// link message goes to standard error as one plain line.
bool Batch_Build(const char* path);

// The whole program over an installed user-interface backend, with Codewright's own table of
// built-in functions: with a command-line project a batch build (verbose: with the linker's
// progress lines), else the window until it is closed. Answers the exit status: 0, or 1 when
// a batch build failed or the window could not be made.
int Codewright_Run(const char* command_line, bool verbose = false);
