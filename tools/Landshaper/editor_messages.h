// The editor's message helpers: a formatted question or notice in a free-standing box, and the
// one-line status popup that long operations show while they run.
#pragma once

#include "platform/format.h"
#include "platform/ui/ui_types.h"
#include "terrain/terrain_file.h"

// The caption of the editor's window and of most of its message boxes (the terrain's messages
// use it too).
inline const char* const EDITOR_TITLE = TERRAIN_MESSAGE_CAPTION;
// The caption of the status popup.
constexpr const char* STATUS_POPUP_CAPTION = "Quillmark II - Landshaper";
// The longest text the helpers show; a longer formatted text is cut.
constexpr int EDITOR_MESSAGE_MAX = 255;

// A Yes/No question (question icon, topmost, task-modal, no owner): true for Yes.
bool Ask_Yes_No(const char* caption, const char* format, ...) LS_PRINTF_FORMAT(2, 3);
// A notice with an OK button, shown the same way.
void Show_Message(const char* caption, const char* format, ...) LS_PRINTF_FORMAT(2, 3);

// Closes any open status popup and shows one with the formatted text, in front of the other
// windows.
void Show_Status(const char* format, ...) LS_PRINTF_FORMAT(1, 2);
// Closes the status popup; nothing when none is open.
void Close_Status();
// The open status popup, or null.
HWND Status_Window();
