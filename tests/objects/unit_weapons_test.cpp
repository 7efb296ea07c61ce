// A unit's weapons and targeting: stored weapons, attack and defend orders, contacts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "objects/ai_controller.h"
#include "objects/aim_joint.h"
#include "objects/animation_controller.h"
#include "objects/projectile.h"
#include "objects/sound_emitter.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "objects/world_lists.h"
#include "support/recording_audio_layer.h"
#include "unit_fixture.h"
#include "util/keyword_tables.h"

namespace {

using objects_test::Unit_Test;

// Walks the list with First and Next, so an empty list gives 0. Next takes no position, so
// counting moves the list's own place: do not call this from inside another walk over the same
// list.
int Count(Linked_List& list) {
    int count = 0;
    for (void** item = list.First(); item; item = list.Next()) ++count;
    return count;
}

// Stored_Weapon counts from 1 among the stored weapons and is not an index into Weapons: the
// sample walker's single grenade sits in slot 2 and still has number 1.
TEST_F(Unit_Test, Stored_Weapons_Take_Turns_And_One_Alone_Stays) {
    Unit* unit = Make(R"(Hard_Point { Count = 4 Initial = 1
        HP2 LightMachineGun gun.wpn
        GRE Grenade one.wpn  GRE Grenade two.wpn  GRE Grenade three.wpn })");
    ASSERT_EQ(unit->Stored_Count, 3);
    EXPECT_EQ(unit->Stored_Weapon, 1);
    int seen[4];
    for (int& number : seen) {
        // The number is read before the step, so the fourth reading shows the wrap from 3 back to
        // 1.
        number = unit->Stored_Weapon;
        unit->Next_Stored_Weapon();
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 2);
    EXPECT_EQ(seen[2], 3);
    EXPECT_EQ(seen[3], 1);
    unit->Release();

    Unit* walker = Sample("walker.stf");  // one grenade
    // With a single stored weapon the step must wrap onto itself and not run on to 2.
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
    // Set to 9 so that the zeros expected below can only come from the order.
    unit->AI->Alert_Bytes[0] = unit->AI->Alert_Bytes[1] = 9;

    unit->Order_Attack(enemy);
    EXPECT_EQ(unit->AI->Target, enemy);
    // The goal is the enemy's position at the time of the order, taken from the pose set above.
    EXPECT_EQ(unit->AI->Goal_Point.x, 30);
    EXPECT_EQ(unit->AI->Goal_Point.z, -70);
    EXPECT_EQ(unit->AI->Attack_Run, 1);
    EXPECT_EQ(unit->AI->Order_Mode, AI_ORDER_ATTACK);
    EXPECT_TRUE(unit->AI->Order_Flags & AI_ORDER_ATTACKING);
    EXPECT_EQ(unit->AI->Attack_Value, 0.5f);
    EXPECT_EQ(unit->AI->Alert_Bytes[0], 0);
    EXPECT_EQ(unit->AI->Alert_Bytes[1], 0);

    // Moved away from the enemy's place; a defence that wrote the goal would bring back 30.
    unit->AI->Goal_Point = Vector_3D(1, 1, 1);
    unit->Order_Defend(enemy);
    EXPECT_EQ(unit->AI->Target, enemy);
    EXPECT_EQ(unit->AI->Goal_Point.x, 1);  // a defence keeps the goal
    EXPECT_EQ(unit->AI->Attack_Run, 0);
    EXPECT_EQ(unit->AI->Order_Mode, AI_ORDER_DEFEND);
    // The attack above set this bit, so the defence must clear it and not merely leave it alone.
    EXPECT_FALSE(unit->AI->Order_Flags & AI_ORDER_ATTACKING);
    EXPECT_EQ(unit->AI->Defend_Distance, 6.0f);

    // Neither the unit itself, nor nothing, nor an inactive object.
    unit->AI->Order_Mode = AI_ORDER_NONE;
    enemy->Deactivate();
    // The mode was put back to none, so an order wrongly accepted would show. The casts give the
    // three entries one common type, which the braced list needs.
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

// A new contact starts with one reference, the test's. Adding it to a unit makes two, and
// releasing the unit brings it back to one. The second constructor argument, 1, makes the unit the
// user's.
TEST_F(Unit_Test, Contacts_Are_Kept_With_A_Reference_And_The_User_Takes_Only_Marked_Ones) {
    auto* plain = new Unit_Contact;
    auto* marked = new Unit_Contact;
    marked->Flags |= CONTACT_FOR_USER;

    Unit* unit = Make("");
    unit->Add_Contact(plain);
    EXPECT_EQ(Count(*unit->Contacts), 1);
    EXPECT_EQ(unit->Contacts_Changed, 1);
    EXPECT_EQ(plain->Get_Ref(), 2u);
    // The computer's unit keeps an unmarked contact in its list, but its AI does not flag it as
    // accepted; the marked one below sets the flag.
    EXPECT_FALSE(unit->AI->Contact_Flags & AI_CONTACT_ACCEPTED);
    unit->Add_Contact(marked);
    EXPECT_TRUE(unit->AI->Contact_Flags & AI_CONTACT_ACCEPTED);
    unit->Release();
    EXPECT_EQ(plain->Get_Ref(), 1u);  // the unit's references go with it

    Unit* user = new Unit("test.stf", 1, nullptr, 0);
    user->Add_Contact(plain);
    // The refusal leaves no trace: the list stays empty and the change mark stays 0.
    EXPECT_EQ(Count(*user->Contacts), 0);
    EXPECT_EQ(user->Contacts_Changed, 0);
    user->Add_Contact(marked);
    EXPECT_EQ(Count(*user->Contacts), 1);
    user->Release();
    // Release returns the references left, so 0 shows that neither unit kept one and that the
    // refused contact was not counted.
    EXPECT_EQ(plain->Release(), 0u);
    EXPECT_EQ(marked->Release(), 0u);
}

// The sample walker's slots: the gun in hand on HP1, the pod on HP2 (both mounted), the
// grenade stored, a second gun spare.
TEST_F(Unit_Test, A_Swap_Hangs_The_Spare_In_Hand_And_Keeps_The_Old_Weapon_Spare) {
    Unit* walker = Sample("walker.stf");
    Hierarchy_Object* hand = walker->Find_Frame("HP1");
    Weapon* old = walker->Weapons[0];
    Weapon* spare = walker->Weapons[3];
    // The weapon hangs in the sibling chain directly behind the hand frame, not among its
    // children, although its Parent names that frame.
    ASSERT_EQ(hand->Next_Sibling, old);
    Hierarchy_Object* after = old->Next_Sibling;  // the hand frame's chain goes on after it
    auto* target = new Hierarchy_Object("target");
    old->Set_Target(target);
    // Set_Target takes over the reference from new, so the test adds its own to look at the target
    // later: 2 here, 1 once the swap clears the old weapon's target, and 0 after the last Release.
    target->Add_Ref();

    walker->Swap_Weapon(false, 5);  // the index is limited to the spares there are
    EXPECT_EQ(walker->Weapons[0], spare);
    EXPECT_EQ(walker->Weapons[3], old);
    EXPECT_EQ(hand->Next_Sibling, spare);
    EXPECT_EQ(spare->Parent, hand);
    // The new weapon must take over the rest of the chain; otherwise the frames behind the hand
    // would drop out of the tree.
    EXPECT_EQ(spare->Next_Sibling, after);
    EXPECT_EQ(old->Next_Sibling, nullptr);
    EXPECT_EQ(old->Parent, nullptr);
    EXPECT_EQ(old->Target, nullptr);
    EXPECT_EQ(old->Selected, 0);
    EXPECT_EQ(spare->Selected, 1);
    // Current_Weapon counts from 1, so this is slot 0, the weapon in hand.
    EXPECT_EQ(walker->Current_Weapon, 1);
    EXPECT_EQ(old->Get_Ref(), 1u);    // the array's
    EXPECT_EQ(spare->Get_Ref(), 2u);  // the array's and the hand frame's
    // The animation hears the new weapon's kind (0: event 24), remembered.
    int32_t event = 0;
    Hierarchy_Object* data = nullptr;
    // Pop_Event fills in both the event number and the object passed with it.
    ASSERT_TRUE(walker->Animations->Pop_Event(event, data));
    EXPECT_EQ(event, 24);
    EXPECT_EQ(data, walker);

    // A unit that takes no damage swaps only when forced.
    walker->No_Damage = 1;
    walker->Swap_Weapon(false, 0);
    EXPECT_EQ(walker->Weapons[0], spare);
    // The forced swap exchanges the same two slots again, so the first gun is back in hand.
    walker->Swap_Weapon(true, 0);
    EXPECT_EQ(walker->Weapons[0], old);
    walker->Release();
    EXPECT_EQ(target->Release(), 0u);
}

TEST_F(Unit_Test, The_Users_Unit_Moves_Its_Spares_Up_And_Puts_The_Old_Weapon_Last) {
    Unit* unit = Sample("walker.stf");
    // This unit is not used further; the definition below names the sample's model and weapon
    // files.
    unit->Release();
    dir.write("twin.stf", R"(Alternate_Geometry { Alg walker.x }
        Hard_Point { Count = 4 Initial = 1
            HP1 LightMachineGun walker_gun.wpn  HP2 MissileLauncher walker_pod.wpn
            HP1 LightMachineGun first.wpn  HP1 LightMachineGun second.wpn })");
    auto* user = new Unit("twin.stf", 1, nullptr, 0);
    // The first weapon on HP1 is the one in hand, and the two further ones for the same place are
    // the spares, in slots 2 and 3.
    ASSERT_EQ(user->Spare_Count, 2);
    Weapon* slots[4];
    for (int i = 0; i < 4; ++i) slots[i] = user->Weapons[i];
    user->Change_Weapon();  // the pod is current
    // From gun, pod, first, second the slots become first, pod, second, gun. The spare chosen goes
    // into the hand, the one behind it moves up, and the old gun takes the last slot.
    user->Swap_Weapon(false, 0);
    EXPECT_EQ(user->Weapons[0], slots[2]);
    EXPECT_EQ(user->Weapons[2], slots[3]);
    EXPECT_EQ(user->Weapons[3], slots[0]);
    EXPECT_EQ(user->Current_Weapon, 2);  // the user's current weapon stays
    EXPECT_EQ(slots[2]->Selected, 0);    // so the new weapon in hand is not selected
    user->Release();
}

TEST_F(Unit_Test, A_Thrown_Weapon_Lies_In_The_World_And_The_Unit_Has_One_Slot_Less) {
    Linked_List drawn;
    // Thrown weapons go into the list this global points to. The list is a local, so the global is
    // cleared before the test ends.
    Current_Draw_List = &drawn;
    Unit* walker = Sample("walker.stf");
    Matrix_4x3 pose;
    // The turn of 0.3 makes m[0][0] differ from 1, so the check below shows that the thrown weapon
    // takes over the unit's rotation as well as its place.
    pose.Set_Euler(0.3, 0, 0, Vector_3D(5, 6, 7));
    walker->Set_Pose(pose);
    Weapon* thrown = walker->Weapons[0];
    Weapon* spare = walker->Weapons[3];
    thrown->Sounds[WEAPON_SOUND_FIRING] = new Sound_Emitter("wgun.wav");

    walker->Throw_Weapon();
    // The only spare moves from slot 3 into the hand, which empties that slot and lowers the hard
    // points from 4 to 3.
    EXPECT_EQ(walker->Weapons[0], spare);
    EXPECT_EQ(walker->Weapons[3], nullptr);
    EXPECT_EQ(walker->Spare_Count, 0);
    EXPECT_EQ(walker->Hard_Point_Count, 3);
    ASSERT_NE(drawn.First(), nullptr);
    EXPECT_EQ(*drawn.First(), thrown);
    // The array and the hand frame have both let go of the weapon, so this one reference keeps it
    // alive after the walker is released.
    EXPECT_EQ(thrown->Get_Ref(), 1u);  // the draw list's
    EXPECT_EQ(thrown->Owner, nullptr);
    EXPECT_EQ(thrown->Life, 40.0);
    EXPECT_EQ(thrown->Matrix.m[3][2], 7);
    EXPECT_EQ(thrown->Matrix.m[0][0], pose.m[0][0]);
    EXPECT_EQ(thrown->Sounds[WEAPON_SOUND_FIRING]->Flags[0], 6);
    // No spare left: nothing more is thrown.
    walker->Throw_Weapon();
    EXPECT_EQ(walker->Weapons[0], spare);
    walker->Release();
    Current_Draw_List = nullptr;
    // Gives back the reference counted above as the draw list's, the last one.
    thrown->Release();

    // Neither a hand nor a weapon the unit cannot swap away.
    for (int refusal = 0; refusal < 2; ++refusal) {
        // A fresh unit for each refusal, since both change the unit or its weapon. A refused throw
        // must leave the slot, the hard point count and the tree as they were.
        Unit* unit = Sample("walker.stf");
        if (refusal == 0) unit->Weapons[0]->Kind = WEAPON_KIND_HAND;
        else unit->No_Damage = 1;
        Weapon* in_hand = unit->Weapons[0];
        unit->Throw_Weapon();
        EXPECT_EQ(unit->Weapons[0], in_hand);
        EXPECT_EQ(unit->Hard_Point_Count, 4);
        EXPECT_EQ(unit->Find_Frame("HP1")->Next_Sibling, in_hand);
        unit->Release();
    }
}

// A lock stops the firing but not the setting of the count, so the second burst still leaves 2 in
// the weapon.
TEST_F(Unit_Test, A_Burst_Sets_The_Current_Weapons_Count_And_Fires_Unless_Locked) {
    Unit* walker = Sample("walker.stf");
    walker->Start_Burst(5);
    EXPECT_EQ(walker->Weapons[0]->Burst_Count, 5);
    EXPECT_EQ(walker->Firing, 1);
    walker->Set_Weapons_Locked(true);
    walker->Start_Burst(2);
    EXPECT_EQ(walker->Weapons[0]->Burst_Count, 2);
    // The first burst had set this to 1, so locking, or the burst under the lock, must clear it.
    EXPECT_EQ(walker->Firing, 0);
    walker->Release();
    Unit* unarmed = Make("");
    // Without a weapon there is nowhere to store the count, and the unit is marked as firing all
    // the same.
    unarmed->Start_Burst(3);
    EXPECT_EQ(unarmed->Firing, 1);
    unarmed->Release();
}

TEST_F(Unit_Test, Destruction_Silences_Weapons_And_Restore_Refills_Them) {
    test_support::Recording_Audio_Layer audio;
    Unit* walker = Sample("walker.stf");
    Weapon* gun = walker->Weapons[0];
    Weapon* pod = walker->Weapons[1];
    gun->Sounds[WEAPON_SOUND_FIRING] = new Sound_Emitter("wgun.wav");
    gun->Firing_Sound_Playing = 1;
    pod->Firing_Sound_Playing = 1;  // without a sound: only the flag
    // Drops the calls made while the unit and the sound were set up, so that what remains comes
    // from Destroy.
    audio.calls.clear();
    walker->Destroy();
    // Exactly one call: the pod has no emitter, so its flag is cleared without a stop.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop wgun.wav"}));
    EXPECT_EQ(gun->Firing_Sound_Playing, 0);
    EXPECT_EQ(pod->Firing_Sound_Playing, 0);

    struct Case {
        int32_t left, capacity, expected;
    };
    // Restoring sets the rounds to the capacity from either side: 100 of 300 rises to 300, and 50
    // of 30 falls to 30. The last case would overflow if the two numbers were added on the way.
    const Case cases[] = {{100, 300, 300}, {50, 30, 30}, {0, 0, 0}, {INT_MAX, INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        gun->Ammunition_Left = c.left;
        gun->Ammunition_Capacity = c.capacity;
        // Spoiled again for each case, because the Restore before it has already put these fields
        // right.
        gun->Burst_Count = 4;
        gun->Damaged = pod->Damaged = 1;
        walker->Restore();
        EXPECT_EQ(gun->Ammunition_Left, c.expected) << c.left << " " << c.capacity;
        EXPECT_EQ(gun->Burst_Count, 0);
        EXPECT_EQ(gun->Damaged, 0);  // the repair step mends every weapon
        EXPECT_EQ(pod->Damaged, 0);
        EXPECT_EQ(gun->Selected, 1);
    }
    walker->Release();
}

// A hit counts when hits are noted and the shot's shooter is on another team. The experience is a
// running total, so the order of the cases matters.
TEST_F(Unit_Test, Hits_By_An_Enemys_Projectile_Count_For_The_Team_While_Noted) {
    Team_Level_Record levels[TEAM_LEVEL_COUNT];
    for (int i = 0; i < TEAM_LEVEL_COUNT; ++i) levels[i] = {100, 100, 1000};
    Team_Experience team;
    team.Enabled = 1;
    team.Level_Table = levels;
    team.Current_Record = &levels[0];
    Unit* unit = Make("");
    Unit* enemy = Make("");
    Unit* friend_unit = Make("");
    unit->Set_Team(TEAM_FIRST);
    friend_unit->Set_Team(TEAM_FIRST);
    enemy->Set_Team(TEAM_FIRST + 1);
    // The team and its level table are locals; the unit holds a plain pointer to them and is
    // released before they go.
    unit->AI->Team = &team;

    struct Case {
        Scene_Object* shooter;
        uint8_t noted;
        float experience;  // the team's total after the hit
    };
    // The total stays at 5 through the three refused shooters, and the last row adds five more to
    // reach 10.
    const Case cases[] = {
        {enemy, 0, 0},        // not noted
        {enemy, 1, 5},        // event 3: five points
        {friend_unit, 1, 5},  // the same team
        {unit, 1, 5},         // its own
        {nullptr, 1, 5},      // nobody
        {enemy, 1, 10},
    };
    for (const Case& c : cases) {
        unit->AI->Notes_Hits = c.noted;
        // The second argument is the shooter, which On_Hit_By judges the shot by; it may be null.
        auto* shot = new Projectile(nullptr, c.shooter);
        unit->On_Hit_By(shot);
        shot->Release();
        EXPECT_EQ(team.Experience, c.experience);
    }
    // Notes_Hits is still 1 and the enemy is on the other team, so the kind of object alone must
    // keep the total at 10.
    unit->On_Hit_By(enemy);  // not a projectile
    EXPECT_EQ(team.Experience, 10);
    friend_unit->Release();
    enemy->Release();
    unit->Release();
}

// A slot keeps its weapon when both the class and the definition number match the loadout entry;
// otherwise a new weapon is built from that entry.
TEST_F(Unit_Test, Rebuilding_Keeps_Matching_Weapons_And_Makes_The_Others_From_The_Loadout) {
    Unit* walker = Sample("walker.stf");
    walker->Rebuild_Allowed = 1;
    Weapon* gun = walker->Weapons[0];
    Weapon* pod = walker->Weapons[1];
    // The test's own reference keeps the pod readable after the walker has dropped it.
    pod->Add_Ref();
    auto* record = new Compiled_Loadout_Record;
    record->Entry_Count = 2;
    record->Initial_Weapon = 1;
    // An entry holds the class, the definition number, the rounds left, the capacity and the
    // place. The sword's 5 and 7 come back below as its ammunition.
    record->Entries[0] = {OBJECT_TOKEN_LIGHT_MACHINE_GUN, 0, 10, 20, OBJECT_TOKEN_HP1};
    record->Entries[1] = {OBJECT_TOKEN_SWORD, 1, 5, 7, OBJECT_TOKEN_HP2};
    // The walker reads the loadout through this pointer, so later changes to the record take
    // effect at the next rebuild.
    walker->Compiled_Loadout = record;

    walker->Rebuild_Weapons();
    // The walker had four slots; the stored grenade and the spare gun have no entry in the loadout
    // and are gone.
    EXPECT_EQ(walker->Hard_Point_Count, 2);
    EXPECT_EQ(walker->Mounted_Count, 2);
    EXPECT_EQ(walker->Spare_Count, 0);
    EXPECT_EQ(walker->Stored_Count, 0);
    EXPECT_EQ(walker->Weapons[0], gun);  // same class and definition number: kept
    Weapon* sword = walker->Weapons[1];
    ASSERT_NE(sword, nullptr);
    EXPECT_NE(sword, pod);
    EXPECT_EQ(sword->Weapon_Token, OBJECT_TOKEN_SWORD);
    EXPECT_EQ(sword->Ammunition_Left, 5);
    EXPECT_EQ(sword->Ammunition_Capacity, 7);
    EXPECT_EQ(sword->Anchor_Type, OBJECT_TOKEN_HP2);
    EXPECT_EQ(walker->Find_Frame("HP2")->Next_Sibling, sword);
    EXPECT_EQ(pod->Get_Ref(), 1u);  // let go by the array and the tree
    EXPECT_EQ(pod->Parent, nullptr);
    EXPECT_EQ(gun->Selected, 1);
    pod->Release();

    // The weapon in hand is replaced only when it turns on a "join" joint; the gun hangs
    // from its frame, so the rebuild stops.
    record->Entries[0] = {OBJECT_TOKEN_HEAVY_MACHINE_GUN, 1, 10, 20, OBJECT_TOKEN_HP1};
    // Both the class and the number differ from the gun's, so only the way it hangs keeps it in
    // place.
    walker->Rebuild_Weapons();
    EXPECT_EQ(walker->Weapons[0], gun);
    // Unhung, it goes, and the new one turns on a new joint.
    Unit::Unhang_Weapon(gun);
    walker->Rebuild_Weapons();
    Weapon* heavy = walker->Weapons[0];
    ASSERT_NE(heavy, nullptr);
    EXPECT_NE(heavy, gun);
    auto* joint = dynamic_cast<Aim_Joint*>(walker->Find_Frame("HP1")->Next_Sibling);
    ASSERT_NE(joint, nullptr);
    EXPECT_STREQ(joint->Name, "join");
    EXPECT_EQ(joint->First_Child, heavy);
    EXPECT_EQ(heavy->Parent, joint);
    EXPECT_FLOAT_EQ(joint->Yaw_Max, 0.00872665f);
    // The tree alone holds the joint, while the weapon is held by the array and by the joint.
    EXPECT_EQ(joint->Get_Ref(), 1u);
    EXPECT_EQ(heavy->Get_Ref(), 2u);
    // Rebuilt again: the weapon and its joint go together.
    joint->Add_Ref();
    // The number is still 1, but the class differs from the heavy gun's, so the weapon no longer
    // matches.
    record->Entries[0] = {OBJECT_TOKEN_LIGHT_MACHINE_GUN, 1, 10, 20, OBJECT_TOKEN_HP1};
    walker->Rebuild_Weapons();
    EXPECT_EQ(joint->Get_Ref(), 1u);  // the test's alone
    EXPECT_NE(walker->Find_Frame("HP1")->Next_Sibling, joint);
    // The joint left the tree without its weapon, so the test's reference does not keep a child
    // hanging from it.
    EXPECT_EQ(joint->First_Child, nullptr);
    joint->Release();

    // Not allowed: nothing changes.
    walker->Rebuild_Allowed = 0;
    Weapon* before = walker->Weapons[0];
    // This entry differs from the gun in class, so only the missing permission can keep the
    // weapon.
    record->Entries[0] = {OBJECT_TOKEN_SWORD, 1, 1, 1, OBJECT_TOKEN_HP1};
    walker->Rebuild_Weapons();
    EXPECT_EQ(walker->Weapons[0], before);
    walker->Release();
}

}  // namespace
