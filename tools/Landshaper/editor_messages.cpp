/*
 * Formats printf-style arguments into bounded text, then shows it in a message box that waits for
 * an answer or in a status popup that lets the caller carry on.
 */
#include "Landshaper/editor_messages.h"

#include <cstdarg>
#include <string>

#include "Landshaper/landshaper_resources.h"
#include "platform/ui/message_box.h"
#include "platform/ui/status_popup.h"

namespace {

// With no owner window, MB_TASKMODAL is what keeps the thread's other top-level windows disabled
// until the box is answered.
constexpr UINT MESSAGE_STYLE = MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL;

// The formatted text, cut to what the helpers show.
std::string Message_Text(const char* format, va_list args) {
    // 255 characters and the closing null: a text of 300 loses its last 45.
    char text[EDITOR_MESSAGE_MAX + 1];
    Format_Buffer_V(text, sizeof text, format, args);
    return text;
}

}  // namespace

bool Ask_Yes_No(const char* caption, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Message_Text(format, args);
    va_end(args);
    // Any result but IDYES, a box that failed to open included, counts as No.
    return Message_Box(nullptr, text.c_str(), caption, MB_YESNO | MESSAGE_STYLE) == IDYES;
}

void Show_Message(const char* caption, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Message_Text(format, args);
    va_end(args);
    Message_Box(nullptr, text.c_str(), caption, MB_OK | MESSAGE_STYLE);
}

void Show_Status(const char* format, ...) {
    Close_Status();
    va_list args;
    va_start(args, format);
    std::string text = Message_Text(format, args);
    va_end(args);
    // Registered on each call, so callers need no setup of their own.
    Register_Status_Popup_Template();
    Show_Status_Popup(text.c_str());
}

void Close_Status() { Close_Status_Popup(); }

HWND Status_Window() { return Status_Popup_Window(); }
