// The script log that the logging built-ins open, write and close, and the trace output to
// which the runtime writes its debugging texts.
#pragma once

#include <cstdio>
#include <string>

// The log file of BeginLog, or null.
extern std::FILE* Script_Log;

// True when a script may name this log file: a relative name that stays inside the working
// directory (no absolute path, no drive, no ".." component).
bool Is_Safe_Log_Name(const std::string& name);
// Closes an open log, then opens the named one for writing (Script_Log stays null when the name
// is refused or the file cannot be created).
void Begin_Script_Log(const std::string& name);
void End_Script_Log();
// Writes the text to the log when it is open.
void Log_Print(const std::string& text);

// Receives the trace texts of the runtime; the default writes them to standard error.
using Debug_Output_Sink = void (*)(const std::string& text);
void Set_Debug_Output(Debug_Output_Sink sink);
void Debug_Output(const std::string& text);
