// The elevation brushes on the terrain view's ground, driven frame by frame as the window
// procedure leaves the buttons: the Elevator's raise by whole hundredths and its lowering to 0,
// the Gaussian falloff, the Smooth brush's one pull per click toward the mean, and the Fixed
// Height brush taking up the ground and setting its footprint and the flagged patches. Heights
// are checked as the patches store them (hundredths).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Landshaper/elevation_brushes.h"
#include "brush_fixture.h"

namespace {

class Elevation_Brush_Test : public test_support::Brush_Test {
protected:
    // The stored heights of a footprint's points, row by row.
    std::vector<int> Raw_Footprint(const Brush* brush) {
        std::vector<int> raw;
        Footprint_Grid grid = brush->Grid();
        for (int j = 0; j < grid.Points(); ++j)
            raw.push_back(Raw(grid.X_Of(j % grid.Columns()), grid.Z_Of(j / grid.Columns())));
        return raw;
    }
    // The patch under (x, z) and its eight neighbours at the level.
    void Level_Around(float x, float z, int level) {
        for (float dz : {-32.0f, 0.0f, 32.0f})
            for (float dx : {-32.0f, 0.0f, 32.0f}) Level_At(x + dx, z + dz, level);
    }
};

TEST_F(Elevation_Brush_Test, The_Elevator_Raises_By_Its_Delta_Each_Frame_And_Lowers_To_Zero) {
    Level_At(100, 100, 4);
    Brush* elevator = Choose(BRUSH_ELEVATOR);
    Place(100, 100);
    terrain_view->Change_Flags = 0;
    Hold(MOUSE_LEFT_BIT, 3);
    EXPECT_EQ(Raw_Footprint(elevator), std::vector<int>(9, 1030));
    EXPECT_EQ(terrain_view->Change_Flags, 3);
    EXPECT_EQ(Raw(96, 100), 1000) << "outside the footprint";
    Step();  // let go: nothing more
    EXPECT_EQ(Raw(100, 100), 1030);
    terrain->Set_Height_At(100, 100, 0.25f);
    Hold(MOUSE_RIGHT_BIT, 2);
    EXPECT_EQ(Raw(100, 100), 5);
    EXPECT_EQ(Raw(98, 98), 1010);
    Hold(MOUSE_RIGHT_BIT, 2);
    EXPECT_EQ(Raw(100, 100), 0) << "not below 0";
    Hold(MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT, 1);  // the left button wins
    EXPECT_EQ(Raw(100, 100), 10);
}

TEST_F(Elevation_Brush_Test,
       A_Raise_Cuts_To_Whole_Hundredths_And_A_Lowering_Is_Handed_On_As_It_Is) {
    EXPECT_EQ(Raised_Height(1.0f, 0.105f), 1.10f);
    EXPECT_FLOAT_EQ(Lowered_Height(1.0f, 0.295f), 0.705f);
    EXPECT_EQ(Lowered_Height(0.2f, 0.295f), 0.0f);
    Level_At(100, 100, 4);
    Brush* elevator = Choose(BRUSH_ELEVATOR);
    Place(100, 100);
    elevator->Value = 0.105f;
    terrain->Set_Height_At(100, 100, 1.0f);
    elevator->Apply(1);
    EXPECT_EQ(Raw(100, 100), 110) << "1.10, not 1.11";
    elevator->Value = 0.295f;
    terrain->Set_Height_At(100, 100, 1.0f);
    elevator->Apply(0);
    // 1 - 0.295f is 0.70500004 in single precision, 70.500004 hundredths to the nearest.
    EXPECT_EQ(Raw(100, 100), 71);
}

TEST_F(Elevation_Brush_Test, Heights_Stop_At_The_Top_Of_The_Terrains_Range_Instead_Of_Wrapping) {
    Level_At(100, 100, 4);
    Brush* elevator = Choose(BRUSH_ELEVATOR);
    Place(100, 100);
    terrain->Set_Height_At(100, 100, 327.6f);
    elevator->Apply(1);
    EXPECT_EQ(Raw(100, 100), 32770);
    terrain->Set_Height_At(100, 100, 655.3f);
    elevator->Apply(1);
    elevator->Apply(1);
    EXPECT_EQ(Raw(100, 100), 65535);
    auto* fixed = Choose<Fixed_Height_Brush>(BRUSH_FIXED_HEIGHT);
    fixed->Value = 700;
    fixed->Apply(1);
    EXPECT_EQ(Raw(100, 100), 65535);
}

TEST_F(Elevation_Brush_Test, On_A_Coarse_Patch_Each_Vertex_Is_Raised_Once_Per_Frame) {
    // Level 3: cells of 4 units; the nine points of a small footprint at (100, 100) name four
    // vertices, (0, 0) once, (1, 0) and (0, 1) twice and (1, 1) four times.
    Level_Around(100, 100, 3);
    Brush* elevator = Choose(BRUSH_ELEVATOR);
    Place(100, 100);
    EXPECT_EQ(std::vector<int32_t>(elevator->Footprint_List.begin(),
                                   elevator->Footprint_List.begin() + 9),
              (std::vector<int32_t>{0, 1, -1, 9, 10, -1, -1, -1, -1}));
    Hold(MOUSE_LEFT_BIT, 2);
    Terrain_Patch* patch = terrain->Terrain_Zone->Patch_At(100, 100);
    for (int vertex : {0, 1, 9, 10}) EXPECT_EQ(patch->Heights[vertex], 1020) << vertex;
    EXPECT_EQ(patch->Heights[2], 1000);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(2, 2)->Raw_Height(8, 8), 1020)
        << "the corner shared with the patches around";
}

TEST_F(Elevation_Brush_Test, The_Gaussian_Falls_Off_From_The_Full_Delta_At_Its_Centre) {
    auto* gaussian = Choose<Gaussian_Brush>(BRUSH_GAUSSIAN);
    EXPECT_FLOAT_EQ(gaussian->Weights[1][1], 1.0f);
    EXPECT_FLOAT_EQ(gaussian->Weights[0][1], float(std::exp(-1.125)));
    EXPECT_FLOAT_EQ(gaussian->Weights[2][1], float(std::exp(-1.125)));
    EXPECT_FLOAT_EQ(gaussian->Weights[0][0], float(std::exp(-2.25)));
    for (int i = 0; i < 7; ++i) gaussian->Resize(1);
    ASSERT_EQ(gaussian->Width, 32);
    EXPECT_FLOAT_EQ(gaussian->Weights[8][8], 1.0f);
    EXPECT_FLOAT_EQ(gaussian->Weights[0][16], float(std::exp(-2.25)));
    EXPECT_FLOAT_EQ(gaussian->Weights[8][0], float(std::exp(-1.125)));
    for (int i = 0; i < 7; ++i) gaussian->Resize(0);

    Level_At(100, 100, 4);
    Place(100, 100);
    gaussian->Value = 1.0f;
    Hold(MOUSE_LEFT_BIT, 1);
    // Centre 11.00, edge midpoints 10 + 0.32, corners 10 + 0.10; the Gaussian stores in the
    // device's mode, rounding down, so a height handed on as 10.32 or 10.10 in single
    // precision lands a hundredth below.
    EXPECT_EQ(Raw_Footprint(gaussian),
              (std::vector<int>{1009, 1031, 1009, 1031, 1100, 1031, 1009, 1031, 1009}));
    Hold(MOUSE_RIGHT_BIT, 1);
    EXPECT_EQ(Raw(100, 100), 1000);
    EXPECT_EQ(Raw(100, 98), 998);
}

TEST_F(Elevation_Brush_Test, The_Smooth_Brush_Pulls_Toward_The_Mean_Once_Per_Click) {
    Level_At(100, 100, 4);
    auto* smooth = Choose<Smooth_Brush>(BRUSH_SMOOTH);
    Place(100, 100);
    terrain->Set_Height_At(100, 100, 19);  // the mean of the nine points is 11
    smooth->Value = 0.5f;
    Hold(MOUSE_LEFT_BIT, 3);
    std::vector<int> once(9, 1050);
    once[4] = 1500;
    EXPECT_EQ(Raw_Footprint(smooth), once) << "holding the button does not repeat";
    Click(MOUSE_RIGHT_BIT);
    std::vector<int> twice(9, 1075);
    twice[4] = 1300;
    EXPECT_EQ(Raw_Footprint(smooth), twice);
    smooth->Value = 1.0f;
    Click(MOUSE_LEFT_BIT);
    EXPECT_EQ(Raw_Footprint(smooth), std::vector<int>(9, 1100)) << "flat at the mean";
}

TEST_F(Elevation_Brush_Test, On_A_Coarse_Patch_The_Smooth_Mean_Counts_A_Vertex_Per_Point) {
    Level_Around(100, 100, 3);
    auto* smooth = Choose<Smooth_Brush>(BRUSH_SMOOTH);
    Place(100, 100);
    terrain->Set_Height_At(100, 100, 19);  // vertex (1, 1), named by four of the nine points
    smooth->Value = 1.0f;
    Click(MOUSE_LEFT_BIT);
    Terrain_Patch* patch = terrain->Terrain_Zone->Patch_At(100, 100);
    for (int vertex : {0, 1, 9, 10}) EXPECT_EQ(patch->Heights[vertex], 1400) << vertex;
}

TEST_F(Elevation_Brush_Test, The_Fixed_Height_Brush_Takes_Up_The_Ground_And_Sets_It) {
    Level_At(100, 100, 4);
    terrain->Set_Height_At(100, 100, 12.5f);
    auto* fixed = Choose<Fixed_Height_Brush>(BRUSH_FIXED_HEIGHT);
    Place(100, 100);
    terrain_view->Change_Flags = 0;
    Click(MOUSE_RIGHT_BIT);
    EXPECT_EQ(fixed->Value, 12.5f);
    EXPECT_EQ(terrain_view->Change_Flags, 0) << "taking up the height edits nothing";
    // Without a flagged patch only the footprint changes.
    Place(300, 300);
    Hold(MOUSE_LEFT_BIT, 2);
    EXPECT_EQ(Raw(300, 300), 1250);
    EXPECT_EQ(Raw(298, 302), 1250);
    EXPECT_EQ(Raw(295, 305), 1000);
    EXPECT_EQ(terrain_view->Change_Flags, 3);
    // A flagged patch is set whole, at every level.
    Flag_Patch(1000, 1000);
    Level_At(2000, 1000, 4);
    Flag_Patch(2000, 1000);
    fixed->Value = 3.5f;
    Click(MOUSE_LEFT_BIT);
    for (float x : {992.0f, 1000.0f, 1023.9f}) EXPECT_EQ(Raw(x, 1010), 350) << x;
    for (float x : {1984.0f, 2000.0f, 2014.0f}) EXPECT_EQ(Raw(x, 1000), 350) << x;
    EXPECT_EQ(Raw(300, 300), 350);
    EXPECT_EQ(Raw(3000, 3000), 1000);
    // The height is handed on as its hundredths times the single-precision 0.01, which the
    // device's rounding may store a hundredth below: 3.33 becomes 3.32.
    fixed->Value = 3.33f;
    Click(MOUSE_LEFT_BIT);
    EXPECT_EQ(Raw(300, 300), 332);
}

}  // namespace
