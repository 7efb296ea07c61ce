#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/raster/raster.h"
#include "support/raster_canvas.h"

using test_support::Raster_Canvas;
using test_support::Tl_Vertex;

namespace {

Tl_Vertex V(float x, float y, std::uint32_t diffuse = 0xFFFFFFFF, float u = 0, float v = 0,
            float z = 0.5f, float rhw = 1.0f, std::uint32_t specular = 0xFF000000) {
    return {x, y, z, rhw, diffuse, specular, u, v};
}

// Two triangles covering the axis-aligned rectangle.
std::vector<Tl_Vertex> Quad(float x0, float y0, float x1, float y1,
                            std::uint32_t diffuse = 0xFFFFFFFF, float u0 = 0, float v0 = 0,
                            float u1 = 1, float v1 = 1, float z = 0.5f) {
    return {V(x0, y0, diffuse, u0, v0, z), V(x1, y0, diffuse, u1, v0, z),
            V(x1, y1, diffuse, u1, v1, z), V(x0, y0, diffuse, u0, v0, z),
            V(x1, y1, diffuse, u1, v1, z), V(x0, y1, diffuse, u0, v1, z)};
}

void Expect_Golden(const std::string& name, const Raster_Canvas& canvas) {
    EXPECT_EQ(test_support::Compare_With_Golden(LS_TEST_DIR, name, canvas), "");
}

// Each draw adds one unit of red; a pixel's red count says how often it was drawn.
Raster_State Counting_State() {
    Raster_State s;
    s.blend = true;
    s.src_blend = D3DBLEND_ONE;
    s.dest_blend = D3DBLEND_ONE;
    return s;
}
constexpr std::uint32_t ONE_RED = 0xFF080000;  // red 8 = one step of the 5-bit channel

struct Texture_Image {
    std::vector<std::uint32_t> texels;
    Raster_Texture texture;
};

Texture_Image Checker(int size, std::uint32_t a, std::uint32_t b, bool has_alpha = false) {
    Texture_Image t;
    t.texels.resize(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t.texels[y * size + x] = ((x + y) & 1) ? b : a;
    t.texture = {t.texels.data(), size, size, has_alpha};
    return t;
}

TEST(Raster, SharedEdgesOfAJitteredMeshLeaveNoGapAndNoDoubleWrite) {
    // A 6x6 grid of cells over [2, 30) with jittered inner vertices, cells split along alternating
    // diagonals and triangles of both windings: every pixel centre inside is drawn exactly once.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-1.9f, 1.9f);
    const int n = 6;
    const float step = 28.0f / n;
    std::vector<Tl_Vertex> grid;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float x = 2 + i * step, y = 2 + j * step;
            if (i > 0 && i < n) x += jitter(random);
            if (j > 0 && j < n) y += jitter(random);
            grid.push_back(V(x, y, ONE_RED));
        }
    std::vector<std::uint16_t> indices;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const std::uint16_t a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            const bool flip = (i + j) & 1;
            std::vector<std::uint16_t> cell = flip ? std::vector<std::uint16_t>{a, b, d, a, d, c}
                                                   : std::vector<std::uint16_t>{a, b, c, b, d, c};
            if (i & 1) std::swap(cell[1], cell[2]);  // the other winding
            indices.insert(indices.end(), cell.begin(), cell.end());
        }
    Raster_Canvas canvas(32, 32);
    canvas.Draw(Counting_State(), grid, indices);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int expected = (x >= 2 && x < 30 && y >= 2 && y < 30) ? 1 : 0;
            ASSERT_EQ(canvas.At(x, y) >> 11, expected) << "pixel " << x << ", " << y;
        }
}

TEST(Raster, PixelCentresOnTopAndLeftEdgesAreDrawnOnRightAndBottomNot) {
    Raster_Canvas canvas(8, 8);
    canvas.Draw(Counting_State(), Quad(1, 1, 3, 4, ONE_RED));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(canvas.At(x, y) >> 11, (x >= 1 && x < 3 && y >= 1 && y < 4) ? 1 : 0)
                << x << ", " << y;
}

TEST(Raster, DegenerateAndInvalidTrianglesDrawNothing) {
    Raster_Canvas canvas(16, 16);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Tl_Vertex> v = {
        V(1, 1),   V(8, 8), V(15, 15),                               // collinear
        V(2, 2),   V(2, 2), V(9, 3),                                 // two equal corners
        V(nan, 1), V(9, 1), V(9, 9),                                 // not a number
        V(1, 1),   V(9, 1), V(9, 9, 0xFFFFFFFF, 0, 0, 0.5f, 0.0f)};  // 1/w of 0
    canvas.Draw(Counting_State(), v);
    Raster_Canvas::Finish();
    for (std::uint16_t p : canvas.Colour) ASSERT_EQ(p, 0);
    // An index past the vertices drops its triangle only.
    canvas.Draw(Counting_State(), {V(1, 1, ONE_RED), V(9, 1, ONE_RED), V(9, 9, ONE_RED)},
                {0, 1, 7, 0, 1, 2});
    EXPECT_EQ(canvas.At(7, 2) >> 11, 1);
}

TEST(Raster, HugeTrianglesAreClippedToTheTarget) {
    Raster_Canvas canvas(16, 16);
    canvas.Draw(Counting_State(),
                {V(-5000, -5000, ONE_RED), V(90000, -10, ONE_RED), V(-10, 90000, ONE_RED)});
    Raster_Canvas::Finish();
    for (std::uint16_t p : canvas.Colour) ASSERT_EQ(p >> 11, 1);
}

TEST(Raster, ChannelsWidenByBitReplication) {
    std::uint16_t texels[3] = {0x8000 | (1 << 10) | (31 << 5) | 16, 0x7FFF, 0};
    std::uint32_t out[3];
    Raster_Decode_Texels(Raster_Texel_Format::ARGB1555, texels, 6, 3, 1, out);
    EXPECT_EQ(out[0], 0xFF08FF84u);
    EXPECT_EQ(out[1], 0x00FFFFFFu);
    std::uint16_t t4[2] = {0x1F80, 0xF00F};
    Raster_Decode_Texels(Raster_Texel_Format::ARGB4444, t4, 4, 2, 1, out);
    EXPECT_EQ(out[0], 0x11FF8800u);
    EXPECT_EQ(out[1], 0xFF0000FFu);
    EXPECT_EQ(Raster_Widen_565(0x8410), 0xFF848284u);
    EXPECT_EQ(Raster_Narrow_565(0xFF848284u), 0x8410);
}

TEST(Raster, AlphaBlendOfHalfWhiteOverBlackGivesHalfGrey) {
    Raster_State s;
    s.blend = true;
    s.src_blend = D3DBLEND_SRCALPHA;
    s.dest_blend = D3DBLEND_INVSRCALPHA;
    Raster_Canvas canvas(4, 4);
    canvas.Draw(s, Quad(0, 0, 4, 4, 0x80FFFFFF));
    // 255 x (128 + 1) / 256 = 128: 16 of 31 in red and blue, 32 of 63 in green.
    EXPECT_EQ(canvas.At(1, 1), (16 << 11) | (32 << 5) | 16);
}

TEST(Raster, GouraudColoursAndSpecular) {
    Raster_Canvas canvas(32, 32);
    Raster_State s;
    canvas.Draw(s, {V(1, 1, 0xFFFF0000), V(31, 4, 0xFF00FF00), V(6, 31, 0xFF0000FF)});
    s.specular = true;
    canvas.Draw(s, {V(31, 10, 0xFF202020, 0, 0, 0.5f, 1, 0xFF000000),
                    V(31, 31, 0xFF202020, 0, 0, 0.5f, 1, 0xFFFFC000),
                    V(14, 31, 0xFF202020, 0, 0, 0.5f, 1, 0xFF0040FF)});
    Expect_Golden("gouraud_specular", canvas);
}

TEST(Raster, NearerSurfacesHideFartherOnesWhateverTheOrder) {
    Raster_Canvas canvas(32, 32);
    Raster_State s;
    s.z_enable = true;
    // A red triangle tilted in depth pierces a flat green one; a blue one lies behind both and is
    // drawn last.
    canvas.Draw(s, {V(2, 4, 0xFF00FF00, 0, 0, 0.5f), V(30, 4, 0xFF00FF00, 0, 0, 0.5f),
                    V(16, 30, 0xFF00FF00, 0, 0, 0.5f)});
    canvas.Draw(s, {V(4, 2, 0xFFFF0000, 0, 0, 0.2f), V(28, 10, 0xFFFF0000, 0, 0, 0.8f),
                    V(4, 28, 0xFFFF0000, 0, 0, 0.8f)});
    canvas.Draw(s, Quad(0, 0, 32, 32, 0xFF0000FF, 0, 0, 1, 1, 0.9f));
    Expect_Golden("z_order", canvas);
    // Equal depth passes LESSEQUAL; a write mask keeps the stored depth.
    const std::uint16_t stored = canvas.Z_At(16, 8);
    s.z_write = false;
    canvas.Draw(s, Quad(15, 7, 17, 9, 0xFFFFFFFF, 0, 0, 1, 1, 0.0f));
    EXPECT_EQ(canvas.At(16, 8), 0xFFFF);
    EXPECT_EQ(canvas.Z_At(16, 8), stored);
}

TEST(Raster, BilinearTexturesWrapAndClamp) {
    Texture_Image checker = Checker(4, 0xFFFF0000, 0xFFFFFF00);
    checker.texels[0] = 0xFF0000FF;  // mark texel (0, 0)
    Raster_Canvas canvas(48, 24);
    Raster_State s;
    s.texture = &checker.texture;
    s.bilinear = true;
    s.texture_blend = D3DTBLEND_DECAL;
    s.address_u = s.address_v = D3DTADDRESS_WRAP;
    canvas.Draw(s, Quad(0, 0, 24, 24, 0xFFFFFFFF, -0.5f, -0.5f, 1.5f, 1.5f));
    s.address_u = s.address_v = D3DTADDRESS_CLAMP;
    canvas.Draw(s, Quad(24, 0, 48, 24, 0xFFFFFFFF, -0.5f, -0.5f, 1.5f, 1.5f));
    Expect_Golden("texture_wrap_clamp", canvas);
}

TEST(Raster, PerspectiveCorrectTexturing) {
    Texture_Image checker = Checker(8, 0xFF000000, 0xFFFFFFFF);
    Raster_Canvas canvas(32, 32);
    Raster_State s;
    s.texture = &checker.texture;
    s.texture_blend = D3DTBLEND_DECAL;
    // A floor receding to the top: the far edge has 1/w a quarter of the near edge's.
    std::vector<Tl_Vertex> v = {{10, 2, 0.5f, 0.25f, 0xFFFFFFFF, 0xFF000000, 0, 0},
                                {22, 2, 0.5f, 0.25f, 0xFFFFFFFF, 0xFF000000, 1, 0},
                                {31, 30, 0.5f, 1.0f, 0xFFFFFFFF, 0xFF000000, 1, 1},
                                {1, 30, 0.5f, 1.0f, 0xFFFFFFFF, 0xFF000000, 0, 1}};
    canvas.Draw(s, v, {0, 1, 2, 0, 2, 3});
    Expect_Golden("perspective", canvas);
}

TEST(Raster, TextureBlendModes) {
    // 4444 texture: opaque red left half, half-transparent green right half.
    std::vector<std::uint32_t> texels = {0xFFFF0000, 0x8000FF00, 0xFFFF0000, 0x8000FF00};
    Raster_Texture texture{texels.data(), 2, 2, true};
    Raster_Canvas canvas(48, 16, (8 << 11) | (16 << 5) | 24);
    Raster_State s;
    s.texture = &texture;
    s.blend = true;
    s.src_blend = D3DBLEND_SRCALPHA;
    s.dest_blend = D3DBLEND_INVSRCALPHA;
    s.address_u = s.address_v = D3DTADDRESS_CLAMP;
    const std::uint32_t diffuse = 0x80C0C0FF;
    for (DWORD mode : {D3DTBLEND_DECAL, D3DTBLEND_MODULATE, D3DTBLEND_MODULATEALPHA}) {
        s.texture_blend = mode;
        const float x = 16.0f * (mode == D3DTBLEND_DECAL ? 0 : mode == D3DTBLEND_MODULATE ? 1 : 2);
        canvas.Draw(s, Quad(x, 0, x + 16, 16, diffuse));
    }
    Expect_Golden("texture_blend", canvas);
}

TEST(Raster, FrameBlendModes) {
    // Stripes of the destination, then one column per blend: alpha, additive, decal's
    // (INVSRCALPHA, ONE) and opaque.
    Raster_Canvas canvas(32, 16);
    Raster_State s;
    for (int y = 0; y < 16; y += 4) canvas.Draw(s, Quad(0, y, 32, y + 2, 0xFF2040C0));
    s.blend = true;
    const DWORD blends[4][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                                {D3DBLEND_INVSRCALPHA, D3DBLEND_ONE},
                                {D3DBLEND_ONE, D3DBLEND_ZERO}};
    for (int i = 0; i < 4; ++i) {
        s.src_blend = blends[i][0];
        s.dest_blend = blends[i][1];
        canvas.Draw(s, Quad(8.0f * i, 0, 8.0f * i + 8, 16, 0x60FFA020));
    }
    Expect_Golden("frame_blend", canvas);
}

TEST(Raster, AlphaTestDropsTransparentTexelsBeforeZWrite) {
    std::vector<std::uint32_t> texels = {0xFFFFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0xFFFFFFFF};
    Raster_Texture texture{texels.data(), 2, 2, true};
    Raster_Canvas canvas(16, 16);
    Raster_State s;
    s.texture = &texture;
    s.z_enable = true;
    s.alpha_test = true;
    s.alpha_func = D3DCMP_GREATER;
    s.alpha_ref = 0;
    s.address_u = s.address_v = D3DTADDRESS_CLAMP;
    canvas.Draw(s, Quad(0, 0, 16, 16, 0xFFFFFFFF, 0, 0, 1, 1, 0.25f));
    Expect_Golden("alpha_test", canvas);
    EXPECT_EQ(canvas.At(2, 2), 0xFFFF);
    EXPECT_EQ(canvas.Z_At(2, 2), 16384);  // 0.25 x 65535 rounded
    EXPECT_EQ(canvas.At(13, 2), 0);
    EXPECT_EQ(canvas.Z_At(13, 2), 0xFFFF);
}

TEST(Raster, VertexAndTableFog) {
    Raster_Canvas canvas(32, 32);
    Raster_State s;
    s.fog = true;
    s.fog_colour = 0xFF80A0FF;
    // Vertex fog: the specular alpha falls from 255 (clear) to 0 (all fog) from left to right.
    std::vector<Tl_Vertex> v = {V(0, 0, 0xFFFF4000, 0, 0, 0.5f, 1, 0xFF000000),
                                V(32, 0, 0xFFFF4000, 0, 0, 0.5f, 1, 0x00000000),
                                V(32, 16, 0xFFFF4000, 0, 0, 0.5f, 1, 0x00000000),
                                V(0, 16, 0xFFFF4000, 0, 0, 0.5f, 1, 0xFF000000)};
    canvas.Draw(s, v, {0, 1, 2, 0, 2, 3});
    // Table fog by eye depth: w from 10 at the left to 200 at the right, fog from 20 to 80.
    s.fog_table_mode = D3DFOG_LINEAR;
    s.fog_uses_w = true;
    s.fog_start = 20;
    s.fog_end = 80;
    v = {V(0, 16, 0xFFFF4000, 0, 0, 0.5f, 1 / 10.0f), V(32, 16, 0xFFFF4000, 0, 0, 0.5f, 1 / 200.0f),
         V(32, 32, 0xFFFF4000, 0, 0, 0.5f, 1 / 200.0f),
         V(0, 32, 0xFFFF4000, 0, 0, 0.5f, 1 / 10.0f)};
    canvas.Draw(s, v, {0, 1, 2, 0, 2, 3});
    Expect_Golden("fog", canvas);
    EXPECT_EQ(canvas.At(0, 0), 0xFA00);    // clear
    EXPECT_EQ(canvas.At(1, 20), 0xFA00);   // nearer than the fog start
    EXPECT_EQ(canvas.At(31, 20), 0x851F);  // beyond the fog end: the fog colour
}

TEST(Raster, WireframeDrawsEdgesOnly) {
    Raster_Canvas canvas(32, 32);
    Raster_State s;
    s.fill_mode = D3DFILL_WIREFRAME;
    canvas.Draw(s, {V(2, 2, 0xFFFFFF00), V(29, 6, 0xFF00FFFF), V(8, 29, 0xFFFF00FF)});
    Expect_Golden("wireframe", canvas);
    EXPECT_EQ(canvas.At(12, 12), 0);  // inside stays empty
    EXPECT_NE(canvas.At(2, 2), 0);
}

TEST(Raster, CullingByWinding) {
    Raster_Canvas canvas(8, 8);
    Raster_State s = Counting_State();
    s.cull_mode = D3DCULL_CCW;
    canvas.Draw(
        s, {V(0, 0, ONE_RED), V(8, 0, ONE_RED), V(0, 8, ONE_RED)});  // clockwise on screen: kept
    canvas.Draw(
        s, {V(0, 0, ONE_RED), V(0, 8, ONE_RED), V(8, 0, ONE_RED)});  // counter-clockwise: culled
    EXPECT_EQ(canvas.At(1, 1) >> 11, 1);
}

}  // namespace

TEST(Raster, AMipFilterSamplesTheLevelNearestEachTrianglesTexelRatio) {
    // A 16 x 16 chain of three levels, each one solid colour.
    const std::uint32_t colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    std::vector<std::uint32_t> texels[3];
    Raster_Texture levels[3];
    for (int l = 2; l >= 0; --l) {
        const int size = 16 >> l;
        texels[l].assign(static_cast<std::size_t>(size) * size, colours[l]);
        levels[l] = {texels[l].data(), size, size, false, l < 2 ? &levels[l + 1] : nullptr};
    }
    struct Case {
        DWORD filter;
        float side;  // pixels the whole texture covers
        std::uint32_t colour;
    };
    const Case cases[] = {
        {D3DTFP_POINT, 16, colours[0]},  // one texel a pixel
        {D3DTFP_POINT, 12, colours[0]},  // ratio 1.33 rounds to the top level
        {D3DTFP_POINT, 8, colours[1]},   // two texels a pixel
        {D3DTFP_POINT, 4, colours[2]},   //
        {D3DTFP_POINT, 2, colours[2]},   // past the chain: its last level
        {D3DTFP_LINEAR, 8, colours[1]},  // linear mipping takes the nearest level too
        {D3DTFP_POINT, 40, colours[0]},  // magnified
        {D3DTFP_NONE, 4, colours[0]},    // no mip filter: the top level only
    };
    for (const Case& c : cases) {
        Raster_Canvas canvas(48, 48);
        Raster_State s;
        s.texture = &levels[0];
        s.texture_blend = D3DTBLEND_DECAL;
        s.mip_filter = c.filter;
        canvas.Draw(s, Quad(0, 0, c.side, c.side));
        EXPECT_EQ(canvas.At(1, 1), Raster_Narrow_565(c.colour)) << c.filter << " " << c.side;
    }
}
