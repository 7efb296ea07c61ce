// Missiles and shells: the powered climb to cruise speed, the fall beyond range, the blasts of
// the explosion codes, the light and the flame quad, the guided missile's steering and lock,
// the shells' gravity, and the guided shell's homing on the way down.
#include "objects/missile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effect_fixture.h"
#include "objects/blast.h"
#include "objects/object_collider.h"
#include "objects/particle_types.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "render/light.h"
#include "render/material.h"
#include "terrain/terrain.h"

namespace {

// The terrain list that holds the collision proxies.
constexpr int COLLIDER_LIST = 2;

class Missile_Test : public objects_test::Effect_View_Test {
protected:
    void SetUp() override {
        Effect_View_Test::SetUp();
        terrain = new Terrain();
        Current_Terrain = terrain;
    }
    void TearDown() override {
        Current_Terrain = nullptr;
        terrain->Release();
        Main_Camera = nullptr;
        Effect_View_Test::TearDown();
    }
    // The objects registered with the terrain's collision proxies.
    std::vector<Hierarchy_Object*> Registered() {
        std::vector<Hierarchy_Object*> objects;
        Linked_List* list = terrain->Object_Lists[COLLIDER_LIST];
        for (void** item = list->First(); item; item = list->Next())
            objects.push_back(static_cast<Object_Collider*>(*item)->Get_Object());
        return objects;
    }
    Terrain* terrain = nullptr;
};

Missile* New_Missile(Scene_Object* shooter = nullptr) {
    return Pool_New<Missile>(Projectile_Pool, nullptr, 0, 8.0f, shooter);
}

TEST_F(Missile_Test, A_Missile_Speeds_Up_To_Its_Cruise_Velocity_In_An_Eighth_Of_Its_Range) {
    Missile* missile = New_Missile();
    EXPECT_EQ(missile->Velocity.z, -0.005);
    EXPECT_EQ(missile->Acceleration, -1.0f);
    missile->Set_Range_Squared(160000);  // 400 units: full speed after 50
    missile->Launch(Vector_3D(0, 0, -100));
    EXPECT_EQ(missile->Flight.z, -100);
    // 4 x 100^2 / 400 = 100 units per second squared.
    const double speeds[] = {-10.005, -20.005, -30.005};
    for (double speed : speeds) {
        missile->Update(0.1);
        EXPECT_NEAR(missile->Velocity.z, speed, 1e-9);
    }
    EXPECT_EQ(missile->Acceleration, 100.0f);
    for (int i = 0; i < 10; ++i) missile->Update(0.1);
    EXPECT_EQ(missile->Velocity.z, -100);  // held at the cruise velocity
    EXPECT_NEAR(missile->Motion_Matrix.m[3][2], -10, 1e-9);
    missile->Release();

    // A cruise velocity not below the start velocity is never reached for.
    Missile* slow = New_Missile();
    slow->Set_Velocity(0, 0, 0.5f);
    slow->Update(0.1);
    EXPECT_EQ(slow->Velocity.z, -0.005);
    EXPECT_EQ(slow->Acceleration, -1.0f);
    slow->Release();
}

TEST_F(Missile_Test, Beyond_Its_Range_A_Missile_Falls_With_Gravity_And_Drag) {
    Missile* missile = New_Missile();
    missile->Set_Range_Squared(100);
    missile->Launch(Vector_3D(0, 0, -100));
    missile->Velocity = Vector_3D(0, 0, -100);
    missile->Trail_Effect = 7;
    missile->Matrix.m[3][2] = -11;
    missile->Update(0.1);
    EXPECT_TRUE(missile->Falling);
    EXPECT_TRUE(missile->Is_Active());
    EXPECT_EQ(missile->Trail_Effect, 0);
    EXPECT_NEAR(missile->Velocity.y, -2 * (1 - 0.009), 1e-12);
    EXPECT_NEAR(missile->Velocity.z, -100 * (1 - 0.009), 1e-12);
    missile->Release();

    // In space the missile bursts instead, without a shooter.
    terrain->Space = 1;
    Hierarchy_Object shooter("shooter");
    Missile* in_space = New_Missile(&shooter);
    in_space->Set_Range_Squared(0);
    in_space->Matrix.m[3][2] = -5;
    in_space->Update(0.1);
    EXPECT_FALSE(in_space->Is_Active());
    ASSERT_EQ(Registered().size(), 1u);
    auto* blast = static_cast<Blast*>(Registered()[0]);
    EXPECT_EQ(blast->Shooter, nullptr);
    EXPECT_EQ(blast->Matrix.m[3][2], -5);
    in_space->Release();
}

TEST_F(Missile_Test, Each_Explosion_Leaves_A_Blast_With_The_Missiles_Damage) {
    Hierarchy_Object shooter("shooter"), target("target");
    const struct {
        int how;  // 0 hit an object, 1 the ground, 2 burst in the air
        bool hit_flag, shooter_kept, still_active;
    } cases[] = {{0, true, true, true}, {1, false, true, true}, {2, false, false, false}};
    for (const auto& c : cases) {
        Missile* missile = New_Missile(&shooter);
        missile->Damage = 40u << 14 | 0x80;
        missile->Matrix.m[3][0] = 100, missile->Matrix.m[3][1] = 10, missile->Matrix.m[3][2] = 50;
        if (c.how == 0) missile->Hit_Object(&target);
        if (c.how == 1) missile->Hit_Ground();
        if (c.how == 2) missile->Detonate();
        EXPECT_EQ(missile->Hit_Flag != 0, c.hit_flag) << c.how;
        EXPECT_EQ(missile->Is_Active(), c.still_active) << c.how;
        const std::vector<Hierarchy_Object*> objects = Registered();
        ASSERT_EQ(objects.size(), 1u) << c.how;
        auto* blast = static_cast<Blast*>(objects[0]);
        EXPECT_EQ(blast->Damage, 40u << 14 | 0x80);
        EXPECT_EQ(blast->Local_Sphere[3], 8.0);
        EXPECT_EQ(blast->Matrix.m[3][1], 8);  // two units below the missile
        EXPECT_EQ(blast->Shooter, c.shooter_kept ? &shooter : nullptr);
        auto* proxy =
            static_cast<Object_Collider*>(*terrain->Object_Lists[COLLIDER_LIST]->First());
        EXPECT_TRUE(proxy->Is_Moving());
        // Through On_Collide the missile explodes once and stops.
        missile->Release();
        terrain->Release();
        terrain = new Terrain();
        Current_Terrain = terrain;
    }
    Missile* missile = New_Missile(&shooter);
    missile->On_Collide(&target);
    missile->On_Collide(&target);
    EXPECT_FALSE(missile->Is_Active());
    EXPECT_EQ(Registered().size(), 1u);
    missile->Release();
}

TEST_F(Missile_Test, The_Explosion_Code_Picks_Its_Effects_Through_The_Trail_Classes) {
    static const Effect_Definition effects[4] = {};
    Explosion_Definitions[0] = {&effects[0], &effects[1]};
    Explosion_Definitions[3] = {&effects[2], &effects[3]};
    Trail_Classes[1].Explosion_Index = 3;
    Trail_Classes[2].Explosion_Index = 200;  // beyond the table
    const struct {
        uint8_t code;
        int entry;
    } cases[] = {{0, 0}, {11, 3}, {12, 3}, {13, 0}, {23, 0}, {81, 0}, {21, 0}};
    Missile* missile = New_Missile();
    for (const auto& c : cases) {
        missile->Set_Explosion_Code(c.code);
        EXPECT_EQ(&missile->Explosion(), &Explosion_Definitions[c.entry]) << int(c.code);
    }
    missile->Release();
    Explosion_Definitions[0] = Explosion_Definitions[3] = {};
    Trail_Classes[1] = Trail_Classes[2] = {};
}

TEST_F(Missile_Test, A_Launched_Missile_Carries_A_Light_And_Draws_A_Flame_Behind_It) {
    Main_Camera = view;
    Missile* missile = New_Missile();
    missile->Local_Sphere[3] = 2;
    missile->Matrix.m[3][2] = -20;
    missile->Launch(Vector_3D(0, 0, -80));
    ASSERT_EQ(view->Light_Count, 1);
    EXPECT_STREQ(view->Lights[0]->Name, "MslLight");
    EXPECT_EQ(static_cast<Point_Light*>(view->Lights[0])->Radius, 16.0f);
    // Without a flame material nothing but the frame is drawn.
    EXPECT_TRUE(Record([&] { missile->Draw(&missile->Matrix, view); }).empty());
    auto* flame = new Material;
    flame->Material_Flags = 0x415;
    Missile_Flame_Material = flame;
    const auto& polygons = Record([&] { missile->Draw(&missile->Matrix, view); });
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Material_Used, flame);
    EXPECT_EQ(polygons[0].Render_Flags, 0x415u);
    // 0.8 wide, one radius behind the missile along its z axis (here toward the eye).
    const float x[4] = {-0.8f, 0.8f, 0.8f, -0.8f}, y[4] = {-0.8f, -0.8f, 0.8f, 0.8f};
    const float u[4] = {0, 0.25f, 0.25f, 0}, v[4] = {0, 0, 0.25f, 0.25f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(polygons[0].Vertices[k].x, x[k]);
        EXPECT_FLOAT_EQ(polygons[0].Vertices[k].y, y[k]);
        EXPECT_FLOAT_EQ(polygons[0].Vertices[k].z, -18);
        EXPECT_EQ(polygons[0].Vertices[k].uv[0], u[k]);
        EXPECT_EQ(polygons[0].Vertices[k].uv[1], v[k]);
        EXPECT_EQ(polygons[0].Vertices[k].diffuse, 0xFFFFFFFFu);
    }
    Missile_Flame_Material = nullptr;
    flame->Release();
    missile->Deactivate();
    view->Rebuild_Visible_Lights();  // the camera drops the light of the spent missile
    missile->Release();
}

TEST_F(Missile_Test, A_Guided_Missile_Steers_Toward_Its_Target_While_Its_Shooter_Guides) {
    auto* shooter = new Unit("none.stf", 0, nullptr, 0);
    auto* target = new Hierarchy_Object("target");
    target->World_Sphere[0] = 10, target->World_Sphere[2] = -100;
    auto* missile =
        Pool_New<Guided_Missile>(Projectile_Pool, nullptr, 0, 8.0f, shooter, target, 2.5);
    EXPECT_EQ(target->Get_Ref(), 2u);
    missile->Set_Range_Squared(1000000);
    missile->Update(0.1);
    EXPECT_EQ(missile->Velocity.z, -50);
    EXPECT_TRUE(missile->Locked);
    EXPECT_TRUE(target->Flags & SCENE_HOMED_ON);
    // The bearing 0.0995 to the side is raised to the least turn of 0.1: a yaw of
    // 0.1 x 0.1 x 2.5 this frame, and the step of 5 units.
    Matrix_4x3 want;
    want.Set_Euler(0.1 * 0.1 * 2.5, 0, 0, Vector_3D(0, 0, -5));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(missile->Motion_Matrix.m[r][c], want.m[r][c], 1e-12) << r << c;
    // A shooter that no longer guides (its linked display is ready) sends it straight on.
    auto* linked = new Unit("none.stf", 0, nullptr, 0);
    shooter->Linked_Objects[1] = linked;
    missile->Update(0.1);
    EXPECT_FALSE(target->Flags & SCENE_HOMED_ON);
    EXPECT_EQ(missile->Motion_Matrix.m[0][0], 1);
    EXPECT_NEAR(missile->Motion_Matrix.m[3][2], -5, 1e-12);
    shooter->Linked_Objects[1] = nullptr;
    // A lock kept from the last frame while the target has died: a target behind ends the
    // flight in the air.
    missile->Update(0.1);
    target->Deactivate();
    missile->Matrix.m[3][2] = -200;
    missile->Update(0.1);
    EXPECT_FALSE(missile->Is_Active());
    EXPECT_FALSE(target->Flags & SCENE_HOMED_ON);
    EXPECT_EQ(Registered().size(), 1u);
    missile->Release();
    EXPECT_EQ(target->Get_Ref(), 1u);
    target->Release();
    linked->Release();
    shooter->Release();
}

TEST_F(Missile_Test, Shells_Fall_By_Gravity_And_Beyond_Range_Only_Mark_Themselves_Falling) {
    auto* shell = Pool_New<Mortar_Shell>(Projectile_Pool, nullptr, 0, 8.0f, nullptr, 0.5);
    shell->Launch(Vector_3D(0, 0, -100));
    EXPECT_EQ(shell->Velocity.z, -100);
    shell->Set_Range_Squared(1000000);
    shell->Update(0.1);
    EXPECT_NEAR(shell->Velocity.y, -2, 1e-12);
    EXPECT_NEAR(shell->Fuse, 0.4, 1e-12);
    shell->Set_Range_Squared(0);
    shell->Matrix.m[3][2] = -3;
    shell->Update(0.1);
    EXPECT_TRUE(shell->Falling);
    EXPECT_TRUE(shell->Is_Active());
    shell->Release();
    terrain->Space = 1;
    auto* drifting = Pool_New<Mortar_Shell>(Projectile_Pool, nullptr, 0, 8.0f, nullptr, 0.5);
    drifting->Launch(Vector_3D(0, 0, -100));
    drifting->Update(0.1);
    EXPECT_EQ(drifting->Velocity.y, 0);
    drifting->Release();
}

TEST_F(Missile_Test, A_Guided_Shell_Homes_Once_It_Descends_For_Its_Homing_Time) {
    auto* shooter = new Unit("none.stf", 0, nullptr, 0);
    auto* target = new Hierarchy_Object("target");
    target->World_Sphere[2] = -100;
    auto* shell =
        Pool_New<Guided_Mortar_Shell>(Projectile_Pool, nullptr, 0, 8.0f, shooter, target, 0.25);
    EXPECT_EQ(shell->Fuse, 0.5);
    shell->Set_Range_Squared(1000000);
    // Climbing at 10 a second: no homing; gravity once and the drag.
    shell->Launch(Vector_3D(0, 10, -100));
    shell->Update(0.1);
    EXPECT_NEAR(shell->Velocity.y, (10 - 2) * (1 - 0.01), 1e-12);
    EXPECT_EQ(shell->Homing_Time, 0.25);
    EXPECT_FALSE(target->Flags & SCENE_HOMED_ON);
    // Descending: it homes (the homing velocity) until its homing time has run out.
    shell->Velocity.y = -1;
    shell->Update(0.1);
    EXPECT_EQ(shell->Velocity.z, -50);
    EXPECT_TRUE(target->Flags & SCENE_HOMED_ON);
    shell->Update(0.1);
    EXPECT_NE(shell->Target, nullptr);
    shell->Update(0.1);  // 0.25 - 0.3: the target goes
    EXPECT_EQ(shell->Target, nullptr);
    EXPECT_FALSE(target->Flags & SCENE_HOMED_ON);
    EXPECT_EQ(target->Get_Ref(), 1u);
    shell->Release();

    // In space there is no gravity, and the homing test reads the world velocity as it is.
    terrain->Space = 1;
    auto* in_space =
        Pool_New<Guided_Mortar_Shell>(Projectile_Pool, nullptr, 0, 8.0f, shooter, target, 3.0);
    in_space->Set_Range_Squared(1000000);
    in_space->Launch(Vector_3D(0, 10, -100));
    in_space->Update(0.1);
    EXPECT_EQ(in_space->Homing_Time, 3.0);  // rising at 10: not yet
    EXPECT_EQ(in_space->Velocity.y, 10);
    in_space->Velocity.y = 0;
    in_space->Update(0.1);
    EXPECT_NEAR(in_space->Homing_Time, 2.9, 1e-12);
    EXPECT_EQ(in_space->Velocity.z, -50);
    // A target that dies is let go.
    target->Deactivate();
    in_space->Update(0.1);
    EXPECT_EQ(in_space->Target, nullptr);
    in_space->Release();
    EXPECT_EQ(target->Get_Ref(), 1u);
    target->Release();
    shooter->Release();
}

}  // namespace
