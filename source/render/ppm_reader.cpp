// The binary portable pixmap (P6) decoder: a "P6" line, comment lines beginning with "#", a
// line with width and height, a line with the maximum value (one byte per sample), then the
// rows top-down, each width pixels of red, green, blue. Failures are silent.
#include <cstdlib>
#include <cstring>

#include "render/image_readers.h"
#include "render/pixel_packer.h"

namespace {

constexpr size_t LINE_LIMIT = 255;

// The next line (without its LF or CR LF) from pos; false at the end or for a line beyond the
// limit.
bool Next_Line(const uint8_t* data, size_t size, size_t& pos, std::string& line) {
    if (pos >= size) return false;
    const void* found = std::memchr(data + pos, '\n', size - pos);
    const size_t end =
        found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - data) : size;
    if (end - pos > LINE_LIMIT) return false;
    line.assign(reinterpret_cast<const char*>(data) + pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = found ? end + 1 : size;
    return true;
}

// The whole number at text (after blanks), advancing it; false when there is none or it lies
// outside 1..limit.
bool Read_Number(const char*& text, long limit, long& out) {
    while (*text == ' ' || *text == '\t') ++text;
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    text = end;
    return out >= 1 && out <= limit;
}

bool Parse(const uint8_t* data, size_t size, Image_Header& out, size_t& pixel_offset) {
    size_t pos = 0;
    std::string line;
    if (!Next_Line(data, size, pos, line) || line != "P6") return false;
    do {
        if (!Next_Line(data, size, pos, line)) return false;
    } while (!line.empty() && line[0] == '#');
    const char* text = line.c_str();
    long width = 0, height = 0, maximum = 0;
    if (!Read_Number(text, IMAGE_SIDE_LIMIT, width) || !Read_Number(text, IMAGE_SIDE_LIMIT, height))
        return false;
    // Samples above 255 take two bytes each, which this reader does not decode.
    if (!Next_Line(data, size, pos, line)) return false;
    text = line.c_str();
    if (!Read_Number(text, 255, maximum)) return false;
    if ((size - pos) / (static_cast<size_t>(width) * 3) < static_cast<size_t>(height)) return false;
    out = {static_cast<int32_t>(width), static_cast<int32_t>(height), 3};
    pixel_offset = pos;
    return true;
}

}  // namespace

bool Parse_Ppm_Header(const uint8_t* data, size_t size, Image_Header& out) {
    size_t offset = 0;
    return Parse(data, size, out, offset);
}

bool Decode_Ppm(const uint8_t* data, size_t size, const Pixel_Target& target) {
    Image_Header header;
    size_t offset = 0;
    if (!Parse(data, size, header, offset) || !Target_Fits(target, header.Width, header.Height))
        return false;
    const Pixel_Packer packer(target.Format);
    if (!packer.Bytes_Per_Pixel()) return true;
    const uint8_t* in = data + offset;
    const size_t row_bytes = static_cast<size_t>(header.Width) * 3;
    for (int32_t r = 0; r < header.Height; ++r, in += row_bytes)
        packer.Write_Row(in, 3, false, header.Width, packer.Row(target, r));
    return true;
}
