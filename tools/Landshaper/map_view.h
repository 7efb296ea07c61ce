// The 2-D map view: an overhead elevation map of the whole terrain drawn pixel by pixel into the
// back buffer, with a box marking the current brush and a tool that moves the brush to a
// clicked point. Start-up makes it on the terrain view's window and device and sets it up;
// nothing makes it the current view, so it is never shown, stepped or drawn in a session; its
// drawing works on whatever back buffer it was given.
#pragma once

#include <cstdint>
#include <memory>

#include "Landshaper/editor_view.h"

class Graphic_Buffer;
struct Locked_Image;
class Terrain;
class Terrain_View;

constexpr int MAP_MENU = 140;
// Map_View::Flags.
constexpr int32_t MAP_HORIZONTAL_SCROLLING = 0x1;
constexpr int32_t MAP_VERTICAL_SCROLLING = 0x2;
constexpr int32_t MAP_OVERLAYS = 0x200;
constexpr int32_t MAP_ELEVATION_LAYER = 0x1000;
constexpr int32_t MAP_SURFACE_LAYER = 0x4000;
constexpr int MAP_START_ZOOM = 4;
constexpr double MAP_START_TICK = 1000000.0;
// The screen the map is drawn on, in back-buffer pixels.
constexpr int32_t MAP_SCREEN_WIDTH = 640;
constexpr int32_t MAP_SCREEN_HEIGHT = 480;
// Pixels a frame's arrow key scrolls, and with Ctrl held.
constexpr int32_t MAP_SCROLL_STEP = 6;
constexpr int32_t MAP_FAST_SCROLL_STEP = 36;
constexpr uint16_t MAP_BRUSH_BOX_COLOUR = 0xFFFF;
constexpr int32_t MAP_BRUSH_BOX_HALF_SIZE = 10;

// The 5-6-5 colour of a height: blue, magenta, red, green, yellow and white bands, each 256/14
// height units, the colour sliding within each band.
uint16_t Height_Colour(double height);
// The line from (x0, y0) to (x1, y1) clipped to the width x height rectangle at the origin and
// drawn into the buffer's 16-bit pixels, each pixel exclusive-ored with the colour. The
// rectangle is cut to the buffer first, so no line reaches outside it.
void Draw_Clipped_Line(Locked_Image& buffer, int32_t width, int32_t height, int32_t x0, int32_t y0,
                       int32_t x1, int32_t y1, uint16_t colour);

// A tool over the map: the mouse in map pixels, the buttons and the scroll offset, from which
// it works out the world point under the mouse.
class Map_Tool {
public:
    explicit Map_Tool(Terrain* terrain) : Tool_Terrain(terrain) {}
    virtual ~Map_Tool() = default;
    Map_Tool(const Map_Tool&) = delete;
    Map_Tool& operator=(const Map_Tool&) = delete;

    virtual void Set_Mouse(int32_t column, int32_t row, bool left, bool right);
    virtual void Set_Offset(int32_t x, int32_t y);
    // Scales 2 x zoom.
    virtual void Set_Zoom(int32_t zoom);
    virtual void Apply() = 0;

    // The world point under the mouse.
    double World_X() const;
    double World_Z() const;

    Terrain* Tool_Terrain = nullptr;  // no reference
    int32_t Mouse_Column = 0, Mouse_Row = 0;
    bool Left = false, Right = false;
    int32_t Offset_X = 0, Offset_Y = 0;
    int32_t Zoom = 1;
    int32_t X_Scale = 2, Z_Scale = 2;
};

// Moves the terrain view's current brush to the point under the mouse while a button is down,
// then redraws the map.
class Map_Camera_Tool : public Map_Tool {
public:
    Map_Camera_Tool(Terrain_View* view, int32_t zoom);
    void Apply() override;

    Terrain_View* View = nullptr;  // no reference
};

class Map_View : public Editor_View {
public:
    // The main window and one more reference on the device.
    Map_View(Program_Instance instance, Terrain_View* terrain_view, HWND window, D3DClass* device);
    // Frees the tool and the overlay list; the device goes with the Editor_View part.
    ~Map_View() override;

    // Menu 140, the window shown in front, then the whole map drawn.
    void Show() override;
    // Setup with zoom 4; 1.
    int Application_Init() override;
    // The scroll step, then the back buffer presented.
    int Run_Frame() override;

    // Scroll 0, 0; the terrain and back buffer of the view; the elevation layer; height mode 0;
    // an empty overlay list; the zoom; the camera tool.
    void Setup(Terrain_View* terrain_view, int32_t zoom);
    // Scales 2 x zoom, map size 2048 / zoom, scrolling where the map is larger than the screen.
    void Update_Zoom();
    // The zoom changed by delta (at least 1), the map redrawn when it changed.
    void Zoom_By(int32_t delta);
    // Exact ground heights or terrain vertex heights, the map redrawn.
    void Toggle_Height_Mode();

    // One frame's scrolling by the arrow keys within the map. When nothing moved, the tool is
    // applied at the mouse and the brush box and overlays are drawn again; otherwise the whole
    // map is redrawn.
    void Scroll_Step();
    // The screen rectangle [x0, x1) x [y0, y1), cut to the map and the screen, drawn from the
    // terrain's heights (or surface types), then the brush box and the overlays; only while the
    // terrain view's window is in front.
    void Redraw(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    void Redraw_All() { Redraw(0, 0, MAP_SCREEN_WIDTH, MAP_SCREEN_HEIGHT); }
    // A white box 10 pixels around the current brush's place on the map.
    void Draw_Brush_Box();
    // Every overlay tool applied with the map's zoom and scroll offset.
    void Draw_Overlays();

    Terrain_View* View = nullptr;
    Terrain* Map_Terrain = nullptr;
    Graphic_Buffer* Back_Buffer = nullptr;
    int32_t Flags = 0;
    int32_t Height_Mode = 0;
    int32_t Scroll_X = 0, Scroll_Y = 0;
    int32_t Zoom = MAP_START_ZOOM;
    int32_t X_Scale = 0, Z_Scale = 0;
    int32_t Map_Width = 0, Map_Height = 0;
    float Step = 0.01f;
    std::unique_ptr<Map_Tool> Tool;
    Linked_List* Overlays = nullptr;  // map tools drawn over the map; owned
    double Tick = MAP_START_TICK;
};
