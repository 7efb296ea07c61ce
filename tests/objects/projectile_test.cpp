// The projectile base: its start, range test, flight step, terrain edge, collisions, shooter
// and attached sound.
#include "objects/projectile.h"

#include <gtest/gtest.h>

#include "objects/sound_emitter.h"
#include "support/object_pools.h"
#include "terrain/terrain.h"

namespace {

using Projectile_Test = test_support::Object_Pools_Test;

// The null argument is the model name, so these projectiles start from the identity matrix rather
// than the start pose.
Projectile* New_Projectile(Scene_Object* shooter = nullptr) {
    return Pool_New<Projectile>(Projectile_Pool, nullptr, shooter);
}

TEST_F(Projectile_Test, A_New_Projectile_Waits_To_Be_Launched) {
    Projectile* shot = New_Projectile();
    EXPECT_TRUE(shot->Is_Pooled());
    EXPECT_TRUE(shot->Is_Active());
    // Ranges are kept squared: 250000 is 500 units.
    EXPECT_EQ(shot->Range_Squared, 250000);
    EXPECT_EQ(shot->Skip_Next_Draw, 1);
    EXPECT_EQ(shot->Flags & SCENE_LIT, 0u);
    EXPECT_EQ(shot->Matrix.m[0][0], 1);  // without a model the matrix stays the identity
    // The first Draw only uses up Skip_Next_Draw and returns 0.
    EXPECT_EQ(shot->Draw(&Identity_Matrix, nullptr), 0);
    EXPECT_EQ(shot->Skip_Next_Draw, 0);
    shot->Release();
    EXPECT_EQ(Projectile_Pool->Live_Objects(), 0);
    // An empty model name loads nothing but starts from the start pose.
    auto* named = Pool_New<Projectile>(Projectile_Pool, "", nullptr);
    // The identity has 0 in this element and the start pose -1, so it tells which of the two was
    // used.
    EXPECT_NEAR(named->Matrix.m[0][1], Projectile_Start_Matrix.m[0][1], 0);
    EXPECT_NEAR(Projectile_Start_Matrix.m[0][1], -1, 1e-6);
    named->Release();
}

TEST_F(Projectile_Test, It_Flies_In_Its_Own_Axes_Until_It_Leaves_Its_Range) {
    Projectile* shot = New_Projectile();
    shot->Matrix.Set_Euler(0, 0, 1.5707963267948966, Vector_3D());  // turned about z
    shot->Set_Range_Squared(100);
    // The velocity is in the projectile's own axes. A quarter turn about z leaves z alone, so 40
    // units a second gives 4 units per 0.1 s and x stays 0.
    shot->Launch(Vector_3D(0, 0, 40));
    // Steps of 0.1 s; the third ends exactly at range, which keeps it flying.
    const double steps[] = {0.1, 0.1, 0.05};
    const double positions[] = {4, 8, 10};
    for (int i = 0; i < 3; ++i) {
        shot->Update(steps[i]);
        shot->Move(steps[i]);
        EXPECT_NEAR(shot->Matrix.m[3][2], positions[i], 1e-9) << i;
        EXPECT_NEAR(shot->Matrix.m[3][0], 0, 1e-9) << i;
    }
    // Update makes the range test and Move takes the step. This Update sees 10 squared, 100,
    // against a limit of 100, and equal is not beyond.
    shot->Update(0.1);
    EXPECT_TRUE(shot->Is_Active());
    shot->Matrix.m[3][2] = 10.05;  // 101.0025 rounds to 101: beyond
    shot->Update(0.1);
    EXPECT_FALSE(shot->Is_Active());
    double z = shot->Matrix.m[3][2];
    shot->Move(0.1);  // an inactive projectile stays
    EXPECT_EQ(shot->Matrix.m[3][2], z);
    shot->Release();
}

TEST_F(Projectile_Test, Leaving_The_Terrain_Ends_The_Flight) {
    auto* terrain = new Terrain();
    terrain->Create_Zone(false);
    Current_Terrain = terrain;
    Projectile* shot = New_Projectile();
    shot->Matrix.m[3][0] = 4080;
    shot->Matrix.m[3][2] = 100;
    // Range is measured from the launch point. With it at the start, the flight covers 25 units of
    // the default 500, so only the terrain edge can end it.
    shot->Set_Launch_Point(Vector_3D(4080, 0, 100));
    shot->Launch(Vector_3D(100, 0, 0));
    shot->Update(0.05);
    shot->Move(0.05);
    EXPECT_TRUE(shot->Is_Active());  // at 4085
    shot->Update(0.2);
    shot->Move(0.2);
    EXPECT_FALSE(shot->Is_Active());  // at 4105, outside
    shot->Release();
    // The global is cleared before the terrain is released, so that no later test finds a dangling
    // pointer there.
    Current_Terrain = nullptr;
    terrain->Release();
}

TEST_F(Projectile_Test, Collisions_Hit_Once_And_Never_The_Shooter) {
    auto* shooter = new Hierarchy_Object("shooter");
    auto* other = new Hierarchy_Object("other");
    Projectile* shot = New_Projectile(shooter);
    EXPECT_FALSE(shot->Can_Hit(shooter, nullptr, 0));
    EXPECT_TRUE(shot->Can_Hit(other, nullptr, 0));
    shot->On_Collide(other);
    EXPECT_EQ(shot->Hit_Flag, 1);
    EXPECT_FALSE(shot->Is_Active());
    // Cleared by hand so that a second hit would show; the inactive projectile must leave it at 0.
    shot->Hit_Flag = 0;
    shot->On_Collide(other);  // inactive: nothing
    EXPECT_EQ(shot->Hit_Flag, 0);
    shot->Release();

    shot = New_Projectile(shooter);
    // A null object ends the flight as a hit does, but leaves Hit_Flag unset.
    shot->On_Collide(nullptr);  // the ground
    EXPECT_EQ(shot->Hit_Flag, 0);
    EXPECT_FALSE(shot->Is_Active());
    shot->Release();

    shot = New_Projectile(shooter);
    shot->Detonate();
    EXPECT_FALSE(shot->Is_Active());
    shot->Release();
    shooter->Release();
    other->Release();
}

TEST_F(Projectile_Test, An_Attached_Sound_Follows_It_And_The_Definition_Goes_Back) {
    auto* definition = new Sound_Emitter("hiss.wav");
    Projectile* shot = New_Projectile();
    // Attach_Sound uses up one reference of the definition. The extra one makes the count 2, it is
    // still 2 once the emitter holds its own, and it falls to 1 when the projectile goes.
    definition->Add_Ref();
    shot->Attach_Sound(definition);
    ASSERT_NE(shot->Sound, nullptr);
    EXPECT_EQ(shot->Sound->Attached, shot);
    EXPECT_EQ(shot->Sound->Owns_Attached, 0);
    EXPECT_TRUE(shot->Sound->Is_Pooled());
    // The emitter doesn't count the projectile it follows. If it did, the two would hold each
    // other and the single Release below would free neither.
    EXPECT_EQ(shot->Get_Ref(), 1u);
    EXPECT_EQ(definition->Get_Ref(), 2u);  // ours and the emitter's
    shot->Release();
    EXPECT_EQ(definition->Get_Ref(), 1u);
    EXPECT_EQ(Sound_Pool->Live_Objects(), 0);
    definition->Release();
}

}  // namespace
