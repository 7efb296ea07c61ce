// Whole frames of the terrain view as start-up leaves it (an empty ground terrain, the world's
// default fog and the camera's default sun, the Elevator brush with the orbit camera around
// it), presented through the headless backend and compared with golden images.
#include <gtest/gtest.h>

#include <string>

#include <cstring>
#include <initializer_list>

#include "Landshaper/editor_input.h"
#include "render/D3DClass.h"
#include "support/raster_canvas.h"
#include "terrain/terrain.h"
#include "util/key_state.h"
#include "view_fixture.h"

namespace {

class Terrain_View_Frame : public test_support::Editor_Views_Test {
protected:
    // The brush stands on the ground at (x, z), as it does once it has moved.
    void Put_Brush_On_Ground(double x, double z) {
        double plane[4];
        Matrix_4x3& at = terrain_view->Current_Brush->Matrix;
        at.m[3][0] = x, at.m[3][2] = z;
        at.m[3][1] = terrain_view->View_Terrain->Ground_Height(x, 0, z, plane);
    }
    void Run_Frames(int count, std::initializer_list<uint8_t> held = {}) {
        std::memset(Key_State, 0, sizeof Key_State);
        for (uint8_t key : held) Key_State[key] = KEY_DOWN_BIT;
        for (int i = 0; i < count; ++i) ASSERT_EQ(terrain_view->Run_Frame(), 1);
        std::memset(Key_State, 0, sizeof Key_State);
    }
    std::string Compare(const char* golden) const {
        const Headless_Frame& frame = (*ui)->Last_Frame();
        if (frame.width != 640 || frame.height != 480) return "no 640 x 480 frame presented";
        return test_support::Compare_Pixels_With_Golden(
            std::string(LS_TEST_DIR) + "/view_golden/" + golden, frame.pixels.data(), frame.width,
            frame.height, frame.width);
    }
};

TEST_F(Terrain_View_Frame, The_Start_Up_View_Matches_Its_Golden_Image) {
    // A frame presents the one before it: the second call shows the first scene. The brush
    // stands at its start, below the flat ground, which the camera sees from underneath.
    Run_Frames(2);
    EXPECT_EQ(Compare("terrain_view_start.png"), "");
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Terrain_View_Frame, The_Ground_Seen_From_Above_Fades_Into_The_Fog) {
    Put_Brush_On_Ground(2048, 2048);
    Run_Frames(12, {VK_MENU, VK_UP});  // 30 degrees down onto the ground
    Run_Frames(160);                   // the camera settles
    EXPECT_EQ(Compare("terrain_view_ground.png"), "");
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Terrain_View_Frame, The_Largest_Footprint_Lies_On_Flat_Ground) {
    for (int i = 0; i < 7; ++i) terrain_view->Current_Brush->Resize(1);
    Put_Brush_On_Ground(2048, 2048);
    Run_Frames(12, {VK_MENU, VK_UP});
    Run_Frames(160);
    EXPECT_EQ(Compare("footprint_flat.png"), "");
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Terrain_View_Frame, The_Footprint_Follows_Ground_Raised_By_The_Gaussian_Brush) {
    Terrain* terrain = terrain_view->View_Terrain;
    for (int level = 1; level < 4; ++level) {
        for (float dz : {-32.0f, 0.0f, 32.0f})
            for (float dx : {-32.0f, 0.0f, 32.0f}) terrain->Raise_Level_At(2048 + dx, 2048 + dz);
    }
    terrain->Compute_Stitch_Codes();
    terrain_view->Select_Brush(BRUSH_GAUSSIAN);
    Brush* gaussian = terrain_view->Current_Brush;
    for (int i = 0; i < 7; ++i) gaussian->Resize(1);
    gaussian->Value = 0.5f;
    Put_Brush_On_Ground(2050, 2046);
    gaussian->Compute_Footprint();
    Mouse_Held = MOUSE_LEFT_BIT;
    Run_Frames(12, {VK_MENU, VK_UP});  // a bump of 6 units under the brush
    Mouse_Held = 0;
    Run_Frames(160);
    EXPECT_NEAR(terrain->Vertex_Height_At(2050, 0, 2046), 16.0, 0.01);
    EXPECT_EQ(Compare("footprint_raised.png"), "");
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Terrain_View_Frame, The_Object_View_Without_An_Object_Shows_Blue) {
    ASSERT_EQ(object_view->Run_Frame(), 1);
    const Headless_Frame& frame = (*ui)->Last_Frame();
    ASSERT_FALSE(frame.pixels.empty());
    for (int i : {0, 640 * 240 + 320, 640 * 480 - 1}) EXPECT_EQ(frame.pixels[i], 0x001F) << i;
}

}  // namespace
