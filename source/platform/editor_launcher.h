// Opening a text file at a line in the user's own editor. The editor comes from a setting (an
// environment variable the program names), else $VISUAL, else $EDITOR, else xdg-open; it is
// started from an argument vector, never through a shell, so no file name is ever parsed as
// a command. Tests replace the launcher with a recording stand-in.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Starts the program of argv[0] with the arguments; true when it could be started.
using Editor_Launcher = std::function<bool(const std::vector<std::string>& argv)>;

// The editor command: the first of the named variable, VISUAL and EDITOR that is set and not
// blank, else "xdg-open".
std::string Editor_Setting(const char* setting_variable);

// The argument vector of an editor command: its words (split at blanks and tabs), then, for
// vi-like and emacs-like editors asked to go to the line, "+LINE", then the file. A command
// that holds the placeholders "{file}" or "{line}" ("gedit +{line} {file}") is used as given
// with them filled in, the file appended only when no "{file}" names it. Lines below 1 count
// as 1.
std::vector<std::string> Editor_Arguments(const std::string& command, const std::string& file,
                                          int line, bool go_to_line);

// Whether the program (a path or a bare name) takes "+LINE FILE".
bool Editor_Takes_Line_Argument(const std::string& program);

// Opens the file in the editor of the setting; false when no editor could be started.
bool Open_In_Editor(const char* setting_variable, const std::string& file, int line,
                    bool go_to_line);

// Replaces the launcher (an empty one restores the real one) and hands back the previous.
Editor_Launcher Set_Editor_Launcher(Editor_Launcher launcher);

// The real launcher: spawns the program without waiting for it (children that have ended are
// reaped at the next launch).
bool Spawn_Editor_Process(const std::vector<std::string>& argv);
