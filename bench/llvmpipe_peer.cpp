// The llvmpipe peer: the OSMesa context and its states, the draw loop, and the frame checks.
#include "llvmpipe_peer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "peer_bench.h"
#include "platform/headless/png_565.h"
#include "platform/raster/raster.h"
#include "platform/raster/raster_threads.h"

namespace llvmpipe_peer {

// Undoes the viewport transform that glViewport applies, so that a vertex lands on its own screen
// position again. On a 640 x 480 target, x 320, y 0, z 0.5 and rhw 0.5 give w 2 and clip
// coordinates (0, 2, 0, 2); divided by w that is (0, 1, 0), the middle of the top edge at half
// depth.
void Draw_Arrays::Add_Vertex(const Tl_Vertex& v, int width, int height) {
    // The position is multiplied by w because OpenGL divides by it again; rhw must not be zero.
    const float w = 1.0f / v.rhw;
    positions.insert(positions.end(),
                     {(2 * v.x / width - 1) * w, (1 - 2 * v.y / height) * w, (2 * v.z - 1) * w, w});
    // From 0xAARRGGBB to the byte order glColorPointer reads: 0x80FF4020 becomes 255, 64, 32, 128.
    colours.insert(colours.end(), {std::uint8_t(v.diffuse >> 16), std::uint8_t(v.diffuse >> 8),
                                   std::uint8_t(v.diffuse), std::uint8_t(v.diffuse >> 24)});
    uvs.insert(uvs.end(), {v.u, v.v});
    // The specular byte counts the other way round: 255 is clear and gives 0, 0 is wholly fogged
    // and gives 1.
    fog.push_back(1.0f - (v.specular >> 24) / 255.0f);
}

// Sets the states that hold for the context's whole life; Frame switches only the texture,
// blending and depth writes.
Context::Context(const std::string& bench, int width, int height, std::uint32_t fog_colour)
    : Width(width), Height(height), Buffer(std::size_t(width) * height) {
    // Must precede the context's creation, when Mesa chooses its driver; a value already in the
    // environment is replaced.
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    Gl_Context = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
    // OSMesa draws into Buffer's own memory from here on, so the vector must never be resized.
    if (!Gl_Context ||
        !OSMesaMakeCurrent(Gl_Context, Buffer.data(), GL_UNSIGNED_SHORT_5_6_5, width, height))
        peer_bench::Fail(bench, "no OSMesa context");
    Fog_Coord_Pointer =
        reinterpret_cast<PFNGLFOGCOORDPOINTERPROC>(OSMesaGetProcAddress("glFogCoordPointer"));
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    // OpenGL starts with dithering on, which would vary the 5-6-5 rounding from pixel to pixel.
    glDisable(GL_DITHER);
    // The fog coordinate is the fog factor itself: 0 clear, 1 wholly fogged.
    glEnable(GL_FOG);
    // With start 0 and end 1 the share of the fragment's own colour is 1 minus the coordinate: a
    // specular byte of 191 gives about 0.25, which keeps 191/255 of the colour.
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 1.0f);
    // Without this the fog would follow the fragment's eye depth and ignore the coordinate array.
    glFogi(GL_FOG_COORDINATE_SOURCE, GL_FOG_COORDINATE);
    const float rgba[4] = {((fog_colour >> 16) & 255) / 255.0f, ((fog_colour >> 8) & 255) / 255.0f,
                           (fog_colour & 255) / 255.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, rgba);
    glEnable(GL_TEXTURE_2D);
    // The textures are GL_RGB and carry no alpha, so the alpha used in blending is the vertex
    // colour's.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    // Black, because Check_Frames counts every nonzero pixel as drawn.
    glClearColor(0, 0, 0, 0);
}

// Buffer is still alive here, since members are destroyed after the destructor's body; the
// textures go with the context.
Context::~Context() { OSMesaDestroyContext(Gl_Context); }

// Needs the context current and size * size texels, and leaves the new texture bound.
GLuint Context::Make_Texture(const std::vector<std::uint16_t>& texels, int size, int mip_levels,
                             bool clamp) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // OpenGL's default unpack alignment of four bytes applies, so rows of 16-bit texels are read
    // as tightly packed when size is even.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                 texels.data());
    if (mip_levels > 0) {
        // Set before the chain is made, so that generation stops there: size 256 with 3 levels
        // gets 128, 64 and 32.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mip_levels);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // OpenGL's default minifying filter expects mip levels; a texture without them would count as
    // incomplete and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mip_levels > 0 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return name;
}

void Context::Frame(const std::vector<Draw_Arrays>& draws) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // States change only between calls that differ, as our device's batches change them.
    GLuint bound = 0;
    // Together with bound this mirrors what OpenGL holds, so a change made elsewhere in the loop
    // must update them too.
    bool blending = false;
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Draw_Arrays& d : draws) {
        // Texture 0 has no image, so a call that keeps it is drawn in its vertex colours alone.
        if (d.texture != bound) glBindTexture(GL_TEXTURE_2D, bound = d.texture);
        if (d.alpha != blending) {
            blending = d.alpha;
            if (blending) glEnable(GL_BLEND), glDepthMask(GL_FALSE);
            else glDisable(GL_BLEND), glDepthMask(GL_TRUE);
        }
        // The pointers refer to this call's own vectors and must be set again for each call; the
        // four arrays need one entry per vertex, and the indices must stay below that count.
        glVertexPointer(4, GL_FLOAT, 0, d.positions.data());
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, d.colours.data());
        glTexCoordPointer(2, GL_FLOAT, 0, d.uvs.data());
        Fog_Coord_Pointer(GL_FLOAT, 0, d.fog.data());
        glDrawElements(GL_TRIANGLES, GLsizei(d.indices.size()), GL_UNSIGNED_SHORT,
                       d.indices.data());
    }
    // Drawing may lag behind the calls; waiting here puts the frame in Buffer for Pixels and its
    // whole cost in the measured time.
    glFinish();
}

// Turns the rows over: with Height 480, row 0 of the result is row 479 of Buffer.
std::vector<std::uint16_t> Context::Pixels() const {
    std::vector<std::uint16_t> frame(Buffer.size());
    for (int y = 0; y < Height; ++y)
        std::memcpy(frame.data() + std::size_t(y) * Width,
                    Buffer.data() + std::size_t(Height - 1 - y) * Width, 2 * std::size_t(Width));
    return frame;
}

// Drops the padding of each row: width 100 with a pitch of 256 copies 200 bytes and steps over 56.
std::vector<std::uint16_t> Surface_Pixels(const void* pixels, long pitch_bytes, int width,
                                          int height) {
    std::vector<std::uint16_t> frame(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(frame.data() + std::size_t(y) * width,
                    static_cast<const char*>(pixels) + y * pitch_bytes, 2 * std::size_t(width));
    return frame;
}

Frame_Difference Compare_Frames(const std::vector<std::uint16_t>& a,
                                const std::vector<std::uint16_t>& b, int width, int height) {
    constexpr int BLOCK = 8;
    Frame_Difference d;
    long blocks = 0;
    // Only whole blocks count: at width 1366 there are 170 across, and the last 6 columns are not
    // compared.
    for (int by = 0; by + BLOCK <= height; by += BLOCK)
        for (int bx = 0; bx + BLOCK <= width; bx += BLOCK) {
            double channel_sums[2][3] = {};
            for (int y = by; y < by + BLOCK; ++y)
                for (int x = bx; x < bx + BLOCK; ++x)
                    for (int side = 0; side < 2; ++side) {
                        const std::uint32_t p =
                            Raster_Widen_565((side ? b : a)[std::size_t(y) * width + x]);
                        for (int c = 0; c < 3; ++c) channel_sums[side][c] += (p >> (8 * c)) & 255;
                    }
            for (int c = 0; c < 3; ++c) {
                // The sums are subtracted, not the pixels, so detail moved within a block cancels
                // out. A single pixel off by 255 in one channel makes 255 / 64, about 4 levels.
                const double levels =
                    std::fabs(channel_sums[0][c] - channel_sums[1][c]) / (BLOCK * BLOCK);
                d.mean_levels += levels;
                d.worst_levels = std::max(d.worst_levels, levels);
            }
            ++blocks;
        }
    // Three channels were added per block. Frames smaller than one block leave both figures at 0.
    if (blocks) d.mean_levels /= 3.0 * blocks;
    return d;
}

// Both frames must hold width * height pixels, as peer is indexed by the size of ours.
void Check_Frames(const std::string& bench, const std::vector<std::uint16_t>& ours,
                  const std::vector<std::uint16_t>& peer, int width, int height) {
    long ours_covered = 0, peer_covered = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        ours_covered += ours[i] != 0;
        peer_covered += peer[i] != 0;
    }
    const Frame_Difference d = Compare_Frames(ours, peer, width, height);
    // The floor of 1 avoids a division by zero, and two blank frames give 0 / 1 = 0, which fails
    // below. With 10000 pixels of ours, 9800 to 10200 pass.
    const double coverage = double(peer_covered) / double(std::max(1L, ours_covered));
    std::printf(
        "%s: %ld pixels drawn by ours, %ld by llvmpipe; 8x8 blocks differ by %.2f levels "
        "on average, %.1f at most (tolerance 2%%, %.1f and %.1f)\n",
        bench.c_str(), ours_covered, peer_covered, d.mean_levels, d.worst_levels, MAX_MEAN_LEVELS,
        MAX_BLOCK_LEVELS);
    if (coverage < 0.98 || coverage > 1.02 || !d.Within_Tolerance())
        peer_bench::Fail(bench, "llvmpipe's frame is not ours");
}

// The result's alpha stays false; a caller that wants the call blended sets it.
Draw_Arrays Arrays_Of(const std::string& bench, const Dx_Draw_Record& record, GLuint texture,
                      int width, int height) {
    if (record.fvf != D3DFVF_TLVERTEX)
        peer_bench::Fail(bench, "a draw call of another vertex format");
    Draw_Arrays draw;
    draw.indices = record.indices;
    draw.texture = texture;
    // The record holds raw bytes, 32 to a vertex: 96 bytes make 3 vertices.
    const std::size_t count = record.vertices.size() / sizeof(Tl_Vertex);
    for (std::size_t i = 0; i < count; ++i) {
        Tl_Vertex v;
        // Copied out, as the bytes need not be aligned for a Tl_Vertex.
        std::memcpy(&v, record.vertices.data() + i * sizeof v, sizeof v);
        draw.Add_Vertex(v, width, height);
    }
    return draw;
}

int Every_Core() {
    // hardware_concurrency may answer 0 when the count is unknown.
    const int every_core = std::max(1, int(std::thread::hardware_concurrency()));
    if (!std::getenv("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS", std::to_string(every_core).c_str(), 1);
    return every_core;
}

// The frame function runs twice and must draw the same picture each time.
std::vector<std::uint16_t> Recorded_Frame(const std::string& bench,
                                          const std::function<void()>& frame,
                                          const std::function<std::vector<std::uint16_t>()>& pixels,
                                          int every_core) {
    Raster_Set_Thread_Count(1);
    frame();
    const std::vector<std::uint16_t> one_thread = pixels();
    // This count stays in force after the return, so later frames use it too.
    Raster_Set_Thread_Count(every_core);
    // Recording spans the second run alone, so each draw call is recorded once.
    Dx_Start_Recording();
    frame();
    Dx_Stop_Recording();
    std::vector<std::uint16_t> ours = pixels();
    if (ours != one_thread)
        peer_bench::Fail(bench, "the frame of every core differs from the one-thread frame");
    return ours;
}

void Dump_Frames(const char* variable, const std::string& name,
                 const std::vector<std::uint16_t>& ours, const std::vector<std::uint16_t>& peer,
                 int width, int height) {
    const char* dump = std::getenv(variable);
    // Only the first character is looked at; unset or empty means no dump.
    if (!dump || *dump != '1') return;
    Write_Png_565(("/tmp/" + name + "_ours.png").c_str(), ours.data(), width, height, width);
    Write_Png_565(("/tmp/" + name + "_peer.png").c_str(), peer.data(), width, height, width);
}

std::pair<double, double> Measure_Frame_Rates(peer_bench::Session& session,
                                              const std::string& bench, std::function<void()> ours,
                                              std::function<void()> peer) {
    // Each lambda keeps its own copy of the frame function, because the list is gone by the time
    // the session runs.
    for (auto& [side, frame] :
         {std::pair{std::string("/ours"), ours}, std::pair{std::string("/llvmpipe"), peer}})
        peer_bench::Side(bench + side, [frame](benchmark::State& state) {
            for (auto _ : state) frame();
            peer_bench::Set_Rate(state, "fps");
        })->Unit(benchmark::kMillisecond);
    session.Run();
    // A side that gave no samples has a median of 0.
    return {session.Median(bench + "/ours", "fps"), session.Median(bench + "/llvmpipe", "fps")};
}

std::pair<double, double> Checked_Frame_Rates(
    peer_bench::Session& session, const std::string& bench, const char* dump_variable,
    const std::string& dump_name, const std::vector<std::uint16_t>& our_frame,
    std::function<void()> ours, std::function<void()> peer,
    const std::function<std::vector<std::uint16_t>()>& peer_pixels, int width, int height) {
    peer();
    const std::vector<std::uint16_t> peer_frame = peer_pixels();
    // Written before the check, which ends the process on a mismatch, so that the images of a
    // failing pair can still be looked at.
    Dump_Frames(dump_variable, dump_name, our_frame, peer_frame, width, height);
    Check_Frames(bench, our_frame, peer_frame, width, height);
    return Measure_Frame_Rates(session, bench, std::move(ours), std::move(peer));
}

}  // namespace llvmpipe_peer
