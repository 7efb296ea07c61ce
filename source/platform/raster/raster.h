// The software rasteriser behind the Direct3D facade: draws triangle lists of pre-transformed,
// lit vertices into a 16-bit 5-6-5 colour buffer with an optional 16-bit Z buffer.
//
// Rules (every frame is bit-exact and reproducible):
// - Vertices: x, y, z, 1/w (floats), then optional diffuse and specular 0xAARRGGBB words, then
//   up to eight u, v pairs (the layout a flexible vertex format code names). The specular alpha
//   carries the vertex fog factor (255 = no fog).
// - Coverage: positions are snapped to 1/16 pixel; pixel centres lie at integer coordinates; a
//   pixel is drawn when its centre is inside the triangle, or on a top or left edge (top-left
//   rule), so triangles sharing an edge neither leave gaps nor draw a pixel twice. Either winding
//   is drawn unless culling asks otherwise; triangles of zero area draw nothing. Edges are walked
//   in exact fixed-point arithmetic.
// - Interpolation: colours, specular, fog factor and Z are linear in screen space; texture
//   coordinates are perspective-correct: u/w, v/w and 1/w are interpolated and divided at every
//   8th pixel of a span and at its last pixel, and the texel position steps linearly between.
//   Flat shading takes every colour from the triangle's first vertex.
// - Z: 16 bits, z in 0..1 scaled by 65535 and rounded; compared with the Z function (LESSEQUAL in
//   the engine), written only when Z writes are on and the pixel survived every test.
// - Textures: 5-6-5, 1-5-5-5 and 4-4-4-4 texels, widened to 8 bits per channel by bit
//   replication (5 bits abcde -> abcdeabc, 4 bits abcd -> abcdabcd, one alpha bit -> 0 or 255,
//   no alpha -> 255). Texel centres lie at half-texel offsets; bilinear weights are 1/256 steps
//   and each of the two lerps truncates. Wrap repeats, clamp holds the edge texel. Point
//   filtering takes the nearest texel.
// - Mip chains: without a mip filter only the top level is sampled. With one (point or linear),
//   each triangle samples the single level nearest its texel-to-pixel ratio at its centroid:
//   level round(log2(rho)), rho the longer of the texture's two screen-space step vectors
//   there, limited to the chain. The whole triangle keeps that level, so its pixels do not
//   depend on how its rows are shared out.
// - Texture blend (TEXTUREMAPBLEND): DECAL gives the texel; MODULATE multiplies colour by the
//   texel, alpha from the texel when the texture has alpha, else from the vertex; MODULATEALPHA
//   multiplies colour and alpha. Other modes act as MODULATE. Products of two 8-bit values are
//   (a * (b + b/128)) / 256, exact at 0 and 255.
// - Then, in this order: specular added to colour with saturation (SPECULARENABLE); alpha test
//   against ALPHAREF with ALPHAFUNC; fog (vertex fog from the specular alpha, or linear table fog
//   from eye depth 1/w or from z); alpha blending with the source and destination factors (ZERO,
//   ONE, SRCCOLOR, INVSRCCOLOR, SRCALPHA, INVSRCALPHA, DESTCOLOR, INVDESTCOLOR; the 5-6-5 target
//   has no alpha, so destination alpha counts as 255). Mixes by a factor f use f + f/128 out of
//   256 so that 255 means all and 0 means none.
// - Write-back truncates each channel to 5-6-5 (no dithering). Wireframe draws each triangle's
//   three edges as lines without their last pixel.
#pragma once

#include <cstdint>

#include "platform/ddraw/d3d_defs.h"

// Decoded texels of one texture: 0xAARRGGBB, rows width texels apart.
struct Raster_Texture {
    const std::uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
    bool has_alpha = false;
    const Raster_Texture* next_level = nullptr;  // half the size, or null at the chain's end
};
constexpr int RASTER_MIP_LEVELS = 8;  // levels followed down a chain, the top one included

enum class Raster_Texel_Format : std::uint8_t { RGB565, ARGB1555, ARGB4444 };

// The buffers drawn into and the scissor rectangle [clip_x0, clip_x1) x [clip_y0, clip_y1),
// which must lie inside the colour buffer (and the Z buffer when there is one).
struct Raster_Target {
    std::uint16_t* colour = nullptr;
    int colour_pitch = 0;            // bytes
    std::uint16_t* depth = nullptr;  // null: no Z buffer (Z test and write are off)
    int depth_pitch = 0;
    int clip_x0 = 0, clip_y0 = 0, clip_x1 = 0, clip_y1 = 0;
};

// The device states that drawing reads, with the Direct3D values.
struct Raster_State {
    bool z_enable = false;
    bool z_write = true;
    DWORD z_func = D3DCMP_LESSEQUAL;
    DWORD fill_mode = D3DFILL_SOLID;
    DWORD shade_mode = D3DSHADE_GOURAUD;
    DWORD cull_mode = D3DCULL_NONE;
    bool alpha_test = false;
    DWORD alpha_func = D3DCMP_ALWAYS;
    std::uint8_t alpha_ref = 0;
    bool blend = false;
    DWORD src_blend = D3DBLEND_ONE;
    DWORD dest_blend = D3DBLEND_ZERO;
    DWORD texture_blend = D3DTBLEND_MODULATE;
    bool specular = false;
    bool fog = false;
    DWORD fog_table_mode = D3DFOG_NONE;  // NONE: vertex fog; LINEAR: table fog
    D3DCOLOR fog_colour = 0;
    float fog_start = 0.0f;
    float fog_end = 1.0f;
    bool fog_uses_w = false;                  // table fog by eye depth 1/w instead of z
    const Raster_Texture* texture = nullptr;  // null: untextured
    DWORD address_u = D3DTADDRESS_WRAP;
    DWORD address_v = D3DTADDRESS_WRAP;
    bool bilinear = false;
    DWORD mip_filter = D3DTFP_NONE;  // NONE: the top level only
    int tex_coord_index = 0;
};

// Where the fields of one vertex lie; stride 0 marks a format the rasteriser cannot draw.
struct Raster_Vertex_Layout {
    int stride = 0;
    int diffuse_offset = -1;   // -1: white
    int specular_offset = -1;  // -1: black with fog factor 255
    int tex_offset = -1;
    int tex_count = 0;
};

// Layout of a flexible vertex format code; only pre-transformed (XYZRHW) formats are drawable.
Raster_Vertex_Layout Raster_Layout_For_FVF(DWORD fvf);

// Draws index_count / 3 triangles. Indices at or beyond vertex_count, and vertices with a
// position or 1/w that is not finite, in range and positive, drop their triangle.
void Raster_Draw_Indexed(const Raster_State& state, const Raster_Target& target,
                         const Raster_Vertex_Layout& layout, const void* vertices,
                         std::uint32_t vertex_count, const std::uint16_t* indices,
                         std::uint32_t index_count);
// Draws vertex_count / 3 triangles of consecutive vertices.
void Raster_Draw_List(const Raster_State& state, const Raster_Target& target,
                      const Raster_Vertex_Layout& layout, const void* vertices,
                      std::uint32_t vertex_count);

// Widens width x height texels (rows pitch bytes apart) into 0xAARRGGBB.
void Raster_Decode_Texels(Raster_Texel_Format format, const void* source, int pitch, int width,
                          int height, std::uint32_t* out);

// 5-6-5 to 0xFFRRGGBB by bit replication, and back by truncation.
[[gnu::always_inline]] inline std::uint32_t Raster_Widen_565(std::uint16_t p) {
    std::uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
inline std::uint16_t Raster_Narrow_565(std::uint32_t argb) {
    return static_cast<std::uint16_t>(((argb >> 8) & 0xF800) | ((argb >> 5) & 0x07E0) |
                                      ((argb >> 3) & 0x001F));
}
