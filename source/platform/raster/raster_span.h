// The per-pixel work of the rasteriser: span loops specialised at compile time by texture
// filter, Z test, blend kind and fog kind, with the remaining states read once per span.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/raster/raster.h"

namespace raster_detail {

// Attribute slots interpolated across a triangle.
enum Slot : int { Z, OOW, UOW, VOW, R, G, B, A, SR, SG, SB, FOG_F, SLOT_COUNT };

enum class Tex_Kind : std::uint8_t { None, Point, Bilinear };

constexpr int PERSPECTIVE_STEP = 8;  // a power of two: steps divide by shifting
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
    bool wrap_masks;  // both axes repeat by mask
    int mask_u, mask_v;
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

[[gnu::always_inline]] inline std::int64_t Floor_To_Int64(double f) {
    const auto i = static_cast<std::int64_t>(f);
    return i - (f < static_cast<double>(i));
}

[[gnu::always_inline]] inline int Floor_To_Int(float f) {
    int i = static_cast<int>(f);
    return i - (f < static_cast<float>(i));
}

[[gnu::always_inline]] inline int Address(Address_Kind kind, int i, int size) {
    switch (kind) {
    case Address_Kind::Wrap_Mask: return i & (size - 1);
    case Address_Kind::Wrap_Modulo: {
        int m = i % size;
        return m < 0 ? m + size : m;
    }
    default: return i < 0 ? 0 : (i >= size ? size - 1 : i);
    }
}

[[gnu::always_inline]] inline std::uint32_t Lerp_Texel(std::uint32_t a, std::uint32_t b,
                                                       std::uint32_t f) {
    std::uint32_t g = 256 - f;
    std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    std::uint32_t ag =
        ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// Bilinear mix of four texels with the same truncating lerps as Lerp_Texel: along x on both rows
// at once, then along y. Each channel's a * (256 - f) + b * f stays below 65536, so 16-bit lanes
// hold it exactly.
[[gnu::always_inline]] inline std::uint32_t Bilinear_Texel(std::uint32_t t00, std::uint32_t t01,
                                                           std::uint32_t t10, std::uint32_t t11,
                                                           std::uint32_t fx, std::uint32_t fy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i left =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t00)),
                                             _mm_cvtsi32_si128(static_cast<int>(t10))),
                          zero);
    const __m128i right =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t01)),
                                             _mm_cvtsi32_si128(static_cast<int>(t11))),
                          zero);
    const __m128i whole = _mm_set1_epi16(256);
    const __m128i wx = _mm_set1_epi16(static_cast<short>(fx)), wx_rest = _mm_sub_epi16(whole, wx);
    const __m128i rows = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(left, wx_rest), _mm_mullo_epi16(right, wx)), 8);
    const __m128i lower = _mm_unpackhi_epi64(rows, rows);
    const __m128i wy = _mm_set1_epi16(static_cast<short>(fy)), wy_rest = _mm_sub_epi16(whole, wy);
    const __m128i mixed = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(rows, wy_rest), _mm_mullo_epi16(lower, wy)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
#else
    return Lerp_Texel(Lerp_Texel(t00, t01, fx), Lerp_Texel(t10, t11, fx), fy);
#endif
}

#if defined(__SSE2__)
// Mix8 on every 16-bit lane: f of a, the rest of b.
[[gnu::always_inline]] inline __m128i Mix_Lanes(__m128i a, __m128i b, std::uint32_t f) {
    const __m128i w = _mm_set1_epi16(static_cast<short>(f + (f >> 7)));
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(256), w);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w), _mm_mullo_epi16(b, rest)), 8);
}

// An 0xAARRGGBB word as 16-bit lanes in the order green, red, alpha, blue: the order in which
// the span's packed channel pairs (red-green, blue-alpha) land in the lanes.
[[gnu::always_inline]] inline __m128i Colour_Lanes(std::uint32_t argb) {
    return _mm_shufflelo_epi16(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(argb)), _mm_setzero_si128()),
        _MM_SHUFFLE(0, 3, 2, 1));
}
#endif

// iu, iv: texel coordinates times 256 (for bilinear already moved back by half a texel).
template <Tex_Kind TEX>
[[gnu::always_inline]] inline std::uint32_t Sample(const Span_Context& c, int iu, int iv) {
    if constexpr (TEX == Tex_Kind::Point) {
        const int x = Address(c.address_u, iu >> 8, c.tex_width);
        const int y = Address(c.address_v, iv >> 8, c.tex_height);
        return c.texels[y * c.tex_width + x];
    } else {
        const std::uint32_t fx = iu & 255, fy = iv & 255;
        int xa, xb, ya, yb;
        if (c.wrap_masks) {  // the common case: power-of-two sizes that repeat
            xa = (iu >> 8) & c.mask_u, xb = ((iu >> 8) + 1) & c.mask_u;
            ya = (iv >> 8) & c.mask_v, yb = ((iv >> 8) + 1) & c.mask_v;
        } else {
            xa = Address(c.address_u, iu >> 8, c.tex_width),
            xb = Address(c.address_u, (iu >> 8) + 1, c.tex_width);
            ya = Address(c.address_v, iv >> 8, c.tex_height),
            yb = Address(c.address_v, (iv >> 8) + 1, c.tex_height);
        }
        const std::uint32_t* row0 = c.texels + ya * c.tex_width;
        const std::uint32_t* row1 = c.texels + yb * c.tex_width;
        return Bilinear_Texel(row0[xa], row0[xb], row1[xa], row1[xb], fx, fy);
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

// Two channels of a span in 8.24 fixed point as the halves of one word, and their step.
[[gnu::always_inline]] inline void Pack_Pair(const Span_Values& s, int high, int low, float inv,
                                             std::uint64_t& value, std::int64_t& step) {
    const float ha = std::min(std::max(s.first[high], 0.0f), 255.99f);
    const float hb = std::min(std::max(s.last[high], 0.0f), 255.99f);
    const float la = std::min(std::max(s.first[low], 0.0f), 255.99f);
    const float lb = std::min(std::max(s.last[low], 0.0f), 255.99f);
    const auto h = static_cast<std::int64_t>(ha * 16777216.0f),
               l = static_cast<std::int64_t>(la * 16777216.0f);
    const auto dh = static_cast<std::int64_t>((hb - ha) * inv * 16777216.0f);
    const auto dl = static_cast<std::int64_t>((lb - la) * inv * 16777216.0f);
    value = static_cast<std::uint64_t>(h) << 32 | static_cast<std::uint64_t>(l);
    // The high half's step shifted in unsigned arithmetic: a steep slope over a short span
    // exceeds 2^31 and must wrap into the word, as the sum of the two halves does.
    step = static_cast<std::int64_t>((static_cast<std::uint64_t>(dh) << 32) +
                                     static_cast<std::uint64_t>(dl));
}

template <Tex_Kind TEX, bool ZTEST, Blend_Kind BLEND, Fog_Kind FOG, bool SPECULAR>
void Draw_Span(const Span_Context& c, int y, int x0, int x1, const Span_Values& s) {
    const int n = x1 - x0;
    const Raster_Target& t = *c.target;
    std::uint16_t* colour =
        reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(t.colour) +
                                         static_cast<std::ptrdiff_t>(y) * t.colour_pitch) +
        x0;
    [[maybe_unused]] std::uint16_t* depth = nullptr;
    if (ZTEST)
        depth = reinterpret_cast<std::uint16_t*>(reinterpret_cast<std::uint8_t*>(t.depth) +
                                                 static_cast<std::ptrdiff_t>(y) * t.depth_pitch) +
                x0;

    // Channels in 8.24 fixed point, two to a 64-bit word (red and green, blue and alpha,
    // specular red and green, specular blue and the fog factor): clamped at both ends of the span
    // and stepped by a truncated slope, so that no channel leaves the range between its ends
    // and no carry crosses into the other half.
    const float inv = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    std::uint64_t rg, ba, s_rg = 0, s_bf = 0;
    std::int64_t drg, dba, ds_rg = 0, ds_bf = 0;
    Pack_Pair(s, R, G, inv, rg, drg);
    Pack_Pair(s, B, A, inv, ba, dba);
    if constexpr (SPECULAR) Pack_Pair(s, SR, SG, inv, s_rg, ds_rg);
    if constexpr (SPECULAR || FOG == Fog_Kind::Vertex) Pack_Pair(s, SB, FOG_F, inv, s_bf, ds_bf);
    std::uint32_t z;
    std::int32_t dz;
    {
        const float a = std::min(std::max(s.first[Z], 0.0f), 65535.99f);
        const float b = std::min(std::max(s.last[Z], 0.0f), 65535.99f);
        z = static_cast<std::uint32_t>(static_cast<std::int64_t>(a * 65536.0f));
        dz = static_cast<std::int32_t>((b - a) * inv * 65536.0f);
    }

    // Texture coordinates (texels x 256, with 16 more fraction bits) are exact at every
    // PERSPECTIVE_STEP-th pixel and at the span's last pixel, and step linearly between.
    [[maybe_unused]] std::int64_t tu = 0, tv = 0, dtu = 0, dtv = 0;
    [[maybe_unused]] auto node = [&](int p, std::int64_t& u, std::int64_t& v) {
        const float fp = static_cast<float>(p);
        const float w = 1.0f / (s.first[OOW] + fp * s.step_oow);
        const float bias = TEX == Tex_Kind::Bilinear ? 128.0f : 0.0f;
        float fu = (s.first[UOW] + fp * s.step_uow) * w - bias;
        float fv = (s.first[VOW] + fp * s.step_vow) * w - bias;
        fu = std::min(std::max(fu, -1073741824.0f), 1073741824.0f);
        fv = std::min(std::max(fv, -1073741824.0f), 1073741824.0f);
        u = Floor_To_Int64(static_cast<double>(fu) * 65536.0);
        v = Floor_To_Int64(static_cast<double>(fv) * 65536.0);
    };
    if constexpr (TEX != Tex_Kind::None) node(0, tu, tv);
#if defined(__SSE2__)
    [[maybe_unused]] const __m128i fog_lanes = Colour_Lanes(c.fog_r << 16 | c.fog_g << 8 | c.fog_b);
#endif

    for (int i = 0; i < n;
         ++i, z += dz, rg += drg, ba += dba, s_rg += ds_rg, s_bf += ds_bf, tu += dtu, tv += dtv) {
        if constexpr (TEX != Tex_Kind::None) {
            if (i % PERSPECTIVE_STEP == 0) {
                if (i > 0) node(i, tu, tv);
                const int e = std::min(i + PERSPECTIVE_STEP, n - 1);
                if (e > i) {
                    std::int64_t eu, ev;
                    node(e, eu, ev);
                    if (e - i == PERSPECTIVE_STEP) {
                        dtu = (eu - tu) >> 3;
                        dtv = (ev - tv) >> 3;
                    } else {
                        // (eu - tu) / (e - i) truncated toward zero, to within one unit.
                        const double reciprocal = 1.0 / static_cast<double>(e - i);
                        dtu = static_cast<std::int64_t>(static_cast<double>(eu - tu) * reciprocal);
                        dtv = static_cast<std::int64_t>(static_cast<double>(ev - tv) * reciprocal);
                    }
                }
            }
        }
        const std::uint32_t z16 = z >> 16;
        if constexpr (ZTEST) {
            const std::uint32_t stored = depth[i];
            if (c.z_func == D3DCMP_LESSEQUAL ? z16 > stored : !Compare(c.z_func, z16, stored))
                continue;
        }
#if defined(__SSE2__)
        // Textured pixels without specular or table fog: colour, fog and alpha blending on all
        // channels at once, with the same products and mixes as the scalar path below.
        if constexpr (TEX != Tex_Kind::None && !SPECULAR && FOG != Fog_Kind::Table &&
                      (BLEND == Blend_Kind::None || BLEND == Blend_Kind::Alpha)) {
            const std::uint32_t texel =
                Sample<TEX>(c, static_cast<int>(tu >> 16), static_cast<int>(tv >> 16));
            const std::uint32_t ta = texel >> 24;
            std::uint32_t ca = static_cast<std::uint32_t>(ba >> 24) & 255;
            __m128i mixed = Colour_Lanes(texel);
            if (c.texture_blend == D3DTBLEND_DECAL) {
                ca = ta;
            } else {
                const __m128i pairs =
                    _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<long long>(rg)),
                                       _mm_cvtsi64_si128(static_cast<long long>(ba)));
                const __m128i vertex =
                    _mm_packs_epi32(_mm_srli_epi32(pairs, 24), _mm_setzero_si128());
                mixed = _mm_srli_epi16(
                    _mm_mullo_epi16(mixed, _mm_add_epi16(vertex, _mm_srli_epi16(vertex, 7))), 8);
                if (c.texture_blend == D3DTBLEND_MODULATEALPHA) ca = Mul8(ta, ca);
                else if (c.tex_has_alpha) ca = ta;
            }
            if (c.alpha_test && !c.alpha_pass[ca]) continue;
            if constexpr (FOG == Fog_Kind::Vertex)
                mixed = Mix_Lanes(mixed, fog_lanes, static_cast<std::uint32_t>(s_bf >> 24) & 255);
            if constexpr (BLEND == Blend_Kind::Alpha)
                mixed = Mix_Lanes(mixed, Colour_Lanes(Raster_Widen_565(colour[i])), ca);
            const auto out =
                static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
            const std::uint32_t og = out & 255, orr = (out >> 8) & 255, ob = out >> 24;
            colour[i] =
                static_cast<std::uint16_t>(((orr >> 3) << 11) | ((og >> 2) << 5) | (ob >> 3));
            if constexpr (ZTEST) {
                if (c.z_write) depth[i] = static_cast<std::uint16_t>(z16);
            }
            continue;
        }
#endif
        std::uint32_t cr = static_cast<std::uint32_t>(rg >> 56),
                      cg = static_cast<std::uint32_t>(rg >> 24) & 255,
                      cb = static_cast<std::uint32_t>(ba >> 56),
                      ca = static_cast<std::uint32_t>(ba >> 24) & 255;
        if constexpr (TEX != Tex_Kind::None) {
            const std::uint32_t texel =
                Sample<TEX>(c, static_cast<int>(tu >> 16), static_cast<int>(tv >> 16));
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
        if constexpr (SPECULAR) {
            cr = std::min(cr + static_cast<std::uint32_t>(s_rg >> 56), 255u);
            cg = std::min(cg + (static_cast<std::uint32_t>(s_rg >> 24) & 255), 255u);
            cb = std::min(cb + static_cast<std::uint32_t>(s_bf >> 56), 255u);
        }
        if (c.alpha_test && !c.alpha_pass[ca]) continue;
        if constexpr (FOG == Fog_Kind::Vertex) {
            const std::uint32_t f = static_cast<std::uint32_t>(s_bf >> 24) & 255;
            cr = Mix8(cr, c.fog_r, f), cg = Mix8(cg, c.fog_g, f), cb = Mix8(cb, c.fog_b, f);
        } else if constexpr (FOG == Fog_Kind::Table) {
            float d;
            if (c.fog_uses_w) d = 1.0f / (s.first[OOW] + static_cast<float>(i) * s.step_oow);
            else d = static_cast<float>(z16) * (1.0f / 65535.0f);
            std::uint32_t f = d <= c.fog_start ? 255u
                              : d >= c.fog_end
                                  ? 0u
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
                    if (sf == D3DBLEND_BOTHSRCALPHA)
                        sf = D3DBLEND_SRCALPHA, df = D3DBLEND_INVSRCALPHA;
                    if (sf == D3DBLEND_BOTHINVSRCALPHA)
                        sf = D3DBLEND_INVSRCALPHA, df = D3DBLEND_SRCALPHA;
                    std::uint32_t v =
                        (sc * Blend_Factor(sf, sc, ca, dc) + dc * Blend_Factor(df, sc, ca, dc)) >>
                        8;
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
Span_Function Select_Span(Tex_Kind tex, bool z_test, Blend_Kind blend, Fog_Kind fog, bool specular);

}  // namespace raster_detail
