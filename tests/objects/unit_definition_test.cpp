/*
 * Builds units from short definition texts or sample files and compares the fields that result.
 * Make writes the text to a temporary directory and constructs the Unit, whose constructor reads
 * the sections, so most tests need no separate load call. Refused input shows up as message boxes
 * in the scripted user interface, and these pile up over a whole test: a later check also sees the
 * boxes of earlier units. Units are given up through Release, since they are reference counted.
 */
#include <gtest/gtest.h>

#include <string>

#include "objects/ai_controller.h"
#include "objects/animation_controller.h"
#include "objects/weapon.h"
#include "unit_fixture.h"
#include "util/keyword_tables.h"

namespace {

using objects_test::Unit_Test;

// The text has only a Damages section, so every other value checked here comes from the reset. Hit
// points are stored tenfold: 3 in the file gives 30.
TEST_F(Unit_Test, A_Definition_Without_Stats_Keeps_The_Defaults) {
    Unit* unit = Make("Damages { HitPoints = 3 }\n");
    const int32_t expected[UNIT_STAT_COUNT] = {3, 2, 16, 7, 1, 8, 15};
    for (int i = 0; i < UNIT_STAT_COUNT; ++i) EXPECT_EQ(unit->Stats[i], expected[i]) << i;
    EXPECT_FLOAT_EQ(unit->Maximum_Speed, 13.344f);
    EXPECT_FLOAT_EQ(unit->Agility, 0.09f);
    EXPECT_FLOAT_EQ(unit->Turn_Rate, 2.3561946f);
    // Both derived values come from the default stats and lie inside their limits: the turn rate
    // is 6 x 0.3926991 and the aim factor 7/8.
    EXPECT_FLOAT_EQ(unit->Aim_Factor, 0.875f);
    EXPECT_EQ(unit->Targeting_ID, -1);
    EXPECT_STREQ(unit->Get_Label(), "UNIT");
    for (int32_t value : unit->Detection) EXPECT_EQ(value, 10000);
    EXPECT_EQ(unit->Unit_Type_Token, 70);
    EXPECT_EQ(unit->Hit_Points, 30);
    // The weapon array exists only after a usable hard-point section, so code that walks it has to
    // allow for null. The AI is there without any section.
    EXPECT_EQ(unit->Weapons, nullptr);
    EXPECT_NE(unit->AI, nullptr);
    EXPECT_STREQ(unit->Name, "test.stf");
    EXPECT_EQ(unit->Name_Copy, "test.stf");
    EXPECT_TRUE(ui->Boxes().empty());
    unit->Release();
}

// Covers how raw numbers are converted. Armor and hit points are multiplied by ten, detection
// values by 10000 with the fraction cut off (0.12345 becomes 1234), while Movement1 and
// MaxRunSpeed are kept as written. The text also holds words before the first keyword and an
// unknown Detection key; neither disturbs what follows.
TEST_F(Unit_Test, Stats_Detection_And_Hit_Points_Are_Scaled) {
    Unit* unit = Make(
        "stray words before { the first keyword\n"
        "Stats {\n Armor = 7\n FireControl = 4\n Movement1 = 0x10\n MaxRunSpeed = 9.5\n"
        " PerksFlaws = 1a ff\n}\n"
        "Detection {\n Radar = 0.12345\n Heat = -0.00009\n Bogus = 5\n}\n"
        "Damages { HitPoints = 25 }\nTargeting_ID: 42\n");
    EXPECT_EQ(unit->Stats[STAT_ARMOR], 70);
    EXPECT_EQ(unit->Stats[STAT_MOVEMENT1], 16);
    EXPECT_FLOAT_EQ(unit->Movement_Values[MOVE_MAX_RUN_SPEED], 9.5f);
    // Perks are read as hexadecimal without a prefix: "1a" is 26 and "ff" is 255.
    EXPECT_EQ(unit->Perks[0], 0x1a);
    EXPECT_EQ(unit->Perks[1], 0xff);
    EXPECT_EQ(unit->Detection[DETECT_RADAR], 1234);
    EXPECT_EQ(unit->Detection[DETECT_HEAT], 0);  // -0.9 truncated toward zero
    // Motion is not named in the section, so it keeps the reset value; a section changes only the
    // entries it lists.
    EXPECT_EQ(unit->Detection[DETECT_MOTION], 10000);
    EXPECT_EQ(unit->Hit_Points, 250);
    EXPECT_EQ(unit->Max_Hit_Points, 250);
    EXPECT_EQ(unit->Targeting_ID, 42);
    EXPECT_FLOAT_EQ(unit->Aim_Factor, 1.0f);
    // The maximum speed is set by the reset and not recomputed from the definition.
    EXPECT_FLOAT_EQ(unit->Maximum_Speed, 13.344f);
    unit->Release();
}

// The expected numbers fit one rule: add 5 to the stat, then limit the result. Maneuverabilty 0
// gives 5 steps of 0.3926991 (an eighth of pi), 9 would give 14 and is held to 8, and -10 is held
// to 1. Fire control 0 gives 5/8 = 0.625, 4 would give 9/8 and is held to 1, and -5 would give 0
// and is raised to 0.05. The largest int32 must also end at 1, so the sum must not wrap around to
// a negative number.
TEST_F(Unit_Test, Derived_Values_Follow_Maneuverabilty_And_FireControl) {
    struct Case {
        int maneuverabilty, fire_control;
        float turn_rate, aim_factor;
    } cases[] = {
        {-10, -5, 1 * 0.3926991f, 0.05f},
        {9, 4, 8 * 0.3926991f, 1.0f},
        {0, 0, 5 * 0.3926991f, 0.625f},
        {-4, 2147483647, 1 * 0.3926991f, 1.0f},
    };
    for (const Case& c : cases) {
        Unit* unit = Make("STATS { maneuverabilty = " + std::to_string(c.maneuverabilty) +
                          "  FIRECONTROL = " + std::to_string(c.fire_control) + " }");
        EXPECT_FLOAT_EQ(unit->Turn_Rate, c.turn_rate) << c.maneuverabilty;
        EXPECT_FLOAT_EQ(unit->Aim_Factor, c.aim_factor) << c.fire_control;
        // The turn step is the turn rate times a frame time, so it stays zero until the first
        // update.
        EXPECT_EQ(unit->Turn_Step, 0.0f);
        unit->Release();
    }
}

TEST_F(Unit_Test, A_Missing_File_Is_Reported_And_Leaves_The_Reset_Values) {
    auto* unit = new Unit("gone.stf", 0, nullptr, 0);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, definitions + "gone.stf not found.");
    EXPECT_EQ(ui->Boxes()[0].caption, "Error");
    // 10 is the reset's own value; no Damages section was read to replace it.
    EXPECT_EQ(unit->Hit_Points, 10);
    EXPECT_EQ(unit->First_Child, nullptr);
    EXPECT_EQ(unit->Get_Geometry(), nullptr);
    // Loading again fails with 0 and adds a second box.
    EXPECT_EQ(unit->Load(), 0);
    unit->Release();
    // A name that climbs out of the data directory is refused the same way.
    auto* outside = new Unit("../walker.stf", 0, nullptr, 0);
    EXPECT_EQ(outside->Load(), 0);
    // Two boxes per unit, one from the constructor and one from the explicit Load, so the second
    // unit's first message is at index 2.
    ASSERT_EQ(ui->Boxes().size(), 4u);
    EXPECT_EQ(ui->Boxes()[2].text, definitions + "../walker.stf not found.");
    outside->Release();
}

// Passing a compiled buffer turns off the reading of the text. The test's directory holds no
// walker.stf, so an attempt to open it would have raised a "not found" box.
TEST_F(Unit_Test, A_Compiled_Definition_Is_Not_Read) {
    const char compiled[4] = {0};
    auto* unit = new Unit("walker.stf", 0, compiled, sizeof compiled);
    EXPECT_TRUE(ui->Boxes().empty());
    EXPECT_EQ(unit->Hit_Points, 10);
    EXPECT_EQ(unit->First_Child, nullptr);
    unit->Release();
}

TEST_F(Unit_Test, Units_Get_Consecutive_Instance_Numbers) {
    // This only looks at the counter without advancing it: the first unit then receives exactly
    // this number.
    int32_t next = Next_Unit_Instance_Number();
    Unit* first = Make("");
    Unit* second = Make("");
    EXPECT_EQ(first->Instance_Number, next);
    EXPECT_EQ(second->Instance_Number, next + 1);
    // A unit built from another unit draws a fresh number from the same counter instead of sharing
    // its source's.
    auto* piece = new Unit(first, 0);
    EXPECT_EQ(piece->Instance_Number, next + 2);
    piece->Release();
    first->Release();
    second->Release();
}

TEST_F(Unit_Test, The_Sample_Walker_Reads_Every_Section) {
    Unit* unit = Sample("walker.stf");
    EXPECT_TRUE(ui->Boxes().empty()) << (ui->Boxes().empty() ? "" : ui->Boxes()[0].text);
    // Three levels of detail, level 1 selected everywhere.
    Hierarchy_Object* hull = unit->Find_Frame("Hull");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->Level_Count(), 3);
    EXPECT_EQ(hull->Selected_Level(), 1);
    ASSERT_NE(hull->Get_Geometry(), nullptr);
    // Levels are selected from 1 while the table is indexed from 0, so selected level 1 is entry
    // 0.
    EXPECT_EQ(hull->Get_Geometry(), hull->Level_Table[0]);
    EXPECT_NE(hull->Level_Table[1], hull->Level_Table[0]);
    ASSERT_NE(hull->Level_Table[2], nullptr);
    // Damage hierarchy: factor index in bits 2-4, part code in bits 5-10.
    EXPECT_EQ(hull->Get_Damage_Factor(), 1.0f);
    EXPECT_EQ(hull->Hit_Part(), 1);
    Hierarchy_Object* left_leg = unit->Find_Frame("LAD");
    ASSERT_NE(left_leg, nullptr);
    EXPECT_EQ(left_leg->Get_Damage_Factor(), 4.0f);
    EXPECT_EQ(left_leg->Hit_Part(), 7);
    EXPECT_EQ(unit->Detection[DETECT_IR_UV], 5000);
    EXPECT_EQ(unit->Detection[DETECT_MAGNETIC], 10000);
    EXPECT_EQ(unit->Stats[STAT_ARMOR], 70);
    EXPECT_EQ(unit->Perks[1], 0x40);
    EXPECT_FLOAT_EQ(unit->Aim_Factor, 1.0f);
    EXPECT_FLOAT_EQ(unit->Turn_Rate, 7 * 0.3926991f);
    ASSERT_NE(unit->Animations, nullptr);
    EXPECT_EQ(unit->Animations->Script_File, "walker.ani");
    EXPECT_EQ(unit->Hit_Points, 250);
    EXPECT_EQ(unit->Targeting_ID, 12);
    // Spinning rotors za and za1.
    EXPECT_EQ(unit->Any_Spinning_Frame, 1);
    EXPECT_EQ(unit->Spinning_Frames[0].Frame, unit->Find_Frame("za"));
    EXPECT_EQ(unit->Spinning_Frames[1].Frame, unit->Find_Frame("za1"));
    // The first record with a null frame marks the end of the spinning frames in use.
    EXPECT_EQ(unit->Spinning_Frames[2].Frame, nullptr);
    EXPECT_FLOAT_EQ(unit->Spinning_Frames[0].Rate, 0.75f);
    EXPECT_EQ(unit->Layer_Flags & 0x10010000u, 0x10010000u);
    unit->Release();
}

TEST_F(Unit_Test, Keywords_Are_Read_In_Any_Letter_Case) {
    Unit* lower = Make(
        "geometry_files { model = 1 tower.x }\ndamage_hierarchy { part mast 3 9 }\n"
        "stats { armor = 2 }\n");
    Unit* upper = Make(
        "GEOMETRY_FILES { MODEL = 1 tower.x }\nDAMAGE_HIERARCHY { PART Mast 3 9 }\n"
        "STATS { ARMOR = 2 }\n",
        "upper.stf");
    // Both units stay alive side by side, which is why the second definition gets its own file
    // name. Factor index 3 selects a damage factor of 4.
    for (Unit* unit : {lower, upper}) {
        Hierarchy_Object* mast = unit->Find_Frame("Mast");
        ASSERT_NE(mast, nullptr);
        EXPECT_EQ(mast->Hit_Part(), 9);
        EXPECT_EQ(mast->Get_Damage_Factor(), 4.0f);
        EXPECT_EQ(unit->Stats[STAT_ARMOR], 20);
        unit->Release();
    }
    EXPECT_TRUE(ui->Boxes().empty());
}

// Sections take effect in file order. A damage hierarchy ahead of the geometry has no frames to
// mark, so it is reported and dropped, and the geometry after it still loads. With the geometry in
// place, an unknown part costs only its own entry: Wing is reported and Mast still gets part 5.
TEST_F(Unit_Test, Damage_Hierarchy_Needs_Geometry_And_Known_Frames) {
    Unit* early = Make("Damage_Hierarchy { Part Mast 1 2 }\nGeometry_Files { m = 1 tower.x }\n");
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"DAMAGE HIERARCHY without geometry"});
    EXPECT_EQ(early->Find_Frame("Mast")->Hit_Part(), 63);  // the reset's "no part"
    early->Release();

    Unit* unknown = Make(
        "Geometry_Files { m = 1 tower.x }\n"
        "Damage_Hierarchy { Part Wing 1 2 Part Mast 1 5 }\n");
    EXPECT_EQ(Box_Texts(), (std::vector<std::string>{"DAMAGE HIERARCHY without geometry",
                                                     "unknown DAMAGE HIERARCHY"}));
    EXPECT_EQ(unknown->Find_Frame("Mast")->Hit_Part(), 5);
    unknown->Release();
}

// Each Alg entry adds one level of detail. A section without one builds nothing and is not an
// error; a fourth one is reported and the first three stay.
TEST_F(Unit_Test, Alternate_Geometry_Takes_At_Most_Three_Levels) {
    Unit* none = Make("Alternate_Geometry { MAX_RADIUS 3 }\n");
    EXPECT_EQ(none->First_Child, nullptr);
    EXPECT_TRUE(ui->Boxes().empty());
    none->Release();

    Unit* four = Make(
        "Alternate_Geometry { Alg walker.x Alg walker_lod2.x Alg walker_lod3.x "
        "Alg walker.x }\n");
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text,
              "test.stf: more than 3 levels of detail; the extra ones are ignored.");
    EXPECT_EQ(four->Find_Frame("Hull")->Level_Count(), 3);
    four->Release();
}

// The first geometry wins: the frame from tower.x is there and the one from lamp.x never appears.
TEST_F(Unit_Test, A_Second_Geometry_Is_Refused) {
    Unit* unit = Make("Geometry_Files { m = 1 tower.x }\nGeometry_Files { m = 1 lamp.x }\n");
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"test.stf: second geometry ignored."});
    EXPECT_NE(unit->Find_Frame("Mast"), nullptr);
    EXPECT_EQ(unit->Find_Frame("Post"), nullptr);
    unit->Release();
}

TEST_F(Unit_Test, A_Missing_Model_Builds_No_Frames_And_Stays_Cached) {
    Unit* unit = Make("Geometry_Files { m = 1 nothing.x }\n");
    EXPECT_EQ(unit->First_Child, nullptr);
    // The failed load still takes up a cache entry, so an entry in the directory does not prove
    // that a model exists.
    EXPECT_EQ(Object_Directory->Entry_Count(), 1);
    unit->Release();
}

// Follows four hard points to their three possible ends: the first two are mounted on frames, the
// grenade is stored, and the last, which names HP1 a second time, becomes a spare. All four sit in
// the weapon array in file order, whatever their end.
TEST_F(Unit_Test, Hard_Points_Mount_Store_And_Spare_Their_Weapons) {
    Unit* unit = Sample("walker.stf");
    EXPECT_EQ(unit->Hard_Point_Count, 4);
    EXPECT_EQ(unit->Mounted_Count, 2);
    EXPECT_EQ(unit->Stored_Count, 1);
    EXPECT_EQ(unit->Spare_Count, 1);
    // Counted from 1: weapon 1 is array entry 0, the only one with Selected set below.
    EXPECT_EQ(unit->Current_Weapon, 1);
    EXPECT_EQ(unit->Stored_Weapon, 1);
    ASSERT_NE(unit->Weapons, nullptr);
    const Keyword_Token anchors[4] = {OBJECT_TOKEN_HP1, OBJECT_TOKEN_HP2, OBJECT_TOKEN_GRE,
                                      OBJECT_TOKEN_HP1};
    const Keyword_Token classes[4] = {OBJECT_TOKEN_LIGHT_MACHINE_GUN, OBJECT_TOKEN_MISSILE_LAUNCHER,
                                      OBJECT_TOKEN_GRENADE, OBJECT_TOKEN_LIGHT_MACHINE_GUN};
    for (int i = 0; i < 4; ++i) {
        Weapon* weapon = unit->Weapons[i];
        ASSERT_NE(weapon, nullptr) << i;
        EXPECT_EQ(weapon->Anchor_Type, anchors[i]);
        EXPECT_EQ(weapon->Weapon_Token, classes[i]);
        EXPECT_EQ(weapon->Owner, unit);
        EXPECT_EQ(weapon->Owner_Instance, unit->Instance_Number);
        EXPECT_EQ(weapon->Serial, i);
        EXPECT_EQ(weapon->Selected, i == 0);
    }
    for (int i = 4; i < UNIT_WEAPON_SLOTS; ++i) EXPECT_EQ(unit->Weapons[i], nullptr);
    EXPECT_EQ(unit->Weapon_Serial, 4);
    EXPECT_EQ(std::string(unit->Weapons[1]->Name), objects_test::Samples_Dir() + "walker_pod.wpn");
    EXPECT_EQ(std::string(unit->Weapons[0]->Name), objects_test::Samples_Dir() + "walker_gun.wpn");
    // Mounted weapons hang after their hard-point frames; the stored and the spare do not.
    Hierarchy_Object* hp1 = unit->Find_Frame("HP1");
    Hierarchy_Object* hp2 = unit->Find_Frame("HP2");
    // A mounted weapon is spliced into the sibling chain right behind its frame, yet its Parent is
    // that frame. The chain therefore runs HP1, weapon 0, HP2, weapon 1.
    EXPECT_EQ(hp1->Next_Sibling, unit->Weapons[0]);
    EXPECT_EQ(unit->Weapons[0]->Parent, hp1);
    EXPECT_EQ(unit->Weapons[0]->Next_Sibling, hp2);
    EXPECT_EQ(hp2->Next_Sibling, unit->Weapons[1]);
    // Mounting adds a reference to the one held by the weapon array, so mounted weapons have two
    // and the others one.
    EXPECT_EQ(unit->Weapons[0]->Get_Ref(), 2u);
    EXPECT_EQ(unit->Weapons[2]->Get_Ref(), 1u);
    EXPECT_EQ(unit->Weapons[3]->Get_Ref(), 1u);
    EXPECT_EQ(unit->Weapons[2]->Parent, nullptr);
    unit->Release();
}

// A count of 0 or below leaves the unit without an array. A count above ten is reported and cut to
// ten, and the initial weapon is limited with it, from 40 to 10.
TEST_F(Unit_Test, Hard_Point_Counts_Outside_The_Array_Are_Refused) {
    Unit* none = Make("Hard_Point { Count = 0 }\n");
    EXPECT_EQ(none->Weapons, nullptr);
    EXPECT_EQ(none->Hard_Point_Count, 0);
    none->Release();

    std::string many = "Hard_Point { Count = 12 Initial = 40\n";
    for (int i = 0; i < 12; ++i) many += "HP3 Sword walker_gun.wpn\n";
    // The key here is "h" and the value still becomes the hit points, so this section does not
    // depend on the key's name.
    many += "}\nDamages { h = 4 }\n";
    Unit* unit = Make(many);
    // One box in all: the earlier unit with a count of 0 was refused silently.
    EXPECT_EQ(Box_Texts(),
              std::vector<std::string>{"test.stf: 12 hard points; a unit holds 1 to 10 weapons."});
    EXPECT_EQ(unit->Hard_Point_Count, 10);
    EXPECT_EQ(unit->Current_Weapon, 10);
    for (int i = 0; i < UNIT_WEAPON_SLOTS; ++i) EXPECT_NE(unit->Weapons[i], nullptr);
    // The two entries beyond the array are skipped word by word; the next section still reads.
    EXPECT_EQ(unit->Hit_Points, 40);
    unit->Release();

    Unit* negative = Make("Hard_Point { Count = -3 }\n");
    EXPECT_EQ(negative->Weapons, nullptr);
    EXPECT_EQ(negative->Hard_Point_Count, 0);
    negative->Release();
}

// A class that makes no weapon keeps its array entry as null, so positions still match the file
// and Initial = 2 selects entry 1. It does not occupy its hard point either: the hand, also on
// HP2, is still mounted there.
TEST_F(Unit_Test, A_Class_Without_Weapon_Leaves_Its_Slot_Empty) {
    Unit* unit = Make(
        "Geometry_Files { m = 1 walker.x }\n"
        "Hard_Point { Count = 3 Initial = 2\n"
        " HP2 ArtilleryStrikeLaserCanon a.wpn\n HP2 HandHand hand.wpn\n HP8 Sword s.wpn\n}\n");
    EXPECT_EQ(unit->Hard_Point_Count, 3);
    EXPECT_EQ(unit->Weapons[0], nullptr);
    ASSERT_NE(unit->Weapons[1], nullptr);
    EXPECT_STREQ(unit->Weapons[1]->Name, "hand.wpn");  // the hand is named as written
    EXPECT_EQ(unit->Mounted_Count, 1);                 // HP8 has no frame
    EXPECT_EQ(unit->Weapons[2]->Parent, nullptr);
    EXPECT_EQ(unit->Current_Weapon, 2);
    EXPECT_EQ(unit->Weapons[1]->Selected, 1);
    EXPECT_EQ(unit->Stored_Weapon, 0);
    unit->Release();
}

// Each text breaks off inside a section or right after a keyword. The reader has to stop at the
// end of the text instead of waiting for a closing brace or a missing value, and Targeting_ID
// without a number keeps -1.
TEST_F(Unit_Test, The_End_Of_The_File_Ends_Every_Section) {
    const char* texts[] = {"Stats { Armor = 3",   "Hard_Point { Count = 2 Initial = 1 HP1",
                           "Detection {",         "Sound_File { Motor",
                           "Damages {",           "Alternate_Geometry { Alg",
                           "Animations_Script {", "Targeting_ID:"};
    for (const char* text : texts) {
        Unit* unit = Make(text);
        EXPECT_EQ(unit->Targeting_ID, -1) << text;
        unit->Release();
    }
}

// The second section is refused as a whole, so the count stays 1 instead of becoming 2 or 3.
TEST_F(Unit_Test, A_Second_Hard_Point_Section_Is_Refused) {
    Unit* unit = Make(
        "Hard_Point { Count = 1 Initial = 1 GRE Grenade walker_grenade.wpn }\n"
        "Hard_Point { Count = 2 Initial = 1 GRE Grenade walker_grenade.wpn GRE Grenade walker_grenade.wpn }\n");
    EXPECT_EQ(Box_Texts(),
              std::vector<std::string>{"test.stf: second hard-point section ignored."});
    EXPECT_EQ(unit->Hard_Point_Count, 1);
    EXPECT_EQ(unit->Stored_Count, 1);
    unit->Release();
}

}  // namespace
