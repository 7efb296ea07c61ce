#include "platform/ui/input_events.h"

#include <cstring>

#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/virtual_keys.h"

namespace {

struct Input_State {
    unsigned char keys[256] = {};
    bool left = false, right = false, middle = false;
};

Input_State& Input() {
    static Input_State state;
    return state;
}

void Set_Key(int code, bool down) {
    unsigned char& key = Input().keys[code & 0xFF];
    if (down) {
        if (!(key & 0x80)) key ^= 0x01;  // the toggle bit flips at each press
        key |= 0x80;
    } else {
        key &= 0x7F;
    }
}

LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<unsigned>(x), static_cast<unsigned>(y)); }

}  // namespace

void Input_Key(HWND window, int virtual_key, bool down) {
    if (virtual_key <= 0 || virtual_key > 0xFF) return;
    bool was_down = (Input().keys[virtual_key] & 0x80) != 0;
    Set_Key(virtual_key, down);
    switch (virtual_key) {
        case VK_SHIFT: Set_Key(VK_LSHIFT, down); break;
        case VK_CONTROL: Set_Key(VK_LCONTROL, down); break;
        case VK_MENU: Set_Key(VK_LMENU, down); break;
        default: break;
    }
    LPARAM flags = 1;
    if (was_down) flags |= LPARAM(1) << 30;
    if (!down) flags |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    Queue_Input_Message(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtual_key),
                        static_cast<LPARAM>(static_cast<std::uint32_t>(flags)));
}

WPARAM Current_Mouse_Flags() {
    const Input_State& state = Input();
    WPARAM flags = 0;
    if (state.left) flags |= MK_LBUTTON;
    if (state.right) flags |= MK_RBUTTON;
    if (state.middle) flags |= MK_MBUTTON;
    if (state.keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
    if (state.keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
    return flags;
}

void Input_Mouse_Move(HWND window, int x, int y) {
    Queue_Input_Message(window, WM_MOUSEMOVE, Current_Mouse_Flags(), Point(x, y));
}

void Input_Mouse_Button(HWND window, Mouse_Button button, bool down, int x, int y) {
    Input_State& state = Input();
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
    Queue_Input_Message(window, message, Current_Mouse_Flags(), Point(x, y));
}

void Input_Activate_App(HWND window, bool active) {
    if (!active) Input_Release_All();
    Queue_Input_Message(window, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void Input_Release_All() {
    Input_State& state = Input();
    for (auto& key : state.keys) key &= 0x7F;
    state.left = state.right = state.middle = false;
}

void Get_Keyboard_State(unsigned char state[256]) { std::memcpy(state, Input().keys, 256); }

bool Is_Key_Down(int virtual_key) {
    return virtual_key >= 0 && virtual_key <= 0xFF && (Input().keys[virtual_key] & 0x80) != 0;
}
