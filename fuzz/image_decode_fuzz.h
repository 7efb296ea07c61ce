// The body shared by the image reader fuzz targets: any bytes through a header parser and, when
// it accepts them, through the decoder into 5-6-5 and 4-4-4-4 buffers of the header's size and
// into one too small, never reading or writing outside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "render/image_readers.h"

template <typename Parse, typename Decode>
int Fuzz_Image_Decoder(const uint8_t* data, size_t size, Parse parse, Decode decode) {
    // The Targa and bitmap decoders report to standard output; the fuzzer needs no transcript.
    static FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    Image_Header header;
    if (!parse(data, size, header)) return 0;
    // Headers may claim up to 8192 x 8192; only files that carry their pixels get this far, so
    // the buffer stays within what the input can fill.
    const size_t pixels = static_cast<size_t>(header.Width) * header.Height;
    if (pixels > (size_t{1} << 24)) return 0;
    std::vector<uint16_t> buffer(pixels);
    for (const DDPIXELFORMAT& format : {Dx_Format_565(), Dx_Format_4444()}) {
        Pixel_Target target{buffer.data(), header.Width, header.Width, header.Height, &format};
        decode(data, size, target);
    }
    if (header.Height > 1) {
        std::vector<uint16_t> fewer_rows(static_cast<size_t>(header.Width) * (header.Height - 1));
        const DDPIXELFORMAT format = Dx_Format_565();
        decode(data, size,
               Pixel_Target{fewer_rows.data(), header.Width, header.Width, header.Height - 1,
                            &format});
    }
    return 0;
}
