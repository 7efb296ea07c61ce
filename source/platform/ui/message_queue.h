// The thread's message queue: window messages posted by the program and by the backend (menu
// commands, keys, mouse, activation, notifications of modeless dialogs), taken one at a time
// and dispatched to the window or dialog procedure they name.
#pragma once

#include "platform/ui/ui_types.h"

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Takes at most one message without waiting (the backend first turns pending outside input into
// messages); false when there is none. PM_NOREMOVE leaves it in the queue.
bool Peek_Message(MSG& message, UINT remove);
// Waits for a message; false when it is WM_QUIT (its exit code is in wParam).
bool Get_Message(MSG& message);
// Character translation: the window procedures here take keys, not characters.
bool Translate_Message(const MSG& message);
// Calls the procedure of the message's window (a dialog's dialog procedure); 0 for a message
// whose window has gone.
LRESULT Dispatch_Message(const MSG& message);

bool Post_Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Calls the procedure at once and answers its result.
LRESULT Send_Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Posts WM_QUIT with the exit code.
void Post_Quit_Message(int exit_code);

// The backend's side: queue a message from outside input (appended to the queue).
void Queue_Input_Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Takes the first queued message without asking the backend for more.
bool Take_Queued_Message(MSG& message);
bool Message_Queue_Empty();
