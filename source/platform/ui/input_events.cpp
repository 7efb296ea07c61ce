/*
 * Turns key, mouse and activation events into queued window messages. Each call first updates the
 * shared state, the key table and the held buttons, and only then queues its message, so the
 * packed flags describe the moment after the event. Mouse buttons are kept twice, as virtual keys
 * and in one process-wide Button_State, and both must change together.
 */
#include "platform/ui/input_events.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"

namespace {

struct Button_State {
    bool left = false, right = false, middle = false;
};

Button_State& Buttons() {
    static Button_State state;
    return state;
}

void Set_Key(int code, bool down) {
    if (down) Set_Key_Down(static_cast<uint8_t>(code));
    else Set_Key_Up(static_cast<uint8_t>(code));
}

LPARAM Point(int x, int y) {
    // Each coordinate keeps its low 16 bits, so -1 travels as 0xFFFF and the receiver must read it
    // back as a signed 16-bit value.
    return MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

}  // namespace

void Input_Key(HWND window, int virtual_key, bool down) {
    // Without this range check the cast to uint8_t would wrap: 0x110 would press 0x10, which is
    // VK_SHIFT.
    if (virtual_key <= 0 || virtual_key > 0xFF) return;
    // Read before Set_Key overwrites it; bit 30 reports the state before this event.
    bool was_down = Is_Key_Down(static_cast<uint8_t>(virtual_key));
    Set_Key(virtual_key, down);
    switch (virtual_key) {
    // The copy goes one way: an event for VK_LSHIFT itself leaves VK_SHIFT alone.
    case VK_SHIFT: Set_Key(VK_LSHIFT, down); break;
    case VK_CONTROL: Set_Key(VK_LCONTROL, down); break;
    case VK_MENU: Set_Key(VK_LMENU, down); break;
    default: break;
    }
    std::uint32_t flags = 1;  // repeat count
    // A first press gives 0x00000001, a repeat while held 0x40000001 and a release 0xC0000001.
    if (was_down) flags |= 1u << 30;
    if (!down) flags |= (1u << 30) | (1u << 31);
    Queue_Input_Message(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtual_key),
                        static_cast<LPARAM>(flags));
}

// Buttons come from Button_State and modifiers from the key table: a left drag with Shift gives
// 0x0001 | 0x0004 = 0x0005.
WPARAM Current_Mouse_Flags() {
    const Button_State& state = Buttons();
    WPARAM flags = 0;
    if (state.left) flags |= MK_LBUTTON;
    if (state.right) flags |= MK_RBUTTON;
    if (state.middle) flags |= MK_MBUTTON;
    if (Is_Key_Down(VK_SHIFT)) flags |= MK_SHIFT;
    if (Is_Key_Down(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

void Input_Mouse_Move(HWND window, int x, int y) {
    Queue_Input_Message(window, WM_MOUSEMOVE, Current_Mouse_Flags(), Point(x, y));
}

void Input_Mouse_Button(HWND window, Mouse_Button button, bool down, int x, int y) {
    Button_State& state = Buttons();
    UINT message = 0;
    switch (button) {
    case Mouse_Button::Left:
        state.left = down;
        Set_Key(VK_LBUTTON, down);
        message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case Mouse_Button::Right:
        state.right = down;
        Set_Key(VK_RBUTTON, down);
        message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case Mouse_Button::Middle:
        state.middle = down;
        Set_Key(VK_MBUTTON, down);
        message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    }
    // The flags are taken after the change, so a press includes its own button and a release does
    // not.
    Queue_Input_Message(window, message, Current_Mouse_Flags(), Point(x, y));
}

void Input_Activate_App(HWND window, bool active) {
    // Released before the message is queued, so its handler already finds the keys up. No WM_KEYUP
    // follows for them.
    if (!active) Input_Release_All();
    Queue_Input_Message(window, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void Input_Release_All() {
    // Keys up, toggles kept: losing the focus does not switch Caps Lock.
    for (int code = 1; code < 256; ++code) Set_Key_Up(static_cast<uint8_t>(code));
    // The loop clears the buttons' virtual keys only; the MK_ flags are read from here.
    Buttons() = Button_State();
}
