// Message boxes and the beep: a question or a notice with Win32 button and icon flags, answered
// with the Win32 button ids. The current user-interface backend shows or records them.
#pragma once

#include "platform/ui/ui_types.h"

// Buttons (the low four bits of the type).
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
// Modality and placement.
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Answers (also the ids of a dialog's OK and Cancel buttons).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal message box and answers the id of the chosen button. A null caption shows the
// system's default caption "Error"; a null owner makes the box free-standing.
int Message_Box(HWND owner, const char* text, const char* caption, UINT type);

// The sound that goes with a message-box icon (MB_OK for the default sound).
void Message_Beep(UINT type);

// The texts and answers of a message box, as the backends and the transcript see them.
const char* Message_Box_Caption(const char* caption);  // the default for null
int Message_Box_Default_Answer(UINT type);             // what Enter would choose
int Message_Box_Cancel_Answer(UINT type);              // what Escape or closing gives
bool Message_Box_Allows(UINT type, int answer);        // a button of this type
const char* Message_Box_Answer_Name(int answer);       // "IDYES"...
int Message_Box_Answer_From_Name(const char* name);    // 0 when unknown
