/*
 * Gives message numbers readable names for a transcript.
 */
#include "platform/ui/messages.h"

#include <cstdio>

const char* Message_Name(UINT message) {
    switch (message) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_SIZE: return "WM_SIZE";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_QUIT: return "WM_QUIT";
    case WM_ACTIVATEAPP: return "WM_ACTIVATEAPP";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_INITDIALOG: return "WM_INITDIALOG";
    case WM_COMMAND: return "WM_COMMAND";
    case WM_VSCROLL: return "WM_VSCROLL";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    // Numbers without a case, even ones declared in the header, are printed: WM_MOUSEWHEEL gives
    // "0x020A".
    default: break;
    }
    // The next unnamed number on the same thread overwrites this text, so copy it to keep it.
    // Twelve bytes hold "0x", eight digits and the terminator.
    static thread_local char buffer[12];
    std::snprintf(buffer, sizeof buffer, "0x%04X", message);
    return buffer;
}
