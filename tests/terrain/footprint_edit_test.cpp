// Footprint edits against the per-point calls they stand for: random footprints over patches of
// mixed levels (a patch holding objects among them), across patch borders and the zone's edges,
// on the even points of the grid and a unit off them, in both rounding modes, with random skip
// lists and water at mid height that rises now and then. Both terrains must end alike in every
// height, water flag, stale-bounds mark and cached height.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "terrain/footprint_edit.h"
#include "terrain_fixture.h"

namespace {

using terrain_test::Ground_Terrain;

// The patches the random footprints reach: a block at the zone's origin and one at its far
// corner.
std::vector<int> Region_Patches() {
    std::vector<int> indices;
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 6; ++column) {
            indices.push_back(column + ZONE_PATCHES_PER_SIDE * row);
            indices.push_back((127 - column) + ZONE_PATCHES_PER_SIDE * (127 - row));
        }
    return indices;
}

class Footprint_Edit_Test : public terrain_test::Terrain_Test {
protected:
    // The same mixed ground on both terrains: random levels 0..4 and heights.
    void Shape_Alike(std::mt19937& random) {
        std::uniform_int_distribution<int> level(0, 4), raw(0, 3000);
        for (int index : Region_Patches()) {
            int raise = level(random) - 1;  // the zone's patches start at level 1
            std::vector<int> heights;
            for (Terrain* t : {per_point.terrain, footprint.terrain}) {
                Terrain_Patch* patch = t->Terrain_Zone->Patch(index);
                if (raise < 0) patch->Lower_Level();
                for (int i = 0; i < raise; ++i) patch->Raise_Level(0);
            }
            int side = per_point->Terrain_Zone->Patch(index)->Side;
            for (int i = 0; i < side * side; ++i) heights.push_back(raw(random));
            for (Terrain* t : {per_point.terrain, footprint.terrain}) {
                Terrain_Patch* patch = t->Terrain_Zone->Patch(index);
                for (int i = 0; i < side * side; ++i)
                    patch->Set_Grid_Height(i % side, i / side, heights[i]);
            }
        }
        // A patch holding objects takes no edits; its neighbours still echo towards it.
        for (Terrain* t : {per_point.terrain, footprint.terrain})
            t->Terrain_Zone->Patch(2, 1)->Static_Colliders = new Linked_List;
        Set_Water_Level(15);  // refreshes the current terrain only
        per_point->Refresh_Water_Flags();
    }

    void Expect_Alike(const char* when) {
        SCOPED_TRACE(when);
        for (int index : Region_Patches()) {
            Terrain_Patch* a = per_point->Terrain_Zone->Patch(index);
            Terrain_Patch* b = footprint->Terrain_Zone->Patch(index);
            ASSERT_EQ(a->Side, b->Side);
            for (int i = 0; i < a->Vertex_Count; ++i)
                ASSERT_EQ(a->Heights[i], b->Heights[i]) << "patch " << index << " vertex " << i;
            ASSERT_EQ(a->Water_Flag, b->Water_Flag) << "patch " << index;
            ASSERT_EQ(a->Bounds_Are_Stale(), b->Bounds_Are_Stale()) << "patch " << index;
        }
        for (int i : {0, 1, 2, 3, 8, 15, 500, 508, 511})
            for (int j : {0, 1, 2, 5, 9, 20, 505, 511})
                ASSERT_EQ(per_point->Cached_Height(i, j), footprint->Cached_Height(i, j));
    }

    Ground_Terrain per_point, footprint;
};

// A height from the old one and the point, as the brushes make them: raised by whole
// hundredths, lowered, pulled towards a mean, or set.
float New_Height(int kind, float old, int row, int column) {
    switch (kind) {
    case 0: return float((int((double(old) + 0.13 * (row + 1)) * 100) & 0x7FFF) * double(0.01f));
    case 1: return old - 0.295f * float(column % 3);
    case 2: return old + 0.5f * (12.5f - old);
    default: return 7.25f + float(row);
    }
}

TEST_F(Footprint_Edit_Test, Random_Footprints_End_As_The_Per_Point_Calls_Do) {
    std::mt19937 random(37);
    Shape_Alike(random);
    Expect_Alike("shaped");
    std::uniform_int_distribution<int> start(-20, 200), size(0, 16), kind(0, 3), coin(0, 3);
    for (int round = 0; round < 400; ++round) {
        Rounding_Mode_Scope mode(round % 3 == 0 ? Rounding_Mode::Nearest_Even
                                                : Rounding_Mode::Toward_Minus_Infinity);
        Footprint_Grid grid;
        grid.X_First = 2 * start(random);
        grid.Z_First = 2 * start(random);
        if (round % 4 == 1) grid.X_First = 4096 - 2 * start(random) % 64;  // the far corner
        if (round % 4 == 1) grid.Z_First = 4096 - 2 * start(random) % 64;
        if (round % 5 == 2) ++grid.X_First;  // points between the vertices of the finest level
        if (round % 7 == 3) ++grid.Z_First;
        grid.X_Last = grid.X_First + 2 * size(random);
        grid.Z_Last = grid.Z_First + 2 * size(random);
        std::vector<int32_t> skip(size_t(grid.Points()));
        for (int32_t& entry : skip) entry = coin(random) == 0 ? -1 : 0;
        const bool with_skips = round % 2 == 0;
        const int how = kind(random);
        if (round % 50 == 25) {
            // The water moves without a refresh: each patch recounts at its next store.
            Current_Terrain = nullptr;
            Set_Water_Level(round % 100 == 25 ? 0.0f : 15.0f);
        }

        const int columns = grid.Columns();
        for (int j = 0; j < grid.Points(); ++j) {
            if (with_skips && skip[size_t(j)] == -1) continue;
            int row = j / columns, column = j % columns;
            float x = grid.X_Of(column), z = grid.Z_Of(row);
            per_point->Set_Height_At(
                x, z, New_Height(how, per_point->Vertex_Height_At(x, 0, z), row, column));
        }
        footprint->Edit_Heights(
            grid, with_skips ? skip.data() : nullptr,
            [&](float old, int row, int column) { return New_Height(how, old, row, column); });
        Expect_Alike(("round " + std::to_string(round)).c_str());

        std::vector<float> read, expected;
        footprint->Read_Heights(grid, [&](float h) { read.push_back(h); });
        for (int j = 0; j < grid.Points(); ++j)
            expected.push_back(
                per_point->Vertex_Height_At(grid.X_Of(j % columns), 0, grid.Z_Of(j / columns)));
        ASSERT_EQ(read, expected) << "round " << round;
    }
    for (Terrain* t : {per_point.terrain, footprint.terrain})
        t->Refresh_Region(-2147483647, -2147483647, 2147483647, 2147483647);
    Expect_Alike("refreshed");
}

TEST_F(Footprint_Edit_Test, A_Space_Terrain_Or_An_Empty_Footprint_Changes_Nothing) {
    Ground_Terrain space(true);
    Footprint_Grid grid{0, 0, 30, 30};
    int calls = 0;
    space->Edit_Heights(grid, nullptr, [&](float, int, int) { return ++calls, 50.0f; });
    EXPECT_EQ(space->Vertex_Height_At(10, 0, 10), 0.0f);
    std::vector<float> read;
    space->Read_Heights(grid, [&](float h) { read.push_back(h); });
    EXPECT_EQ(read, std::vector<float>(16 * 16, 0.0f));

    Footprint_Grid empty{40, 40, 38, 60};  // x runs backwards: no points
    EXPECT_EQ(empty.Points(), 0);
    footprint->Edit_Heights(empty, nullptr, [&](float, int, int) { return ++calls, 50.0f; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(footprint->Vertex_Height_At(40, 0, 40), 10.0f);
}

}  // namespace
