// The blast: where it stands, its light, the victims it collects, the delayed doubled damage
// with the hit direction, the push over the first 0.3 s, and its end.
#include "objects/blast.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/light.h"
#include "strike_fixture.h"
#include "support/test_camera.h"
#include "terrain/terrain.h"

namespace {

using objects_test::Victim;
using Blast_Test = objects_test::Strike_Test;

Blast* New_Blast(Vector_3D at, float radius, Scene_Object* shooter = nullptr) {
    return Pool_New<Blast>(Projectile_Pool, nullptr, shooter, nullptr, at, 1.0f, radius);
}

TEST_F(Blast_Test, It_Stands_Two_Units_Low_Lit_And_Ends_After_Radius_Over_60_Seconds) {
    Graphic_Buffer* buffer = test_support::Make_Camera_Buffer();
    auto* camera = new test_support::Test_Camera(buffer);
    buffer->Release();
    Main_Camera = camera;
    Blast* blast = New_Blast(Vector_3D(10, 5, 20), 30);
    EXPECT_EQ(blast->Matrix.m[3][1], 3);
    EXPECT_EQ(blast->Local_Sphere[3], 30);
    EXPECT_FLOAT_EQ(blast->Life, 0.5f);
    EXPECT_FLOAT_EQ(blast->Age, 0.0001f);
    ASSERT_EQ(camera->Light_Count, 1);
    auto* light = static_cast<Point_Light*>(camera->Lights[0]);
    EXPECT_STREQ(light->Name, "ExpLgt");
    EXPECT_EQ(light->Followed, blast);
    EXPECT_EQ(light->Radius, 32.0f);
    EXPECT_TRUE(light->Is_Pooled());
    EXPECT_TRUE(blast->Can_Hit(nullptr, nullptr, 0));
    // Moves of 1/16 s: the first is skipped, the age passes 0.5 s in the ninth and the tenth
    // ends the blast.
    int moves = 0;
    while (blast->Is_Active() && moves < 20) blast->Move(0.0625), ++moves;
    EXPECT_EQ(moves, 10);
    // The camera lets the light go once the blast has ended, and the light its blast.
    camera->Rebuild_Visible_Lights();
    EXPECT_EQ(camera->Lights[0], nullptr);
    blast->Release();
    Main_Camera = nullptr;
    camera->Release();

    // In space the blast stands where it was made.
    auto* space = new Terrain();
    space->Space = 1;
    Current_Terrain = space;
    Blast* in_space = New_Blast(Vector_3D(10, 5, 20), 6);
    EXPECT_EQ(in_space->Matrix.m[3][1], 5);
    in_space->Release();
    Current_Terrain = nullptr;
    space->Release();
}

TEST_F(Blast_Test, It_Collects_Each_Object_Once_And_At_Most_Sixteen) {
    Blast* blast = New_Blast(Vector_3D(0, 2, 0), 30);
    std::vector<Victim*> victims;
    for (int i = 0; i < 18; ++i) victims.push_back(new Victim(Vector_3D(i, 0, 0)));
    blast->On_Collide(nullptr);
    for (Victim* victim : victims) blast->On_Collide(victim);
    blast->On_Collide(victims[3]);
    EXPECT_EQ(blast->Victim_Count, 16);
    EXPECT_TRUE(blast->Has_Victims);
    EXPECT_EQ(victims[0]->Get_Ref(), 2u);
    EXPECT_EQ(victims[16]->Get_Ref(), 1u);
    // At the blast's own position: no delay, no push.
    EXPECT_EQ(blast->Victims[0].Delay, 0);
    EXPECT_EQ(blast->Victims[0].Push.Length(), 0);
    // Three units away along x: a delay of 3 / 60 s and a push of 6000 up and out.
    EXPECT_FLOAT_EQ(blast->Victims[3].Delay, 0.05f);
    const double k = 6000 * 0.9999999 / std::sqrt(2.0);
    EXPECT_NEAR(blast->Victims[3].Push.x, k, 1e-6);
    EXPECT_NEAR(blast->Victims[3].Push.y, k, 1e-6);
    // Its radius shrinks once it has victims and its first frame has passed.
    blast->Update(0.05);
    EXPECT_EQ(blast->Local_Sphere[3], 30);
    blast->Move(0.05);
    blast->Update(0.05);
    EXPECT_EQ(blast->Local_Sphere[3], 0.1);
    // Stopping lets every victim go.
    blast->Deactivate();
    EXPECT_EQ(blast->Victim_Count, 0);
    for (Victim* victim : victims) EXPECT_EQ(victim->Get_Ref(), 1u);
    for (Victim* victim : victims) victim->Release();
    blast->Release();
}

TEST_F(Blast_Test, Damage_Comes_Doubled_When_The_Delay_Runs_Out_And_The_Push_Lasts_03_Seconds) {
    Blast* blast = New_Blast(Vector_3D(0, 2, 0), 30);
    blast->Damage = 10u << 14 | 0x80 | 0x3;
    auto* near = new Victim(Vector_3D(3, 0, 0));  // delay 0.05 s
    auto* far = new Victim(Vector_3D(0, 0, 30));  // delay 0.5 s: damaged, never pushed
    auto* dead = new Victim(Vector_3D(0, 0, 1));
    dead->Deactivate();
    blast->On_Collide(near);
    blast->On_Collide(far);
    blast->On_Collide(dead);
    // Steps of 1/8 s. Per move: near's hits and forces so far.
    const struct {
        size_t hits, forces;
        double last_share;
    } moves[] = {{0, 0, 0}, {1, 1, 1}, {1, 2, 1}, {1, 3, 0.4}, {1, 3, 0}};
    const double push = blast->Victims[0].Push.x;
    for (size_t m = 0; m < std::size(moves); ++m) {
        blast->Move(0.125);
        EXPECT_EQ(near->Hits.size(), moves[m].hits) << m;
        ASSERT_EQ(near->Forces.size(), moves[m].forces) << m;
        if (moves[m].last_share > 0) {
            EXPECT_NEAR(near->Forces.back().x, push * moves[m].last_share, 1e-3) << m;
        }
    }
    ASSERT_EQ(near->Hits.size(), 1u);
    // Twice the amount, the flags kept, the hit direction in bits 0-3 (the blast's z axis and
    // the victim's agree: from behind), part 14, with sound, from the blast.
    EXPECT_EQ(near->Hits[0].Damage, 20u << 14 | 0x80 | 0x2);
    EXPECT_EQ(near->Hits[0].Part, 14);
    EXPECT_EQ(near->Hits[0].Sound, 1);
    EXPECT_EQ(near->Hits[0].Source, blast);
    EXPECT_TRUE(dead->Hits.empty());
    EXPECT_FALSE(dead->Forces.empty());  // the push does not ask whether it lives
    // The far victim's delay runs out in the move that also ends the blast.
    EXPECT_TRUE(far->Hits.empty());
    blast->Move(0.125);
    EXPECT_FALSE(blast->Is_Active());
    EXPECT_EQ(far->Hits.size(), 1u);
    EXPECT_TRUE(far->Forces.empty());
    EXPECT_EQ(near->Get_Ref(), 1u);
    for (Victim* v : {near, far, dead}) v->Release();
    blast->Release();
}

TEST_F(Blast_Test, Face_Codes_Name_The_Side_That_Was_Hit) {
    const struct {
        double yaw;  // the victim turned about the vertical axis
        uint32_t face;
    } cases[] = {{0, 2}, {3.14159265, 1}, {1.5707963, 4}, {-1.5707963, 8}, {0.9, 2}, {1.2, 4}};
    Matrix_4x3 striker;
    for (const auto& c : cases) {
        Matrix_4x3 victim;
        victim.Set_Euler(c.yaw, 0, 0, Vector_3D());
        EXPECT_EQ(Face_Code_Along(striker, victim), c.face) << c.yaw;
    }
    EXPECT_EQ(With_Face_Code(0xFFFFFFFF, 4), 0xFFFFFFF4u);
}

}  // namespace
