// Lightning: the bolt count rule, the bolts' starts, ages and spins, the jagged flattening that
// crawls along a bolt, the strips drawn, and the effect's life around its target.
#include "objects/lightning_effect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effect_fixture.h"
#include "objects/geometry_helpers.h"
#include "render/material.h"

namespace {

using Lightning_Test = objects_test::Effect_View_Test;

// A target object with its world sphere at the point.
struct Target : Hierarchy_Object {
    explicit Target(Vector_3D at) : Hierarchy_Object("target") {
        World_Sphere[0] = at.x, World_Sphere[1] = at.y, World_Sphere[2] = at.z;
        World_Sphere[3] = Local_Sphere[3] = 4;
    }
};

Lightning_Effect* Effect_On(Hierarchy_Object* target, int32_t bolts, double duration = 3.0) {
    target->Add_Ref();  // the reference the effect takes over
    return new Lightning_Effect(target, 2.0, duration, bolts);
}

Bolt_Shape Shape(Vector_3D start, Vector_3D end, Vector_3D jitter, float scale) {
    Bolt_Shape shape;
    shape.Start = start, shape.End = end, shape.Jitter = jitter, shape.Scale = scale;
    shape.Spacing = 0.1f, shape.Width = 0.1f, shape.Jag_Scale = 0.2f, shape.Depth = 2;
    shape.Life_Minimum = 0.2f, shape.Life_Range = 1.0f;
    return shape;
}

TEST_F(Lightning_Test, The_Bolt_Count_Rule) {
    const struct {
        int32_t asked, bolts;
    } cases[] = {{0, 1}, {5, 5}, {8, 8}, {-1, 8}, {9, 8}, {40, 8}};
    auto* target = new Target(Vector_3D(0, 0, -10));
    for (const auto& c : cases) {
        Lightning_Effect* effect = Effect_On(target, c.asked);
        EXPECT_EQ(effect->Bolt_Count, c.bolts) << c.asked;
        effect->Release();
    }
    // A maximum above the 32 slots is lowered when an effect is made.
    Lightning_Max_Bolts = 50;
    Lightning_Effect* effect = Effect_On(target, -1);
    EXPECT_EQ(Lightning_Max_Bolts, 32);
    EXPECT_EQ(effect->Bolt_Count, 32);
    effect->Release();
    Lightning_Max_Bolts = 8;
    EXPECT_EQ(target->Get_Ref(), 1u);
    target->Release();
}

TEST_F(Lightning_Test, The_Effect_Sits_At_Its_Target_With_The_Look_Of_Its_Bolts) {
    auto* target = new Target(Vector_3D(1, 2, -10));
    Target aimed(Vector_3D(5, 6, -7));
    Lightning_Effect* effect = Effect_On(target, -1);
    EXPECT_STREQ(effect->Name, "LTNGBLT");
    EXPECT_EQ(effect->Local_Sphere[3], 2.0);
    EXPECT_EQ(Translation_Of(effect->Matrix).x, 1);
    EXPECT_STREQ(effect->Bolt_Material->Texture_File_Name, "effect2c.tga");
    for (float entry : effect->Jitter_Table) EXPECT_LE(std::fabs(entry), 0.1f);
    for (const Lightning_Bolt& bolt : effect->Bolts) {
        EXPECT_FALSE(bolt.Active);
        EXPECT_EQ(bolt.Life, -1.0f);
    }
    // With an aim link the effect follows that object instead.
    target->Aim_Link = &aimed;
    effect->Update(0.05);
    Record([&] { effect->Draw(nullptr, view); });
    EXPECT_EQ(Translation_Of(effect->Matrix).z, -7);
    effect->Release();
    target->Release();
}

TEST_F(Lightning_Test, Arcs_Curve_Around_The_Origin_And_Spin_About_It) {
    Lightning_Bolt bolt;
    bolt.Launch_Arc(Shape(Vector_3D(0.6, 0, 0), Vector_3D(-0.6, 0, 0), Vector_3D(0, 0.3, 0), 3));
    EXPECT_TRUE(bolt.Active);
    EXPECT_GE(bolt.Life, 0.2f);
    EXPECT_LE(bolt.Life, 1.2f);
    // The inner points lie on the sphere of the scale; the ends stay.
    EXPECT_NEAR(bolt.Segment.Points[1].Length(), 3, 1e-9);
    EXPECT_NEAR(bolt.Segment.Points[2].Length(), 3, 1e-9);
    EXPECT_EQ(bolt.Segment.Points[0].x, 0.6);
    EXPECT_EQ(bolt.Start_Point.x, 0.6);
    EXPECT_EQ(bolt.End.x, -0.6);
    for (float spin : bolt.Spin) EXPECT_LE(std::fabs(spin), 3.1416f);
    bolt.Spin[0] = 0, bolt.Spin[1] = 1.0f, bolt.Spin[2] = 0;  // about the vertical axis
    const double length = bolt.Segment.Points[1].Length();
    bolt.Update(Identity_Matrix, 0.1);
    EXPECT_NEAR(bolt.Segment.Points[1].Length(), length, 1e-12);
    EXPECT_NEAR(bolt.Segment.Points[0].x, 0.6 * std::cos(0.1), 1e-9);
    EXPECT_NEAR(bolt.Age, 0.1f, 1e-7);
    // It dies once its age passes its life.
    bolt.Update(Identity_Matrix, bolt.Life - bolt.Age);
    EXPECT_TRUE(bolt.Active);
    bolt.Update(Identity_Matrix, 0.001);
    EXPECT_FALSE(bolt.Active);

    Lightning_Bolt straight;
    straight.Launch_Straight(
        Shape(Vector_3D(0, 0, 0), Vector_3D(0, 0, -9), Vector_3D(1, 0, 0), 0.5f));
    for (float spin : straight.Spin) EXPECT_LE(std::fabs(spin), 0.5f);
    EXPECT_NEAR(straight.Segment.Points[1].z, -3, 1e-9);  // a third of the way, jittered in x
    EXPECT_LE(std::fabs(straight.Segment.Points[1].x), 0.5);
    EXPECT_EQ(straight.Segment.Points[1].y, 0);
}

TEST_F(Lightning_Test, The_Jag_Pattern_Crawls_Along_The_Bolt) {
    float table[JITTER_TABLE_SIZE];
    for (int i = 0; i < JITTER_TABLE_SIZE; ++i) table[i] = float(i);
    Lightning_Bolt bolt;
    Bolt_Shape shape = Shape(Vector_3D(0, 0, -5), Vector_3D(0, 0, -6), Vector_3D(1, 0, 0), 0);
    shape.Depth = 0;
    bolt.Start(shape);
    bolt.Seed = 62;
    Vector_3D points[BOLT_MAX_POINTS];
    // A unit long at 10 points per unit: 10 points, the inner ones moved along the jitter
    // direction by table[(i + seed) mod 64].
    ASSERT_EQ(bolt.Flatten(Identity_Matrix, points, BOLT_MAX_POINTS, table), 10);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[1].x, 63);
    EXPECT_EQ(points[2].x, 0);
    EXPECT_EQ(points[8].x, 6);
    EXPECT_EQ(points[9].x, 0);  // the last point is not moved
    EXPECT_EQ(bolt.Seed, 64);
    // A bolt shorter than its spacing is a single point: no strip.
    Bolt_Shape tiny = shape;
    tiny.End = Vector_3D(0, 0, -5.05);
    bolt.Start(tiny);
    EXPECT_EQ(bolt.Flatten(Identity_Matrix, points, BOLT_MAX_POINTS, table), 1);
    const Bolt_Draw_Settings settings = Set_Bolt_Draw_Globals(table, nullptr, 0, 0, 1, 1);
    EXPECT_TRUE(Record([&] { bolt.Draw(Identity_Matrix, view, settings); }).empty());
}

TEST_F(Lightning_Test, A_Bolt_Is_A_Strip_Of_Additive_Quads_From_The_Texture_Strip) {
    auto* target = new Target(Vector_3D(0, 0, -10));
    Lightning_Effect* effect = Effect_On(target, 3);
    effect->Update(0.05);  // launches the three bolts
    int active = 0;
    for (const Lightning_Bolt& bolt : effect->Bolts) active += bolt.Active;
    EXPECT_EQ(active, 3);
    const auto& polygons = Record([&] { effect->Draw(nullptr, view); });
    ASSERT_FALSE(polygons.empty());
    for (const auto& p : polygons) {
        EXPECT_EQ(p.Material_Used, effect->Bolt_Material);
        EXPECT_EQ(p.Render_Flags, RENDER_FLAGS_BOLT);
        ASSERT_EQ(p.Vertices.size(), 4u);
        const float u[4] = {0.75f, 1.0f, 1.0f, 0.75f}, v[4] = {0, 0, 0.06f, 0.06f};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(p.Vertices[k].diffuse, 0xFFFFFFFFu);
            EXPECT_EQ(p.Vertices[k].uv[0], u[k]);
            EXPECT_FLOAT_EQ(p.Vertices[k].uv[1], v[k]);
        }
        // Around the target, 10 units ahead of the eye.
        EXPECT_NEAR(p.Vertices[0].z, -10, 2.0);
        // Consecutive quads share their points: the second pair of one is the first of the next.
    }
    for (size_t i = 1; i < polygons.size(); ++i) {
        if (polygons[i].Vertices[0].x != polygons[i - 1].Vertices[3].x) continue;  // next bolt
        EXPECT_EQ(polygons[i].Vertices[1].y, polygons[i - 1].Vertices[2].y);
    }
    effect->Release();
    target->Release();
}

TEST_F(Lightning_Test, The_Effect_Lives_For_Its_Duration_And_Until_Its_Bolts_Die) {
    auto* target = new Target(Vector_3D(0, 0, -10));
    Lightning_Effect* effect = Effect_On(target, 4, 0.5);
    EXPECT_EQ(target->Get_Ref(), 2u);
    int updates = 0;
    while (effect->Is_Active() && updates < 1000) {
        effect->Update(0.05);
        ++updates;
    }
    // Bolts start for 0.5 s (10 updates) and live at most 1.2 s more.
    EXPECT_GT(updates, 10);
    EXPECT_LE(updates, 10 + 24 + 1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(effect->Bolts[i].Active);
    // Stopping let the target go: the effect holds no reference now, nor at its release.
    EXPECT_EQ(effect->Target, nullptr);
    EXPECT_EQ(target->Get_Ref(), 1u);
    effect->Release();
    EXPECT_EQ(target->Get_Ref(), 1u);
    target->Release();
}

TEST_F(Lightning_Test, A_Target_That_Dies_Ends_The_Effect_At_Once_And_Is_Released_Once) {
    auto* target = new Target(Vector_3D(0, 0, -10));
    Lightning_Effect* effect = Effect_On(target, -1);
    effect->Update(0.05);
    target->Deactivate();
    EXPECT_TRUE(Record([&] { effect->Draw(nullptr, view); }).empty());
    EXPECT_FALSE(effect->Is_Active());
    EXPECT_EQ(target->Get_Ref(), 1u);
    effect->Update(0.05);  // nothing more once stopped
    effect->Deactivate();
    effect->Release();
    EXPECT_EQ(target->Get_Ref(), 1u);
    target->Release();
}

TEST_F(Lightning_Test, Random_Helpers) {
    for (int i = 0; i < 20; ++i) {
        Vector_3D v;
        Random_Unit_Vector(v);
        EXPECT_NEAR(v.Length(), 0.9999999, 1e-12);
    }
    float table[JITTER_TABLE_SIZE];
    Fill_Jitter_Table(table, 0.05f);
    float low = 1, high = -1;
    for (float entry : table) low = std::min(low, entry), high = std::max(high, entry);
    EXPECT_GE(low, -0.05f);
    EXPECT_LE(high, 0.05f);
    EXPECT_LT(low, 0);
    EXPECT_GT(high, 0);
    const Bolt_Draw_Settings s = Set_Bolt_Draw_Globals(table, nullptr, 0.75f, 0, 0.25f, 0.06f);
    EXPECT_EQ(s.U1, 1.0f);
    EXPECT_FLOAT_EQ(s.V1, 0.06f);
    EXPECT_EQ(s.Colour, 0xFFFFFFFFu);
    EXPECT_EQ(s.Jitter_Table, table);
}

}  // namespace
