#include "Landshaper/map_view.h"

#include "Landshaper/terrain_view.h"
#include "platform/ui/menu.h"
#include "render/D3DClass.h"
#include "terrain/terrain.h"

namespace {

constexpr int MAP_SCREEN_WIDTH = 640;
constexpr int MAP_SCREEN_HEIGHT = 480;
constexpr int32_t MAP_FULL_SIZE = 2048;  // pixels at zoom 1
constexpr double WORLD_SIZE = 4096;

void Delete_Overlays(Linked_List* overlays) {
    if (!overlays) return;
    for (void** slot = overlays->First(); slot; slot = overlays->Next())
        delete static_cast<Map_Tool*>(*slot);
    Delete_List(overlays);
}

}  // namespace

void Map_Tool::Set_Mouse(int32_t column, int32_t row, bool left, bool right) {
    Mouse_Column = column, Mouse_Row = row, Left = left, Right = right;
}

void Map_Tool::Set_Offset(int32_t x, int32_t y) { Offset_X = x, Offset_Y = y; }

void Map_Tool::Set_Zoom(int32_t zoom) {
    Zoom = zoom;
    X_Scale = Z_Scale = 2 * zoom;
}

double Map_Tool::World_X() const { return WORLD_SIZE - (Mouse_Column + Offset_X / 2) * X_Scale; }

double Map_Tool::World_Z() const { return (Mouse_Row + Offset_Y / 2) * Z_Scale; }

Map_Camera_Tool::Map_Camera_Tool(Terrain_View* view, int32_t zoom)
    : Map_Tool(view ? view->View_Terrain : nullptr), View(view) {
    Set_Zoom(zoom);
}

void Map_Camera_Tool::Apply() {
    if (!(Left || Right) || !View || !View->Current_Brush || !Tool_Terrain) return;
    double x = World_X(), z = World_Z();
    Matrix_4x3& at = View->Current_Brush->Matrix;
    double plane[4];
    at.m[3][0] = x, at.m[3][1] = Tool_Terrain->Ground_Height(x, 0, z, plane), at.m[3][2] = z;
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
}

int Map_View::Application_Init() {
    Setup(View, MAP_START_ZOOM);
    return 1;
}

int Map_View::Run_Frame() {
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
    Delete_Overlays(Overlays);
    Overlays = new Linked_List;
    Zoom = zoom;
    Tool = std::make_unique<Map_Camera_Tool>(terrain_view, MAP_START_ZOOM);
    Update_Zoom();
}

void Map_View::Update_Zoom() {
    X_Scale = Z_Scale = 2 * Zoom;
    Map_Width = Map_Height = MAP_FULL_SIZE / Zoom;
    Flags &= ~(MAP_HORIZONTAL_SCROLLING | MAP_VERTICAL_SCROLLING);
    if (Map_Width > MAP_SCREEN_WIDTH) Flags |= MAP_HORIZONTAL_SCROLLING;
    if (Map_Height > MAP_SCREEN_HEIGHT) Flags |= MAP_VERTICAL_SCROLLING;
    if (Tool) Tool->Set_Zoom(Zoom);
}
