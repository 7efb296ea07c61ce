// One whole frame of the terrain view as start-up leaves it (an empty ground terrain, the
// world's default fog and the camera's default sun, the Elevator brush at its start with the
// orbit camera around it), presented through the headless backend and compared with a golden
// image.
#include <gtest/gtest.h>

#include <string>

#include "render/D3DClass.h"
#include "support/raster_canvas.h"
#include "view_fixture.h"

namespace {

using Terrain_View_Frame = test_support::Editor_Views_Test;

TEST_F(Terrain_View_Frame, The_Start_Up_View_Matches_Its_Golden_Image) {
    // A frame presents the one before it: the second call shows the first scene.
    ASSERT_EQ(terrain_view->Run_Frame(), 1);
    ASSERT_EQ(terrain_view->Run_Frame(), 1);
    const Headless_Frame& frame = (*ui)->Last_Frame();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(test_support::Compare_Pixels_With_Golden(
                  std::string(LS_TEST_DIR) + "/view_golden/terrain_view_start.png",
                  frame.pixels.data(), frame.width, frame.height, frame.width),
              "");
    EXPECT_TRUE((*ui)->Boxes().empty());
}

TEST_F(Terrain_View_Frame, The_Object_View_Without_An_Object_Shows_Blue) {
    ASSERT_EQ(object_view->Run_Frame(), 1);
    const Headless_Frame& frame = (*ui)->Last_Frame();
    ASSERT_FALSE(frame.pixels.empty());
    for (int i : {0, 640 * 240 + 320, 640 * 480 - 1}) EXPECT_EQ(frame.pixels[i], 0x001F) << i;
}

}  // namespace
