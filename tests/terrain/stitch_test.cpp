/*
 * Checks that neighbouring terrain patches of different detail meet without gaps. Small blocks of
 * patches with chosen levels exercise the single passes: stitch codes, corner matching, edge
 * matching and the matching of coarser edges. A full ground zone then runs them together through
 * Refresh_Region after level changes and height edits. A patch of level n has 2^n cells along a
 * side of 32 units, so a neighbour one level finer has one extra vertex between each two of the
 * coarser edge. Heights are compared as raw integers, which makes the rounding of every mean part
 * of the expected result.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "terrain_fixture.h"

using terrain_test::Ground_Terrain;
using terrain_test::Patch_Block;

namespace {

class Stitch_Test : public terrain_test::Terrain_Test {};

// Masks before shifting, so the diagonal flip and surface type kept in the same word do not leak
// into the code.
int Code(const Terrain_Patch* patch, int column, int row) {
    return (patch->Attribute(column, row) & ATTRIBUTE_STITCH_MASK) >> ATTRIBUTE_STITCH_SHIFT;
}

// Every vertex that two neighbouring patches of the range both have on their shared edge
// carries the same height in both.
void Expect_No_Cracks(Zone* zone, int c0, int r0, int c1, int r1) {
    for (int row = r0; row <= r1; ++row)
        for (int column = c0; column <= c1; ++column) {
            Terrain_Patch* p = zone->Patch(column, row);
            if (Terrain_Patch* e = Patch_Neighbour(p, NEIGHBOUR_XMAX)) {
                // The larger cell size steps through just the vertices both sides have. With cells
                // of 4 and 8 the step is 8, which gives rows 0, 2, 4, 6, 8 on one side and 0, 1,
                // 2, 3, 4 on the other. The extra vertices of the finer side are not compared.
                int step = std::max(p->Cell_Size, e->Cell_Size);
                for (int z = 0; z <= 32; z += step)
                    ASSERT_EQ(p->Raw_Height(p->Side - 1, z / p->Cell_Size),
                              e->Raw_Height(0, z / e->Cell_Size))
                        << "x-max edge of patch " << column << "," << row << " at z offset " << z;
            }
            if (Terrain_Patch* s = Patch_Neighbour(p, NEIGHBOUR_ZMAX)) {
                int step = std::max(p->Cell_Size, s->Cell_Size);
                for (int x = 0; x <= 32; x += step)
                    ASSERT_EQ(p->Raw_Height(x / p->Cell_Size, p->Side - 1),
                              s->Raw_Height(x / s->Cell_Size, 0))
                        << "z-max edge of patch " << column << "," << row << " at x offset " << x;
            }
        }
}

TEST_F(Stitch_Test, Coarse_Patch_Marks_The_Edge_Toward_A_Finer_Neighbour) {
    // Level 1 beside level 2: the coarse patch has 2 x 2 cells, and only column 1 touches the
    // finer one.
    Patch_Block block(2, 1, {1, 2});
    block.At(0, 0)->Compute_Stitch_Codes();
    block.At(1, 0)->Compute_Stitch_Codes();
    EXPECT_EQ(Code(block.At(0, 0), 1, 0), STITCH_XMAX);
    EXPECT_EQ(Code(block.At(0, 0), 1, 1), STITCH_XMAX);
    EXPECT_EQ(Code(block.At(0, 0), 0, 0), STITCH_NONE);
    EXPECT_EQ(Code(block.At(0, 0), 0, 1), STITCH_NONE);
    // The finer patch must stay unmarked, as the coarse side alone carries the code for a shared
    // edge.
    for (int i = 0; i < block.At(1, 0)->Vertex_Count; ++i)
        EXPECT_EQ(block.At(1, 0)->Attributes[i] & ATTRIBUTE_STITCH_MASK, 0);
}

TEST_F(Stitch_Test, Codes_Of_A_Patch_With_Finer_Z_Min_And_X_Min_Neighbours) {
    // Levels are given row by row, so the patch at (1, 1) has level 2 and its x-min and z-min
    // neighbours level 3.
    Patch_Block block(2, 2, {3, 3, 3, 2});
    Terrain_Patch* patch = block.At(1, 1);
    // The patch starts at (32, 32) with cells of 8 units, so the point (40, 32) falls in column 1,
    // row 0. That cell also receives a stitch code, which puts all three values in one word.
    patch->Set_Diagonal(40, 32, 0);
    patch->Set_Surface_Type(40, 32, 6);
    patch->Compute_Stitch_Codes();
    // Cell (0, 0) touches both finer neighbours and takes the combined code; the rest of row 0 and
    // column 0 take the code of their one edge.
    int expected[4][4] = {// [row][column]
                          {STITCH_ZMIN_XMIN, STITCH_ZMIN, STITCH_ZMIN, STITCH_ZMIN},
                          {STITCH_XMIN, 0, 0, 0},
                          {STITCH_XMIN, 0, 0, 0},
                          {STITCH_XMIN, 0, 0, 0}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(Code(patch, column, row), expected[row][column]) << column << "," << row;
    // The other bits of the cell's word stay.
    EXPECT_TRUE(patch->Attribute(1, 0) & ATTRIBUTE_DIAGONAL_FLIP);
    EXPECT_EQ(patch->Get_Surface_Type(40, 32), 6);
    // Going from level 2 to 3 removes the difference, so computing again has to clear old codes
    // and not only add new ones.
    patch->Raise_Level(0);  // now as fine as its neighbours
    patch->Compute_Stitch_Codes();
    for (int i = 0; i < patch->Vertex_Count; ++i)
        EXPECT_EQ(patch->Attributes[i] & ATTRIBUTE_STITCH_MASK, 0);
}

TEST_F(Stitch_Test, Four_Equal_Corners_Wait_For_The_Edge_Pass) {
    // The fourth patch has either the level of the others or one more, which decides the pass that
    // settles the corner.
    for (int diagonal_level : {2, 3}) {
        Patch_Block block(2, 2, {2, 2, 2, diagonal_level});
        Terrain_Patch *a = block.At(0, 0), *b = block.At(1, 0), *c = block.At(0, 1),
                      *d = block.At(1, 1);
        a->Set_Grid_Height(4, 4, 1000);
        b->Set_Grid_Height(0, 4, 1100);
        c->Set_Grid_Height(4, 0, 1300);
        d->Set_Grid_Height(0, 0, 1700);
        // Called on the patch whose far corner is the shared point. With equal levels it leaves
        // 1000 alone; with a finer fourth patch it settles on 1280 instead of the plain mean 5100
        // / 4 = 1275.
        a->Match_Corners();
        int after_corners = diagonal_level == 2 ? 1000 : 1280;
        EXPECT_EQ(a->Raw_Height(4, 4), after_corners);
        // For equal levels this pass takes the mean of the four copies, 1275. In the mixed case
        // the height stays at 1280, so the two passes do not undo each other.
        a->Match_Edges();
        int expected = diagonal_level == 2 ? 1275 : 1280;
        EXPECT_EQ(a->Raw_Height(4, 4), expected);
        EXPECT_EQ(b->Raw_Height(0, 4), expected);
        EXPECT_EQ(c->Raw_Height(4, 0), expected);
        EXPECT_EQ(d->Raw_Height(0, 0), expected);
    }
}

// Patches of one level meet at the mean of their copies of each shared edge vertex and the
// mean of the four copies of the far corner; copies that agree keep their height.
TEST_F(Stitch_Test, Same_Level_Edges_Meet_At_Their_Means) {
    // A fixed seed repeats the same heights on every run.
    std::mt19937 random(37);
    for (int level = 1; level <= MAX_PATCH_LEVEL; ++level) {
        Patch_Block block(2, 2, {level, level, level, level});
        Terrain_Patch *a = block.At(0, 0), *b = block.At(1, 0), *c = block.At(0, 1),
                      *d = block.At(1, 1);
        const int last = a->Side - 1;
        // Gives the two copies of one edge vertex the same height about half the time, otherwise a
        // gap of 1 to 9, and returns the mean rounded down: 1001 and 1004 give 2005 >> 1 = 1002.
        // The copies are read back, so the mean rests on what the patches stored.
        auto pair = [&](Terrain_Patch* p, int pc, int pr, Terrain_Patch* q, int qc, int qr) {
            int height = 1000 + int(random() % 5000);
            p->Set_Grid_Height(pc, pr, height);
            q->Set_Grid_Height(qc, qr, random() % 2 ? height : height + 1 + int(random() % 9));
            return (p->Raw_Height(pc, pr) + q->Raw_Height(qc, qr)) >> 1;
        };
        std::vector<int> east, south;
        // Stops before the last index, since that vertex belongs to four patches and is averaged
        // over four copies.
        for (int i = 0; i < last; ++i) east.push_back(pair(a, last, i, b, 0, i));
        for (int i = 0; i < last; ++i) south.push_back(pair(a, i, last, c, i, 0));
        a->Set_Grid_Height(last, last, 2000);
        b->Set_Grid_Height(0, last, 2004);
        c->Set_Grid_Height(last, 0, 2008);
        d->Set_Grid_Height(0, 0, level == 4 ? 2000 : 2013);
        // 2000 + 2004 + 2008 = 6012. Adding 2013 gives 8025 >> 2 = 2006; at level 4 the 2000 gives
        // 8012 >> 2 = 2003, so copies that agree diagonally are still averaged with the other two.
        const int corner = (6012 + (level == 4 ? 2000 : 2013)) >> 2;
        // One call on the patch with the lowest column and row must also write the copies held by
        // b, c and d.
        a->Match_Edges();
        for (int i = 0; i < last; ++i) {
            EXPECT_EQ(a->Raw_Height(last, i), east[size_t(i)]) << level << " row " << i;
            EXPECT_EQ(b->Raw_Height(0, i), east[size_t(i)]) << level << " row " << i;
            EXPECT_EQ(a->Raw_Height(i, last), south[size_t(i)]) << level << " column " << i;
            EXPECT_EQ(c->Raw_Height(i, 0), south[size_t(i)]) << level << " column " << i;
        }
        for (Terrain_Patch* p : {a, b, c, d})
            EXPECT_EQ(p->Raw_Height(p == a || p == c ? last : 0, p == a || p == b ? last : 0),
                      corner)
                << level;
    }
}

TEST_F(Stitch_Test, Coarser_Edge_Is_Bisected_And_The_Finer_Side_Interpolated) {
    for (bool fine_west : {true, false}) {
        Patch_Block block(2, 1, fine_west ? std::vector<int>{4, 3} : std::vector<int>{3, 4});
        Terrain_Patch *west = block.At(0, 0), *east = block.At(1, 0);
        Terrain_Patch *fine = fine_west ? west : east, *coarse = fine_west ? east : west;
        // The shared edge is the last column of the west patch and column 0 of the east one; level
        // 4 ends at index 16 and level 3 at 8.
        int fine_column = fine_west ? 16 : 0, coarse_column = fine_west ? 0 : 8;
        std::mt19937 random(7);
        for (int row = 0; row <= 16; ++row)
            fine->Set_Grid_Height(fine_column, row, 1000 + int(random() % 3000));
        for (int row = 0; row <= 8; ++row)
            coarse->Set_Grid_Height(coarse_column, row, 1000 + int(random() % 3000));
        // The call is made on the west patch in both rounds, so it has to settle the edge whether
        // the coarser side is its own or its neighbour's.
        west->Match_Coarser_Edges();
        for (int k = 1; k < 8; ++k) {
            int value = coarse->Raw_Height(coarse_column, k);
            EXPECT_EQ(fine->Raw_Height(fine_column, 2 * k), value) << k;
            // Bisection fixes the middle vertex 4 first, then 2 and 6, then the odd ones. The
            // earlier a vertex is placed, the larger the power of two that divides its height: 8,
            // 4, then 2.
            int multiple = k == 4 ? 8 : k % 2 == 0 ? 4 : 2;
            EXPECT_EQ(value % multiple, 0) << k;
        }
        for (int k = 0; k < 8; ++k) {
            int from = fine->Raw_Height(fine_column, 2 * k),
                to = fine->Raw_Height(fine_column, 2 * k + 2);
            // Integer division cuts toward zero, so an odd difference rounds toward the
            // lower-numbered vertex: from 1000 to 995 gives 1000 - 2 = 998.
            EXPECT_EQ(fine->Raw_Height(fine_column, 2 * k + 1), from + (to - from) / 2) << k;
        }
    }
}

TEST_F(Stitch_Test, Level_One_Next_To_Level_Zero_Is_Not_Bisected) {
    auto* coarse = new Terrain_Patch(32, 0, false);
    coarse->Flatten(10);
    Patch_Block block(1, 1, {1});
    Terrain_Patch* fine = block.At(0, 0);
    // The last argument is the x-max neighbour, which faces column 2 of the level 1 patch.
    fine->Set_Neighbours(nullptr, nullptr, nullptr, coarse);
    fine->Set_Grid_Height(2, 0, 1000);
    fine->Set_Grid_Height(2, 1, 5000);
    fine->Set_Grid_Height(2, 2, 2000);
    fine->Match_Coarser_Edges();
    // A level 0 edge has no inner vertex to bisect. The fine side's middle just becomes the mean
    // of its own ends, (1000 + 2000) / 2, and the 5000 is lost.
    EXPECT_EQ(fine->Raw_Height(2, 1), 1500);
    // Unlinks the coarse patch before its release, so the block is not left pointing at it.
    fine->Set_Neighbours(nullptr, nullptr, nullptr, nullptr);
    coarse->Release();
}

TEST_F(Stitch_Test, Edit_At_A_Corner_Of_Four_Levels_Leaves_No_Crack) {
    Ground_Terrain terrain;
    Zone* zone = terrain->Terrain_Zone;
    // Patches (10, 10), (11, 10), (10, 11), (11, 11) at levels 2, 3, 3, 4 around the corner
    // (352, 352); raising spreads so that no neighbours differ by more than one level.
    auto raise = [&](int column, int row, int times) {
        for (int i = 0; i < times; ++i)
            terrain->Raise_Level_At(32.0f * column + 5, 32.0f * row + 5);
    };
    raise(10, 10, 1);
    raise(11, 10, 2);
    raise(10, 11, 2);
    raise(11, 11, 3);
    ASSERT_EQ(zone->Patch(10, 10)->Level, 2);
    ASSERT_EQ(zone->Patch(11, 10)->Level, 3);
    ASSERT_EQ(zone->Patch(10, 11)->Level, 3);
    ASSERT_EQ(zone->Patch(11, 11)->Level, 4);
    terrain->Compute_Stitch_Codes();
    // The region reaches far past the zone on every side, so all 128 x 128 patches are refreshed
    // before they are checked.
    terrain->Refresh_Region(-2147483647, -2147483647, 2147483647, 2147483647);
    Expect_No_Cracks(zone, 0, 0, 127, 127);

    std::mt19937 random(15);
    struct Edit {
        float x, z, height;
    };
    // The first three edits hit the corner of four levels itself. The 40 that follow fall on even
    // coordinates from 320 to 384, the 2-unit spacing of a level 4 patch, with heights below 400.
    std::vector<Edit> edits = {{352, 352, 37.5f}, {352, 352, 0.3f}, {352, 352, 600.0f}};
    for (int i = 0; i < 40; ++i)
        edits.push_back({float(320 + 2 * (random() % 33)), float(320 + 2 * (random() % 33)),
                         float(random() % 40000) * 0.01f});
    for (const Edit& edit : edits) {
        terrain->Set_Height_At(edit.x, edit.z, edit.height);
        // The region is the edited point alone; the refresh has to widen it to reach every patch
        // that shares the vertex.
        terrain->Refresh_Region(int(edit.x), int(edit.z), int(edit.x), int(edit.z));
        // Covers more patches than the edits touch, so a crack pushed outward into a neighbour is
        // also found.
        Expect_No_Cracks(zone, 8, 8, 13, 13);
        if (HasFatalFailure()) return;
    }
    double plane[4];
    // The cached heights lie 8 units apart, so entry 44 stands for 352 / 8, the corner that was
    // edited.
    EXPECT_NEAR(terrain->Cached_Height(44, 44), Terrain_Height(352, 0, 352, plane), 1e-5);
    zone->Patch(11, 11)->Refresh_Bounds();
    EXPECT_FALSE(zone->Patch(11, 11)->Bounds_Are_Stale());
}

TEST_F(Stitch_Test, Refresh_Outside_The_Zone_Or_On_Space_Changes_Nothing) {
    Ground_Terrain terrain;
    Zone* zone = terrain->Terrain_Zone;
    zone->Patch(0, 0)->Set_Grid_Height(2, 1, 4444);  // x-max edge, not matched with patch (1, 0)
    // The zone ends at 128 * 32 = 4096, so this region stays outside even when grown. The next one
    // ends at -100 + 32 = -68 and misses as well.
    terrain->Refresh_Region(10000, 10000, 20000, 20000);
    terrain->Refresh_Region(-5000, -5000, -100, -100);
    EXPECT_EQ(zone->Patch(0, 0)->Raw_Height(2, 1), 4444);
    terrain->Refresh_Region(-100, -100, -1, -1);  // grown by one patch, reaches patch (0, 0)
    // The neighbour's copy has raw height 1000, so the mean is 5444 >> 1 = 2722.
    EXPECT_EQ(zone->Patch(0, 0)->Raw_Height(2, 1), (4444 + 1000) >> 1);

    Ground_Terrain space(true);
    // A space zone's patch has no grids, so both calls have to leave it alone even though the
    // region covers the whole zone.
    space->Refresh_Region(0, 0, 4096, 4096);
    space->Compute_Stitch_Codes();
    EXPECT_FALSE(space->Terrain_Zone->Patch(0)->Has_Grids());
}

}  // namespace
