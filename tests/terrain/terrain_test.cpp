/*
 * Puts a terrain through height queries and edits and checks what later reads report. The ground
 * is 128 by 128 patches of 32 units each, stored row by row along x, with a sentinel patch after
 * them at index 16384. A point outside the square resolves to the sentinel, so a lookup still gets
 * a patch, while edits have to leave that patch unchanged. Heights are stored in hundredths: 10.0
 * reads back raw as 1000. Terrain_Height takes no terrain argument and works on the current one,
 * so each test needs its terrain in place before it queries.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "terrain_fixture.h"

using terrain_test::Ground_Terrain;

namespace {

class Terrain_World_Test : public terrain_test::Terrain_Test {};

TEST_F(Terrain_World_Test, New_Ground_Terrain) {
    Ground_Terrain terrain;
    EXPECT_EQ(terrain->Memory_Size(), 13046120);
    Zone* zone = terrain->Terrain_Zone;
    EXPECT_EQ(zone->Sentinel_Index, 16384);
    EXPECT_EQ(zone->Extent_X_Max, 4096);
    // The two ends of the first row, a patch in the middle and the last patch all have to start
    // out the same.
    for (int index : {0, 127, 5000, 16383}) {
        Terrain_Patch* patch = zone->Patch(index);
        EXPECT_EQ(patch->Level, 1);
        EXPECT_EQ(patch->Raw_Height(2, 2), 1000);
        EXPECT_EQ(patch->Attribute(1, 1), 0);
        EXPECT_EQ(patch->Highest_Height, 10);
    }
    EXPECT_EQ(zone->Sentinel()->Level, 0);
    EXPECT_EQ(zone->Sentinel()->Neighbour(NEIGHBOUR_XMAX), nullptr);
    // A step along x adds 1 to the index and a step along z adds 128. Sides on the edge of the
    // square answer null, not the sentinel.
    EXPECT_EQ(zone->Patch(0)->Neighbour(NEIGHBOUR_XMIN), nullptr);
    EXPECT_EQ(zone->Patch(0)->Neighbour(NEIGHBOUR_XMAX), zone->Patch(1));
    EXPECT_EQ(zone->Patch(0)->Neighbour(NEIGHBOUR_ZMAX), zone->Patch(128));
    EXPECT_EQ(zone->Patch(16383)->Neighbour(NEIGHBOUR_ZMAX), nullptr);
    EXPECT_EQ(terrain->Normal_Count, 1);
    EXPECT_EQ(terrain->Memory_Size() - zone->Memory_Size(), TERRAIN_FIXED_MEMORY_SIZE);
}

TEST_F(Terrain_World_Test, Height_Query_Inside_And_Outside) {
    Ground_Terrain terrain;
    double plane[4];
    for (double x : {0.0, 17.3, 2048.0, 4095.9}) {
        EXPECT_NEAR(Terrain_Height(x, 0, x / 2, plane), 10.0, 1e-9) << x;
        // Inside the square the upward part of the normal is 0.9999999; the outside answers below
        // give exactly 1.0, which shows that they take another path.
        EXPECT_DOUBLE_EQ(plane[1], 0.9999999);
    }
    EXPECT_EQ(Terrain_Height(-1, 0, 50, plane), 10.0);
    EXPECT_EQ(plane[1], 1.0);
    // The plane satisfies normal times point plus plane[3] = 0, so level ground at 10 gives -10.
    EXPECT_EQ(plane[3], -10.0);
    EXPECT_EQ(Terrain_Height(5000, 0, 50, plane), 10.0);
    terrain->Terrain_Zone->Patch(0)->Flatten(20);
    EXPECT_NEAR(Terrain_Height(5, 0, 5, plane), 20.0, 1e-9);
}

TEST_F(Terrain_World_Test, Patch_Index_Of_Border_And_Outside_Points) {
    Ground_Terrain terrain;
    Zone* zone = terrain->Terrain_Zone;
    struct Case {
        float x, z;
        int index;
    };
    // The index is row * 128 + column. For (4100, 100) the column is 128 and the row 3; without a
    // range check that would be 512, the first patch of row 4. NaN, infinities and values too
    // large for an int also have to end at the sentinel.
    for (Case c :
         {Case{4100, 100, 16384}, Case{5000, 100, 16384}, Case{31.9f, 0, 0}, Case{32.0f, 0, 1},
          Case{-0.5f, 0, 16384}, Case{0, 0, 0}, Case{4095.9f, 4095.9f, 16383}, Case{4096, 0, 16384},
          Case{0, 32, 128}, Case{1e20f, 0, 16384}, Case{-1e20f, 5, 16384}, Case{NAN, 5, 16384},
          Case{INFINITY, 5, 16384}}) {
        EXPECT_EQ(zone->Patch_Index(c.x, c.z), c.index) << c.x << ", " << c.z;
    }
    EXPECT_EQ(Patch_Coordinate(4096), 128);
    EXPECT_EQ(Patch_Coordinate(31.9f), 0);
    // Rounding goes down, not toward zero; otherwise -0.5 would land in patch 0 and count as
    // inside.
    EXPECT_EQ(Patch_Coordinate(-0.5f), -1);
}

TEST_F(Terrain_World_Test, Per_Point_Edits_Skip_The_Sentinel) {
    Ground_Terrain terrain;
    terrain->Set_Height_At(-10, -10, 50);
    terrain->Set_Surface_Type_At(5000, 5, 3);
    terrain->Raise_Level_At(-1, 5);
    EXPECT_EQ(terrain->Terrain_Zone->Sentinel()->Raw_Height(0, 0), 1000);
    EXPECT_EQ(terrain->Terrain_Zone->Sentinel()->Level, 0);
    EXPECT_EQ(terrain->Surface_Type_At(5000, 5), 0);
    EXPECT_EQ(terrain->Vertex_Height_At(-3, 7, 4), 0.0f);

    terrain->Set_Height_At(64, 64, 30);
    EXPECT_NEAR(terrain->Vertex_Height_At(64, 0, 64), 30.0, 1e-5);
    // Patches keep their own copy of shared border vertices. The point (64, 64) is the corner of
    // four patches, vertex 2 of column or row 1 and vertex 0 of column or row 2, and an edit has
    // to write all four copies.
    for (int column : {1, 2})
        for (int row : {1, 2})
            EXPECT_EQ(terrain->Terrain_Zone->Patch(column, row)
                          ->Raw_Height(column == 1 ? 2 : 0, row == 1 ? 2 : 0),
                      3000);
    terrain->Set_Surface_Type_At(70, 70, 4);
    EXPECT_EQ(terrain->Surface_Type_At(70, 70), 4);
    terrain->Replace_Surface_Type(4, 2);
    EXPECT_EQ(terrain->Surface_Type_At(70, 70), 2);
    terrain->Raise_Level_At(70, 70);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(2, 2)->Level, 2);
    terrain->Lower_Level_At(70, 70);
    EXPECT_EQ(terrain->Terrain_Zone->Patch(2, 2)->Level, 1);
    terrain->Set_Patch_Height(100, 100, 12);
    // 127.9 still belongs to patch 3, which runs from 96 up to but not including 128.
    EXPECT_NEAR(terrain->Vertex_Height_At(127.9f, 0, 96), 12.0, 1e-5);
}

TEST_F(Terrain_World_Test, Height_Cache_Follows_Edits) {
    Ground_Terrain terrain;
    EXPECT_EQ(terrain->Cached_Height(512, 0), 1e30f);
    EXPECT_EQ(terrain->Cached_Height(-1, 0), 1e30f);
    EXPECT_EQ(terrain->Cached_Height(0, 511), 10.0f);
    int i, j;
    // Cells are 8 units apart: 39.6 / 8 = 4.95 gives cell 5, so the position is not simply cut
    // down to 4.
    Terrain::Height_Cache_Cell(39.6f, 8.0f, &i, &j);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(j, 1);
    // Converting such values straight to int is undefined, so they have to come out as a cell
    // outside the cache, which reads as 1e30.
    Terrain::Height_Cache_Cell(1e30f, NAN, &i, &j);
    EXPECT_EQ(terrain->Cached_Height(i, j), 1e30f);
    terrain->Set_Height_At(48, 16, 30);
    EXPECT_NEAR(terrain->Cached_Height(6, 2), 30.0, 1e-5);
    // Cell (6, 1) is the point (48, 8), halfway between vertices at 10 and 30. Cell (5, 1) is the
    // middle of a square whose diagonal joins two vertices still at 10, so it stays at 10.
    EXPECT_NEAR(terrain->Cached_Height(6, 1), 20.0, 1e-5);
    EXPECT_NEAR(terrain->Cached_Height(5, 1), 10.0, 1e-5);
    terrain->Set_Height_At(1024, 1024, 25);  // the corner of four patches
    terrain->Refresh_Region(1024, 1024, 1024, 1024);
    EXPECT_NEAR(terrain->Cached_Height(128, 128), terrain->Vertex_Height_At(1024, 0, 1024), 1e-5);
}

TEST_F(Terrain_World_Test, Space_Terrain_Has_No_Ground) {
    Ground_Terrain terrain(true);
    // The sevens show that the query leaves the plane untouched when there is no ground; the
    // height returned is the y passed in.
    double plane[4] = {7, 7, 7, 7};
    EXPECT_EQ(Terrain_Height(100, 7.5, 100, plane), 7.5);
    EXPECT_EQ(plane[0], 7);
    EXPECT_EQ(terrain->Surface_Type_At(100, 100), 0);
    terrain->Set_Height_At(100, 100, 50);
    EXPECT_EQ(terrain->Vertex_Height_At(100, 3.25f, 100), 3.25f);
    EXPECT_FALSE(terrain->Terrain_Zone->Patch(0)->Has_Grids());
    // Without grids a patch takes 4 * 52 + 264 = 472 bytes.
    EXPECT_EQ(terrain->Memory_Size(), 16384 * (4 * 52 + 264) + TERRAIN_FIXED_MEMORY_SIZE);
}

TEST_F(Terrain_World_Test, Without_A_Zone) {
    Ground_Terrain terrain;
    // From here on each call has to cope with a terrain that has no zone: queries answer level
    // ground at 0 and edits do nothing.
    terrain->Destroy_Zone();
    double plane[4];
    EXPECT_EQ(Terrain_Height(100, 5, 100, plane), 0.0);
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[1], 1);
    EXPECT_EQ(plane[3], 0);
    terrain->Set_Height_At(5, 5, 5);
    terrain->Refresh_Region(0, 0, 100, 100);
    EXPECT_EQ(terrain->Surface_Type_At(5, 5), 0);
    EXPECT_EQ(terrain->Memory_Size(), TERRAIN_FIXED_MEMORY_SIZE);
    Current_Terrain = nullptr;
    EXPECT_EQ(Terrain_Height(1, 2, 3, plane), 0.0);
}

TEST_F(Terrain_World_Test, Owned_Objects_Are_Released) {
    auto* terrain = new Terrain();
    auto* kept = new Material();
    // This reference belongs to the test and has to outlive the ones the two lists give up when
    // the terrain goes.
    kept->Add_Ref();
    terrain->Object_Lists[2]->Append(kept);
    terrain->Textures->Append(kept);
    EXPECT_STREQ(Water_Material->Texture_File_Name, "qm44sa1.bmp");
    EXPECT_STREQ(terrain->Name, "Terrain");
    EXPECT_EQ(terrain->Textures->At(0), kept);
    EXPECT_EQ(terrain->Textures->At(1), nullptr);
    terrain->Release();
    EXPECT_EQ(kept->Get_Ref(), 1u);
    EXPECT_EQ(Water_Material, nullptr);
    kept->Release();
}

}  // namespace
