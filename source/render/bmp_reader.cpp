// The Windows bitmap decoder: uncompressed 24-bit images with a 40-byte or longer information
// header, pixels blue, green, red from the header's pixel-data offset, rows padded to four bytes,
// bottom row first (top row first when the height is negative).
#include <cstdio>

#include "render/image_readers.h"
#include "render/pixel_packer.h"

namespace {

constexpr size_t FILE_HEADER_SIZE = 14;
constexpr uint32_t INFO_HEADER_MIN = 40;

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct Bmp_Layout {
    Image_Header Header;
    bool Top_Down = false;
    size_t Pixel_Offset = 0;
    size_t Row_Bytes = 0;  // with the padding
};

bool Parse(const uint8_t* data, size_t size, const char* name, Bmp_Layout& out) {
    const char* why = nullptr;
    if (size < FILE_HEADER_SIZE + INFO_HEADER_MIN) why = "Error reading file \"%s\"\n";
    if (!why) {
        const uint32_t info_size = U32(data + 14);
        const int32_t width = static_cast<int32_t>(U32(data + 18));
        const int32_t height = static_cast<int32_t>(U32(data + 22));
        const uint32_t planes = U16(data + 26), bits = U16(data + 28), compression = U32(data + 30);
        // Only what the pixel reader decodes passes: "BM", a Windows information header, one
        // plane, 24 bits per pixel without compression, a sane size.
        if (data[0] != 'B' || data[1] != 'M' || info_size < INFO_HEADER_MIN || planes != 1 ||
            bits != 24 || compression != 0 || width < 1 || width > IMAGE_SIDE_LIMIT ||
            height == 0 || height < -IMAGE_SIDE_LIMIT || height > IMAGE_SIDE_LIMIT) {
            why = "Error decoding file \"%s\"\n";
        } else {
            out.Header = {width, height < 0 ? -height : height, 3};
            out.Top_Down = height < 0;
            out.Pixel_Offset = U32(data + 10);
            out.Row_Bytes = static_cast<size_t>(width) * 3 + (width & 3);
            // Every row must be in the file; the last row's padding may be missing.
            const size_t needed =
                out.Row_Bytes * (out.Header.Height - 1) + static_cast<size_t>(width) * 3;
            if (out.Pixel_Offset < FILE_HEADER_SIZE + info_size || out.Pixel_Offset > size ||
                size - out.Pixel_Offset < needed)
                why = "Error reading file \"%s\"\n";
        }
    }
    if (why) {
        std::printf(why, name ? name : "");
        return false;
    }
    return true;
}

}  // namespace

bool Parse_Bmp_Header(const uint8_t* data, size_t size, const char* name, Image_Header& out) {
    Bmp_Layout layout;
    if (!Parse(data, size, name, layout)) return false;
    out = layout.Header;
    return true;
}

bool Decode_Bmp(const uint8_t* data, size_t size, const char* name, const Pixel_Target& target) {
    Bmp_Layout layout;
    if (!Parse(data, size, name, layout)) return false;
    const int32_t width = layout.Header.Width, height = layout.Header.Height;
    if (!Target_Fits(target, width, height)) {
        std::printf("Error reading file \"%s\"\n", name ? name : "");
        return false;
    }
    const Pixel_Packer packer(target.Format);
    if (!packer.Bytes_Per_Pixel()) return true;
    const uint8_t* in = data + layout.Pixel_Offset;
    for (int32_t r = 0; r < height; ++r, in += layout.Row_Bytes) {
        const int32_t image_row = layout.Top_Down ? r : height - 1 - r;
        packer.Write_Row(in, 3, true, width, packer.Row(target, image_row));
    }
    return true;
}
