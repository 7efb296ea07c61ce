/*
 * Turns a user's actions into changes of control state and queued messages. An action on a control
 * finds it in a dialog that has not ended, checks its kind and line index, updates it, tells the
 * backend and then posts the notification. Because notifications are posted rather than sent, the
 * dialog procedure runs later and finds the state already changed. Closing, Enter, Escape, spins
 * and menu commands change nothing themselves and only post.
 */
#include "platform/ui/dialog_input.h"

#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_backend.h"

namespace {

// An ended dialog may still be a live window until its loop destroys it; it must take no more
// input.
Ui_Control* Usable(HWND dialog, int id) {
    Ui_Dialog* d = As_Dialog(dialog);
    return d && !d->Ended ? d->Find(id) : nullptr;
}

void Changed(Ui_Control& control) { Current_Ui_Backend().Control_Changed(control); }

bool Valid_Line(const Ui_Control& list, int index) {
    return index >= 0 && index < static_cast<int>(list.Lines.size());
}

// Posts a command as if a button with this id had been pressed, also when the dialog has no
// such button (Escape gives IDCANCEL either way).
void Post_Command(Ui_Dialog& dialog, int id) {
    Ui_Control* button = dialog.Find(id);
    if (button) {
        Post_Notification(*button, BN_CLICKED);
    } else {
        Post_Message(&dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED), 0);
    }
}

}  // namespace

bool User_Click(HWND dialog, int id) {
    Ui_Control* control = Usable(dialog, id);
    if (!control) return false;
    switch (control->Control) {
    case Control_Kind::Check_Box:
        // Any state other than BST_CHECKED becomes checked.
        control->Check = control->Check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        Changed(*control);
        break;
    case Control_Kind::Radio_Button:
        // Clears the rest of the group and tells the backend only of buttons that changed. Just
        // the clicked button posts BN_CLICKED, even if it was checked already.
        for (const auto& other : control->Dialog->Controls) {
            if (other->Control != Control_Kind::Radio_Button ||
                other->Radio_Group != control->Radio_Group)
                continue;
            UINT check = other.get() == control ? BST_CHECKED : BST_UNCHECKED;
            if (other->Check != check) {
                other->Check = check;
                Changed(*other);
            }
        }
        break;
    case Control_Kind::Push_Button: break;
    // Other kinds leave before the post below, so no click is reported for them.
    default: return false;
    }
    Post_Notification(*control, BN_CLICKED);
    return true;
}

// Stricter than Set_Dlg_Item_Text: only edits that are not read-only accept text. Both
// notifications are posted for multiline edits too.
bool User_Set_Text(HWND dialog, int id, const std::string& text) {
    Ui_Control* control = Usable(dialog, id);
    if (!control || control->Control != Control_Kind::Edit || (control->Style & CTL_READ_ONLY))
        return false;
    control->Title = text;
    Changed(*control);
    Post_Notification(*control, EN_UPDATE);
    Post_Notification(*control, EN_CHANGE);
    return true;
}

bool User_Select(HWND dialog, int id, int index) {
    Ui_Control* list = Usable(dialog, id);
    if (!list || !list->Is_List() || !Valid_Line(*list, index)) return false;
    // A plain selection in a multiple-selection box replaces the whole set with this one line;
    // User_Toggle_Selection changes one line and keeps the others.
    if (list->Is_Multiple()) {
        for (int i = 0; i < static_cast<int>(list->Lines.size()); ++i)
            list->Lines[i].selected = i == index;
    } else if (list->Control == Control_Kind::Combo_Box) {
        list->Title = list->Lines[index].text;
    }
    list->Current = index;
    list->Caret = index;
    Changed(*list);
    Post_Notification(*list, LBN_SELCHANGE);  // the same code as CBN_SELCHANGE
    return true;
}

bool User_Toggle_Selection(HWND dialog, int id, int index) {
    Ui_Control* list = Usable(dialog, id);
    if (!list || !list->Is_Multiple() || !Valid_Line(*list, index)) return false;
    list->Lines[index].selected = !list->Lines[index].selected;
    // The caret follows the line even when the toggle unselects it.
    list->Caret = index;
    Changed(*list);
    Post_Notification(*list, LBN_SELCHANGE);
    return true;
}

bool User_Select_Lines(HWND dialog, int id, const std::vector<int>& lines) {
    Ui_Control* list = Usable(dialog, id);
    if (!list || !list->Is_Multiple()) return false;
    // All indexes are checked before anything changes, so one bad index leaves the old selection
    // whole.
    for (int index : lines)
        if (!Valid_Line(*list, index)) return false;
    for (auto& line : list->Lines) line.selected = false;
    for (int index : lines) list->Lines[index].selected = true;
    // The caret goes to the last index given, not the highest: 4, 1 puts it on 1. An empty vector
    // clears the selection and keeps the caret.
    if (!lines.empty()) list->Caret = lines.back();
    Changed(*list);
    Post_Notification(*list, LBN_SELCHANGE);
    return true;
}

bool User_Double_Click(HWND dialog, int id, int index) {
    Ui_Control* list = Usable(dialog, id);
    if (!list || list->Control != Control_Kind::List_Box || !Valid_Line(*list, index)) return false;
    // A line that is already current posts only LBN_DBLCLK. Otherwise User_Select queues
    // LBN_SELCHANGE first, so the procedure learns of the selection before the double click.
    bool already = list->Is_Multiple() ? list->Lines[index].selected && list->Caret == index
                                       : list->Current == index;
    if (!already && !User_Select(dialog, id, index)) return false;
    Post_Notification(*list, LBN_DBLCLK);
    return true;
}

// Reports the direction and the present position, leaving Scroll_Pos unchanged; the procedure can
// store a new one with Set_Dlg_Scroll_Pos.
bool User_Spin(HWND dialog, int id, bool up) {
    Ui_Control* bar = Usable(dialog, id);
    if (!bar || bar->Control != Control_Kind::Scroll_Bar) return false;
    Post_Message(bar->Dialog, WM_VSCROLL,
                 MAKEWPARAM(up ? SB_LINEUP : SB_LINEDOWN, static_cast<unsigned>(bar->Scroll_Pos)),
                 reinterpret_cast<LPARAM>(bar));
    return true;
}

bool User_Enter(HWND window) {
    Ui_Dialog* dialog = As_Dialog(window);
    if (!dialog || dialog->Ended) return false;
    Post_Command(*dialog, dialog->Default_Button());
    return true;
}

bool User_Escape(HWND window) {
    Ui_Dialog* dialog = As_Dialog(window);
    if (!dialog || dialog->Ended) return false;
    Post_Command(*dialog, IDCANCEL);
    return true;
}

bool User_Close(HWND window) {
    if (!Is_Window(window) || window->Kind == Window_Kind::Control) return false;
    // A dialog's default procedure turns an unhandled WM_CLOSE into IDCANCEL (Send_Message).
    return Post_Message(window, WM_CLOSE, 0, 0);
}

bool User_Menu_Command(HWND window, UINT id) {
    if (!Is_Window(window) || window->Kind == Window_Kind::Control) return false;
    if (window->Menu) {
        const Menu_Item_Template* item = window->Menu->Find(id);
        // Only an item found grayed or disabled is refused; an id that the menu lacks is still
        // posted.
        if (item && (item->flags & (MF_GRAYED | MF_DISABLED))) return false;
    }
    // The zero lparam sets a menu command apart from a control's notification, which carries the
    // control's handle.
    return Post_Message(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
