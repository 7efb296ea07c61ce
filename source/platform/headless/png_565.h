// Writes a 16-bit 5-6-5 image as an 8-bit RGB PNG file and reads such a file back (tests compare
// captured frames pixel by pixel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Each channel is widened by repeating its top bits, so 0x1F becomes 0xFF and 0 stays 0. The
// file is written beside the target and renamed over it after a checked close.
bool Write_Png_565(const std::string& path, const std::uint16_t* pixels, int width, int height,
                   int pitch_pixels);

struct Rgb_Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3
};

// Reads an 8-bit RGB or RGBA PNG; false when the file is missing or not such an image.
bool Read_Png_Rgb(const std::string& path, Rgb_Image& image);

// The 8-bit RGB value a 5-6-5 pixel widens to.
void Widen_565(std::uint16_t pixel, std::uint8_t rgb[3]);
