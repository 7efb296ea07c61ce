// How the headless transcript writes what it records: quoted texts on one line, a message
// box's type, a chooser's flags and a dialog's controls with their states.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/dialog.h"

// The text in double quotes with quote, backslash, tab and line ends escaped.
std::string Quoted(const std::string& text);
// "MB_YESNO|MB_ICONQUESTION".
std::string Describe_Box_Type(UINT type);
// "OFN_FILEMUSTEXIST|OFN_PATHMUSTEXIST", or "0".
std::string Describe_Chooser_Flags(UINT flags);
// One line per control ("check 1222 [x] \"Auto flipping\""); the lines of a list follow it,
// indented, with '*' marking the selected ones.
std::vector<std::string> Describe_Dialog_Controls(const Ui_Dialog& dialog);
// Whether a modeless dialog is a status popup: static texts only.
bool Is_Popup(const Ui_Dialog& dialog);
// The popup's texts joined by " / ".
std::string Popup_Text(const Ui_Dialog& dialog);
