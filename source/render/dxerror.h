// The DirectX error log: turns a DirectDraw, Direct3D or retained-mode result code into its text
// and appends a record of the failure to "errolog.txt" in the current directory.
#pragma once

#include "platform/ddraw/ddraw_defs.h"

// The text of a result code ("Unrecognized error value." for codes not in the table).
const char* DX_Error_Text(HRESULT result);

// Appends "File: %s\n Line: %d\n Error: %s\n\n" to "errolog.txt" with the reporting source unit
// and line and the result's text, and answers that text (also when the log cannot be opened).
const char* Report_DX_Error(HRESULT result, const char* source_file, int line);
