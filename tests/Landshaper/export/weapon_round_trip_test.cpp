// The exporter's compiled weapon read back by the game's weapon reader gives the weapon the text
// gives: every number, the kind, the model with its muzzle and aim joint. What the two forms
// give differently by design is checked as such: the compiled reader's first round is ready at
// once, its joint turns by 1.0 within the wide limits, its model names are the binary models'.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "Landshaper/export/weapon_compiler.h"
#include "objects/aim_joint.h"
#include "objects/weapon.h"
#include "render/geometry_resource.h"
#include "support/binary_model_writer.h"
#include "support/object_pools.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "util/directory_cache.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

using namespace test_support;

// The last row of the barrel's matrix, 0,2,5, is its offset from the body. The binary model below
// must give the same one for the aim joints to agree.
const char* const Gun_Text_Model =
    "xof 0302txt 0032\n"
    "Frame Body {\n"
    " Frame barrelPOF { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,2,5,1;; } }\n"
    "}\n";

// The same tree as a binary model: the body and its barrel, 2 up and 5 forward.
std::vector<uint8_t> Gun_Binary_Model() {
    Binary_Model model;
    Binary_Frame body;
    body.Name = "Body";
    // Frames are counted from 1 here, so 2 is the barrel, second in the list below.
    body.Child = 2;
    Binary_Frame barrel;
    barrel.Name = "barrelPOF";
    // The matrix is stored as four rows of three. Its last row starts at index 9, so 10 and 11 are
    // the y and z of the offset.
    barrel.Rows[10] = 2, barrel.Rows[11] = 5;
    model.Frames = {body, barrel};
    return Write_Binary_Model(model);
}

class Weapon_Round_Trip : public Object_Pools_Test {
protected:
    void SetUp() override {
        // The pools come first here and go last in TearDown, so they exist for as long as the
        // directory cache does.
        Object_Pools_Test::SetUp();
        objects = dir.path().string() + "/";
        dir.write("gun.x", Gun_Text_Model);
        std::vector<uint8_t> binary = Gun_Binary_Model();
        // Built from a range, because the model's bytes can include zeros, which would end a C
        // string early.
        dir.write("gun.m", std::string(binary.begin(), binary.end()));
        Object_Directory = new Directory_Cache(objects.c_str(), Load_Geometry_Resource);
    }
    void TearDown() override {
        delete Object_Directory;
        // The pointer is global, so it is cleared to keep later tests from reaching the deleted
        // cache.
        Object_Directory = nullptr;
        Object_Pools_Test::TearDown();
    }
    Temp_Dir dir;
    Scripted_Ui ui;
    std::string objects;
};

// Compares the weapon read from text with the one read from the compiled form, field by field.
// Most fields must be equal; the few that the two readers set differently are checked against the
// value each should have.
void Expect_Same_Weapon(const Weapon& text, const Weapon& compiled, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_STREQ(text.POF_Name, compiled.POF_Name);
    // The text reader keeps a quoted name's quotes (a word); the compiler drops them.
    std::string name = text.Weapon_Name;
    std::erase(name, '"');
    // Only as many characters as the text's name has are compared, so a definition without a name
    // asks nothing of the compiled weapon's.
    EXPECT_EQ(name, std::string(compiled.Weapon_Name).substr(0, name.size()));
    EXPECT_EQ(text.Next_Round_Time, compiled.Next_Round_Time);
    EXPECT_EQ(text.Bullet_Velocity, compiled.Bullet_Velocity);
    EXPECT_EQ(text.Burst, compiled.Burst);
    EXPECT_EQ(text.NextBurst, compiled.NextBurst);
    EXPECT_EQ(text.Auto_Burst, compiled.Auto_Burst);
    EXPECT_EQ(text.Min_Range, compiled.Min_Range);
    EXPECT_EQ(text.Max_Range, compiled.Max_Range);
    EXPECT_EQ(text.Collateral_Radius, compiled.Collateral_Radius);
    EXPECT_EQ(text.Ammunition_Left, compiled.Ammunition_Left);
    EXPECT_EQ(text.Ammunition_Capacity, compiled.Ammunition_Capacity);
    EXPECT_EQ(text.Damage, compiled.Damage);
    EXPECT_EQ(text.Kind, compiled.Kind);
    EXPECT_EQ(text.Mortar_Angle, compiled.Mortar_Angle);
    EXPECT_EQ(text.Trail_Effect, compiled.Trail_Effect);
    EXPECT_EQ(text.Flash_Effect, compiled.Flash_Effect);
    EXPECT_EQ(text.Reticle, compiled.Reticle);
    // The compiled reader makes the first round ready at once.
    EXPECT_EQ(text.Reload_Time, 0.0f);
    EXPECT_EQ(compiled.Reload_Time, compiled.Next_Round_Time);
    // Both weapons must have the part or both lack it. As an ASSERT this leaves the function
    // before a null pointer could be followed below.
    ASSERT_EQ(text.Muzzle_Part == nullptr, compiled.Muzzle_Part == nullptr);
    ASSERT_EQ(text.Joint == nullptr, compiled.Joint == nullptr);
    if (text.Muzzle_Part) {
        EXPECT_STREQ(text.Muzzle_Part->Name, compiled.Muzzle_Part->Name);
    }
    if (text.Joint) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(text.Joint->Matrix.m[r][c], compiled.Joint->Matrix.m[r][c], 1e-12);
        EXPECT_EQ(text.Joint->Pitch_Step, 10.0f);
        EXPECT_EQ(compiled.Joint->Pitch_Step, 1.0f);
        EXPECT_EQ(text.Joint->Yaw_Max, WEAPON_AIM_LIMIT_NARROW);
        EXPECT_EQ(compiled.Joint->Yaw_Max, WEAPON_AIM_LIMIT_WIDE);
    }
}

// One weapon to read both ways. A null text means that the definition comes from a sample file
// chosen by the case's name, and an empty bullet_model that the definition names no bullet.
struct Round_Trip_Case {
    const char* name;
    const char* text;
    const char* bullet_model;  // as the compiled weapon names it
};

TEST_F(Weapon_Round_Trip, The_Exporters_Weapon_Reads_Back_As_The_Text_Weapon) {
    // The first case writes numbers in several notations to show that both readers pick the same
    // base: Burst 010 is 8 in octal and would be 10 in decimal, and Ammunition 0x30 is 48. The
    // grenade case gives its model as two levels, both gun.x, instead of one Geometry_File.
    const Round_Trip_Case cases[] = {
        {"every header entry",
         "Header {\n POF muzzle Firing_Sound f.wav Bullet_Sound b.wav Empty_Sound e.wav\n"
         " Damaged_Sound d.wav Weapon_Name Cannon Next_Round_Time 0.3 Bullet_Velocity 750\n"
         " Min_Range 4 Max_Range 640 Burst 010 NextBurst 1.2 Ammunition 0x30 Reticle 9\n"
         " Damages 2.55 Collateral_Radius 6 Mortar_Angle -25 Trail_Effect 21 Flash_Effect 1\n"
         " Auto_Burst 4 Two_Handed_Weapon\n}\n"
         "Geometry_File { \"gun.x\" }\nBullet_Geometry_File { round.x }\n",
         "round.m"},
        {"levels and a grenade",
         "Header { Grenade_Weapon Damages 8 Collateral_Radius 10 Next_Round_Time 3 }\n"
         "Alternate_Geometry { Alg gun.x Alg gun.x }\n",
         ""},
        {"the sample gun", nullptr, ""},
        {"the outpost laser", nullptr, "beam.m"},
    };
    for (const Round_Trip_Case& c : cases) {
        std::string text;
        if (c.text) {
            text = c.text;
        } else {
            const char* file = std::string(c.name) == "the sample gun"
                                   ? "/samples/objects/walker_gun.wpn"
                                   : "/samples/worlds/outpost/objects/laser.wpn";
            std::ifstream in(std::string(LS_SOURCE_DIR) + file);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // A sample that could not be opened leaves the text empty. Two weapons made from
            // nothing would agree, and the case would pass without testing anything.
            ASSERT_FALSE(text.empty()) << file;
        }
        // The text weapon reads this file, while the compiler below works on the same text in
        // memory, so both start from identical input.
        dir.write("w.wpn", text);
        Text_File source;
        source.Open_Text(text);
        Token_Stream compiled_stream;
        testing::internal::CaptureStdout();
        Compile_Weapon_Definition(source, "w.wpn", compiled_stream);
        testing::internal::GetCapturedStdout();

        auto* from_text = new Weapon("w.wpn", nullptr, nullptr, 0, objects.c_str());
        // Given as a pointer and a size, so the stream has to stay in place while the weapon is
        // built from it.
        Compiled_Weapon_Definition compiled{compiled_stream.Bytes().data(), compiled_stream.Size()};
        // No directory is passed: the definition comes from the tokens alone.
        auto* from_tokens = new Weapon("LMG", nullptr, &compiled, 0);
        Expect_Same_Weapon(*from_text, *from_tokens, c.name);
        EXPECT_STREQ(from_tokens->Bullet_Geometry, c.bullet_model) << c.name;
        // True only for the first case. The comparison above also accepts two weapons without a
        // joint, so this makes sure that the model was loaded and a joint really compared.
        if (c.text && *c.bullet_model) {  // gun.x, gun.m
            EXPECT_NE(from_tokens->Joint, nullptr);
        }
        from_text->Release();
        from_tokens->Release();
    }
}

}  // namespace
