// The Fountain brush's drawing: a solid box 4 units wide and 1 high standing at the given
// matrix's translation, in the brush's colour, and nothing else (no footprint, no cursor model).
#include <gtest/gtest.h>

#include "Landshaper/fountain_brush.h"
#include "render/gizmo.h"
#include "support/view_fixture.h"

namespace {

class Fountain_Brush_Draw : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        recording = Make_Recording_View();
        recording->Begin_Scene();
    }
    void TearDown() override {
        recording->End_Scene();
        View_Test::TearDown();
    }
    test_support::Recording_View* recording = nullptr;
};

TEST_F(Fountain_Brush_Draw, Draws_Only_A_Box_Around_The_Translation_In_Its_Colour) {
    auto* brush = new Fountain_Brush(nullptr, nullptr, 4, 4, 1.0f);
    Matrix_4x3 at;
    at.m[3][0] = 10, at.m[3][1] = 3, at.m[3][2] = -20;
    EXPECT_EQ(brush->Draw(&at, recording), 1);
    ASSERT_EQ(recording->Polygons.size(), 6u) << "the box's six faces and nothing more";
    // The first face is the one at the first corner's z, its corners in the box's order.
    const float want[4][3] = {{8, 3, -22}, {12, 3, -22}, {12, 4, -22}, {8, 4, -22}};
    const test_support::Recorded_Polygon& face = recording->Polygons[0];
    EXPECT_EQ(face.Render_Flags, RENDER_FLAGS_GIZMO);
    ASSERT_EQ(face.Vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(face.Vertices[size_t(i)].x, want[i][0], 1e-5) << i;
        EXPECT_NEAR(face.Vertices[size_t(i)].y, want[i][1], 1e-5) << i;
        EXPECT_NEAR(face.Vertices[size_t(i)].z, want[i][2], 1e-5) << i;
    }
    for (const test_support::Recorded_Polygon& polygon : recording->Polygons)
        for (const Vertex_40& v : polygon.Vertices) EXPECT_EQ(v.diffuse, FOUNTAIN_BRUSH_COLOUR);
    brush->Release();
}

}  // namespace
