// The program's command line, read as a command-line compiler reads one: options first
// ("-v", "-h", "--help", "--" to end them), then at most one project file. Without a project
// the window opens.
#pragma once

#include <string>

struct Codewright_Command_Line {
    enum class Action { Run, Show_Usage, Refuse };
    Action action = Action::Run;
    std::string project;   // the project argument exactly as given; empty for the window
    bool verbose = false;  // -v: the linker's progress lines too
    std::string problem;   // why the command line was refused
};

Codewright_Command_Line Read_Command_Line(int argc, const char* const* argv);

// The usage text, ending in a newline.
extern const char* const Codewright_Usage;
