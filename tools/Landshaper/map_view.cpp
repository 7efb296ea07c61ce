/*
 * Draws the terrain as a map by sampling one height or surface type per pixel, and lets the mouse
 * move the terrain view's brush on it. Setup must run before drawing, as it fetches the terrain
 * and back buffer and sets the scales through Update_Zoom. Each frame Scroll_Step either redraws
 * the map after a scroll or feeds the mouse to the tool, whose Apply moves the brush and asks for
 * a redraw. World x runs against the columns, so column 0 is x 4096, while z grows down the rows.
 * Map_View and its tools must use the same zoom and scroll for clicks to match the picture.
 */
#include "Landshaper/map_view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "Landshaper/brush.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/terrain_view.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "render/D3DClass.h"
#include "terrain/terrain.h"
#include "util/key_state.h"

namespace {

// At zoom 1 a pixel covers 2 world units, so the 4096 units of the world need 2048 pixels.
constexpr int32_t MAP_FULL_SIZE = 2048;  // pixels at zoom 1
constexpr double WORLD_SIZE = 4096;
// Height units per colour step of Height_Colour, and the colour steps of a band.
constexpr double COLOUR_STEPS_PER_UNIT = 14;
constexpr int BAND_STEPS = 256;
constexpr int LAST_BAND = 5;
// The surface layer spreads the surface types over the height colours.
constexpr int SURFACE_TYPE_SPREAD = 10;
// The tick counts down by this each frame and starts again at 25 once it reaches 31.
constexpr double TICK_STEP = 0.01;
constexpr double TICK_FLOOR = 31.0;
constexpr double TICK_RESTART = 25.0;

// Cohen-Sutherland outcodes.
constexpr int OUT_ABOVE = 1;
constexpr int OUT_BELOW = 2;
constexpr int OUT_LEFT = 4;
constexpr int OUT_RIGHT = 8;

// Per band: the slope and the base (0 or 1, times 255) of red, green and blue.
struct Colour_Band {
    // A channel with slope 1 has base 0 and one with slope -1 has base 1, which keeps it within 0
    // to 255. Each band ends in the colour the next one starts with, so a changed entry must still
    // match its neighbours.
    int slope[3];
    int base[3];
};
constexpr Colour_Band COLOUR_BANDS[LAST_BAND + 1] = {
    {{1, 0, 0}, {0, 0, 1}}, {{0, 0, -1}, {1, 0, 1}}, {{-1, 1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 1, 0}},  {{0, 0, 0}, {1, 1, 1}},
};

// The list owns its tools, so they are deleted one by one before the list goes. The caller's
// pointer is not cleared; Setup replaces it straight away.
void Delete_Overlays(Linked_List* overlays) {
    if (!overlays) return;
    for (void** slot = overlays->First(); slot; slot = overlays->Next())
        delete static_cast<Map_Tool*>(*slot);
    Delete_List(overlays);
}

// Zero means inside, with right and bottom themselves counted as inside. The else branches rely on
// right and bottom not being negative.
int Outcode(int32_t x, int32_t y, int32_t right, int32_t bottom) {
    int code = 0;
    if (x > right) code |= OUT_RIGHT;
    else if (x < 0) code |= OUT_LEFT;
    if (y > bottom) code |= OUT_BELOW;
    else if (y < 0) code |= OUT_ABOVE;
    return code;
}

// The 16-bit pixels of a locked buffer, or null when there are none to draw into.
uint16_t* Pixels_Of(Locked_Image* image) {
    if (!image || !image->Pixels || image->Bytes_Per_Pixel != 2) return nullptr;
    return static_cast<uint16_t*>(image->Pixels);
}

}  // namespace

uint16_t Height_Colour(double height) {
    // Clamped first because converting a double outside the range of int is undefined.
    const double steps =
        std::clamp(height * COLOUR_STEPS_PER_UNIT, double(INT_MIN), double(INT_MAX));
    const int a = int(steps);
    // Height 20 gives 280 steps: band 1 with 24 steps into it, so red 255, green 0 and blue 255 -
    // 24 = 231, packed as 0xF81C. Negative heights stay at band 0, step 0, which is plain blue;
    // beyond band 5 the zero slopes keep the colour white.
    const int band = std::clamp(a >> 8, 0, LAST_BAND);
    const int f = std::max(a - BAND_STEPS * band, 0);
    const Colour_Band& colours = COLOUR_BANDS[band];
    int channel[3];
    for (int i = 0; i < 3; ++i) channel[i] = f * colours.slope[i] + 255 * colours.base[i];
    return uint16_t(((channel[0] << 8) & 0xF800) | ((channel[1] << 3) & 0x07E0) |
                    ((channel[2] >> 3) & 0x001F));
}

void Draw_Clipped_Line(Locked_Image& buffer, int32_t width, int32_t height, int32_t x0, int32_t y0,
                       int32_t x1, int32_t y1, uint16_t colour) {
    uint16_t* pixels = Pixels_Of(&buffer);
    if (!pixels) return;
    const int32_t right = std::min(width, buffer.Width) - 1;
    const int32_t bottom = std::min(height, buffer.Height) - 1;
    if (right < 0 || bottom < 0) return;
    // Wide arithmetic: the intersections multiply two coordinate differences.
    int64_t ax = x0, ay = y0, bx = x1, by = y1;
    int code_a = Outcode(int32_t(ax), int32_t(ay), right, bottom);
    int code_b = Outcode(int32_t(bx), int32_t(by), right, bottom);
    while (code_a | code_b) {
        // Both ends lie beyond the same side, so no part of the line can be visible.
        if (code_a & code_b) return;
        const int code = code_a ? code_a : code_b;
        int64_t x = 0, y = 0;
        // The chosen end is outside this side and the other end is not, or the test above would
        // have returned, so the divisor is never zero. In a 640 wide rectangle, the line (0, 0) to
        // (1278, 10) is cut on the right at y = 10 * 639 / 1278 = 5.
        if (code & OUT_BELOW) {
            x = ax + (bx - ax) * (bottom - ay) / (by - ay), y = bottom;
        } else if (code & OUT_ABOVE) {
            x = ax + (bx - ax) * (0 - ay) / (by - ay), y = 0;
        } else if (code & OUT_RIGHT) {
            y = ay + (by - ay) * (right - ax) / (bx - ax), x = right;
        } else {
            y = ay + (by - ay) * (0 - ax) / (bx - ax), x = 0;
        }
        // Keeps the casts to int32_t in Outcode's arguments within range.
        x = std::clamp<int64_t>(x, INT32_MIN, INT32_MAX);
        y = std::clamp<int64_t>(y, INT32_MIN, INT32_MAX);
        if (code == code_a) {
            ax = x, ay = y;
            code_a = Outcode(int32_t(ax), int32_t(ay), right, bottom);
        } else {
            bx = x, by = y;
            code_b = Outcode(int32_t(bx), int32_t(by), right, bottom);
        }
    }
    // Bresenham over the clipped ends, which now lie inside the rectangle.
    int32_t x = int32_t(ax), y = int32_t(ay);
    const int32_t end_x = int32_t(bx), end_y = int32_t(by);
    // dy is kept negative, so a single error term serves every slope and direction, and one pass
    // may step in both x and y.
    const int32_t dx = std::abs(end_x - x), dy = -std::abs(end_y - y);
    const int32_t step_x = x < end_x ? 1 : -1, step_y = y < end_y ? 1 : -1;
    int32_t error = dx + dy;
    for (;;) {
        // Exclusive-or makes a line drawn twice over the same pixels cancel out. The row length is
        // the buffer's width, not the width of the clipping rectangle.
        pixels[size_t(y) * size_t(buffer.Width) + size_t(x)] ^= colour;
        // Tested after the pixel is drawn, so the end point is included and a line of zero length
        // draws one pixel.
        if (x == end_x && y == end_y) break;
        const int32_t twice = 2 * error;
        if (twice >= dy) error += dy, x += step_x;
        if (twice <= dx) error += dx, y += step_y;
    }
}

void Map_Tool::Set_Mouse(int32_t column, int32_t row, bool left, bool right) {
    Mouse_Column = column, Mouse_Row = row, Left = left, Right = right;
}

void Map_Tool::Set_Offset(int32_t x, int32_t y) { Offset_X = x, Offset_Y = y; }

void Map_Tool::Set_Zoom(int32_t zoom) {
    Zoom = zoom;
    X_Scale = Z_Scale = 2 * zoom;
}

// The offset is halved because a scroll unit is worth half a pixel: at zoom 4 a pixel is 8 world
// units and a scroll unit 4, as in Redraw. Column 100 with offset 20 gives 4096 - 110 * 8 = 3216.
double Map_Tool::World_X() const { return WORLD_SIZE - (Mouse_Column + Offset_X / 2) * X_Scale; }

double Map_Tool::World_Z() const { return (Mouse_Row + Offset_Y / 2) * Z_Scale; }

Map_Camera_Tool::Map_Camera_Tool(Terrain_View* view, int32_t zoom)
    : Map_Tool(view ? view->View_Terrain : nullptr), View(view) {
    Set_Zoom(zoom);
}

// Needs the mouse, offset and zoom set beforehand, since the world point is worked out from them.
// The brush's height is taken from the ground at the new point, so it lands on the surface.
void Map_Camera_Tool::Apply() {
    if (!(Left || Right) || !View || !View->Current_Brush || !Tool_Terrain) return;
    double x = World_X(), z = World_Z();
    Matrix_4x3& at = View->Current_Brush->Matrix;
    double plane[4];
    at.m[3][0] = x, at.m[3][1] = Tool_Terrain->Ground_Height(x, 0, z, plane), at.m[3][2] = z;
    if (Main_Map_View) Main_Map_View->Redraw_All();
}

Map_View::Map_View(Program_Instance instance, Terrain_View* terrain_view, HWND window,
                   D3DClass* device)
    : Editor_View(instance), View(terrain_view) {
    Window = window;
    Device = device;
    if (Device) Device->Add_Ref();
}

Map_View::~Map_View() {
    Tool.reset();
    Delete_Overlays(Overlays);
}

void Map_View::Show() {
    Set_View_Menu(MAP_MENU);
    Editor_View::Show();
    Redraw_All();
}

int Map_View::Application_Init() {
    Setup(View, MAP_START_ZOOM);
    return 1;
}

// Drawing comes first, so the frame presented already holds this step's changes.
int Map_View::Run_Frame() {
    Scroll_Step();
    if (Device) Device->Present();
    return 1;
}

void Map_View::Setup(Terrain_View* terrain_view, int32_t zoom) {
    Scroll_X = Scroll_Y = 0;
    View = terrain_view;
    Map_Terrain = terrain_view ? terrain_view->View_Terrain : nullptr;
    Back_Buffer = Device ? Device->Get_Back_Buffer() : nullptr;
    Flags = MAP_ELEVATION_LAYER;
    Height_Mode = 0;
    // Frees the overlays of an earlier Setup, so it can be called again for another view or zoom.
    Delete_Overlays(Overlays);
    Overlays = new Linked_List;
    Zoom = zoom;
    // Built with the starting zoom; Update_Zoom then passes on the real one, so it has to come
    // last.
    Tool = std::make_unique<Map_Camera_Tool>(terrain_view, MAP_START_ZOOM);
    Update_Zoom();
}

// Zoom must be at least 1, as it divides the map size. At zoom 4 the map is 512 by 512, which fits
// the 640 columns but not the 480 rows, so just vertical scrolling is on.
void Map_View::Update_Zoom() {
    X_Scale = Z_Scale = 2 * Zoom;
    Map_Width = Map_Height = MAP_FULL_SIZE / Zoom;
    Flags &= ~(MAP_HORIZONTAL_SCROLLING | MAP_VERTICAL_SCROLLING);
    if (Map_Width > MAP_SCREEN_WIDTH) Flags |= MAP_HORIZONTAL_SCROLLING;
    if (Map_Height > MAP_SCREEN_HEIGHT) Flags |= MAP_VERTICAL_SCROLLING;
    if (Tool) Tool->Set_Zoom(Zoom);
}

void Map_View::Zoom_By(int32_t delta) {
    // A smaller zoom enlarges the map. The lower limit of 1 keeps Update_Zoom from dividing by
    // zero.
    const int32_t zoom = std::max(Zoom + delta, 1);
    if (zoom == Zoom) return;
    Zoom = zoom;
    Update_Zoom();
    Redraw_All();
}

void Map_View::Toggle_Height_Mode() {
    Height_Mode ^= 1;
    Redraw_All();
}

void Map_View::Scroll_Step() {
    Tick -= TICK_STEP;
    if (!(Tick > TICK_FLOOR)) Tick = TICK_RESTART;
    const int32_t step = Key_Down_In_Snapshot(VK_CONTROL) ? MAP_FAST_SCROLL_STEP : MAP_SCROLL_STEP;
    const int32_t old_x = Scroll_X, old_y = Scroll_Y;
    if (Flags & MAP_HORIZONTAL_SCROLLING) {
        if (Key_Down_In_Snapshot(VK_LEFT)) Scroll_X += step;
        if (Key_Down_In_Snapshot(VK_RIGHT)) Scroll_X -= step;
        // The scrolling flag guarantees that the upper limit is positive. Vertically at zoom 4 it
        // is 512 - 480 = 32, so steps of 6 end 30, 32.
        Scroll_X = std::min(std::max(Scroll_X, 0), Map_Width - MAP_SCREEN_WIDTH);
    }
    if (Flags & MAP_VERTICAL_SCROLLING) {
        if (Key_Down_In_Snapshot(VK_UP)) Scroll_Y += step;
        if (Key_Down_In_Snapshot(VK_DOWN)) Scroll_Y -= step;
        Scroll_Y = std::min(std::max(Scroll_Y, 0), Map_Height - MAP_SCREEN_HEIGHT);
    }
    // Redraw_All already draws the box and the overlays, so the rest is skipped and the tool waits
    // for a frame without scrolling.
    if (Scroll_X != old_x || Scroll_Y != old_y) {
        Redraw_All();
        return;
    }
    if (Tool) {
        Tool->Set_Zoom(Zoom);
        Tool->Set_Offset(Scroll_X, Scroll_Y);
        Tool->Set_Mouse(Mouse_X, Mouse_Y, Mouse_Held & MOUSE_LEFT_BIT,
                        Mouse_Held & MOUSE_RIGHT_BIT);
        Tool->Apply();
    }
    Draw_Brush_Box();
    if (Flags & MAP_OVERLAYS) Draw_Overlays();
}

void Map_View::Redraw(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!View || !Back_Buffer || !Map_Terrain) return;
    if (Get_Foreground_Window() != View->Window) return;
    // Decided before the rectangle is cut, because a map smaller than the screen would otherwise
    // never count as the whole screen and the area around it would not be cleared.
    const bool whole_screen =
        x0 <= 0 && y0 <= 0 && x1 >= MAP_SCREEN_WIDTH && y1 >= MAP_SCREEN_HEIGHT;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min({x1, Map_Width, MAP_SCREEN_WIDTH});
    y1 = std::min({y1, Map_Height, MAP_SCREEN_HEIGHT});
    const bool layers = Flags & (MAP_ELEVATION_LAYER | MAP_SURFACE_LAYER);
    if ((Flags & MAP_ELEVATION_LAYER) && whole_screen) Back_Buffer->Clear(0, 0, 0);
    if (layers) {
        Locked_Image* image = Back_Buffer->Lock();
        uint16_t* pixels = Pixels_Of(image);
        if (pixels) {
            x1 = std::min(x1, image->Width), y1 = std::min(y1, image->Height);
            for (int32_t r = y0; r < y1; ++r) {
                const double z = double(Scroll_Y) * Zoom + double(r) * Z_Scale;
                uint16_t* row = pixels + size_t(r) * size_t(image->Width);
                for (int32_t c = x0; c < x1; ++c) {
                    const double x = WORLD_SIZE - (double(Scroll_X) * Zoom + double(c) * X_Scale);
                    if (Flags & MAP_ELEVATION_LAYER) {
                        double plane[4];
                        const double height =
                            Height_Mode & 1 ? Map_Terrain->Ground_Height(x, 0, z, plane)
                                            : Map_Terrain->Vertex_Height_At(float(x), 0, float(z));
                        row[c] = Height_Colour(height);
                    }
                    // Runs after the elevation layer, so with both layers on the surface type
                    // wins. Type 2 is coloured like height 20.
                    if (Flags & MAP_SURFACE_LAYER)
                        row[c] = Height_Colour(Map_Terrain->Surface_Type_At(float(x), float(z)) *
                                               SURFACE_TYPE_SPREAD);
                }
            }
        }
        // A locked buffer is unlocked even when its pixel format kept it from being drawn.
        if (image->Pixels) Back_Buffer->Unlock();
    }
    // Must follow the unlock, as Draw_Brush_Box locks the buffer itself.
    Draw_Brush_Box();
    if (Flags & MAP_OVERLAYS) Draw_Overlays();
}

void Map_View::Draw_Brush_Box() {
    if (!View || !View->Current_Brush || !Back_Buffer) return;
    const Matrix_4x3& at = View->Current_Brush->Matrix;
    // Mirrored like the map's x: brush x 1024 on a 512 wide map gives 512 - 128 = column 384.
    const int32_t column = Map_Width - int32_t(std::abs(at.m[3][0] * Map_Width / WORLD_SIZE));
    const int32_t row = int32_t(std::abs(at.m[3][2] * Map_Height / WORLD_SIZE));
    const int32_t left = column - MAP_BRUSH_BOX_HALF_SIZE, right = column + MAP_BRUSH_BOX_HALF_SIZE;
    const int32_t top = row - MAP_BRUSH_BOX_HALF_SIZE, bottom = row + MAP_BRUSH_BOX_HALF_SIZE;
    Locked_Image* image = Back_Buffer->Lock();
    // Neighbouring sides share their corner, so a visible corner pixel is inverted twice and keeps
    // its colour.
    if (image->Pixels) {
        Draw_Clipped_Line(*image, Map_Width, Map_Height, left, top, right, top,
                          MAP_BRUSH_BOX_COLOUR);
        Draw_Clipped_Line(*image, Map_Width, Map_Height, right, top, right, bottom,
                          MAP_BRUSH_BOX_COLOUR);
        Draw_Clipped_Line(*image, Map_Width, Map_Height, right, bottom, left, bottom,
                          MAP_BRUSH_BOX_COLOUR);
        Draw_Clipped_Line(*image, Map_Width, Map_Height, left, bottom, left, top,
                          MAP_BRUSH_BOX_COLOUR);
        Back_Buffer->Unlock();
    }
}

void Map_View::Draw_Overlays() {
    if (!Overlays) return;
    for (void** slot = Overlays->First(); slot; slot = Overlays->Next()) {
        auto* tool = static_cast<Map_Tool*>(*slot);
        // The overlays get the zoom and offset but no mouse, so each keeps the pointer and buttons
        // it already had.
        tool->Set_Zoom(Zoom);
        tool->Set_Offset(Scroll_X, Scroll_Y);
        tool->Apply();
    }
}
