/*
 * Owns the process's one backend and forwards message boxes, beeps and frames to it, filtering
 * null text and unusable frames first.
 */
#include "platform/ui/ui_backend.h"

#include "platform/headless/headless_ui.h"
#include "platform/present.h"
#include "platform/ui/message_box.h"

namespace {

std::unique_ptr<Ui_Backend>& Backend_Slot() {
    static std::unique_ptr<Ui_Backend> backend;
    return backend;
}

}  // namespace

Ui_Backend& Current_Ui_Backend() {
    auto& slot = Backend_Slot();
    if (!slot) slot = std::make_unique<Headless_Ui>();
    return *slot;
}

// Passing null empties the slot, so the next use makes a headless backend again.
std::unique_ptr<Ui_Backend> Install_Ui_Backend(std::unique_ptr<Ui_Backend> backend) {
    auto previous = std::move(Backend_Slot());
    Backend_Slot() = std::move(backend);
    return previous;
}

int Message_Box(HWND owner, const char* text, const char* caption, UINT type) {
    return Current_Ui_Backend().Message_Box(owner, text ? text : "", caption, type);
}

void Message_Beep(UINT type) { Current_Ui_Backend().Message_Beep(type); }

void Present_Frame(const std::uint16_t* pixels, int width, int height, int pitch_bytes) {
    // Rows of 16-bit pixels need at least two bytes per pixel: a frame 640 wide with a pitch below
    // 1280 is dropped.
    if (!pixels || width <= 0 || height <= 0 || pitch_bytes < width * 2) return;
    Current_Ui_Backend().Present_Frame(pixels, width, height, pitch_bytes);
}
