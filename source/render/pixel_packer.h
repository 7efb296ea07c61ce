// Packs 8-bit colour channels into the pixels of a texture format, by each channel mask's shift
// and loss, and addresses the rows of a reader's target. Shared by the image readers.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/graphbuf.h"
#include "render/image_readers.h"

class Pixel_Packer {
public:
    explicit Pixel_Packer(const DDPIXELFORMAT* format) {
        if (!format) return;
        if (format->dwRGBBitCount == 16) Bytes = 2;
        else if (format->dwRGBBitCount == 32) Bytes = 4;
        Mask_Shift(format->dwRBitMask, Red_Shift, Red_Loss);
        Mask_Shift(format->dwGBitMask, Green_Shift, Green_Loss);
        Mask_Shift(format->dwBBitMask, Blue_Shift, Blue_Loss);
        Mask_Shift((format->dwFlags & DDPF_ALPHAPIXELS) ? format->dwRGBAlphaBitMask : 0,
                   Alpha_Shift, Alpha_Loss);
    }

    // 2 or 4; 0 when the target's depth is one the readers do not write.
    int Bytes_Per_Pixel() const { return Bytes; }

    uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) const {
        return ((red >> Red_Loss) << Red_Shift) + ((green >> Green_Loss) << Green_Shift) +
               ((blue >> Blue_Loss) << Blue_Shift) + ((alpha >> Alpha_Loss) << Alpha_Shift);
    }

    void Store(uint8_t* at, uint32_t value) const {
        if (Bytes == 2) {
            const uint16_t v = static_cast<uint16_t>(value);
            std::memcpy(at, &v, 2);
        } else {
            std::memcpy(at, &value, 4);
        }
    }

    // One source pixel: blue, green, red (and alpha with 4 bytes) when bgr, else red, green, blue.
    uint32_t Pack_Source(const uint8_t* p, int source_bytes, bool bgr) const {
        const uint32_t alpha = source_bytes == 4 ? p[3] : 0;
        return bgr ? Pack(p[2], p[1], p[0], alpha) : Pack(p[0], p[1], p[2], alpha);
    }

    // count source pixels of source_bytes each into dst.
    void Write_Row(const uint8_t* src, int source_bytes, bool bgr, int count, uint8_t* dst) const {
        if (Bytes == 2) {
            for (int i = 0; i < count; ++i, src += source_bytes, dst += 2) {
                const uint16_t v = static_cast<uint16_t>(Pack_Source(src, source_bytes, bgr));
                std::memcpy(dst, &v, 2);
            }
        } else if (Bytes == 4) {
            for (int i = 0; i < count; ++i, src += source_bytes, dst += 4) {
                const uint32_t v = Pack_Source(src, source_bytes, bgr);
                std::memcpy(dst, &v, 4);
            }
        }
    }

    void Fill(uint32_t value, int count, uint8_t* dst) const {
        for (int i = 0; i < count; ++i, dst += Bytes) Store(dst, value);
    }

    // The first byte of image row (0 at the top) of the target.
    uint8_t* Row(const Pixel_Target& target, int32_t row) const {
        return static_cast<uint8_t*>(target.Pixels) +
               static_cast<size_t>(row) * target.Row_Length * Bytes;
    }

private:
    int Bytes = 0;
    int Red_Shift = 0, Red_Loss = 8, Green_Shift = 0, Green_Loss = 8;
    int Blue_Shift = 0, Blue_Loss = 8, Alpha_Shift = 0, Alpha_Loss = 8;
};

// Whether the target can take a width x height image (and has somewhere to write it).
inline bool Target_Fits(const Pixel_Target& target, int32_t width, int32_t height) {
    return target.Pixels && width <= target.Width && width <= target.Row_Length &&
           height <= target.Height;
}
