// The routines the editor's dialogs share: the one-at-a-time rule of the modeless tool dialogs,
// scroll bars as spin buttons, number texts, and the lists of scripts, object types, teams and
// placed objects that several dialogs offer.
#pragma once

#include "platform/ui/ui_types.h"

// Opens the modeless tool dialog of that template on the owner (updated and shown) unless one is
// open already; null then. The dialog sets the interlock itself (Tool_Dialog_Opened).
HWND Open_Tool_Dialog(int template_id, HWND owner, DLGPROC procedure, LPARAM param = 0);
// What a tool dialog's procedure does when it opens: Modeless_Dialog_Open is set while it lives.
void Tool_Dialog_Opened();
// Closes the tool dialog and clears Modeless_Dialog_Open.
void Close_Tool_Dialog(HWND dialog);
