// Modal and modeless dialogs made from registered templates, their dialog procedures and the
// control calls the procedures use (texts, check states, list and combo lines with item data,
// selection, scroll positions). Controls are addressed by dialog and id.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/window.h"

// One line of a list or combo box.
struct List_Line {
    std::string text;
    LPARAM data = 0;
    bool selected = false;  // multiple-selection list boxes
};

class Ui_Dialog;

class Ui_Control : public Ui_Window {
public:
    Ui_Control() : Ui_Window(Window_Kind::Control) {}

    int Id = IDC_STATIC;
    Control_Kind Control = Control_Kind::Static_Text;
    UINT Style = 0;
    UINT Check = 0;                // check boxes and radio buttons
    std::vector<List_Line> Lines;  // list and combo boxes
    int Current = -1;            // the selected line (single selection), the caret line (multiple)
    int Caret = -1;              // list boxes: the line with the focus mark
    int Scroll_Pos = 0;          // scroll bars: kept for show only
    int Radio_Group = 0;         // radio buttons: the group that one click affects
    bool Notifying = false;      // a notification of this control is under way
    std::vector<int> Tab_Stops;  // list boxes
    Ui_Dialog* Dialog = nullptr;

    bool Is_List() const {
        return Control == Control_Kind::List_Box || Control == Control_Kind::Combo_Box;
    }
    bool Is_Multiple() const { return Control == Control_Kind::List_Box && (Style & CTL_MULTIPLE); }
};

class Ui_Dialog : public Ui_Window {
public:
    Ui_Dialog() : Ui_Window(Window_Kind::Dialog) {}

    int Template_Id = 0;
    DLGPROC Dialog_Proc = nullptr;
    bool Modal = false;
    bool Ended = false;  // End_Dialog was called
    INT_PTR Result = 0;
    bool Logged = false;  // the headless transcript has shown it
    std::vector<std::unique_ptr<Ui_Control>> Controls;

    Ui_Control* Find(int id);
    // The id Enter chooses: the default push button, else IDOK.
    int Default_Button() const;
};

// Runs a modal dialog from the template and answers the value given to End_Dialog, or -1 when
// there is no such template. `param` reaches WM_INITDIALOG as lparam.
INT_PTR Dialog_Box_Param(int template_id, HWND owner, DLGPROC proc, LPARAM param);
// Creates a hidden modeless dialog (WM_INITDIALOG already sent); null without the template.
HWND Create_Dialog_Param(int template_id, HWND owner, DLGPROC proc, LPARAM param);
// Ends a modal dialog with the result (its loop returns it); a modeless dialog is destroyed
// with Destroy_Window instead, though ending one hides it.
bool End_Dialog(HWND dialog, INT_PTR result);

HWND Get_Dlg_Item(HWND dialog, int id);
int Get_Dlg_Ctrl_ID(HWND control);
// The control behind a handle, or null when it is not a live control.
Ui_Control* As_Control(HWND control);
Ui_Dialog* As_Dialog(HWND dialog);

bool Set_Dlg_Item_Text(HWND dialog, int id, const char* text);
// Copies at most max_count - 1 characters and a terminating zero; answers the number copied.
UINT Get_Dlg_Item_Text(HWND dialog, int id, char* buffer, int max_count);
std::string Get_Dlg_Item_String(HWND dialog, int id);

bool Check_Dlg_Button(HWND dialog, int id, UINT check);
UINT Is_Dlg_Button_Checked(HWND dialog, int id);
// Checks `check_id` and unchecks the other buttons with ids first..last.
bool Check_Radio_Button(HWND dialog, int first_id, int last_id, int check_id);

// Scroll bars used as spins: the position is kept for show; answers the previous one.
int Set_Dlg_Scroll_Pos(HWND dialog, int id, int position);

// List boxes and combo boxes. Indexes count from 0; LB_ERR (-1) reports a bad index, a missing
// control or, for the selection, that no line is selected. A sorted box places a new line by
// case-insensitive order, after lines that compare equal.
int List_Add_String(HWND dialog, int id, const std::string& text);
int List_Insert_String(HWND dialog, int id, int index, const std::string& text);  // -1 appends
int List_Delete_String(HWND dialog, int id, int index);  // answers the lines left
bool List_Reset_Content(HWND dialog, int id);
int List_Get_Count(HWND dialog, int id);
int List_Get_Cur_Sel(HWND dialog, int id);
// Selects a line (-1 clears the selection); answers the index, or LB_ERR for -1 or a bad index.
int List_Set_Cur_Sel(HWND dialog, int id, int index);
std::string List_Get_Text(HWND dialog, int id, int index);
int List_Set_Item_Data(HWND dialog, int id, int index, LPARAM data);
LPARAM List_Get_Item_Data(HWND dialog, int id, int index);
// The first line after `start_after` (-1: from the top) equal to the text ignoring case, or LB_ERR.
int List_Find_String_Exact(HWND dialog, int id, int start_after, const std::string& text);
// Multiple-selection list boxes: select or unselect one line (index -1: all lines).
int List_Set_Sel(HWND dialog, int id, bool select, int index);
int List_Get_Sel(HWND dialog, int id, int index);  // 1 selected, 0 not, LB_ERR bad index
int List_Get_Sel_Count(HWND dialog, int id);
std::vector<int> List_Get_Sel_Items(HWND dialog, int id);
bool List_Set_Tab_Stops(HWND dialog, int id, const std::vector<int>& stops);
int List_Set_Caret_Index(HWND dialog, int id, int index);

// The notification a control gives its dialog: WM_COMMAND with the control id and the code in
// wparam and the control's handle in lparam. Send calls the procedure now, Post queues it.
void Send_Notification(Ui_Control& control, unsigned code);
void Post_Notification(Ui_Control& control, unsigned code);
