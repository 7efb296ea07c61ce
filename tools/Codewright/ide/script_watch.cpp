/*
 * Keeps lists of watched variables and imports and mirrors them as rows of a modeless dialog. The
 * two vectors are the lasting record and the window is a view of them: creating the dialog runs
 * its WM_INITDIALOG branch, which stores the handles and refills the rows, so closing the window
 * loses no watch. A null Window means closed, and the adding and refreshing code tests it before
 * touching the list box.
 */
#include "Codewright/ide/script_watch.h"

#include <string>

#include "Codewright/ide/debugger_dialogs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

ScriptWatch* Script_Watch_Object = nullptr;

namespace {

// Creation passes the ScriptWatch in lparam. Window has to be stored before Refresh runs, since
// Refresh returns at once while it is null.
INT_PTR Script_Watch_Window_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        auto* watch = reinterpret_cast<ScriptWatch*>(lparam);
        watch->Window = dialog;
        watch->List = Get_Dlg_Item(dialog, ID_DEBUG_VARIABLE_LIST);
        watch->Refresh();
        return 1;
    }
    // Later messages carry no object pointer, so the global one is used, and only if this dialog
    // is its current window.
    if (message == WM_COMMAND && LOWORD(wparam) == 2 && Script_Watch_Object &&
        Script_Watch_Object->Window == dialog) {
        // The next watch added opens a new window.
        Script_Watch_Object->Window = nullptr;
        Script_Watch_Object->List = nullptr;
        Destroy_Window(dialog);
        return 1;
    }
    return 0;
}

// Watched variables show in the "Local" form, watched imports in the "Extern" form.
uint32_t Watch_Address(const Variable_Record& r) { return r.Offset; }
uint32_t Watch_Address(const Import_Record& r) { return r.Address; }
const char* Watch_Scope(const Variable_Record&) { return "Local"; }
const char* Watch_Scope(const Import_Record&) { return "Extern"; }

template <typename Record>
std::string Watch_Line(const ScriptWatch::Watched<Record>& w, bool hexadecimal) {
    return Variable_Line(w.memory, Watch_Address(*w.record), Watch_Scope(*w.record), w.record->Name,
                         w.record->Type, hexadecimal);
}

// Adds the record unless it, or one of the same address, is watched; its line goes to an open
// window at once.
template <typename Record>
void Add_Watch(std::vector<ScriptWatch::Watched<Record>>& list, const Record* record,
               const Script_Memory* memory, HWND window, bool hexadecimal) {
    if (!record) return;
    // Comparing addresses as well as pointers keeps two records of one location from giving two
    // rows.
    for (const auto& w : list)
        if (w.record == record || Watch_Address(*w.record) == Watch_Address(*record)) return;
    list.push_back({record, memory});
    // With no window open nothing is lost: the refill at creation lists the new entry.
    if (window)
        List_Add_String(window, ID_DEBUG_VARIABLE_LIST, Watch_Line(list.back(), hexadecimal));
}

}  // namespace

ScriptWatch::ScriptWatch() : Named_Object("ScriptWatch") {}

ScriptWatch::~ScriptWatch() {
    // Is_Window guards against a handle whose window has already gone.
    if (Window && Is_Window(Window)) Destroy_Window(Window);
}

void ScriptWatch::Add_Variable(const Variable_Record* variable, const Script_Memory* memory) {
    Add_Watch(Variables, variable, memory, Window, Hexadecimal);
    // A variable that was already watched still brings the window up.
    if (variable) Open_Window();
}

void ScriptWatch::Add_Import(const Import_Record* import, const Script_Memory* memory) {
    Add_Watch(Imports, import, memory, Window, Hexadecimal);
    if (import) Open_Window();
}

void ScriptWatch::Open_Window() {
    // Window is not assigned here; the dialog procedure sets it during creation. After a failed
    // creation the watches stay listed and the next call tries again.
    if (!Window) {
        Register_Debugger_Dialogs();
        if (!Create_Dialog_Param(DIALOG_SCRIPT_WATCH, nullptr, Script_Watch_Window_Dialog,
                                 reinterpret_cast<LPARAM>(this)))
            return;
    }
    Update_Window(Window);
    Show_Window(Window, SW_SHOW);
}

void ScriptWatch::Refresh() {
    if (!Window) return;
    List_Reset_Content(Window, ID_DEBUG_VARIABLE_LIST);
    List_Set_Tab_Stops(Window, ID_DEBUG_VARIABLE_LIST, {56, 112, 225});
    for (const auto& w : Variables)
        List_Add_String(Window, ID_DEBUG_VARIABLE_LIST, Watch_Line(w, Hexadecimal));
    for (const auto& w : Imports)
        List_Add_String(Window, ID_DEBUG_VARIABLE_LIST, Watch_Line(w, Hexadecimal));
}

void ScriptWatch::Refresh_If_Open() {
    if (Window) Refresh();
}

void Create_Script_Watch() {
    // A repeated call keeps the present object and its watches.
    if (!Script_Watch_Object) Script_Watch_Object = new ScriptWatch();
}

void Free_Script_Watch() {
    if (Script_Watch_Object) Script_Watch_Object->Release();
    Script_Watch_Object = nullptr;
}
