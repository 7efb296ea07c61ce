// Melee and electric strikes: the hit roll's modifiers and margin, the damage by the owner's
// weapon, the owner never struck, and the electric strike's lightning, damage and four frames.
#include "objects/melee_strike.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "objects/lightning_effect.h"
#include "objects/world_lists.h"
#include "platform/random.h"
#include "strike_fixture.h"

namespace {

using objects_test::Victim;
using Melee_Strike_Test = objects_test::Strike_Test;

TEST_F(Melee_Strike_Test, The_Hit_Roll_Weighs_Speed_Side_Motion_And_Fire_Control) {
    Unit* owner = New_Unit();
    owner->Maximum_Speed = 20;  // half of it: 10
    Arm(owner, 10u << 14 | 0x2000);
    const struct {
        double speed;
        double victim_yaw;   // 3.14159265 head-on, 0 from behind, 1.5707963 a side
        double victim_step;  // the victim's move this frame
        int fire_control;
        int attack, defence;  // the modifiers the case expects
    } cases[] = {
        {0, 3.14159265, 13 / 15.0, 0, 2, 0},    // standing, head-on, moving 11..15: margin 3 on
                                                // equal rolls
        {3, 3.14159265, 13 / 15.0, 0, 1, 0},    // below a quarter of the top speed
        {7, 3.14159265, 13 / 15.0, 2, 0, 0},    // steady, FireControl 2
        {12, 3.14159265, 13 / 15.0, 0, -3, 0},  // faster than half the top speed
        {0, 0, 13 / 15.0, 0, 2, -2},            // from behind
        {0, 1.5707963, 13 / 15.0, 0, 2, -1},    // a side
        {0, 3.14159265, 0, 0, 2, -3},           // a standing victim
        {0, 3.14159265, 5 / 15.0, 0, 2, -2},
        {0, 3.14159265, 8 / 15.0, 0, 2, -1},
        {0, 3.14159265, 20 / 15.0, 0, 2, 1},
        {0, 3.14159265, 32 / 15.0, 0, 2, 2},
        {0, 3.14159265, 40 / 15.0, 0, 2, 3},
    };
    uint32_t seed = 100;
    for (const auto& c : cases) {
        owner->Speed_Filter.y1 = c.speed;
        owner->Stats[STAT_FIRE_CONTROL] = c.fire_control;
        for (int trial = 0; trial < 6; ++trial, ++seed) {
            Victim victim;
            victim.Matrix.Set_Euler(c.victim_yaw, 0, 0, Vector_3D());
            victim.Motion_Matrix.m[3][2] = c.victim_step;
            auto* strike = new Melee_Strike(nullptr, owner, 3.0);
            Srand(seed);
            const int a1 = Melee_Roll(), a2 = Melee_Roll(), d1 = Melee_Roll(), d2 = Melee_Roll();
            const int margin =
                std::max(a1, a2) + 1 + c.attack + c.fire_control - (std::max(d1, d2) + c.defence);
            Srand(seed);
            strike->On_Collide(&victim);
            if (margin > 0) {
                ASSERT_EQ(victim.Hits.size(), 1u) << c.speed << " " << seed;
                EXPECT_EQ(victim.Hits[0].Damage, uint32_t(10 * margin) << 14 | 0x2000);
                EXPECT_EQ(victim.Hits[0].Part, 14);
                EXPECT_EQ(victim.Hits[0].Sound, 1);
                EXPECT_EQ(victim.Hits[0].Source, strike);
                EXPECT_FALSE(strike->Is_Active());
            } else {
                EXPECT_TRUE(victim.Hits.empty()) << seed;
                EXPECT_TRUE(strike->Is_Active());  // it stays armed
            }
            strike->Release();
        }
    }
    EXPECT_LE(Melee_Roll(), 6);
}

TEST_F(Melee_Strike_Test, A_Strike_Never_Touches_Its_Owner_And_Ends_With_It) {
    Unit* owner = New_Unit();
    auto* strike = new Melee_Strike(nullptr, owner, 2.0);
    EXPECT_FALSE(strike->Is_Pooled());  // on the heap: the last release frees it
    EXPECT_EQ(strike->Local_Sphere[3], 2.0);
    Victim other;
    EXPECT_FALSE(strike->Can_Hit(owner, nullptr, 0));
    EXPECT_TRUE(strike->Can_Hit(&other, nullptr, 0));
    strike->Update(0.05);
    EXPECT_TRUE(strike->Is_Active());
    owner->Deactivate();
    strike->Update(0.05);
    EXPECT_FALSE(strike->Is_Active());
    // Not armed: whatever it touches goes unhurt.
    Arm(owner, 10u << 14);
    strike->On_Collide(&other);
    EXPECT_TRUE(other.Hits.empty());
    strike->Release();
}

class Electric_Strike_Test : public objects_test::Strike_Test {
protected:
    void SetUp() override {
        Strike_Test::SetUp();
        Current_Update_List = &updates;
        Current_Draw_List = &draws;
    }
    void TearDown() override {
        for (Linked_List* list : {&updates, &draws}) {
            for (void** item = list->First(); item; item = list->Next())
                static_cast<Ref_Object*>(*item)->Release();
            list->Clear();
        }
        Current_Update_List = Current_Draw_List = nullptr;
        Strike_Test::TearDown();
    }
    Linked_List updates, draws;
};

TEST_F(Electric_Strike_Test, It_Starts_Lightning_At_A_TST_Frame_And_Hurts_With_Part_53) {
    Unit* owner = New_Unit();
    auto* victim = new Victim(Vector_3D(0, 0, -5));
    victim->Local_Sphere[3] = 6;
    victim->First_Child = new Hierarchy_Object(victim, "arm_TST");
    auto* strike = Pool_New<Electric_Strike>(Projectile_Pool, nullptr, owner, 0.5);
    EXPECT_TRUE(strike->Is_Pooled());
    strike->Damage = 25u << 14 | 0x20;
    strike->On_Collide(victim);
    EXPECT_FALSE(strike->Is_Active());
    // One lightning effect, listed for updates and drawing, on the victim.
    ASSERT_FALSE(updates.Is_Empty());
    auto* lightning = static_cast<Lightning_Effect*>(updates.Head->Item);
    EXPECT_EQ(draws.Head->Item, lightning);
    EXPECT_EQ(lightning->Get_Ref(), 2u);
    EXPECT_EQ(lightning->Target, victim);
    EXPECT_EQ(lightning->Local_Sphere[3], 3.0);
    EXPECT_EQ(lightning->Duration, 3.0);
    EXPECT_EQ(lightning->Bolt_Count, Lightning_Max_Bolts);
    // The lightning flag and the hit direction (the owner's z axis against the victim's:
    // both identity, from behind) join the strike's damage.
    ASSERT_EQ(victim->Hits.size(), 1u);
    EXPECT_EQ(victim->Hits[0].Damage, 25u << 14 | 0x20 | 0x40 | 0x2);
    EXPECT_EQ(victim->Hits[0].Part, 53);
    EXPECT_EQ(victim->Hits[0].Sound, 0);
    // A second touch in the same frame does nothing more.
    strike->On_Collide(victim);
    EXPECT_EQ(victim->Hits.size(), 1u);
    strike->Release();
    victim->Release();
}

TEST_F(Electric_Strike_Test, Without_A_TST_Frame_It_Still_Hurts_And_It_Lasts_Four_Frames) {
    Unit* owner = New_Unit();
    Victim victim;
    auto* strike = Pool_New<Electric_Strike>(Projectile_Pool, nullptr, owner, 0.5);
    EXPECT_FALSE(strike->Can_Hit(owner, nullptr, 0));
    strike->On_Collide(&victim);
    EXPECT_TRUE(updates.Is_Empty());
    ASSERT_EQ(victim.Hits.size(), 1u);
    EXPECT_EQ(victim.Hits[0].Part, 53);
    EXPECT_EQ(victim.Hits[0].Damage & 0x40, 0u);
    strike->Release();

    auto* idle = Pool_New<Electric_Strike>(Projectile_Pool, nullptr, owner, 0.5);
    for (int frame = 1; frame <= 3; ++frame) {
        idle->Update(0.05);
        EXPECT_TRUE(idle->Is_Active()) << frame;
    }
    idle->Update(0.05);
    EXPECT_FALSE(idle->Is_Active());
    idle->Release();
}

}  // namespace
