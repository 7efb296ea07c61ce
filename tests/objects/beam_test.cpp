// The beam: its fixed reach, firing on a hit, and its drawing as a chain of one-unit quads
// facing the camera with alternating brightness, recorded and in a frame.
#include "objects/beam.h"

#include <gtest/gtest.h>

#include "effect_fixture.h"
#include "render/material.h"

namespace {

const Beam_Texture_Rect Rect = {{0.76f, 0.17f}, {0.76f, 0.18f}, {0.99f, 0.18f}, {0.99f, 0.17f}};

class Beam_Test : public objects_test::Effect_View_Test {
protected:
    void SetUp() override {
        Effect_View_Test::SetUp();
        material = new Material;
        description.Beam_Width = 0.5f;
        description.Beam_Material = material;
        description.Beam_Rect = &Rect;
        description.Beam_Colour[0] = 19, description.Beam_Colour[1] = 160;
        description.Beam_Colour[2] = 241, description.Beam_Colour[3] = 100;
    }
    void TearDown() override {
        material->Release();
        Effect_View_Test::TearDown();
    }
    // A beam as the weapons make it: launched along -z and at once deactivated.
    Beam* Make(const Beam_Description* look) {
        Beam* beam = Pool_New<Beam>(Projectile_Pool, nullptr, nullptr, look);
        beam->Launch(Vector_3D(0, 0, -1000.0));
        beam->Deactivate();
        return beam;
    }
    Material* material = nullptr;
    Beam_Description description;
};

TEST_F(Beam_Test, A_New_Beam_Waits_Inactive_With_Its_Reach_Set_By_Each_Update) {
    Beam* beam = Make(&description);
    EXPECT_FALSE(beam->Is_Active());
    EXPECT_TRUE(beam->Is_Pooled());
    EXPECT_EQ(beam->Local_Sphere[3], 0.1);
    EXPECT_FALSE(beam->Is_Firing());
    EXPECT_EQ(beam->Velocity.z, -1000.0);
    beam->Matrix.m[3][2] = 5000;  // far beyond any range: no range test runs
    beam->Update(0.05);
    EXPECT_EQ(beam->Motion_Matrix.m[3][2], -300.0);
    beam->Move(0.05);  // the weapon places the beam
    EXPECT_EQ(beam->Matrix.m[3][2], 5000);
    // A hit flag set by the collision pass makes it fire at the next update.
    beam->Hit_Flag = 1;
    beam->Update(0.05);
    EXPECT_TRUE(beam->Is_Firing());
    EXPECT_EQ(beam->Hit_Flag, 0);
    beam->Stop();
    EXPECT_FALSE(beam->Is_Firing());
    beam->Start();
    EXPECT_TRUE(beam->Is_Firing());
    beam->Release();
}

TEST_F(Beam_Test, A_Collision_Stops_The_Beam_Keeps_It_Drawn_And_Records_The_Object) {
    Hierarchy_Object target("target");
    Beam* beam = Make(&description);
    beam->Reset();
    EXPECT_EQ(beam->Motion_Matrix.m[3][2], 0);
    beam->On_Collide(&target);
    EXPECT_FALSE(beam->Is_Active());
    EXPECT_TRUE(beam->Is_Firing());
    EXPECT_EQ(beam->Object_Hit, &target);
    // Its own shooter is refused before any collision.
    Hierarchy_Object shooter("shooter");
    Beam* owned = Pool_New<Beam>(Projectile_Pool, nullptr, &shooter, &description);
    EXPECT_FALSE(owned->Can_Hit(&shooter, nullptr, 0));
    EXPECT_TRUE(owned->Can_Hit(&target, nullptr, 0));
    beam->Reset();
    EXPECT_FALSE(beam->Is_Firing());
    EXPECT_EQ(beam->Object_Hit, nullptr);
    owned->Release();
    beam->Release();
}

TEST_F(Beam_Test, The_Reach_Is_Drawn_As_One_Quad_Per_Whole_Unit) {
    const struct {
        double reach;
        size_t quads;
    } cases[] = {{0.5, 0}, {0.9999, 0}, {1.0, 1}, {7.9, 7}, {300.0, 300}};
    Beam* beam = Make(&description);
    Matrix_4x3 muzzle;
    muzzle.m[3][1] = -5, muzzle.m[3][2] = -10;
    for (const auto& c : cases) {
        beam->Motion_Matrix.m[3][2] = -c.reach;
        EXPECT_EQ(Record([&] { beam->Draw_Frame(&muzzle, view); }).size(), c.quads) << c.reach;
    }
    beam->Release();
}

TEST_F(Beam_Test, Quads_Alternate_In_Alpha_And_Face_The_Camera) {
    Beam* beam = Make(&description);
    beam->Update(0.05);
    Matrix_4x3 muzzle;  // below the eye and ahead: the quads lie flat, seen from above
    muzzle.m[3][1] = -5, muzzle.m[3][2] = -10;
    const auto& polygons = Record([&] { beam->Draw_Frame(&muzzle, view); });
    ASSERT_EQ(polygons.size(), 300u);
    for (size_t i = 0; i < polygons.size(); ++i) {
        const auto& p = polygons[i];
        EXPECT_EQ(p.Material_Used, material);
        EXPECT_EQ(p.Render_Flags, RENDER_FLAGS_BEAM);
        EXPECT_EQ(p.Kind, 0);
        ASSERT_EQ(p.Vertices.size(), 4u);
        const uint32_t alpha = i % 2 == 0 ? 132 : 100;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(p.Vertices[k].diffuse, alpha << 24 | 19u << 16 | 160u << 8 | 241u) << i;
            EXPECT_EQ(p.Vertices[k].specular, 0xFF000000u);
            EXPECT_EQ(p.Vertices[k].uv[0], Rect[k][0]);
            EXPECT_EQ(p.Vertices[k].uv[1], Rect[k][1]);
        }
    }
    // The quad's x axis runs across the line of sight (the beam's -x turned to +x), each quad
    // one unit further along -z.
    const float step = 0.9999999f;
    const float want[4][3] = {
        {0.5f, -5, -10}, {0.5f, -5, -10 - step}, {-0.5f, -5, -10 - step}, {-0.5f, -5, -10}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(polygons[0].Vertices[k].x, want[k][0], 1e-5) << k;
        EXPECT_NEAR(polygons[0].Vertices[k].y, want[k][1], 1e-5) << k;
        EXPECT_NEAR(polygons[0].Vertices[k].z, want[k][2], 1e-5) << k;
    }
    EXPECT_NEAR(polygons[299].Vertices[1].z, -10 - 300 * 0.9999999, 1e-3);
    beam->Release();
}

TEST_F(Beam_Test, The_Bright_Alpha_Wraps_And_A_Beam_Without_Description_Draws_Plain) {
    description.Beam_Colour[3] = 240;
    Beam* beam = Make(&description);
    beam->Motion_Matrix.m[3][2] = -2;
    const auto& polygons = Record([&] { beam->Draw_Frame(&Identity_Matrix, view); });
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0].Vertices[0].diffuse >> 24, 16u);  // 240 + 32 modulo 256
    EXPECT_EQ(polygons[1].Vertices[0].diffuse >> 24, 240u);
    beam->Release();

    Beam* plain = Make(nullptr);
    plain->Motion_Matrix.m[3][2] = -2;
    Matrix_4x3 muzzle;
    muzzle.m[3][1] = -5;
    const auto& drawn = Record([&] { plain->Draw_Frame(&muzzle, view); });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].Material_Used, nullptr);
    EXPECT_EQ(drawn[0].Render_Flags, RENDER_FLAGS_BEAM_PLAIN);
    EXPECT_EQ(drawn[1].Vertices[0].diffuse, BEAM_PLAIN_COLOUR);
    EXPECT_EQ(drawn[0].Vertices[0].diffuse, BEAM_PLAIN_COLOUR + (32u << 24));
    EXPECT_NEAR(drawn[0].Vertices[0].x, 0.1, 1e-6);
    EXPECT_EQ(drawn[0].Vertices[0].uv[0], 0.0f);
    plain->Release();
}

TEST_F(Beam_Test, A_Frame_Of_A_Beam_Across_The_View) {
    description.Beam_Material = nullptr;  // untextured: the colour alone
    description.Beam_Colour[3] = 180;
    Beam* beam = Make(&description);
    beam->Update(0.05);
    beam->Motion_Matrix.m[3][2] = -40;
    Matrix_4x3 muzzle;
    muzzle.Set_Frame(Vector_3D(-12, -3, -8), Vector_3D(-0.6, 0.1, 0.8), Vector_3D(0, 1, 0));
    EXPECT_EQ(Frame("beam", Identity_Matrix, [&] { beam->Draw_Frame(&muzzle, view); }), "");
    beam->Release();
}

}  // namespace
