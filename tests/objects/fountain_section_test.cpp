// The world file's "FountainSystem" section: exact texts, round trips, the limits the reader
// applies, and the saves that must not lose a fountain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "aisystem/script.h"
#include "objects/fountain.h"
#include "objects/fountain_system.h"
#include "fountain_fixture.h"
#include "support/memory_file.h"

namespace {

using objects_test::Held_System;
using objects_test::Listed;

// Returns just what Write puts out, so tests can compare a whole section as one string. A system
// that writes nothing gives an empty string.
std::string Section_Text(const FountainSystem* system) {
    return test_support::Written_Text([&](FILE* file) { system->Write(file); });
}

std::string Fountain_Text(const Fountain* fountain) {
    return test_support::Written_Text([&](FILE* file) { fountain->Write(file); });
}

// Reads text as the world reader does, after the section's keyword.
void Read_Section(FountainSystem* system, const std::string& text) {
    // The text must begin at the section's opening brace, because Read expects its keyword to have
    // been consumed already. The Text_File lives only for this call.
    Text_File file;
    file.Open_Text(text);
    system->Read(&file);
}

// The words after the world reader's "FountainSystem".
std::string After_Keyword(const std::string& section) {
    // Drops the first 14 characters without checking what they are. For an empty section substr
    // throws std::out_of_range, so a save that wrongly wrote nothing fails the calling test here.
    return section.substr(std::strlen("FountainSystem"));
}

// Two loadable types (one with a script, one a landing pad, which only the fountain table
// names), a fountain with every optional line and one left with its defaults.
const std::string Golden_Section =
    "FountainSystem\n"
    "{     \n"
    "\tActive:\ttrue     \n"
    "\tMaxLiving:\t6     \n"
    "\tPopLimit:\t40     \n"
    "\tLoadable\n"
    "\t{     \n"
    "\t\tDefinitionFile:\tmech.stf     \n"
    "\t\tObjectType:\tBipeded_Object     \n"
    "\t\tScriptFile:\tpilot.o     \n"
    "\t}\n"
    "\n"
    "\tLoadable\n"
    "\t{     \n"
    "\t\tDefinitionFile:\tpad.stf     \n"
    "\t\tObjectType:\tLanding_Pad_Object     \n"
    "\t}\n"
    "\n"
    "# Fountains\n"
    "\tFountain\n"
    "\t{ \n"
    "\t\tActive:\ttrue \n"
    "\t\tSpawnMode:\t1 \n"
    "\t\tMaxOutput:\t12 \n"
    "\t\tBatchSize:\t2 \n"
    "\t\tMaxLiving:\t3 \n"
    "\t\tTeamID:\tTeam_2 \n"
    "\t\tName:\tNorth \n"
    "\t\tScriptFile:\tspawner.o \n"
    "\t\tFlags:\t257 \n"
    "\t\tPosition:\t100.25,12.50,-40.13\n"
    "\t\tRotation:\t 0.00, 1.50, 0.00\n"
    "\t\tMinMagic\t400.00\n"
    "\t\tMaxMagic\t500.00\n"
    "\t\tKillDistance\t580.00\n"
    "\t\tLoadIndex:\t0 \n"
    "\t\tLoadIndex:\t1 \n"
    "\t}\n"
    "\n"
    "\tFountain\n"
    "\t{ \n"
    "\t\tActive:\tfalse \n"
    "\t\tSpawnMode:\t0 \n"
    "\t\tMaxOutput:\t0 \n"
    "\t\tBatchSize:\t1 \n"
    "\t\tMaxLiving:\t4 \n"
    "\t\tTeamID:\tNo_Team \n"
    "\t\tFlags:\t1 \n"
    "\t\tPosition:\t 0.00, 0.00, 0.00\n"
    "\t\tRotation:\t 0.00, 0.00, 0.00\n"
    "\t\tMinMagic\t 0.50\n"
    "\t\tMaxMagic\t1234.56\n"
    "\t\tKillDistance\t580.00\n"
    "\t}\n"
    "\n"
    "}\n"
    "\n";

// Fills a system so that its saved text is Golden_Section; the two must be changed together. The
// numbers stand for keywords in that text: types 72 and 347 are Bipeded_Object and
// Landing_Pad_Object, teams 101 and 99 are Team_2 and No_Team. A failed ASSERT leaves only this
// function, so the calling test goes on with a half-built system.
void Build_Golden(FountainSystem* system) {
    system->Active = true;
    system->Max_Living = 6;
    system->Pop_Limit = 40;
    ASSERT_TRUE(system->Add_Loadable(false, "mech.stf", "pilot.o", 72));
    ASSERT_TRUE(system->Add_Loadable(false, "pad.stf", nullptr, 347));

    Matrix_4x3 placement;
    // Row 3 holds the position. -40.125 is exact in binary and lies midway between two-decimal
    // values; the golden text has -40.13, so the written number must round away from zero.
    placement.m[3][0] = 100.25, placement.m[3][1] = 12.5, placement.m[3][2] = -40.125;
    auto* north = new Fountain(placement, 101);
    north->Set_Name("North");
    // The fountain takes over the reference the new script was created with, so the script is not
    // released here.
    north->Set_Script(new Script("spawner.o"));
    north->Set_Spawn_Mode(1), north->Set_Max_Output(12), north->Set_Batch_Size(2);
    north->Set_Max_Living(3);
    north->Set_Rotation(0, 1.5, 0);
    // The load indices are positions in the system's loadable list, here mech.stf and pad.stf, and
    // are written in the order they were added.
    north->Add_Load_Index(0), north->Add_Load_Index(1);
    system->Add_Fountain(north);
    // Add_Fountain took a reference of its own, so giving up the creator's leaves the system as
    // the only holder.
    north->Release();

    auto* plain = new Fountain(Identity_Matrix, 99);
    plain->Set_Active(false);
    // Replaces the default word 257, so the text shows that Flags is written from the fountain and
    // is not a constant.
    const uint32_t flags = 1;
    plain->Set_Flags(&flags);
    // The two values cover both sides of the number padding: 0.5 is written as " 0.50", filled up
    // to five characters, while 1234.56 is longer and is written whole.
    plain->Min_Magic = 0.5f;
    plain->Max_Magic = 1234.56f;
    system->Add_Fountain(plain);
    plain->Release();
}

TEST(Fountain_Section, WritesTheGoldenText) {
    Held_System system;
    Build_Golden(system.system);
    EXPECT_EQ(Section_Text(system.system), Golden_Section);
}

// Starts from a system that already holds a type and a fountain, because a read has to replace
// them. If it appended, the loadable count would be 3 and the load indices 0 and 1 would point at
// the wrong types.
TEST(Fountain_Section, ReadsTheGoldenTextIntoTheSameSystemAndWritesItBack) {
    Held_System system;
    system->Add_Loadable(false, "old.stf", nullptr, 70);  // the read starts afresh
    // The test keeps its creation reference past the read, so the fountain can still be examined
    // once the system has dropped it.
    auto* old = new Fountain(Identity_Matrix, 99);
    system->Add_Fountain(old);
    Read_Section(system.system, After_Keyword(Golden_Section));
    // The count was 2 while the system held the fountain. One left means the read released the
    // system's reference exactly once.
    EXPECT_EQ(old->Get_Ref(), 1u);
    old->Release();

    EXPECT_TRUE(system->Active);
    EXPECT_EQ(system->Max_Living, 6);
    EXPECT_EQ(system->Pop_Limit, 40);
    ASSERT_EQ(system->Get_Loadable_Count(), 2);
    EXPECT_STREQ(system->Get_Loadable(0)->Definition_File, "mech.stf");
    EXPECT_EQ(system->Get_Loadable(0)->Object_Type, 72);
    EXPECT_EQ(system->Get_Loadable(0)->Script_File, "pilot.o");
    // The texts came from the file reader, so the entry must hold its own copies and not pointers
    // to the caller's text.
    EXPECT_FALSE(system->Get_Loadable(0)->Keeps_Text);
    EXPECT_EQ(system->Get_Loadable(1)->Object_Type, 347);
    EXPECT_FALSE(system->Get_Loadable(1)->Script_File);

    std::vector<Fountain*> fountains = Listed(system.system);
    ASSERT_EQ(fountains.size(), 2u);
    Fountain* north = fountains[0];
    EXPECT_EQ(north->Get_Team(), 101);
    EXPECT_STREQ(north->Get_Name(), "North");
    ASSERT_NE(north->Get_Script(), nullptr);
    EXPECT_STREQ(north->Get_Script()->Name, "spawner.o");
    // Reading a section only records the script's name; the script itself is not loaded at this
    // point.
    EXPECT_FALSE(north->Get_Script()->Is_Loaded());
    EXPECT_EQ(north->Get_Spawn_Mode(), 1);
    EXPECT_EQ(north->Get_Max_Output(), 12);
    EXPECT_EQ(north->Get_Batch_Size(), 2);
    EXPECT_EQ(north->Get_Max_Living(), 3);
    EXPECT_EQ(north->Get_Load_Index_Count(), 2);
    // The position as written (two decimals, read as a float); the rotation rebuilt from the
    // angles at that position.
    Matrix_4x3 expected;
    // -40.13 has no exact float form, and the nearest float is about 1e-6 away. With a tolerance
    // of 1e-12 the expected value must go through float as well, while 100.25 and 12.5 are exact
    // either way.
    expected.Set_Euler(0, 1.5, 0, Vector_3D(100.25, 12.5, double(-40.13f)));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(north->Orientation.m[r][c], expected.m[r][c], 1e-12);
    EXPECT_EQ(fountains[1]->Get_Load_Index_Count(), 0);
    EXPECT_FALSE(fountains[1]->Is_Active());
    EXPECT_EQ(fountains[1]->Flags, 1u);
    EXPECT_EQ(fountains[1]->Max_Magic, 1234.56f);

    // Writing again must give the same text although the position changed from -40.125 to -40.13
    // on the way: a value already rounded to two decimals is written unchanged.
    EXPECT_EQ(Section_Text(system.system), Golden_Section);
}

// A fountain has to survive a save even when nothing refers to a loadable type, since its name,
// team and placement would otherwise be lost.
TEST(Fountain_Section, SavingKeepsFountainsThatHaveNoLoadableTypeOrNoLoadIndex) {
    Held_System system;
    EXPECT_EQ(Section_Text(system.system), "");  // nothing held: nothing written
    auto* lone = new Fountain(Identity_Matrix, 100);
    lone->Set_Name("Lone");
    system->Add_Fountain(lone);
    lone->Release();
    const std::string text = Section_Text(system.system);
    // The first 22 characters are the keyword line, 15 with its line break, and the opening brace
    // line with its five spaces, 7.
    EXPECT_EQ(text.substr(0, 22), "FountainSystem\n{     \n");
    EXPECT_NE(text.find("\t\tName:\tLone \n"), std::string::npos);
    EXPECT_EQ(text.find("Loadable"), std::string::npos);
    EXPECT_EQ(text.find("LoadIndex:"), std::string::npos);

    Held_System again;
    // The second system starts empty, so whatever it lists afterwards came from the text alone.
    Read_Section(again.system, After_Keyword(text));
    std::vector<Fountain*> fountains = Listed(again.system);
    ASSERT_EQ(fountains.size(), 1u);
    EXPECT_STREQ(fountains[0]->Get_Name(), "Lone");
    EXPECT_EQ(fountains[0]->Get_Team(), 100);
    EXPECT_EQ(Section_Text(again.system), text);
}

// A system without fountains or types still writes its section when one setting differs from its
// default.
TEST(Fountain_Section, SettingsAloneAreSavedToo) {
    struct Case {
        const char* what;
        bool active;
        int32_t pop_limit, max_living;
    };
    // Each case moves one setting away from the defaults (inactive, pop limit 0, max living 4), so
    // a save test that overlooked that setting would write nothing.
    const Case cases[] = {
        {"active", true, 0, 4}, {"pop limit", false, 25, 4}, {"max living", false, 0, 12}};
    for (const Case& c : cases) {
        Held_System system;
        system->Active = c.active, system->Pop_Limit = c.pop_limit;
        system->Max_Living = c.max_living;
        const std::string text = Section_Text(system.system);
        Held_System again;
        // All three settings are compared after the read, which also shows that the two left at
        // their defaults come back unchanged.
        Read_Section(again.system, After_Keyword(text));
        EXPECT_EQ(again->Active, c.active) << c.what;
        EXPECT_EQ(again->Pop_Limit, c.pop_limit) << c.what;
        EXPECT_EQ(again->Max_Living, c.max_living) << c.what;
    }
}

// One fountain read from the body of its block.
struct Read_Fountain {
    // The member initializer at the end of the struct runs before this body, so the fountain
    // already exists when it is read. The braces are added here, and the body must not bring its
    // own opening one.
    explicit Read_Fountain(const std::string& body) {
        Text_File file;
        file.Open_Text("{\n" + body + "\n}\n");
        fountain->Read(&file);
    }
    // Gives back the creation reference. Copying is deleted because two holders of one pointer
    // would release it twice.
    ~Read_Fountain() { fountain->Release(); }
    Read_Fountain(const Read_Fountain&) = delete;
    Read_Fountain& operator=(const Read_Fountain&) = delete;
    Fountain* operator->() const { return fountain; }
    Fountain* fountain = new Fountain(Identity_Matrix, 99);
};

// Values from a file obey the same limits as values passed to the setters, so an edited world file
// cannot set a batch size or spawn mode outside the accepted range.
TEST(Fountain_Section, AFountainBlockAppliesTheSettersLimits) {
    struct Case {
        const char* body;
        uint16_t max_living, batch_size, spawn_mode;
    };
    // Defaults are max living 4, batch size 1 and spawn mode 0. Max living is clamped, so 40
    // becomes 16 and 0 becomes 1. The other two ignore a value out of range: batch size 9 after 5
    // leaves 5, and spawn mode 3 after 2 leaves 2.
    const Case cases[] = {
        {"MaxLiving: 0", 1, 1, 0},
        {"MaxLiving: 40", 16, 1, 0},
        {"MaxLiving: 9", 9, 1, 0},
        {"BatchSize: 5 BatchSize: 9", 4, 5, 0},
        {"BatchSize: 0", 4, 1, 0},
        {"SpawnMode: 2 SpawnMode: 3", 4, 1, 2},
        {"maxliving: 7 BATCHSIZE: 3", 7, 3, 0},  // keywords in any case
        {"MaxLiving: none", 4, 1, 0},            // no number: the value stays
    };
    for (const Case& c : cases) {
        Read_Fountain fountain(c.body);
        EXPECT_EQ(fountain->Get_Max_Living(), c.max_living) << c.body;
        EXPECT_EQ(fountain->Get_Batch_Size(), c.batch_size) << c.body;
        EXPECT_EQ(fountain->Get_Spawn_Mode(), c.spawn_mode) << c.body;
    }
}

// The two keywords share one word, so their order in the block matters: a later Flags overwrites
// what Homogeneous set, while a later Homogeneous changes the low byte alone.
TEST(Fountain_Section, HomogeneousSetsOnlyTheLowestByteAndFlagsReplacesTheWord) {
    // The default word is 257, or 0x101, so false alone leaves 0x100. With 770, or 0x302, true
    // replaces the low byte 02 by 01 and gives 0x301; merely setting the lowest bit would give
    // 0x303.
    const std::pair<const char*, uint32_t> cases[] = {
        {"Flags: 0 Homogeneous: true", 1},
        {"Homogeneous: true Flags: 0", 0},
        {"Homogeneous: false", 0x100},
        {"Flags: 513 Homogeneous: false", 0x200},
        {"Flags: 770 Homogeneous: true", 0x301},
        {"Homogeneous: yes", 0x100},  // a word that is no keyword: the next keyword is "}"
    };
    for (auto [body, flags] : cases) {
        Read_Fountain fountain(body);
        EXPECT_EQ(fountain->Flags, flags) << body;
    }
}

// Puts the keywords on one line in an order unlike the writer's, and ends with words that are no
// keywords and must be passed over.
TEST(Fountain_Section, AFountainBlockReadsEveryKeyword) {
    Read_Fountain fountain(
        "Name: Gate TeamID: Team_8 Active: false MaxOutput: 70000 LoadIndex: 4 LoadIndex: 4 "
        "LoadIndex: 2 WalkableGraph: path.grx MinMagic 1.5 MaxMagic 2.5 KillDistance 3.5 "
        "ScriptFile: gate.o Position: 1.5,-2,3 Rotation: 0.25,0,-0.5 unknown words");
    EXPECT_STREQ(fountain->Get_Name(), "Gate");
    EXPECT_EQ(fountain->Get_Team(), 107);
    EXPECT_FALSE(fountain->Is_Active());
    // The value is kept as 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(fountain->Get_Max_Output(), uint16_t(70000));
    // Index 4 appears twice in the text but is held once, leaving 4 and 2.
    EXPECT_EQ(fountain->Get_Load_Index_Count(), 2);
    EXPECT_EQ(fountain->Min_Magic, 1.5f);
    EXPECT_EQ(fountain->Max_Magic, 2.5f);
    EXPECT_EQ(fountain->Kill_Distance, 3.5f);
    ASSERT_NE(fountain->Get_Script(), nullptr);
    EXPECT_STREQ(fountain->Get_Script()->Name, "gate.o");
    // These coordinates and the angles below have exact float forms, so reading them as floats
    // loses nothing and the position can be compared for equality.
    EXPECT_EQ(fountain->Get_Position().x, 1.5);
    EXPECT_EQ(fountain->Get_Position().y, -2);
    EXPECT_EQ(fountain->Get_Position().z, 3);
    Matrix_4x3 expected;
    expected.Set_Euler(0.25, 0, -0.5, Vector_3D(1.5, -2, 3));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fountain->Orientation.m[r][c], expected.m[r][c], 1e-15);
}

TEST(Fountain_Section, PositionsRoundTripToTwoDecimals) {
    auto* fountain = new Fountain(Identity_Matrix, 99);
    // Each coordinate rounds differently at two decimals: 1.23456 goes down, -0.005 goes to -0.01
    // and 2047.999 carries over to 2048.00.
    fountain->Orientation.m[3][0] = 1.23456;
    fountain->Orientation.m[3][1] = -0.005;
    fountain->Orientation.m[3][2] = 2047.999;
    // Comes after the position is set and has to leave it alone. The angle 0.125 is another exact
    // midpoint and is written as 0.13.
    fountain->Set_Rotation(0.125, 3.14159, -1.0);
    const std::string text = Fountain_Text(fountain);
    EXPECT_NE(text.find("\t\tPosition:\t 1.23,-0.01,2048.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\tRotation:\t 0.13, 3.14,-1.00\n"), std::string::npos) << text;
    fountain->Release();

    // The text is cut behind its opening brace because Read_Fountain adds one. The block ends at
    // the text's own closing brace, and the added closing brace is left unread.
    Read_Fountain again(text.substr(text.find('{') + 1));
    EXPECT_NEAR(again->Get_Position().x, 1.23, 1e-6);
    EXPECT_NEAR(again->Get_Position().y, -0.01, 1e-6);
    EXPECT_NEAR(again->Rotation[1], 3.14, 1e-6);
    // Rounding happens only in the first save; after that the text must stay the same however
    // often it is saved and read.
    EXPECT_EQ(Fountain_Text(again.fountain), text);
}

// The reader stores the system's max living directly, whereas Set_Max_Living would turn 40 into 16
// and 0 into 1. A negative pop limit is kept too.
TEST(Fountain_Section, TheSystemBlockKeepsMaxLivingAsRead) {
    Held_System system;
    Read_Section(system.system, "{ MaxLiving: 40 PopLimit: -3 Active: true }");
    EXPECT_EQ(system->Max_Living, 40);
    EXPECT_EQ(system->Pop_Limit, -3);
    EXPECT_TRUE(system->Active);
    Read_Section(system.system, "{ Active: false MaxLiving: 0 }");
    EXPECT_FALSE(system->Active);
    EXPECT_EQ(system->Max_Living, 0);
    EXPECT_EQ(system->Pop_Limit, -3);  // a read clears fountains and types, not the settings
}

// A loadable type is added only once its block is closed and has named a definition file. A
// fountain, by contrast, stays in the list even if the text ends inside its block.
TEST(Fountain_Section, LoadableBlocksWithoutADefinitionOrCutShortAddNothing) {
    struct Case {
        const char* text;
        int count;
        int fountains;
    };
    // The second case gives no object type and still counts. The mixed case shows that types and
    // fountains may alternate in the text, each going to its own list.
    const Case cases[] = {
        {"{ Loadable { ObjectType: Jeep_Object } }", 0, 0},
        {"{ Loadable { DefinitionFile: jeep.stf } }", 1, 0},
        {"{ Loadable { DefinitionFile: jeep.stf ObjectType: Jeep_Object", 0, 0},
        {"{ Loadable { DefinitionFile: jeep.stf ObjectType:", 0, 0},
        {"{ Fountain { Name: Cut LoadIndex: 2", 0, 1},  // the fountain is kept
        {"{ Loadable { DefinitionFile: a.stf } Fountain { } Loadable { DefinitionFile: b.stf } }",
         2, 1},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        Held_System system;
        Read_Section(system.system, c.text);
        EXPECT_EQ(system->Get_Loadable_Count(), c.count) << c.text;
        EXPECT_EQ(Listed(system.system).size(), size_t(c.fountains)) << c.text;
    }
    Held_System system;
    Read_Section(system.system, "{ Loadable { DefinitionFile: jeep.stf } }");
    EXPECT_EQ(system->Get_Loadable(0)->Object_Type, 70);  // the default type
}

// A null file must be turned away before anything is cleared; otherwise the failed read would
// empty the system.
TEST(Fountain_Section, NullFilesDoNothing) {
    Held_System system;
    Build_Golden(system.system);
    // The same system goes through all six calls, and the single comparison at the end shows that
    // none of them changed it.
    system->Read(nullptr);
    system->Read_Loadable(nullptr);
    system->Write(nullptr);
    system->Write_Loadable(nullptr, 0);
    Listed(system.system)[0]->Read(nullptr);
    Listed(system.system)[0]->Write(nullptr);
    EXPECT_EQ(Section_Text(system.system), Golden_Section);
}

// A number without a keyword cannot be written as it is, so the save puts a default keyword in its
// place: type 336 becomes Regular_Object and team 0 becomes No_Team. The text no longer tells the
// original number.
TEST(Fountain_Section, TypesAndTeamsWithoutAKeywordAreSavedAsTheDefaults) {
    EXPECT_STREQ(Fountain_Object_Type_Text(347), "Landing_Pad_Object");
    EXPECT_STREQ(Fountain_Object_Type_Text(82), "ChickenWalker_Object");
    EXPECT_EQ(Fountain_Object_Type_Text(325), nullptr);  // a world type fountains do not name
    Held_System system;
    system->Add_Loadable(false, "fence.stf", nullptr, 336);
    auto* fountain = new Fountain(Identity_Matrix, 0);
    fountain->Add_Load_Index(0);
    system->Add_Fountain(fountain);
    fountain->Release();
    const std::string text = Section_Text(system.system);
    EXPECT_NE(text.find("\t\tObjectType:\tRegular_Object     \n"), std::string::npos);
    EXPECT_NE(text.find("\t\tTeamID:\tNo_Team \n"), std::string::npos);
    // Only index 0 is held, so writing index 1 produces nothing, not even an empty block.
    EXPECT_EQ(test_support::Written_Text([&](FILE* file) { system->Write_Loadable(file, 1); }), "");
}

}  // namespace
