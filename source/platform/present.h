// The frame sink: the presented back buffer (16-bit 5-6-5 pixels) goes to the current
// user-interface backend, which shows it in the main window or keeps it for capture.
#pragma once

#include <cstdint>

// Hands one frame to the backend. `pitch_bytes` is the distance between rows in bytes (at
// least width * 2); the pixels are copied before the call returns.
void Present_Frame(const std::uint16_t* pixels, int width, int height, int pitch_bytes);
