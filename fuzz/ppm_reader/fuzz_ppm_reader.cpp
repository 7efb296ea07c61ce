// Any bytes through the pixmap reader.
#include "../image_decode_fuzz.h"

// Pairs the pixmap header parser with its decoder for the shared body, which decodes only what the
// parser accepts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_Image_Decoder(
        data, size,
        [](const uint8_t* d, size_t n, Image_Header& h) { return Parse_Ppm_Header(d, n, h); },
        [](const uint8_t* d, size_t n, const Pixel_Target& t) { return Decode_Ppm(d, n, t); });
}
