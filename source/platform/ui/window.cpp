/*
 * Implements the window model on one process-wide Ui_State. A handle is valid while it is in Live,
 * which the calls check before they touch the window. Creating a window enters it in Live and
 * Windows, tells the backend and then sends WM_CREATE; destroying runs the other way and parks the
 * object in Destroyed. Dispatch_Guard counts the procedure calls under way, and parked windows are
 * freed only when that count falls to zero.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include "platform/ui/dialog.h"
#include "platform/ui/input_events.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/ui_state.h"

Ui_State& Ui_State_Of_Process() {
    static Ui_State state;
    return state;
}

void Collect_Destroyed_Windows() {
    Ui_State& state = Ui_State_Of_Process();
    // Does nothing inside a procedure call; the outermost Dispatch_Guard calls this again on its
    // way out.
    if (state.Dispatch_Depth == 0) state.Destroyed.clear();
}

bool Register_Window_Class(const char* class_name, WNDPROC proc, int background_brush) {
    if (!class_name || !*class_name || !proc) return false;
    // emplace leaves an existing entry alone, so a repeated name answers false and the first
    // registration stays in force.
    return Ui_State_Of_Process()
        .Classes.emplace(class_name, Window_Class{proc, background_brush})
        .second;
}

HWND Create_Window(const char* class_name, const char* title, int client_width, int client_height,
                   HMENU menu, HWND owner) {
    Ui_State& state = Ui_State_Of_Process();
    auto found = class_name ? state.Classes.find(class_name) : state.Classes.end();
    if (found == state.Classes.end()) return nullptr;

    auto window = std::make_unique<Ui_Window>(Window_Kind::Top_Level);
    window->Class_Name = class_name;
    window->Title = title ? title : "";
    window->Proc = found->second.Proc;
    window->Background_Brush = found->second.Background_Brush;
    // An owner or menu that is no longer valid is stored as null, not kept as a stale pointer.
    window->Parent = Is_Window(owner) ? owner : nullptr;
    window->Client_Width = std::max(client_width, 1);
    window->Client_Height = std::max(client_height, 1);
    window->Menu = Is_Menu(menu) ? menu : nullptr;
    HWND handle = window.get();
    // Made live before the backend and the procedure see the handle, since calls they make with it
    // would otherwise fail the Is_Window check.
    state.Live.insert(handle);
    state.Windows.push_back(std::move(window));
    Current_Ui_Backend().Window_Created(*handle);

    Dispatch_Guard guard;
    if (handle->Proc(handle, WM_CREATE, 0, 0) == -1) {
        Destroy_Window(handle);
        return nullptr;
    }
    return handle;
}

// Looks up the pointer value without following it, so the handle of a freed window can be asked
// about.
bool Is_Window(HWND window) { return window && Ui_State_Of_Process().Live.count(window) != 0; }

bool Destroy_Window(HWND window) {
    // A control cannot be destroyed by itself; it goes with its dialog.
    if (!Is_Window(window) || window->Kind == Window_Kind::Control) return false;
    // A WM_DESTROY handler may call this again for the same window; the flag ends that recursion.
    if (window->Destroying) return true;
    window->Destroying = true;
    Ui_State& state = Ui_State_Of_Process();
    Dispatch_Guard guard;

    // Owned windows go first, as on Win32.
    std::vector<HWND> owned;
    // Collected before any is destroyed, because each nested call erases from Windows and would
    // invalidate this loop's iterator.
    for (const auto& other : state.Windows)
        if (other->Parent == window) owned.push_back(other.get());
    for (HWND other : owned) Destroy_Window(other);

    if (auto* dialog = As_Dialog(window)) {
        dialog->Ended = true;
        if (dialog->Dialog_Proc) dialog->Dialog_Proc(window, WM_DESTROY, 0, 0);
    } else if (window->Proc) {
        window->Proc(window, WM_DESTROY, 0, 0);
    }
    Current_Ui_Backend().Window_Destroyed(*window);
    if (auto* dialog = As_Dialog(window))
        for (const auto& control : dialog->Controls) state.Live.erase(control.get());
    state.Live.erase(window);
    // Searched for only now, because the owned windows and the WM_DESTROY handler may have shifted
    // the positions.
    auto it = std::find_if(state.Windows.begin(), state.Windows.end(),
                           [&](const auto& w) { return w.get() == window; });
    if (it != state.Windows.end()) {
        // Parked instead of freed, as callers further up the stack may still be using the window.
        state.Destroyed.push_back(std::move(*it));
        state.Windows.erase(it);
    }
    // Messages still queued for it are dropped when they come up.
    return true;
}

bool Show_Window(HWND window, int command) {
    if (!Is_Window(window) || window->Kind == Window_Kind::Control) return false;
    bool was_visible = window->Visible;
    // Minimizing counts as hiding, so the model has just two states.
    bool visible = command != SW_HIDE && command != SW_MINIMIZE;
    if (visible != was_visible) {
        window->Visible = visible;
        Current_Ui_Backend().Window_Changed(*window, Window_Change::Visibility);
    }
    return was_visible;
}

bool Update_Window(HWND window) {
    if (!Is_Window(window)) return false;
    auto* dialog = As_Dialog(window);
    // A hidden dialog or a top-level window gets no WM_PAINT here, yet the answer is still true.
    if (dialog && dialog->Visible && dialog->Dialog_Proc) {
        Dispatch_Guard guard;
        dialog->Dialog_Proc(window, WM_PAINT, 0, 0);
    }
    return true;
}

bool Set_Foreground_Window(HWND window) {
    if (!Is_Window(window)) return false;
    Ui_State_Of_Process().Foreground = window;
    return true;
}

HWND Get_Foreground_Window() {
    HWND window = Ui_State_Of_Process().Foreground;
    return Is_Window(window) ? window : nullptr;
}

bool Set_Window_Text(HWND window, const char* text) {
    if (!Is_Window(window)) return false;
    // A control's text goes through its dialog, by id, and not through the caption path below.
    if (auto* control = As_Control(window))
        return Set_Dlg_Item_Text(control->Dialog, control->Id, text);
    window->Title = text ? text : "";
    Current_Ui_Backend().Window_Changed(*window, Window_Change::Title);
    return true;
}

std::string Get_Window_Text(HWND window) {
    if (!Is_Window(window)) return {};
    if (auto* control = As_Control(window))
        return Get_Dlg_Item_String(control->Dialog, control->Id);
    return window->Title;
}

LPARAM Set_Window_User_Data(HWND window, LPARAM data) {
    if (!Is_Window(window)) return 0;
    LPARAM previous = window->User_Data;
    window->User_Data = data;
    return previous;
}

LPARAM Get_Window_User_Data(HWND window) { return Is_Window(window) ? window->User_Data : 0; }

LRESULT Def_Window_Proc(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) Destroy_Window(window);
    return 0;
}

std::string Describe_Owner(HWND owner) {
    if (!owner) return "none";
    return "\"" + owner->Title + "\"";
}

HWND Main_Window() {
    for (const auto& window : Ui_State_Of_Process().Windows)
        if (window->Kind == Window_Kind::Top_Level) return window.get();
    return nullptr;
}

void Reset_Ui_State() {
    Ui_State& state = Ui_State_Of_Process();
    while (!state.Windows.empty()) {
        // Fetched afresh each round, since destroying one window also removes those it owns.
        HWND last = state.Windows.back().get();
        if (!Destroy_Window(last)) break;
    }
    state.Windows.clear();
    state.Live.clear();
    state.Classes.clear();
    state.Menus.clear();
    // Emptied after the windows are gone, because their WM_DESTROY handlers may have queued more
    // messages.
    state.Queue.clear();
    state.Foreground = nullptr;
    Input_Release_All();
    Collect_Destroyed_Windows();
}
