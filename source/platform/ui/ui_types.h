// The Win32-shaped handle and parameter types that window procedures, dialog procedures and the
// user-interface calls exchange. Windows and dialogs share one handle type, as on Win32.
#pragma once

#include <cstdint>

class Ui_Window;

using HWND = Ui_Window*;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;

// A window procedure and a dialog procedure (the latter answers nonzero when it handled the message).
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The word packing of message parameters.
constexpr unsigned LOWORD(std::uintptr_t value) { return static_cast<unsigned>(value & 0xFFFF); }
constexpr unsigned HIWORD(std::uintptr_t value) {
    return static_cast<unsigned>((value >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
constexpr LPARAM MAKELPARAM(unsigned low, unsigned high) {
    return static_cast<LPARAM>(
        static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
// Mouse coordinates are signed 16-bit words of lparam (a drag can leave the client area).
constexpr int GET_X_LPARAM(LPARAM lparam) { return static_cast<std::int16_t>(lparam & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM lparam) {
    return static_cast<std::int16_t>((lparam >> 16) & 0xFFFF);
}
