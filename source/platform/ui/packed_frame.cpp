/*
 * Stores a frame as one contiguous block of 16-bit pixels, dropping any padding that follows the
 * source rows.
 */
#include "platform/ui/packed_frame.h"

#include <cstring>

void Packed_Frame::Copy_From(const std::uint16_t* source, int source_width, int source_height,
                             int pitch_bytes) {
    width = source_width;
    height = source_height;
    pixels.resize(static_cast<size_t>(width) * height);
    const auto* bytes = reinterpret_cast<const unsigned char*>(source);
    // Rows go one at a time because the source pitch is in bytes and may exceed width * 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width],
                    bytes + static_cast<size_t>(y) * pitch_bytes, static_cast<size_t>(width) * 2);
}
