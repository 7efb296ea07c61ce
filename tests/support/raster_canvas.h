// A small colour and Z buffer for rasteriser tests, the 32-byte pre-transformed vertex the engine
// draws with (x, y, z, 1/w, diffuse, specular, u, v), and the comparison against golden PNGs in
// the test folder (set LS_UPDATE_GOLDEN=1 to write them afresh, then look at them). With
// LS_RASTER_QUEUE_TESTS=1 in the environment the canvas draws through the frame queue (with the
// threads LS_RASTER_THREADS says), finishing the frame before any pixel is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

namespace test_support {

struct Tl_Vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float u, v;
};

class Raster_Canvas {
public:
    Raster_Canvas(int width, int height, std::uint16_t fill = 0, std::uint16_t z = 0xFFFF);

    Raster_Target Target();
    std::uint16_t& At(int x, int y);
    std::uint16_t& Z_At(int x, int y);
    // Draws triangles of the given vertices through the rasteriser (no indices: consecutive triples).
    void Draw(const Raster_State& state, const std::vector<Tl_Vertex>& vertices,
              const std::vector<std::uint16_t>& indices = {});

    // Draws what the frame queue holds (when the canvas draws through it).
    static void Finish();

    int Width, Height;
    std::vector<std::uint16_t> Colour, Depth;
};

// Compares width x height 5-6-5 pixels (rows pitch_pixels apart) with the PNG at path (with
// LS_UPDATE_GOLDEN=1, writes it afresh); describes the first difference, or answers an empty
// text when they match.
std::string Compare_Pixels_With_Golden(const std::string& path, const std::uint16_t* pixels,
                                       int width, int height, int pitch_pixels);

// Compares the canvas with raster_golden/NAME.png beside the test; describes the first
// difference, or answers an empty text when they match.
std::string Compare_With_Golden(const std::string& test_dir, const std::string& name,
                                const Raster_Canvas& canvas);

}  // namespace test_support
