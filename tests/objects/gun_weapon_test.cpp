// The guns: rounds, ammunition and the firing and empty sounds of the common firing step, and
// the heavy machine gun's barrel: its set-up in the model, its spin-up and run-down sequences,
// firing only at full spin, and the frames after it updated without a trigger.
#include "objects/gun_weapons.h"

#include <gtest/gtest.h>

#include "objects/aim_joint.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "objects/weapon_factory.h"
#include "objects/world_lists.h"
#include "util/keyword_tables.h"
#include "support/recording_audio_layer.h"
#include "weapon_fixture.h"

namespace {

class Gun_Test : public objects_test::Weapon_Test {
protected:
    void SetUp() override {
        Weapon_Test::SetUp();
        dir.write("hmg.x", objects_test::Barrel_Model);
    }
    template <class Gun>
    Gun* Make(const std::string& header, const char* model = "gun.x") {
        dir.write("g.wpn", "Header { " + header + " } Geometry_File { " + model + " }");
        return new Gun("g.wpn", nullptr, nullptr, objects.c_str());
    }
    // One frame with the trigger held, as a holder of the trigger does it.
    static void Frame(Weapon& gun, double dt = 1.0 / 60) {
        gun.Set_Trigger(true);
        gun.Update(dt);
        gun.Move(dt);
    }
};

TEST_F(Gun_Test, Rounds_While_Ammunition_Lasts_Then_The_Empty_Sound_Once) {
    test_support::Recording_Audio_Layer audio;
    auto* gun = Make<LightMachineGun>("Next_Round_Time 0 Ammunition 2");
    gun->Sounds[WEAPON_SOUND_FIRING] = new Sound_Emitter("fire.wav");
    gun->Sounds[WEAPON_SOUND_EMPTY] = new Sound_Emitter("empty.wav");
    gun->Select();
    const struct {
        int ammunition;
        uint8_t playing;
        std::vector<std::string> calls;
    } frames[] = {
        {1, 1, {"play fire.wav"}},
        {0, 1, {}},
        {0, 0, {"stop fire.wav", "play empty.wav"}},
        {0, 0, {}},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        audio.calls.clear();
        Frame(*gun);
        EXPECT_EQ(gun->Ammunition_Left, frames[i].ammunition) << i;
        EXPECT_EQ(gun->Firing_Sound_Playing, frames[i].playing) << i;
        EXPECT_EQ(audio.calls, frames[i].calls) << i;
    }
    gun->Release();

    // With rounds 0.1 s apart the frames between rounds already release the flag: no empty
    // sound when the magazine runs dry.
    auto* slow = Make<LightAutoCanon>("Next_Round_Time 0.1 Ammunition 1");
    slow->Sounds[WEAPON_SOUND_FIRING] = new Sound_Emitter("fire.wav");
    slow->Sounds[WEAPON_SOUND_EMPTY] = new Sound_Emitter("empty.wav");
    slow->Select();
    audio.calls.clear();
    for (int i = 0; i < 30; ++i) Frame(*slow);
    EXPECT_EQ(slow->Ammunition_Left, 0);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"play fire.wav"}));
    slow->Release();
}

TEST_F(Gun_Test, The_Flag_Is_Set_Without_A_Sound_And_Guns_Not_Selected_Never_Fire) {
    auto* gun = Make<LightMachineGun>("Next_Round_Time 0 Ammunition 5");
    Frame(*gun);
    EXPECT_EQ(gun->Ammunition_Left, 5);  // not selected
    gun->Select();
    Frame(*gun);
    EXPECT_EQ(gun->Ammunition_Left, 4);
    EXPECT_EQ(gun->Firing_Sound_Playing, 1);
    gun->Release();

    // An owner that takes no damage never uses up ammunition.
    auto* owner = new Unit("none.stf", 0, nullptr, 0);
    owner->No_Damage = 1;
    dir.write("g.wpn", "Header { Next_Round_Time 0 Ammunition 5 } Geometry_File { gun.x }");
    auto* free = new LightAutoCanon("g.wpn", owner, nullptr, objects.c_str());
    free->Select();
    Linked_List shots;
    Current_Draw_List = &shots;
    for (int i = 0; i < 3; ++i) Frame(*free);
    Current_Draw_List = nullptr;
    EXPECT_EQ(free->Ammunition_Left, 5);
    int fired = 0;
    for (void** item = shots.First(); item; item = shots.Next(), ++fired)
        static_cast<Ref_Object*>(*item)->Release();
    shots.Clear();
    EXPECT_EQ(fired, 3);
    free->Release();
    owner->Release();
}

TEST_F(Gun_Test, The_Barrel_Set_Up_Moves_The_Muzzle_Joint_Beside_The_Barrel_And_Keeps_Every_Frame) {
    auto* gun = Make<HeavyMachineGun>("Next_Round_Time 0", "hmg.x");
    Hierarchy_Object* frames_before[64];
    const int before = gun->List_Frames(frames_before, nullptr);
    gun->Set_Up_Barrel();
    ASSERT_NE(gun->Barrel, nullptr);
    EXPECT_STREQ(gun->Barrel->Name, "SPBarel");
    Hierarchy_Object* barrel = gun->Barrel_Record.Barrel_Frame;
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(barrel->Next_Sibling, gun->Joint);
    EXPECT_EQ(gun->Joint->Parent, barrel->Parent);
    EXPECT_EQ(barrel->First_Child, nullptr);
    EXPECT_NE(gun->Find_Frame("Sight"), nullptr);  // the barrel's old sibling stays
    Hierarchy_Object* frames_after[64];
    EXPECT_EQ(gun->List_Frames(frames_after, nullptr), before);
    // The joint's matrix went into the barrel's; the muzzle lines up with the barrel's axis.
    EXPECT_EQ(barrel->Matrix.m[3][2], 8);
    EXPECT_EQ(gun->Muzzle_Part->Matrix.m[3][0], 1);
    EXPECT_EQ(gun->Muzzle_Part->Matrix.m[3][1], 2);
    EXPECT_EQ(gun->Barrel_Record.Spin_Rate, 1.1);
    EXPECT_EQ(gun->Firing_Time(2), gun->Weapon::Firing_Time(2) + 0.5f);
    gun->Release();

    // Without a barrel frame there is no barrel, and the gun never fires.
    auto* plain = Make<HeavyMachineGun>("Next_Round_Time 0");
    plain->Set_Up_Barrel();
    EXPECT_EQ(plain->Barrel, nullptr);
    plain->Select();
    for (int i = 0; i < 20; ++i) Frame(*plain);
    EXPECT_EQ(plain->Ammunition_Left, 999);
    plain->Release();
}

TEST_F(Gun_Test, The_Barrel_Spins_Up_At_7200_And_Down_At_300_Degrees_Per_Second_Squared) {
    Set_Weapon_Random_State(WEAPON_RANDOM_START);
    Unit* owner = new Unit("none.stf", 0, nullptr, 0);
    dir.write("h.wpn", "Header { Next_Round_Time 0 } Geometry_File { hmg.x }");
    auto* gun = static_cast<HeavyMachineGun*>(
        Weapon_Factory(owner, OBJECT_TOKEN_HEAVY_MACHINE_GUN, "h.wpn"));
    ASSERT_NE(gun->Barrel, nullptr);  // the factory sets the barrel up
    gun->Select();
    const struct {
        double rate;
        int fired;
    } frames[] = {{170, 0}, {290, 0}, {410, 0}, {530, 0}, {600, 1}, {600, 2}};
    for (const auto& f : frames) {
        Frame(*gun);
        EXPECT_DOUBLE_EQ(gun->Barrel_Record.Spin_Rate, f.rate);
        EXPECT_EQ(999 - gun->Ammunition_Left, f.fired);
    }
    // Let go at 600 for a second: it runs down to 300 and must climb again before firing.
    gun->Set_Trigger(false);
    for (int i = 0; i < 60; ++i) {
        gun->Update(1.0 / 60);
        gun->Move(1.0 / 60);
    }
    EXPECT_NEAR(gun->Barrel_Record.Spin_Rate, 300, 1e-9);
    Frame(*gun);
    EXPECT_NEAR(gun->Barrel_Record.Spin_Rate, 420, 1e-9);
    EXPECT_EQ(gun->Ammunition_Left, 997);
    // Idle, it settles at 50.
    gun->Set_Trigger(false);
    for (int i = 0; i < 200; ++i) gun->Update(1.0 / 60);
    EXPECT_EQ(gun->Barrel_Record.Spin_Rate, 50);
    gun->Release();
    owner->Release();
}

TEST_F(Gun_Test, Without_A_Trigger_The_Heavy_Gun_Still_Updates_The_Frames_After_It) {
    auto* gun = Make<HeavyMachineGun>("NextBurst 1.0 Burst 1 Next_Round_Time 0", "hmg.x");
    gun->Set_Up_Barrel();
    auto* after = new objects_test::Counting_Frame();
    gun->Next_Sibling = after;
    gun->Burst_Pause = 1;
    gun->Update(0.5);
    gun->Move(0.5);
    EXPECT_EQ(after->Updates, 1);
    EXPECT_EQ(after->Moves, 1);
    EXPECT_EQ(gun->Burst_Pause_Time, 0);  // the gun's own pause waits for the trigger
    gun->Set_Trigger(true);
    gun->Update(0.5);
    EXPECT_EQ(after->Updates, 2);
    EXPECT_EQ(gun->Burst_Pause_Time, 0.5f);
    gun->Release();
}

}  // namespace
