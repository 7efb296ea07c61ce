/*
 * Stops a running script at source lines and lets the user look at its variables before it goes
 * on. Open_Script_Debugger attaches a debugger to the program and installs two global hooks: the
 * line hook hands positions to On_Line, which decides whether to stop, and the operand hook
 * refreshes the watch window. Show runs the dialog modally, so the script waits inside the hook
 * until the dialog ends. The dialog procedure finds its debugger through Current_Debugger, which
 * Show sets beforehand and restores afterwards. Breakpoints and the step flag set in the dialog
 * are what On_Line tests at later positions.
 */
#include "Codewright/ide/script_debugger.h"

#include <cstring>
#include <string>

#include "Codewright/ide/debugger_dialogs.h"
#include "Codewright/ide/script_watch.h"
#include "aisystem/instruction.h"
#include "aisystem/script.h"
#include "aisystem/script_debug_hooks.h"
#include "platform/data_files.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

Script_Debugger* Current_Debugger = nullptr;

namespace {

void Fill_Variables(Script_Debugger& debugger, HWND dialog) {
    Script_Data* p = debugger.Program;
    if (!p || !p->Tables) return;
    auto add = [&](uint32_t address, const char* scope, uint32_t name, uint16_t type) {
        int line = List_Add_String(
            dialog, ID_DEBUG_VARIABLE_LIST,
            Variable_Line(p->Memory, address, scope, name, type, debugger.Hexadecimal));
        // The name is kept with the line so that Watch_Selected can find the variable again
        // whatever place the list box gave it; the line number returned by the add call is the one
        // to use.
        List_Set_Item_Data(dialog, ID_DEBUG_VARIABLE_LIST, line, LPARAM(name));
    };
    for (const Variable_Record& v : p->Tables->Globals) add(v.Offset, "Local", v.Name, v.Type);
    // Before set-up a per-instance variable holds its segment offset, which names no memory.
    for (const Variable_Record& v : p->Instance_Variables)
        add(p->Sdata_Segment ? v.Offset : 0, "Static", v.Name, v.Type);
    for (const Import_Record& i : p->Tables->Imports) add(i.Address, "Extern", i.Name, i.Type);
}

void Fill_Source(Script_Debugger& debugger, HWND dialog) {
    for (int32_t i = 0; i < debugger.Line_Count; ++i) {
        // Lines count from 1 in a position and from 0 in the list: Current_Line 5 marks Lines[4].
        bool current = i + 1 == debugger.Current_Line;
        List_Add_String(dialog, ID_DEBUG_SOURCE_LIST,
                        std::string(current ? ">>\t" : "\t") + debugger.Lines[i]);
        // A selected line in the source list is a breakpoint; the dialog procedure reads the
        // selection back in the same way.
        if (debugger.Breakpoints[i]) List_Set_Sel(dialog, ID_DEBUG_SOURCE_LIST, true, i);
    }
    // The caret index counts list lines from 0: it marks the line after the current one.
    List_Set_Caret_Index(dialog, ID_DEBUG_SOURCE_LIST, debugger.Current_Line);
}

// The double-clicked variable goes to the watch window: the first of the program's plain
// file-scope variables, per-instance variables and imports of that name.
void Watch_Selected(Script_Debugger& debugger, HWND dialog) {
    Script_Data* p = debugger.Program;
    int line = List_Get_Cur_Sel(dialog, ID_DEBUG_VARIABLE_LIST);
    if (!p || !p->Tables || line < 0) return;
    uint32_t name = uint32_t(List_Get_Item_Data(dialog, ID_DEBUG_VARIABLE_LIST, line));
    // The watch window must exist before the searches below, which use Script_Watch_Object
    // directly.
    Create_Script_Watch();
    // The return ends the search at the first match, so a static or import with the same name as a
    // global is not reached.
    for (const Variable_Record& v : p->Tables->Globals)
        if (v.Name == name) return Script_Watch_Object->Add_Variable(&v, p->Memory);
    for (const Variable_Record& v : p->Instance_Variables)
        if (v.Name == name) return Script_Watch_Object->Add_Variable(&v, p->Memory);
    for (const Import_Record& i : p->Tables->Imports)
        if (i.Name == name) return Script_Watch_Object->Add_Import(&i, p->Memory);
}

INT_PTR Script_Debugger_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Script_Debugger* debugger = Current_Debugger;
    if (!debugger) return 0;
    if (message == WM_INITDIALOG) {
        debugger->Dialog = dialog;
        debugger->Source_List = Get_Dlg_Item(dialog, ID_DEBUG_SOURCE_LIST);
        debugger->Variables_List = Get_Dlg_Item(dialog, ID_DEBUG_VARIABLE_LIST);
        List_Set_Tab_Stops(dialog, ID_DEBUG_SOURCE_LIST, {16});
        List_Set_Tab_Stops(dialog, ID_DEBUG_VARIABLE_LIST, {48, 96, 193});
        Fill_Variables(*debugger, dialog);
        Fill_Source(*debugger, dialog);
        Message_Beep(MB_OK);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    int id = int(LOWORD(wparam));
    unsigned code = HIWORD(wparam);
    // The whole breakpoint array is rebuilt from the selection on each change, so a line that was
    // deselected loses its breakpoint too.
    if (id == ID_DEBUG_SOURCE_LIST && code == LBN_SELCHANGE) {
        for (int32_t i = 0; i < debugger->Line_Count; ++i)
            debugger->Breakpoints[i] = List_Get_Sel(dialog, ID_DEBUG_SOURCE_LIST, i) == 1;
    } else if (id == ID_DEBUG_VARIABLE_LIST && code == LBN_DBLCLK) {
        Watch_Selected(*debugger, dialog);
    } else if (id == ID_DEBUG_STEP || id == ID_DEBUG_GO || id == IDOK || id == IDCANCEL) {
        // Set here and tested in On_Line after the dialog has ended. The other three commands
        // close the dialog without it, so the script runs on to the next breakpoint.
        if (id == ID_DEBUG_STEP) debugger->Step_Flags |= DEBUGGER_SINGLE_STEP;
        End_Dialog(dialog, id);
    }
    return 1;
}

// The cast gives null when the program has no debugger or one of another type, and the position is
// then ignored.
void Follow_Line(Script_Data& program, const uint8_t* position) {
    if (auto* debugger = dynamic_cast<Script_Debugger*>(program.Debugger))
        debugger->On_Line(position);
}

void Follow_Operands() {
    if (Script_Watch_Object) Script_Watch_Object->Refresh_If_Open();
}

}  // namespace

// A source that cannot be read leaves no lines. No breakpoint can then match, but single steps
// still stop.
Script_Debugger::Script_Debugger(const char* source_path) : Named_Object(source_path) { Load(); }

// Keeps the dialog procedure from reaching a debugger that is gone.
Script_Debugger::~Script_Debugger() {
    if (Current_Debugger == this) Current_Debugger = nullptr;
}

int Script_Debugger::Load() {
    std::vector<uint8_t> bytes;
    // A text already read is kept, because Lines points into it.
    if (!Text.empty() || !Name || !Read_User_File(Name, bytes) || bytes.empty()) return 0;
    Text.reserve(bytes.size() + 1);
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = char(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;  // text mode
        if (c == '\n') c = 0;
        else if (uint8_t(c) < 0x20) c = ' ';
        Text.push_back(c);
    }
    // Closes a last line that had no newline; without it the strlen below would run past the
    // buffer. Text cannot be empty here, as a carriage return is dropped only when a newline
    // follows.
    if (Text.back() != 0) Text.push_back(0);
    // Pointers are taken once Text has its final size, since growing it could move the buffer.
    // "a\n\nb" is stored as a, 0, 0, b, 0 and gives three lines, starting at 0, 2 and 3.
    for (size_t start = 0; start < Text.size(); start += std::strlen(&Text[start]) + 1)
        Lines.push_back(&Text[start]);
    Line_Count = int32_t(Lines.size());
    Breakpoints.assign(Lines.size(), 0);
    return 1;
}

void Script_Debugger::Set_Position(uint32_t position_word) {
    Current_Line = uint16_t(position_word);
    Current_Module = uint16_t(position_word >> 16);
}

void Script_Debugger::On_Line(const uint8_t* position) {
    if (!position) return;
    uint32_t word = Get_U32(position);
    // Besides skipping unmarked positions, this keeps the index Current_Line - 1 below from going
    // negative.
    if (uint16_t(word) == 0) return;
    Set_Position(word);
    // Positions inside an included file still index the main file's lines.
    bool breakpoint = Current_Line <= Line_Count && Breakpoints[Current_Line - 1];
    if (breakpoint || (Step_Flags & DEBUGGER_SINGLE_STEP)) Show();
}

void Script_Debugger::Show() {
    Register_Debugger_Dialogs();
    Script_Debugger* previous = Current_Debugger;
    Current_Debugger = this;
    // Cleared before the dialog runs, so one press of Step gives one stop and a breakpoint reached
    // meanwhile uses up a pending step.
    Step_Flags = 0;
    Dialog_Box_Param(DIALOG_SCRIPT_DEBUGGER, Main_Window(), Script_Debugger_Dialog, 0);
    // The windows are gone once the modal call returns, so their handles must not be kept.
    Dialog = Variables_List = Source_List = nullptr;
    Current_Debugger = previous;
}

void Open_Script_Debugger(Script& script) {
    Script_Data* data = script.Data;
    // The map must not be empty because its entry 0 is read below for the source path.
    if (!data || !data->Tables || data->Tables->String_Index_Map.empty() || !data->Memory) return;
    // A debugger already attached is used again, which keeps its breakpoints from the earlier
    // session.
    auto* debugger = dynamic_cast<Script_Debugger*>(data->Debugger);
    if (!debugger) {
        const char* path = data->Memory->Strings.Get(data->Tables->String_Index_Map[0]);
        debugger = new Script_Debugger(path ? path : "");
        if (data->Debugger) data->Debugger->Release();
        data->Debugger = debugger;
    }
    if (const uint8_t* position =
            data->Last_Line ? data->Memory->Resolve(data->Last_Line, 4) : nullptr)
        debugger->Set_Position(Get_U32(position));
    debugger->Set_Script_Data(data);
    // The hooks are set before Show, which blocks until the dialog closes, and they stay set after
    // this function returns so that later lines can stop the script.
    Line_Hook = Follow_Line;
    Operand_Hook = Follow_Operands;
    Create_Script_Watch();
    debugger->Show();
}
