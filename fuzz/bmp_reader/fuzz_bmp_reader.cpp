// Any bytes through the bitmap reader.
#include "../image_decode_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The shared driver gets the header parser and the pixel decoder as two callbacks, each
    // passing a fixed file name beside the bytes.
    return Fuzz_Image_Decoder(
        data, size,
        [](const uint8_t* d, size_t n, Image_Header& h) {
            return Parse_Bmp_Header(d, n, "fuzz.bmp", h);
        },
        [](const uint8_t* d, size_t n, const Pixel_Target& t) {
            return Decode_Bmp(d, n, "fuzz.bmp", t);
        });
}
