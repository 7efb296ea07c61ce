/*
 * Drives Terrain_Patch through height edits, level changes, ground queries, bounds and textures,
 * comparing the results with numbers worked out by hand. Most tests build a Patch_Block of
 * neighbouring patches, call one patch through world coordinates, then read the raw grid of that
 * patch or its neighbours. A patch is 32 units wide and level L divides it into 2^L cells per
 * side, so level 2 has 5 x 5 vertices 8 units apart. Heights are whole hundredths, and an
 * untouched block starts at 10 units, or 1000 raw, unless a test passes another height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "terrain_fixture.h"

using terrain_test::Patch_Block;

namespace {

class Patch_Test : public terrain_test::Terrain_Test {};

// Copies the grid, so a snapshot taken before an edit or a level change stays valid for comparison
// afterwards.
std::vector<int> Heights_Of(const Terrain_Patch* patch) {
    return std::vector<int>(patch->Heights, patch->Heights + patch->Vertex_Count);
}

TEST_F(Patch_Test, Stores_Hundredths_In_The_Current_Rounding_Mode) {
    Patch_Block block(1, 1, {2});
    Terrain_Patch* patch = block.At(0, 0);
    // 12.346 is 1234.6 hundredths, which the mode in force here takes down to 1234 and
    // round-to-nearest takes up to 1235. The stored number therefore depends on the mode at the
    // time of the write.
    patch->Set_Height(8, 8, 12.346f, 0);
    EXPECT_EQ(patch->Raw_Height(1, 1), 1234);
    EXPECT_NEAR(patch->Vertex_Height(8, 0, 8), 12.34, 1e-5);
    {
        Rounding_Mode_Scope nearest(Rounding_Mode::Nearest_Even);
        patch->Set_Height(8, 8, 12.346f, 0);
    }
    EXPECT_EQ(patch->Raw_Height(1, 1), 1235);
}

TEST_F(Patch_Test, Heights_Are_Clamped_Into_Sixteen_Bits) {
    Patch_Block block(1, 1, {1});
    Terrain_Patch* patch = block.At(0, 0);
    struct Case {
        float height;
        int raw;
    };
    // 700 would be 70000 hundredths and stops at 65535. The float nearest 655.35 lies just below
    // it, so rounding down gives 65534. Negative heights and NaN both end as 0.
    for (Case c : {Case{700.0f, 65535}, Case{655.35f, 65534}, Case{-5.0f, 0}, Case{NAN, 0},
                   Case{0.5f, 50}}) {
        patch->Set_Height(16, 16, c.height, 0);
        EXPECT_EQ(patch->Raw_Height(1, 1), c.raw) << c.height;
    }
}

TEST_F(Patch_Test, Edge_Vertex_Echoes_To_The_Neighbour_And_Interior_Does_Not) {
    Patch_Block block(2, 1, {4, 4});
    Terrain_Patch *west = block.At(0, 0), *east = block.At(1, 0);
    // At level 4 the cells are 2 units, so x 32, z 6 is column 16, row 3 in the west patch and
    // column 0, row 3 in the east one. Both copies of a shared vertex must change together or the
    // surface splits along the edge.
    west->Set_Height(32, 6, 50, 0);
    EXPECT_EQ(west->Raw_Height(16, 3), 5000);
    EXPECT_EQ(east->Raw_Height(0, 3), 5000);
    west->Set_Height(6, 6, 70, 0);
    EXPECT_EQ(west->Raw_Height(3, 3), 7000);
    for (int v : Heights_Of(east)) EXPECT_NE(v, 7000);
}

TEST_F(Patch_Test, Edge_Vertices_Missing_On_A_Coarser_Neighbour_Are_Refused) {
    // The levels are those of the west and east patch. With cells of 2 and 4 units, z 2 is row 1
    // on the fine side but falls between two coarse vertices, while z 4 is fine row 2 and coarse
    // row 1.
    struct Case {
        int fine, coarse;
        float z;
        bool accepted;
    };
    for (Case c :
         {Case{4, 3, 2, false}, Case{4, 3, 4, true}, Case{3, 2, 4, false}, Case{3, 2, 8, true}}) {
        Patch_Block block(2, 1, {c.fine, c.coarse});
        Terrain_Patch *west = block.At(0, 0), *east = block.At(1, 0);
        west->Set_Height(32, c.z, 40, 0);
        int row = int(c.z) / west->Cell_Size;
        // Refusal covers the edited patch as well: its own vertex keeps the old height, since
        // moving it alone would leave the two edges apart.
        EXPECT_EQ(west->Raw_Height(west->Side - 1, row) == 4000, c.accepted)
            << c.fine << " z " << c.z;
        if (c.accepted) {
            EXPECT_EQ(east->Raw_Height(0, int(c.z) / east->Cell_Size), 4000);
        }
    }
}

TEST_F(Patch_Test, Corner_Vertex_Reaches_All_Four_Patches) {
    Patch_Block block(3, 3, {2, 2, 2, 2, 2, 2, 2, 2, 2});
    // The middle patch spans 32 to 64 on both axes, so this is its far corner, shared with the
    // patches to the right, below and diagonally. Patch (0, 0) touches the middle one only at the
    // opposite corner and must stay at 1000.
    block.At(1, 1)->Set_Height(64, 64, 33, 0);
    EXPECT_EQ(block.At(1, 1)->Raw_Height(4, 4), 3300);
    EXPECT_EQ(block.At(2, 1)->Raw_Height(0, 4), 3300);
    EXPECT_EQ(block.At(1, 2)->Raw_Height(4, 0), 3300);
    EXPECT_EQ(block.At(2, 2)->Raw_Height(0, 0), 3300);
    EXPECT_EQ(block.At(0, 0)->Raw_Height(4, 4), 1000);
}

// A corner edit reaches the diagonal patch only through a side neighbour that takes edits; a
// side neighbour of another level looks the point up instead.
TEST_F(Patch_Test, Corner_Edit_Reaches_The_Diagonal_Through_A_Side_Neighbour_That_Takes_Edits) {
    // One open side neighbour is enough to carry the edit on. With both sides blocked the diagonal
    // patch keeps 1000, although it has no collider list of its own.
    struct Case {
        std::vector<int> levels;
        bool x_blocked, z_blocked, diagonal_reached;
    };
    for (const Case& c :
         {Case{{2, 2, 2, 2}, false, false, true}, Case{{2, 2, 2, 2}, true, false, true},
          Case{{2, 2, 2, 2}, false, true, true}, Case{{2, 2, 2, 2}, true, true, false},
          Case{{2, 2, 2, 3}, false, false, true}, Case{{2, 3, 2, 2}, true, false, true}}) {
        Patch_Block block(2, 2, c.levels);
        Terrain_Patch *here = block.At(0, 0), *x_side = block.At(1, 0), *z_side = block.At(0, 1),
                      *diagonal = block.At(1, 1);
        if (c.x_blocked) x_side->Static_Colliders = new Linked_List();
        if (c.z_blocked) z_side->Static_Colliders = new Linked_List();
        here->Set_Height(32, 32, 33, 0);
        // Indices come from each patch's own Side because the levels differ between cases, and the
        // shared corner is the last column or row of whichever grid is being read.
        EXPECT_EQ(here->Raw_Height(here->Side - 1, here->Side - 1), 3300);
        EXPECT_EQ(x_side->Raw_Height(0, x_side->Side - 1), c.x_blocked ? 1000 : 3300);
        EXPECT_EQ(z_side->Raw_Height(z_side->Side - 1, 0), c.z_blocked ? 1000 : 3300);
        EXPECT_EQ(diagonal->Raw_Height(0, 0), c.diagonal_reached ? 3300 : 1000)
            << c.x_blocked << c.z_blocked;
    }
}

TEST_F(Patch_Test, A_Patch_With_A_Collider_List_Refuses_Height_Edits) {
    Patch_Block block(1, 1, {1});
    Terrain_Patch* patch = block.At(0, 0);
    // The list has nothing in it: its presence alone is enough to block the edit.
    patch->Static_Colliders = new Linked_List();
    patch->Set_Height(16, 16, 50, 0);
    EXPECT_EQ(patch->Raw_Height(1, 1), 1000);
}

TEST_F(Patch_Test, Points_Beyond_The_Patch_Reach_Its_Border_Vertices) {
    Patch_Block block(1, 1, {2});
    Terrain_Patch* patch = block.At(0, 0);
    // This is the far corner of the level-2 grid, so a query at 100, 100 that is held to the
    // border must return its 25 units.
    patch->Set_Grid_Height(4, 4, 2500);
    EXPECT_NEAR(patch->Vertex_Height(100, 0, 100), 25.0, 1e-5);
    EXPECT_EQ(patch->Vertex_Index(-50, -50), 0);
    patch->Set_Diagonal(-5, -5, 0);
    EXPECT_TRUE(patch->Attribute(0, 0) & ATTRIBUTE_DIAGONAL_FLIP);
    double plane[4];
    EXPECT_TRUE(std::isfinite(patch->Ground_Height(40, 0, 40, plane)));
    // These coordinates are far outside the range of an int, so they have to be limited while
    // still floating point; converting them first would be undefined behaviour.
    EXPECT_TRUE(std::isfinite(patch->Ground_Height(-1e30, 0, 1e30, plane)));
    patch->Ground_Height(NAN, 0, NAN, plane);  // no grid index comes of it
}

// Within a cell of the grid, and beyond it, a point reaches the vertex at or below it, kept
// inside the grid, in both rounding modes.
TEST_F(Patch_Test, Points_Near_And_Beyond_The_Border_Reach_The_Vertex_Below_Them) {
    // The column and row are the expected vertex. For example, x 33.5 is 16.75 cells, which rounds
    // to 16 or 17 and is held to 16 either way, while z 7 is 3.5 cells and gives row 3 rounding
    // down but row 4 rounding to even.
    struct Case {
        float x, z;
        int column, row;
    };
    for (bool nearest : {false, true}) {
        Rounding_Mode_Scope mode(nearest ? Rounding_Mode::Nearest_Even
                                         : Rounding_Mode::Toward_Minus_Infinity);
        // Cells of 2 units: 5 and 9 units are ties that round to the even row.
        for (Case c :
             {Case{33.5f, 5, 16, 2}, Case{-1.5f, 6, 0, 3},
              Case{-0.25f, 31.9f, 0, nearest ? 16 : 15}, Case{3.1f, 1e30f, nearest ? 2 : 1, 16},
              Case{NAN, 9, 0, 4}, Case{1.0f, 7.0f, 0, nearest ? 4 : 3}}) {
            // A new block for each case keeps earlier writes of 4400 out of the count below.
            Patch_Block block(1, 1, {4});
            Terrain_Patch* patch = block.At(0, 0);
            patch->Set_Height(c.x, c.z, 44, 0);
            EXPECT_EQ(patch->Raw_Height(c.column, c.row), 4400)
                << nearest << " " << c.x << ", " << c.z;
            // Exactly one vertex may hold the new height, which catches a write that also lands on
            // a second vertex.
            int changed = 0;
            for (int v : Heights_Of(patch)) changed += v == 4400;
            EXPECT_EQ(changed, 1);
        }
    }
}

TEST_F(Patch_Test, Level_Limits_Leave_The_Patch_Unchanged) {
    Patch_Block block(2, 1, {4, 1});
    // An uneven grid makes an unwanted rebuild visible in the comparison with the snapshot.
    block.At(0, 0)->Set_Height(6, 6, 20, 0);
    std::vector<int> before = Heights_Of(block.At(0, 0));
    block.At(0, 0)->Raise_Level(1);
    EXPECT_EQ(block.At(0, 0)->Level, 4);
    EXPECT_EQ(Heights_Of(block.At(0, 0)), before);
    block.At(1, 0)->Lower_Level();
    EXPECT_EQ(block.At(1, 0)->Level, 1);
    // Not next to a finer neighbour either.
    Patch_Block pair(2, 1, {3, 2});
    // Going down to level 1 would leave this patch two levels below its level-3 neighbour, so it
    // is refused. Lowering the finer patch closes the gap and goes ahead.
    pair.At(1, 0)->Lower_Level();
    EXPECT_EQ(pair.At(1, 0)->Level, 2);
    pair.At(0, 0)->Lower_Level();
    EXPECT_EQ(pair.At(0, 0)->Level, 2);
}

TEST_F(Patch_Test, Raising_A_Flat_Patch_Keeps_Its_Height) {
    // 200 units are 20000 raw, and four of them add up to 80000, past sixteen bits, so an average
    // formed in too narrow a type would show up here.
    Patch_Block block(1, 1, {1}, 200);
    block.At(0, 0)->Raise_Level(0);
    EXPECT_EQ(block.At(0, 0)->Side, 5);
    for (int v : Heights_Of(block.At(0, 0))) EXPECT_EQ(v, 20000);
}

TEST_F(Patch_Test, Raising_Level_Zero_Refines_Its_Four_Corners) {
    // A patch made this way starts at level 0 with only its four corners. It belongs to no block,
    // so the test releases it itself.
    auto* patch = new Terrain_Patch(0, 0, false);
    patch->Flatten(7);
    patch->Raise_Level(0);
    for (int v : Heights_Of(patch)) EXPECT_EQ(v, 700);
    patch->Release();

    patch = new Terrain_Patch(0, 0, false);
    patch->Set_Grid_Height(0, 0, 0);
    patch->Set_Grid_Height(1, 0, 400);
    patch->Set_Grid_Height(0, 1, 800);
    patch->Set_Grid_Height(1, 1, 1200);
    patch->Raise_Level(0);
    // Listed row by row: edge midpoints are the mean of two corners, such as 200 between 0 and
    // 400, and the centre 600 is the mean of all four.
    EXPECT_EQ(Heights_Of(patch), (std::vector<int>{0, 200, 400, 400, 600, 800, 800, 1000, 1200}));
    patch->Release();
}

TEST_F(Patch_Test, Raising_Two_Levels_Raises_The_Neighbour_Once) {
    Patch_Block block(2, 1, {1, 1});
    // The first raise leaves levels 2 and 1, which may stand side by side. The second would leave
    // 3 and 1, so the neighbour is taken up to 2 with it.
    block.At(0, 0)->Raise_Level(1);
    block.At(0, 0)->Raise_Level(1);
    EXPECT_EQ(block.At(0, 0)->Level, 3);
    EXPECT_EQ(block.At(1, 0)->Level, 2);
}

// Slopes given as raw height = a x column + b x row + c x column x row on a level-2 grid.
TEST_F(Patch_Test, Raise_Then_Lower_Gives_Back_The_Heights) {
    struct Slope {
        int a, b, c;
    };
    // The small odd slopes give midpoints that are not whole, such as the one between 500 and 503.
    // The original vertices must still come back exactly, so rounding in the added vertices may
    // not leak into them.
    for (Slope s : {Slope{100, 0, 0}, Slope{0, 250, 0}, Slope{120, 40, 0}, Slope{3, 7, 11},
                    Slope{1000, 0, 37}}) {
        Patch_Block block(1, 1, {2});
        Terrain_Patch* patch = block.At(0, 0);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                patch->Set_Grid_Height(column, row,
                                       500 + s.a * column + s.b * row + s.c * column * row);
        std::vector<int> before = Heights_Of(patch);
        patch->Raise_Level(0);
        patch->Raise_Level(0);
        patch->Lower_Level();
        patch->Lower_Level();
        EXPECT_EQ(patch->Level, 2);
        EXPECT_EQ(Heights_Of(patch), before) << s.a << " " << s.b << " " << s.c;
    }
}

TEST_F(Patch_Test, Raising_A_Plane_Keeps_It_Plane) {
    Patch_Block block(1, 1, {2});
    Terrain_Patch* patch = block.At(0, 0);
    // The steps are even, so halving the cell size halves them exactly, 200 to 100 and 80 to 40,
    // and each new vertex can be checked without a rounding allowance.
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            patch->Set_Grid_Height(column, row, 1000 + 200 * column + 80 * row);
    patch->Raise_Level(0);
    for (int row = 0; row < 9; ++row)
        for (int column = 0; column < 9; ++column)
            EXPECT_EQ(patch->Raw_Height(column, row), 1000 + 100 * column + 40 * row)
                << column << "," << row;
}

TEST_F(Patch_Test, Level_Changes_Carry_Surface_Types_And_Diagonals) {
    Patch_Block block(1, 1, {1});
    Terrain_Patch* patch = block.At(0, 0);
    patch->Set_Surface_Type(16, 16, 5);
    patch->Set_Diagonal(0, 0, 0);
    // Stitch bits are put in by hand so the test can show that raising drops them, while the
    // surface type and diagonal in the same grid are carried over.
    patch->Attributes[0] |= STITCH_XMAX << ATTRIBUTE_STITCH_SHIFT;
    patch->Raise_Level(0);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            // Each level-1 entry becomes a 2 x 2 group at level 2, so integer division by 2 leads
            // back to the old one: columns and rows 2 and 3 come from the entry at (1, 1).
            bool centre = column / 2 == 1 && row / 2 == 1, first = column / 2 == 0 && row / 2 == 0;
            EXPECT_EQ(patch->Get_Surface_Type(float(8 * column), float(8 * row)), centre ? 5 : 0);
            EXPECT_EQ(bool(patch->Attribute(column, row) & ATTRIBUTE_DIAGONAL_FLIP), first);
            EXPECT_EQ(patch->Attribute(column, row) & ATTRIBUTE_STITCH_MASK, 0);
        }
    patch->Lower_Level();
    EXPECT_EQ(patch->Get_Surface_Type(16, 16), 5);
    EXPECT_TRUE(patch->Attribute(0, 0) & ATTRIBUTE_DIAGONAL_FLIP);
}

TEST_F(Patch_Test, Ground_Height_Of_A_Flat_Patch) {
    Patch_Block block(1, 1, {1});
    double plane[4];
    EXPECT_NEAR(block.At(0, 0)->Ground_Height(5.5, 0, 20.25, plane), 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(plane[0], 0);
    // The normal is slightly shorter than 1, and the plane's last term is scaled with it:
    // -0.9999999 x 10 = -9.999999. Dividing one by the other still gives a height of 10.
    EXPECT_DOUBLE_EQ(plane[1], 0.9999999);
    EXPECT_DOUBLE_EQ(plane[2], 0);
    EXPECT_NEAR(plane[3], -9.999999, 1e-9);
    Vector_3D normal;
    block.At(0, 0)->Ground_Normal(3, 0, 3, &normal);
    EXPECT_DOUBLE_EQ(normal.y, 0.9999999);
}

TEST_F(Patch_Test, Ground_Height_Follows_The_Cell_Diagonal) {
    Patch_Block block(1, 1, {1});
    Terrain_Patch* patch = block.At(0, 0);
    // The other three corners stay at 10. Unflipped, the cell splits between its x-max and z-max
    // corners, and (4, 6) lies in the triangle whose corners are all 10.
    patch->Set_Grid_Height(1, 1, 2000);  // the x-max, z-max corner of cell (0, 0)
    EXPECT_NEAR(patch->Ground_Height_At(4, 0, 6), 10.0, 1e-6);
    patch->Set_Diagonal(0, 0, 0);
    // Flipped, the split runs from (0, 0) to the raised corner, so the height grows with the
    // smaller of x and z: 10 + 10 x 4 / 16 = 12.5, the same on both sides of the diagonal.
    EXPECT_NEAR(patch->Ground_Height_At(4, 0, 6), 12.5, 1e-6);
    EXPECT_NEAR(patch->Ground_Height_At(6, 0, 4), 12.5, 1e-6);
    EXPECT_NEAR(patch->Ground_Height_At(16, 0, 16), 20.0, 1e-6);
}

TEST_F(Patch_Test, Water_Depth_And_Water_Flag) {
    Patch_Block block(1, 1, {1}, 8);
    Terrain_Patch* patch = block.At(0, 0);
    EXPECT_TRUE(patch->Water_Flag);
    // The water surface is at 9, so this point is under it, yet it is 0.2 above the ground at 8
    // and gets no depth. A point on the ground gets the full 9 - 8 = 1.
    EXPECT_EQ(patch->Water_Depth(5, 8.2, 5), 0.0);
    EXPECT_NEAR(patch->Water_Depth(5, 8.0, 5), 1.0, 1e-6);
    patch->Flatten(10);
    EXPECT_FALSE(patch->Water_Flag);
    EXPECT_EQ(patch->Water_Depth(5, 10.0, 5), 0.0);
    // A single vertex at or below 9 sets the flag for the patch: 900 raw sets it, 901 clears it
    // again.
    patch->Set_Height(16, 16, 9.0f, 0);
    EXPECT_TRUE(patch->Water_Flag);
    patch->Set_Height(16, 16, 9.01f, 0);
    EXPECT_FALSE(patch->Water_Flag);
}

TEST_F(Patch_Test, Edits_Refresh_The_Bounds) {
    Patch_Block block(1, 1, {1});
    Terrain_Patch* patch = block.At(0, 0);
    patch->Derive_Bounds();
    EXPECT_EQ(patch->Highest_Height, 10);
    EXPECT_DOUBLE_EQ(patch->Bounding_Sphere[1], 10.0);
    // The sphere is centred on the patch at the mean height, so on flat ground the corners are
    // farthest: 16 squared plus 16 squared is 512.
    EXPECT_DOUBLE_EQ(patch->Bounding_Sphere[3], std::sqrt(512.0));
    patch->Set_Height(16, 16, 55.5f, 0);
    // An edit only marks the bounds as stale; they have to be refreshed before they are read.
    EXPECT_TRUE(patch->Bounds_Are_Stale());
    patch->Refresh_Bounds();
    EXPECT_EQ(patch->Highest_Height, 55);
    // Bounds use whole units, so 55.5 counts as 55 and the mean is (8 x 10 + 55) / 9 = 15. The
    // raised middle vertex is then 40 above the centre, farther than the corners at about 23.
    EXPECT_DOUBLE_EQ(patch->Bounding_Sphere[1], 15.0);
    EXPECT_DOUBLE_EQ(patch->Bounding_Sphere[3], 40.0);
}

// The bounds against every vertex's own distance from the centre, at each level, on gentle,
// rough and spiked ground.
TEST_F(Patch_Test, Bounds_Reach_The_Farthest_Vertex) {
    // The fixed seed gives the same ground on each run, so a failure can be repeated.
    std::mt19937 random(21);
    for (int level = 0; level <= MAX_PATCH_LEVEL; ++level)
        for (int ground : {0, 1, 2}) {
            Patch_Block block(1, 1, {level});
            Terrain_Patch* patch = block.At(0, 0);
            const int side = patch->Side, n = patch->Vertex_Count;
            for (int row = 0; row < side; ++row)
                for (int column = 0; column < side; ++column) {
                    int raw = ground == 0   ? 4000 + int(random() % 300)
                              : ground == 1 ? int(random() % 65536)
                                            : 1000;
                    patch->Set_Grid_Height(column, row, raw);
                }
            // The spike stands on the edge of the patch rather than at its middle, so the farthest
            // vertex has both a horizontal and a vertical distance.
            if (ground == 2) patch->Set_Grid_Height(side / 2, 0, 65535);
            patch->Derive_Bounds();
            int64_t sum = 0, highest = 0;
            for (int i = 0; i < n; ++i) {
                sum += patch->Heights[i] / 100;
                highest = std::max<int64_t>(highest, patch->Heights[i] / 100);
            }
            int64_t farthest = 0;
            for (int row = 0; row < side; ++row)
                for (int column = 0; column < side; ++column) {
                    // Distances are kept in integers by scaling them with n: the mean height is
                    // sum / n, so n x height - sum is the exact offset times n. The scale is
                    // divided out once, under the root, which lets the results be compared for
                    // equality.
                    int64_t dx = column * patch->Cell_Size - 16, dz = row * patch->Cell_Size - 16;
                    int64_t dy = n * int64_t(patch->Raw_Height(column, row) / 100) - sum;
                    farthest = std::max(farthest, (dx * dx + dz * dz) * n * n + dy * dy);
                }
            EXPECT_EQ(patch->Highest_Height, highest) << level << " " << ground;
            EXPECT_EQ(patch->Bounding_Sphere[1], double(sum) / n) << level << " " << ground;
            EXPECT_EQ(patch->Bounding_Sphere[3], std::sqrt(double(farthest) / (double(n) * n)))
                << level << " " << ground;
        }
}

TEST_F(Patch_Test, Quadrant_Texture_Operations) {
    Patch_Block block(1, 1, {1});
    Terrain_Patch* patch = block.At(0, 0);
    // The x half adds 1 and the z half adds 2, and a point exactly on the middle line at 16
    // belongs to the upper half.
    EXPECT_EQ(patch->Quadrant_Of(5, 5), 0);
    EXPECT_EQ(patch->Quadrant_Of(16, 5), 1);
    EXPECT_EQ(patch->Quadrant_Of(5, 16), 2);
    EXPECT_EQ(patch->Quadrant_Of(31, 31), 3);
    // The two mirror bits step through A, A and B, B, then none, so four calls come back to the
    // start. Point (20, 20) is in quadrant 3, hence the shift by 3.
    int expected_a[] = {1, 1, 0, 0}, expected_b[] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i) {
        patch->Cycle_Quadrant_Mirror(20, 20);
        EXPECT_EQ((patch->Mirror_A_Bits >> 3) & 1, expected_a[i]);
        EXPECT_EQ((patch->Mirror_B_Bits >> 3) & 1, expected_b[i]);
        // This point lies in quadrant 1, so the rotation, which wraps after four steps, runs
        // alongside the mirror cycle of quadrant 3 without disturbing it.
        patch->Rotate_Quadrant(20, 4);
        EXPECT_EQ(patch->Rotations[1], (i + 1) % 4);
    }
    auto* material = new Material();
    patch->Set_Quadrant_Texture(20, 20, material);
    // The patch takes a reference of its own beside the creator's, and replacing the texture with
    // null gives it back.
    EXPECT_EQ(material->Get_Ref(), 2u);
    EXPECT_EQ(patch->Quadrant_Texture(31, 16), material);
    EXPECT_EQ(patch->Quadrant_Texture(0, 0), nullptr);
    patch->Set_Quadrant_Texture(20, 20, nullptr);
    EXPECT_EQ(material->Get_Ref(), 1u);
    patch->Set_Quadrant_Texture(20, 20, material);
    material->Release();  // the patch keeps it until it goes
}

TEST_F(Patch_Test, Surface_Types_And_Sizes) {
    Patch_Block block(1, 1, {1});
    Terrain_Patch* patch = block.At(0, 0);
    EXPECT_EQ(patch->Memory_Size(), 9 * 52 + 264);
    // Only the low three bits of a surface type are kept: 11 is 8 + 3, so it reads back as 3.
    patch->Set_Patch_Surface_Type(0, 0, 11);
    EXPECT_EQ(patch->Get_Surface_Type(31, 31), 3);
    patch->Set_Surface_Type(-4, -4, 6);
    EXPECT_EQ(patch->Get_Surface_Type(0, 0), 6);
    // The result is the number of entries looked at, not changed: it is 9 although the entry at
    // (0, 0) holds 6 and is left alone.
    EXPECT_EQ(patch->Replace_Surface_Type(3, 1), 9);
    EXPECT_EQ(patch->Get_Surface_Type(16, 16), 1);
    EXPECT_EQ(patch->Get_Surface_Type(0, 0), 6);
    EXPECT_EQ(patch->Get_Normal_Index(0, 0), 0);

    // A patch made with true has no ground of its own: height queries hand back the y they were
    // given, and height edits and level changes leave it as it was.
    auto* space = new Terrain_Patch(0, 0, true);
    EXPECT_EQ(space->Get_Normal_Index(3, 3), 256);
    EXPECT_EQ(space->Vertex_Height(3, 7.5f, 3), 7.5f);
    // The array is filled with 9 so that a write by the query would show; such a patch leaves the
    // caller's plane untouched.
    double plane[4] = {9, 9, 9, 9};
    EXPECT_EQ(space->Ground_Height(3, 4.5, 3, plane), 4.5);
    EXPECT_EQ(plane[0], 9);
    space->Set_Height(3, 3, 20, 0);
    space->Raise_Level(1);
    EXPECT_EQ(space->Level, 0);
    space->Release();
}

}  // namespace
