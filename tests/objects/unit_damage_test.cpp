// Units taking packed damage (amount and kind bits), dying at below zero and signalling their
// script once, being restored and repaired toward their loadout; the hit sounds, the damage
// effects and the light effects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "aisystem/script.h"
#include "objects/ai_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/particle_manager.h"
#include "objects/sound_emitter.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "particle_fixture.h"
#include "support/recording_audio_layer.h"
#include "unit_fixture.h"

namespace {

using objects_test::Unit_Test;

// Puts an amount in bits 14 and up and leaves the kind bits below it zero, so they can be ORed in:
// Units(30) is 30 x 16384 = 491520. The shift is done in 32 bits, so amounts from 262144 up would
// lose their high bits.
constexpr Packed_Damage Units(uint32_t amount) { return amount << 14; }

// A unit of 100 hit points.
constexpr const char* HUNDRED_HIT_POINTS = "Damages { Hit_Points = 10 }";

// A program with a state 1 (the one a destroyed unit signals), made by hand.
Script* Script_With_Destroyed_State() {
    auto* script = new Script("dead.O");
    script->Data->States.resize(1);
    State_Record& state = script->Data->States[0];
    state.Number = 1;
    state.Flags = STATE_ENABLED;
    // The slot points at the record inside States, so States has to reach its final size before
    // this address is taken.
    script->Data->State_Slots[1] = &state;
    return script;
}
bool Signalled(const Script* script) { return script->Data->States[0].Flags & STATE_SIGNALLED; }
// Clears just the signal bit and leaves STATE_ENABLED set, so that a later signal can be seen as a
// new one.
void Clear_Signal(Script* script) { script->Data->States[0].Flags &= ~STATE_SIGNALLED; }

// A unit that counts what its linked objects are told.
class Linked_Unit : public Unit {
public:
    explicit Linked_Unit(const char* name) : Unit(name, 0, nullptr, 0) {}
    // Called on the linked object when the unit that links to it is destroyed; the count shows
    // whether one destruction tells it more than once.
    void On_Link_Released() override { ++released; }
    int released = 0;
};

TEST_F(Unit_Test, Damage_Sets_Level_Alert_And_Hit_Points_By_Its_Amount) {
    struct Case {
        Packed_Damage damage;
        int32_t level;
        uint16_t alert;
        int32_t hit_points;
    };
    // The limits are a quarter and an eighth of 100 hit points, by shifts: above 25 is severe,
    // above 12 is light, and 12 itself is neither. Even a hit too weak for a level raises the
    // alert to 2. 0x3FFF is one short of 1 << 14, so its amount is 0 and the alert stays at 0 too.
    const Case cases[] = {
        {Units(30), DAMAGE_SEVERE, 4, 70},  // 30 > 100 >> 2
        {Units(26), DAMAGE_SEVERE, 4, 74},
        {Units(25), DAMAGE_LIGHT, 3, 75},  // 25 > 100 >> 3 but not > 25
        {Units(20), DAMAGE_LIGHT, 3, 80},
        {Units(13), DAMAGE_LIGHT, 3, 87},
        {Units(12), DAMAGE_NONE, 2, 88},  // no change of the damage level
        {Units(1), DAMAGE_NONE, 2, 99},
        // The kind bits choose sounds; the amount is bits 14 and up.
        {Units(30) | 0x40 | 0x80 | 0x800 | 0x3, DAMAGE_SEVERE, 4, 70},
        {Units(100), DAMAGE_SEVERE, 4, 0},  // left at exactly 0: alive
        {0x3FFF, DAMAGE_NONE, 0, 100},      // below one unit: no damage at all
        {0, DAMAGE_NONE, 0, 100},
    };
    for (const Case& c : cases) {
        // A fresh unit for each case, so that the hit points and alert level of one hit do not
        // carry over to the next.
        Unit* unit = Make(HUNDRED_HIT_POINTS);
        // The definition says 10 and the unit gets 100: hit points are read in tens.
        ASSERT_EQ(unit->Hit_Points, 100);
        unit->Take_Damage(c.damage, 0, 0, nullptr);
        EXPECT_EQ(unit->Damage_Level, c.level) << std::hex << c.damage;
        EXPECT_EQ(unit->AI->Alert_Level, c.alert) << std::hex << c.damage;
        EXPECT_EQ(unit->Hit_Points, c.hit_points) << std::hex << c.damage;
        EXPECT_TRUE(unit->Is_Active());
        EXPECT_FALSE(unit->AI->State_Flags & AI_STATE_DEAD);
        unit->Release();
    }
}

TEST_F(Unit_Test, An_Invincible_Or_Undamageable_Unit_Takes_Nothing) {
    Unit* unit = Make(HUNDRED_HIT_POINTS);
    unit->Flags |= SCENE_INVINCIBLE;
    unit->Take_Damage(Units(500), 0, 1, nullptr);
    EXPECT_EQ(unit->Hit_Points, 100);
    // The flag is cleared so that No_Damage alone has to stop the second hit. Either of the two is
    // enough, and a stopped hit changes neither the damage level nor the alert.
    unit->Flags &= ~SCENE_INVINCIBLE;
    unit->No_Damage = 1;
    unit->Take_Damage(Units(30), 0, 1, nullptr);
    EXPECT_EQ(unit->Hit_Points, 100);
    EXPECT_EQ(unit->Damage_Level, DAMAGE_NONE);
    EXPECT_EQ(unit->AI->Alert_Level, 0);
    unit->Release();
}

TEST_F(Unit_Test, Below_Zero_Destroys_The_Unit_Once_And_Signals_Its_Script_Once) {
    dir.write("test.stf", HUNDRED_HIT_POINTS);
    auto* unit = new Linked_Unit("test.stf");
    Script* script = Script_With_Destroyed_State();
    // The test does not release the script itself, since its one reference now belongs to the
    // unit.
    unit->Program = script;  // the unit takes the reference
    auto* partner = new Linked_Unit("test.stf");
    unit->Linked_Objects[0] = partner;
    auto* owner = new Linked_Unit("test.stf");
    unit->AI->Owner = owner;

    unit->Take_Damage(Units(100), 0, 0, nullptr);
    // Exactly 0 is still alive; the unit dies only when a hit takes it below zero.
    EXPECT_EQ(unit->Hit_Points, 0);
    EXPECT_TRUE(unit->Is_Active());
    EXPECT_FALSE(Signalled(script));

    unit->Take_Damage(Units(1), 0, 0, nullptr);
    EXPECT_EQ(unit->Hit_Points, -1);
    EXPECT_FALSE(unit->Is_Active());
    EXPECT_TRUE(Signalled(script));
    EXPECT_TRUE(unit->AI->State_Flags & AI_STATE_DEAD);
    EXPECT_EQ(unit->Owner, owner);  // the pilot's owner comes back to the unit
    EXPECT_EQ(partner->released, 1);

    // Already dead: hit again, it stays at -1 and is not destroyed or signalled again.
    Clear_Signal(script);
    unit->Take_Damage(Units(50), 0, 0, nullptr);
    EXPECT_EQ(unit->Hit_Points, -1);
    EXPECT_FALSE(Signalled(script));
    EXPECT_EQ(partner->released, 1);

    // Restored, it can die again.
    unit->Restore();
    EXPECT_EQ(unit->Hit_Points, 100);
    unit->Take_Damage(Units(250), 0, 0, nullptr);
    // Hit points of a destroyed unit are set to -1 whatever the excess: 100 - 250 would be -150.
    EXPECT_EQ(unit->Hit_Points, -1);
    EXPECT_TRUE(Signalled(script));
    // The link survives both the death and Restore, so the partner is told once for each death.
    EXPECT_EQ(partner->released, 2);

    // A fatal first hit.
    Unit* other = Make(HUNDRED_HIT_POINTS);
    // One more than the hit points, so the unit goes from full to dead without stopping at 0.
    other->Take_Damage(Units(101), 0, 0, nullptr);
    EXPECT_EQ(other->Hit_Points, -1);
    EXPECT_FALSE(other->Is_Active());
    other->Release();
    // The unit is released first, while the partner and owner it was linked to still exist.
    unit->Release();
    partner->Release();
    owner->Release();
}

TEST_F(Unit_Test, Destruction_Drops_Every_Weapon_Target) {
    Unit* unit = Sample("walker.stf");
    std::vector<Hierarchy_Object*> targets;
    for (int i = 0; i < unit->Hard_Point_Count; ++i) {
        targets.push_back(new Hierarchy_Object("target"));
        // A reference of the test's own, which keeps the target alive after the weapon drops it so
        // that its count can be read below.
        targets.back()->Add_Ref();
        unit->Weapons[i]->Set_Target(targets.back());
    }
    unit->Destroy();
    EXPECT_FALSE(unit->Is_Active());
    for (int i = 0; i < unit->Hard_Point_Count; ++i) EXPECT_EQ(unit->Weapons[i]->Target, nullptr);
    // A result of 0 means the test held the last reference, so dropping the target also gave up
    // the weapon's hold on it.
    for (Hierarchy_Object* target : targets) EXPECT_EQ(target->Release(), 0u);
    unit->Release();
}

TEST_F(Unit_Test, Hits_Play_The_Sound_Their_Kind_Bits_Choose) {
    struct Case {
        Packed_Damage kind;
        int sound_flag;
        bool laser_sound_present;
        const char* played;  // null: nothing plays
    };
    // The hit sounds are tried in a fixed order and one hit plays at most one of them. With 0x1000
    // and 0x800 both set the laser sound wins, and if its emitter is missing the choice moves on
    // to the next kind that applies.
    const Case cases[] = {
        {0x1000 | 0x800, 1, true, "laserhit.wav"},   // the first that applies
        {0x1000 | 0x800, 1, false, "vrnhand1.wav"},  // a missing sound is skipped
        {0x800, 1, true, "vrnhand1.wav"},
        {0x2000, 1, true, "wpnmele1.wav"},
        {0x40, 1, true, "generic.wav"},
        {0x1000, 0, true, nullptr},  // no sound without the flag
    };
    for (const Case& c : cases) {
        test_support::Recording_Audio_Layer audio;
        Unit* unit = Make(HUNDRED_HIT_POINTS);
        unit->Set_Position(Vector_3D(4, 5, 6));
        // Slot 0 is the laser sound; leaving it null is how a case makes that sound missing.
        for (int i = 0; i < 4; ++i)
            if (i > 0 || c.laser_sound_present)
                unit->Hit_Sounds[i] = new Sound_Emitter(Unit_Hit_Sound_Names[i]);
        unit->Sounds[3] = new Sound_Emitter("generic.wav");
        // Forgets whatever setting up the unit and its emitters recorded, so that only the hit is
        // compared.
        audio.calls.clear();
        unit->Take_Damage(Units(5) | c.kind, 0, c.sound_flag, nullptr);
        std::vector<std::string> expected;
        if (c.played) expected.push_back(std::string("play ") + c.played);
        EXPECT_EQ(audio.calls, expected) << std::hex << c.kind;
        // The generic sound lives in Sounds[3] and not in Hit_Sounds, so the search below would
        // not find it.
        if (c.played && std::string(c.played) != "generic.wav") {
            // Placed at the unit (the two melee slots share a name; the first plays).
            for (Sound_Emitter* sound : unit->Hit_Sounds)
                if (sound && std::string(sound->Name) == c.played) {
                    EXPECT_EQ(sound->Position.z, 6);
                    break;
                }
        }
        unit->Release();
    }
}

TEST_F(Unit_Test, Deactivating_Stops_The_Looping_Sounds_Unless_They_Are_Kept) {
    test_support::Recording_Audio_Layer audio;
    Unit* unit = Make("");
    unit->Sounds[0] = new Sound_Emitter("motor.wav");
    unit->Sounds[2] = new Sound_Emitter("steps.wav");
    // Slot 3 holds a one-time sound, not a looping one, so it must not appear among the stops; the
    // null slot 1 is passed over.
    unit->Sounds[3] = new Sound_Emitter("generic.wav");
    audio.calls.clear();
    unit->Deactivate();  // kept by default
    EXPECT_FALSE(unit->Is_Active());
    EXPECT_TRUE(audio.calls.empty());
    unit->Keep_Sounds = 0;
    // The unit is already inactive here, and Deactivate still has to stop the sounds: it must not
    // return early for an inactive unit.
    unit->Deactivate();
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop motor.wav", "stop steps.wav"}));
    unit->Release();
}

TEST_F(Unit_Test, Restore_Brings_Back_Hit_Points_Stats_And_Detection_From_The_Loadout) {
    test_support::Recording_Audio_Layer audio;
    // The stats in the definition differ from the loadout below, so the checks can tell a restore
    // from the loadout from a return to the file's values.
    Unit* unit = Make(HUNDRED_HIT_POINTS + std::string(" Stats { Armor = 5 Movement1 = 6 }"));
    auto* owner = new Unit("none.stf", 0, nullptr, 0);
    unit->Set_Owner(owner);
    unit->Status_Flag = unit->Held = 1;
    unit->Flags |= UNIT_HOMING_MARK;
    // Restore copies the saved perks to Perks; the two values differ so that a swap would show.
    unit->Saved_Perks[0] = 0x11;
    unit->Saved_Perks[1] = 0x22;
    // malloc leaves the block unset. The stats and the six detection values are filled in below,
    // and the checks rest on nothing else in it.
    auto* loadout = static_cast<int32_t*>(std::malloc(LOADOUT_FIELD_COUNT * sizeof(int32_t)));
    const int32_t stats[UNIT_STAT_COUNT] = {4, 3, 90, 6, 2, 10, 12};
    for (int i = 0; i < UNIT_STAT_COUNT; ++i) loadout[LOADOUT_STATS + i] = stats[i];
    loadout[LOADOUT_IR_UV] = 1;
    loadout[LOADOUT_RADAR] = 2;
    loadout[LOADOUT_HEAT] = 3;
    loadout[LOADOUT_MOTION] = 4;
    loadout[LOADOUT_MAGNETIC] = 5;
    loadout[LOADOUT_ULTRASONIC] = 6;
    unit->Loadout = loadout;

    unit->Take_Damage(Units(500), 0, 0, nullptr);
    // Restore has to start from a dead unit here, or the checks for activity and hit points below
    // would prove little.
    ASSERT_FALSE(unit->Is_Active());
    audio.calls.clear();
    unit->Restore();
    EXPECT_TRUE(unit->Is_Active());
    EXPECT_EQ(unit->Hit_Points, 100);
    // Both owners must be cleared, because death hands the pilot's owner back to the unit and
    // Restore would otherwise leave it there.
    EXPECT_EQ(unit->Owner, nullptr);
    EXPECT_EQ(unit->AI->Owner, nullptr);
    EXPECT_EQ(unit->Status_Flag, 0);
    EXPECT_EQ(unit->Held, 0);
    EXPECT_FALSE(unit->Flags & UNIT_HOMING_MARK);
    for (int i = 0; i < UNIT_STAT_COUNT; ++i) EXPECT_EQ(unit->Stats[i], stats[i]) << i;
    // The loadout keeps detection in its own order.
    EXPECT_EQ(unit->Detection[DETECT_IR_UV], 1);
    EXPECT_EQ(unit->Detection[DETECT_RADAR], 2);
    EXPECT_EQ(unit->Detection[DETECT_HEAT], 3);
    EXPECT_EQ(unit->Detection[DETECT_ULTRASONIC], 6);
    EXPECT_EQ(unit->Detection[DETECT_MOTION], 4);
    EXPECT_EQ(unit->Detection[DETECT_MAGNETIC], 5);
    EXPECT_EQ(unit->Perks[0], 0x11);
    EXPECT_EQ(unit->Perks[1], 0x22);
    // Speeds from the restored stats.
    EXPECT_FLOAT_EQ(unit->Maximum_Speed, 10 * 6 * 0.278f);
    EXPECT_FLOAT_EQ(unit->Agility, 0.1f);
    EXPECT_FLOAT_EQ(unit->Turn_Rate, 7 * 0.3926991f);
    EXPECT_TRUE(audio.calls.empty());  // not the user's unit

    // Restoring the user's unit sends one audio command. The unit is alive this time, so Restore
    // does its work without a death before it.
    unit->Set_User_Controlled(1);
    unit->Restore();
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"command 4 0"}));
    unit->Release();
    owner->Release();
}

TEST_F(Unit_Test, Restore_Deselects_Every_Weapon_And_Selects_The_Current_One) {
    Unit* unit = Sample("walker.stf");
    unit->Change_Weapon();
    // Current_Weapon counts from 1, so 2 stands for Weapons[1].
    ASSERT_EQ(unit->Current_Weapon, 2);
    // Marks a weapon that is not current as selected, and the next line moves the current one off
    // its origin, so that Restore has both to undo.
    unit->Weapons[0]->Selected = 1;
    unit->Weapons[1]->Matrix.m[3][0] = 9;
    unit->Destroy();
    unit->Restore();
    EXPECT_EQ(unit->Weapons[0]->Selected, 0);
    EXPECT_EQ(unit->Weapons[1]->Selected, 1);
    EXPECT_EQ(unit->Weapons[1]->Matrix.m[3][0], 0);
    unit->Release();
}

TEST_F(Unit_Test, A_Repair_Step_Moves_Toward_The_Loadout_By_One) {
    // Replaces the three repair hooks with counters, so the test sees which of them Repair_Step
    // calls without running the repairs themselves.
    struct Recording_Repairs : public Unit {
        explicit Recording_Repairs(const char* name) : Unit(name, 0, nullptr, 0) {}
        void Repair_Fire_Control() override { ++fire_control; }
        void Repair_Sensors() override { ++sensors; }
        void Repair_Finished() override { ++finished; }
        int fire_control = 0, sensors = 0, finished = 0;
    };
    dir.write("test.stf",
              "Stats { Sensors = 1 FireControl = 4 Armor = 1 Movement1 = 8 "
              "Movement2 = 20 }");
    Set_Path_Name(definitions.c_str());
    auto* unit = new Recording_Repairs("test.stf");
    // Armor is read in tens, so 1 becomes 10, while Movement1 and Movement2 below keep the numbers
    // written in the file.
    ASSERT_EQ(unit->Stats[STAT_ARMOR], 10);
    // calloc zeroes the stats that are not set below. A loadout value of 0 is not above any stat,
    // so those are left alone.
    auto* loadout = static_cast<int32_t*>(std::calloc(LOADOUT_FIELD_COUNT, sizeof(int32_t)));
    loadout[STAT_SENSORS] = 3;       // below: the sensors are repaired
    loadout[STAT_FIRE_CONTROL] = 2;  // above: nothing
    loadout[STAT_ARMOR] = 12;        // below: + 1
    loadout[STAT_MOVEMENT1] = 8;     // equal: stays
    loadout[STAT_MOVEMENT2] = 25;    // below: + 1
    unit->Loadout = loadout;
    unit->Perks[0] = 0x7;
    unit->Set_Damage_Level(DAMAGE_SEVERE);

    unit->Repair_Step();
    EXPECT_EQ(unit->Stats[STAT_ARMOR], 11);
    EXPECT_EQ(unit->Stats[STAT_MOVEMENT1], 8);
    EXPECT_EQ(unit->Stats[STAT_MOVEMENT2], 21);
    // Fire control is above its loadout value of 2 and is neither lowered nor passed to its hook:
    // repairs only raise.
    EXPECT_EQ(unit->Stats[STAT_FIRE_CONTROL], 4);
    EXPECT_EQ(unit->fire_control, 0);
    EXPECT_EQ(unit->sensors, 1);
    EXPECT_EQ(unit->Perks[0], 0);
    // The finish hook, the cleared perk and the reset damage level come with the first step,
    // though armor stands at 11 and still needs another step to reach 12.
    EXPECT_EQ(unit->finished, 1);
    EXPECT_EQ(unit->Damage_Level, DAMAGE_NONE);
    unit->Repair_Step();
    EXPECT_EQ(unit->Stats[STAT_ARMOR], 12);
    unit->Repair_Step();
    EXPECT_EQ(unit->Stats[STAT_ARMOR], 12);  // never past the loadout
    unit->Release();
}

TEST_F(Unit_Test, Damage_Dealt_Counts_Toward_The_Pilots_Hit_Ratio) {
    Unit* unit = Make("");
    unit->AI->Hit_Total = 3;
    unit->Count_Damage_Dealt(Units(40) | 0x80);
    EXPECT_EQ(unit->AI->Damage_Total, 40);
    // The ratio is hits over damage dealt, 3 / 40 = 0.075. The kind bit 0x80 does not count as
    // damage.
    EXPECT_FLOAT_EQ(unit->AI->Hit_Ratio, 3.0f / 40);
    // Less than one whole unit of damage, so the total does not change.
    unit->Count_Damage_Dealt(0x3FFF);
    EXPECT_EQ(unit->AI->Damage_Total, 40);
    unit->Release();
}

TEST_F(Unit_Test, A_Linked_Display_Is_Ready_By_Its_Record) {
    Unit* unit = Make("");
    Unit* linked = Make("");
    EXPECT_FALSE(unit->Linked_Display_Ready());
    unit->Linked_Objects[1] = linked;
    // A linked object without a display record counts as ready; once it has a record, the record's
    // Ready decides, as the checks below show.
    EXPECT_TRUE(unit->Linked_Display_Ready());
    // A local that the linked unit points to, so it has to outlive the release of that unit.
    Unit_Display_Record record;
    linked->Display_Record = &record;
    EXPECT_FALSE(unit->Linked_Display_Ready());
    record.Ready = 1;
    EXPECT_TRUE(unit->Linked_Display_Ready());
    linked->Release();
    unit->Release();
}

// The unit tests with the particle system running and effects registered.
class Unit_Effects_Test : public Unit_Test {
protected:
    // The particle system has to be set up before effects are added to it. It is given pointers to
    // the fixture's own effects, so TearDown clears the two global definitions and resets the
    // system while those members still exist.
    void SetUp() override {
        Unit_Test::SetUp();
        Particle_System.Set_Up({16, 64, 8, true});
        Particle_System.Effects_Enabled = 1;
        emitter = objects_test::Constant_Emitter(1, 10);
        type = objects_test::Type_Named("spark", 10);
        for (int i = 0; i < 4; ++i) {
            // The four effects share one emitter definition and one particle type; they differ in
            // their names and in whether the emitter is attached.
            objects_test::Single_Emitter_Effect(effects[i], emitter.get(), type.get(), names[i]);
            effects[i].Emitter_Entries[0].Attached = i < 2;  // the damage effects follow
        }
        for (Effect_Definition& effect : effects) Particle_System.Add_Effect(&effect);
        Damage_Effect_Definitions[DAMAGE_EFFECT_SEVERE] = &effects[0];
        Damage_Effect_Definitions[DAMAGE_EFFECT_LIGHT] = &effects[1];
    }
    void TearDown() override {
        Damage_Effect_Definitions[0] = Damage_Effect_Definitions[1] = nullptr;
        objects_test::Reset_Particle_System();
        Unit_Test::TearDown();
    }
    // The running emitters of an instance and the effect definition each came from.
    int Emitters_Of(int32_t instance) const {
        int count = 0;
        // Walks the running list and compares instance numbers, so an instance that was stopped
        // gives 0.
        for (Pooled_List_Node* node = Particle_System.Emitters->First; node; node = node->Next)
            if (static_cast<Particle_Emitter*>(node->Item)->Effect_Instance == instance) ++count;
        return count;
    }

    const char* names[4] = {"SEVERE", "LIGHT", "LT0", "LT1"};
    Effect_Definition effects[4];
    std::unique_ptr<Emitter_Definition> emitter;
    std::unique_ptr<Particle_Type> type;
};

TEST_F(Unit_Effects_Test, Hits_Start_The_Damage_Effect_Of_Their_Level_And_Death_Stops_It) {
    Unit* unit = Make(HUNDRED_HIT_POINTS);
    unit->Take_Damage(Units(20), 0, 0, nullptr);  // light
    const int32_t light = unit->Damage_Effect;
    // 0 means that no effect is running, so a started one must have another number.
    ASSERT_NE(light, 0);
    EXPECT_EQ(Emitters_Of(light), 1);
    Particle_Emitter* follower =
        static_cast<Particle_Emitter*>(Particle_System.Emitters->First->Item);
    EXPECT_EQ(follower->Owner, unit);

    // The hits add up: 100 - 20 - 30 leaves 50, so the 60 below is fatal.
    unit->Take_Damage(Units(30), 0, 0, nullptr);  // severe: the light one stops first
    const int32_t severe = unit->Damage_Effect;
    EXPECT_NE(severe, light);
    // Damage_Effect holds a single number, so the light instance has to be stopped before it is
    // overwritten, or nothing could stop it later.
    EXPECT_EQ(Emitters_Of(light), 0);
    EXPECT_EQ(Emitters_Of(severe), 1);

    unit->Take_Damage(Units(60), 0, 0, nullptr);  // fatal
    EXPECT_FALSE(unit->Is_Active());
    EXPECT_EQ(unit->Damage_Effect, 0);
    EXPECT_EQ(Emitters_Of(severe), 0);
    // A dead unit starts no damage effect.
    unit->Start_Damage_Effect(DAMAGE_EFFECT_SEVERE);
    EXPECT_EQ(unit->Damage_Effect, 0);
    unit->Release();
}

TEST_F(Unit_Effects_Test, The_Users_Unit_And_Unknown_Kinds_Show_The_Severe_Effect) {
    Unit* unit = Make("");
    // The fourth value of the sphere is its radius, so the height expected below is 1.3 x 4 / 2 =
    // 2.6.
    unit->Local_Sphere[3] = 4;
    unit->Start_Damage_Effect(7);
    ASSERT_NE(unit->Damage_Effect, 0);
    // Raised on the unit by 1.3 x half its radius.
    Particle_Emitter* emitter =
        static_cast<Particle_Emitter*>(Particle_System.Emitters->First->Item);
    EXPECT_EQ(emitter->Owner, unit);
    EXPECT_NEAR(emitter->Position.y, 2.6, 1e-6);
    unit->Set_User_Controlled(1);
    unit->Start_Damage_Effect(DAMAGE_EFFECT_LIGHT);
    // Still one emitter: starting an effect stops the one that was running.
    EXPECT_EQ(Particle_System.Emitter_Count, 1);
    emitter = static_cast<Particle_Emitter*>(Particle_System.Emitters->First->Item);
    // The local emitter hides the fixture's member of the same name, hence this->.
    EXPECT_EQ(emitter->Definition, this->emitter.get());
    // Repairs stop it; without definitions nothing starts.
    unit->Repair_Step();
    EXPECT_EQ(unit->Damage_Effect, 0);
    EXPECT_EQ(Particle_System.Emitter_Count, 0);
    Damage_Effect_Definitions[0] = nullptr;
    unit->Set_Damage_Level(DAMAGE_SEVERE);
    EXPECT_EQ(unit->Damage_Effect, 0);
    unit->Release();
}

TEST_F(Unit_Effects_Test, Light_Frames_Show_The_Effect_Of_Their_First_Digit_As_One_Instance) {
    Unit* unit = Sample("walker.stf");  // frames LT3 and LT12
    // With false no light effect starts, so the two emitters counted below both come from the
    // second call.
    unit->Attach_Lights(false);
    EXPECT_EQ(Particle_System.Emitter_Count, 0);
    unit->Attach_Lights(true);
    ASSERT_NE(unit->Light_Effect, 0);
    // One LT0 and one LT1, both numbered with the first instance.
    EXPECT_EQ(Particle_System.Emitter_Count, 2);
    EXPECT_EQ(Emitters_Of(unit->Light_Effect), 2);
    std::vector<Vector_3D> places;
    for (Pooled_List_Node* node = Particle_System.Emitters->First; node; node = node->Next) {
        auto* emitter = static_cast<Particle_Emitter*>(node->Item);
        // Light emitters are not attached, so they have no owner and their positions can be
        // compared with world coordinates.
        EXPECT_EQ(emitter->Owner, nullptr);
        places.push_back(emitter->Position);
    }
    Matrix_4x3 at;
    Hierarchy_Object::Get_Frame_Matrix(&at, unit->Find_Frame("LT12"), nullptr);
    // The newest emitter (LT12's) is first in the running list.
    EXPECT_NEAR(places[0].x, at.m[3][0], 1e-6);
    EXPECT_NEAR(places[0].y, at.m[3][1], 1e-6);
    // Copied before the release, because the unit must not be read afterwards.
    const int32_t lights = unit->Light_Effect;
    unit->Release();  // killing the one instance removes every light
    EXPECT_EQ(Emitters_Of(lights), 0);
}

}  // namespace
