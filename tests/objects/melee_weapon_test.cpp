// The melee weapons: the hand's damage from its owner, the attack choice from the weapons'
// random generator, the events posted to the owner's animation controller and the hand that
// strikes, no attack while an overlay plays, arming the strike, the blades' ready sound, and the
// frames after a melee weapon updated and moved.
#include "objects/melee_weapons.h"

#include <gtest/gtest.h>

#include "objects/animation_controller.h"
#include "objects/melee_strike.h"
#include "objects/object_collider.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "objects/weapon_factory.h"
#include "support/recording_audio_layer.h"
#include "terrain/terrain.h"
#include "weapon_fixture.h"

namespace {

// Each test gets a fresh owner unit with an animation controller and two hand frames, and starts
// from the same random state. A weapon built on the owner posts its attacks to that controller,
// and Posted reads them back.
class Melee_Test : public objects_test::Weapon_Test {
protected:
    void SetUp() override {
        Weapon_Test::SetUp();
        // The generator is shared state that earlier tests have advanced, and a test that names an
        // exact first draw depends on this reset.
        Set_Weapon_Random_State(WEAPON_RANDOM_START);
        owner = new Unit("none.stf", 0, nullptr, 0);
        owner->Animations = new Animation_Controller(nullptr);
        // The two hand frames, their world spheres apart.
        auto* left = new Hierarchy_Object(owner, "arm_LAD");
        auto* right = new Hierarchy_Object(owner, "arm_RAD");
        // The x of -2 for the left hand and 2 for the right lets a test tell from the strike's
        // position alone which hand it was moved to.
        left->World_Sphere[0] = -2;
        right->World_Sphere[0] = 2;
        left->Next_Sibling = right;
        owner->First_Child = left;
    }
    void TearDown() override {
        owner->Release();
        Weapon_Test::TearDown();
    }
    // Drains the controller's queue in posting order and checks that each event carries the owner
    // as its data. Because reading empties the queue, a second call returns only what was posted
    // since the first.
    std::vector<int> Posted() {
        std::vector<int> events;
        int32_t event;
        Hierarchy_Object* data;
        while (owner->Animations->Pop_Event(event, data)) {
            events.push_back(event);
            EXPECT_EQ(data, owner);
        }
        return events;
    }
    Unit* owner = nullptr;
};

TEST_F(Melee_Test, The_Attack_Follows_The_Low_Bits_Of_Weapon_Random) {
    // 0x3494EAC8: 0xEAC8 is -5432, remainder -432, 0xFE50: bits 0 and 1 clear, event 23.
    EXPECT_EQ(Choose_Melee_Attack(), MELEE_EVENT_THIRD);
    const struct {
        uint32_t state;  // the generator's state before the call
    } cases[] = {{0x12345678}, {0x0BADF00D}, {0xFFFFFFFF}, {0x00000001}};
    for (const auto& c : cases) {
        Set_Weapon_Random_State(c.state);
        // The low 16 bits are read as signed, and % keeps the sign, so r runs from -999 to 999.
        // The bit tests work on negative values too: -431 ends in 0xFE51, bit 0 is set, and the
        // event is 21.
        const int r = int(int16_t(Weapon_Random() & 0xFFFF)) % 1000;
        // Bit 0 is tested first, so a remainder with both bits set, such as 3, gives 21 and not
        // 22.
        const int want = (r & 1) ? 21 : (r & 2) ? 22 : 23;
        // Computing the expected value used up a draw; rewinding makes the call under test see the
        // same number.
        Set_Weapon_Random_State(c.state);
        EXPECT_EQ(Choose_Melee_Attack(), want) << std::hex << c.state;
    }
}

TEST_F(Melee_Test, The_Hand_Deals_Ten_A_Step_Of_Size_And_Perks) {
    const struct {
        int size, perk_bits;
        uint32_t amount;
    } cases[] = {{3, 1, 30}, {2, 0, 10}, {1, 3, 30}, {0, 0, 0}};
    for (const auto& c : cases) {
        owner->Stats[STAT_SIZE] = c.size;
        // The perk field sits at bits 27 and 28. The 0x5 sets unrelated low bits, which must not
        // change the amount. Size 3 with perk bits 1 and size 1 with perk bits 3 both give 30.
        owner->Perks[0] = c.perk_bits << 27 | 0x5;
        auto* hand = new HandHand("hand", owner);
        // The damage word holds the amount from bit 14 up and flags below it: 30 gives 0x78000,
        // and with 0x800 that is 0x78800.
        EXPECT_EQ(hand->Damage, c.amount << 14 | 0x800) << c.size;
        ASSERT_NE(hand->Strike, nullptr);
        EXPECT_EQ(hand->Strike->Damage, hand->Damage);
        EXPECT_FALSE(hand->Strike->Is_Active());
        EXPECT_FALSE(hand->Strike->Is_Pooled());
        EXPECT_EQ(hand->Strike->Local_Sphere[3], 3.0);
        EXPECT_EQ(hand->Kind, WEAPON_KIND_HAND);
        EXPECT_STREQ(hand->Weapon_Name, "HAND");
        EXPECT_EQ(hand->Ammunition_Left, 0);
        EXPECT_EQ(hand->Smoke_Material, nullptr);
        EXPECT_EQ(hand->Current_Hand, hand->Right_Hand);
        hand->Release();
    }
}

TEST_F(Melee_Test, A_Held_Trigger_Posts_An_Attack_Each_Frame_And_Moves_The_Strike) {
    auto* hand = new HandHand("hand", owner);
    hand->Select();
    hand->Set_Trigger(true);
    std::vector<int> expected;
    uint32_t state = WEAPON_RANDOM_START;
    for (int frame = 0; frame < 6; ++frame) {
        Set_Weapon_Random_State(state);
        expected.push_back(Choose_Melee_Attack());
        Set_Weapon_Random_State(state);
        // Taken before Move, which places the strike at this hand and then changes Current_Hand
        // for the next attack.
        const Hierarchy_Object* striking = hand->Current_Hand;
        hand->Move(0.05);
        // The number drawn from this frame's state seeds the next frame, so the frames don't all
        // replay one draw and the expectation doesn't rest on what Move left in the generator.
        state = (Set_Weapon_Random_State(state), Weapon_Random());
        // The strike stands at the hand that struck last; the attack picks the next one.
        EXPECT_EQ(hand->Strike->Matrix.m[3][0], striking->World_Sphere[0]);
        EXPECT_EQ(hand->Current_Hand,
                  expected.back() == MELEE_EVENT_LEFT ? hand->Left_Hand : hand->Right_Hand);
    }
    // Read once after the loop, so this checks both the order and that each frame posted exactly
    // one event.
    EXPECT_EQ(Posted(), expected);
    hand->Release();
}

TEST_F(Melee_Test, While_An_Overlay_Plays_Nothing_Is_Posted_And_The_Strike_Stays_Armed) {
    auto* terrain = new Terrain();
    Current_Terrain = terrain;
    dir.write("s.wpn", "Header { Damages 2.5 }");
    auto* sword = new Sword("s.wpn", owner, nullptr, objects.c_str());
    // The file's 2.5 is scaled by ten before packing: 2.5 x 10 = 25, shifted to bit 14.
    EXPECT_EQ(sword->Damage, 25u << 14 | 0x2000);
    EXPECT_EQ(sword->Strike->Local_Sphere[3], 2.0);
    sword->Select();
    // A nonzero attack state arms the strike and registers a collider for it in the current
    // terrain, which is why this test sets up a terrain first.
    sword->Set_Attack_State(3);
    EXPECT_EQ(sword->Attack_State, 3);
    EXPECT_TRUE(sword->Strike->Is_Active());
    void** item = terrain->Object_Lists[2]->First();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(static_cast<Object_Collider*>(*item)->Get_Object(), sword->Strike);
    owner->Animations->Overlay_Active = 1;
    sword->Set_Trigger(true);
    sword->Move(0.05);
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(sword->Strike->Is_Active());
    EXPECT_EQ(sword->Attack_State, 3);
    // Once the overlay is over the strike is disarmed and the attack posted.
    owner->Animations->Overlay_Active = 0;
    sword->Move(0.05);
    EXPECT_FALSE(sword->Strike->Is_Active());
    EXPECT_EQ(sword->Attack_State, 0);
    EXPECT_EQ(Posted().size(), 1u);
    sword->Release();
    // Cleared after the sword is gone but before the terrain is released, so the global never
    // points at a freed terrain.
    Current_Terrain = nullptr;
    terrain->Release();
}

TEST_F(Melee_Test, A_Blade_Of_The_Users_Unit_Starts_Its_Ready_Sound_On_Selection) {
    test_support::Recording_Audio_Layer audio;
    dir.write("a.wpn", "Header { }");
    auto* axe = new BattleAxe("a.wpn", owner, nullptr, objects.c_str());
    // The trailing digit follows the owner's User_Controlled: 0 here, 1 for the sword below. Only
    // the user's unit gets the second sound.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"create vrnsrvp1.wav 0"}));
    EXPECT_EQ(axe->Kind, WEAPON_KIND_MELEE);
    EXPECT_EQ(axe->Strike->Local_Sphere[3], 1.0);
    axe->Release();

    // Set before the sword is built, because the sounds are created during construction.
    owner->User_Controlled = 1;
    audio.calls.clear();
    auto* sword = new Sword("a.wpn", owner, nullptr, objects.c_str());
    EXPECT_EQ(audio.calls,
              (std::vector<std::string>{"create vrnsrvp1.wav 1", "create wpnvaxl3.wav 1"}));
    // The sound manager makes no sound; with one the ready sound plays while selected.
    sword->Ready_Sound = new Sound_Emitter("ready.wav");
    audio.calls.clear();
    sword->Select();
    // The repeated Select and Deselect must add no calls: the sound starts and stops only when the
    // selection changes.
    sword->Select();
    sword->Deselect();
    sword->Deselect();
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"play ready.wav", "stop ready.wav"}));
    sword->Release();
}

TEST_F(Melee_Test, The_Frames_After_A_Melee_Weapon_Are_Updated_And_Moved) {
    dir.write("s.wpn", "Header { }");
    auto* sword = new Sword("s.wpn", owner, nullptr, objects.c_str());
    auto* after = new objects_test::Counting_Frame();
    sword->Next_Sibling = after;
    sword->Update(0.05);
    sword->Move(0.05);
    // The first Move ran with the trigger up and the next runs with it held, so the sibling must
    // be moved on both paths: two moves against one update.
    sword->Set_Trigger(true);
    sword->Move(0.05);
    EXPECT_EQ(after->Updates, 1);
    EXPECT_EQ(after->Moves, 2);
    sword->Release();
}

}  // namespace
