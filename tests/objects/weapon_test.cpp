// The weapon base: the firing cycle of bursts and reloads on a fake clock, what Fire gives the
// projectile (pose, speed, damage, range, lists), muzzle flashes and trails through the
// particle system, targets and lock-on, and the muzzle matrix.
#include "objects/weapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/ai_controller.h"
#include "objects/aim_joint.h"
#include "objects/particle_manager.h"
#include "objects/projectile.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "terrain/terrain.h"
#include "terrain/water.h"
#include "weapon_fixture.h"

namespace {

using objects_test::Weapon_Test;

// The frame step of the fake clock: a sixteenth of a second, so that every sum is exact.
constexpr double STEP = 1.0 / 16;

// Makes a list of its own the current draw list, where Fire puts its projectiles. The list holds a
// reference to each projectile, which the fixture or the test has to release.
class Weapon_Cycle_Test : public Weapon_Test {
protected:
    void SetUp() override {
        Weapon_Test::SetUp();
        Current_Draw_List = &drawn;
    }
    void TearDown() override {
        // Releases the shots while the list is still current and the pools still exist.
        Release_Drawn();
        Current_Draw_List = nullptr;
        Weapon_Test::TearDown();
    }
    // The list keeps its own cursor for First and Next, so the items are copied out before
    // anything else touches it. The pointers are borrowed: no reference is added.
    std::vector<Projectile*> Drawn() {
        std::vector<Projectile*> items;
        for (void** item = drawn.First(); item; item = drawn.Next())
            items.push_back(static_cast<Projectile*>(*item));
        return items;
    }
    // The first projectile drawn, its reference taken over from the list, which is emptied.
    Projectile* Take_First() {
        // The copy is taken before Clear, which empties the list but leaves the references to be
        // released by hand. The first one passes to the caller, the others are released here.
        std::vector<Projectile*> items = Drawn();
        drawn.Clear();
        for (size_t i = 1; i < items.size(); ++i) items[i]->Release();
        return items.empty() ? nullptr : items[0];
    }
    void Release_Drawn() {
        for (Projectile* item : Drawn()) item->Release();
        drawn.Clear();
    }
    // Runs frames as the gun form does, the trigger held every frame, and answers the clock
    // times (at each frame's start) at which a round was fired.
    std::vector<double> Fire_Times(Weapon* weapon, int frames) {
        std::vector<double> times;
        weapon->Select();
        for (int frame = 0; frame < frames; ++frame) {
            // Set again in each frame because Advance_Reload lets the trigger go during a burst
            // pause. Update must run before Advance_Reload: it ends the pause, so that the reload
            // can start in that same frame.
            weapon->Set_Trigger(true);
            weapon->Update(STEP);
            if (weapon->Advance_Reload(STEP) && weapon->Selected && weapon->Trigger) {
                times.push_back(frame * STEP);
                weapon->Fire(STEP, weapon->Muzzle_Matrix(), nullptr);
            }
        }
        return times;
    }
    Unit* Make_Unit(int fire_control) {
        // Writes over the same file on each call, so a later unit reads its own fire control
        // value. The caller releases the unit.
        dir.write("u.stf", "Stats { FireControl = " + std::to_string(fire_control) + " }\n");
        Set_Path_Name(objects.c_str());
        return new Unit("u.stf", 0, nullptr, 0);
    }
    Linked_List drawn;
};

TEST_F(Weapon_Cycle_Test, Bursts_Fire_Their_Rounds_Then_Pause) {
    Weapon* weapon = Read("Header { Burst 3 NextBurst 1.0 Next_Round_Time 0.125 }");
    // A time has to be passed, not just reached. At 1/16 s a frame the reload exceeds 0.125 in its
    // third frame, so rounds fall in frames 2, 5 and 8. The pause then needs 17 updates to exceed
    // 1.0, frames 9 to 25, and the reload starts again in frame 25, giving the next round in frame
    // 27, or 1.6875 s.
    const std::vector<double> expected = {0.125, 0.3125, 0.5, 1.6875, 1.875, 2.0625};
    EXPECT_EQ(Fire_Times(weapon, 40), expected);
    // The pause ended in the frame after it ran past 1.0 s: the overshoot stays.
    EXPECT_EQ(weapon->Burst_Count, 3);
    // The sixth round fell in frame 33 and the run stops after frame 39, so the second pause is
    // still going. The burst count is cleared only when the pause ends.
    EXPECT_EQ(weapon->Burst_Pause, 1);
    EXPECT_EQ(Drawn().size(), 6u);
    weapon->Release();
}

TEST_F(Weapon_Cycle_Test, The_Pause_Keeps_Its_Overshoot) {
    Weapon* weapon = Read("Header { Burst 1 NextBurst 0.1 Next_Round_Time 0 }");
    // Starts the pause by hand, without firing, so that the updates alone are measured.
    weapon->Burst_Pause = 1;
    weapon->Update(STEP);
    EXPECT_FLOAT_EQ(weapon->Burst_Pause_Time, 0.0625f);
    EXPECT_EQ(weapon->Burst_Pause, 1);
    weapon->Update(STEP);
    // The second step brings the time to 0.125, past 0.1. The pause length is subtracted rather
    // than the time set to zero, and the remaining 0.025 counts towards the next pause.
    EXPECT_FLOAT_EQ(weapon->Burst_Pause_Time, 0.125f - 0.1f);
    EXPECT_EQ(weapon->Burst_Pause, 0);
    EXPECT_EQ(weapon->Burst_Count, 0);
    weapon->Release();
}

TEST_F(Weapon_Cycle_Test, A_Compiled_Weapon_Fires_Its_First_Round_At_Once) {
    Weapon* weapon = Read_Compiled("109 [ 2 123 2 124 f:0.5 119 f:0.25 1 ] 0");
    // The stream gives a burst of 2, a pause of 0.5 and a round time of 0.25. The weapon starts
    // ready, so frame 0 fires. The reload then needs five frames to exceed 0.25, hence frame 5.
    // The pause runs over frames 6 to 14, and the reload from frame 14 gives frame 18, or 1.125 s.
    const std::vector<double> expected = {0, 0.3125, 1.125, 1.4375};
    EXPECT_EQ(Fire_Times(weapon, 24), expected);
    weapon->Release();
}

TEST_F(Weapon_Cycle_Test, A_Burst_Of_Zero_Pauses_After_Every_Round) {
    Weapon* weapon = Read("Header { Burst 0 NextBurst 0.25 Next_Round_Time 0.125 }");
    // With a burst of zero the firing time is 0, whatever the pause and round times are.
    EXPECT_EQ(weapon->Firing_Time(10), 0.0f);
    // The first pause's overshoot (1/16 s) stays in the pause time: the second pause is shorter.
    const std::vector<double> expected = {0.125, 0.5625, 0.9375};
    EXPECT_EQ(Fire_Times(weapon, 17), expected);
    weapon->Release();

    weapon = Read("Header { Burst 4 NextBurst 0.5 Next_Round_Time 0.25 }");
    EXPECT_FLOAT_EQ(weapon->Firing_Time(3), 4 * 0.5f + 3 * 0.25f);
    weapon->Release();
}

TEST_F(Weapon_Cycle_Test, A_Damaged_Weapon_Never_Becomes_Ready) {
    // With a round time of 0 an undamaged weapon is ready after one step, so it is the damage
    // alone that holds it back here.
    Weapon* weapon = Read("Header { Next_Round_Time 0 }");
    weapon->Damaged = 1;
    weapon->Set_Trigger(true);
    weapon->Firing_Sound_Playing = 1;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(weapon->Advance_Reload(STEP));
    // Damage makes Advance_Reload answer false without touching the trigger or the firing sound,
    // unlike the burst pause below, which resets both.
    EXPECT_EQ(weapon->Trigger, 1);
    EXPECT_EQ(weapon->Firing_Sound_Playing, 1);
    weapon->Damaged = 0;
    EXPECT_TRUE(weapon->Advance_Reload(STEP));
    weapon->Burst_Pause = 1;  // in a pause nothing is ready, and the trigger is let go
    EXPECT_FALSE(weapon->Advance_Reload(STEP));
    EXPECT_EQ(weapon->Trigger, 0);
    // The latch outlives the trigger: the pause clears Trigger but leaves this set.
    EXPECT_EQ(weapon->Trigger_Latch, 1);
    EXPECT_EQ(weapon->Firing_Sound_Playing, 0);
    weapon->Release();
}

TEST_F(Weapon_Cycle_Test, Fire_Launches_The_Projectile_From_The_Muzzle) {
    Weapon* weapon =
        Read("Header { Bullet_Velocity 300 Max_Range 200 Damages 10 } Geometry_File { gun.x }");
    // Two flag bits added by hand, to see that they arrive in the projectile's damage word.
    weapon->Damage |= 0x20 | 0x80;
    Matrix_4x3 muzzle;
    muzzle.Set_Euler(0.5, 0, 0, Vector_3D(10, 20, 30));
    // Called without selecting the weapon, holding the trigger or reloading: Fire checks none of
    // these, so its callers have to, as Fire_Times does.
    weapon->Fire(STEP, muzzle, nullptr);
    ASSERT_EQ(Drawn().size(), 1u);
    Projectile* shot = Drawn()[0];
    EXPECT_EQ(shot->Get_Ref(), 1u);  // the draw list's; the collider's went with its proxy
    EXPECT_TRUE(shot->Is_Pooled());
    Matrix_4x3 expected;
    // The order matters: the start matrix applies first, in the muzzle's own space, and the
    // muzzle's pose then carries the result into the world.
    Matrix_Multiply(expected, Projectile_Start_Matrix, muzzle);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(shot->Matrix.m[r][c], expected.m[r][c], 1e-12);
    EXPECT_EQ(shot->Launch_Point.x, 10);
    EXPECT_EQ(shot->Launch_Point.z, 30);
    EXPECT_EQ(shot->World_Sphere[1], 20);
    EXPECT_EQ(shot->Velocity.z, 300);
    // The range is kept squared: 200 * 200.
    EXPECT_EQ(shot->Range_Squared, 40000);
    // The amount lies above bit 14 and is ten times the Damages value, 10 * 10 = 100. The low bits
    // carry the weapon's flags, 0x20 | 0x80 = 0xa0.
    EXPECT_EQ(shot->Damage, (100u << 14) | 0xa0u);  // no owner: multiplier 1
    EXPECT_EQ(shot->Shooter, nullptr);
    // Fire itself counts the round and sets the reload time back to 0. The bursts and the spacing
    // of rounds rest on these two steps.
    EXPECT_EQ(weapon->Burst_Count, 1);
    EXPECT_EQ(weapon->Reload_Time, 0.0f);
    weapon->Release();
}

TEST_F(Weapon_Cycle_Test, Damage_Grows_With_The_Owners_Fire_Control) {
    struct Case {
        int fire_control;
        uint32_t amount;
    };
    // Values outside the table take its nearest entry.
    const Case cases[] = {{0, 100}, {1, 150}, {3, 250}, {4, 300}, {9, 300}, {-2, 100}};
    for (const Case& c : cases) {
        Unit* unit = Make_Unit(c.fire_control);
        Weapon* weapon = Read("Header { Damages 10 }", unit);
        weapon->Damage |= 0x20;
        weapon->Fire(STEP, Identity_Matrix, nullptr);
        Projectile* shot = Take_First();
        EXPECT_EQ(shot->Damage, (c.amount << 14) | 0x20u) << c.fire_control;
        EXPECT_EQ(shot->Shooter, unit);
        // The owner's controller adds up the damage when the shot is fired, before anything is
        // hit. A new unit per case starts the total at zero.
        EXPECT_FLOAT_EQ(unit->AI->Damage_Total, float(c.amount));
        shot->Release();
        weapon->Release();
        unit->Release();
    }
}

TEST_F(Weapon_Cycle_Test, Range_Squares_Stay_Within_The_Int_Range) {
    // 46340 is the largest whole number whose square fits: 2147395600 is below INT32_MAX, while
    // 46341 squared is 2147488281 and gets cut to it. A float can't hold 2147395600 exactly, so
    // the square has to be formed in a wider type. A negative range loses its sign: -300 gives
    // 90000.
    const float ranges[] = {0, 46340, 46341, 1e30f, -300};
    const int32_t squares[] = {0, 2147395600, INT32_MAX, INT32_MAX, 90000};
    for (int i = 0; i < 5; ++i) {
        Weapon* weapon = Read("");
        // Set directly on the weapon, so that the definition reader has no part in the result.
        weapon->Max_Range = ranges[i];
        weapon->Fire(STEP, Identity_Matrix, nullptr);
        Projectile* shot = Take_First();
        EXPECT_EQ(shot->Range_Squared, squares[i]) << ranges[i];
        shot->Release();
        weapon->Release();
    }
}

// Adds a running particle system with a few named effects, so that spawned flashes and trails can
// be counted.
class Weapon_Effects_Test : public Weapon_Cycle_Test {
protected:
    void SetUp() override {
        Weapon_Cycle_Test::SetUp();
        Particle_System.Set_Up({8, 8, 8, true});
        for (const char* name :
             {"MUZZLE_FLASH", "FLARE_SMA", "FLARE_LAR", "MT_SPACE", "MT_WATER"}) {
            // The particle system is given a bare pointer while this vector owns the definition.
            // Holding it through unique_ptr keeps its address fixed when the vector grows.
            auto& effect = effects.emplace_back(std::make_unique<Effect_Definition>());
            effect->Name = name;
            Particle_System.Add_Effect(effect.get());
        }
        Particle_System.Effects_Enabled = 1;
    }
    void TearDown() override {
        // The system is torn down while the definitions it points to are still alive. They go
        // later, with the fixture.
        Particle_System.Tear_Down();
        Current_Water_Level = saved_water;
        Weapon_Cycle_Test::TearDown();
    }
    // The effect instances one shot of the weapon spawns, and the shot's trail instance.
    int Spawns_Of_One_Shot(Weapon* weapon, int32_t* trail) {
        // The last instance number goes up by one per spawned effect, so the difference across one
        // Fire is the number of spawns, flash and trail together.
        int32_t before = Last_Effect_Instance;
        weapon->Fire(STEP, Identity_Matrix, nullptr);
        Projectile* shot = Take_First();
        *trail = shot->Trail_Effect;
        shot->Release();
        return Last_Effect_Instance - before;
    }
    std::vector<std::unique_ptr<Effect_Definition>> effects;
    // Read when the fixture is constructed, before a test can change the global level, and
    // restored in TearDown.
    float saved_water = Current_Water_Level;
};

TEST_F(Weapon_Effects_Test, Muzzle_Flashes_And_Trails_By_Their_Codes) {
    // Puts the water far below the shots at height 0, so that the trail code is used and not the
    // water trail.
    Current_Water_Level = -1e6f;
    struct Case {
        int32_t flash, trail;
        int spawns;
        bool trail_made;
    };
    // The tens of a trail code give the class and the units the size: 23 is class 2 with size 3,
    // and 81 is class 8 with size 1. Code 11 is within both limits but finds no definition. A code
    // of -1 spawns nothing, for flash and trail alike.
    const Case cases[] = {
        {1, -1, 5, false},  {4, -1, 1, false},  {0, -1, 1, false},
        {-1, -1, 0, false}, {-1, 23, 0, false},  // size above 2
        {-1, 81, 0, false},                      // class above 7
        {-1, 11, 0, false},                      // the class tables hold no definition
    };
    for (const Case& c : cases) {
        Weapon* weapon = Read("");
        weapon->Flash_Effect = c.flash;
        weapon->Trail_Effect = c.trail;
        int32_t trail = -1;
        EXPECT_EQ(Spawns_Of_One_Shot(weapon, &trail), c.spawns) << c.flash << " " << c.trail;
        EXPECT_EQ(trail != 0, c.trail_made) << c.trail;
        weapon->Release();
    }
}

TEST_F(Weapon_Effects_Test, Trails_Of_Shots_Under_Water_And_In_Space) {
    Weapon* weapon = Read("");
    // This code spawned nothing in the test above. Under water or in space the trail is chosen
    // without it, so it gives one here.
    weapon->Trail_Effect = 81;
    Current_Water_Level = 5;  // above the shot at height 0
    int32_t trail = 0;
    EXPECT_EQ(Spawns_Of_One_Shot(weapon, &trail), 1);
    // The shot carries the number of the instance just spawned, so the single spawn was its trail
    // and not a muzzle flash.
    EXPECT_EQ(trail, Last_Effect_Instance);
    auto* space = new Terrain();
    // The water level is still above the shot, so both conditions hold now, and still only one
    // trail is spawned.
    space->Space = 1;
    Current_Terrain = space;
    EXPECT_EQ(Spawns_Of_One_Shot(weapon, &trail), 1);
    EXPECT_EQ(trail, Last_Effect_Instance);
    // The global pointer is cleared before the terrain is released, so that nothing later reaches
    // a freed object.
    Current_Terrain = nullptr;
    space->Release();
    weapon->Release();
}

TEST_F(Weapon_Cycle_Test, Reticles_Decide_Whether_A_Shot_Can_Hit) {
    Weapon* weapon = Read("Header { Max_Range 100 }");
    // Along the muzzle's -z axis, within range and radius.
    EXPECT_TRUE(weapon->Can_Hit(Vector_3D(0, 0, -50), 2));
    EXPECT_FALSE(weapon->Can_Hit(Vector_3D(0, 0, 50), 2));    // behind
    EXPECT_FALSE(weapon->Can_Hit(Vector_3D(0, 3, -50), 2));   // beside the cylinder
    EXPECT_FALSE(weapon->Can_Hit(Vector_3D(0, 0, -101), 2));  // beyond range
    weapon->Reticle = RETICLE_ALWAYS_HIT;
    // The point is behind the muzzle, beyond the range of 100 and has no radius: this reticle
    // ignores all three.
    EXPECT_TRUE(weapon->Can_Hit(Vector_3D(0, 0, 500), 0));
    weapon->Reticle = RETICLE_LOCK_A;
    // The same point and radius passed with the first reticle. With a lock reticle the position
    // doesn't count, only the target and its lock time.
    EXPECT_FALSE(weapon->Can_Hit(Vector_3D(0, 0, -50), 2));  // no target
    // Lock time doesn't build up without a target, so a target set later starts from zero.
    weapon->Advance_Lock(0.3f);
    EXPECT_EQ(weapon->Lock_Time, 0.0f);
    auto* first = new Hierarchy_Object("first");
    auto* second = new Hierarchy_Object("second");
    // Set_Target takes over the reference it is given, so the test adds one and keeps its own for
    // the release at the end.
    weapon->Set_Target(static_cast<Scene_Object*>(first->Add_Ref()));
    weapon->Advance_Lock(0.2f);
    EXPECT_FALSE(weapon->Can_Hit(Vector_3D(), 0));
    // The steps add up: 0.2 s is too short for a lock, 0.3 s is enough.
    weapon->Advance_Lock(0.1f);
    EXPECT_TRUE(weapon->Can_Hit(Vector_3D(), 0));
    weapon->Set_Target(static_cast<Scene_Object*>(second->Add_Ref()));
    EXPECT_EQ(weapon->Lock_Time, 0.0f);
    // Replacing the target released the weapon's reference to the old one, leaving the test's own.
    EXPECT_EQ(first->Get_Ref(), 1u);
    weapon->Set_Aim_Point(1, 2, 3);
    EXPECT_EQ(weapon->Lock_Time, 0.0f);
    weapon->Advance_Lock(0.5f);
    // Shifting the aim point moves z from 3 to 4 and keeps the lock time gained so far, whereas a
    // change of target sets it back to 0.
    weapon->Offset_Aim_Point(Vector_3D(1, 1, 1));
    EXPECT_EQ(weapon->Aim_Point.z, 4);
    EXPECT_EQ(weapon->Lock_Time, 0.5f);
    // A target that goes away is dropped at the next update.
    second->Deactivate();
    weapon->Update(STEP);
    EXPECT_EQ(weapon->Target, nullptr);
    // The update released the weapon's reference as well as clearing the pointer.
    EXPECT_EQ(second->Get_Ref(), 1u);
    weapon->Release();
    first->Release();
    second->Release();
}

TEST_F(Weapon_Cycle_Test, The_Aim_Joint_Follows_Targets_And_Rests_When_Deselected) {
    Weapon* weapon = Read("Geometry_File { gun.x }");
    // The joint comes from the barrel frame of gun.x. The checks below go through this pointer, so
    // the test stops here if it is null.
    ASSERT_NE(weapon->Joint, nullptr);
    auto* target = new Hierarchy_Object("target");
    weapon->Set_Target(static_cast<Scene_Object*>(target->Add_Ref()));
    EXPECT_EQ(weapon->Joint->Target, target);
    EXPECT_EQ(target->Get_Ref(), 3u);  // the caller, the weapon and the joint
    EXPECT_EQ(weapon->Joint->Aim_Flags & AIM_TRACKING, AIM_TRACKING);
    weapon->Set_Aim_Limits(-0.1f, 0.1f, -0.2f, 0.2f);
    // The fourth limit is the upper yaw bound, so the yaw pair comes last.
    EXPECT_EQ(weapon->Joint->Yaw_Max, 0.2f);
    weapon->Select();
    weapon->Deselect();
    EXPECT_EQ(weapon->Selected, 0);
    // Deselecting releases the joint's target and swaps tracking for returning, so the barrel goes
    // back to rest instead of following.
    EXPECT_EQ(weapon->Joint->Target, nullptr);
    EXPECT_EQ(weapon->Joint->Aim_Flags & (AIM_TRACKING | AIM_RETURNING), AIM_RETURNING);
    EXPECT_EQ(weapon->Target, target);  // the weapon's own target stays
    weapon->Set_Target(nullptr);
    // The joint gave up its reference at Deselect and the weapon gives up its own here, so 3 has
    // fallen to the test's 1.
    EXPECT_EQ(target->Get_Ref(), 1u);
    weapon->Aim_At_Pose(Matrix_4x3());
    // Tracking is on again although no target object is set: a pose is enough for the joint to
    // follow.
    EXPECT_EQ(weapon->Joint->Aim_Flags & AIM_TRACKING, AIM_TRACKING);
    target->Release();
    weapon->Release();
}

TEST_F(Weapon_Cycle_Test, The_Muzzle_Matrix_Is_Computed_Once_Between_Clears) {
    Weapon* weapon = Read("Geometry_File { gun.x }");
    Matrix_4x3 first = weapon->Muzzle_Matrix();
    // The 5 is the forward offset of the barrel frame in gun.x.
    EXPECT_EQ(first.m[3][2], 5);
    // Changes the joint behind the weapon's back. The stored muzzle matrix still answers 5, as
    // only Update clears it here, and the next request then reads the 9.
    weapon->Joint->Matrix.m[3][2] = 9;
    EXPECT_EQ(weapon->Muzzle_Matrix().m[3][2], 5);
    Matrix_4x3 out;
    weapon->Update(STEP);
    EXPECT_EQ(weapon->Get_World_Matrix(&out)->m[3][2], 9);
    weapon->Release();

    // Without a muzzle: the owner's world matrix.
    Unit* unit = Make_Unit(2);
    // An empty definition has no model and so no muzzle. The 42 in the unit's translation can only
    // have come from the owner.
    unit->Matrix.m[3][0] = 42;
    weapon = Read("", unit);
    EXPECT_EQ(weapon->Muzzle_Matrix().m[3][0], 42);
    weapon->Release();
    unit->Release();
}

}  // namespace
