// The weapon definition readers: every Header keyword in both forms, the value rules, the model
// with its levels of detail, the muzzle frame and its aim joint, and damaged input.
#include <gtest/gtest.h>

#include <string>

#include "objects/aim_joint.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "weapon_fixture.h"

namespace {

using objects_test::Weapon_Test;

// Whole numbers follow the C prefixes: 010 is octal 8 and 0x20 is 32. Without a Geometry_File
// there are no frames, and so no muzzle or joint.
TEST_F(Weapon_Test, A_Header_Alone_Sets_The_Numbers_And_Builds_No_Model) {
    Weapon* weapon = Read(
        "Header {\n"
        " POF muzzle01 Firing_Sound fire.wav Bullet_Sound b.wav Empty_Sound e.wav\n"
        " Damaged_Sound d.wav Weapon_Name Laserbeam Next_Round_Time 0.5\n"
        " Bullet_Velocity 800 Min_Range 5 Max_Range 600 Burst 010 NextBurst 1.25\n"
        " Ammunition 0x20 Reticle 2 Mortar_Angle -40 Trail_Effect 11 Flash_Effect 4\n"
        " Auto_Burst 6 Damages 2.5 Collateral_Radius 3 Two_Handed_Weapon\n"
        "}\n");
    EXPECT_STREQ(weapon->POF_Name, "muzzle01");
    EXPECT_STREQ(weapon->Weapon_Name, "Laserbe");  // seven characters kept
    EXPECT_FLOAT_EQ(weapon->Next_Round_Time, 0.5f);
    EXPECT_EQ(weapon->Reload_Time, 0.0f);  // the text form starts the reload at 0
    EXPECT_FLOAT_EQ(weapon->Bullet_Velocity, 800);
    EXPECT_FLOAT_EQ(weapon->Min_Range, 5);
    EXPECT_FLOAT_EQ(weapon->Max_Range, 600);
    EXPECT_EQ(weapon->Burst, 8);  // octal
    EXPECT_FLOAT_EQ(weapon->NextBurst, 1.25f);
    // One keyword fills both fields, so a weapon starts fully loaded.
    EXPECT_EQ(weapon->Ammunition_Capacity, 32);
    EXPECT_EQ(weapon->Ammunition_Left, 32);
    EXPECT_EQ(weapon->Reticle, 2);
    EXPECT_FLOAT_EQ(weapon->Mortar_Angle, -40);
    EXPECT_EQ(weapon->Trail_Effect, 11);
    EXPECT_EQ(weapon->Flash_Effect, 4);
    EXPECT_EQ(weapon->Auto_Burst, 6);
    // The damage is stored in tenths from bit 14 upwards: 2.5 gives 25, and 25 << 14 is 409600.
    // The positive Collateral_Radius adds the area bit 0x80, which makes 409728. The radius must
    // follow Damages, which clears that bit.
    EXPECT_EQ(weapon->Damage, (25u << 14) | 0x80u);
    EXPECT_FLOAT_EQ(weapon->Collateral_Radius, 3);
    EXPECT_EQ(weapon->Kind, WEAPON_KIND_TWO_HANDED);
    // The header names four sounds, yet no emitter is made for them here.
    for (Sound_Emitter* sound : weapon->Sounds) EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(weapon->First_Child, nullptr);
    EXPECT_EQ(weapon->Muzzle_Part, nullptr);
    EXPECT_EQ(weapon->Joint, nullptr);
    // No box means that the reader had nothing to complain about.
    EXPECT_TRUE(ui->Boxes().empty());
    weapon->Release();
}

// The failed reading shows one box and leaves a usable weapon: its name is still the directory
// joined with the file name, and the other fields hold the constructor's values.
TEST_F(Weapon_Test, A_Missing_Definition_Keeps_The_Defaults) {
    auto* weapon = new Weapon("gone.wpn", nullptr, nullptr, 0, objects.c_str());
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{objects + "gone.wpn Not found"});
    EXPECT_STREQ(weapon->Name, (objects + "gone.wpn").c_str());
    EXPECT_STREQ(weapon->Weapon_Name, "WPN");
    EXPECT_EQ(weapon->Burst, 1);
    EXPECT_FLOAT_EQ(weapon->Max_Range, 1000);
    EXPECT_EQ(weapon->Ammunition_Left, 999);
    EXPECT_EQ(weapon->Trail_Effect, -1);
    EXPECT_EQ(weapon->Flash_Effect, -1);
    EXPECT_FLOAT_EQ(weapon->Mortar_Angle, -15);
    EXPECT_EQ(weapon->Kind, 0);
    EXPECT_EQ(weapon->Bullet_Geometry[0], '\0');
    ASSERT_NE(weapon->Smoke_Material, nullptr);
    EXPECT_STREQ(weapon->Smoke_Material->Texture_File_Name, "smokmuzc.tga");
    EXPECT_EQ(weapon->Smoke_Count, 7);
    weapon->Release();
    // A name that climbs out of the objects directory is not opened either.
    weapon = new Weapon("../w.wpn", nullptr, nullptr, 0, objects.c_str());
    // The boxes add up over the test: one for the missing file above and one for this name.
    EXPECT_EQ(ui->Boxes().size(), 2u);
    weapon->Release();
}

// One Header entry and the field it gives.
struct Value_Case {
    // The text between the Header's braces; it also labels a failed check.
    const char* header;
    // Tenths of the damage shifted left by 14, with 0x80 added for an area weapon.
    uint32_t damage;
    uint16_t reticle;
    // -1 stands when no effect is given and also replaces a number out of range.
    int32_t flash;
    // 0 stays when no keyword names a kind.
    int32_t kind;
};

// Reticle and Flash_Effect treat bad values differently. A reticle above 6 becomes 6, and -1 does
// too, since it reads as 65535 in 16 unsigned bits. A flash number such as 12 or -3 falls back to
// -1, not to the nearest valid one.
TEST_F(Weapon_Test, Header_Values_Follow_Their_Rules) {
    // The damage is multiplied by ten, limited to the 32-bit range and then shifted, and the shift
    // drops the high bits. INT32_MAX ends as 0xFFFFC000, and -15 as 0xFFFC4000. The casts to
    // unsigned make the expected values wrap in the same way.
    const Value_Case cases[] = {
        {"Damages 0.99", 9u << 14, 0, -1, 0},  // 9.9 truncated
        {"Damages -1.5", uint32_t(-15) << 14, 0, -1, 0},
        {"Damages 1e30", uint32_t(INT32_MAX) << 14, 0, -1, 0},
        {"Collateral_Radius 3 Damages 2", 20u << 14, 0, -1, 0},  // Damages clears the area bit
        {"Collateral_Radius 0 Collateral_Radius -2", 0, 0, -1, 0},
        {"Reticle 6", 0, 6, -1, 0},
        {"Reticle 9", 0, 6, -1, 0},
        {"Reticle -1", 0, 6, -1, 0},  // unsigned 16 bits
        {"Flash_Effect 0", 0, 0, 0, 0},
        {"Flash_Effect 9", 0, 0, 9, 0},
        {"Flash_Effect 12", 0, 0, -1, 0},
        {"Flash_Effect -3", 0, 0, -1, 0},
        {"Melee_Weapon", 0, 0, -1, WEAPON_KIND_MELEE},
        {"Grenade_Weapon", 0, 0, -1, WEAPON_KIND_GRENADE},
        {"Grenade_Weapon Smoke_Grenade_Weapon", 0, 0, -1, WEAPON_KIND_GRENADE},
        {"HayWire_Grenade_Weapon", 0, 0, -1, WEAPON_KIND_HAYWIRE_GRENADE},
        {"Remote_Grenade_Weapon", 0, 0, -1, WEAPON_KIND_REMOTE_GRENADE},
        {"Geometry_File Alg Damages 1", 10u << 14, 0, -1, 0},  // other keywords are skipped
    };
    for (const Value_Case& c : cases) {
        // A new weapon for each row, so that no value carries over from the row before.
        Weapon* weapon = Read(std::string("Header { ") + c.header + " }");
        EXPECT_EQ(weapon->Damage, c.damage) << c.header;
        EXPECT_EQ(weapon->Reticle, c.reticle) << c.header;
        EXPECT_EQ(weapon->Flash_Effect, c.flash) << c.header;
        EXPECT_EQ(weapon->Kind, c.kind) << c.header;
        weapon->Release();
    }
}

// 40 letters are cut to 31, which leaves room for the terminator in a 32-byte field. The bullet
// model's name loses its ".x" in the cut as well, and its quotes are removed, unlike those of
// Weapon_Name.
TEST_F(Weapon_Test, Names_Are_Cut_To_Their_Fields) {
    std::string long_name(40, 'p');
    Weapon* weapon = Read("Header { POF " + long_name +
                          " Weapon_Name \"Gun\" }\n"
                          "Bullet_Geometry_File { \"" +
                          long_name + ".x\" }\n");
    EXPECT_EQ(std::string(weapon->POF_Name), std::string(31, 'p'));
    EXPECT_STREQ(weapon->Weapon_Name, "\"Gun\"");  // a word: quotes are kept
    EXPECT_EQ(std::string(weapon->Bullet_Geometry), std::string(31, 'p'));
    weapon->Release();
}

// The stray words and the empty braces must not swallow what follows them: Max_Range behind the
// braces is still read.
TEST_F(Weapon_Test, Ranges_Stand_At_The_Top_Level_Too_And_Unknown_Words_Are_Skipped) {
    Weapon* weapon = Read("stray words Min_Range 12.5 { } Max_Range 70 Burst 4\n");
    EXPECT_FLOAT_EQ(weapon->Min_Range, 12.5f);
    EXPECT_FLOAT_EQ(weapon->Max_Range, 70);
    EXPECT_EQ(weapon->Burst, 1);  // only in the Header
    weapon->Release();
}

// The joint is put between the weapon and its muzzle, so that turning the joint turns the muzzle
// with it.
TEST_F(Weapon_Test, The_Model_Gets_A_Muzzle_And_An_Aim_Joint_Above_It) {
    Weapon* weapon = Read("Geometry_File { \"gun.x\" }\n");
    ASSERT_NE(weapon->Get_Geometry(), nullptr);
    Hierarchy_Object* muzzle = weapon->Muzzle_Part;
    ASSERT_NE(muzzle, nullptr);
    // The definition gives no POF, so this is the name looked for without one.
    EXPECT_STREQ(muzzle->Name, "barrelPOF");
    Aim_Joint* joint = weapon->Joint;
    ASSERT_NE(joint, nullptr);
    EXPECT_STREQ(joint->Name, "join");
    EXPECT_EQ(muzzle->Parent, joint);
    EXPECT_EQ(joint->Parent, weapon);
    EXPECT_EQ(joint->Get_Ref(), 2u);  // the tree and the weapon
    // The joint took over the muzzle's place and matrix.
    EXPECT_EQ(joint->Matrix.m[3][1], 2);
    EXPECT_EQ(joint->Matrix.m[3][2], 5);
    // The muzzle's own offset is emptied when the joint takes it over. If both kept it, the muzzle
    // would stand at 10 instead of 5.
    EXPECT_EQ(muzzle->Matrix.m[3][2], 0);
    EXPECT_EQ(joint->Pitch_Step, 10.0f);
    EXPECT_EQ(joint->Yaw_Max, 0.78539807f);
    EXPECT_EQ(joint->Pitch_Min, -0.78539807f);
    // The muzzle matrix is the muzzle's place in the weapon.
    Matrix_4x3 m = weapon->Muzzle_Matrix();
    EXPECT_EQ(m.m[3][1], 2);
    EXPECT_EQ(m.m[3][2], 5);
    weapon->Release();
}

TEST_F(Weapon_Test, A_User_Controlled_Units_Weapon_Turns_Wider) {
    dir.write("u.stf", "");
    // The unit's definition is looked up under this path, so it is set before the unit is built.
    Set_Path_Name(objects.c_str());
    auto* unit = new Unit("u.stf", 1, nullptr, 0);
    // Checked first, because the wider limits below depend on it.
    ASSERT_TRUE(unit->User_Controlled);
    Weapon* weapon = Read("Geometry_File { gun.x }\n", unit);
    ASSERT_NE(weapon->Joint, nullptr);
    EXPECT_EQ(weapon->Joint->Yaw_Min, -3.1415923f);
    EXPECT_EQ(weapon->Joint->Pitch_Max, 3.1415923f);
    // The weapon was read with this unit as its owner, so it goes first.
    weapon->Release();
    unit->Release();
}

TEST_F(Weapon_Test, Melee_And_Grenade_Weapons_Get_No_Muzzle) {
    // The model itself is still built for these kinds; only the muzzle and the joint are left out.
    for (const char* kind : {"Melee_Weapon", "Grenade_Weapon", "Remote_Grenade_Weapon"}) {
        Weapon* weapon = Read(std::string("Header { ") + kind + " } Geometry_File { gun.x }");
        EXPECT_NE(weapon->First_Child, nullptr) << kind;
        EXPECT_EQ(weapon->Muzzle_Part, nullptr) << kind;
        EXPECT_EQ(weapon->Joint, nullptr) << kind;
        weapon->Release();
    }
    // The haywire grenade is the exception among the grenades: it gets its joint like a gun.
    Weapon* weapon = Read("Header { HayWire_Grenade_Weapon } Geometry_File { gun.x }");
    EXPECT_NE(weapon->Joint, nullptr);
    weapon->Release();
}

TEST_F(Weapon_Test, Levels_Of_Detail_Come_From_The_Alternate_Models) {
    // gun2.x and gun3.x are written here, but gone.x is not.
    dir.write("gun2.x", objects_test::Gun_Model);
    dir.write("gun3.x", objects_test::Gun_Model);
    Weapon* weapon = Read(
        "Geometry_File { gun.x }\n"
        "Alternate_Geometry { Alg gun.x Bullet_Sound x Alg gun2.x Alg gun3.x Alg gone.x }\n");
    // The Alg entries give the levels, and three is the limit. The Bullet_Sound between them is
    // skipped and takes no level.
    ASSERT_EQ(weapon->Level_Count(), 3);
    EXPECT_EQ(weapon->Selected_Level(), 1);
    // The last of the three places, counted from 0, is filled.
    EXPECT_NE(weapon->Level_Table[2], nullptr);
    EXPECT_NE(weapon->Joint, nullptr);
    EXPECT_EQ(Object_Directory->Entry_Count(), 3);  // the fourth name is not used
    weapon->Release();

    // A level whose model cannot be read is left out.
    weapon = Read("Alternate_Geometry { Alg gun.x Alg missing.x }\n", nullptr, "l.wpn");
    // The missing model takes no place in the table, and the weapon still gets its joint from the
    // one that loaded.
    EXPECT_EQ(weapon->Level_Count(), 1);
    EXPECT_NE(weapon->Joint, nullptr);
    weapon->Release();
}

// The second model must remove the first one's frames together with their joint; the weapon would
// otherwise keep both sets, and Joint could point into the old one.
TEST_F(Weapon_Test, A_Later_Geometry_Replaces_The_Earlier_Frames) {
    Weapon* weapon = Read("Geometry_File { gun.x } Geometry_File { gun.x }\n");
    ASSERT_NE(weapon->Joint, nullptr);
    EXPECT_EQ(weapon->Joint->Parent, weapon);
    int frames = 0;
    // Counts the weapon's direct children. The muzzle is not among them, as it hangs below the
    // joint.
    for (Hierarchy_Object* frame = weapon->First_Child; frame; frame = frame->Next_Sibling)
        ++frames;
    EXPECT_EQ(frames, 2);  // Sight and the joint, once
    weapon->Release();
}

// Reading the definition already loads the bullet's model into the cache, but hangs nothing on the
// weapon itself.
TEST_F(Weapon_Test, The_Bullet_Model_Waits_In_The_Geometry_Cache) {
    dir.write("round.x", objects_test::Gun_Model);
    Weapon* weapon = Read("Bullet_Geometry_File { round.x }\n");
    EXPECT_STREQ(weapon->Bullet_Geometry, "round.x");
    EXPECT_EQ(Object_Directory->Entry_Count(), 1);
    EXPECT_EQ(weapon->First_Child, nullptr);
    weapon->Release();
}

// Each text stops inside a section or right after a keyword that wants a value. A reader that
// waited for the closing brace would not return, and "Header { Burst" must leave the default of 1.
TEST_F(Weapon_Test, The_End_Of_The_File_Ends_Every_Section) {
    const char* texts[] = {"Header {",
                           "Header { Burst",
                           "Geometry_File {",
                           "Geometry_File",
                           "Alternate_Geometry { Alg",
                           "Bullet_Geometry_File {",
                           "Min_Range",
                           "Header { POF"};
    for (const char* text : texts) {
        Weapon* weapon = Read(text);
        EXPECT_EQ(weapon->Burst, 1) << text;
        EXPECT_EQ(weapon->Muzzle_Part, nullptr) << text;
        weapon->Release();
    }
}

// The block follows the order of the text Header, and the same limits apply: reticle 9 becomes 6
// and flash 12 becomes -1. The damage stands before the radius here too, since it clears the area
// bit.
TEST_F(Weapon_Test, The_Compiled_Form_Sets_The_Same_Fields) {
    Weapon* weapon = Read_Compiled(
        "109 [ 2 114 \"muzzle01\" 115 \"fire.wav\" 127 \"Laserbeam\" 119 f:0.5 120 f:800\n"
        "      121 f:5 122 f:600 123 8 124 f:1.25 125 32 126 9 338 f:-40 348 11 349 12\n"
        "      365 6 173 f:2.5 316 f:3 128 131 999 1 ]\n"
        "77\n"  // an unknown top-level token
        "113 \"round.m\"\n"
        "0");
    EXPECT_STREQ(weapon->POF_Name, "muzzle01");
    EXPECT_STREQ(weapon->Weapon_Name, "Laserbe");
    EXPECT_FLOAT_EQ(weapon->Next_Round_Time, 0.5f);
    EXPECT_FLOAT_EQ(weapon->Reload_Time, 0.5f);  // the first round is ready at once
    EXPECT_FLOAT_EQ(weapon->Bullet_Velocity, 800);
    EXPECT_FLOAT_EQ(weapon->Min_Range, 5);
    EXPECT_FLOAT_EQ(weapon->Max_Range, 600);
    EXPECT_EQ(weapon->Burst, 8);
    EXPECT_EQ(weapon->Ammunition_Left, 32);
    EXPECT_EQ(weapon->Reticle, 6);
    EXPECT_EQ(weapon->Flash_Effect, -1);
    EXPECT_EQ(weapon->Damage, (25u << 14) | 0x80u);
    EXPECT_EQ(weapon->Kind, WEAPON_KIND_TWO_HANDED);
    EXPECT_STREQ(weapon->Bullet_Geometry, "round.m");
    // The name is not taken from the stream, whose string "Laserbeam" goes to Weapon_Name.
    EXPECT_STREQ(weapon->Name, "LMG");
    weapon->Release();
}

// No unit owns this weapon, yet the joint has the wide limits that the text form gives to the
// user's unit, and a step of 1 instead of 10.
TEST_F(Weapon_Test, A_Compiled_Model_Gets_A_Wide_Slow_Joint) {
    dir.write("gun.m", "");  // named by the stream; the .x is what the cache can read
    Weapon* weapon = Read_Compiled(
        "110 [ \"gun.x\" ]\n"
        "111 [ 2 112 \"gun.x\" 112 \"gun.x\" 5 112 \"gun.x\" 112 \"gun.x\" 1 ]\n"
        "0");
    ASSERT_NE(weapon->Joint, nullptr);
    EXPECT_EQ(weapon->Joint->Pitch_Step, 1.0f);
    EXPECT_EQ(weapon->Joint->Yaw_Max, 3.1415923f);
    // Four models are listed, with an unknown 5 between them; the 5 is skipped and the fourth
    // model exceeds the limit of three.
    EXPECT_EQ(weapon->Level_Count(), 3);
    weapon->Release();
}

TEST_F(Weapon_Test, A_Compiled_Block_With_A_Bad_Checksum_Ends_The_Reading) {
    bytes = test_support::Stream_Fixture("109 [ 2 123 4 1 ] 110 [ \"gun.x\" ] 109 [ 2 123 7 1 ] 0",
                                         dir.path());
    bytes[bytes.size() - 12] = 9;  // the second Header's burst: its CRC no longer matches
    // Holds only a pointer and a size, so the bytes must stay in place while the weapon reads
    // them.
    Compiled_Weapon_Definition compiled{bytes.data(), bytes.size()};
    auto* weapon = new Weapon("x", nullptr, &compiled, 0);
    EXPECT_EQ(weapon->Burst, 4);              // read before the bad block
    EXPECT_NE(weapon->First_Child, nullptr);  // the model was built ...
    EXPECT_EQ(weapon->Muzzle_Part, nullptr);  // ... but not finished
    EXPECT_EQ(weapon->Joint, nullptr);
    // The constructor cannot return a result, so the same bytes are read again from the start to
    // see Load_Tokens report the failure.
    Stream_Cursor again(compiled.Data, compiled.Size);
    EXPECT_FALSE(weapon->Load_Tokens(again));
    weapon->Release();
}

// Tries every length from nothing to the whole stream. Only the whole one may succeed, so a cut
// inside a number, a string or a block, or just before the closing 0, must be reported.
TEST_F(Weapon_Test, A_Compiled_Stream_Cut_Short_Is_Not_Read_To_Its_End) {
    std::vector<uint8_t> whole = test_support::Stream_Fixture(
        "109 [ 2 123 4 114 \"pof\" 1 ] 110 [ \"gun.x\" ] 111 [ 2 112 \"gun.x\" 1 ]"
        " 113 \"round.x\" 0",
        dir.path());
    // An empty definition gives the constructor nothing to read, so the result below belongs to
    // Load_Tokens alone.
    Compiled_Weapon_Definition none{};
    for (size_t size = 0; size <= whole.size(); ++size) {
        // Copied to a vector of exactly this size, so that a read past the cut leaves the vector
        // instead of finding the rest of the stream.
        std::vector<uint8_t> data(whole.begin(), whole.begin() + long(size));
        auto* weapon = new Weapon("x", nullptr, &none, 0);
        Stream_Cursor cursor(data.data(), data.size());
        EXPECT_EQ(weapon->Load_Tokens(cursor), size == whole.size()) << size;
        weapon->Release();
    }
}

}  // namespace
