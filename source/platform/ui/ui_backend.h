// The user-interface backend: what a real desktop (GTK) or a scripted session (headless) does
// when the program shows a box, presents a frame, opens a window or dialog or waits for input.
// The backend-independent calls (message_box.h, present.h, window.h, dialog.h...) keep the
// model and forward to the current backend.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ui_types.h"

class Ui_Window;
class Ui_Dialog;
class Ui_Control;
struct File_Chooser_Request;

enum class Window_Change { Title, Visibility, Menu };

class Ui_Backend {
public:
    virtual ~Ui_Backend() = default;

    virtual int Message_Box(HWND owner, const char* text, const char* caption, UINT type) = 0;
    virtual void Message_Beep(UINT type) = 0;
    // The frame is copied before the call returns.
    virtual void Present_Frame(const std::uint16_t* pixels, int width, int height,
                               int pitch_bytes) = 0;
    virtual std::optional<std::string> Choose_File(const File_Chooser_Request& request) = 0;

    // Model changes the backend mirrors. A dialog is announced before WM_INITDIALOG, so that its
    // controls exist when the procedure fills them.
    virtual void Window_Created(Ui_Window&) {}
    virtual void Window_Changed(Ui_Window&, Window_Change) {}
    virtual void Window_Destroyed(Ui_Window&) {}
    virtual void Control_Changed(Ui_Control&) {}

    // Turns pending outside input into queued messages. With `wait`, returns only once at
    // least one message is queued.
    virtual void Pump(bool wait) = 0;
    // One round of input while the modal dialog runs (it may end the dialog or queue messages).
    virtual void Modal_Step(Ui_Dialog& dialog) = 0;
};

// The backend in use; a headless one is made on first use when none was installed.
Ui_Backend& Current_Ui_Backend();

// Makes `backend` current and hands back the one it replaces (null when there was none).
std::unique_ptr<Ui_Backend> Install_Ui_Backend(std::unique_ptr<Ui_Backend> backend);
