/*
 * Holds the variables and imports chosen for watching and shows each as a row in a modeless
 * dialog. Adding one stores it in its vector, appends a row if the window is open, and then opens
 * or shows the window. A newly created dialog fills itself from the vectors in its WM_INITDIALOG
 * branch, so watches outlast a closed window. The handlers and methods share the Window handle,
 * where null stands for closed.
 */
#include "Codewright/script_watch.h"

#include "Codewright/debugger_dialogs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"

ScriptWatch* Script_Watch_Object = nullptr;

namespace {

// At creation lparam is the pointer Open_Window passed in. The handles are stored first because
// Refresh does nothing without Window.
INT_PTR Script_Watch_Window_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_INITDIALOG) {
        auto* watch = reinterpret_cast<ScriptWatch*>(lparam);
        watch->Window = dialog;
        watch->List = Get_Dlg_Item(dialog, ID_DEBUG_VARIABLE_LIST);
        watch->Refresh();
        return 1;
    }
    // No object pointer comes with a command, so it is taken from the global and matched against
    // this dialog.
    if (message == WM_COMMAND && LOWORD(wparam) == 2 && Script_Watch_Object &&
        Script_Watch_Object->Window == dialog) {
        // The next watch added opens a new window.
        Script_Watch_Object->Window = nullptr;
        // Both handles are cleared before the window is destroyed, so code that runs meanwhile
        // sees it as closed.
        Script_Watch_Object->List = nullptr;
        Destroy_Window(dialog);
        return 1;
    }
    return 0;
}

}  // namespace

ScriptWatch::ScriptWatch() : Named_Object("ScriptWatch") {}

ScriptWatch::~ScriptWatch() {
    if (Window && Is_Window(Window)) Destroy_Window(Window);
}

void ScriptWatch::Add_Variable(const Variable_Record* variable, const Script_Memory* memory) {
    if (!variable) return;
    bool watched = false;
    // The same record, or another at the same offset, counts as watched; a second row would show
    // the same location twice.
    for (const Watched_Variable& w : Variables)
        watched = watched || w.record == variable || w.record->Offset == variable->Offset;
    if (!watched) {
        Variables.push_back({variable, memory});
        // With the window closed the row is left to the refill that creation performs, so it
        // appears once either way.
        if (Window)
            List_Add_String(Window, ID_DEBUG_VARIABLE_LIST,
                            Variable_Line(memory, variable->Offset, "Local", variable->Name,
                                          variable->Type, Hexadecimal));
    }
    // Reached for a variable already watched too, which brings the window back into view.
    Open_Window();
}

void ScriptWatch::Add_Import(const Import_Record* import, const Script_Memory* memory) {
    if (!import) return;
    bool watched = false;
    // Imports are matched by Address, and only against other imports, so a variable with an equal
    // offset does not block one.
    for (const Watched_Import& w : Imports)
        watched = watched || w.record == import || w.record->Address == import->Address;
    if (!watched) {
        Imports.push_back({import, memory});
        if (Window)
            List_Add_String(Window, ID_DEBUG_VARIABLE_LIST,
                            Variable_Line(memory, import->Address, "Extern", import->Name, import->Type,
                                          Hexadecimal));
    }
    Open_Window();
}

void ScriptWatch::Open_Window() {
    if (!Window) {
        Register_Debugger_Dialogs();
        // The dialog procedure sets Window during this call, which is why the result is only
        // tested. On failure the watches remain for a later attempt.
        if (!Create_Dialog_Param(DIALOG_SCRIPT_WATCH, nullptr, Script_Watch_Window_Dialog,
                                 reinterpret_cast<LPARAM>(this)))
            return;
    }
    Update_Window(Window);
    Show_Window(Window, SW_SHOW);
}

void ScriptWatch::Refresh() {
    if (!Window) return;
    // Emptying the list first keeps earlier rows from being doubled; the rows are then formatted
    // afresh with the current Hexadecimal setting.
    List_Reset_Content(Window, ID_DEBUG_VARIABLE_LIST);
    List_Set_Tab_Stops(Window, ID_DEBUG_VARIABLE_LIST, {56, 112, 225});
    for (const Watched_Variable& w : Variables)
        List_Add_String(Window, ID_DEBUG_VARIABLE_LIST,
                        Variable_Line(w.memory, w.record->Offset, "Local", w.record->Name, w.record->Type,
                                      Hexadecimal));
    for (const Watched_Import& w : Imports)
        List_Add_String(Window, ID_DEBUG_VARIABLE_LIST,
                        Variable_Line(w.memory, w.record->Address, "Extern", w.record->Name,
                                      w.record->Type, Hexadecimal));
}

void ScriptWatch::Refresh_If_Open() {
    if (Window) Refresh();
}

void Create_Script_Watch() {
    if (!Script_Watch_Object) Script_Watch_Object = new ScriptWatch();
}

void Free_Script_Watch() {
    if (Script_Watch_Object) Script_Watch_Object->Release();
    // Clearing the pointer lets Create_Script_Watch make a fresh object later.
    Script_Watch_Object = nullptr;
}
