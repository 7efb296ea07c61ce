// Codewright's entry point: `codewright PROJECT.prj` builds the project without a window (exit
// status 0 on success, 1 on any failure, the transcript on standard error); without a project
// the window opens with an untitled project.
#include <string>

#include "Codewright/codewright_shell.h"
#include "platform/gtk/ui_startup.h"

int main(int argc, char** argv) {
    // The command line as one text, as the program has always taken it.
    std::string command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) command_line += ' ';
        command_line += argv[i];
    }
    bool batch = Get_Command_Line_Project(command_line.c_str()).has_value();
    if (!Start_Ui("CODEWRIGHT_SESSION", "CODEWRIGHT_TRANSCRIPT", batch)) return 1;
    return Codewright_Run(command_line.c_str());
}
