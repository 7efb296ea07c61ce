/*
 * Rasterises triangles into 16-bit colour and depth vectors and compares 5-6-5 pixels with stored
 * PNGs. Draw describes the vectors through Target and then either rasterises at once or hands the
 * work to the frame queue, by a switch read once per process. Queued triangles may still be
 * waiting when Draw returns, so At, Z_At and Compare_With_Golden call Finish first. Code that
 * reads Colour or Depth directly has to do the same.
 */
#include "support/raster_canvas.h"

#include <cstdlib>

#include "platform/headless/png_565.h"
#include "platform/raster/raster_queue.h"

namespace test_support {

namespace {

bool Draws_Through_Queue() {
    // The environment is read on the first call and the answer kept, so setting the variable later
    // changes nothing and drawing and finishing agree. Only the first character counts.
    static const bool queued = [] {
        const char* flag = std::getenv("LS_RASTER_QUEUE_TESTS");
        return flag && *flag == '1';
    }();
    return queued;
}

}  // namespace

void Raster_Canvas::Finish() {
    if (Draws_Through_Queue()) Raster_Finish();
}

// Needs x in 0..Width-1 and y in 0..Height-1; with Width 64, pixel (3, 2) is element 131. After
// another Draw, call it again, because a kept reference does not finish the queue.
std::uint16_t& Raster_Canvas::At(int x, int y) {
    Finish();
    return Colour[static_cast<std::size_t>(y) * Width + x];
}

std::uint16_t& Raster_Canvas::Z_At(int x, int y) {
    Finish();
    return Depth[static_cast<std::size_t>(y) * Width + x];
}

Raster_Canvas::Raster_Canvas(int width, int height, std::uint16_t fill, std::uint16_t z)
    : Width(width),
      Height(height),
      Colour(static_cast<std::size_t>(width) * height, fill),
      Depth(static_cast<std::size_t>(width) * height, z) {}

// The target borrows the vectors' storage, so it holds only while the canvas lives and they are
// not resized. Pitches are in bytes: a width of 64 gives 128.
Raster_Target Raster_Canvas::Target() {
    Raster_Target t;
    t.colour = Colour.data();
    t.colour_pitch = Width * 2;
    t.depth = Depth.data();
    t.depth_pitch = Width * 2;
    t.clip_x0 = t.clip_y0 = 0;
    t.clip_x1 = Width;
    t.clip_y1 = Height;
    return t;
}

void Raster_Canvas::Draw(const Raster_State& state, const std::vector<Tl_Vertex>& vertices,
                         const std::vector<std::uint16_t>& indices) {
    const Raster_Vertex_Layout layout = Raster_Layout_For_FVF(D3DFVF_TLVERTEX);
    const Raster_Target t = Target();
    if (Draws_Through_Queue()) {
        if (indices.empty())
            Raster_Queue_List(state, t, layout, vertices.data(),
                              static_cast<std::uint32_t>(vertices.size()));
        else
            Raster_Queue_Indexed(state, t, layout, vertices.data(),
                                 static_cast<std::uint32_t>(vertices.size()), indices.data(),
                                 static_cast<std::uint32_t>(indices.size()));
        return;
    }
    if (indices.empty())
        Raster_Draw_List(state, t, layout, vertices.data(),
                         static_cast<std::uint32_t>(vertices.size()));
    else
        Raster_Draw_Indexed(state, t, layout, vertices.data(),
                            static_cast<std::uint32_t>(vertices.size()), indices.data(),
                            static_cast<std::uint32_t>(indices.size()));
}

std::string Compare_Pixels_With_Golden(const std::string& path, const std::uint16_t* pixels,
                                       int width, int height, int pitch_pixels) {
    // Update mode returns before any comparison, so such a run passes whenever the file can be
    // written.
    if (const char* update = std::getenv("LS_UPDATE_GOLDEN"); update && *update == '1') {
        if (!Write_Png_565(path, pixels, width, height, pitch_pixels))
            return "cannot write " + path;
        return {};
    }
    Rgb_Image golden;
    if (!Read_Png_Rgb(path, golden)) return "missing golden image " + path;
    // The sizes must match before the loop, since the golden index below is computed from width
    // and height.
    if (golden.width != width || golden.height != height)
        return "golden image size differs: " + path;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t rgb[3];
            Widen_565(pixels[static_cast<std::size_t>(y) * pitch_pixels + x], rgb);
            // The pixel rows step by pitch_pixels but the golden rows by width: with width 100 and
            // pitch 128, pixel (5, 2) is pixels[261] and starts at golden byte 615. The channels
            // must match exactly, without tolerance.
            const std::uint8_t* g = &golden.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            if (rgb[0] != g[0] || rgb[1] != g[1] || rgb[2] != g[2])
                return path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," +
                       std::to_string(rgb[2]) + ", golden " + std::to_string(g[0]) + "," +
                       std::to_string(g[1]) + "," + std::to_string(g[2]);
        }
    return {};
}

std::string Compare_With_Golden(const std::string& test_dir, const std::string& name,
                                const Raster_Canvas& canvas) {
    Raster_Canvas::Finish();
    return Compare_Pixels_With_Golden(test_dir + "/raster_golden/" + name + ".png",
                                      canvas.Colour.data(), canvas.Width, canvas.Height,
                                      canvas.Width);
}

}  // namespace test_support
