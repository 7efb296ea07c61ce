// The 2-D map view: an overhead elevation map of the whole terrain drawn pixel by pixel into the
// back buffer, with a box marking the current brush and a tool that moves the brush to a
// clicked point. Start-up makes it on the terrain view's window and device and sets it up;
// nothing makes it the current view.
#pragma once

#include <cstdint>
#include <memory>

#include "Landshaper/editor_view.h"

class Graphic_Buffer;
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

// Moves the terrain view's current brush to the point under the mouse while a button is down.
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

    // Menu 140, then the window shown.
    void Show() override;
    // Setup with zoom 4; 1.
    int Application_Init() override;
    // Presents the back buffer.
    int Run_Frame() override;

    // Scroll 0, 0; the terrain and back buffer of the view; the elevation layer; height mode 0;
    // an empty overlay list; the zoom; the camera tool.
    void Setup(Terrain_View* terrain_view, int32_t zoom);
    // Scales 2 x zoom, map size 2048 / zoom, scrolling where the map is larger than the screen.
    void Update_Zoom();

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
