// Mesa's llvmpipe (through OSMesa) as the peer of the drawing benchmarks: a 5-6-5 context with a
// 16-bit depth buffer, set to draw pre-transformed Direct3D vertices with the states our device
// uses (Z test less-or-equal, no culling or dithering, linear fog from the vertex fog byte,
// bilinear wrapped textures modulated by the vertex colour, blending by source alpha); the draw
// calls as OpenGL arrays; and the frame checks that compare our frame with llvmpipe's.
#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "peer_bench.h"
#include "platform/ddraw/dx_trace.h"

namespace llvmpipe_peer {

// A pre-transformed vertex as the device draws it (D3DFVF_TLVERTEX): screen position, depth and
// 1/w, colour, specular with the fog factor in its top byte, one texture pair.
struct Tl_Vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float u, v;
};
static_assert(sizeof(Tl_Vertex) == 32);

// One draw call of indexed triangles as OpenGL arrays.
struct Draw_Arrays {
    std::vector<float> positions;  // clip coordinates: x, y, z, w
    std::vector<std::uint8_t> colours;
    std::vector<float> uvs, fog;
    std::vector<std::uint16_t> indices;
    GLuint texture = 0;
    bool alpha = false;  // blended by source alpha, without depth writes

    // Appends the vertex of a width x height target: clip coordinates with w = 1 / rhw (which
    // keeps the interpolation perspective-correct), the colour as bytes, the fog byte as the
    // fog coordinate.
    void Add_Vertex(const Tl_Vertex& v, int width, int height);
};

class Context {
public:
    // Makes the context current with the benchmark's fog colour (0xAARRGGBB); when OSMesa
    // cannot, the benchmark bench fails.
    Context(const std::string& bench, int width, int height, std::uint32_t fog_colour);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // A size x size texture of 5-6-5 texels, bilinear and wrapped; with mip_levels, a chain of
    // that many reduced levels below it, the level nearest each pixel's texel ratio sampled
    // (our device's point mip filter), and with clamp, its edge texels held.
    GLuint Make_Texture(const std::vector<std::uint16_t>& texels, int size, int mip_levels = 0,
                        bool clamp = false);
    // Clears the target and depth, draws the calls in order and waits for the frame.
    void Frame(const std::vector<Draw_Arrays>& draws);
    // The frame as 5-6-5 pixels, top row first.
    std::vector<std::uint16_t> Pixels() const;

private:
    OSMesaContext Gl_Context = nullptr;
    int Width, Height;
    std::vector<std::uint16_t> Buffer;  // bottom row first
    PFNGLFOGCOORDPOINTERPROC Fog_Coord_Pointer = nullptr;
};

// Rows of 5-6-5 pixels read from a surface of pitch_bytes per row, top row first.
std::vector<std::uint16_t> Surface_Pixels(const void* pixels, long pitch_bytes, int width,
                                          int height);

// The two renderers round texels, fog and colour products their own ways, step their edges by
// other rules and pick other texels where a fine pattern is minified, so frames are compared by
// the mean colours of 8 x 8 blocks, in 8-bit levels: on average over the blocks' channels and at
// the worst one. Frames within both tolerances draw the same picture.
constexpr double MAX_MEAN_LEVELS = 4.0, MAX_BLOCK_LEVELS = 64.0;
struct Frame_Difference {
    double mean_levels = 0, worst_levels = 0;
    bool Within_Tolerance() const {
        return mean_levels <= MAX_MEAN_LEVELS && worst_levels <= MAX_BLOCK_LEVELS;
    }
};
Frame_Difference Compare_Frames(const std::vector<std::uint16_t>& a,
                                const std::vector<std::uint16_t>& b, int width, int height);

// Prints how the two frames compare, then fails the benchmark unless they cover the same
// pixels (within 2%: black is the background) and their blocks match within the tolerances.
void Check_Frames(const std::string& bench, const std::vector<std::uint16_t>& ours,
                  const std::vector<std::uint16_t>& peer, int width, int height);

// One of our recorded draw calls of pre-transformed vertices as OpenGL arrays drawn with the
// texture; the benchmark fails for another vertex format.
Draw_Arrays Arrays_Of(const std::string& bench, const Dx_Draw_Record& record, GLuint texture,
                      int width, int height);

// Gives llvmpipe a thread per core unless LP_NUM_THREADS is set, before its first context is
// made (llvmpipe takes its thread count once, then); answers the number of cores.
int Every_Core();

// Our side's frame, drawn on one core and then on every core (the two must be equal), the draw
// calls of the second left recorded in Dx_Recorded_Draws.
std::vector<std::uint16_t> Recorded_Frame(const std::string& bench,
                                          const std::function<void()>& frame,
                                          const std::function<std::vector<std::uint16_t>()>& pixels,
                                          int every_core);

// With the environment variable at 1, writes both frames to /tmp/NAME_ours.png and
// /tmp/NAME_peer.png.
void Dump_Frames(const char* variable, const std::string& name,
                 const std::vector<std::uint16_t>& ours, const std::vector<std::uint16_t>& peer,
                 int width, int height);

// Frames per second of both sides ("BENCH/ours" and "BENCH/llvmpipe"), measured interleaved by
// the session: the medians (ours, peer).
std::pair<double, double> Measure_Frame_Rates(peer_bench::Session& session,
                                              const std::string& bench, std::function<void()> ours,
                                              std::function<void()> peer);

// The peer's frame drawn once (peer_frame then peer_pixels), written out beside ours when the
// dump variable asks, checked against ours, and then the frame rates of both sides measured.
std::pair<double, double> Checked_Frame_Rates(
    peer_bench::Session& session, const std::string& bench, const char* dump_variable,
    const std::string& dump_name, const std::vector<std::uint16_t>& our_frame,
    std::function<void()> ours, std::function<void()> peer,
    const std::function<std::vector<std::uint16_t>()>& peer_pixels, int width, int height);

}  // namespace llvmpipe_peer
