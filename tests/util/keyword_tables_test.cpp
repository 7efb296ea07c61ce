// The keyword tables of the file formats: sizes, braces, order-sensitive entries and samples.
#include "util/keyword_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of expectations for one table: last is the entry expected at index count - 1, and
// samples are looked up by text, whatever their place. A row whose last.Text is null skips the
// check of the final entry.
struct Table_Check {
    const char* name;
    const Keyword* keywords;
    int count;
    Keyword last;
    std::vector<Keyword> samples;
};

TEST(KeywordTables, SizesBracesAndSamples) {
    // Tokens are stored values, not positions: No_Weather has index 9 in the configuration table
    // but token 332. Adding a keyword to a table needs a new count in its row, and a new last if
    // it goes at the end.
    const Table_Check checks[] = {
        {"configuration", Configuration_Keywords, 24, {"ScreenBpp", 23},
         {{"Far_Clipping_Plane", 5}, {"Detailled_Lighting_Effect", 6}, {"Vorn-Vorn", 8}, {"FullScreen-Mode", 11},
          {"No_Weather", 332}, {"Snow_Weather", 334}, {"Path", 13}, {"Textures", 18}, {"Terrains", 15}}},
        {"world", World_Keywords, 111, {"UserMessageFile", 343},
         {{"Mission_Description:", 24}, {"Light_Ambiant:", 37}, {"Path", 203}, {"Surfaces", 210},
          {"Building_Object_Collapse_Period", 356}, {"Infantery_Object", 80}, {"Spawn_SquadMate", 353},
          {"Object_NoColl", 354}, {"WalkableGraph:", 335}, {"Script_Project", 52}, {"FountainSystem", 298}}},
        {"object", Object_Keywords, 68, {"Detailled_Map", 178},
         {{"Targeting_ID:", 346}, {"HP8", 171}, {"ArtilleryStrikeLaserCanon", 331}, {"IR/UV", 137},
          {"Maneuverabilty", 148}, {"Particle_Accelerator", 330}, {"GatlingLaserCanon", 190}}},
        {"weapon", Weapon_Keywords, 33, {"Remote_Grenade_Weapon", 345}, {{"Header", 109}, {"Collateral_Radius", 316}, {"Auto_Burst", 365}}},
        {"path", Path_Keywords, 9, {"Bezier", 209}, {{"Path", 203}, {"Control_Point:", 206}, {"Rep_File:", 207}}},
        {"walk graph", Walk_Graph_Keywords, 4, {"Vertex", 205}, {{"Geometry_File:", 110}}},
        {"project", Project_Keywords, 9, {"Debug", 202}, {{"Definess", 198}, {"Source_Path", 200}}},
        {"surface", Surface_Keywords, 14, {"WaveFile:", 341},
         {{"NumEntries:", 211}, {"MovementCost:", 340}, {"DustIndex:", 357}, {"Flags:", 339}}},
        {"fountain system", Fountain_System_Keywords, 34, {"Landing_Pad_Object", 347},
         {{"true", 3}, {"false", 4}, {"Active:", 306}, {"DefinitionFile:", 60}, {"ScriptFile:", 161}, {"Loadable", 301}}},
        {"fountain", Fountain_Keywords, 31, {"Team_8", 107},
         {{"TeamID:", 108}, {"Name:", 62}, {"Position:", 64}, {"KillDistance", 352}, {"MinMagic", 350}}},
        {"animation script", Animation_Script_Keywords, 6, {"Initial_State", 264}, {{"State_Section", 261}}},
        {"sound", Sound_Keywords, 44, {"Ring_6:", 364},
         {{"file:", 163}, {"Audio_Track", 276}, {"EAR_PERF_MUTE", 296}, {"diffusion:", 344}}},
    };
    for (const auto& check : checks) {
        // The table gets the array without a length, so Count() shows where it finds the end. This
        // is asserted first because the checks below index up to check.count and would run past a
        // shorter array. A failure also leaves the remaining rows untested.
        Keyword_Table table(check.keywords);
        ASSERT_EQ(table.Count(), check.count) << check.name;
        EXPECT_STREQ(check.keywords[0].Text, "}") << check.name;
        EXPECT_EQ(check.keywords[0].Token, 1) << check.name;
        EXPECT_STREQ(check.keywords[1].Text, "{") << check.name;
        EXPECT_EQ(check.keywords[1].Token, 2) << check.name;
        for (int i = 0; i < check.count; ++i) EXPECT_NE(check.keywords[i].Token, 0) << check.name << " entry " << i;
        if (check.last.Text) {
            EXPECT_STREQ(check.keywords[check.count - 1].Text, check.last.Text) << check.name;
            EXPECT_EQ(check.keywords[check.count - 1].Token, check.last.Token) << check.name;
        }
        for (const auto& sample : check.samples) {
            const Keyword* entry = nullptr;
            // The lookup answers 1 when it finds the text and then sets entry. It is an assertion
            // because after a miss there is no entry for the next line to read.
            ASSERT_EQ(table.Find_Keyword(sample.Text, &entry), 1) << check.name << ": " << sample.Text;
            EXPECT_EQ(entry->Token, sample.Token) << check.name << ": " << sample.Text;
        }
    }
}

TEST(KeywordTables, WorldListsScriptFileTwiceAndTheFirstIsWritten) {
    Keyword_Table world(World_Keywords);
    int script_files = 0;
    for (int i = 0; i < World_Keyword_Count; ++i)
        if (std::string(World_Keywords[i].Text) == "Script_File") {
            EXPECT_EQ(World_Keywords[i].Token, 161);
            ++script_files;
        }
    EXPECT_EQ(script_files, 2);
    EXPECT_STREQ(world.Keyword_Text(161), "Script_File");
    // Pins the two entries to indexes 102 and 105, so inserting a keyword before either of them
    // needs a change here.
    EXPECT_EQ(std::string(World_Keywords[102].Text) + std::string(World_Keywords[105].Text), "Script_FileScript_File");
}

TEST(KeywordTables, PathHasItsTokenPerTable) {
    const Keyword* entry;
    // The search ignores case: path finds the entry spelled Path. The Keyword_Table is a temporary
    // that is gone after this statement, so entry must point into the keyword array and not into
    // the table object.
    ASSERT_EQ(Keyword_Table(Configuration_Keywords).Find_Keyword("path", &entry), 1);
    EXPECT_EQ(entry->Token, 13);
    ASSERT_EQ(Keyword_Table(World_Keywords).Find_Keyword("path", &entry), 1);
    EXPECT_EQ(entry->Token, 203);
    ASSERT_EQ(Keyword_Table(Path_Keywords).Find_Keyword("path", &entry), 1);
    EXPECT_EQ(entry->Token, 203);
}

TEST(KeywordTables, TeamTokensAgreeBetweenWorldAndFountains) {
    Keyword_Table world(World_Keywords), fountain(Fountain_Keywords);
    const char* teams[] = {"No_Team", "Team_1", "Team_2", "Team_3", "Team_4", "Team_5", "Team_6", "Team_7", "Team_8"};
    for (int i = 0; i < 9; ++i) {
        const Keyword *in_world, *in_fountain;
        ASSERT_EQ(world.Find_Keyword(teams[i], &in_world), 1) << teams[i];
        ASSERT_EQ(fountain.Find_Keyword(teams[i], &in_fountain), 1) << teams[i];
        // The tokens run without a gap: No_Team is 99, Team_1 is 100 and Team_8 is 107.
        EXPECT_EQ(in_world->Token, i == 0 ? 99 : 99 + i);
        EXPECT_EQ(in_fountain->Token, in_world->Token);
    }
}

TEST(KeywordTables, OrderOfTheConfigurationTable) {
    const char* expected[] = {"}", "{", "Far_Clipping_Plane", "Detailled_Lighting_Effect", "Collision", "Vorn-Vorn",
                              "Bullet-Vorn", "Bullet-Building", "FullScreen-Mode", "No_Weather", "Rain_Weather",
                              "Snow_Weather", "BlitFill", "Path", "Objects", "Textures", "Missions", "Audio",
                              "Terrains", "Ascii", "Script", "ScreenWidth", "ScreenHeight", "ScreenBpp"};
    // The loop is bounded by the table's own count, while expected holds 24 texts. A keyword added
    // to the table needs its text here too, or the loop reads past the end of expected.
    for (int i = 0; i < Configuration_Keyword_Count; ++i) EXPECT_STREQ(Configuration_Keywords[i].Text, expected[i]);
    // The entry after the last keyword has a null text and is not part of the count.
    EXPECT_EQ(Configuration_Keywords[Configuration_Keyword_Count].Text, nullptr);
}

}  // namespace
