// The status popup that long operations show: a modeless dialog holding one line of text, at
// most one open at a time. Its template (dialog STATUS_POPUP_DIALOG with the static text
// STATUS_POPUP_TEXT) is the program's own; while the program has registered none, a plain one
// with an empty caption stands in, so that libraries below the program can show the popup too.
#pragma once

#include <string>

#include "platform/ui/ui_types.h"

constexpr int STATUS_POPUP_DIALOG = 139;
constexpr int STATUS_POPUP_TEXT = 1223;
constexpr int STATUS_POPUP_TEXT_MAX = 255;  // longer texts are cut

// Closes any open popup, then shows one with the text in front of the other windows.
void Show_Status_Popup(const char* text);
// Closes the open popup; nothing without one.
void Close_Status_Popup();
// The open popup, or null.
HWND Status_Popup_Window();

// Shows a text for the life of the scope, then shows again the text that was open before it
// (or closes the popup when there was none), so that a long step inside a long operation can
// say what it does and give the outer text back. A popup that shows the text already is left
// as it is.
class Status_Popup_Scope {
public:
    explicit Status_Popup_Scope(const char* text);
    ~Status_Popup_Scope();
    Status_Popup_Scope(const Status_Popup_Scope&) = delete;
    Status_Popup_Scope& operator=(const Status_Popup_Scope&) = delete;

private:
    std::string Previous;
    bool Had_Previous;
    bool Unchanged = false;
};
