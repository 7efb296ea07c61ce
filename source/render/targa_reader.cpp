// The Targa decoder: uncompressed (type 2) and run-length encoded (type 10) true-colour images
// of 24 or 32 bits, stored blue, green, red (, alpha), bottom row first unless the origin bit
// says the first row is the top one.
#include <cstdio>

#include "render/image_readers.h"
#include "render/pixel_packer.h"

namespace {

constexpr size_t HEADER_SIZE = 18;
constexpr uint8_t TOP_LEFT_ORIGIN = 0x20;

void Report(const char* text, const char* name) { std::printf(text, name ? name : ""); }

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }

struct Targa_Layout {
    Image_Header Header;
    uint8_t Type = 0;
    bool Top_Down = false;
    size_t Data_Offset = 0;  // first byte after the header and the ID field
};

bool Parse(const uint8_t* data, size_t size, const char* name, Targa_Layout& out) {
    if (size < HEADER_SIZE) {
        Report("Error reading file \"%s\"\n", name);
        return false;
    }
    const uint8_t depth = data[16];
    out.Type = data[2];
    // Colour-mapped and grey images (and every other type) are not true colour: refused like
    // other depths, so that no texture shows what was never decoded.
    if ((depth != 24 && depth != 32) || (out.Type != 2 && out.Type != 10)) {
        Report("File \"%s\" is not a 24 or 32 bit Targa\n", name);
        return false;
    }
    out.Header.Width = static_cast<int32_t>(U16(data + 12));
    out.Header.Height = static_cast<int32_t>(U16(data + 14));
    out.Header.Bytes_Per_Pixel = depth / 8;
    out.Top_Down = data[17] & TOP_LEFT_ORIGIN;
    out.Data_Offset = HEADER_SIZE + data[0];
    if (out.Header.Width < 1 || out.Header.Height < 1 || out.Header.Width > IMAGE_SIDE_LIMIT ||
        out.Header.Height > IMAGE_SIDE_LIMIT || out.Data_Offset > size) {
        Report("Error reading file \"%s\"\n", name);
        return false;
    }
    return true;
}

}  // namespace

bool Parse_Targa_Header(const uint8_t* data, size_t size, const char* name, Image_Header& out) {
    Targa_Layout layout;
    if (!Parse(data, size, name, layout)) return false;
    out = layout.Header;
    return true;
}

bool Decode_Targa(const uint8_t* data, size_t size, const char* name, const Pixel_Target& target) {
    Targa_Layout layout;
    if (!Parse(data, size, name, layout)) return false;
    const int32_t width = layout.Header.Width, height = layout.Header.Height;
    const int bpp = layout.Header.Bytes_Per_Pixel;
    const Pixel_Packer packer(target.Format);
    if (!Target_Fits(target, width, height)) {
        Report("Error reading file \"%s\"\n", name);
        return false;
    }
    const uint8_t* in = data + layout.Data_Offset;
    const uint8_t* end = data + size;
    const size_t row_bytes = static_cast<size_t>(width) * bpp;
    auto image_row = [&](int32_t file_row) {
        return layout.Top_Down ? file_row : height - 1 - file_row;
    };

    if (layout.Type == 2) {
        if (static_cast<size_t>(end - in) / row_bytes < static_cast<size_t>(height)) {
            Report("Error reading file \"%s\"\n", name);
            return false;
        }
        if (!packer.Bytes_Per_Pixel()) return true;
        for (int32_t r = 0; r < height; ++r, in += row_bytes)
            packer.Write_Row(in, bpp, true, width, packer.Row(target, image_row(r)));
        return true;
    }

    // Run-length packets: each header byte gives (low 7 bits + 1) pixels, repeated with bit 7
    // set, literal otherwise. A packet never crosses a row end. Every packet is checked before
    // anything is written, so a broken file leaves the target as it was.
    const uint8_t* scan = in;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t x = 0; x < width;) {
            if (scan >= end) {
                Report("Error reading file \"%s\"\n", name);
                return false;
            }
            const uint8_t head = *scan++;
            const int32_t count = (head & 0x7F) + 1;
            const size_t bytes = (head & 0x80) ? bpp : static_cast<size_t>(count) * bpp;
            if (x + count > width) {
                Report("Error decoding file \"%s\"\n", name);
                return false;
            }
            if (static_cast<size_t>(end - scan) < bytes) {
                Report("Error reading file \"%s\"\n", name);
                return false;
            }
            scan += bytes;
            x += count;
        }
    }
    if (!packer.Bytes_Per_Pixel()) return true;
    const int out_bytes = packer.Bytes_Per_Pixel();
    for (int32_t r = 0; r < height; ++r) {
        uint8_t* row = packer.Row(target, image_row(r));
        for (int32_t x = 0; x < width;) {
            const uint8_t head = *in++;
            const int32_t count = (head & 0x7F) + 1;
            if (head & 0x80) {
                packer.Fill(packer.Pack_Source(in, bpp, true), count, row);
                in += bpp;
            } else {
                packer.Write_Row(in, bpp, true, count, row);
                in += static_cast<size_t>(count) * bpp;
            }
            row += static_cast<size_t>(count) * out_bytes;
            x += count;
        }
    }
    return true;
}
