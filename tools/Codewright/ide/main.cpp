// Codewright's entry point: `codewright PROJECT.prj` builds the project without a window, as a
// command-line compiler (messages on standard error; exit status 0 on success, 1 on any
// failure, 2 for a wrong command line); without a project the window opens with an untitled
// project.
#include <cstdio>

#include "Codewright/ide/codewright_shell.h"
#include "Codewright/ide/command_line.h"
#include "platform/gtk/ui_startup.h"

int main(int argc, char** argv) {
    Codewright_Command_Line line = Read_Command_Line(argc, argv);
    if (line.action == Codewright_Command_Line::Action::Show_Usage) {
        std::fputs(Codewright_Usage, stdout);
        return 0;
    }
    if (line.action == Codewright_Command_Line::Action::Refuse) {
        std::fprintf(stderr, "codewright: %s\n\n%s", line.problem.c_str(), Codewright_Usage);
        return 2;
    }
    bool batch = Get_Command_Line_Project(line.project.c_str()).has_value();
    if (!Start_Ui("CODEWRIGHT_SESSION", "CODEWRIGHT_TRANSCRIPT", batch)) return 1;
    return Codewright_Run(line.project.c_str(), line.verbose);
}
