/*
 * Builds dialogs from registered templates, runs the modal loop and carries out the calls that
 * dialog procedures make on controls. The process-wide UI state owns a dialog and the dialog owns
 * its controls; handles are plain pointers to these objects, so a call given a dialog and an id
 * first resolves them to a control and answers a failure value when there is none. Calls that
 * change what a control shows tell the backend after the change. Lines, selection, caret and a
 * combo box's title depend on each other, so code that edits the lines must keep the others in
 * step.
 */
#include "platform/ui/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/ui_state.h"

namespace {

// A strict ordering fit for the standard algorithms: a text that is a prefix of another comes
// first, so "ab" is less than "ABC".
bool Less_Ignoring_Case(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, which a plain char above 127 can give; hence
        // the casts.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Two texts are equal when neither orders before the other; the size test rejects most pairs
// cheaply.
bool Equal_Ignoring_Case(const std::string& a, const std::string& b) {
    return a.size() == b.size() && !Less_Ignoring_Case(a, b) && !Less_Ignoring_Case(b, a);
}

Ui_Control* Control_Of(HWND dialog, int id) {
    Ui_Dialog* d = As_Dialog(dialog);
    return d ? d->Find(id) : nullptr;
}

// Filtering by kind makes the List_ functions report failure for an edit or button id instead of
// working on its unused lines.
Ui_Control* List_Of(HWND dialog, int id) {
    Ui_Control* control = Control_Of(dialog, id);
    return control && control->Is_List() ? control : nullptr;
}

// The list must not be null. The mark -1, for no line, fails the test, so callers can pass Current
// or Caret directly.
bool Valid_Line(const Ui_Control* list, int index) {
    return index >= 0 && index < static_cast<int>(list->Lines.size());
}

void Changed(Ui_Control& control) { Current_Ui_Backend().Control_Changed(control); }

// Creates and registers the dialog but neither shows it nor sends WM_INITDIALOG; callers follow
// with Initialise. A missing template gives null before any state is touched.
Ui_Dialog* Make_Dialog(int template_id, HWND owner, DLGPROC proc, bool modal) {
    const Dialog_Template* table = Find_Dialog_Template(template_id);
    if (!table) return nullptr;
    Ui_State& state = Ui_State_Of_Process();

    auto dialog = std::make_unique<Ui_Dialog>();
    dialog->Template_Id = template_id;
    dialog->Title = table->caption;
    dialog->Parent = Is_Window(owner) ? owner : nullptr;
    dialog->Dialog_Proc = proc;
    dialog->Modal = modal;
    if (table->menu_id) dialog->Menu = Load_Menu(table->menu_id);

    int group = 0;
    bool after_radio = false;
    for (const auto& entry : table->controls) {
        auto control = std::make_unique<Ui_Control>();
        control->Id = entry.id;
        control->Control = entry.kind;
        control->Style = entry.style;
        control->Title = entry.text;
        control->Dialog = dialog.get();
        control->Parent = dialog.get();
        if (entry.kind == Control_Kind::Radio_Button) {
            // A group starts at a radio button that follows another kind of control or carries
            // CTL_GROUP. Radio, radio, text, radio gives groups 1, 1 and 2; other controls keep 0.
            if (!after_radio || (entry.style & CTL_GROUP)) ++group;
            control->Radio_Group = group;
            after_radio = true;
        } else {
            after_radio = false;
        }
        // A combo box's title mirrors its selected line, and a new one has none, so the template's
        // text is dropped.
        if (entry.kind == Control_Kind::Combo_Box) control->Title.clear();
        state.Live.insert(control.get());
        dialog->Controls.push_back(std::move(control));
    }
    // Taken before the move below, which leaves the unique_ptr empty.
    Ui_Dialog* handle = dialog.get();
    state.Live.insert(handle);
    state.Windows.push_back(std::move(dialog));
    // The backend hears of the dialog only once its controls are complete and registered.
    Current_Ui_Backend().Window_Created(*handle);
    return handle;
}

// The first control goes along as the proposed focus, null for a dialog without controls. The
// procedure may end or destroy the dialog during this call, so callers must test it again
// afterwards.
void Initialise(Ui_Dialog* dialog, LPARAM param) {
    HWND focus = dialog->Controls.empty() ? nullptr : dialog->Controls.front().get();
    Send_Message(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param);
}

}  // namespace

// With duplicate ids the first control in template order wins. IDC_STATIC is the id a control
// starts with and identifies none in particular, so it is never found.
Ui_Control* Ui_Dialog::Find(int id) {
    for (const auto& control : Controls)
        if (control->Id == id && id != IDC_STATIC) return control.get();
    return nullptr;
}

int Ui_Dialog::Default_Button() const {
    for (const auto& control : Controls)
        if (control->Control == Control_Kind::Push_Button && (control->Style & CTL_DEFAULT_BUTTON))
            return control->Id;
    return IDOK;
}

Ui_Control* As_Control(HWND control) {
    // The window test must come before Kind is read, as the handle may no longer point to a live
    // object; the kind then justifies the static_cast.
    if (!Is_Window(control) || control->Kind != Window_Kind::Control) return nullptr;
    return static_cast<Ui_Control*>(control);
}

Ui_Dialog* As_Dialog(HWND dialog) {
    if (!Is_Window(dialog) || dialog->Kind != Window_Kind::Dialog) return nullptr;
    return static_cast<Ui_Dialog*>(dialog);
}

// Notifying drops nested notifications of the same control: a procedure that answers EN_CHANGE by
// setting that edit's text would otherwise be called again without end. Other controls can still
// notify meanwhile.
void Send_Notification(Ui_Control& control, unsigned code) {
    if (control.Notifying || !Is_Window(control.Dialog)) return;
    control.Notifying = true;
    HWND dialog = control.Dialog;
    Dispatch_Guard guard;  // the control stays allocated even if the procedure destroys the dialog
    Send_Message(dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control.Id), code),
                 reinterpret_cast<LPARAM>(&control));
    control.Notifying = false;
}

// Does not consult Notifying, because the procedure runs later, when the message is taken from the
// queue.
void Post_Notification(Ui_Control& control, unsigned code) {
    Post_Message(control.Dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control.Id), code),
                 reinterpret_cast<LPARAM>(&control));
}

// Runs a nested message loop until the dialog is ended or destroyed. Queued messages go first, and
// the backend gets a step only when the queue is empty.
INT_PTR Dialog_Box_Param(int template_id, HWND owner, DLGPROC proc, LPARAM param) {
    Ui_Dialog* dialog = Make_Dialog(template_id, owner, proc, true);
    if (!dialog) return -1;
    Dispatch_Guard guard;  // keeps the dialog allocated until its result is read
    Initialise(dialog, param);
    // A procedure may call End_Dialog while handling WM_INITDIALOG; the dialog is then never shown
    // and the loop is skipped, but its result is still returned.
    if (Is_Window(dialog) && !dialog->Ended) {
        Show_Window(dialog, SW_SHOW);
        Update_Window(dialog);
    }
    // Tested again on every pass, since a dispatched message can end the dialog or destroy it.
    // End_Dialog only sets fields, so the message that called it still runs to its end.
    while (Is_Window(dialog) && !dialog->Ended) {
        MSG message;
        if (Take_Queued_Message(message)) {
            if (message.message == WM_QUIT) {
                // The quit ends the dialog and is left for the program's own loop.
                Queue_Input_Message(message.hwnd, message.message, message.wParam, message.lParam);
                dialog->Ended = true;
                dialog->Result = IDCANCEL;
                break;
            }
            Dispatch_Message(message);
            continue;
        }
        Current_Ui_Backend().Modal_Step(*dialog);
    }
    // Read before Destroy_Window and while the guard lives. A dialog destroyed without End_Dialog
    // answers the initial result, 0.
    INT_PTR result = dialog->Result;
    Destroy_Window(dialog);
    return result;
}

HWND Create_Dialog_Param(int template_id, HWND owner, DLGPROC proc, LPARAM param) {
    Ui_Dialog* dialog = Make_Dialog(template_id, owner, proc, false);
    if (!dialog) return nullptr;
    Initialise(dialog, param);
    // Null also when the procedure destroyed the dialog during WM_INITDIALOG.
    return Is_Window(dialog) ? dialog : nullptr;
}

// Records the result and leaves destruction to the loop in Dialog_Box_Param. A modeless dialog has
// no such loop, so it is hidden at once but stays alive. A second call replaces the first result.
bool End_Dialog(HWND window, INT_PTR result) {
    Ui_Dialog* dialog = As_Dialog(window);
    if (!dialog) return false;
    dialog->Ended = true;
    dialog->Result = result;
    if (!dialog->Modal) Show_Window(dialog, SW_HIDE);
    return true;
}

HWND Get_Dlg_Item(HWND dialog, int id) { return Control_Of(dialog, id); }

int Get_Dlg_Ctrl_ID(HWND control) {
    Ui_Control* c = As_Control(control);
    return c ? c->Id : 0;
}

// A null text counts as empty. For a combo box the call fails, changing nothing, when no line
// matches.
bool Set_Dlg_Item_Text(HWND dialog, int id, const char* text) {
    Ui_Control* control = Control_Of(dialog, id);
    if (!control) return false;
    std::string value = text ? text : "";
    if (control->Control == Control_Kind::Combo_Box) {
        // A drop-down list shows only its own lines: setting its text selects the matching one.
        int found = List_Find_String_Exact(dialog, id, -1, value);
        if (found == LB_ERR) return false;
        control->Current = found;
        control->Title = control->Lines[found].text;
        Changed(*control);
        return true;
    }
    control->Title = value;
    Changed(*control);
    if (control->Control == Control_Kind::Edit && !(control->Style & CTL_MULTILINE)) {
        // A single-line edit reports a changed text, as Windows does for WM_SETTEXT.
        Send_Notification(*control, EN_UPDATE);
        // The EN_UPDATE handler may have destroyed the dialog together with this control.
        if (Is_Window(control)) Send_Notification(*control, EN_CHANGE);
    }
    return true;
}

// A combo box answers its selected line, or an empty string without one. A list box always gives
// an empty string, the same as a missing control.
std::string Get_Dlg_Item_String(HWND dialog, int id) {
    Ui_Control* control = Control_Of(dialog, id);
    if (!control) return {};
    if (control->Control == Control_Kind::Combo_Box)
        return Valid_Line(control, control->Current) ? control->Lines[control->Current].text
                                                     : std::string();
    if (control->Control == Control_Kind::List_Box) return {};
    return control->Title;
}

UINT Get_Dlg_Item_Text(HWND dialog, int id, char* buffer, int max_count) {
    if (!buffer || max_count <= 0) return 0;
    std::string text = Get_Dlg_Item_String(dialog, id);
    // max_count is at least 1 by now, so the subtraction cannot wrap. With max_count 4, "Hello"
    // becomes "Hel" plus the zero, and 3 is returned.
    size_t count = std::min(text.size(), static_cast<size_t>(max_count - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<UINT>(count);
}

// Stores the state as given and sends no notification. Other radio buttons of the group stay as
// they are; Check_Radio_Button handles a whole range.
bool Check_Dlg_Button(HWND dialog, int id, UINT check) {
    Ui_Control* control = Control_Of(dialog, id);
    if (!control) return false;
    control->Check = check;
    Changed(*control);
    return true;
}

UINT Is_Dlg_Button_Checked(HWND dialog, int id) {
    Ui_Control* control = Control_Of(dialog, id);
    return control ? control->Check : 0;
}

// Picks controls by id range alone, not by kind or Radio_Group, and tells the backend only of
// those whose state differs. Answers true even when no id falls in the range.
bool Check_Radio_Button(HWND dialog, int first_id, int last_id, int check_id) {
    Ui_Dialog* d = As_Dialog(dialog);
    if (!d) return false;
    for (const auto& control : d->Controls) {
        if (control->Id < first_id || control->Id > last_id) continue;
        UINT check = control->Id == check_id ? BST_CHECKED : BST_UNCHECKED;
        if (control->Check != check) {
            control->Check = check;
            Changed(*control);
        }
    }
    return true;
}

// The position is stored without a range check, and a missing control answers 0, just like a
// previous position of 0.
int Set_Dlg_Scroll_Pos(HWND dialog, int id, int position) {
    Ui_Control* control = Control_Of(dialog, id);
    if (!control) return 0;
    int previous = control->Scroll_Pos;
    control->Scroll_Pos = position;
    Changed(*control);
    return previous;
}

int List_Add_String(HWND dialog, int id, const std::string& text) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list) return LB_ERR;
    int index = static_cast<int>(list->Lines.size());
    // The binary search needs lines already in order, which List_Insert_String with an explicit
    // index can break. Adding "APPLE" to "apple", "Pear" gives index 1, after its equal.
    if (list->Style & CTL_SORTED) {
        auto it = std::upper_bound(list->Lines.begin(), list->Lines.end(), text,
                                   [](const std::string& t, const List_Line& line) {
                                       return Less_Ignoring_Case(t, line.text);
                                   });
        index = static_cast<int>(it - list->Lines.begin());
    }
    return List_Insert_String(dialog, id, index, text);
}

int List_Insert_String(HWND dialog, int id, int index, const std::string& text) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list) return LB_ERR;
    int count = static_cast<int>(list->Lines.size());
    // Any negative index appends, not just -1.
    if (index < 0) index = count;
    if (index > count) return LB_ERR;
    list->Lines.insert(list->Lines.begin() + index, List_Line{text, 0, false});
    if (list->Current >= index) ++list->Current;
    if (list->Caret >= index) ++list->Caret;
    Changed(*list);
    return index;
}

int List_Delete_String(HWND dialog, int id, int index) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list || !Valid_Line(list, index)) return LB_ERR;
    list->Lines.erase(list->Lines.begin() + index);
    for (int* mark : {&list->Current, &list->Caret}) {
        if (*mark == index) *mark = -1;
        else if (*mark > index) --*mark;
    }
    // The selected line is gone, so its text must not remain as the title.
    if (list->Control == Control_Kind::Combo_Box && list->Current < 0) list->Title.clear();
    Changed(*list);
    return static_cast<int>(list->Lines.size());
}

bool List_Reset_Content(HWND dialog, int id) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list) return false;
    list->Lines.clear();
    list->Current = -1;
    list->Caret = -1;
    if (list->Control == Control_Kind::Combo_Box) list->Title.clear();
    Changed(*list);
    return true;
}

int List_Get_Count(HWND dialog, int id) {
    Ui_Control* list = List_Of(dialog, id);
    return list ? static_cast<int>(list->Lines.size()) : LB_ERR;
}

int List_Get_Cur_Sel(HWND dialog, int id) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list) return LB_ERR;
    // A multiple-selection box has no single selected line, so its caret line is answered, whether
    // selected or not.
    int index = list->Is_Multiple() ? list->Caret : list->Current;
    return Valid_Line(list, index) ? index : LB_ERR;
}

// Refuses multiple-selection boxes, which use List_Set_Sel. The caret moves with the selection,
// and no notification is sent to the dialog.
int List_Set_Cur_Sel(HWND dialog, int id, int index) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list || list->Is_Multiple()) return LB_ERR;
    if (index != -1 && !Valid_Line(list, index)) return LB_ERR;
    list->Current = index;
    list->Caret = index;
    if (list->Control == Control_Kind::Combo_Box)
        list->Title = index >= 0 ? list->Lines[index].text : "";
    Changed(*list);
    return index;  // -1 is LB_ERR, as Windows answers for a cleared selection
}

// An empty string can mean a bad index or a line that is empty.
std::string List_Get_Text(HWND dialog, int id, int index) {
    Ui_Control* list = List_Of(dialog, id);
    return list && Valid_Line(list, index) ? list->Lines[index].text : std::string();
}

int List_Set_Item_Data(HWND dialog, int id, int index, LPARAM data) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list || !Valid_Line(list, index)) return LB_ERR;
    list->Lines[index].data = data;
    return 0;
}

// A stored value of -1 cannot be told from LB_ERR.
LPARAM List_Get_Item_Data(HWND dialog, int id, int index) {
    Ui_Control* list = List_Of(dialog, id);
    return list && Valid_Line(list, index) ? list->Lines[index].data : LB_ERR;
}

int List_Find_String_Exact(HWND dialog, int id, int start_after, const std::string& text) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list) return LB_ERR;
    int count = static_cast<int>(list->Lines.size());
    // An out-of-range start counts as the top, which also keeps the sum below from being negative.
    if (start_after < -1 || start_after >= count) start_after = -1;
    // The search starts after the given line and wraps around to it.
    for (int step = 1; step <= count; ++step) {
        // With 3 lines and start_after 1 the order is 2, 0, 1, so the starting line is tried last.
        // An empty list never enters the loop, so there is no division by zero.
        int index = (start_after + step) % count;
        if (Equal_Ignoring_Case(list->Lines[index].text, text)) return index;
    }
    return LB_ERR;
}

int List_Set_Sel(HWND dialog, int id, bool select, int index) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list || !list->Is_Multiple()) return LB_ERR;
    // Changing all lines leaves the caret where it was; changing one moves the caret there, even
    // when unselecting.
    if (index == -1) {
        for (auto& line : list->Lines) line.selected = select;
    } else if (Valid_Line(list, index)) {
        list->Lines[index].selected = select;
        list->Caret = index;
    } else {
        return LB_ERR;
    }
    Changed(*list);
    return 0;
}

int List_Get_Sel(HWND dialog, int id, int index) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list || !Valid_Line(list, index)) return LB_ERR;
    // Multiple-selection boxes keep a flag per line; the others compare with Current and ignore
    // the flags.
    return list->Is_Multiple() ? (list->Lines[index].selected ? 1 : 0)
                               : (index == list->Current ? 1 : 0);
}

int List_Get_Sel_Count(HWND dialog, int id) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list || !list->Is_Multiple()) return LB_ERR;
    return static_cast<int>(std::count_if(list->Lines.begin(), list->Lines.end(),
                                          [](const List_Line& l) { return l.selected; }));
}

// Indexes come in ascending order. An empty vector can also mean that the control is missing or
// not a multiple-selection box.
std::vector<int> List_Get_Sel_Items(HWND dialog, int id) {
    std::vector<int> selected;
    Ui_Control* list = List_Of(dialog, id);
    if (!list || !list->Is_Multiple()) return selected;
    for (int i = 0; i < static_cast<int>(list->Lines.size()); ++i)
        if (list->Lines[i].selected) selected.push_back(i);
    return selected;
}

// Replaces the earlier stops as a whole; combo boxes are refused.
bool List_Set_Tab_Stops(HWND dialog, int id, const std::vector<int>& stops) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list || list->Control != Control_Kind::List_Box) return false;
    list->Tab_Stops = stops;
    Changed(*list);
    return true;
}

// Leaves the selection alone, but in a multiple-selection box it changes what List_Get_Cur_Sel
// answers.
int List_Set_Caret_Index(HWND dialog, int id, int index) {
    Ui_Control* list = List_Of(dialog, id);
    if (!list || !Valid_Line(list, index)) return LB_ERR;
    list->Caret = index;
    Changed(*list);
    return 0;
}
