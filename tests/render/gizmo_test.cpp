/*
 * These tests draw boxes, arrow heads and thick segments and check the polygons they emit. The
 * fixture swaps in a recording view and keeps a scene open around each test, so the camera-space
 * corners can be read back by polygon index. Most cases leave the eye at the origin, where world
 * coordinates can be compared directly. The frame tests at the end use an ordinary view instead
 * and compare the presented pixels with stored images.
 */
#include "render/gizmo.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "render/D3DClass.h"
#include "support/raster_canvas.h"
#include "support/view_fixture.h"

namespace {

using Point = std::array<float, 3>;

// Opens a scene on a recording view before each test and closes it afterwards. The fog range of 0
// to 300 is set for all of them, but corners carry fog values just where a test turns the view's
// switch on.
class Gizmo : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        recording = Make_Recording_View();
        Set_Linear_Fog(0, 300);
        recording->Fog_Switch = 0;  // the device fogs: the corners carry no fog of their own
        recording->Begin_Scene();
    }
    void TearDown() override {
        recording->End_Scene();
        View_Test::TearDown();
    }
    // The camera-space corners of polygon i, as they were emitted.
    std::vector<Point> Corners(size_t i) const {
        std::vector<Point> out;
        for (const Vertex_40& v : recording->Polygons.at(i).Vertices)
            out.push_back({v.x, v.y, v.z});
        return out;
    }
    test_support::Recording_View* recording = nullptr;
};

// Compares corners in order, so a face with the right points in another sequence fails too. The
// sizes are asserted first because both lists are indexed together, and the small tolerance allows
// for rounding in the transforms.
void Expect_Near(const std::vector<Point>& got, const std::vector<Point>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[i][c], want[i][c], 1e-5) << i << " " << c;
}

TEST_F(Gizmo, BoxEmitsSixQuadsOfItsCornersInTheFixedOrder) {
    // The eye at the origin looking down -z: world and camera space coincide.
    Draw_Box(view, 1, 2, -10, -1, 0, -12, 0x80FF8000);
    ASSERT_EQ(recording->Polygons.size(), 6u);
    EXPECT_EQ(recording->Set_Texture_Calls, 1);
    // The first four corners go round the rectangle at the first depth and the next four repeat it
    // at the second, so corner i + 4 lies straight behind corner i.
    const Point c[8] = {{1, 2, -10}, {-1, 2, -10}, {-1, 0, -10}, {1, 0, -10},
                        {1, 2, -12}, {-1, 2, -12}, {-1, 0, -12}, {1, 0, -12}};
    // In this order the faces are z = -10, x = 1, z = -12, y = 2, x = -1 and y = 0. Corner order
    // matters as well as membership, since each face is compared corner by corner.
    const int faces[6][4] = {{0, 1, 2, 3}, {0, 3, 7, 4}, {4, 5, 6, 7},
                             {4, 5, 1, 0}, {5, 1, 2, 6}, {3, 2, 6, 7}};
    for (int f = 0; f < 6; ++f) {
        const test_support::Recorded_Polygon& polygon = recording->Polygons[f];
        EXPECT_EQ(polygon.Material_Used, nullptr);
        EXPECT_EQ(polygon.Render_Flags, RENDER_FLAGS_GIZMO);
        EXPECT_EQ(polygon.Kind, 0);
        EXPECT_EQ(polygon.Group, 1);
        Expect_Near(Corners(f), {c[faces[f][0]], c[faces[f][1]], c[faces[f][2]], c[faces[f][3]]});
        for (const Vertex_40& v : polygon.Vertices) {
            EXPECT_EQ(v.diffuse, 0x80FF8000u);
            EXPECT_EQ(v.specular, 0u);
            EXPECT_EQ(v.uv[0], 0.0f);
            EXPECT_EQ(v.uv[1], 0.0f);
        }
    }
    // Faces seen edge-on from the eye are dropped by the pipeline; the two facing ends are kept.
    EXPECT_EQ(recording->Polygons[0].Kept, 4);
}

TEST_F(Gizmo, BoxCornersGoThroughTheViewMatrixAndEqualCornersStillGiveSixQuads) {
    Matrix_4x3 eye;  // the eye at x = 5
    eye.m[3][0] = 5;
    view->Set_View_Matrix(eye);
    // Both corners are the same point, and with the eye at x = 5 it becomes (0, 0, -10) in camera
    // space. The box is still emitted as six quads, which the later pipeline stage drops.
    Draw_Box(view, 5, 0, -10, 5, 0, -10, 0xFFFFFFFF);
    ASSERT_EQ(recording->Polygons.size(), 6u);
    for (size_t f = 0; f < 6; ++f) {
        Expect_Near(Corners(f), std::vector<Point>(4, Point{0, 0, -10}));
        EXPECT_EQ(recording->Polygons[f].Kept, 0);  // under one pixel
    }
}

TEST_F(Gizmo, CornersCarryTheFogOfTheirDepthWhereTheViewFogsInSoftware) {
    recording->Fog_Switch = 1;
    Draw_Box(view, -1, -1, -20, 1, 1, -120, 0xFFFFFFFF);
    // Polygon 0 starts at corner 0, at depth -20, and polygon 2 starts at corner 4, at depth -120.
    // Both depths lie inside the fog range, so their values differ, and the nearer corner has the
    // larger one.
    const Vertex_40& near_corner = recording->Polygons[0].Vertices[0];
    const Vertex_40& far_corner = recording->Polygons[2].Vertices[0];
    EXPECT_EQ(near_corner.specular, Camera::Fog_Alpha(-20));
    EXPECT_EQ(far_corner.specular, Camera::Fog_Alpha(-120));
    EXPECT_GT(near_corner.specular, far_corner.specular);
}

TEST_F(Gizmo, ArrowHeadPutsItsApexTenUnitsAlongTheDirectionWhateverItsLength) {
    // The direction has length 3 to show that it is normalised: the apex lands at -20 + 10 = -10,
    // where the raw vector would give another distance.
    const Vector_3D position(0, 0, -20), direction(0, 0, 3), up(0, 1, 0);
    Draw_Arrow_Head(&position, &direction, &up, view, 0xFF00FF00);
    ASSERT_EQ(recording->Polygons.size(), 4u);
    // Frame: row 2 = +z, row 0 = up x row 2 = +x, row 1 = +y.
    const Point b0{-0.25f, 0, -20}, b1{-0.25f, 0.25f, -20}, b2{0.25f, 0.25f, -20},
        b3{0.25f, 0, -20}, apex{0, 0, -10};
    // Each triangle has the apex as its middle vertex. The last one runs from b0 to b3 instead of
    // closing the loop from b3 to b0, and the base itself gets no polygon.
    Expect_Near(Corners(0), {b0, apex, b1});
    Expect_Near(Corners(1), {b1, apex, b2});
    Expect_Near(Corners(2), {b2, apex, b3});
    Expect_Near(Corners(3), {b0, apex, b3});
    for (const auto& polygon : recording->Polygons) {
        EXPECT_EQ(polygon.Render_Flags, RENDER_FLAGS_GIZMO);
        EXPECT_EQ(polygon.Vertices[1].diffuse, 0xFF00FF00u);
    }
}

Point Minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length(const Point& a) { return std::sqrt(Dot(a, a)); }

TEST_F(Gizmo, ThickSegmentAlongXIsAnOpenBoxOfCrossSectionPointFourByPointTwo) {
    Draw_Thick_Segment(view, Vector_3D(-2, 0, -10), Vector_3D(2, 0, -10), 0xFF0000FF, 0.2f);
    ASSERT_EQ(recording->Polygons.size(), 4u);   // the ends stay open
    const std::vector<Point> side = Corners(0);  // C0, C1, C2, C3
    const std::vector<Point> face = Corners(3);  // C0, C4, C5, C1
    // The three edges that leave C0 are C1 along the segment, C4 across it and C3 for the height.
    // Checking their lengths and that they are mutually perpendicular fixes the shape of the box
    // without fixing which way it is turned.
    const Point along = Minus(side[1], side[0]), across = Minus(face[1], face[0]),
                height = Minus(side[3], side[0]);
    EXPECT_NEAR(Length(along), 4, 1e-5);
    // The width is twice the thickness argument and the height equals it: 0.2 gives 0.4 by 0.2.
    EXPECT_NEAR(Length(across), 0.4, 1e-5);
    EXPECT_NEAR(Length(height), 0.2, 1e-5);
    EXPECT_NEAR(Dot(along, across), 0, 1e-5);
    EXPECT_NEAR(Dot(along, height), 0, 1e-5);
    EXPECT_NEAR(Dot(across, height), 0, 1e-5);
    // That face holds the segment: the midpoints of its short edges are the ends.
    for (int c = 0; c < 3; ++c) {
        // C0 and C4 surround the start and C5 and C1 the end. The segment therefore runs down the
        // middle of this face, and the body of the box lies to one side of it, not around it.
        EXPECT_NEAR((face[0][c] + face[1][c]) / 2, (Point{-2, 0, -10})[c], 1e-5);
        EXPECT_NEAR((face[2][c] + face[3][c]) / 2, (Point{2, 0, -10})[c], 1e-5);
    }
}

TEST_F(Gizmo, ThickSegmentNeedsOneUnitInXOrZ) {
    Draw_Thick_Segment(view, Vector_3D(0, 0, 0), Vector_3D(0, 5, 0.5), 0xFFFFFFFF, 1);
    // The differences in x and z are both 0.9. Their combined length is about 1.27, yet nothing is
    // drawn, because each axis is tested by itself and the 8 units in y do not count.
    Draw_Thick_Segment(view, Vector_3D(3, 0, -9), Vector_3D(3.9, -8, -9.9), 0xFFFFFFFF, 1);
    EXPECT_TRUE(recording->Polygons.empty());
    EXPECT_EQ(recording->Set_Texture_Calls, 0);
    // A difference of exactly one unit in z is enough.
    Draw_Thick_Segment(view, Vector_3D(0, 0, -10), Vector_3D(0, 5, -11), 0xFFFFFFFF, 1);
    EXPECT_EQ(recording->Polygons.size(), 4u);
}

TEST_F(Gizmo, ThickSegmentWhoseUpVectorVanishesTakesTheXAxis) {
    // d = (0, a, -a): (d.y + d.z, -d.x, -d.x) is zero.
    Draw_Thick_Segment(view, Vector_3D(0, 0, -10), Vector_3D(0, 3, -13), 0xFFFFFFFF, 0.5f);
    ASSERT_EQ(recording->Polygons.size(), 4u);
    // Normalising a zero up vector would divide by zero and spread NaN into the corners, so each
    // coordinate must be finite.
    for (size_t f = 0; f < 4; ++f)
        for (const Point& p : Corners(f))
            for (float x : p) EXPECT_TRUE(std::isfinite(x));
    // The cross-section keeps its size, its height (C0 -> C3) along the x axis.
    const std::vector<Point> side = Corners(0);  // C0, C1, C2, C3
    const Point height = Minus(side[3], side[0]);
    EXPECT_NEAR(height[0], 0.5, 1e-5);
    EXPECT_NEAR(Length(height), 0.5, 1e-5);
    // C0 to C4 is the width, twice the thickness of 0.5.
    EXPECT_NEAR(Length(Minus(Corners(3)[1], side[0])), 1.0, 1e-5);
}

// Golden frames: each gizmo alone, drawn through the whole view path and shown headless.
class Gizmo_Frame : public test_support::View_Test {
protected:
    static constexpr int W = 96, H = 72;
    // Runs the given drawing code inside a scene with a fixed eye, fog range and viewport, then
    // compares the presented pixels with the stored image of that name. The callable is run after
    // Begin_Scene and before End_Scene, so it needs to do nothing but draw.
    template <class Draw>
    void Expect_Frame(const char* name, Draw draw) {
        ASSERT_EQ(view->Set_Viewport_Offset(0, 0, W - 1, H - 1), 0);
        Set_Linear_Fog(50, 100);
        Matrix_4x3 eye;
        eye.Set_Frame(Vector_3D(1.2, 1.6, 2.4), Vector_3D(1.2, 1.6, 2.4), Vector_3D(0, 1, 0));
        view->Set_View_Matrix(eye);
        D3DRECT all{0, 0, 640, 480};
        // The whole target is cleared although a corner of it is compared, so that leftovers of an
        // earlier frame cannot affect colour or depth.
        D3D_Viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        view->Begin_Scene();
        draw();
        view->End_Scene();
        ASSERT_EQ(device->Present(), 1);
        const Headless_Frame& shown = (*ui)->Last_Frame();
        EXPECT_EQ(test_support::Compare_Pixels_With_Golden(
                      std::string(LS_TEST_DIR) + "/view_golden/" + name + ".png",
                      shown.pixels.data(), W, H, shown.width),
                  "");
    }
};

TEST_F(Gizmo_Frame, Box) {
    Expect_Frame("gizmo_box", [&] {
        // The first box names its smaller x and z first and the second its larger ones, so both
        // corner orders are drawn. The boxes meet at y = 0.5, and their alpha values differ.
        Draw_Box(view, -1, -1, -1, 1, 0.5, 1, 0xC0FFC040);
        Draw_Box(view, 0.5, 0.5, 0.5, -0.5, 2, -0.5, 0x8040A0FF);
    });
}

TEST_F(Gizmo_Frame, ArrowHead) {
    Expect_Frame("gizmo_arrow_head", [&] {
        // The up vector is not perpendicular to this direction, so the frame has to be squared up
        // before the base is placed.
        const Vector_3D position(-1, -0.5, 0), direction(1, 0.1, -2), up(0, 1, 0);
        Draw_Arrow_Head(&position, &direction, &up, view, 0xE0FF4040);
    });
}

TEST_F(Gizmo_Frame, ThickSegments) {
    Expect_Frame("gizmo_thick_segment", [&] {
        Draw_Thick_Segment(view, Vector_3D(-2, 0, 0), Vector_3D(2, 1, 0), 0xFF40FF40, 0.2f);
        // This segment moves 0.5 in x, which is too little by itself, and is drawn because of its
        // 4 units in z.
        Draw_Thick_Segment(view, Vector_3D(0, 0, -2), Vector_3D(0.5, -1, 2), 0xA0FFFF40, 0.3f);
    });
}

}  // namespace
