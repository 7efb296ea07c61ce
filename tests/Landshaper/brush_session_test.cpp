// The terrain brushes in whole editor sessions: the program started on the samples, the brush
// steered by the arrow keys and the mouse, raised with the left button and Enter, lowered with
// the right one, resized with the numeric pad, its delta set in Brush Attributes; the Smooth
// brush's click, the Texture brush painting a texture chosen from the samples (its orientation
// from the seeded generator) and turned by F5 and F6, the Surface Quality and Poly brushes.
// Probes (the key "P") read the terrain between the steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Landshaper/brush.h"
#include "Landshaper/surface_quality_brush.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/texture_brush.h"
#include "platform/random.h"
#include "render/material.h"
#include "session_fixture.h"
#include "terrain/terrain.h"
#include "terrain/terrain_vertex.h"

namespace {

class Brush_Session : public test_support::Landshaper_Session_Test {
protected:
    void SetUp() override {
        Landshaper_Session_Test::SetUp();
        Copy_Samples();
        Force_Rand_Seed(37);
    }
    void TearDown() override {
        Clear_Forced_Rand_Seed();
        Landshaper_Session_Test::TearDown();
    }
    static Brush* Current() { return Main_Terrain_View->Current_Brush; }
    static Terrain* Ground() { return Main_Terrain_View->View_Terrain; }
    // The stored heights of the current brush's footprint points, row by row.
    static std::vector<int> Footprint_Raw() {
        std::vector<int> raw;
        Footprint_Grid grid = Current()->Grid();
        for (int j = 0; j < grid.Points(); ++j) {
            float x = grid.X_Of(j % grid.Columns()), z = grid.Z_Of(j / grid.Columns());
            Terrain_Patch* patch = Ground()->Terrain_Zone->Patch_At(x, z);
            raw.push_back(patch->Heights[patch->Vertex_Index(x, z)]);
        }
        return raw;
    }
};

TEST_F(Brush_Session, The_Elevator_Follows_Keys_And_Mouse_And_Raises_And_Lowers_The_Ground) {
    std::vector<std::vector<int>> heights;
    std::vector<double> xs, zs;
    std::vector<int> widths;
    std::vector<float> values;
    Probe = [&] {
        heights.push_back(Footprint_Raw());
        xs.push_back(Current()->Matrix.m[3][0]);
        zs.push_back(Current()->Matrix.m[3][2]);
        widths.push_back(Current()->Width);
        values.push_back(Current()->Value);
    };
    int status =
        Run("frames 2\n"
            "key down LEFT\nframes 10\nkey up LEFT\n"  // onto the ground, 1 unit a frame
            "key F11\nkey F11\nkey F11\n"              // the patch under it at level 4
            "mouse move 320 240\nframes 2\n"           // the pointer at the centre: no step
            "key P\n"
            "mouse down left 320 240\nframes 3\nmouse up left 320 240\nframes 2\n"
            "key P\n"
            "key RETURN\nframes 2\n"  // Enter is the left button
            "key P\n"
            "mouse down right 320 240\nframes 1\nmouse up right 320 240\nframes 2\n"
            "key P\n"
            "key ADD\nframes 2\n"
            "menu 40058\ndialog 127\nspin 1004 up 4\nclick 1\n"
            "mouse down left 320 240\nmouse up left 320 240\nframes 2\n"
            "key P\n"
            "mouse move 420 240\nframes 1\nmouse move 320 240\nframes 2\n"
            "key P\n"
            "menu 40064\n");
    EXPECT_EQ(status, 0);
    ASSERT_EQ(heights.size(), 6u);
    EXPECT_EQ(heights[0], std::vector<int>(9, 1000)) << "the flat sample ground";
    EXPECT_GT(xs[0] + zs[0], 20.0 + 9) << "the keys moved the brush";
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(xs[i], xs[0]);
        EXPECT_EQ(zs[i], zs[0]);
    }
    // Each frame with the button down raises the footprint by the delta, 0.1.
    EXPECT_EQ(heights[1], std::vector<int>(9, 1040));
    EXPECT_EQ(heights[2], std::vector<int>(9, 1050));
    EXPECT_EQ(heights[3], std::vector<int>(9, 1030));
    // The numeric-pad plus grew the footprint to 8, Brush Attributes made the delta 0.5.
    EXPECT_EQ(widths[4], 8);
    EXPECT_FLOAT_EQ(values[4], 0.5f);
    ASSERT_EQ(heights[4].size(), 25u);
    EXPECT_EQ(heights[4][12], 1030 + 50) << "the centre";
    EXPECT_EQ(heights[4][0], 1000 + 50) << "a corner, beyond the small footprint";
    // 100 pixels from the centre step the brush 1 unit in each frame until the next message:
    // the frame after the move and the one of "frames 1".
    EXPECT_NEAR(std::hypot(xs[5] - xs[4], zs[5] - zs[4]), 2.0, 1e-9) << "the mouse step";
    EXPECT_TRUE(ui->Boxes().empty());
}

TEST_F(Brush_Session, Smooth_Texture_Surface_And_Poly_Brushes_Paint_What_Their_Parts_Say) {
    std::vector<int> smoothed;
    uint32_t rand_before_paint = 0;
    std::string painted_texture;
    int rotation_after_paint = -1, mirror_after_paint = -1, rotation_after_f6 = -1,
        mirror_after_f5 = -1;
    int surface_type = -1;
    int flips = -1;
    auto patch = [] {
        const double* at = Current()->Matrix.m[3];
        return Ground()->Terrain_Zone->Patch_At(float(at[0]), float(at[2]));
    };
    auto quadrant = [&] {
        const double* at = Current()->Matrix.m[3];
        return patch()->Quadrant_Of(float(at[0]), float(at[2]));
    };
    std::vector<std::function<void()>> probes = {
        [&] {  // a bump under the Smooth brush, which the next click pulls halfway down
            const double* at = Current()->Matrix.m[3];
            Ground()->Set_Height_At(float(at[0]), float(at[2]), 19);
            Current()->Value = 0.5f;
        },
        [&] { smoothed = Footprint_Raw(); },
        [&] { rand_before_paint = Rand_State(); },
        [&] {
            Material* texture = patch()->Quadrant_Textures[quadrant()];
            painted_texture = texture ? texture->Texture_File_Name : "";
            rotation_after_paint = patch()->Rotations[quadrant()];
            mirror_after_paint = (patch()->Mirror_A_Bits >> quadrant()) & 1;
        },
        [&] {
            rotation_after_f6 = patch()->Rotations[quadrant()];
            mirror_after_f5 = ((patch()->Mirror_A_Bits >> quadrant()) & 1) +
                              2 * ((patch()->Mirror_B_Bits >> quadrant()) & 1);
        },
        [&] { static_cast<Surface_Quality_Brush*>(Current())->Surface_Type = 6; },
        [&] {
            const double* at = Current()->Matrix.m[3];
            surface_type = Ground()->Surface_Type_At(float(at[0]), float(at[2]));
        },
        [&] {
            const double* at = Current()->Matrix.m[3];
            int ex = int(at[0]) & ~1, ez = int(at[2]) & ~1;
            flips = 0;
            for (int x = ex - 2; x < ex + 2; x += 2)
                for (int z = ez - 2; z < ez + 2; z += 2) {
                    Terrain_Patch* p = Ground()->Terrain_Zone->Patch_At(float(x), float(z));
                    flips += (p->Attributes[p->Vertex_Index(float(x) + 0.1f, float(z) + 0.5f)] &
                              ATTRIBUTE_DIAGONAL_FLIP) != 0;
                }
        },
    };
    size_t next_probe = 0;
    Probe = [&] {
        if (next_probe < probes.size()) probes[next_probe++]();
    };
    int status =
        Run("frames 2\nkey down LEFT\nframes 10\nkey up LEFT\nmouse move 320 240\n"
            "key F11\nkey F11\nkey F11\n"  // level 4 under the brush
            "menu 40056\nframes 1\n"       // Smooth
            "key P\n"
            "mouse down left 320 240\nframes 3\nmouse up left 320 240\nframes 1\n"
            "key P\n"
            "menu 40047\nchoose \"grass.bmp\"\n"  // a texture for the Texture brush
            "key F4\nframes 1\nmouse move 320 240\n"
            "key P\n"
            "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
            "key P\n"
            "key F6\nkey F5\nkey F5\nframes 1\n"
            "key P\n"
            "menu 40083\nframes 1\n"  // Surface Quality
            "key P\n"
            "mouse down right 320 240\nmouse up right 320 240\nframes 1\n"
            "key P\n"
            "menu 40126\nframes 2\n"  // Poly
            "mouse down right 320 240\nframes 2\nmouse up right 320 240\nframes 2\n"
            "key P\n"
            "menu 40064\n");
    EXPECT_EQ(status, 0);
    ASSERT_EQ(next_probe, probes.size());
    // Nine points at 10 and one at 19 have the mean 11; one click moves each halfway there.
    std::vector<int> expected(9, 1050);
    expected[4] = 1500;
    EXPECT_EQ(smoothed, expected);
    EXPECT_EQ(painted_texture, "grass.bmp");
    Srand(rand_before_paint);
    const int turns = Rand() % 4, mirrored = Rand() % 2;
    EXPECT_EQ(rotation_after_paint, turns);
    EXPECT_EQ(mirror_after_paint, mirrored);
    EXPECT_EQ(rotation_after_f6, (turns + 1) % 4);
    const int mirror_steps[] = {0, 1, 3, 2};  // (a, b): (0,0) -> (1,0) -> (1,1) -> (0,1)
    EXPECT_EQ(mirror_after_f5, mirror_steps[(mirrored + 2) % 4]);
    EXPECT_EQ(surface_type, 6);
    EXPECT_EQ(flips, 4) << "the four cells under the Poly brush";
    EXPECT_TRUE(ui->Boxes().empty());
}

}  // namespace
