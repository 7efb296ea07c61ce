// The fountains' markers through a recording view and in a frame: three axis arrows and the
// label, only while the system is active.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "objects/fountain.h"
#include "objects/fountain_system.h"
#include "render/font.h"
#include "render/gizmo.h"
#include "support/raster_canvas.h"
#include "support/sample_font.h"
#include "support/view_fixture.h"

namespace {

using Point = std::array<double, 3>;

class Fountain_View : public test_support::View_Test {
protected:
    // The base set-up runs first, because Make_Recording_View comes from the base fixture and
    // draws on what it prepares.
    void SetUp() override {
        View_Test::SetUp();
        recording = Make_Recording_View();
    }
    void TearDown() override {
        // The system goes before the base fixture is torn down. This is the test's own reference,
        // taken when the fixture object was built, so a test body must not release the system
        // itself.
        system->Release();
        View_Test::TearDown();
    }
    // A fountain of the system at the position, turned by the angles.
    Fountain* Place(double x, double y, double z, double a, double b, double c) {
        // Row 3 of the matrix holds the position. The turn is applied afterwards through
        // Set_Rotation, so the matrix passed to the constructor carries the place alone.
        Matrix_4x3 placement;
        placement.m[3][0] = x, placement.m[3][1] = y, placement.m[3][2] = z;
        auto* fountain = new Fountain(placement, 99);
        fountain->Set_Rotation(a, b, c);
        system->Add_Fountain(fountain);
        // The reference from new is given back once the system has the fountain. The returned
        // pointer is therefore borrowed: use it only while the system holds the fountain, and do
        // not release it.
        fountain->Release();
        return fountain;
    }
    // Polygons of the scene by colour.
    std::map<uint32_t, int> Draw() {
        // Polygons of an earlier call are dropped, so the counts belong to one frame. Without this
        // the later calls in a test would add up, 8 red triangles becoming 16.
        recording->Polygons.clear();
        recording->Begin_Scene();
        system->Draw(recording);
        recording->End_Scene();
        std::map<uint32_t, int> colours;
        // The first vertex stands for the whole polygon, and at(0) throws if a polygon was
        // recorded without vertices.
        for (const auto& polygon : recording->Polygons) ++colours[polygon.Vertices.at(0).diffuse];
        return colours;
    }
    test_support::Recording_View* recording = nullptr;
    FountainSystem* system = new FountainSystem();
};

TEST_F(Fountain_View, MarkersShowOnlyWhileTheSystemIsActive) {
    Place(0, 0, -30, 0, 0, 0);
    Place(5, 0, -40, 0.5, 0, 0);
    EXPECT_TRUE(Draw().empty());
    system->Set_Active(true);
    // Four triangles per arrow and fountain; no label without the main font.
    EXPECT_EQ(Draw(), (std::map<uint32_t, int>{{0xFFFF0000, 8}, {0xFF00FF00, 8}, {0xDC4040FF, 8}}));
    // The font lives until the end of the test, so only the drawing after this line has labels: 8
    // letters for each of 2 fountains make the 16 white quads.
    test_support::Sample_Font font;
    // "Fountain": one white character quad per letter.
    EXPECT_EQ(Draw(), (std::map<uint32_t, int>{
                          {0xFFFF0000, 8}, {0xFF00FF00, 8}, {0xDC4040FF, 8}, {0xFFFFFFFF, 16}}));
    for (const auto& polygon : recording->Polygons)
        EXPECT_EQ(polygon.Render_Flags, polygon.Vertices[0].diffuse == 0xFFFFFFFF
                                            ? RENDER_FLAGS_TEXT
                                            : RENDER_FLAGS_GIZMO);
}

TEST_F(Fountain_View, EachArrowRunsTenUnitsAlongItsRowOnAUnitWideBase) {
    // The eye at the origin looking down -z: world and camera space coincide.
    Fountain* fountain = Place(2, 1, -30, 0.7, 0.2, -0.4);
    system->Set_Active(true);
    // The colour counts are not needed here; the call is made for the polygons it leaves in the
    // recording.
    Draw();
    // Three arrows of four triangles. The check stops the test on failure because the loops below
    // index up to 4 * 2 + 3 = 11.
    ASSERT_EQ(recording->Polygons.size(), 12u);
    const Matrix_4x3& m = fountain->Orientation;
    auto row = [&](int r) { return Point{m.m[r][0], m.m[r][1], m.m[r][2]}; };
    const Point p = row(3);
    // Arrow k: its direction and reference rows and colour.
    const struct {
        int direction, up;
        uint32_t colour;
    } arrows[3] = {{2, 1, 0xFFFF0000}, {0, 1, 0xFF00FF00}, {1, 2, 0xDC4040FF}};
    for (int k = 0; k < 3; ++k) {
        Matrix_4x3 frame;
        // The expected axes are built from the fountain's own rows: the arrow's direction becomes
        // the frame's third row, and the reference row settles the roll about it.
        frame.Set_Frame(
            Vector_3D(p[0], p[1], p[2]),
            Vector_3D(row(arrows[k].direction)[0], row(arrows[k].direction)[1],
                      row(arrows[k].direction)[2]),
            Vector_3D(row(arrows[k].up)[0], row(arrows[k].up)[1], row(arrows[k].up)[2]));
        // Takes a point from the arrow's own axes to the world: a0 across, a1 up and a2 along the
        // arrow.
        auto at = [&](double a0, double a1, double a2) {
            Point q;
            for (int c = 0; c < 3; ++c)
                q[c] = p[c] + a0 * frame.m[0][c] + a1 * frame.m[1][c] + a2 * frame.m[2][c];
            return q;
        };
        const Point base[4] = {at(-0.5, 0, 0), at(-0.5, 0.5, 0), at(0.5, 0.5, 0), at(0.5, 0, 0)};
        const Point tip = at(0, 0, 10);
        // Pairs of base corners, with the tip placed between them as vertex 1. The last pair is
        // {0, 3} and not {3, 0}, since the vertices are compared in order.
        const int triangles[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
        for (int t = 0; t < 4; ++t) {
            const auto& polygon = recording->Polygons[4 * k + t];
            ASSERT_EQ(polygon.Vertices.size(), 3u);
            const Point want[3] = {base[triangles[t][0]], tip, base[triangles[t][1]]};
            for (int v = 0; v < 3; ++v) {
                EXPECT_EQ(polygon.Vertices[v].diffuse, arrows[k].colour);
                EXPECT_NEAR(polygon.Vertices[v].x, want[v][0], 1e-4) << k << t << v;
                EXPECT_NEAR(polygon.Vertices[v].y, want[v][1], 1e-4) << k << t << v;
                EXPECT_NEAR(polygon.Vertices[v].z, want[v][2], 1e-4) << k << t << v;
            }
        }
    }
    // The tips lie 10 units from the fountain along its third, first and second rows.
    for (int k = 0; k < 3; ++k) {
        // Vertex 1 of an arrow's first triangle is its tip. It is compared with the plain rows, so
        // this check does not depend on Set_Frame.
        const auto& tip = recording->Polygons[4 * k].Vertices[1];
        const Point direction = row(arrows[k].direction);
        EXPECT_NEAR(tip.x, p[0] + 10 * direction[0], 1e-4);
        EXPECT_NEAR(tip.z, p[2] + 10 * direction[2], 1e-4);
    }
}

TEST_F(Fountain_View, AFrameOfTwoFountainsAndTheirLabels) {
    test_support::Sample_Font font;
    constexpr int W = 320, H = 240;
    // The corners are inclusive, so 319 and 239 give a picture of 320 by 240.
    ASSERT_EQ(view->Set_Viewport_Offset(0, 0, W - 1, H - 1), 0);
    Set_Linear_Fog(60, 120);
    Matrix_4x3 eye;
    eye.Set_Frame(Vector_3D(6, 9, 16), Vector_3D(0.2, 0.5, 1), Vector_3D(0, 1, 0));
    view->Set_View_Matrix(eye);
    Place(-4, 0, -2, 0, 0, 0);
    Place(9, 0, -6, 0.8, 0, 0);
    system->Set_Active(true);

    D3DRECT all{0, 0, 640, 480};
    // Colour and depth are both cleared before the scene, over a rectangle larger than the
    // viewport, so nothing drawn earlier shows in the compared part.
    D3D_Viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    view->Begin_Scene();
    system->Draw(view);
    view->End_Scene();
    ASSERT_EQ(device->Present(), 1);
    const Headless_Frame& shown = (*ui)->Last_Frame();
    // The compared part is W by H, while shown.width gives the length of a row in the frame. An
    // empty result means a match; otherwise the returned text appears in the failure.
    EXPECT_EQ(test_support::Compare_Pixels_With_Golden(
                  std::string(LS_TEST_DIR) + "/view_golden/fountain_markers.png",
                  shown.pixels.data(), W, H, shown.width),
              "");
}

}  // namespace
