/*
 * Holds one first-in, first-out queue in the process state and delivers its messages. Posted and
 * input messages are appended, Peek_Message and Get_Message take from the front after or while
 * pumping the backend, and Dispatch_Message hands the result to Send_Message. Send_Message
 * bypasses the queue and calls the window's procedure directly.
 */
#include "platform/ui/message_queue.h"

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_backend.h"
#include "platform/ui/ui_state.h"

bool Take_Queued_Message(MSG& message) {
    auto& queue = Ui_State_Of_Process().Queue;
    if (queue.empty()) return false;
    message = queue.front();
    queue.pop_front();
    return true;
}

bool Message_Queue_Empty() { return Ui_State_Of_Process().Queue.empty(); }

void Queue_Input_Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Ui_State_Of_Process().Queue.push_back(MSG{window, message, wparam, lparam});
}

bool Peek_Message(MSG& message, UINT remove) {
    Current_Ui_Backend().Pump(false);
    auto& queue = Ui_State_Of_Process().Queue;
    if (queue.empty()) return false;
    message = queue.front();
    if (remove & PM_REMOVE) queue.pop_front();
    return true;
}

// Takes what is queued before it lets the backend wait, and loops because a Pump may return
// without having queued anything.
bool Get_Message(MSG& message) {
    while (!Take_Queued_Message(message)) Current_Ui_Backend().Pump(true);
    return message.message != WM_QUIT;
}

bool Translate_Message(const MSG&) { return false; }

LRESULT Send_Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The window may have been destroyed while its message was waiting in the queue.
    if (!Is_Window(window)) return 0;
    Dispatch_Guard guard;
    if (auto* dialog = As_Dialog(window)) {
        INT_PTR handled =
            dialog->Dialog_Proc ? dialog->Dialog_Proc(window, message, wparam, lparam) : 0;
        // The default dialog procedure turns an unhandled close into Cancel.
        if (message == WM_CLOSE && !handled && Is_Window(window))
            Send_Message(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Get_Dlg_Item(window, IDCANCEL)));
        // This is the answer to the original message: a close turned into Cancel still gives 0.
        // The dialog may be gone by now, so do not touch it here.
        return handled;
    }
    if (window->Kind == Window_Kind::Control) return 0;
    return window->Proc ? window->Proc(window, message, wparam, lparam) : 0;
}

LRESULT Dispatch_Message(const MSG& message) {
    return Send_Message(message.hwnd, message.message, message.wParam, message.lParam);
}

bool Post_Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // A null window is accepted and queued as a message for no window; only a handle that is no
    // longer a window is refused.
    if (window && !Is_Window(window)) return false;
    Queue_Input_Message(window, message, wparam, lparam);
    return true;
}

void Post_Quit_Message(int exit_code) {
    // Goes to the end of the queue, so messages posted earlier are still taken before the loop
    // ends.
    Queue_Input_Message(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0);
}
