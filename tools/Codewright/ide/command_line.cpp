/*
 * Turns the argument vector into one record that tells the caller to run, to show the usage text
 * or to refuse. A single pass from left to right fills the record, and help or the first problem
 * ends it at once, so later arguments are not read.
 */
#include "Codewright/ide/command_line.h"

const char* const Codewright_Usage =
    "Usage: codewright [-v] [PROJECT.prj]\n"
    "\n"
    "Without a project, opens the Codewright window. With a project, builds it without a\n"
    "window: every module is compiled into the project's object folder and the objects are\n"
    "linked. Compile and link messages go to standard error, one per line. Paths in the\n"
    "project file are taken from the folder that holds it.\n"
    "\n"
    "  -v          also show the linker's progress lines\n"
    "  -h, --help  show this text\n"
    "\n"
    "Exit status: 0 the build succeeded, 1 it failed, 2 the command line was wrong.\n"
    "\n"
    "Environment:\n"
    "  CODEWRIGHT_EDITOR      the editor that opens sources, e.g. \"gedit +{line} {file}\"\n"
    "  CODEWRIGHT_TRANSCRIPT  a file for the transcript of the build's boxes and dialogs\n";

Codewright_Command_Line Read_Command_Line(int argc, const char* const* argv) {
    Codewright_Command_Line line;
    // Cleared by "--", after which an argument such as "-x.prj" is taken as a project name.
    bool options = true;
    int projects = 0;
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as an empty argument, which counts as a project.
        std::string argument = argv[i] ? argv[i] : "";
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "-h" || argument == "--help")) {
            line.action = Codewright_Command_Line::Action::Show_Usage;
            return line;
        } else if (options && argument == "-v") {
            // The pass goes on after a project, so "-v" works on either side of it.
            line.verbose = true;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // The size test lets a lone "-" through as a project name.
            line.action = Codewright_Command_Line::Action::Refuse;
            line.problem = "unknown option \"" + argument + "\"";
            // For "a.prj b.prj" the count reaches 2 at the second name; line.project still holds
            // "a.prj", so the message can name both.
            return line;
        } else if (++projects > 1) {
            line.action = Codewright_Command_Line::Action::Refuse;
            line.problem = "one project at a time (\"" + line.project + "\" and \"" + argument +
                           "\" were named)";
            return line;
        } else {
            line.project = argument;
        }
    }
    return line;
}
