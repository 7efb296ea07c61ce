// The llvmpipe peer: the OSMesa context and its states, the draw loop, and the frame checks.
#include "llvmpipe_peer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "peer_bench.h"
#include "platform/raster/raster.h"

namespace llvmpipe_peer {

void Draw_Arrays::Add_Vertex(const Tl_Vertex& v, int width, int height) {
    const float w = 1.0f / v.rhw;
    positions.insert(positions.end(),
                     {(2 * v.x / width - 1) * w, (1 - 2 * v.y / height) * w, (2 * v.z - 1) * w, w});
    colours.insert(colours.end(), {std::uint8_t(v.diffuse >> 16), std::uint8_t(v.diffuse >> 8),
                                   std::uint8_t(v.diffuse), std::uint8_t(v.diffuse >> 24)});
    uvs.insert(uvs.end(), {v.u, v.v});
    fog.push_back(1.0f - (v.specular >> 24) / 255.0f);
}

Context::Context(const std::string& bench, int width, int height, std::uint32_t fog_colour)
    : Width(width), Height(height), Buffer(std::size_t(width) * height) {
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    Gl_Context = OSMesaCreateContextExt(OSMESA_RGB_565, 16, 0, 0, nullptr);
    if (!Gl_Context ||
        !OSMesaMakeCurrent(Gl_Context, Buffer.data(), GL_UNSIGNED_SHORT_5_6_5, width, height))
        peer_bench::Fail(bench, "no OSMesa context");
    Fog_Coord_Pointer =
        reinterpret_cast<PFNGLFOGCOORDPOINTERPROC>(OSMesaGetProcAddress("glFogCoordPointer"));
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    // The fog coordinate is the fog factor itself: 0 clear, 1 wholly fogged.
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 1.0f);
    glFogi(GL_FOG_COORDINATE_SOURCE, GL_FOG_COORDINATE);
    const float rgba[4] = {((fog_colour >> 16) & 255) / 255.0f, ((fog_colour >> 8) & 255) / 255.0f,
                           (fog_colour & 255) / 255.0f, 1.0f};
    glFogfv(GL_FOG_COLOR, rgba);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    glClearColor(0, 0, 0, 0);
}

Context::~Context() { OSMesaDestroyContext(Gl_Context); }

GLuint Context::Make_Texture(const std::vector<std::uint16_t>& texels, int size, int mip_levels,
                             bool clamp) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                 texels.data());
    if (mip_levels > 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mip_levels);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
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
    bool blending = false;
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Draw_Arrays& d : draws) {
        if (d.texture != bound) glBindTexture(GL_TEXTURE_2D, bound = d.texture);
        if (d.alpha != blending) {
            blending = d.alpha;
            if (blending) glEnable(GL_BLEND), glDepthMask(GL_FALSE);
            else glDisable(GL_BLEND), glDepthMask(GL_TRUE);
        }
        glVertexPointer(4, GL_FLOAT, 0, d.positions.data());
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, d.colours.data());
        glTexCoordPointer(2, GL_FLOAT, 0, d.uvs.data());
        Fog_Coord_Pointer(GL_FLOAT, 0, d.fog.data());
        glDrawElements(GL_TRIANGLES, GLsizei(d.indices.size()), GL_UNSIGNED_SHORT,
                       d.indices.data());
    }
    glFinish();
}

std::vector<std::uint16_t> Context::Pixels() const {
    std::vector<std::uint16_t> frame(Buffer.size());
    for (int y = 0; y < Height; ++y)
        std::memcpy(frame.data() + std::size_t(y) * Width,
                    Buffer.data() + std::size_t(Height - 1 - y) * Width, 2 * std::size_t(Width));
    return frame;
}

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
                const double levels =
                    std::fabs(channel_sums[0][c] - channel_sums[1][c]) / (BLOCK * BLOCK);
                d.mean_levels += levels;
                d.worst_levels = std::max(d.worst_levels, levels);
            }
            ++blocks;
        }
    if (blocks) d.mean_levels /= 3.0 * blocks;
    return d;
}

}  // namespace llvmpipe_peer
