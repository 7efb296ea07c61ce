/*
 * Checks units directly through their C++ interface: construction from a definition or from a
 * frame of another unit, reference counting, status records, naming, movement, hiding, weapons,
 * the calls scripts make, lookup by number or name, and the sounds made at construction. Each test
 * builds its units through the fixture's Make or Sample, or with new, and gives them back with
 * Release. Many expectations are therefore exact reference counts, and the order of releases in a
 * test is part of what it checks. The audio layer and the script unit finder are process-wide
 * settings, so a test that installs one puts it back before its local object goes out of scope.
 */
#include "objects/unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/ai_controller.h"
#include "objects/path_follower.h"
#include "objects/sound_manager.h"
#include "objects/unit_finder.h"
#include "objects/weapon.h"
#include "unit_fixture.h"

namespace {

using objects_test::Unit_Test;

TEST_F(Unit_Test, A_Piece_Of_A_Composite_Keeps_Its_Frame_Meshes_And_Matrix) {
    Unit* walker = Sample("walker.stf");
    Hierarchy_Object* gun = walker->Find_Frame("HP1");
    ASSERT_NE(gun, nullptr);
    Mesh* levels[3] = {gun->Level_Table[0], gun->Level_Table[1], gun->Level_Table[2]};
    // Taken before the piece exists, so the later checks measure only what the piece adds and
    // gives back.
    uint32_t first_ref = levels[0]->Get_Ref();
    // The controller's count runs 1 for the test, 2 with the frame, 3 with the piece. Releasing
    // the piece leaves 2, and once the walker is gone the test's own Release must return 0.
    auto* controller = new Ref_Object;
    gun->Set_Controller(controller);

    auto* piece = new Unit(gun, 0);
    EXPECT_STREQ(piece->Name, "HP1");
    // The frame's matrix relative to the walker's root: its own offset and the root's.
    EXPECT_DOUBLE_EQ(piece->Matrix.m[3][0], 1.8);
    EXPECT_DOUBLE_EQ(piece->Matrix.m[3][1], 0.5 + 2.5);
    ASSERT_EQ(piece->Level_Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(piece->Level_Table[i], levels[i]) << i;
    // Levels are numbered from one here: selected level 1 goes with Level_Table[0], the mesh the
    // next line expects.
    EXPECT_EQ(piece->Selected_Level(), 1);
    EXPECT_EQ(piece->Get_Geometry(), levels[0]);
    EXPECT_EQ(piece->Controller, controller);
    EXPECT_EQ(controller->Get_Ref(), 3u);
    EXPECT_FLOAT_EQ(piece->Turn_Rate, 1.5707964f);
    EXPECT_EQ(piece->Flags, gun->Flags);
    EXPECT_GT(piece->Local_Sphere[3], 0.8);
    // Default stats, no weapons, no animation controller or script.
    EXPECT_EQ(piece->Stats[STAT_ARMOR], 16);
    EXPECT_EQ(piece->Weapons, nullptr);
    EXPECT_EQ(piece->Animations, nullptr);
    EXPECT_EQ(piece->Program, nullptr);
    EXPECT_EQ(levels[0]->Get_Ref(), first_ref + 2);  // the level table and the current mesh
    piece->Release();
    EXPECT_EQ(levels[0]->Get_Ref(), first_ref);
    EXPECT_EQ(controller->Get_Ref(), 2u);
    walker->Release();
    EXPECT_EQ(controller->Release(), 0u);
}

TEST_F(Unit_Test, Building_And_Destroying_Units_Gives_Every_Reference_Back) {
    // The cache's resources hold the model trees; every mesh reference a unit takes is returned.
    Unit* first = Sample("walker.stf");
    Mesh* hull = first->Find_Frame("Hull")->Level_Table[0];
    first->Release();
    // The baseline is read only after the first unit is gone. The tree is loaded by then and stays
    // in the cache, so the hull pointer remains valid and any count above this value belongs to a
    // live unit.
    uint32_t cached = hull->Get_Ref();
    for (int round = 0; round < 3; ++round) {
        Unit* walker = Sample("walker.stf");
        Unit* tower = Sample("tower.stf");
        Weapon* gun = walker->Weapons[0];
        gun->Add_Ref();
        // The piece outlives the walker it was cut from, so the hull's count can return to the
        // baseline only after the piece is released too.
        auto* piece = new Unit(walker->Find_Frame("Hull"), 0);
        EXPECT_GT(hull->Get_Ref(), cached);
        // One reference each for the weapon array, the frame and the test. The test's own keeps
        // the gun readable after the walker is destroyed, when its Parent must have been cleared.
        EXPECT_EQ(gun->Get_Ref(), 3u);
        tower->Release();
        walker->Release();
        EXPECT_EQ(gun->Get_Ref(), 1u);  // the array's and the frame's references are gone
        EXPECT_EQ(gun->Parent, nullptr);
        EXPECT_EQ(gun->Release(), 0u);
        piece->Release();
        EXPECT_EQ(hull->Get_Ref(), cached);
    }
    EXPECT_EQ(Animation_Player::Pool_Live_Count(), 0);
}

TEST_F(Unit_Test, A_Status_Record_Of_An_Inactive_Unit_Without_Owner) {
    Unit* unit = Make("");
    Unit_Status_Record record;
    record.Tag = 7;
    unit->Deactivate();
    unit->Status_Flag = 1;
    // The qualified call bypasses virtual dispatch and runs the base class's version. An inactive
    // unit has its tag overwritten, 7 becoming the gone tag, and with no owner its own number
    // fills the owner field.
    unit->Unit_Base::Fill_Status_Record(&record, 11, 22, 0, 0, 0);
    EXPECT_EQ(record.Tag, UNIT_STATUS_TAG_GONE);
    EXPECT_EQ(record.Instance, static_cast<uint16_t>(unit->Instance_Number));
    EXPECT_EQ(record.Owner_Instance, record.Instance);
    EXPECT_EQ(record.First, 11u);
    EXPECT_EQ(record.Flags, UNIT_STATUS_FLAGGED);

    Unit* owner = Make("");
    Unit* held = Make("");
    held->Set_Owner(owner);
    EXPECT_EQ(held->AI->Owner, owner);
    Unit_Status_Record live;
    live.Tag = 7;
    // A stale flag is put in first to show that the fill replaces the flags instead of adding to
    // them. The tag of an active unit, by contrast, is left at 7.
    live.Flags = UNIT_STATUS_FLAGGED;
    held->Unit_Base::Fill_Status_Record(&live, 1, 2, 0, 0, 0);
    EXPECT_EQ(live.Tag, 7);
    EXPECT_EQ(live.Owner_Instance, static_cast<uint16_t>(owner->Instance_Number));
    EXPECT_EQ(live.Flags, UNIT_STATUS_PRESENT);
    EXPECT_EQ(held->Set_Status_Tag(&live), &live);
    EXPECT_EQ(live.Tag, UNIT_STATUS_TAG_SET);
    // The unit's own fill does nothing.
    Unit_Status_Record untouched;
    held->Fill_Status_Record(&untouched, 1, 2, 0, 0, 0);
    EXPECT_EQ(untouched.Instance, 0);
    for (Unit* u : {unit, owner, held}) u->Release();
}

TEST_F(Unit_Test, Labels_Angles_Teams_And_The_AI_Name) {
    Unit* unit = Make("");
    unit->Set_Label("Alpha Two");
    EXPECT_STREQ(unit->Get_Label(), "ALPHA TWO");
    unit->Set_Label(nullptr);
    EXPECT_EQ(unit->Get_Label(), nullptr);
    unit->Set_Rotation_Angles(0.5, -1.0, 2.0);
    double x, y, z;
    unit->Get_Rotation_Angles(&x, &y, &z);
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, -1.0);
    EXPECT_EQ(z, 2.0);
    EXPECT_DOUBLE_EQ(unit->Matrix.m[0][0], 1.0);  // the angles do not turn the unit
    unit->Set_Team(TEAM_FIRST + 2);
    EXPECT_EQ(unit->Team, 102);
    // A name starting with a digit reads back as empty, and a longer one is cut to eight
    // characters, so the nine of "Commander" become "Commande".
    unit->Set_AI_Name("9lives");
    EXPECT_EQ(unit->Get_AI_Name(), "");
    unit->Set_AI_Name("Commander");
    EXPECT_EQ(unit->Get_AI_Name(), "Commande");
    unit->Set_AI_Name("Bob");
    EXPECT_EQ(unit->Get_AI_Name(), "Bob");
    // Pushes add up until they are consumed: x is 1 + 1 = 2 and z is 3 - 1 = 2.
    unit->Add_Push(1, 2, 3);
    unit->Add_Push(1, 0, -1);
    EXPECT_EQ(unit->Push_Pending, 1);
    EXPECT_EQ(unit->Pending_Push.x, 2);
    EXPECT_EQ(unit->Pending_Push.z, 2);
    EXPECT_EQ(unit->Get_Armor(), 16);
    unit->Release();
}

TEST_F(Unit_Test, Speed_Commands_And_Steering) {
    Unit* unit = Make("");
    // Commands are clamped to the maximum speed in both directions, so 20 becomes 13.344 and -20
    // becomes -13.344.
    unit->Set_Speed_Command(20);
    EXPECT_FLOAT_EQ(unit->Commanded_Speed, 13.344f);
    unit->Set_Speed_Command(-20);
    EXPECT_FLOAT_EQ(unit->Commanded_Speed, -13.344f);
    // The second argument is a fraction of the maximum speed: 0.5 x 13.344 = 6.672. The first
    // leaves the turn and side values at zero here.
    unit->Compute_Movement(1, 0.5f);
    EXPECT_FLOAT_EQ(unit->Commanded_Speed, 6.672f);
    EXPECT_EQ(unit->Turn_Value, 0.0f);
    EXPECT_EQ(unit->Side_Value, 0.0f);
    EXPECT_DOUBLE_EQ(unit->Motion_Matrix.m[0][0], 1.0);
    unit->Release();
}

TEST_F(Unit_Test, Hiding_Pins_The_Unit_And_A_Pose_Shows_It) {
    Unit* unit = Make("");
    unit->Matrix.m[3][0] = 5;
    unit->Set_Hidden(true);
    EXPECT_TRUE(unit->Is_Hidden());
    EXPECT_TRUE(unit->Layer_Flags & LAYER_HIDDEN);
    EXPECT_EQ(unit->Pinned, 1);
    EXPECT_EQ(unit->Pin_Point.x, 5);
    unit->Set_Hidden(false);
    EXPECT_FALSE(unit->Layer_Flags & LAYER_HIDDEN);
    EXPECT_EQ(unit->Pinned, 1);  // showing does not unpin
    // Hidden again so that the pose below has something to undo. Set_Pose also moves the pin
    // point, the pilot's goal and its home copies, so the unit is not drawn back to its old place.
    unit->Set_Hidden(true);
    Matrix_4x3 pose;
    pose.Set_Euler(0.5, 0, 0, Vector_3D(10, 0, 20));
    unit->Set_Pose(pose);
    EXPECT_FALSE(unit->Is_Hidden());
    EXPECT_TRUE(unit->Layer_Flags & 0x10000u);
    EXPECT_EQ(unit->Pin_Point.z, 20);
    EXPECT_EQ(unit->AI->Goal_Point.x, 10);
    EXPECT_EQ(unit->AI->Home_Copies[1].z, 20);
    unit->Release();
}

TEST_F(Unit_Test, Weapons_Change_In_Turn_And_Cease_Fire) {
    Unit* unit = Sample("walker.stf");
    // Current_Weapon counts from one while the array counts from zero: weapon 1 is Weapons[0] and
    // weapon 2 is Weapons[1].
    EXPECT_EQ(unit->Current_Weapon, 1);
    unit->Weapons[0]->Set_Trigger(true);
    auto* target = new Hierarchy_Object("target");
    unit->Weapons[0]->Set_Target(target);
    // Changing away from a weapon also lets go of its trigger and drops its target, so it does not
    // go on firing unselected.
    unit->Change_Weapon();
    EXPECT_EQ(unit->Current_Weapon, 2);
    EXPECT_EQ(unit->Weapons[0]->Selected, 0);
    EXPECT_EQ(unit->Weapons[0]->Trigger, 0);
    EXPECT_EQ(unit->Weapons[0]->Target, nullptr);
    EXPECT_EQ(unit->Weapons[1]->Selected, 1);
    unit->Change_Weapon();
    EXPECT_EQ(unit->Current_Weapon, 1);  // two mounted weapons alternate
    EXPECT_TRUE(unit->Start_Firing());
    unit->Set_Weapons_Locked(true);
    EXPECT_FALSE(unit->Start_Firing());
    EXPECT_EQ(unit->Firing, 0);
    // This is not the current weapon, which shows that Cease_Fire reaches beyond the weapon in
    // hand.
    unit->Weapons[3]->Set_Trigger(true);
    unit->Cease_Fire();
    EXPECT_EQ(unit->Weapons[3]->Trigger, 0);
    unit->Release();

    Unit* single = Make("Hard_Point { Count = 1 Initial = 1 HP2 Sword s.wpn }");
    // With one weapon mounted the change comes back to the same one.
    single->Change_Weapon();
    EXPECT_EQ(single->Current_Weapon, 1);
    single->Release();
}

TEST_F(Unit_Test, The_Script_Built_Ins_Reach_The_Unit_And_Its_Pilot) {
    Unit* unit = Make("");
    // The calls go through the interface the script built-ins use, while the results are read from
    // the unit and its AI.
    Script_Unit* scripted = unit;
    EXPECT_FLOAT_EQ(scripted->Max_Speed(), 13.344f);
    scripted->Set_Throttle(0.25f);
    EXPECT_EQ(unit->AI->Throttle, 0.25f);
    scripted->Pause_Path(2.0f);  // no follower: nothing
    unit->AI->Set_Path_Follower(new Path_Follower);
    scripted->Pause_Path(2.0f);
    EXPECT_EQ(unit->AI->Follower->Paused, 1);
    EXPECT_EQ(unit->AI->Follower->Pause_Time, 2.0f);
    scripted->Set_Free_Range(true, 80);
    EXPECT_EQ(unit->AI->Free_Range, 80.0f);
    EXPECT_EQ(unit->AI->Free_Range_Flag, 1);
    // Switching off clears the flag but ignores the range passed, so 80 stays and 10 is dropped.
    scripted->Set_Free_Range(false, 10);
    EXPECT_EQ(unit->AI->Free_Range, 80.0f);
    EXPECT_EQ(unit->AI->Free_Range_Flag, 0);
    scripted->Set_Forward_Stick_Lock(true);
    EXPECT_EQ(unit->Forward_Stick_Locked, 1);
    unit->Matrix.m[3][2] = 7;
    scripted->Pin_Position();
    EXPECT_EQ(unit->Pinned, 1);
    EXPECT_EQ(unit->Pin_Point.z, 7);
    scripted->Unpin_Position();
    EXPECT_EQ(unit->Pinned, 0);
    // The angle is in radians. A quarter turn makes m[0][0] the cosine of 90 degrees, about 0,
    // while the position row keeps its 7.
    scripted->Set_Rotation(1.5707963f, 0, 0);
    EXPECT_NEAR(unit->Matrix.m[0][0], 0.0, 1e-6);
    EXPECT_EQ(unit->Matrix.m[3][2], 7);
    scripted->Compute_Movement(0, -1);
    EXPECT_FLOAT_EQ(unit->Commanded_Speed, -13.344f);
    unit->Clear_AI_Alert();
    EXPECT_EQ(unit->AI->Alert_Word, 0.0f);
    // Destroying the unit resets its path follower's pause (through the contacts' release).
    Path_Follower* follower = unit->AI->Follower;
    // The extra reference keeps the follower alive past the unit, so its pause can still be read
    // afterwards.
    follower->Add_Ref();
    unit->Release();
    EXPECT_EQ(follower->Paused, 0);
    follower->Release();
}

TEST_F(Unit_Test, The_Finder_Names_Units_By_Number_And_AI_Name) {
    Unit* first = Make("");
    Unit* second = Make("");
    second->Set_AI_Name("Scout7");
    Linked_List units;
    units.Append(first);
    units.Append(second);
    Unit_List_Finder finder(&units);
    EXPECT_EQ(finder.Find_Unit(first->Instance_Number), first);
    EXPECT_EQ(finder.Find_Unit("Scout7"), second);
    // The whole name must match; a leading part of "Scout7" finds nothing.
    EXPECT_EQ(finder.Find_Unit("Scout"), nullptr);
    EXPECT_EQ(finder.Find_Unit(""), nullptr);
    // The free Find_Unit functions ask whichever finder is registered. It points to a local
    // object, so it must be unregistered before the test ends.
    Set_Script_Unit_Finder(&finder);
    EXPECT_EQ(Find_Unit(second->Instance_Number), second);
    // The unit is still in the list, but the lookup passes over inactive units.
    second->Deactivate();
    EXPECT_EQ(Find_Unit("Scout7"), nullptr);
    Set_Script_Unit_Finder(nullptr);
    first->Release();
    second->Release();
}

}  // namespace

namespace {

// Keeps each Create call as "file/flag" in call order, so one vector comparison checks names,
// flags, order and count together. The other requests are ignored.
class Recording_Audio : public Audio_Layer {
public:
    void Create(const char* wave_file, int flag) override {
        Created.push_back(std::string(wave_file) + "/" + std::to_string(flag));
    }
    void Play(Sound_Emitter*) override {}
    void Stop(Sound_Emitter*) override {}
    void Command(int, int) override {}
    std::vector<std::string> Created;
};

TEST_F(Unit_Test, A_Reset_Makes_The_Four_Hit_Sounds_With_The_User_Flag) {
    Recording_Audio audio;
    // The sounds are requested during construction, so the recorder has to be installed before the
    // unit is made. The previous layer returns right after, before any check can fail.
    Audio_Layer* previous = Set_Audio_Layer(&audio);
    dir.write("user.stf", "");
    Set_Path_Name(definitions.c_str());
    auto* unit = new Unit("user.stf", 1, nullptr, 0);
    Set_Audio_Layer(previous);
    EXPECT_EQ(audio.Created, (std::vector<std::string>{"laserhit.wav/1", "vrnhand1.wav/1",
                                                       "wpnmele1.wav/1", "wpnmele1.wav/1"}));
    // The recorder's Create hands back no emitter, so the unit's sound slots stay null.
    for (Sound_Emitter* sound : unit->Hit_Sounds) EXPECT_EQ(sound, nullptr);
    unit->Release();
}

}  // namespace
