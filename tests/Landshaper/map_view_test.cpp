// The 2-D map view's functions on the view start-up makes: the colours of the height bands, the
// clipped exclusive-or lines, the elevation map drawn from the terrain with the brush box, the
// scrolling by the arrow keys within the map, the zoom, and the camera tool that moves the brush
// to the clicked point.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/map_view.h"
#include "platform/ui/window.h"
#include "render/graphbuf.h"
#include "terrain/terrain.h"
#include "util/key_state.h"
#include "view_fixture.h"

namespace {

TEST(Height_Colour, Runs_Blue_Magenta_Red_Green_Yellow_White_One_Band_Per_256_Steps) {
    struct Case {
        double height;
        uint16_t colour;
    };
    // a = 14 x height; band = a / 256; f = a - 256 x band.
    for (const Case& c : {
             Case{0, 0x001F},     // band 0: blue
             Case{10, 0x881F},    // a 140: red rising over the blue
             Case{18.3, 0xF81F},  // a 256: band 1, magenta
             Case{30, 0xF80B},    // a 420, f 164: blue falling
             Case{40, 0xC980},    // a 560, band 2, f 48: red falling, green rising
             Case{60, 0x4FE0},    // a 840, band 3, f 72: red rising over green
             Case{75, 0xFFE3},    // a 1050, band 4, f 26: blue rising over yellow
             Case{100, 0xFFFF},   // band 5: white
             Case{1e12, 0xFFFF},  // far above: still white
             Case{-5, 0x001F},    // below 0: band 0 with f 0
             Case{-1e12, 0x001F},
         })
        EXPECT_EQ(Height_Colour(c.height), c.colour) << c.height;
}

// A small 16-bit buffer that lines are drawn into.
struct Small_Buffer {
    explicit Small_Buffer(int width, int height) : pixels(size_t(width * height), 0) {
        image.Width = width, image.Height = height, image.Bytes_Per_Pixel = 2;
        image.Pixels = pixels.data();
    }
    // The rows as strings: '#' for a set pixel.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int y = 0; y < image.Height; ++y) {
            std::string row;
            for (int x = 0; x < image.Width; ++x)
                row += pixels[size_t(y * image.Width + x)] ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    Locked_Image image;
    std::vector<uint16_t> pixels;
};

TEST(Draw_Clipped_Line, Draws_Bresenham_Lines_Cut_To_The_Rectangle_With_Exclusive_Or) {
    using Rows = std::vector<std::string>;
    struct Case {
        int x0, y0, x1, y1;
        Rows rows;
    };
    for (const Case& c : {
             Case{1, 1, 4, 1, {"......", ".####.", "......", "......"}},
             Case{0, 0, 5, 3, {"#.....", ".##...", "...##.", ".....#"}},
             Case{-3, 2, 9, 2, {"......", "......", "######", "......"}},  // cut at both sides
             Case{2, -5, 2, 10, {"..#...", "..#...", "..#...", "..#..."}},
             Case{-4, -4, -1, 8, {"......", "......", "......", "......"}},  // wholly left
             Case{7, 0, 9, 3, {"......", "......", "......", "......"}},     // wholly right
             Case{-2, -2, 3, 3, {"#.....", ".#....", "..#...", "...#.."}},   // cut at a corner
         }) {
        Small_Buffer buffer(6, 4);
        Draw_Clipped_Line(buffer.image, 6, 4, c.x0, c.y0, c.x1, c.y1, 0xFFFF);
        EXPECT_EQ(buffer.Rows(), c.rows) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    // Drawn again, the line goes: every pixel is exclusive-ored.
    Small_Buffer buffer(6, 4);
    buffer.pixels[7] = 0x0F0F;
    Draw_Clipped_Line(buffer.image, 6, 4, 0, 1, 5, 1, 0x00FF);
    EXPECT_EQ(buffer.pixels[7], 0x0FF0);
    Draw_Clipped_Line(buffer.image, 6, 4, 0, 1, 5, 1, 0x00FF);
    EXPECT_EQ(buffer.pixels[7], 0x0F0F);
    // A map rectangle larger than the buffer is cut to the buffer.
    Small_Buffer small(4, 3);
    Draw_Clipped_Line(small.image, 2048, 2048, 0, 2, 3000, 2, 0xFFFF);
    EXPECT_EQ(small.Rows(), (Rows{"....", "....", "####"}));
}

class Map_View_Test : public test_support::Editor_Views_Test {
protected:
    void SetUp() override {
        Editor_Views_Test::SetUp();
        terrain = terrain_view->View_Terrain;
        Set_Foreground_Window(terrain_view->Window);
        std::memset(Key_State, 0, sizeof Key_State);
        Mouse_Held = 0;
        Mouse_X = Mouse_Y = 0;
    }
    void TearDown() override {
        std::memset(Key_State, 0, sizeof Key_State);
        Mouse_Held = 0;
        Mouse_X = Mouse_Y = -1;
        Editor_Views_Test::TearDown();
    }
    uint16_t Pixel(int column, int row) {
        Locked_Image* image = map_view->Back_Buffer->Lock();
        const uint16_t pixel = static_cast<uint16_t*>(image->Pixels)[row * image->Width + column];
        map_view->Back_Buffer->Unlock();
        return pixel;
    }
    void Brush_At(double x, double z) {
        terrain_view->Current_Brush->Matrix.m[3][0] = x;
        terrain_view->Current_Brush->Matrix.m[3][2] = z;
    }

    Terrain* terrain = nullptr;
};

TEST_F(Map_View_Test, Draws_The_Elevation_Map_Mirrored_In_X_With_The_Brush_Box) {
    // Zoom 4: a pixel is 8 world units; column c shows x = 4096 - 8c, row r shows z = 8r.
    terrain->Set_Height_At(4096 - 8 * 40, 8 * 30, 40.0f);
    terrain->Set_Height_At(4096 - 8 * 41, 8 * 30, 75.0f);
    terrain->Refresh_Region(-2147483647, -2147483647, 2147483647, 2147483647);
    Brush_At(2048, 2048);  // the box around column 256, row 256
    map_view->Redraw_All();
    EXPECT_EQ(Pixel(40, 30), Height_Colour(40));
    EXPECT_EQ(Pixel(41, 30), Height_Colour(75));
    const uint16_t ground = Height_Colour(terrain->Vertex_Height_At(4096 - 8 * 100, 0, 8 * 100));
    EXPECT_EQ(Pixel(100, 100), ground);
    EXPECT_EQ(Pixel(600, 100), 0) << "beyond the 512-pixel map the screen is cleared";
    EXPECT_EQ(Pixel(256, 246), ground ^ 0xFFFF) << "the box's top edge";
    EXPECT_EQ(Pixel(266, 256), ground ^ 0xFFFF) << "its right edge";
    EXPECT_EQ(Pixel(256, 256), ground) << "its inside";

    // Exact ground heights in the other mode; nothing is drawn while another window is in front.
    map_view->Toggle_Height_Mode();
    EXPECT_EQ(map_view->Height_Mode, 1);
    double plane[4];
    const uint16_t exact = Height_Colour(terrain->Ground_Height(4096 - 8 * 40, 0, 8 * 30, plane));
    EXPECT_EQ(Pixel(40, 30), exact);
    Show_Status("Another window in front");
    terrain->Set_Height_At(4096 - 8 * 40, 8 * 30, 60.0f);
    map_view->Toggle_Height_Mode();
    EXPECT_EQ(map_view->Height_Mode, 0);
    EXPECT_EQ(Pixel(40, 30), exact);
    Close_Status();
}

TEST_F(Map_View_Test, Arrow_Keys_Scroll_Within_The_Map_And_The_Zoom_Sets_The_Scales) {
    // At zoom 4 the 512-pixel map scrolls only vertically, by at most 32 rows.
    Key_State[VK_UP] = KEY_DOWN_BIT;
    map_view->Scroll_Step();
    EXPECT_EQ(map_view->Scroll_Y, 6);
    Key_State[VK_CONTROL] = KEY_DOWN_BIT;
    map_view->Scroll_Step();
    EXPECT_EQ(map_view->Scroll_Y, 32);
    Key_State[VK_UP] = 0, Key_State[VK_DOWN] = KEY_DOWN_BIT;
    map_view->Scroll_Step();
    EXPECT_EQ(map_view->Scroll_Y, 0);
    Key_State[VK_LEFT] = KEY_DOWN_BIT;
    map_view->Scroll_Step();
    EXPECT_EQ(map_view->Scroll_X, 0) << "no horizontal scrolling at zoom 4";
    EXPECT_DOUBLE_EQ(map_view->Tick, 1000000.0 - 4 * 0.01);

    map_view->Zoom_By(-10);
    EXPECT_EQ(map_view->Zoom, 1);
    EXPECT_EQ(map_view->Map_Width, 2048);
    EXPECT_EQ(map_view->X_Scale, 2);
    EXPECT_EQ(map_view->Flags & 3, MAP_HORIZONTAL_SCROLLING | MAP_VERTICAL_SCROLLING);
    EXPECT_EQ(map_view->Tool->Zoom, 1);
    map_view->Scroll_Step();
    EXPECT_EQ(map_view->Scroll_X, 36);
    map_view->Zoom_By(3);
    EXPECT_EQ(map_view->Map_Height, 512);
    EXPECT_EQ(map_view->Flags & 3, MAP_VERTICAL_SCROLLING);
}

TEST_F(Map_View_Test, The_Camera_Tool_Moves_The_Brush_To_The_Clicked_Point_On_The_Ground) {
    Brush_At(100, 100);
    Mouse_X = 100, Mouse_Y = 50;
    map_view->Scroll_Step();
    EXPECT_EQ(terrain_view->Current_Brush->Matrix.m[3][0], 100) << "no button: nothing";
    Mouse_Held = MOUSE_LEFT_BIT;
    terrain->Set_Height_At(3296, 400, 33.0f);
    map_view->Scroll_Step();
    const Matrix_4x3& at = terrain_view->Current_Brush->Matrix;
    EXPECT_EQ(at.m[3][0], 4096 - 100 * 8);
    EXPECT_EQ(at.m[3][2], 50 * 8);
    EXPECT_NEAR(at.m[3][1], 33.0, 0.01);
    // With the map scrolled, the tool counts the offset in half pixels as the map draws it.
    Key_State[VK_UP] = KEY_DOWN_BIT;
    map_view->Scroll_Step();
    Key_State[VK_UP] = 0;
    Mouse_Held = MOUSE_RIGHT_BIT;
    map_view->Scroll_Step();
    EXPECT_EQ(at.m[3][2], (50 + 6 / 2) * 8);
}

}  // namespace
