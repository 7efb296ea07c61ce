// Any bytes through the Targa reader.
#include "../image_decode_fuzz.h"

// Fits the Targa parser and decoder to the shared body's call shape; the lambdas supply the fixed
// file name both also take.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Fuzz_Image_Decoder(
        data, size,
        [](const uint8_t* d, size_t n, Image_Header& h) {
            return Parse_Targa_Header(d, n, "fuzz.tga", h);
        },
        [](const uint8_t* d, size_t n, const Pixel_Target& t) {
            return Decode_Targa(d, n, "fuzz.tga", t);
        });
}
