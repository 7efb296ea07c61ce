// The per-pixel work of the rasteriser: span loops specialised at compile time by texture
// filter, Z test, blend kind and fog kind, with the remaining states read once per span.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/raster/raster.h"

namespace raster_detail {

// Attribute slots interpolated across a triangle.
enum Slot : int { Z, OOW, UOW, VOW, R, G, B, A, SR, SG, SB, FOG_F, SLOT_COUNT };

enum class Tex_Kind : std::uint8_t { None, Point, Bilinear };
enum class Blend_Kind : std::uint8_t { None, Alpha, Additive, Generic };
enum class Fog_Kind : std::uint8_t { None, Vertex, Table };

// Texture addressing of one axis: repeat by mask (power-of-two size), repeat by modulo, clamp.
enum class Address_Kind : std::uint8_t { Wrap_Mask, Wrap_Modulo, Clamp };

// Everything a span needs that stays fixed for a whole draw call.
struct Span_Context {
    const Raster_Target* target;
    // Texture.
    const std::uint32_t* texels;
    int tex_width, tex_height;
    Address_Kind address_u, address_v;
    bool tex_has_alpha;
    DWORD texture_blend;
    // Pixel tests and colour.
    DWORD z_func;
    bool z_write;
    bool specular;
    bool alpha_test;
    bool alpha_pass[256];
    std::uint32_t fog_r, fog_g, fog_b;
    float fog_start, fog_end, fog_scale;  // fog_scale = 255 / (end - start), or 0
    bool fog_uses_w;
    DWORD src_blend, dest_blend;
};

inline std::uint32_t Mul8(std::uint32_t a, std::uint32_t b) { return (a * (b + (b >> 7))) >> 8; }
inline std::uint32_t Mix8(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    // f of a, the rest of b
    std::uint32_t w = f + (f >> 7);
    return (a * w + b * (256 - w)) >> 8;
}

inline bool Compare(DWORD func, std::uint32_t value, std::uint32_t reference) {
    switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return value < reference;
    case D3DCMP_EQUAL: return value == reference;
    case D3DCMP_LESSEQUAL: return value <= reference;
    case D3DCMP_GREATER: return value > reference;
    case D3DCMP_NOTEQUAL: return value != reference;
    case D3DCMP_GREATEREQUAL: return value >= reference;
    default: return true;
    }
}

inline int Floor_To_Int(float f) {
    int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i));
}

inline int Address(Address_Kind kind, int i, int size) {
    switch (kind) {
    case Address_Kind::Wrap_Mask: return i & (size - 1);
    case Address_Kind::Wrap_Modulo: { int m = i % size; return m < 0 ? m + size : m; }
    default: return i < 0 ? 0 : (i >= size ? size - 1 : i);
    }
}

inline std::uint32_t Lerp_Texel(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    std::uint32_t g = 256 - f;
    std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// fu, fv: texel coordinates times 256 (already scaled by the texture size).
template <Tex_Kind TEX>
inline std::uint32_t Sample(const Span_Context& c, float fu, float fv) {
    fu = std::min(std::max(fu, -1073741824.0f), 1073741824.0f);
    fv = std::min(std::max(fv, -1073741824.0f), 1073741824.0f);
    if constexpr (TEX == Tex_Kind::Point) {
        int x = Address(c.address_u, Floor_To_Int(fu) >> 8, c.tex_width);
        int y = Address(c.address_v, Floor_To_Int(fv) >> 8, c.tex_height);
        return c.texels[y * c.tex_width + x];
    } else {
        int iu = Floor_To_Int(fu - 128.0f), iv = Floor_To_Int(fv - 128.0f);
        int x0 = iu >> 8, y0 = iv >> 8;
        std::uint32_t fx = iu & 255, fy = iv & 255;
        int xa = Address(c.address_u, x0, c.tex_width), xb = Address(c.address_u, x0 + 1, c.tex_width);
        const std::uint32_t* row0 = c.texels + Address(c.address_v, y0, c.tex_height) * c.tex_width;
        const std::uint32_t* row1 = c.texels + Address(c.address_v, y0 + 1, c.tex_height) * c.tex_width;
        return Lerp_Texel(Lerp_Texel(row0[xa], row0[xb], fx), Lerp_Texel(row1[xa], row1[xb], fx), fy);
    }
}

inline std::uint32_t Blend_Factor(DWORD factor, std::uint32_t src_channel, std::uint32_t src_alpha,
                                  std::uint32_t dst_channel) {
    auto w = [](std::uint32_t v) { return v + (v >> 7); };
    switch (factor) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_ONE: return 256;
    case D3DBLEND_SRCCOLOR: return w(src_channel);
    case D3DBLEND_INVSRCCOLOR: return 256 - w(src_channel);
    case D3DBLEND_SRCALPHA: return w(src_alpha);
    case D3DBLEND_INVSRCALPHA: return 256 - w(src_alpha);
    case D3DBLEND_DESTALPHA: return 256;
    case D3DBLEND_INVDESTALPHA: return 0;
    case D3DBLEND_DESTCOLOR: return w(dst_channel);
    case D3DBLEND_INVDESTCOLOR: return 256 - w(dst_channel);
    default: return 0;
    }
}

// Values at the first pixel of a span, at its last pixel, and the per-pixel steps of the
// perspective slots (the fixed-point slots step from first to last).
struct Span_Values {
    float first[SLOT_COUNT];
    float last[SLOT_COUNT];
    float step_oow, step_uow, step_vow;
};

template <Tex_Kind TEX, bool ZTEST, Blend_Kind BLEND, Fog_Kind FOG>
void Draw_Span(const Span_Context& c, int y, int x0, int x1, const Span_Values& s) {
    const int n = x1 - x0;
    const Raster_Target& t = *c.target;
    std::uint16_t* colour = reinterpret_cast<std::uint16_t*>(
        reinterpret_cast<std::uint8_t*>(t.colour) + static_cast<std::ptrdiff_t>(y) * t.colour_pitch) + x0;
    [[maybe_unused]] std::uint16_t* depth = nullptr;
    if (ZTEST)
        depth = reinterpret_cast<std::uint16_t*>(
            reinterpret_cast<std::uint8_t*>(t.depth) + static_cast<std::ptrdiff_t>(y) * t.depth_pitch) + x0;

    // Fixed-point 16.16 channels: clamped at both ends, stepped by a truncated slope so that
    // they never leave the range between the two ends.
    const float inv = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    auto fixed = [&](int slot, float hi, std::uint32_t& value, std::int32_t& step) {
        float a = std::min(std::max(s.first[slot], 0.0f), hi);
        float b = std::min(std::max(s.last[slot], 0.0f), hi);
        value = static_cast<std::uint32_t>(static_cast<std::int64_t>(a * 65536.0f));
        step = static_cast<std::int32_t>((b - a) * inv * 65536.0f);
    };
    std::uint32_t z = 0, r, g, b, a, sr = 0, sg = 0, sb = 0, fog = 0;
    std::int32_t dz = 0, dr, dg, db, da, dsr = 0, dsg = 0, dsb = 0, dfog = 0;
    fixed(Z, 65535.99f, z, dz);
    fixed(R, 255.99f, r, dr);
    fixed(G, 255.99f, g, dg);
    fixed(B, 255.99f, b, db);
    fixed(A, 255.99f, a, da);
    if (c.specular) {
        fixed(SR, 255.99f, sr, dsr);
        fixed(SG, 255.99f, sg, dsg);
        fixed(SB, 255.99f, sb, dsb);
    }
    if constexpr (FOG == Fog_Kind::Vertex) fixed(FOG_F, 255.99f, fog, dfog);
    float oow = s.first[OOW], uow = s.first[UOW], vow = s.first[VOW];

    for (int i = 0; i < n; ++i,
             z += dz, r += dr, g += dg, b += db, a += da, sr += dsr, sg += dsg, sb += dsb, fog += dfog,
             oow += s.step_oow, uow += s.step_uow, vow += s.step_vow) {
        const std::uint32_t z16 = z >> 16;
        if constexpr (ZTEST) {
            const std::uint32_t stored = depth[i];
            if (c.z_func == D3DCMP_LESSEQUAL ? z16 > stored : !Compare(c.z_func, z16, stored)) continue;
        }
        std::uint32_t cr = r >> 16, cg = g >> 16, cb = b >> 16, ca = a >> 16;
        [[maybe_unused]] float w = 0.0f;
        if constexpr (TEX != Tex_Kind::None) {
            w = 1.0f / oow;
            const std::uint32_t texel = Sample<TEX>(c, uow * w, vow * w);
            const std::uint32_t ta = texel >> 24, tr = (texel >> 16) & 255, tg = (texel >> 8) & 255,
                                tb = texel & 255;
            if (c.texture_blend == D3DTBLEND_DECAL) {
                cr = tr, cg = tg, cb = tb, ca = ta;
            } else {
                cr = Mul8(tr, cr), cg = Mul8(tg, cg), cb = Mul8(tb, cb);
                if (c.texture_blend == D3DTBLEND_MODULATEALPHA) ca = Mul8(ta, ca);
                else if (c.tex_has_alpha) ca = ta;
            }
        }
        if (c.specular) {
            cr = std::min(cr + (sr >> 16), 255u);
            cg = std::min(cg + (sg >> 16), 255u);
            cb = std::min(cb + (sb >> 16), 255u);
        }
        if (c.alpha_test && !c.alpha_pass[ca]) continue;
        if constexpr (FOG == Fog_Kind::Vertex) {
            const std::uint32_t f = fog >> 16;
            cr = Mix8(cr, c.fog_r, f), cg = Mix8(cg, c.fog_g, f), cb = Mix8(cb, c.fog_b, f);
        } else if constexpr (FOG == Fog_Kind::Table) {
            float d;
            if (c.fog_uses_w) d = TEX != Tex_Kind::None ? w : 1.0f / oow;
            else d = static_cast<float>(z16) * (1.0f / 65535.0f);
            std::uint32_t f = d <= c.fog_start ? 255u
                              : d >= c.fog_end ? 0u
                                               : static_cast<std::uint32_t>((c.fog_end - d) * c.fog_scale);
            f = std::min(f, 255u);
            cr = Mix8(cr, c.fog_r, f), cg = Mix8(cg, c.fog_g, f), cb = Mix8(cb, c.fog_b, f);
        }
        if constexpr (BLEND != Blend_Kind::None) {
            const std::uint32_t d = Raster_Widen_565(colour[i]);
            const std::uint32_t dr8 = (d >> 16) & 255, dg8 = (d >> 8) & 255, db8 = d & 255;
            if constexpr (BLEND == Blend_Kind::Alpha) {
                cr = Mix8(cr, dr8, ca), cg = Mix8(cg, dg8, ca), cb = Mix8(cb, db8, ca);
            } else if constexpr (BLEND == Blend_Kind::Additive) {
                cr = std::min(Mul8(cr, ca) + dr8, 255u);
                cg = std::min(Mul8(cg, ca) + dg8, 255u);
                cb = std::min(Mul8(cb, ca) + db8, 255u);
            } else {
                auto mix = [&](std::uint32_t sc, std::uint32_t dc) {
                    DWORD sf = c.src_blend, df = c.dest_blend;
                    if (sf == D3DBLEND_BOTHSRCALPHA) sf = D3DBLEND_SRCALPHA, df = D3DBLEND_INVSRCALPHA;
                    if (sf == D3DBLEND_BOTHINVSRCALPHA) sf = D3DBLEND_INVSRCALPHA, df = D3DBLEND_SRCALPHA;
                    std::uint32_t v = (sc * Blend_Factor(sf, sc, ca, dc) + dc * Blend_Factor(df, sc, ca, dc)) >> 8;
                    return std::min(v, 255u);
                };
                cr = mix(cr, dr8), cg = mix(cg, dg8), cb = mix(cb, db8);
            }
        }
        colour[i] = static_cast<std::uint16_t>(((cr >> 3) << 11) | ((cg >> 2) << 5) | (cb >> 3));
        if constexpr (ZTEST) {
            if (c.z_write) depth[i] = static_cast<std::uint16_t>(z16);
        }
    }
}

using Span_Function = void (*)(const Span_Context&, int y, int x0, int x1, const Span_Values&);

// The span loop for the given kinds.
Span_Function Select_Span(Tex_Kind tex, bool z_test, Blend_Kind blend, Fog_Kind fog);

}  // namespace raster_detail
