// The user-interface backend: what a real desktop (GTK) or a scripted session (headless) does
// when the program shows a box, presents a frame, opens a dialog or asks for input. The
// backend-independent calls (message_box.h, present.h, window.h...) forward to the current one.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/ui_types.h"

class Ui_Backend {
public:
    virtual ~Ui_Backend() = default;

    virtual int Message_Box(HWND owner, const char* text, const char* caption, UINT type) = 0;
    virtual void Message_Beep(UINT type) = 0;
    // The frame is copied before the call returns.
    virtual void Present_Frame(const std::uint16_t* pixels, int width, int height, int pitch_bytes) = 0;
};

// The backend in use; a headless one is made on first use when none was installed.
Ui_Backend& Current_Ui_Backend();

// Makes `backend` current and hands back the one it replaces (null when there was none).
std::unique_ptr<Ui_Backend> Install_Ui_Backend(std::unique_ptr<Ui_Backend> backend);
