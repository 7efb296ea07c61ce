// The weapon factory: the class of every weapon keyword, the settings it makes after the
// constructors, the numbering, the factory by index over compiled definitions, and the weapons'
// random generator.
#include "objects/weapon_factory.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "objects/unit.h"
#include "objects/weapon_classes.h"
#include "util/keyword_tables.h"
#include "weapon_fixture.h"

namespace {

using objects_test::Weapon_Test;

// Gives the tests one owner unit and one text definition, w.wpn, whose burst of 3 differs from the
// burst of 1 a weapon has when no definition was read. A burst of 3 therefore shows that the file
// was reached.
class Weapon_Factory_Test : public Weapon_Test {
protected:
    void SetUp() override {
        Weapon_Test::SetUp();
        // The generator's state is shared by the whole program. Setting it here makes the first
        // draw of a test predictable, and TearDown puts it back for the tests that follow.
        Set_Weapon_Random_State(WEAPON_RANDOM_START);
        dir.write("u.stf", "");
        dir.write("w.wpn", "Header { Burst 3 }\n");
        // Must come before the unit is made, since the unit gets only a bare file name. The base
        // TearDown empties the path again.
        Set_Path_Name(objects.c_str());
        unit = new Unit("u.stf", 0, nullptr, 0);
    }
    void TearDown() override {
        // The unit goes first, while the object directory and the pools of the base fixture still
        // exist.
        unit->Release();
        Set_Weapon_Random_State(WEAPON_RANDOM_START);
        Weapon_Test::TearDown();
    }
    Unit* unit = nullptr;
};

TEST(Weapon_Random, Runs_Its_Shift_Register_From_Its_Start) {
    Set_Weapon_Random_State(WEAPON_RANDOM_START);
    // The state moves up 16 bits per draw: the low half of one value is the high half of the next.
    // 0x3494EAC8 ends in EAC8, which opens 0xEAC8BB7A, whose BB7A opens 0xBB7A7EB3.
    EXPECT_EQ(Weapon_Random(), 0x3494EAC8u);
    EXPECT_EQ(Weapon_Random(), 0xEAC8BB7Au);
    EXPECT_EQ(Weapon_Random(), 0xBB7A7EB3u);
    Set_Weapon_Random_State(WEAPON_RANDOM_START);
}

struct Class_Case {
    Keyword_Token token;
    // A reference, because type_info can't be copied. The object typeid refers to lives until the
    // program ends, so the table may hold it.
    const std::type_info& type;
    const char* code;
};

TEST_F(Weapon_Factory_Test, Every_Keyword_Builds_Its_Class) {
    // A class code doesn't identify a class: "LMG" stands for both the light machine gun and the
    // particle accelerator. The grenade has no class of its own and is a plain Weapon.
    const Class_Case cases[] = {
        {OBJECT_TOKEN_LIGHT_AUTO_CANON, typeid(LightAutoCanon), "LAC"},
        {OBJECT_TOKEN_MISSILE_LAUNCHER, typeid(MissileLauncher), "ML"},
        {OBJECT_TOKEN_LIGHT_MACHINE_GUN, typeid(LightMachineGun), "LMG"},
        {OBJECT_TOKEN_HEAVY_MACHINE_GUN, typeid(HeavyMachineGun), "HMG"},
        {OBJECT_TOKEN_LASER_CANON, typeid(LaserCanon), "LC"},
        {184, typeid(SniperLaserCanon), "SLC"},
        {185, typeid(HeavyLaserCanon), "HLC"},
        {OBJECT_TOKEN_SWARM_MISSILE_LAUNCHER, typeid(SwarmMissileLauncher), "SML"},
        {OBJECT_TOKEN_GUIDED_MISSILE_LAUNCHER, typeid(GuidedMissileLauncher), "GML"},
        {OBJECT_TOKEN_MORTAR_LAUNCHER, typeid(MortarLauncher), "MRL"},
        {OBJECT_TOKEN_GUIDED_MORTAR_LAUNCHER, typeid(GuidedMortarLauncher), "GMRL"},
        {OBJECT_TOKEN_GATLING_LASER_CANON, typeid(GatlingLaserCanon), "GLC"},
        {OBJECT_TOKEN_RAIL_GUN, typeid(RailGun), "RG"},
        {OBJECT_TOKEN_GRENADE, typeid(Weapon), "GRE"},
        {OBJECT_TOKEN_HAND_HAND, typeid(HandHand), "Hand"},
        {OBJECT_TOKEN_SWORD, typeid(Sword), "STRM"},
        {OBJECT_TOKEN_BATTLE_AXE, typeid(BattleAxe), "AXE"},
        {OBJECT_TOKEN_PARTICLE_ACCELERATOR, typeid(Particle_Accelerator), "LMG"},
    };
    for (const Class_Case& c : cases) {
        Weapon* weapon = Weapon_Factory(unit, c.token, "w.wpn");
        ASSERT_NE(weapon, nullptr) << c.token;
        // typeid of the dereferenced pointer gives the object's exact dynamic class, so a weapon
        // built as a base or a derived class of the expected one would fail here.
        EXPECT_EQ(typeid(*weapon), c.type) << c.token;
        EXPECT_EQ(weapon->Weapon_Token, c.token);
        EXPECT_STREQ(Weapon_Class_Code(c.token), c.code);
        EXPECT_EQ(weapon->Owner, unit);
        EXPECT_EQ(weapon->Owner_Instance, unit->Instance_Number);
        EXPECT_EQ(weapon->List_Position, 0);
        // Every class but the hand reads the definition in the objects directory.
        if (c.token == OBJECT_TOKEN_HAND_HAND) {
            // The hand keeps the name as it was passed, without the directory, and its burst stays
            // 1 although w.wpn says 3.
            EXPECT_STREQ(weapon->Name, "w.wpn");
            EXPECT_EQ(weapon->Burst, 1);
            EXPECT_EQ(weapon->Kind, WEAPON_KIND_HAND);
            EXPECT_STREQ(weapon->Weapon_Name, "HAND");
            EXPECT_EQ(weapon->Ammunition_Left, 0);
        } else {
            EXPECT_EQ(std::string(weapon->Name), objects + "w.wpn");
            EXPECT_EQ(weapon->Burst, 3);
        }
        weapon->Release();
    }
    EXPECT_TRUE(ui->Boxes().empty());
    EXPECT_EQ(Weapon_Factory(unit, 331, "w.wpn"), nullptr);  // ArtilleryStrikeLaserCanon
    EXPECT_EQ(Weapon_Factory(unit, OBJECT_TOKEN_HP1, "w.wpn"), nullptr);
    EXPECT_EQ(Weapon_Class_Code(331), nullptr);
    // The 18 rows of the table took serials 0 to 17. The two factory calls that answered null left
    // the counter alone.
    EXPECT_EQ(unit->Weapon_Serial, 18);  // a token without class counts nothing
}

TEST_F(Weapon_Factory_Test, Serials_Count_Per_Unit) {
    dir.write("v.stf", "");
    auto* other = new Unit("v.stf", 0, nullptr, 0);
    // Starting at 7 shows that the serial comes from the unit's counter, which then moves on: 7
    // for a, 8 for c, 9 left for the next. The weapon of the other unit, made between them, takes
    // 0 and doesn't disturb the count.
    unit->Weapon_Serial = 7;
    Weapon* a = Weapon_Factory(unit, OBJECT_TOKEN_GRENADE, "w.wpn");
    Weapon* b = Weapon_Factory(other, OBJECT_TOKEN_GRENADE, "w.wpn");
    Weapon* c = Weapon_Factory(unit, OBJECT_TOKEN_SWORD, "w.wpn");
    EXPECT_EQ(a->Serial, 7);
    EXPECT_EQ(c->Serial, 8);
    EXPECT_EQ(b->Serial, 0);
    EXPECT_EQ(unit->Weapon_Serial, 9);
    for (Weapon* weapon : {a, b, c}) weapon->Release();
    other->Release();
}

TEST_F(Weapon_Factory_Test, The_Factory_Sets_Gun_Smoke_And_Class_Settings) {
    // The first draw of a run sets bit 15 (0xEAC8 in 0x3494EAC8): the first table.
    Weapon* light = Weapon_Factory(unit, OBJECT_TOKEN_LIGHT_MACHINE_GUN, "w.wpn");
    EXPECT_EQ(light->Smoke_Table, &Smoke_Texture_Tables[0]);
    EXPECT_EQ(light->Smoke_Count, 4);
    EXPECT_EQ(light->Damage & 0x20u, 0x20u);
    EXPECT_FLOAT_EQ(light->Smoke_Values[0], 0.8f);
    EXPECT_FLOAT_EQ(light->Smoke_Values[2], 0.3f);
    Set_Weapon_Random_State(0);  // bit 15 clear from here on
    Weapon* heavy = Weapon_Factory(unit, OBJECT_TOKEN_HEAVY_MACHINE_GUN, "w.wpn");
    // The clear bit picks the second table with its 7 textures, where the set bit gave the light
    // gun the first with 4.
    EXPECT_EQ(heavy->Smoke_Table, &Smoke_Texture_Tables[1]);
    EXPECT_EQ(heavy->Smoke_Count, 7);
    Weapon* canon = Weapon_Factory(unit, OBJECT_TOKEN_LIGHT_AUTO_CANON, "w.wpn");
    EXPECT_EQ(canon->Smoke_Table, &Smoke_Texture_Tables[3]);
    EXPECT_EQ(canon->Smoke_Count, 4);
    EXPECT_FLOAT_EQ(canon->Smoke_Values[0], 1.5f);
    Weapon* plain = Weapon_Factory(unit, OBJECT_TOKEN_GRENADE, "w.wpn");
    // The bit is still clear here, yet the grenade has the first table, so its table doesn't
    // follow the draw as the machine guns' do.
    EXPECT_EQ(plain->Smoke_Table, &Smoke_Texture_Tables[0]);
    EXPECT_EQ(plain->Damage & 0x20u, 0u);
    Weapon* guided = Weapon_Factory(unit, OBJECT_TOKEN_GUIDED_MORTAR_LAUNCHER, "w.wpn");
    EXPECT_EQ(guided->Reticle, 4);
    EXPECT_EQ(guided->Build_Flag, 1);
    EXPECT_EQ(guided->Trail_Effect, 0);  // launchers read no trail as code 0
    Weapon* sword = Weapon_Factory(unit, OBJECT_TOKEN_SWORD, "w.wpn");
    EXPECT_EQ(sword->Kind, WEAPON_KIND_MELEE);
    EXPECT_EQ(sword->Damage & 0x2000u, 0x2000u);
    for (Weapon* weapon : {light, heavy, canon, plain, guided, sword}) weapon->Release();
}

TEST_F(Weapon_Factory_Test, By_Index_Reads_The_Compiled_Definition) {
    // The number after 123 is the burst, 5 here and 9 in the other stream, which tells the tests
    // which definition was read. The definitions below only point into these vectors, so both must
    // outlive the factory calls.
    std::vector<uint8_t> first = test_support::Stream_Fixture("109 [ 2 123 5 1 ] 0", dir.path());
    std::vector<uint8_t> fourth = test_support::Stream_Fixture("109 [ 2 123 9 1 ] 0", dir.path());
    Compiled_Weapon_Definition definitions[4] = {
        {first.data(), first.size()}, {}, {}, {fourth.data(), fourth.size()}};
    struct Case {
        int index;
        int32_t burst, list_position;
    };
    // Index -1 reads the first definition, just as 0 does, and both leave the list position at 0.
    // Index 3 reads the fourth and records 4, one more than the index.
    const Case cases[] = {{0, 5, 0}, {-1, 5, 0}, {3, 9, 4}};
    for (const Case& c : cases) {
        Weapon* weapon =
            Weapon_Factory_By_Index(unit, OBJECT_TOKEN_LASER_CANON, definitions, 4, c.index);
        EXPECT_EQ(weapon->Burst, c.burst) << c.index;
        EXPECT_EQ(weapon->List_Position, c.list_position) << c.index;
        // With a compiled definition the weapon is named by its class code, as there is no file
        // name to take.
        EXPECT_STREQ(weapon->Name, "LC");
        weapon->Release();
    }
    EXPECT_TRUE(ui->Boxes().empty());
    Weapon* accelerator =
        Weapon_Factory_By_Index(unit, OBJECT_TOKEN_PARTICLE_ACCELERATOR, definitions, 4, 0);
    EXPECT_STREQ(accelerator->Name, "LMG");
    accelerator->Release();
    // A null entry, or one beyond the count, falls back to the text file named by the code.
    for (int index : {1, 4, 40}) {
        Weapon* weapon =
            Weapon_Factory_By_Index(unit, OBJECT_TOKEN_RAIL_GUN, definitions, 4, index);
        // No RG file exists in the directory, so the weapon is still built, with a burst of 1, and
        // a message box reports the missing file.
        EXPECT_EQ(weapon->Burst, 1);
        weapon->Release();
    }
    EXPECT_EQ(Box_Texts(),
              (std::vector<std::string>{"RG Not found", "RG Not found", "RG Not found"}));
    // Definition 0 would give a burst of 5. The hand ignores it and keeps 1, as it ignores the
    // text file.
    Weapon* hand = Weapon_Factory_By_Index(unit, OBJECT_TOKEN_HAND_HAND, definitions, 4, 0);
    EXPECT_STREQ(hand->Name, "Hand");
    EXPECT_EQ(hand->Burst, 1);
    hand->Release();
    EXPECT_EQ(Weapon_Factory_By_Index(unit, 331, definitions, 4, 0), nullptr);
}

}  // namespace
