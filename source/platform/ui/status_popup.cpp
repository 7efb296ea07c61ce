/*
 * Shows one line of text in a modeless dialog whose handle is kept in Popup. Each Show closes the
 * old dialog and builds a new one, and the scope class saves the old text and replays it through
 * the same calls. The handle is checked with Is_Window before use, since the dialog can be
 * destroyed from elsewhere.
 */
#include "platform/ui/status_popup.h"

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"

namespace {

HWND Popup = nullptr;

INT_PTR Popup_Procedure(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? 1 : 0;
}

}  // namespace

void Show_Status_Popup(const char* text) {
    Close_Status_Popup();
    if (!Find_Dialog_Template(STATUS_POPUP_DIALOG))
        Register_Dialog_Template(
            {STATUS_POPUP_DIALOG, "", {{Control_Kind::Static_Text, STATUS_POPUP_TEXT, ""}}});
    HWND dialog = Create_Dialog_Param(STATUS_POPUP_DIALOG, nullptr, Popup_Procedure, 0);
    if (!dialog) return;
    std::string line = text ? text : "";
    if (line.size() > STATUS_POPUP_TEXT_MAX) line.resize(STATUS_POPUP_TEXT_MAX);
    Set_Dlg_Item_Text(dialog, STATUS_POPUP_TEXT, line.c_str());
    Update_Window(dialog);
    Show_Window(dialog, SW_SHOW);
    Set_Foreground_Window(dialog);
    Popup = dialog;
}

void Close_Status_Popup() {
    if (Popup && Is_Window(Popup)) Destroy_Window(Popup);
    Popup = nullptr;
}

HWND Status_Popup_Window() { return Popup && Is_Window(Popup) ? Popup : nullptr; }

Status_Popup_Scope::Status_Popup_Scope(const char* text) : Had_Previous(Status_Popup_Window()) {
    // Read before Show_Status_Popup runs below, which destroys the dialog that holds the outer
    // text.
    if (Had_Previous) Previous = Get_Dlg_Item_String(Popup, STATUS_POPUP_TEXT);
    std::string line = text ? text : "";
    // Cut exactly as Show_Status_Popup cuts it; otherwise a 300-character text would never equal
    // the 255 characters on display.
    if (line.size() > STATUS_POPUP_TEXT_MAX) line.resize(STATUS_POPUP_TEXT_MAX);
    // The popup already says it: it stays as it is, with no flicker.
    Unchanged = Had_Previous && Previous == line;
    if (!Unchanged) Show_Status_Popup(text);
}

Status_Popup_Scope::~Status_Popup_Scope() {
    if (Unchanged) return;
    if (Had_Previous) Show_Status_Popup(Previous.c_str());
    else Close_Status_Popup();
}
