// The top-level window model shared by every backend: a title, a window procedure and the
// window's own data. Dialogs are windows too, as on Win32.
#pragma once

#include <string>

#include "platform/ui/ui_types.h"

class Ui_Window {
public:
    virtual ~Ui_Window() = default;

    std::string Title;
};

// The owner as a transcript names it: its title in quotes, or none.
std::string Describe_Owner(HWND owner);
