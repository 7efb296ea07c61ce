/*
 * Checks the water settings, the tide and the water flags that patches keep. The settings are
 * reached through free functions, so they are shared by all terrains. Stepping the water moves the
 * tide, and setting a new level also updates the flags of the current terrain's patches.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "terrain_fixture.h"

namespace {

class Water_Test : public terrain_test::Terrain_Test {};

TEST_F(Water_Test, Settings_Are_Kept_In_Range) {
    Set_Water_Level(-3);
    EXPECT_EQ(Get_Water_Level(), 0.0f);
    Set_Water_Tidal_Rate(-1);
    EXPECT_EQ(Get_Water_Tidal_Rate(), 0.0f);
    Set_Water_Anim_Rate(-0.5f);
    EXPECT_EQ(Get_Water_Anim_Rate(), 0.0f);
    Set_Water_Alpha(300);
    // Alpha wraps instead of stopping at a limit: 300 - 256 = 44.
    EXPECT_EQ(Get_Water_Alpha(), 44);
    Set_Water_Level(12.5f);
    EXPECT_EQ(Get_Water_Level(), 12.5f);
    EXPECT_EQ(Water_Raw_Level(), 1250);
}

TEST_F(Water_Test, One_Step_From_Rest) {
    EXPECT_EQ(Get_Current_Water_Level(), 9.0f);
    auto* terrain = new Terrain();
    terrain->Update(1.0);
    EXPECT_NEAR(Water_Animation_Phase, 0.02, 1e-7);
    EXPECT_NEAR(Get_Current_Water_Level(), 9.0 + 0.09 * std::sin(1.0), 1e-6);
    // The tide swings by 0.09 around 9.0, and 0.09 * sin(1) is about 0.0757.
    EXPECT_NEAR(Get_Current_Water_Level(), 9.0757, 1e-4);
    terrain->Release();
}

TEST_F(Water_Test, Without_Tide_The_Level_Holds) {
    Water_Step(1.0);
    Water_Step(0.5);
    Set_Water_Tidal_Rate(0);
    Water_Step(1.0);
    float level = Get_Current_Water_Level();
    // The two steps add up to a tide angle of 1.5; the later step at rate 0 adds nothing.
    EXPECT_NEAR(level, 9.0 + 0.09 * std::sin(1.5), 1e-6);
    for (int i = 0; i < 5; ++i) Water_Step(2.0);
    EXPECT_EQ(Get_Current_Water_Level(), level);
}

TEST_F(Water_Test, A_New_Level_Refreshes_Every_Water_Flag) {
    terrain_test::Ground_Terrain terrain;
    Zone* zone = terrain->Terrain_Zone;
    EXPECT_FALSE(zone->Patch(77)->Water_Flag);
    Set_Water_Level(10);
    // A level equal to the ground height of 10 is already enough to set the flag.
    for (int index : {0, 77, 16383}) EXPECT_TRUE(zone->Patch(index)->Water_Flag);
    terrain->Set_Patch_Height(80, 80, 11);
    // The edit itself updates the flag: (80, 80) lies in patch (2, 2), now at 11 and above the
    // water.
    EXPECT_FALSE(zone->Patch(2, 2)->Water_Flag);
    Set_Water_Level(9.5f);
    EXPECT_FALSE(zone->Patch(0)->Water_Flag);
    EXPECT_NEAR(zone->Patch(0)->Water_Depth(5, 10, 5), 0.0, 1e-9);
}

}  // namespace
