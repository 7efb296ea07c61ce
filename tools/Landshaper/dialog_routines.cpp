#include "Landshaper/dialog_routines.h"

#include "Landshaper/editor_input.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

HWND Open_Tool_Dialog(int template_id, HWND owner, DLGPROC procedure, LPARAM param) {
    if (Modeless_Dialog_Open) return nullptr;
    HWND dialog = Create_Dialog_Param(template_id, owner, procedure, param);
    if (!dialog) return nullptr;
    Update_Window(dialog);
    Show_Window(dialog, SW_SHOW);
    return dialog;
}

void Tool_Dialog_Opened() { Modeless_Dialog_Open = 1; }

void Close_Tool_Dialog(HWND dialog) {
    Modeless_Dialog_Open = 0;
    Destroy_Window(dialog);
}
