// A unit's weapons and targeting: stored weapons, attack and defend orders, contacts.
#include <gtest/gtest.h>

#include "objects/ai_controller.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "unit_fixture.h"

namespace {

using objects_test::Unit_Test;

int Count(Linked_List& list) {
    int count = 0;
    for (void** item = list.First(); item; item = list.Next()) ++count;
    return count;
}

TEST_F(Unit_Test, Stored_Weapons_Take_Turns_And_One_Alone_Stays) {
    Unit* unit = Make(R"(Hard_Point { Count = 4 Initial = 1
        HP2 LightMachineGun gun.wpn
        GRE Grenade one.wpn  GRE Grenade two.wpn  GRE Grenade three.wpn })");
    ASSERT_EQ(unit->Stored_Count, 3);
    EXPECT_EQ(unit->Stored_Weapon, 1);
    int seen[4];
    for (int& number : seen) {
        number = unit->Stored_Weapon;
        unit->Next_Stored_Weapon();
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 2);
    EXPECT_EQ(seen[2], 3);
    EXPECT_EQ(seen[3], 1);
    unit->Release();

    Unit* walker = Sample("walker.stf");  // one grenade
    walker->Next_Stored_Weapon();
    EXPECT_EQ(walker->Stored_Weapon, 1);
    walker->Release();
}

TEST_F(Unit_Test, Orders_Hand_The_Pilot_Its_Target) {
    Unit* unit = Make("");
    Unit* enemy = Make("");
    Matrix_4x3 pose;
    pose.Set_Euler(0, 0, 0, Vector_3D(30, 2, -70));
    enemy->Set_Pose(pose);
    unit->AI->Alert_Bytes[0] = unit->AI->Alert_Bytes[1] = 9;

    unit->Order_Attack(enemy);
    EXPECT_EQ(unit->AI->Target, enemy);
    EXPECT_EQ(unit->AI->Goal_Point.x, 30);
    EXPECT_EQ(unit->AI->Goal_Point.z, -70);
    EXPECT_EQ(unit->AI->Attack_Run, 1);
    EXPECT_EQ(unit->AI->Order_Mode, AI_ORDER_ATTACK);
    EXPECT_TRUE(unit->AI->Order_Flags & AI_ORDER_ATTACKING);
    EXPECT_EQ(unit->AI->Attack_Value, 0.5f);
    EXPECT_EQ(unit->AI->Alert_Bytes[0], 0);
    EXPECT_EQ(unit->AI->Alert_Bytes[1], 0);

    unit->AI->Goal_Point = Vector_3D(1, 1, 1);
    unit->Order_Defend(enemy);
    EXPECT_EQ(unit->AI->Target, enemy);
    EXPECT_EQ(unit->AI->Goal_Point.x, 1);  // a defence keeps the goal
    EXPECT_EQ(unit->AI->Attack_Run, 0);
    EXPECT_EQ(unit->AI->Order_Mode, AI_ORDER_DEFEND);
    EXPECT_FALSE(unit->AI->Order_Flags & AI_ORDER_ATTACKING);
    EXPECT_EQ(unit->AI->Defend_Distance, 6.0f);

    // Neither the unit itself, nor nothing, nor an inactive object.
    unit->AI->Order_Mode = AI_ORDER_NONE;
    enemy->Deactivate();
    for (Scene_Object* ignored :
         {static_cast<Scene_Object*>(unit), static_cast<Scene_Object*>(nullptr),
          static_cast<Scene_Object*>(enemy)}) {
        unit->Order_Attack(ignored);
        unit->Order_Defend(ignored);
        EXPECT_EQ(unit->AI->Order_Mode, AI_ORDER_NONE);
    }
    enemy->Release();
    unit->Release();
}

TEST_F(Unit_Test, Contacts_Are_Kept_With_A_Reference_And_The_User_Takes_Only_Marked_Ones) {
    auto* plain = new Unit_Contact;
    auto* marked = new Unit_Contact;
    marked->Flags |= CONTACT_FOR_USER;

    Unit* unit = Make("");
    unit->Add_Contact(plain);
    EXPECT_EQ(Count(*unit->Contacts), 1);
    EXPECT_EQ(unit->Contacts_Changed, 1);
    EXPECT_EQ(plain->Get_Ref(), 2u);
    EXPECT_FALSE(unit->AI->Contact_Flags & AI_CONTACT_ACCEPTED);
    unit->Add_Contact(marked);
    EXPECT_TRUE(unit->AI->Contact_Flags & AI_CONTACT_ACCEPTED);
    unit->Release();
    EXPECT_EQ(plain->Get_Ref(), 1u);  // the unit's references go with it

    Unit* user = new Unit("test.stf", 1, nullptr, 0);
    user->Add_Contact(plain);
    EXPECT_EQ(Count(*user->Contacts), 0);
    EXPECT_EQ(user->Contacts_Changed, 0);
    user->Add_Contact(marked);
    EXPECT_EQ(Count(*user->Contacts), 1);
    user->Release();
    EXPECT_EQ(plain->Release(), 0u);
    EXPECT_EQ(marked->Release(), 0u);
}

}  // namespace
