// The choice of user-interface backend at a program's start: headless when the environment
// names a session script (scripted runs) or for a batch build, GTK when a display is available,
// and headless with its transcript on standard error otherwise.
#pragma once

// `session_variable` names the environment variable that may hold a session script
// ("LANDSHAPER_SESSION", "CODEWRIGHT_SESSION"); `transcript_variable` the one naming the file
// that gets the transcript of a scripted run. False, with the reason on standard error, when a
// named session script cannot be read.
bool Start_Ui(const char* session_variable, const char* transcript_variable, bool batch_mode);

// Whether the installed backend shows real windows (false for headless runs).
bool Ui_Is_Interactive();
