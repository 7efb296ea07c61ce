#include "Landshaper/editor_messages.h"

#include <cstdarg>
#include <cstring>

#include "Landshaper/landshaper_resources.h"
#include "platform/ui/message_box.h"
#include "platform/ui/status_popup.h"

namespace {

constexpr UINT MESSAGE_STYLE = MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL;

}  // namespace

bool Ask_Yes_No(const char* caption, const char* format, ...) {
    char text[EDITOR_MESSAGE_MAX + 1];
    va_list args;
    va_start(args, format);
    Format_Buffer_V(text, sizeof text, format, args);
    va_end(args);
    return Message_Box(nullptr, text, caption, MB_YESNO | MESSAGE_STYLE) == IDYES;
}

void Show_Message(const char* caption, const char* format, ...) {
    char text[EDITOR_MESSAGE_MAX + 1];
    va_list args;
    va_start(args, format);
    Format_Buffer_V(text, sizeof text, format, args);
    va_end(args);
    Message_Box(nullptr, text, caption, MB_OK | MESSAGE_STYLE);
}

void Show_Status(const char* format, ...) {
    Close_Status();
    char text[EDITOR_MESSAGE_MAX + 1];
    va_list args;
    va_start(args, format);
    Format_Buffer_V(text, sizeof text, format, args);
    va_end(args);
    Register_Status_Popup_Template();
    Show_Status_Popup(text);
}

void Close_Status() { Close_Status_Popup(); }

HWND Status_Window() { return Status_Popup_Window(); }
