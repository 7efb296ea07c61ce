// Any bytes as a font's glyph-metrics file: only whole records the bytes hold are read, at most
// 256, each the file's seven floats with the reader's adjustment, and no glyph after them is
// touched.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "render/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Glyph_Record glyphs[FONT_GLYPHS];
    std::memset(glyphs, 0xA5, sizeof glyphs);
    const int read = Read_Glyph_Metrics(data, size, glyphs);
    int32_t declared = 0;
    if (size >= 4) std::memcpy(&declared, data, 4);
    const size_t whole = size >= 4 ? (size - 4) / GLYPH_RECORD_BYTES : 0;
    if (read < 0 || read > FONT_GLYPHS || static_cast<size_t>(read) > whole ||
        read > (declared > 0 ? declared : 0))
        std::abort();
    if (read < FONT_GLYPHS && read < declared && static_cast<size_t>(read) < whole) std::abort();
    for (int i = 0; i < read; ++i) {
        Glyph_Record expected;
        std::memcpy(&expected, data + 4 + static_cast<size_t>(i) * GLYPH_RECORD_BYTES,
                    sizeof expected);
        Font::Adjust_Glyph(i, expected);
        if (std::memcmp(&expected, &glyphs[i], sizeof expected) != 0) std::abort();
    }
    Glyph_Record untouched;
    std::memset(&untouched, 0xA5, sizeof untouched);
    for (int i = read; i < FONT_GLYPHS; ++i)
        if (std::memcmp(&untouched, &glyphs[i], sizeof untouched) != 0) std::abort();
    return 0;
}
