// Triangle set-up, exact edge walking, wireframe lines and texel decoding of the rasteriser.
#include "platform/raster/raster.h"

#include <cmath>
#include <cstring>

#include "platform/raster/raster_triangle.h"

using namespace raster_detail;

namespace {

// At 16 units per pixel a coordinate stays within 2^24, which a float holds exactly, and products
// of two differences stay near 2^50, well inside 64 bits.
constexpr float COORD_LIMIT = 1048576.0f;  // 2^20 pixels: keeps the 28.4 edge arithmetic exact

// C++ division truncates towards zero, so a negative remainder means the quotient is one too high:
// -1 / 16 gives 0 and must become -1.
std::int64_t Floor_Div(std::int64_t n, std::int64_t d) {  // d > 0
    std::int64_t q = n / d;
    return (n % d < 0) ? q - 1 : q;
}
// The first whole pixel at or after a 28.4 coordinate: 16 gives 1, 17 gives 2, -15 gives 0.
// Widening first keeps the added 15 from overflowing.
int Ceil_Div16(std::int32_t v) {
    return static_cast<int>(Floor_Div(static_cast<std::int64_t>(v) + 15, 16));
}

// Writes four consecutive slots in the order red, green, blue, alpha. The added half makes a later
// truncation to an integer round to nearest.
void Set_Colour(float* slots, std::uint32_t argb) {
    slots[0] = static_cast<float>((argb >> 16) & 255) + 0.5f;
    slots[1] = static_cast<float>((argb >> 8) & 255) + 0.5f;
    slots[2] = static_cast<float>(argb & 255) + 0.5f;
    slots[3] = static_cast<float>(argb >> 24) + 0.5f;
}

}  // namespace

// Reads x, y, z and 1/w from the start of the vertex, then the optional fields at their layout
// offsets. False means the vertex cannot be drawn, and v may then be partly written.
bool raster_detail::Load_Vertex(const Draw_Call& d, const std::uint8_t* p, Setup_Vertex& v) {
    float pos[4];
    std::memcpy(pos, p, sizeof pos);
    // Written as a negated "less than" so that NaN, which fails every comparison, is refused too.
    if (!(std::fabs(pos[0]) < COORD_LIMIT && std::fabs(pos[1]) < COORD_LIMIT)) return false;
    if (!(pos[3] > 0.0f && pos[3] < 1e30f) || !std::isfinite(pos[2])) return false;
    // Snaps to the nearest sixteenth of a pixel: 10.03 becomes 160, that is 10.0. The float
    // position is rebuilt from the snapped one so that attribute planes and edges describe the
    // same triangle.
    v.X = static_cast<std::int32_t>(std::floor(pos[0] * 16.0f + 0.5f));
    v.Y = static_cast<std::int32_t>(std::floor(pos[1] * 16.0f + 0.5f));
    v.x = static_cast<float>(v.X) * (1.0f / 16.0f);
    v.y = static_cast<float>(v.Y) * (1.0f / 16.0f);
    // Depth is scaled to the 16-bit range with a rounding half: 0.5 gives 32768.0 and 1.0 gives
    // 65535.5.
    v.a[Z] = std::min(std::max(pos[2], 0.0f), 1.0f) * 65535.0f + 0.5f;
    v.a[OOW] = pos[3];
    v.a[UOW] = v.a[VOW] = 0.0f;
    if (d.tex_offset >= 0) {
        float uv[2];
        std::memcpy(uv, p + d.tex_offset, sizeof uv);
        if (!std::isfinite(uv[0]) || !std::isfinite(uv[1])) return false;
        // u/w and v/w are linear across the screen, while u and v are not. The scale turns them
        // into 1/256 texels: u = 0.5 on a texture 64 wide gives 8192 times 1/w.
        v.a[UOW] = uv[0] * pos[3] * d.u_scale;
        v.a[VOW] = uv[1] * pos[3] * d.v_scale;
        // Finite inputs can still overflow here, as 1/w may be almost 1e30.
        if (!std::isfinite(v.a[UOW]) || !std::isfinite(v.a[VOW])) return false;
    }
    const Raster_Vertex_Layout& L = *d.layout;
    // Without its own colours a vertex is opaque white, with black specular and a fog factor of
    // 255.
    std::uint32_t diffuse = 0xFFFFFFFFu, specular = 0xFF000000u;
    if (L.diffuse_offset >= 0) std::memcpy(&diffuse, p + L.diffuse_offset, 4);
    if (L.specular_offset >= 0) std::memcpy(&specular, p + L.specular_offset, 4);
    Set_Colour(v.a + R, diffuse);
    Set_Colour(v.a + SR, specular);  // SR, SG, SB, and the fog factor in the FOG_F slot
    return true;
}

namespace {

// One edge from a to b (a above b), giving ceil of its x at each pixel row exactly.
struct Edge {
    // The edge's x on the current row is q + r/D pixels with 0 <= r < D; sq and sr are the same
    // split of the change per row. Integers keep long edges free of drift.
    std::int64_t q, r, D, sq, sr;
    // Needs b strictly below a, since D must be positive. From pixel (0,0) to (1,3), D is 768; at
    // y = 1, n is 256, so q = 0 and r = 256, meaning x = 1/3.
    void Init(const Setup_Vertex& a, const Setup_Vertex& b, int y) {
        const std::int64_t dy = b.Y - a.Y, dx = b.X - a.X;
        D = 16 * dy;
        const std::int64_t n =
            static_cast<std::int64_t>(a.X) * dy + (static_cast<std::int64_t>(y) * 16 - a.Y) * dx;
        q = Floor_Div(n, D);
        r = n - q * D;
        const std::int64_t step = 16 * dx;
        sq = Floor_Div(step, D);
        sr = step - sq * D;
    }
    // Serves as the inclusive start on the left and the exclusive end on the right, so triangles
    // sharing an edge neither overlap nor leave a gap along it.
    std::int64_t Ceil_X() const { return q + (r != 0); }
    void Step() {
        q += sq;
        r += sr;
        // Both r and sr are below D, so their sum is below 2D and one carry is enough.
        if (r >= D) ++q, r -= D;
    }
};

void Make_Planes(const Draw_Call& d, const Setup_Vertex& v0, const Setup_Vertex& v1,
                 const Setup_Vertex& v2, Planes& p) {
    // Solves each slot for value = base + x * dx + y * dy through the three vertices. The divisor
    // is twice the area, so zero-area triangles must be dropped first, as Set_Up_Triangle does.
    // With corners (0,0), (4,0), (0,4) and values 0, 8, 0 the gradients are 2 and 0.
    const double e1x = v1.x - v0.x, e1y = v1.y - v0.y, e2x = v2.x - v0.x, e2y = v2.y - v0.y;
    const double inv = 1.0 / (e1x * e2y - e2x * e1y);
    for (int s = 0; s < SLOT_COUNT; ++s) {
        // Flat shading gives the slots from R on a zero gradient, leaving v0's value everywhere;
        // depth and texture slots before them still vary.
        const bool flat_slot = d.flat && s >= R;
        const double a1 = flat_slot ? 0.0 : v1.a[s] - v0.a[s];
        const double a2 = flat_slot ? 0.0 : v2.a[s] - v0.a[s];
        const double gx = (a1 * e2y - a2 * e1y) * inv;
        const double gy = (a2 * e1x - a1 * e2x) * inv;
        p.dx[s] = static_cast<float>(gx);
        p.dy[s] = static_cast<float>(gy);
        p.base[s] = static_cast<float>(v0.a[s] - gx * v0.x - gy * v0.y);
    }
}

void Shade_Pixel(const Draw_Call& d, int x, int y, const float* values) {
    // A single pixel goes through the same span function as filled rows, as a span from x to x + 1
    // whose first and last values agree and whose steps are zero.
    Span_Values s;
    for (int k = 0; k < SLOT_COUNT; ++k) s.first[k] = s.last[k] = values[k];
    s.step_oow = s.step_uow = s.step_vow = 0.0f;
    d.span(d.context, y, x, x + 1, s);
}

// A line from a to b without its last pixel, at the pixel centres nearest to it.
void Draw_Line(const Draw_Call& d, const Setup_Vertex& a, const Setup_Vertex& b, const float* flat,
               int row0, int row1) {
    const Raster_Target& t = *d.context.target;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Walking the longer axis one pixel at a time leaves no gaps, because the other coordinate
    // then moves by at most one pixel per step.
    const bool x_major = std::fabs(dx) >= std::fabs(dy);
    const float major_a = x_major ? a.x : a.y, major_d = x_major ? dx : dy;
    const float minor_a = x_major ? a.y : a.x, minor_d = x_major ? dy : dx;
    const int first = static_cast<int>(std::floor(major_a + 0.5f));
    const int end = static_cast<int>(std::floor(major_a + major_d + 0.5f));
    // Returning here also keeps major_d from being zero in the division below.
    if (first == end) return;
    const int dir = end > first ? 1 : -1;
    float values[SLOT_COUNT];
    for (int m = first; m != end; m += dir) {
        float f = (static_cast<float>(m) - major_a) / major_d;
        // The first pixel centre can lie just before a: with major_a = 0.4 the walk starts at 0,
        // where f is negative for a rightward line. Clamping prevents values outside the range of
        // the two ends.
        f = std::min(std::max(f, 0.0f), 1.0f);
        const int n = static_cast<int>(std::floor(minor_a + f * minor_d + 0.5f));
        const int x = x_major ? m : n, y = x_major ? n : m;
        if (x < t.clip_x0 || x >= t.clip_x1 || y < row0 || y >= row1) continue;
        for (int s = 0; s < SLOT_COUNT; ++s)
            values[s] = (flat && s >= R) ? flat[s] : a.a[s] + f * (b.a[s] - a.a[s]);
        Shade_Pixel(d, x, y, values);
    }
}

void Draw_Rows(const Draw_Call& d, const Span_Context& context, const Planes& p, Edge& left,
               Edge& right, int y0, int y1) {
    const Raster_Target& t = *context.target;
    Span_Values s;
    s.step_oow = p.dx[OOW];
    s.step_uow = p.dx[UOW];
    s.step_vow = p.dx[VOW];
    // The edges step in the loop header, so a row skipped by "continue" still advances them. They
    // are references, which lets the caller carry the long edge on into the lower half.
    for (int y = y0; y < y1; ++y, left.Step(), right.Step()) {
        const std::int64_t xl = std::max<std::int64_t>(left.Ceil_X(), t.clip_x0);
        const std::int64_t xr = std::min<std::int64_t>(right.Ceil_X(), t.clip_x1);
        if (xl >= xr) continue;
        // The right end is exclusive, so the last values belong to pixel xr - 1.
        const float fy = static_cast<float>(y), fl = static_cast<float>(xl),
                    fr = static_cast<float>(xr - 1);
        for (int k = 0; k < SLOT_COUNT; ++k) {
            // Values are evaluated from the plane on every row instead of accumulated, so a row
            // comes out the same whichever row drawing starts at.
            const float row = p.base[k] + fy * p.dy[k];
            s.first[k] = row + fl * p.dx[k];
            s.last[k] = row + fr * p.dx[k];
        }
        d.span(context, y, static_cast<int>(xl), static_cast<int>(xr), s);
    }
}

}  // namespace

namespace {

// Every mode but clamp wraps. Power-of-two sizes can wrap with a bit mask (64 & 63 is 0); others,
// such as 100, need a modulo.
Address_Kind Address_For(DWORD mode, int size) {
    if (mode == D3DTADDRESS_CLAMP) return Address_Kind::Clamp;
    return (size & (size - 1)) == 0 ? Address_Kind::Wrap_Mask : Address_Kind::Wrap_Modulo;
}

// The texture's sampling fields of the context, from one level of its chain.
void Use_Texture_Level(Span_Context& c, const Raster_Texture& level, DWORD address_u,
                       DWORD address_v) {
    c.texels = level.texels;
    c.tex_width = level.width;
    c.tex_height = level.height;
    c.address_u = Address_For(address_u, c.tex_width);
    c.address_v = Address_For(address_v, c.tex_height);
    c.wrap_masks = c.address_u == Address_Kind::Wrap_Mask && c.address_v == Address_Kind::Wrap_Mask;
    c.mask_u = c.tex_width - 1;
    c.mask_v = c.tex_height - 1;
}

// The triangle's pixel rows row0 .. row1 - 1 with its attribute planes.
void Draw_Filled(const Draw_Call& d, const Span_Context& context, const Planes& planes,
                 const Setup_Vertex& a, const Setup_Vertex& b, const Setup_Vertex& c, int row0,
                 int row1) {
    const Setup_Vertex* v[3] = {&a, &b, &c};
    // Three compare-and-swap steps order the vertices by Y. Only pointers move, and the planes
    // stay valid because they do not depend on vertex order.
    if (v[1]->Y < v[0]->Y) std::swap(v[0], v[1]);
    if (v[2]->Y < v[1]->Y) std::swap(v[1], v[2]);
    if (v[1]->Y < v[0]->Y) std::swap(v[0], v[1]);
    const Setup_Vertex &top = *v[0], &mid = *v[1], &bottom = *v[2];

    // The top row is included and the bottom row excluded: Y from 8 to 40 (0.5 to 2.5 pixels)
    // covers rows 1 and 2.
    const int y_top = std::max(Ceil_Div16(top.Y), row0);
    const int y_mid = Ceil_Div16(mid.Y);
    const int y_bottom = std::min(Ceil_Div16(bottom.Y), row1);
    // Past this test top.Y is less than bottom.Y, which the long edge's Init relies on.
    if (y_top >= y_bottom) return;

    // Which side the middle vertex lies on, from the long edge top -> bottom.
    const std::int64_t side = static_cast<std::int64_t>(bottom.X - top.X) * (mid.Y - top.Y) -
                              static_cast<std::int64_t>(mid.X - top.X) * (bottom.Y - top.Y);
    // With y pointing down, a negative cross product puts the middle vertex on the right: top
    // (0,0), mid (16,16), bottom (0,32) give -512.
    const bool mid_right = side < 0;

    Edge long_edge, short_edge;
    long_edge.Init(top, bottom, y_top);
    const int upper_end = std::min(y_mid, y_bottom);
    // An empty upper half, as with a flat top, is skipped, so Init never sees an edge without
    // height.
    if (y_top < upper_end) {
        short_edge.Init(top, mid, y_top);
        if (mid_right) Draw_Rows(d, context, planes, long_edge, short_edge, y_top, upper_end);
        else Draw_Rows(d, context, planes, short_edge, long_edge, y_top, upper_end);
    }
    // The long edge already stands at this row: either the upper half stepped it down to y_mid, or
    // it was set up at y_top and has not moved. Only the short edge is set up again.
    const int lower_start = std::max(y_mid, y_top);
    if (lower_start < y_bottom) {
        short_edge.Init(mid, bottom, lower_start);
        if (mid_right) Draw_Rows(d, context, planes, long_edge, short_edge, lower_start, y_bottom);
        else Draw_Rows(d, context, planes, short_edge, long_edge, lower_start, y_bottom);
    }
}

// The level nearest the triangle's texel-to-pixel ratio at its centroid. The planes hold u and
// v over w in 1/256 texels of the top level.
int Mip_Level(const Draw_Call& d, const Planes& p, const Setup_Vertex& a, const Setup_Vertex& b,
              const Setup_Vertex& c) {
    const double x = (double(a.x) + b.x + c.x) / 3, y = (double(a.y) + b.y + c.y) / 3;
    auto at = [&](int s) { return double(p.base[s]) + p.dx[s] * x + p.dy[s] * y; };
    const double w = at(OOW), u = at(UOW), v = at(VOW);
    // A 1/w that is not positive at the centroid gives no usable ratio, so the top level is taken.
    if (!(w > 0)) return 0;
    // The quotient rule for u = (u/w) / (1/w) divides by the square of 1/w; the 256 turns the
    // result into whole texels.
    const double inv = 1.0 / (w * w * 256.0);
    const double du_dx = (p.dx[UOW] * w - u * p.dx[OOW]) * inv;
    const double dv_dx = (p.dx[VOW] * w - v * p.dx[OOW]) * inv;
    const double du_dy = (p.dy[UOW] * w - u * p.dy[OOW]) * inv;
    const double dv_dy = (p.dy[VOW] * w - v * p.dy[OOW]) * inv;
    const double rho2 = std::max(du_dx * du_dx + dv_dx * dv_dx, du_dy * du_dy + dv_dy * dv_dy);
    // round(log2(rho)) >= level exactly when rho^2 >= 2^(2 level - 1).
    int level = 0;
    // The thresholds for rho squared run 2, 8, 32 and so on: 3 texels per pixel give 9, which
    // passes two of them and selects level 2 if the chain has it.
    for (double at_least = 2.0; level < d.level_count - 1 && rho2 >= at_least; at_least *= 4)
        ++level;
    return level;
}

}  // namespace

void raster_detail::Set_Up_Triangle(const Draw_Call& d, const Setup_Vertex& a,
                                    const Setup_Vertex& b, const Setup_Vertex& c,
                                    Triangle_Setup& setup) {
    // Twice the signed area, from the snapped positions so that the zero test is exact. With y
    // pointing down a positive area is clockwise on screen, hence the signs in the cull tests.
    const std::int64_t area = static_cast<std::int64_t>(b.X - a.X) * (c.Y - a.Y) -
                              static_cast<std::int64_t>(c.X - a.X) * (b.Y - a.Y);
    setup.drawn =
        area != 0 && !(d.cull == D3DCULL_CW && area > 0) && !(d.cull == D3DCULL_CCW && area < 0);
    setup.level = 0;
    // Lines interpolate between their end vertices, so wireframe leaves the planes unset; they
    // must not be read in that mode.
    if (!setup.drawn || d.wireframe) return;
    Make_Planes(d, a, b, c, setup.planes);
    if (d.level_count > 1) setup.level = Mip_Level(d, setup.planes, a, b, c);
    if (setup.level > 0) {
        // Texel coordinates of a level 2^level times smaller: an exact scale of the planes.
        const float scale = std::ldexp(1.0f, -setup.level);
        // 1/w keeps its scale: only the texel coordinates shrink with the level.
        for (int s : {UOW, VOW}) {
            setup.planes.base[s] *= scale;
            setup.planes.dx[s] *= scale;
            setup.planes.dy[s] *= scale;
        }
    }
}

// The set-up is only read, so one set-up can serve several row ranges, provided the same vertices
// are passed in the same order.
void raster_detail::Draw_Set_Up_Triangle(const Draw_Call& d, const Triangle_Setup& setup,
                                         const Setup_Vertex& a, const Setup_Vertex& b,
                                         const Setup_Vertex& c, int row0, int row1) {
    if (!setup.drawn) return;
    if (d.wireframe) {
        // Flat colours come from the first vertex, matching v0 in Make_Planes.
        const float* flat = d.flat ? a.a : nullptr;
        // Each line omits its last pixel, so going round a, b, c, a leaves every corner to the
        // line that starts there.
        Draw_Line(d, a, b, flat, row0, row1);
        Draw_Line(d, b, c, flat, row0, row1);
        Draw_Line(d, c, a, flat, row0, row1);
        return;
    }
    Draw_Filled(d, d.Context_At(setup.level), setup.planes, a, b, c, row0, row1);
}

void raster_detail::Draw_Triangle(const Draw_Call& d, const Setup_Vertex& a, const Setup_Vertex& b,
                                  const Setup_Vertex& c, int row0, int row1) {
    Triangle_Setup setup;
    Set_Up_Triangle(d, a, b, c, setup);
    Draw_Set_Up_Triangle(d, setup, a, b, c, row0, row1);
}

namespace {

Blend_Kind Blend_For(const Raster_State& s) {
    if (!s.blend) return Blend_Kind::None;
    if (s.src_blend == D3DBLEND_SRCALPHA && s.dest_blend == D3DBLEND_INVSRCALPHA)
        return Blend_Kind::Alpha;
    if (s.src_blend == D3DBLEND_SRCALPHA && s.dest_blend == D3DBLEND_ONE)
        return Blend_Kind::Additive;
    // ONE and ZERO simply replace the destination, so this pair needs no blending.
    if (s.src_blend == D3DBLEND_ONE && s.dest_blend == D3DBLEND_ZERO) return Blend_Kind::None;
    return Blend_Kind::Generic;
}

}  // namespace

// The draw call keeps pointers to the target and the layout, so both must outlive it. False means
// there is nothing to draw or nowhere to draw it.
bool raster_detail::Prepare(const Raster_State& s, const Raster_Target& t,
                            const Raster_Vertex_Layout& L, Draw_Call& d) {
    if (L.stride <= 0 || !t.colour || t.clip_x0 >= t.clip_x1 || t.clip_y0 >= t.clip_y1)
        return false;
    Span_Context& c = d.context;
    c.target = &t;
    const Raster_Texture* tex = s.texture;
    const bool textured = tex && tex->texels && tex->width > 0 && tex->height > 0;
    // A 1 by 1 size gives untextured calls valid masks and scales without a special case.
    static constexpr Raster_Texture NO_TEXTURE{nullptr, 1, 1, false, nullptr};
    Use_Texture_Level(c, textured ? *tex : NO_TEXTURE, s.address_u, s.address_v);
    c.tex_has_alpha = textured && tex->has_alpha;
    c.texture_blend = s.texture_blend;
    c.z_func = s.z_func;
    c.z_write = s.z_write;
    c.specular = s.specular && L.specular_offset >= 0;
    c.alpha_test = s.alpha_test;
    // The alpha test is worked out once for each of the 256 alpha values, leaving a table lookup
    // per pixel.
    for (int i = 0; i < 256; ++i) c.alpha_pass[i] = Compare(s.alpha_func, i, s.alpha_ref);
    c.fog_r = (s.fog_colour >> 16) & 255;
    c.fog_g = (s.fog_colour >> 8) & 255;
    c.fog_b = s.fog_colour & 255;
    c.fog_start = s.fog_start;
    c.fog_end = s.fog_end;
    // Fog from 10 to 110 gives 2.55 per unit; an empty or reversed range gives 0 instead of a
    // division by zero.
    c.fog_scale = s.fog_end > s.fog_start ? 255.0f / (s.fog_end - s.fog_start) : 0.0f;
    c.fog_uses_w = s.fog_uses_w;
    c.src_blend = s.src_blend;
    c.dest_blend = s.dest_blend;

    Fog_Kind fog = Fog_Kind::None;
    // Vertex fog takes its factor from the specular alpha, so it needs a specular field.
    if (s.fog && s.fog_table_mode == D3DFOG_NONE && L.specular_offset >= 0) fog = Fog_Kind::Vertex;
    else if (s.fog && s.fog_table_mode == D3DFOG_LINEAR) fog = Fog_Kind::Table;
    const Tex_Kind tex_kind = !textured    ? Tex_Kind::None
                              : s.bilinear ? Tex_Kind::Bilinear
                                           : Tex_Kind::Point;
    d.span = Select_Span(tex_kind, s.z_enable && t.depth, Blend_For(s), fog, c.specular);
    d.layout = &L;
    d.u_scale = static_cast<float>(c.tex_width) * 256.0f;
    d.v_scale = static_cast<float>(c.tex_height) * 256.0f;
    d.tex_offset = -1;
    if (textured && L.tex_count > 0) {
        // An index outside the layout's sets falls back to set 0. A set is two floats, so with
        // sets starting at byte 24, set 1 is at byte 32.
        const int set =
            (s.tex_coord_index >= 0 && s.tex_coord_index < L.tex_count) ? s.tex_coord_index : 0;
        d.tex_offset = L.tex_offset + 8 * set;
    }
    d.flat = s.shade_mode == D3DSHADE_FLAT;
    d.wireframe = s.fill_mode != D3DFILL_SOLID;
    d.cull = s.cull_mode;
    d.level_count = 1;
    // Level 0 lives in the main context and level k in level_context[k - 1]. The chain ends at its
    // first unusable level, so the counted levels have no holes.
    if (textured && s.mip_filter != D3DTFP_NONE && s.mip_filter != 0)
        for (const Raster_Texture* level = tex->next_level;
             level && d.level_count < RASTER_MIP_LEVELS && level->texels && level->width > 0 &&
             level->height > 0;
             level = level->next_level) {
            Span_Context& at_level = d.level_context[d.level_count - 1];
            // The copy must come after the main context is complete, since each level inherits
            // everything except its texture size, texels and addressing.
            at_level = c;
            Use_Texture_Level(at_level, *level, s.address_u, s.address_v);
            ++d.level_count;
        }
    return true;
}

Raster_Vertex_Layout Raster_Layout_For_FVF(DWORD fvf) {
    Raster_Vertex_Layout L;
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZRHW) return L;
    // Other bits would add fields or change texture coordinate sizes, and the offsets below assume
    // two floats per set.
    if (fvf & ~(D3DFVF_POSITION_MASK | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK))
        return L;
    const int tex_count = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (tex_count > 8) return L;
    // Position and 1/w take 16 bytes, and the other fields follow in FVF order: with diffuse,
    // specular and one texture set, they sit at 16, 20 and 24, and the stride is 32.
    int offset = 16;
    if (fvf & D3DFVF_DIFFUSE) L.diffuse_offset = offset, offset += 4;
    if (fvf & D3DFVF_SPECULAR) L.specular_offset = offset, offset += 4;
    if (tex_count > 0) L.tex_offset = offset;
    L.tex_count = tex_count;
    L.stride = offset + 8 * tex_count;
    return L;
}

void Raster_Draw_Indexed(const Raster_State& state, const Raster_Target& target,
                         const Raster_Vertex_Layout& layout, const void* vertices,
                         std::uint32_t vertex_count, const std::uint16_t* indices,
                         std::uint32_t index_count) {
    Draw_Call d;
    if (!vertices || !indices || !Prepare(state, target, layout, d)) return;
    const auto* base = static_cast<const std::uint8_t*>(vertices);
    Setup_Vertex v[3];
    // One or two leftover indices are ignored: 7 indices draw two triangles.
    for (std::uint32_t i = 0; i + 3 <= index_count; i += 3) {
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k) {
            const std::uint32_t index = indices[i + k];
            // The range test comes before the read, and a bad index or vertex drops only its own
            // triangle.
            ok = index < vertex_count &&
                 Load_Vertex(d, base + static_cast<std::size_t>(index) * layout.stride, v[k]);
        }
        if (ok) Draw_Triangle(d, v[0], v[1], v[2], target.clip_y0, target.clip_y1);
    }
}

void Raster_Draw_List(const Raster_State& state, const Raster_Target& target,
                      const Raster_Vertex_Layout& layout, const void* vertices,
                      std::uint32_t vertex_count) {
    Draw_Call d;
    if (!vertices || !Prepare(state, target, layout, d)) return;
    const auto* base = static_cast<const std::uint8_t*>(vertices);
    Setup_Vertex v[3];
    // Vertices are taken in separate threes, with none shared between triangles.
    for (std::uint32_t i = 0; i + 3 <= vertex_count; i += 3) {
        bool ok = true;
        for (int k = 0; k < 3 && ok; ++k)
            ok = Load_Vertex(d, base + static_cast<std::size_t>(i + k) * layout.stride, v[k]);
        if (ok) Draw_Triangle(d, v[0], v[1], v[2], target.clip_y0, target.clip_y1);
    }
}

void Raster_Decode_Texels(Raster_Texel_Format format, const void* source, int pitch, int width,
                          int height, std::uint32_t* out) {
    for (int y = 0; y < height; ++y) {
        // The source pitch is in bytes and may include padding; the output rows are packed at
        // exactly width texels.
        const auto* row = reinterpret_cast<const std::uint16_t*>(
            static_cast<const std::uint8_t*>(source) + static_cast<std::ptrdiff_t>(y) * pitch);
        std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            std::uint16_t p;
            std::memcpy(&p, row + x, 2);
            std::uint32_t a, r, g, b;
            switch (format) {
            case Raster_Texel_Format::RGB565: dst[x] = Raster_Widen_565(p); continue;
            case Raster_Texel_Format::ARGB1555:
                a = (p & 0x8000) ? 255 : 0;
                r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
                // Repeating the top bits in the low ones stretches 5 bits over the full range: 31
                // becomes 255 and 16 becomes 132.
                r = r << 3 | r >> 2, g = g << 3 | g >> 2, b = b << 3 | b >> 2;
                break;
            default:
                // Four bits times 17 repeat the digit in both halves of the byte: 15 becomes 255
                // and 8 becomes 136.
                a = ((p >> 12) & 15) * 17, r = ((p >> 8) & 15) * 17, g = ((p >> 4) & 15) * 17,
                b = (p & 15) * 17;
                break;
            }
            dst[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}
