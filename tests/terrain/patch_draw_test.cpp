// Patch and terrain drawing as the recording view sees them: the vertices a patch emits, its
// quadrant textures and orientations, culling, normal needles, water, stitch labels, and the
// patches a frame of the terrain visits.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "collider_fixture.h"
#include "render/Texture.h"
#include "render/device_globals.h"
#include "render/font.h"
#include "support/view_fixture.h"
#include "terrain/render_stamp.h"
#include "terrain/surface_table.h"
#include "terrain/uv_orientation.h"
#include "terrain_fixture.h"

namespace {

// The eye 20 units up at the origin, looking down -z: camera space is the world less 20 in y.
// A patch at (0, -64) lies in front of it, 10 units below the eye.
class Patch_Draw : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        Reset_Water();
        recording = Make_Recording_View();
        Matrix_4x3 eye;
        // Row 3 of the matrix holds the position, so this lifts the eye by 20 on y.
        eye.m[3][1] = 20;
        recording->Set_View_Matrix(eye);
        recording->Begin_Scene();
        // Flat ground at 10 with one raise gives 3 x 3 vertices 16 units apart, which makes each
        // quadrant a single cell. The expected polygon counts below rest on this.
        patch->Flatten(10);
        patch->Raise_Level(0);
        // Each colour carries its own index in the green byte, so a vertex's colour tells which
        // normal it took: entry 3 is 0xFF000340.
        for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | uint32_t(i) << 8 | 0x40;
        for (int i = 0; i < 256; ++i) normals[3 * i + 1] = 1.0f;
        Patch_Show_Normals = 0;
    }
    // The globals are cleared here as well as in the tests, because a failed assertion leaves a
    // test early and would otherwise pass its table, font or flag on to the next one.
    void TearDown() override {
        recording->End_Scene();
        patch->Release();
        terrain->Release();
        Main_Surface_Table = nullptr;
        Main_Font = nullptr;
        Patch_Show_Normals = 0;
        Reset_Water();
        View_Test::TearDown();
    }
    // Clears what was recorded before, so polygons and texture calls count for this one draw. The
    // result is the patch's own: 1 when it drew ground, 0 when it did not.
    int Draw(Terrain_Patch* p) {
        recording->Polygons.clear();
        recording->Set_Texture_Calls = 0;
        int word = 0;
        return p->Draw(recording, nullptr, &word, colours, normals);
    }
    // The expected specular value: the fog for the camera-space z when vertex fog is on, otherwise
    // full alpha with no colour.
    uint32_t Fog_Of(float z) const { return Vertex_Fog_Flag ? Camera::Fog_Alpha(z) : 0xFF000000u; }

    test_support::Recording_View* recording = nullptr;
    Terrain* terrain = new Terrain();  // the tables and the water material
    Terrain_Patch* patch = new Terrain_Patch(0, -64, false);
    uint32_t colours[256];
    float normals[3 * 256] = {};
    // As a member it keeps the rounding mode in force through SetUp, the test body and TearDown.
    Rounding_Mode_Scope rounding{Rounding_Mode::Toward_Minus_Infinity};
};

TEST(UV_Orientation, Corners_And_Steps_Follow_Rotation_And_Mirrors) {
    Fill_UV_Orientation_Table();
    struct Case {
        int rotation;
        bool a, b;
        float corners[4][2];
        int steps[4];  // u per column, u per row, v per row, v per column
    };
    // The steps follow from the corners, which run around the quadrant: per column is corner 1
    // less corner 0, per row is corner 3 less corner 0. With rotation 1, u goes 0 to 0 per column
    // and 0 to 1 per row, while v goes 1 to 0 per column and stays at 1 per row, giving 0, 1, 0,
    // -1.
    const Case cases[] = {
        {0, false, false, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 0, 1, 0}},
        {1, false, false, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, {0, 1, 0, -1}},
        {2, false, false, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}, {-1, 0, -1, 0}},
        {0, true, false, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {-1, 0, 1, 0}},
        {0, false, true, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {1, 0, -1, 0}},
        {1, true, true, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, -1, 0, 1}},
    };
    for (const Case& c : cases) {
        const UV_Orientation& o = UV_Orientation_Table[UV_Orientation_Index(c.rotation, c.a, c.b)];
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(o.Corners[k][0], c.corners[k][0]) << c.rotation << c.a << c.b << k;
            EXPECT_EQ(o.Corners[k][1], c.corners[k][1]) << c.rotation << c.a << c.b << k;
        }
        EXPECT_EQ((std::vector<int>{o.U_Per_Column, o.U_Per_Row, o.V_Per_Row, o.V_Per_Column}),
                  std::vector<int>(c.steps, c.steps + 4));
    }
    // Every orientation maps the quadrant onto the whole texture.
    for (const UV_Orientation& o : UV_Orientation_Table)
        EXPECT_EQ(std::abs(o.U_Per_Column) + std::abs(o.U_Per_Row), 1);
}

TEST_F(Patch_Draw, A_Patch_Emits_Its_Lit_Camera_Space_Vertices_Quadrant_By_Quadrant) {
    patch->Attributes[4] = 3;  // the centre vertex takes normal 3's colour
    patch->Rotations[1] = 1;
    EXPECT_EQ(Draw(patch), 1);
    // One untextured batch per quadrant; each quadrant is one near cell of two triangles.
    EXPECT_EQ(recording->Set_Texture_Calls, 4);
    ASSERT_EQ(recording->Polygons.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const test_support::Recorded_Polygon& p = recording->Polygons[i];
        EXPECT_EQ(p.Material_Used, nullptr);
        EXPECT_EQ(p.Render_Flags, RENDER_WIREFRAME);
        const int q = int(i / 2);
        for (const Vertex_40& v : p.Vertices) {
            EXPECT_FLOAT_EQ(v.y, -10.0f);
            // The eye is not moved in x or z, so the grid position can be read back from the
            // camera-space vertex.
            const int column = int(v.x) / 16, row = int(v.z + 64) / 16;
            EXPECT_EQ(v.x, 16.0f * column);
            EXPECT_EQ(v.z, 16.0f * row - 64);
            // Bit 0 of the quadrant number picks the x half and bit 1 the z half. The middle
            // column belongs to both halves.
            EXPECT_GE(column, q & 1);
            EXPECT_LE(column, (q & 1) + 1);
            EXPECT_EQ(v.diffuse, column == 1 && row == 1 ? colours[3] : colours[0]);
            EXPECT_EQ(v.specular, Fog_Of(v.z));
            // Quadrant 1 is turned once: u grows along z and v falls along x.
            const int dc = column - (q & 1), dr = row - (q >> 1);
            const float u = q == 1 ? float(dr) : float(dc), w = q == 1 ? float(1 - dc) : float(dr);
            EXPECT_EQ(v.uv[0], u) << "quadrant " << q;
            EXPECT_EQ(v.uv[1], w) << "quadrant " << q;
        }
    }
}

TEST_F(Patch_Draw, Quadrants_Wholly_Outside_The_View_Emit_Nothing) {
    // The eye over the patch's middle looking along -x: the x-max half lies behind it.
    Matrix_4x3 eye;
    // The view looks down its own -z, so the second vector points backwards: (1, 0, 0) here means
    // looking along -x. Camera-space z is then world x less 16.
    eye.Set_Frame(Vector_3D(16, 20, -48), Vector_3D(1, 0, 0), Vector_3D(0, 1, 0));
    recording->Set_View_Matrix(eye);
    EXPECT_EQ(Draw(patch), 1);
    // The two quadrants that remain give one batch and two triangles each.
    EXPECT_EQ(recording->Set_Texture_Calls, 2);
    ASSERT_EQ(recording->Polygons.size(), 4u);
    for (const auto& p : recording->Polygons)
        for (const Vertex_40& v : p.Vertices) EXPECT_LE(v.z, 0.0f);  // x <= 16 in the world
}

TEST_F(Patch_Draw, Quadrants_With_A_Loaded_Texture_Draw_Textured_Unless_The_Patch_Says_No) {
    auto* texture = new Texture(8, 8, 0, 0);
    auto* material = new Material();
    material->Loaded_Texture = texture;
    auto* bare = new Material();                     // no texture: a wire grid
    patch->Set_Quadrant_Texture(20, -60, material);  // quadrant 1
    patch->Set_Quadrant_Texture(4, -40, bare);       // quadrant 2
    Draw(patch);
    std::vector<std::pair<Material*, uint32_t>> batches;
    // The two triangles of a quadrant share their material and flags, so every second polygon
    // stands for one quadrant.
    for (size_t i = 0; i < recording->Polygons.size(); i += 2)
        batches.push_back(
            {recording->Polygons[i].Material_Used, recording->Polygons[i].Render_Flags});
    EXPECT_EQ(batches,
              (std::vector<std::pair<Material*, uint32_t>>{{nullptr, RENDER_WIREFRAME},
                                                           {material, TERRAIN_TEXTURED_FLAGS},
                                                           {nullptr, RENDER_WIREFRAME},
                                                           {nullptr, RENDER_WIREFRAME}}));
    // The patch's own flag overrides the material, even for the quadrant whose texture is loaded.
    patch->No_Texture = 1;
    Draw(patch);
    for (const auto& p : recording->Polygons) EXPECT_EQ(p.Material_Used, nullptr);
    material->Release();
    bare->Release();
}

TEST_F(Patch_Draw, A_Patch_Outside_The_View_Draws_Only_Its_Objects) {
    Terrain_Patch* behind = new Terrain_Patch(0, 64, false);
    behind->Flatten(10);
    behind->Raise_Level(0);
    auto* probe = terrain_test::Make_Probe("lamp", 10, 10, 70, false);
    probe->Drawable = 1;
    behind->Add_Collider(probe);
    // A new stamp, so that the check below shows the patch was marked by this draw and not by an
    // earlier one.
    Advance_Render_Stamp();
    EXPECT_EQ(Draw(behind), 0);
    EXPECT_TRUE(recording->Polygons.empty());
    EXPECT_EQ(probe->Probe()->List_Draws, 1);
    EXPECT_EQ(behind->Draw_Stamp, Render_Stamp);
    // A space patch has no ground to draw either.
    Terrain_Patch* space = new Terrain_Patch(0, -64, true);
    EXPECT_EQ(Draw(space), 0);
    EXPECT_TRUE(recording->Polygons.empty());
    space->Release();
    behind->Release();
    probe->Release();
}

TEST_F(Patch_Draw, Normal_Needles_Stand_Along_The_Table_Normal_In_The_Surface_Colour) {
    Patch_Show_Normals = 1;
    Draw(patch);
    // Eight ground triangles come first, then one needle for each of the 9 vertices.
    ASSERT_EQ(recording->Polygons.size(), 8u + 9u);
    for (size_t i = 8; i < recording->Polygons.size(); ++i) {
        const auto& p = recording->Polygons[i];
        EXPECT_EQ(p.Render_Flags, RENDER_WIREFRAME);
        ASSERT_EQ(p.Vertices.size(), 3u);
        const Vertex_40 &first = p.Vertices[0], &tip = p.Vertices[1], &last = p.Vertices[2];
        // The ground is at -10 in camera space and the needle adds 4 along the upward normal. Its
        // two base points lie 0.2 to either side of the tip.
        EXPECT_FLOAT_EQ(tip.y, -6.0f);  // 4 units above the ground
        EXPECT_NEAR(first.x - tip.x, 0.2f, 1e-5);
        EXPECT_NEAR(first.z - tip.z, 0.2f, 1e-5);
        EXPECT_NEAR(tip.x - last.x, 0.2f, 1e-5);
        EXPECT_FLOAT_EQ(first.y, -10.0f);
        EXPECT_EQ(tip.diffuse, colours[0]);
    }
    // With the surface table, every needle takes its surface's colour.
    auto* table = new Surface_Table("surfaces.tsq");
    // Entry 0 is the surface the patch's vertices have here. Its three colour bytes are packed
    // from the highest down, below a full alpha.
    table->Add_Default_Entry();
    table->Get_Entry(0)->Colour[0] = 0x12;
    table->Get_Entry(0)->Colour[1] = 0x34;
    table->Get_Entry(0)->Colour[2] = 0x56;
    Main_Surface_Table = table;
    Draw(patch);
    for (size_t i = 8; i < recording->Polygons.size(); ++i)
        for (const Vertex_40& v : recording->Polygons[i].Vertices)
            EXPECT_EQ(v.diffuse, 0xFF123456u);
    // The global lets go of the table before it is released, so it does not point at a released
    // object.
    Main_Surface_Table = nullptr;
    table->Release();
}

TEST_F(Patch_Draw, Ground_Under_The_Water_Level_Adds_A_Translucent_Square) {
    Draw(patch);
    const size_t dry = recording->Polygons.size();
    // Two units above the ground. The patch's flag is refreshed by hand after the level moves,
    // since the draw relies on it.
    Set_Water_Level(12);
    patch->Refresh_Water_Flag();
    ASSERT_TRUE(patch->Water_Flag);
    // Differs from the set level of 12 so that the drawn height shows which one is used: the
    // square lies at 12.05, or -7.95 in camera space.
    Current_Water_Level = 12.05f;
    // Shifts the texture along both axes, so one texture across the patch runs from 0.25 to 1.25.
    Water_Animation_Phase = 0.25f;
    // Switched on beforehand to see that the draw leaves it on for whatever follows the water.
    recording->Occlusion_Active = 1;
    Draw(patch);
    ASSERT_EQ(recording->Polygons.size(), dry + 1);
    const auto& water = recording->Polygons.back();
    EXPECT_EQ(water.Material_Used, Water_Material);
    EXPECT_EQ(water.Render_Flags, TERRAIN_WATER_FLAGS);
    const float x[4] = {0, 32, 32, 0}, z[4] = {-64, -64, -32, -32};
    const float u[4] = {0.25f, 1.25f, 1.25f, 0.25f}, v[4] = {0.25f, 0.25f, 1.25f, 1.25f};
    ASSERT_EQ(water.Vertices.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const Vertex_40& w = water.Vertices[k];
        EXPECT_FLOAT_EQ(w.x, x[k]);
        EXPECT_FLOAT_EQ(w.y, 12.05f - 20);
        EXPECT_FLOAT_EQ(w.z, z[k]);
        EXPECT_EQ(w.diffuse, 0xC0FFFFFFu);  // alpha 192
        EXPECT_EQ(w.specular, 0xFF000000u);
        EXPECT_EQ(w.uv[0], u[k]);
        EXPECT_EQ(w.uv[1], v[k]);
    }
    EXPECT_EQ(recording->Occlusion_Active, 1);  // given back
}

TEST_F(Patch_Draw, Stitch_Labels_Show_Each_Cells_Code_Above_It) {
    auto* font = new Font("none.tga", 16, 16, 256);
    // Each digit's glyph starts at u = digit / 100, so the digits of a label can be read back from
    // the vertices.
    for (int d = 0; d < 10; ++d) font->Glyphs['0' + d] = {0, 0, 8, 0.01f * d, 0, 0.01f * d, 0};
    Main_Font = font;
    patch->Attributes[0] = 7 << 11;
    patch->Attributes[1] = (2 << 11) | 0x8000;  // flipped diagonal: 16 more
    patch->Draw_Stitch_Labels(recording);
    std::vector<int> digits;
    for (const auto& p : recording->Polygons) {
        EXPECT_EQ(p.Vertices[0].diffuse, 0xFF00FFFFu);
        digits.push_back(int(std::lround(p.Vertices[0].uv[0] * 100)));
    }
    // The four cells read 7, 18, 0 and 0: the second is 2 + 16 and takes two glyphs.
    EXPECT_EQ(digits, (std::vector<int>{7, 1, 8, 0, 0}));
    Main_Font = nullptr;
    font->Release();
    recording->Polygons.clear();
    // Without a font there is nothing to write with, and the call emits nothing.
    patch->Draw_Stitch_Labels(recording);
    EXPECT_TRUE(recording->Polygons.empty());
}

class Terrain_Draw : public Patch_Draw {};

TEST_F(Terrain_Draw, A_Frame_Visits_The_Patches_Around_The_View_Once) {
    terrain->Create_Zone(false);
    Matrix_4x3 eye;
    // The second vector points backwards and up, so the eye looks along -z and down at the ground.
    eye.Set_Frame(Vector_3D(1000, 30, 1000), Vector_3D(0, 0.5, 1), Vector_3D(0, 1, 0));
    recording->Set_View_Matrix(eye);
    int rectangle[4];
    Terrain::Visible_Rectangle(rectangle, recording);
    // Starts at the eye, so the rectangle covers the eye's own position together with the far
    // corners of the view.
    int expected[4] = {1000, 1000, 1000, 1000};
    for (const Vector_3D& c : recording->World_Far_Corners) {
        expected[0] = std::min(expected[0], int(std::floor(c.x)));
        expected[1] = std::min(expected[1], int(std::floor(c.z)));
        expected[2] = std::max(expected[2], int(std::floor(c.x)));
        expected[3] = std::max(expected[3], int(std::floor(c.z)));
    }
    EXPECT_EQ(
        std::vector<int>(rectangle, rectangle + 4),
        (std::vector<int>{expected[0] - 32, expected[1] - 32, expected[2] + 32, expected[3] + 32}));
    const int32_t before = Render_Stamp;
    terrain->Draw(&Identity_Matrix, recording);
    // The stamp moves on by one for a frame and wraps at its mask.
    EXPECT_EQ(Render_Stamp, (before + 1) & RENDER_STAMP_MASK);
    Zone* zone = terrain->Terrain_Zone;
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column) {
            // The lower bounds are clamped to the zone because the rectangle may begin outside it;
            // the upper ones need no clamp, as the loops end at 127. The comparison works both
            // ways: a patch outside the rectangle must not carry the new stamp.
            const int min_c = std::max(Patch_Coordinate(float(rectangle[0])), 0),
                      min_r = std::max(Patch_Coordinate(float(rectangle[1])), 0),
                      max_c = Patch_Coordinate(float(rectangle[2])),
                      max_r = Patch_Coordinate(float(rectangle[3]));
            const bool visited = column >= min_c && column <= max_c && row >= min_r && row <= max_r;
            ASSERT_EQ(zone->Patch(column, row)->Draw_Stamp == Render_Stamp, visited)
                << column << " " << row;
        }
    EXPECT_FALSE(recording->Polygons.empty());
}

TEST_F(Terrain_Draw, A_View_Reaching_The_Far_Edge_Draws_The_Last_Column) {
    terrain->Create_Zone(false);
    Matrix_4x3 eye;
    // The backward vector is (-1, 0.5, 0), so the eye looks along +x from 6 units before the
    // zone's edge at 4096, and the view reaches past the last column.
    eye.Set_Frame(Vector_3D(4090, 30, 100), Vector_3D(-1, 0.5, 0), Vector_3D(0, 1, 0));
    recording->Set_View_Matrix(eye);
    terrain->Draw(&Identity_Matrix, recording);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(127, 3)->Draw_Stamp, Render_Stamp);
    // The sentinel is never drawn.
    EXPECT_NE(terrain->Terrain_Zone->Sentinel()->Draw_Stamp, Render_Stamp);
}

TEST_F(Terrain_Draw, A_Zone_Away_From_The_Origin_Draws_The_Patches_In_View) {
    auto* zone = new Zone(8192, 0);
    zone->Create_Patches(false);
    Matrix_4x3 eye;
    eye.Set_Frame(Vector_3D(8300, 30, 100), Vector_3D(0, 0.5, 1), Vector_3D(0, 1, 0));
    recording->Set_View_Matrix(eye);
    int rectangle[4];
    Terrain::Visible_Rectangle(rectangle, recording);
    // The zone is drawn directly here, without the terrain's Draw that moves the stamp on, so the
    // test advances it itself.
    Advance_Render_Stamp();
    int word = 0;
    zone->Draw_Patches(recording, rectangle, nullptr, &word, colours, normals);
    EXPECT_EQ(zone->Patch(3, 2)->Draw_Stamp, Render_Stamp);  // x 8288, z 64: under the eye
    // Column 60 starts at x = 8192 + 60 x 32 = 10112, far to the side of the view, so it must keep
    // its old stamp.
    EXPECT_NE(zone->Patch(60, 2)->Draw_Stamp, Render_Stamp);
    zone->Release();
}

}  // namespace
