// Keyboard and mouse input as the backends deliver it: each call updates the 256-byte key state
// of keyboard.h and the held mouse buttons, and queues the Win32 message with its packed
// parameters for the window.
#pragma once

#include "platform/keyboard.h"
#include "platform/ui/ui_types.h"

enum class Mouse_Button { Left, Right, Middle };

// WM_KEYDOWN / WM_KEYUP with the virtual-key code in wparam and lparam holding a repeat count
// of 1, the previous-state bit 30 and, for a release, the transition bit 31. Shift, Control and
// Alt also set and clear their left-hand codes (VK_LSHIFT...).
void Input_Key(HWND window, int virtual_key, bool down);
// WM_MOUSEMOVE with MK_ flags of the buttons held and of Shift and Control, x and y in lparam.
void Input_Mouse_Move(HWND window, int x, int y);
void Input_Mouse_Button(HWND window, Mouse_Button button, bool down, int x, int y);
// WM_ACTIVATEAPP with wparam 1 (active) or 0.
void Input_Activate_App(HWND window, bool active);
// Releases every key and button (focus lost) without queueing messages.
void Input_Release_All();

// The MK_ flags of the buttons and modifier keys down now.
WPARAM Current_Mouse_Flags();
