// What a person does to a dialog, in one place for both backends: each call changes the control
// as Windows would (an auto check box toggles, a radio button checks itself and clears its group)
// and posts the notification the dialog procedure receives (BN_CLICKED, EN_UPDATE and EN_CHANGE,
// LBN_SELCHANGE, LBN_DBLCLK, CBN_SELCHANGE, WM_VSCROLL). All answer false when the dialog or
// control is missing or cannot take that action.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dialog.h"

bool User_Click(HWND dialog, int id);
bool User_Set_Text(HWND dialog, int id, const std::string& text);
// Single-selection lists and combos select the line; a multiple-selection list selects only it.
bool User_Select(HWND dialog, int id, int index);
// Multiple-selection lists: flips one line, or makes exactly these lines the selected ones.
bool User_Toggle_Selection(HWND dialog, int id, int index);
bool User_Select_Lines(HWND dialog, int id, const std::vector<int>& lines);
bool User_Double_Click(HWND dialog, int id, int index);
bool User_Spin(HWND dialog, int id, bool up);
// Enter chooses the default button; Escape and the close box give IDCANCEL (the close box
// first offers WM_CLOSE to the procedure).
bool User_Enter(HWND dialog);
bool User_Escape(HWND dialog);
bool User_Close(HWND dialog);
// A menu command of a window or of a dialog's menu.
bool User_Menu_Command(HWND window, UINT id);
