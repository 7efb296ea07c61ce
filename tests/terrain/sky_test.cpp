// The sky as the recording view sees it: built from the object cache, scaled and unscaled,
// drawn around the eye as unlit, unfogged fans.
#include "terrain/sky.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sky_fixture.h"
#include "support/image_fixtures.h"
#include "support/view_fixture.h"
#include "terrain/terrain.h"

namespace {

using terrain_test::X_Frame_Text;
using terrain_test::X_Mesh;

// A root quad 50 units up with a child triangle placed 10 units along x, a 2 x 2 Targa for the
// child's material (with alpha when asked), and a missing-geometry name.
class Sky_Test : public test_support::View_Test {
protected:
    // The base fixture comes first, and dome.x is written before a test builds a Sky on it. The
    // scene opened at the end stays open for the whole test and is closed in TearDown.
    void SetUp() override {
        View_Test::SetUp();
        caches = std::make_unique<terrain_test::Sky_Caches>();
        // The single four-corner face is what a fan splits into corners 0, 1, 2 and 0, 2, 3.
        X_Mesh quad{{{-5, 50, -5}, {5, 50, -5}, {5, 50, 5}, {-5, 50, 5}},
                    {{0, 1, 2, 3}},
                    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                    ""};
        // The empty third list leaves the triangle without texture coordinates. Its clouds.tga
        // exists only in tests that call Write_Clouds.
        X_Mesh triangle{{{0, 40, 0}, {1, 40, 0}, {0, 41, 0}}, {{0, 1, 2}}, {}, "clouds.tga"};
        caches->Write_Object(
            "dome.x", terrain_test::X_File(X_Frame_Text(
                          "Dome", &quad, 0, 0, 0, X_Frame_Text("Cloud", &triangle, 10, 0, 0))));
        recording = Make_Recording_View();
        recording->Begin_Scene();
    }
    void TearDown() override {
        recording->End_Scene();
        caches.reset();
        // The space terrain test points this global at a terrain it releases itself, so it is
        // cleared before the next test can follow it.
        Current_Terrain = nullptr;
        View_Test::TearDown();
    }
    // Four pixels take 16 bytes at 32 bits and 12 at 24 bits, so the string length has to change
    // together with the depth passed to Targa.
    void Write_Clouds(bool alpha) {
        const std::string pixels = alpha ? std::string(16, '\x80') : std::string(12, '\x40');
        caches->Write_Texture("clouds.tga",
                              image_fixtures::Targa(2, 2, 2, alpha ? 32 : 24, pixels));
    }
    // Flattens the recorded polygons in draw order, so a comparison checks the order of frames and
    // fans as well as the places. Three triangles give nine entries.
    std::vector<std::array<float, 3>> Positions() const {
        std::vector<std::array<float, 3>> out;
        for (const auto& p : recording->Polygons)
            for (const Vertex_40& v : p.Vertices) out.push_back({v.x, v.y, v.z});
        return out;
    }
    // Replaces the view matrix for the next Draw; polygons already recorded keep their positions.
    void Look(const Vector_3D& position, const Vector_3D& direction) {
        Matrix_4x3 eye;
        eye.Set_Frame(position, direction, Vector_3D(0, 1, 0));
        recording->Set_View_Matrix(eye);
    }

    std::unique_ptr<terrain_test::Sky_Caches> caches;
    test_support::Recording_View* recording = nullptr;
};

TEST_F(Sky_Test, Frames_Draw_As_Unlit_Fans_Around_The_Eye) {
    Write_Clouds(false);
    // The texture name "none" stands for no texture, which leaves Texture_Material null.
    auto* sky = new Sky("dome.x", "none", 1.0);
    EXPECT_EQ(sky->Texture_Material, nullptr);
    EXPECT_TRUE(sky->Layer_Flags & LAYER_SKY);
    EXPECT_EQ(sky->Draw(&Identity_Matrix, recording), 0);
    ASSERT_EQ(recording->Polygons.size(), 3u);  // the quad's fan of two, the triangle
    const std::vector<std::array<float, 3>> at_origin = Positions();
    // The eye at the origin, looking down -z: camera space is world space.
    EXPECT_EQ(at_origin, (std::vector<std::array<float, 3>>{{-5, 50, -5},
                                                            {5, 50, -5},
                                                            {5, 50, 5},
                                                            {-5, 50, -5},
                                                            {5, 50, 5},
                                                            {-5, 50, 5},
                                                            {10, 40, 0},
                                                            {11, 40, 0},
                                                            {10, 41, 0}}));
    // White diffuse shows that no light was applied, and specular with full alpha and black colour
    // that no fog or highlight was.
    for (size_t i = 0; i < 3; ++i) {
        const auto& p = recording->Polygons[i];
        EXPECT_EQ(p.Kind, 0);
        EXPECT_EQ(p.Render_Flags, SKY_FLAGS);
        for (const Vertex_40& v : p.Vertices) {
            EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
            EXPECT_EQ(v.specular, 0xFF000000u);
        }
    }
    // Polygon 1 is the second half of the fan, corners 0, 2, 3, so its last vertex is corner 3
    // with texture coordinates (0, 1).
    EXPECT_EQ(recording->Polygons[1].Vertices[2].uv[0], 0.0f);
    EXPECT_EQ(recording->Polygons[1].Vertices[2].uv[1], 1.0f);
    EXPECT_EQ(recording->Polygons[2].Vertices[0].uv[0], 0.0f);  // no texture coordinates
    // Moving the eye 1000 units changes nothing; turning it turns the sky.
    recording->Polygons.clear();
    // This direction gives the same orientation as the opening view, so only the eye's place
    // differs. If Draw used that place, the vertices would shift by (-1000, 300, -1000).
    Look(Vector_3D(1000, -300, 1000), Vector_3D(0, 0, 1));
    sky->Draw(&Identity_Matrix, recording);
    EXPECT_EQ(Positions(), at_origin);
    recording->Polygons.clear();
    Look(Vector_3D(1000, -300, 1000), Vector_3D(1, 0, 0));
    sky->Draw(&Identity_Matrix, recording);
    EXPECT_NE(Positions(), at_origin);
    // Looking along +x, the world's -z lies to the camera's right: (-5, 50, -5) at x = 5.
    EXPECT_NEAR(Positions()[0][0], 5.0f, 1e-4);
    // Looking along +x, camera z follows world x, so the corner at x = -5 lies 5 units behind the
    // eye.
    EXPECT_NEAR(Positions()[0][2], -5.0f, 1e-4);
    sky->Release();
}

TEST_F(Sky_Test, Alpha_Textured_Polygons_Take_The_Alpha_Flags) {
    Write_Clouds(true);
    // The test writes no stars.bmp, yet the sky still gets a material that carries the name.
    auto* sky = new Sky("dome.x", "stars.bmp", 1.0);
    ASSERT_NE(sky->Texture_Material, nullptr);
    EXPECT_STREQ(sky->Texture_Material->Texture_File_Name, "stars.bmp");
    sky->Draw(&Identity_Matrix, recording);
    ASSERT_EQ(recording->Polygons.size(), 3u);
    EXPECT_EQ(recording->Polygons[0].Render_Flags, SKY_FLAGS);
    // Polygon 2 is the child's triangle with the 32-bit clouds.tga. The quad names no texture of
    // its own and keeps the plain flags, so the choice is made per material and not once for the
    // sky.
    EXPECT_EQ(recording->Polygons[2].Render_Flags, SKY_ALPHA_FLAGS);
    EXPECT_NE(recording->Polygons[2].Material_Used, recording->Polygons[0].Material_Used);
    sky->Release();
}

TEST_F(Sky_Test, Skies_Share_The_Cached_Geometry_And_Unscale_Gives_It_Back) {
    auto* first = new Sky("dome.x", "none", 1.0);
    // Counted after the first sky has loaded dome.x, so an unchanged count shows that the second
    // one found it in the cache.
    const int entries = Object_Directory->Entry_Count();
    // "noneatall" also gives no material, so the name need not be exactly "none".
    auto* second = new Sky("dome.x", "noneatall", 2.0);
    EXPECT_EQ(Object_Directory->Entry_Count(), entries);
    EXPECT_EQ(second->Texture_Material, nullptr);
    ASSERT_NE(first->Current_Mesh, nullptr);
    // Both skies hold the same mesh pointer. The factor 2 given to the second therefore shows
    // through the first, built with 1: 50 becomes 100 and the child's 40 becomes 80.
    EXPECT_EQ(first->Current_Mesh, second->Current_Mesh);
    // The shared meshes and the child's place are scaled for every user.
    EXPECT_FLOAT_EQ(first->Current_Mesh->Vertices[0].y, 100.0f);
    ASSERT_NE(first->First_Child, nullptr);
    EXPECT_FLOAT_EQ(first->First_Child->Current_Mesh->Vertices[0].y, 80.0f);
    // Row 3 of the matrix holds the translation. The child's offset of 10 has to grow to 20 with
    // the meshes, or the parts of the sky would drift out of proportion.
    EXPECT_DOUBLE_EQ(second->First_Child->Matrix.m[3][0], 20.0);
    // Undoes the factor on the same shared data: 100 returns to 50, 82 to 41 and the offset 20 to
    // 10. Without this step the next user of dome.x would find it doubled.
    second->Unscale();
    EXPECT_FLOAT_EQ(first->Current_Mesh->Vertices[0].y, 50.0f);
    EXPECT_FLOAT_EQ(first->First_Child->Current_Mesh->Vertices[2].y, 41.0f);
    EXPECT_DOUBLE_EQ(second->First_Child->Matrix.m[3][0], 10.0);
    first->Release();
    second->Release();
}

TEST_F(Sky_Test, Geometry_No_Reader_Loads_Draws_Nothing) {
    // No gone.x was written, so the sky is built without a mesh or child, and Draw has to cope
    // with that empty tree.
    auto* sky = new Sky("gone.x", "none", 1.0);
    EXPECT_EQ(sky->Current_Mesh, nullptr);
    EXPECT_EQ(sky->First_Child, nullptr);
    sky->Draw(&Identity_Matrix, recording);
    EXPECT_TRUE(recording->Polygons.empty());
    sky->Release();
    // Cleared only after the first sky has been released, so that sky never meets a missing cache.
    // The next one also passes a null texture name, which counts as no texture.
    Object_Directory = nullptr;  // no cache at all: no frames either
    auto* bare = new Sky("dome.x", nullptr, 1.0);
    EXPECT_EQ(bare->Current_Mesh, nullptr);
    EXPECT_EQ(bare->Texture_Material, nullptr);
    bare->Release();
}

TEST_F(Sky_Test, Trees_Deeper_Than_Sixteen_Frames_Are_Walked_Whole) {
    X_Mesh triangle{{{0, 40, -1}, {1, 40, -1}, {0, 41, -1}}, {{0, 1, 2}}, {}, ""};
    std::string frames;
    // Builds the text from the inside out: each pass wraps what exists so far, so F24 ends up
    // innermost and F0 is the root. That makes 25 frames with one triangle each.
    for (int depth = 24; depth >= 0; --depth)
        frames = X_Frame_Text("F" + std::to_string(depth), &triangle, 0, 1, 0, frames);
    caches->Write_Object("tall.x", terrain_test::X_File(frames));
    auto* sky = new Sky("tall.x", "none", 1.0);
    sky->Draw(&Identity_Matrix, recording);
    ASSERT_EQ(recording->Polygons.size(), 25u);
    // Each frame sits one unit above its parent.
    EXPECT_FLOAT_EQ(recording->Polygons.back().Vertices[0].y, 40.0f + 24);
    sky->Release();
}

TEST_F(Sky_Test, On_A_Space_Terrain_The_Zoom_Comes_Back_Clamped_And_The_Viewport_Stays) {
    auto* terrain = new Terrain();
    terrain->Create_Zone(true);
    // Set before the sky is built and drawn, since this global is what tells the sky that it is
    // over space.
    Current_Terrain = terrain;
    ASSERT_EQ(recording->Set_Viewport_Offset(100, 50, 259, 169), 0);
    // A copy taken before Draw, because the view's own array is what Draw might alter.
    const float rect[4] = {recording->View_Rect[0], recording->View_Rect[1],
                           recording->View_Rect[2], recording->View_Rect[3]};
    auto* sky = new Sky("dome.x", "none", 1.0);
    recording->Zoom = 20.0f;
    sky->Draw(&Identity_Matrix, recording);
    // The zoom of 20 is above the limit of 16 and is not put back after the draw, unlike the
    // viewport, which must end as it began.
    EXPECT_EQ(recording->Zoom, 16.0f);
    EXPECT_EQ(recording->Origin_X, 100);
    EXPECT_EQ(recording->Origin_Y, 50);
    EXPECT_EQ(std::vector<float>(recording->View_Rect, recording->View_Rect + 4),
              std::vector<float>(rect, rect + 4));
    sky->Release();
    terrain->Release();
}

}  // namespace
