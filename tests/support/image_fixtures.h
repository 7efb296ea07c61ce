// Small image files made in the tests: Targa, bitmap and pixmap bytes around given pixel data,
// and a decode into a 16-bit pixel buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/image_readers.h"

namespace image_fixtures {

inline void Put_16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void Put_32(std::string& s, size_t at, uint32_t v) {
    Put_16(s, at, v & 0xFFFF);
    Put_16(s, at + 2, v >> 16);
}

// An 18-byte Targa header (no ID field unless id is given) followed by data.
inline std::string Targa(uint8_t type, int width, int height, uint8_t depth,
                         const std::string& data, uint8_t descriptor = 0,
                         const std::string& id = "") {
    std::string s(18, '\0');
    s[0] = static_cast<char>(id.size());
    s[2] = static_cast<char>(type);
    Put_16(s, 12, width);
    Put_16(s, 14, height);
    s[16] = static_cast<char>(depth);
    s[17] = static_cast<char>(descriptor);
    return s + id + data;
}

// A 24-bit bitmap: the 14 + 40 header bytes, gap bytes, then rows (bottom first) as given.
inline std::string Bmp(int width, int height, const std::string& rows, uint32_t gap = 0,
                       uint16_t bits = 24, uint32_t compression = 0) {
    std::string s(54 + gap, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put_32(s, 2, static_cast<uint32_t>(s.size() + rows.size()));
    Put_32(s, 10, 54 + gap);
    Put_32(s, 14, 40);
    Put_32(s, 18, static_cast<uint32_t>(width));
    Put_32(s, 22, static_cast<uint32_t>(height));
    Put_16(s, 26, 1);
    Put_16(s, 28, bits);
    Put_32(s, 30, compression);
    return s + rows;
}

inline std::string Bgr(uint8_t b, uint8_t g, uint8_t r) {
    return std::string{char(b), char(g), char(r)};
}

// Decodes bytes with one of the memory decoders into a width x height buffer of 16-bit pixels
// (filled with 0xDEAD first, so that unwritten pixels show).
struct Decoded {
    bool Ok = false;
    std::vector<uint16_t> Pixels;
};

template <typename Decoder>
Decoded Decode_16(Decoder decode, const std::string& bytes, int width, int height,
                  const DDPIXELFORMAT& format) {
    Decoded out;
    out.Pixels.assign(static_cast<size_t>(width) * height, 0xDEAD);
    Pixel_Target target{out.Pixels.data(), width, width, height, &format};
    out.Ok = decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), target);
    return out;
}

}  // namespace image_fixtures
