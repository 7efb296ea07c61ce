// A presented frame kept by a backend: 16-bit 5-6-5 pixels packed row after row (pitch = width).
#pragma once

#include <cstdint>
#include <vector>

struct Packed_Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> pixels;

    // Copies a frame whose rows lie `pitch_bytes` apart.
    void Copy_From(const std::uint16_t* source, int source_width, int source_height,
                   int pitch_bytes);
};
