#include "render/polygon_pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/rounding.h"
#include "render/d3d_view.h"
#include "support/view_fixture.h"

namespace {

using test_support::Vertex;

// A view of 90 degrees: scale 320 over the 640 x 480 buffer, centre (320, 240).
class Pipeline : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        Make_View(1.5707964f);
        view->Begin_Scene();
        view->Set_Texture(nullptr, 0);
    }
    void TearDown() override {
        view->End_Scene();
        View_Test::TearDown();
    }
    Batch_Chunk& Chunk() { return *view->Current_Batch()->Value; }
    // The finished vertices of the chunk.
    std::vector<Vertex_32> Vertices() {
        std::vector<Vertex_32> out(Chunk().Vertex_Count);
        std::memcpy(out.data(), Chunk().Vertices, out.size() * sizeof(Vertex_32));
        return out;
    }
    std::vector<uint16_t> Indices() {
        return std::vector<uint16_t>(Chunk().Indices, Chunk().Indices + Chunk().Index_Count);
    }
};

}  // namespace

TEST_F(Pipeline, ColoursInterpolateThroughTheProductTable) {
    EXPECT_EQ(Colour_Product(-255, 128), static_cast<uint8_t>(-128));
    EXPECT_EQ(Colour_Product(255, 255), 254);
    EXPECT_EQ(Lerp_Colour(128, 0x00000000, 0x000000FF), 0x0000007Fu);  // 127
    EXPECT_EQ(Lerp_Colour(128, 0x000000FF, 0x00000000), 0x0000007Fu);  // 255 - 128
    EXPECT_EQ(Lerp_Colour(0, 0x12345678, 0xFFFFFFFF), 0x12345678u);
    EXPECT_EQ(Lerp_Colour(255, 0x00FF0000, 0xFF00FF00), 0xFE00FE00u);
}

TEST_F(Pipeline, InsideTrianglesProjectExactly) {
    ASSERT_EQ(Emit(nullptr, 0,
                   {Vertex(0, 0, -10, 0.5f, 0.25f), Vertex(10, 0, -10), Vertex(0, 10, -10)}, 2),
              3);
    const std::vector<Vertex_32> v = Vertices();
    EXPECT_FLOAT_EQ(v[0].x, 320.0f);
    EXPECT_FLOAT_EQ(v[0].y, 240.0f);
    EXPECT_NEAR(v[1].x, 0.0f, 1e-3);    // camera x 10 at depth 10: the left edge
    EXPECT_NEAR(v[2].y, -80.0f, 1e-3);  // camera y 10: 320 pixels above the centre
    EXPECT_FLOAT_EQ(v[0].w, 0.1f);
    EXPECT_FLOAT_EQ(v[0].z, view->Depth_Scale + 0.1f * view->Depth_Offset);
    EXPECT_FLOAT_EQ(v[0].uv[0], 0.5f);
    EXPECT_EQ(Indices(), (std::vector<uint16_t>{0, 1, 2}));

    // Kind 0 gives the same vertices when nothing needs clipping.
    ASSERT_EQ(
        Emit(nullptr, 0, {Vertex(0, 0, -10, 0.5f, 0.25f), Vertex(1, 0, -10), Vertex(0, 1, -10)}, 0),
        3);
    const std::vector<Vertex_32> w = Vertices();
    EXPECT_FLOAT_EQ(w[3].x, 320.0f);
    EXPECT_FLOAT_EQ(w[3].uv[1], 0.25f);
    EXPECT_NEAR(w[4].x, 288.0f, 1e-3);
    EXPECT_EQ(Indices(), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(Pipeline, NearAndFarClipping) {
    // Wholly beyond the far plane: nothing, and the chunk is untouched.
    EXPECT_EQ(Emit(nullptr, 0, {Vertex(0, 0, -300), Vertex(1, 0, -300), Vertex(0, 1, -250)}, 0), 0);
    EXPECT_EQ(Chunk().Vertex_Count, 0);
    EXPECT_EQ(Chunk().Index_Count, 0);

    // One vertex nearer than the near plane: a quadrilateral with two vertices at z = near.
    Rounding_Mode_Scope down(Rounding_Mode::Toward_Minus_Infinity);
    ASSERT_EQ(Emit(nullptr, 0,
                   {Vertex(0, 0, 1, 0, 0, 0xFF0000FF), Vertex(0.5f, -0.5f, -10, 1, 0, 0xFF000000),
                    Vertex(-0.5f, -0.5f, -10, 0, 1, 0xFF000000)},
                   0),
              4);
    const std::vector<Vertex_32> v = Vertices();
    int at_near = 0;
    for (const Vertex_32& p : v)
        if (std::fabs(p.w - 5.0f) < 1e-4f) ++at_near;  // 1/w = 1/0.2
    EXPECT_EQ(at_near, 2);
    EXPECT_EQ(Indices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // The first crossing point lies 9.8 / 11 of the way from a far vertex (blue 0) to the near
    // one (blue 255): f = 227, floor(255 x 227 / 256).
    EXPECT_EQ(v[0].diffuse & 0xFF, 226u);

    // Crossing the far plane: clipped there, the far vertices at 1/w = 1/200.
    ASSERT_EQ(Emit(nullptr, 0, {Vertex(0, 0, -100), Vertex(100, 0, -300), Vertex(0, 100, -300)}, 0),
              3);
    int at_far = 0;
    for (const Vertex_32& p : Vertices())
        if (std::fabs(p.w - 0.005f) < 1e-7f) ++at_far;
    EXPECT_EQ(at_far, 2);
}

TEST_F(Pipeline, PolygonsUnderAPixelAreDroppedEitherWindingKept) {
    EXPECT_EQ(
        Emit(nullptr, 0, {Vertex(0, 0, -10), Vertex(0.01f, 0, -10), Vertex(0, 0.01f, -10)}, 2), 0);
    EXPECT_EQ(
        Emit(nullptr, 0, {Vertex(0, 0, -10), Vertex(0.01f, 0, -10), Vertex(0, 0.01f, -10)}, 0), 0);
    EXPECT_EQ(Emit(nullptr, 0, {Vertex(0, 0, -10), Vertex(1, 0, -10), Vertex(0, 1, -10)}, 2), 3);
    EXPECT_EQ(Emit(nullptr, 0, {Vertex(0, 1, -10), Vertex(1, 0, -10), Vertex(0, 0, -10)}, 2), 3);
    EXPECT_EQ(Chunk().Vertex_Count, 6);
}

TEST_F(Pipeline, ScreenClippingAgainstTheViewRectangle) {
    // A screen quad crossing the left and the top edge gains two vertices.
    ASSERT_EQ(Emit(nullptr, 0,
                   {Vertex(-10, -10, -0.5f, 0, 0), Vertex(30, -10, -0.5f, 1, 0),
                    Vertex(30, 30, -0.5f, 1, 1), Vertex(-10, 30, -0.5f, 0, 1)},
                   1),
              4);
    std::vector<Vertex_32> v = Vertices();
    for (const Vertex_32& p : v) {
        EXPECT_GE(p.x, 0.0f);
        EXPECT_GE(p.y, 0.0f);
        EXPECT_FLOAT_EQ(p.w, 0.5f);
    }
    EXPECT_FLOAT_EQ(v[0].uv[0], 0.25f);  // u interpolated with the position

    // Two corners cut off: a hexagon.
    ASSERT_EQ(Emit(nullptr, 0,
                   {Vertex(-10, 100, -0.5f), Vertex(100, -10, -0.5f), Vertex(210, 100, -0.5f),
                    Vertex(100, 210, -0.5f)},
                   1),
              6);
    // Wholly left of the rectangle: nothing.
    const int before = Chunk().Vertex_Count;
    EXPECT_EQ(Emit(nullptr, 0,
                   {Vertex(-30, 0, -0.5f), Vertex(-10, 0, -0.5f), Vertex(-10, 20, -0.5f),
                    Vertex(-30, 20, -0.5f)},
                   1),
              0);
    EXPECT_EQ(Chunk().Vertex_Count, before);

    // A camera-space quad reaching past the right of the view (kind 0) is clipped on the
    // screen; u runs from 0 at x 320 to 1 at x 960.
    const int first = Chunk().Vertex_Count;
    ASSERT_EQ(Emit(nullptr, 0,
                   {Vertex(0, -1, -10, 0, 0), Vertex(-20, -1, -10, 1, 0), Vertex(-20, 1, -10, 1, 1),
                    Vertex(0, 1, -10, 0, 1)},
                   0),
              4);
    v = Vertices();
    EXPECT_NEAR(v[first + 1].x, 639.55f, 1e-3);
    EXPECT_NEAR(v[first + 1].uv[0], (639.55 - 320) / 640, 1e-4);
}

TEST_F(Pipeline, OffsetViewportsMoveTheFinishedVertices) {
    view->End_Scene();
    ASSERT_EQ(view->Set_Viewport_Offset(100, 50, 419, 289), 0);
    view->Begin_Scene();
    ASSERT_EQ(Emit(nullptr, 0, {Vertex(0, 0, -10), Vertex(1, 0, -10), Vertex(0, 1, -10)}, 2), 3);
    EXPECT_FLOAT_EQ(Vertices()[0].x, 100 + 160.0f);
    EXPECT_FLOAT_EQ(Vertices()[0].y, 50 + 120.0f);
    ASSERT_EQ(
        Emit(nullptr, 0, {Vertex(5, 5, -0.5f), Vertex(50, 5, -0.5f), Vertex(5, 50, -0.5f)}, 3), 3);
    EXPECT_FLOAT_EQ(Vertices()[3].x, 105.0f);
}

TEST_F(Pipeline, OcclusionTakesPolygonsUnderTwelveVertices) {
    view->Occlusion_Active = 1;
    ASSERT_EQ(Emit(nullptr, 0,
                   {Vertex(100, 100, -0.5f), Vertex(200, 100, -0.5f), Vertex(200, 200, -0.5f),
                    Vertex(100, 200, -0.5f)},
                   3),
              4);
    EXPECT_TRUE(view->Occlusion->Is_Covered(75, 75));  // (150, 150) at half scale
    EXPECT_FALSE(view->Occlusion->Is_Covered(120, 120));

    // Twelve vertices after clipping: drawn but not filled.
    void* at = view->Set_Texture(nullptr, 0);
    std::vector<Vertex_32> ring;
    for (int i = 0; i < 12; ++i) {
        const double a = 6.2831853 * i / 12;
        ring.push_back(Vertex(static_cast<float>(500 + 40 * std::cos(a)),
                              static_cast<float>(300 + 40 * std::sin(a)), -0.5f));
    }
    std::memcpy(at, ring.data(), ring.size() * sizeof(Vertex_32));
    EXPECT_EQ(view->Emit_Polygon(12, 3, 1), 12);
    EXPECT_FALSE(view->Occlusion->Is_Covered(250, 150));
}
