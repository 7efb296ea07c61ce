// The smoke trail: one segment per update between the last two poses, each fading and widening
// on its own until its alpha leaves 0..255; the quads turned to face the camera, clipped or
// handed on as screen blocks; and a frame of a trail behind a curving object.
#include "objects/smoke_trail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effect_fixture.h"
#include "render/material.h"
#include "render/render_batch.h"

namespace {

using Smoke_Trail_Test = objects_test::Effect_View_Test;

Smoke_Params Fading(float life, uint8_t start_alpha, uint8_t end_alpha) {
    Smoke_Params params = Default_Smoke_Params();
    params.Life = life;
    params.Start_Colour[3] = start_alpha;
    params.End_Colour[3] = end_alpha;
    return params;
}

void Place(Smoke_Trail& trail, double x, double y, double z) {
    trail.Matrix.m[3][0] = x, trail.Matrix.m[3][1] = y, trail.Matrix.m[3][2] = z;
}

Smoke_Trail_Segment* Segment_At(Smoke_Trail& trail, int index) {
    List_Node* node = trail.Segments.Head;
    for (int i = 0; i < index && node; ++i) node = node->Next;
    return node ? static_cast<Smoke_Trail_Segment*>(node->Item) : nullptr;
}

TEST_F(Smoke_Trail_Test, The_Editors_Parameters) {
    const Smoke_Params p = Default_Smoke_Params();
    EXPECT_EQ(p.Life, 4.0f);
    EXPECT_EQ(p.Width, 0.2f);
    EXPECT_EQ(p.Growth, 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.Start_Colour[i], 255);
        EXPECT_EQ(p.End_Colour[i], 255);
    }
    EXPECT_EQ(p.Texture_Name, nullptr);
    EXPECT_EQ(p.UV_Rect, nullptr);
    auto* trail = new Smoke_Trail(p, p);
    EXPECT_EQ(trail->Trail_Material, nullptr);
    EXPECT_TRUE(trail->First_Frame && trail->Emitting && trail->Enabled);
    trail->Release();
}

TEST_F(Smoke_Trail_Test, Each_Update_After_The_First_Adds_A_Segment_Between_The_Last_Two_Poses) {
    auto* trail = new Smoke_Trail(Default_Smoke_Params(), Default_Smoke_Params());
    Place(*trail, 1, 0, 0);
    trail->Update(0.05);
    EXPECT_EQ(trail->Segment_Count(), 0);
    Place(*trail, 5, 0, 0);
    trail->Update(0.05);
    ASSERT_EQ(trail->Segment_Count(), 1);
    Smoke_Trail_Segment* first = Segment_At(*trail, 0);
    EXPECT_EQ(first->Start_Pose.m[3][0], 1);
    EXPECT_EQ(first->End_Pose.m[3][0], 5);
    EXPECT_EQ(first->Centre.x, 3);
    EXPECT_EQ(first->Radius, 4);
    // An object that stands still leaves segments of no length, as wide as the ribbon.
    trail->Update(0.05);
    ASSERT_EQ(trail->Segment_Count(), 2);
    EXPECT_NEAR(Segment_At(*trail, 1)->Radius, 0.2, 1e-7);
    EXPECT_TRUE(trail->Is_Active());
    trail->Release();
}

TEST_F(Smoke_Trail_Test, A_Segment_Fades_By_Its_Rate_Per_Update_Until_Its_Alpha_Leaves_The_Range) {
    // From 255 to 0 over 1 s: -12.75 a update. Alpha 0 after 20 updates, -12.75 after 21, and
    // the 22nd drops it; the trail then stops (it emits no more).
    auto* trail = new Smoke_Trail(Fading(1.0f, 255, 0), Default_Smoke_Params());
    EXPECT_FLOAT_EQ(trail->Template.Rates[3], -12.75f);
    trail->Update(0.05);
    trail->Update(0.05);  // the segment is made and has its first update
    trail->Emitting = 0;
    Smoke_Trail_Segment* segment = Segment_At(*trail, 0);
    segment->Add_Ref();
    const struct {
        int updates;
        float alpha;
        uint32_t packed;
    } steps[] = {{1, 242.25f, 242}, {10, 127.5f, 128}, {20, 0.0f, 0}, {21, -12.75f, 0}};
    int done = 1;
    for (const auto& s : steps) {
        while (done < s.updates) trail->Update(0.05), ++done;
        EXPECT_NEAR(segment->Channels[3], s.alpha, 1e-4) << s.updates;
        EXPECT_EQ(segment->Vertices[0].diffuse >> 24, s.packed) << s.updates;
        EXPECT_EQ(trail->Segment_Count(), 1);
    }
    trail->Update(0.05);
    EXPECT_FALSE(segment->Is_Active());
    EXPECT_EQ(trail->Segment_Count(), 0);
    EXPECT_FALSE(trail->Is_Active());
    EXPECT_EQ(segment->Get_Ref(), 1u);  // the trail let its reference go
    segment->Release();
    trail->Release();
}

TEST_F(Smoke_Trail_Test, The_End_Edge_Lags_One_Update_Behind_In_Colour_And_The_Ribbon_Widens) {
    Smoke_Params params = Fading(1.0f, 200, 100);
    params.Start_Colour[0] = 10, params.End_Colour[0] = 210;  // red +10 an update
    params.Growth = 0.5f;
    auto* trail = new Smoke_Trail(params, params);
    trail->Update(0.1);
    Place(*trail, 0, 0, -3);
    trail->Update(0.1);  // made (alpha 200, red 10), then updated once
    Smoke_Trail_Segment* s = Segment_At(*trail, 0);
    const uint32_t made = 200u << 24 | 10u << 16 | 255u << 8 | 255u;
    const uint32_t once = 195u << 24 | 20u << 16 | 255u << 8 | 255u;
    EXPECT_EQ(s->Vertices[0].diffuse, once);
    EXPECT_EQ(s->Vertices[3].diffuse, once);
    EXPECT_EQ(s->Vertices[1].diffuse, made);
    EXPECT_EQ(s->Vertices[2].diffuse, made);
    // Made with x of +-(0.2 + 0.5) at the start and +-0.2 at the end; widened by 0.1 x 0.5.
    EXPECT_NEAR(s->Vertices[0].x, 0.75, 1e-6);
    EXPECT_NEAR(s->Vertices[1].x, 0.25, 1e-6);
    EXPECT_NEAR(s->Vertices[2].x, -0.25, 1e-6);
    EXPECT_NEAR(s->Vertices[3].x, -0.75, 1e-6);
    EXPECT_NEAR(s->Half_Width, 0.7, 1e-6);  // 0.5 a update
    EXPECT_NEAR(s->Radius, 3, 1e-9);
    trail->Release();
}

TEST_F(Smoke_Trail_Test, The_Material_Follows_The_Texture_Name_Cut_To_Its_Field) {
    const std::string long_name(200, 'a');
    Smoke_Params params = Default_Smoke_Params();
    params.Texture_Name = long_name.c_str();
    auto* trail = new Smoke_Trail(params, params);
    ASSERT_NE(trail->Trail_Material, nullptr);
    EXPECT_EQ(std::string(trail->Trail_Material->Texture_File_Name), std::string(127, 'a'));
    EXPECT_EQ(std::string(trail->Trail_Material->Name), std::string(127, 'a'));
    EXPECT_EQ(trail->Template.Segment_Material, trail->Trail_Material);
    trail->Set_Parameters(Default_Smoke_Params());
    EXPECT_EQ(trail->Trail_Material, nullptr);
    trail->Release();
}

TEST_F(Smoke_Trail_Test, A_Trail_Keeps_At_Most_Its_Bound_Of_Segments) {
    auto* trail = new Smoke_Trail(Default_Smoke_Params(), Default_Smoke_Params());
    for (int i = 0; i <= SMOKE_TRAIL_MAX_SEGMENTS + 5; ++i) {
        Place(*trail, 0, 0, -i);
        trail->Update(0.04);
    }
    EXPECT_EQ(trail->Segment_Count(), SMOKE_TRAIL_MAX_SEGMENTS);
    // The oldest went first: the first kept segment starts 6 units along.
    EXPECT_EQ(Segment_At(*trail, 0)->Start_Pose.m[3][2], -5);
    trail->Release();
}

TEST_F(Smoke_Trail_Test, Quads_Face_The_Camera_Clipped_Or_As_Screen_Blocks) {
    Smoke_Params params = Default_Smoke_Params();
    params.Width = 0.5f;
    auto* trail = new Smoke_Trail(params, params);
    // A segment wholly inside the view, 20 units ahead, running along the trail's z axis.
    Place(*trail, 0, -2, -20);
    trail->Update(0.05);
    Place(*trail, 0, -2, -24);
    trail->Update(0.05);
    auto polygons = Record([&] { trail->Draw(nullptr, view); });
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Render_Flags, RENDER_FLAGS_SMOKE);
    EXPECT_TRUE(polygons[0].Reserved);
    EXPECT_EQ(polygons[0].Kind, 3);
    EXPECT_EQ(polygons[0].Triangles, (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}}));
    // On the screen: V0 and V3 at the near pose (depth 1/-20), V1 and V2 at the far one; the
    // ribbon lies across the line of sight, so V0 and V3 share a row and mirror about the
    // centre column.
    const auto& v = polygons[0].Vertices;
    EXPECT_FLOAT_EQ(v[0].z, 1 / -20.0f);
    EXPECT_FLOAT_EQ(v[1].z, 1 / -24.0f);
    EXPECT_FLOAT_EQ(v[0].y, v[3].y);
    EXPECT_NEAR(v[0].x + v[3].x, 2 * view->Centre_X, 1e-3);
    EXPECT_NEAR(std::fabs(v[0].x - v[3].x), 2 * 0.5 * -view->Scale_X / 20, 1e-3);

    // A segment that reaches behind the eye crosses the view: a camera-space polygon to clip.
    Place(*trail, 0, -2, 5);
    trail->Update(0.05);
    polygons = Record([&] { trail->Draw(nullptr, view); });
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_FALSE(polygons[1].Reserved);
    EXPECT_EQ(polygons[1].Kind, 0);
    EXPECT_FLOAT_EQ(polygons[1].Vertices[0].z, -24);
    EXPECT_FLOAT_EQ(polygons[1].Vertices[1].z, 5);
    EXPECT_NEAR(std::fabs(polygons[1].Vertices[0].x), 0.5, 1e-6);
    EXPECT_FLOAT_EQ(polygons[1].Vertices[0].y, -2);

    // Wholly behind the eye: nothing.
    Smoke_Trail behind(params, params);
    Place(behind, 0, 0, 30);
    behind.Update(0.05);
    Place(behind, 0, 0, 34);
    behind.Update(0.05);
    EXPECT_TRUE(Record([&] { behind.Draw(nullptr, view); }).empty());
    trail->Release();
}

TEST_F(Smoke_Trail_Test, A_Frame_Of_A_Trail_Behind_A_Curving_Object) {
    Smoke_Params params = Fading(3.0f, 255, 0);
    params.Width = 0.6f;
    params.Growth = 0.02f;
    params.Start_Colour[0] = 255, params.Start_Colour[1] = 230, params.Start_Colour[2] = 160;
    params.End_Colour[0] = 90, params.End_Colour[1] = 90, params.End_Colour[2] = 110;
    auto* trail = new Smoke_Trail(params, params);
    // Along an arc on the ground ahead of the eye, the trail's z axis along the way it moves.
    for (int i = 0; i <= 50; ++i) {
        const double a = i * 0.06;
        const Vector_3D at(10 * std::cos(a) - 3, -3, -24 + 8 * std::sin(a));
        const Vector_3D along(-10 * std::sin(a), 0, 8 * std::cos(a));
        trail->Matrix.Set_Frame(at, along, Vector_3D(0, 1, 0));
        trail->Update(0.05);
    }
    // The eye above, looking down at the arc.
    Matrix_4x3 eye;
    eye.Set_Frame(Vector_3D(0, 14, 0), Vector_3D(3, 17, 24), Vector_3D(0, 1, 0));
    EXPECT_EQ(Frame("smoke_trail", eye, [&] { trail->Draw(nullptr, view); }), "");
    trail->Release();
}

}  // namespace
