// The launchers: one projectile of the class per ready round, the empty sound once the
// ammunition is out, guided projectiles only with a target, the swarm's salvo index, the
// explosion code from the trail code, and the mortars' ballistic aim.
#include "objects/launcher_weapons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "objects/aim_joint.h"
#include "objects/missile.h"
#include "objects/sound_manager.h"
#include "objects/swarm_missile.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "support/recording_audio_layer.h"
#include "weapon_fixture.h"

namespace {

class Launcher_Test : public objects_test::Weapon_Test {
protected:
    void SetUp() override {
        Weapon_Test::SetUp();
        Current_Draw_List = &fired;
    }
    void TearDown() override {
        Current_Draw_List = nullptr;
        TearDown_Fired();
        Weapon_Test::TearDown();
    }
    // Lets the fired projectiles go.
    void TearDown_Fired() {
        for (void** item = fired.First(); item; item = fired.Next())
            static_cast<Ref_Object*>(*item)->Release();
        fired.Clear();
    }
    template <class Launcher>
    Launcher* Make(const std::string& header, Unit* owner = nullptr) {
        dir.write("l.wpn", "Header { " + header + " } Geometry_File { gun.x }");
        if constexpr (std::is_same_v<Launcher, MissileLauncher>)
            return new Launcher("l.wpn", owner, nullptr, 0, objects.c_str());
        else return new Launcher("l.wpn", owner, nullptr, objects.c_str());
    }
    static void Frame(Weapon& launcher) {
        launcher.Set_Trigger(true);
        launcher.Update(0.05);
        launcher.Move(0.05);
    }
    std::vector<Projectile*> Fired() {
        std::vector<Projectile*> out;
        for (void** item = fired.First(); item; item = fired.Next())
            out.push_back(static_cast<Projectile*>(*item));
        return out;
    }
    Linked_List fired;
};

TEST_F(Launcher_Test, The_Last_Round_Fires_And_Then_Every_Frame_Plays_The_Empty_Sound) {
    test_support::Recording_Audio_Layer audio;
    auto* launcher = Make<MissileLauncher>("Next_Round_Time 0 Ammunition 1 Bullet_Velocity 80");
    launcher->Sounds[WEAPON_SOUND_EMPTY] = new Sound_Emitter("empty.wav");
    launcher->Sounds[WEAPON_SOUND_FIRING] = new Sound_Emitter("launch.wav");
    launcher->Select();
    Frame(*launcher);
    ASSERT_EQ(Fired().size(), 1u);
    auto* missile = dynamic_cast<Missile*>(Fired()[0]);
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->Flight.z, 80);       // launched along the muzzle's z axis
    EXPECT_EQ(missile->Explosion_Code, 0);  // no trail code in the definition: code 0
    // (The first missile of the program also makes the missiles' two sounds.)
    EXPECT_EQ(audio.calls.back(), "play launch.wav");
    EXPECT_EQ(std::count(audio.calls.begin(), audio.calls.end(), "play launch.wav"), 1);
    audio.calls.clear();
    for (int i = 0; i < 3; ++i) Frame(*launcher);
    EXPECT_EQ(Fired().size(), 1u);
    EXPECT_EQ(audio.calls, (std::vector<std::string>(3, "play empty.wav")));
    launcher->Release();
}

TEST_F(Launcher_Test, The_Trail_Code_Becomes_The_Explosion_Code) {
    auto* launcher = Make<MissileLauncher>("Next_Round_Time 0 Trail_Effect 21");
    EXPECT_EQ(launcher->Trail_Effect, 21);
    launcher->Select();
    Frame(*launcher);
    ASSERT_EQ(Fired().size(), 1u);
    EXPECT_EQ(static_cast<Missile*>(Fired()[0])->Explosion_Code, 21);
    launcher->Release();
}

TEST_F(Launcher_Test, A_Guided_Launcher_Fires_A_Guided_Missile_Only_At_A_Target) {
    auto* launcher = Make<GuidedMissileLauncher>("Next_Round_Time 0");
    EXPECT_EQ(launcher->Reticle, RETICLE_LOCK_A);
    ASSERT_NE(launcher->Joint, nullptr);
    EXPECT_EQ(launcher->Joint->Yaw_Step, 0.007f);
    EXPECT_EQ(launcher->Joint->Pitch_Max, 0.3490658f);
    launcher->Select();
    Frame(*launcher);
    ASSERT_EQ(Fired().size(), 1u);
    EXPECT_EQ(dynamic_cast<Guided_Missile*>(Fired()[0]), nullptr);
    auto* target = new Hierarchy_Object("target");
    target->Add_Ref();  // the reference Set_Target takes over
    launcher->Set_Target(target);
    Frame(*launcher);
    ASSERT_EQ(Fired().size(), 2u);
    auto* guided = dynamic_cast<Guided_Missile*>(Fired()[1]);
    ASSERT_NE(guided, nullptr);
    EXPECT_EQ(guided->Target, target);
    EXPECT_EQ(guided->Turn_Rate, 2.5);
    // The target's references: ours, the launcher's, its joint's and the missile's.
    EXPECT_EQ(target->Get_Ref(), 4u);
    launcher->Release();
    TearDown_Fired();
    EXPECT_EQ(target->Get_Ref(), 1u);
    target->Release();
}

TEST_F(Launcher_Test, Swarm_Missiles_Take_The_Ammunition_Left_As_Their_Salvo_Index) {
    auto* launcher = Make<SwarmMissileLauncher>("Next_Round_Time 0 Ammunition 10");
    launcher->Select();
    Frame(*launcher);
    Frame(*launcher);
    ASSERT_EQ(Fired().size(), 2u);
    // Index 9 and then 8, each counted on by one at its launch; odd and even roll apart.
    auto* first = static_cast<Swarm_Missile*>(Fired()[0]);
    auto* second = static_cast<Swarm_Missile*>(Fired()[1]);
    EXPECT_EQ(first->Salvo_Index, 10);
    EXPECT_EQ(second->Salvo_Index, 9);
    EXPECT_GT(first->Spin_Rate, 0);
    EXPECT_LT(second->Spin_Rate, 0);
    launcher->Release();

    auto* owner = new Unit("none.stf", 0, nullptr, 0);
    owner->No_Damage = 1;
    auto* free = Make<SwarmMissileLauncher>("Next_Round_Time 0 Ammunition 10", owner);
    free->Select();
    Frame(*free);
    Frame(*free);
    ASSERT_EQ(Fired().size(), 4u);
    EXPECT_EQ(static_cast<Swarm_Missile*>(Fired()[2])->Salvo_Index, 11);
    EXPECT_EQ(static_cast<Swarm_Missile*>(Fired()[3])->Salvo_Index, 11);
    free->Release();
    owner->Release();
}

TEST_F(Launcher_Test, Mortars_Fire_Shells_With_Their_Fuse_And_Guided_Ones_At_A_Target) {
    auto* mortar = Make<MortarLauncher>("Next_Round_Time 0");
    EXPECT_EQ(mortar->Fuse_Time, 0.5);
    EXPECT_EQ(mortar->Build_Flag, 1);
    mortar->Select();
    Frame(*mortar);
    ASSERT_EQ(Fired().size(), 1u);
    auto* shell = dynamic_cast<Mortar_Shell*>(Fired()[0]);
    ASSERT_NE(shell, nullptr);
    EXPECT_NEAR(shell->Fuse, 0.5, 1e-12);
    mortar->Release();

    auto* guided = Make<GuidedMortarLauncher>("Next_Round_Time 0");
    guided->Select();
    Frame(*guided);
    auto* target = new Hierarchy_Object("target");
    target->Add_Ref();
    guided->Set_Target(target);
    Frame(*guided);
    ASSERT_EQ(Fired().size(), 3u);
    EXPECT_EQ(dynamic_cast<Guided_Mortar_Shell*>(Fired()[1]), nullptr);
    auto* homing = dynamic_cast<Guided_Mortar_Shell*>(Fired()[2]);
    ASSERT_NE(homing, nullptr);
    EXPECT_EQ(homing->Homing_Time, 3.0);
    guided->Release();
    TearDown_Fired();
    target->Release();
}

TEST_F(Launcher_Test, The_Mortar_Aims_On_The_Ballistic_Arc) {
    // Speed 100: 250 units away k = 0.5, an elevation of asin(0.5) / 2 (the arc that lands
    // there); 600 units away k = 1.2, held at 1: the widest arc, 45 degrees.
    const struct {
        double distance, elevation;
    } cases[] = {{250, std::asin(0.5) / 2}, {600, 3.14159265358979 / 4}, {0, 0}};
    auto* mortar = Make<MortarLauncher>("Bullet_Velocity 100");
    for (const auto& c : cases) {
        EXPECT_NEAR(Mortar_Elevation(c.distance, 100), c.elevation, 1e-12) << c.distance;
        // The owner (none: the weapon's own frame) at the origin looking down -z.
        mortar->Lock_Time = 1;
        mortar->Set_Aim_Point(0, 0, -c.distance);
        EXPECT_EQ(mortar->Lock_Time, 0);
        const Vector_3D& aim = mortar->Aim_Point;
        EXPECT_NEAR(aim.y, c.distance * std::sin(c.elevation), 1e-6) << c.distance;
        EXPECT_NEAR(aim.z, -c.distance * std::cos(c.elevation), 1e-6) << c.distance;
        EXPECT_NEAR(aim.x, 0, 1e-9);
        ASSERT_NE(mortar->Joint, nullptr);
        EXPECT_EQ(mortar->Joint->Aim_Point.y, aim.y);
    }
    // From a pose: the pose's position plus its raised z axis times the offset's depth in
    // the pose's axes.
    Matrix_4x3 pose;
    pose.m[3][2] = -250;
    mortar->Lock_Time = 1;
    mortar->Aim_At_Pose(pose);
    EXPECT_EQ(mortar->Lock_Time, 0);
    Matrix_4x3 raise;
    raise.Set_Euler(0, -std::asin(0.5) / 2, 0, Vector_3D());
    EXPECT_NEAR(mortar->Aim_Point.y, -250 * raise.m[2][1], 1e-9);
    EXPECT_NEAR(mortar->Aim_Point.z, -250 - 250 * raise.m[2][2], 1e-9);
    EXPECT_EQ(mortar->Joint->Aim_Point.z, mortar->Aim_Point.z);
    mortar->Release();
}

}  // namespace
