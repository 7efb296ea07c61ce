/*
 * Runs xwd as a child process, waits for it to end, then decodes the file it wrote into tightly
 * packed 8-bit RGB. The header's big-endian fields give the size, the row stride, the byte order
 * and the colour masks, and they are checked against the file's length before any pixel is read.
 * The caller's Screenshot is filled only after those checks pass, so a failed call leaves it as it
 * was.
 */
#include "support/xwd_screenshot.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace test_support {

namespace {

std::uint32_t Big_Endian(const std::vector<char>& bytes, size_t offset) {
    std::uint32_t value = 0;
    // The cast to an unsigned byte comes before the widening: where char is signed, a byte of 0xFF
    // would otherwise extend to 0xFFFFFFFF and overwrite the higher bytes.
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// Counts the zero bits below the mask's lowest set bit, so 0x00FF0000 gives 16. A zero mask gives
// 0 instead of looping forever.
int Shift_Of(std::uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

bool Screenshot::At(int x, int y, int out[3]) const {
    // The bounds check comes before the indexing, and out is left untouched when it fails.
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    for (int i = 0; i < 3; ++i) out[i] = p[i];
    return true;
}

bool Take_Screenshot(const std::string& path, Screenshot& shot) {
    std::string out = "-out";
    char* argv[] = {const_cast<char*>("xwd"), const_cast<char*>("-root"), const_cast<char*>("-silent"),
                    out.data(), const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    if (int error = posix_spawnp(&child, "xwd", nullptr, nullptr, argv, environ); error != 0) {
        std::printf("xwd cannot start: %s\n", std::strerror(error));
        return false;
    }
    int status = 0;
    // Waiting reaps the child and ensures xwd has finished writing before the file is opened.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::printf("xwd failed (status %d)\n", status);
        return false;
    }

    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields read below end at byte 80, so this check keeps those reads inside the buffer; a
    // file that could not be opened is empty and stops here.
    if (bytes.size() < 100) return false;
    std::uint32_t header = Big_Endian(bytes, 0), depth_bits = Big_Endian(bytes, 44);
    std::uint32_t width = Big_Endian(bytes, 16), height = Big_Endian(bytes, 20), byte_order = Big_Endian(bytes, 28);
    std::uint32_t line = Big_Endian(bytes, 48), red = Big_Endian(bytes, 56), green = Big_Endian(bytes, 60),
                  blue = Big_Endian(bytes, 64), colours = Big_Endian(bytes, 76);
    // Pixels start after the header and a colour table of 12 bytes an entry: a 104-byte header
    // with 256 colours puts them at 3176.
    size_t data = static_cast<size_t>(header) + static_cast<size_t>(colours) * 12;
    // Sums and products are widened to size_t so that large header values cannot wrap in 32 bits.
    // A row must also hold its pixels: 640 at 32 bits need 2560 bytes.
    if ((depth_bits != 32 && depth_bits != 24) || width == 0 || width > 8192 || height > 8192 || data + static_cast<size_t>(line) * height > bytes.size() ||
        static_cast<size_t>(width) * depth_bits / 8 > line)
    {
        std::printf("unexpected xwd file: %zu bytes, %u bits per pixel, %ux%u\n", bytes.size(), depth_bits, width, height);
        return false;
    }
    shot.width = static_cast<int>(width);
    shot.height = static_cast<int>(height);
    shot.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            size_t size = depth_bits / 8;
            const auto* p = reinterpret_cast<const std::uint8_t*>(&bytes[data + static_cast<size_t>(y) * line + x * size]);
            std::uint32_t pixel = 0;
            // Byte order 0 puts the lowest byte first. Otherwise the first byte is the highest,
            // shifted by 24 in a 4-byte pixel.
            for (size_t i = 0; i < size; ++i)
                pixel |= std::uint32_t(p[i]) << (8 * (byte_order == 0 ? i : size - 1 - i));
            std::uint8_t* o = &shot.rgb[(static_cast<size_t>(y) * width + x) * 3];
            o[0] = static_cast<std::uint8_t>((pixel & red) >> Shift_Of(red));
            o[1] = static_cast<std::uint8_t>((pixel & green) >> Shift_Of(green));
            o[2] = static_cast<std::uint8_t>((pixel & blue) >> Shift_Of(blue));
        }
    return true;
}

}  // namespace test_support
