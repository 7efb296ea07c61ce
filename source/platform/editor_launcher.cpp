/*
 * Turns a request to open a file at a line into an argument vector and starts the user's editor
 * with it as a child process. Open_In_Editor chains the steps: Editor_Setting picks the command
 * text, Editor_Arguments splits it and puts in the file and line, and the installed launcher, or
 * Spawn_Editor_Process when none is installed, starts the result. Two function-local statics keep
 * the state between calls: the replacement launcher and the process ids of the editors started.
 */
#include "platform/editor_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

extern char** environ;

namespace {

Editor_Launcher& Installed_Launcher() {
    static Editor_Launcher launcher;
    return launcher;
}

std::vector<pid_t>& Running_Editors() {
    static std::vector<pid_t> children;
    return children;
}

// An empty string counts as blank, since both lengths are then 0.
bool Is_Blank(const char* text) { return std::strspn(text, " \t") == std::strlen(text); }

}  // namespace

std::string Editor_Setting(const char* setting_variable) {
    for (const char* name : {setting_variable, "VISUAL", "EDITOR"}) {
        // A null setting_variable is passed over, which leaves VISUAL and EDITOR to decide.
        const char* value = name ? std::getenv(name) : nullptr;
        if (value && !Is_Blank(value)) return value;
    }
    return "xdg-open";
}

bool Editor_Takes_Line_Argument(const std::string& program) {
    static const char* const line_editors[] = {
        "vi",   "vim", "nvim",  "gvim",        "view",   "nvi", "elvis",
        "vile", "ex",  "emacs", "emacsclient", "xemacs", "mg",  "jove",
    };
    // "/usr/bin/vim" is compared as "vim". The whole name has to match, so a name that merely
    // starts with "vim" does not count.
    size_t slash = program.find_last_of('/');
    std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    return std::any_of(std::begin(line_editors), std::end(line_editors),
                       [&](const char* editor) { return name == editor; });
}

std::vector<std::string> Editor_Arguments(const std::string& command, const std::string& file,
                                          int line, bool go_to_line) {
    std::vector<std::string> argv;
    for (size_t at = 0; at < command.size();) {
        size_t start = command.find_first_not_of(" \t", at);
        if (start == std::string::npos) break;
        size_t end = command.find_first_of(" \t", start);
        if (end == std::string::npos) end = command.size();
        argv.push_back(command.substr(start, end - start));
        at = end;
    }
    if (argv.empty()) argv.push_back("xdg-open");
    const std::string line_text = std::to_string(std::max(line, 1));
    bool placeholders = false, names_file = false;
    for (std::string& word : argv) {
        // The scan runs over the old word while the result grows apart from it, so a "{line}"
        // inside the file name is not expanded.
        std::string filled;
        for (size_t at = 0; at < word.size();) {
            if (word.compare(at, 6, "{file}") == 0) {
                filled += file;
                at += 6;
                placeholders = names_file = true;
            } else if (word.compare(at, 6, "{line}") == 0) {
                filled += line_text;
                at += 6;
                placeholders = true;
            } else {
                filled += word[at++];
            }
        }
        word = std::move(filled);
    }
    if (placeholders) {
        if (!names_file) argv.push_back(file);
        return argv;
    }
    if (go_to_line && Editor_Takes_Line_Argument(argv.front())) argv.push_back("+" + line_text);
    argv.push_back(file);
    return argv;
}

bool Spawn_Editor_Process(const std::vector<std::string>& argv) {
    auto& children = Running_Editors();
    // waitpid answers 0 while the child still runs. An ended child, now reaped, and an error both
    // drop the entry.
    std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers refer to the strings of argv, which outlive the spawn call; the array has to
    // end with a null pointer.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    children.push_back(child);
    return true;
}

bool Open_In_Editor(const char* setting_variable, const std::string& file, int line,
                    bool go_to_line) {
    std::vector<std::string> argv =
        Editor_Arguments(Editor_Setting(setting_variable), file, line, go_to_line);
    const Editor_Launcher& launcher = Installed_Launcher();
    return launcher ? launcher(argv) : Spawn_Editor_Process(argv);
}

Editor_Launcher Set_Editor_Launcher(Editor_Launcher launcher) {
    return std::exchange(Installed_Launcher(), std::move(launcher));
}
