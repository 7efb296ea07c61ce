// The brush framework: a brush is a scene object that the user steers over the terrain with the
// keys and the mouse. Brush_Cursor is the steerable model; Brush adds the footprint (the patch
// of terrain grid it covers), the material it is drawn with and the four operations the brush
// types replace (footprint, parameter dialog, apply, resize). The terrain view keeps one brush
// of each of the thirteen types and drives the current one every frame through Brush_Key_Mask.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"
#include "render/hierarchy_object.h"

class Camera;
class Material;
class Terrain;

// The brush types: the argument of Terrain_View::Select_Brush and Current_Brush_Type.
enum Brush_Type : int {
    BRUSH_ELEVATOR = 0,
    BRUSH_GAUSSIAN = 1,
    BRUSH_SMOOTH = 2,
    BRUSH_TEXTURE = 3,
    BRUSH_FIXED_HEIGHT = 4,
    BRUSH_SELECT = 5,
    BRUSH_CLUSTER_SELECTION = 6,
    BRUSH_SURFACE_QUALITY = 7,
    BRUSH_OBJECT_PLACEMENT = 8,
    BRUSH_PATH = 9,
    BRUSH_PATH_ANIMATION = 10,
    BRUSH_FOUNTAIN = 11,
    BRUSH_POLY = 12,
};
constexpr int BRUSH_TYPE_COUNT = 13;

// The brush type last chosen (0..12).
extern int32_t Current_Brush_Type;

// Capacities of the footprint buffers (a footprint of the largest size has 17 x 17 points).
constexpr int BRUSH_INDEX_CAPACITY = 6144;
constexpr int BRUSH_POINT_CAPACITY = 1024;
// Where a new cursor stands.
constexpr double BRUSH_START_X = 10, BRUSH_START_Z = 10;

// The key-mask bits of Brush_Key_Mask.
constexpr uint32_t BRUSH_KEY_RIGHT = 0x1;
constexpr uint32_t BRUSH_KEY_LEFT = 0x2;
constexpr uint32_t BRUSH_KEY_UP = 0x4;
constexpr uint32_t BRUSH_KEY_DOWN = 0x8;
constexpr uint32_t BRUSH_KEY_CTRL_RIGHT = 0x10;
constexpr uint32_t BRUSH_KEY_CTRL_LEFT = 0x20;
constexpr uint32_t BRUSH_KEY_CTRL_UP = 0x40;
constexpr uint32_t BRUSH_KEY_CTRL_DOWN = 0x80;
constexpr uint32_t BRUSH_KEY_GROW = 0x400;
constexpr uint32_t BRUSH_KEY_SHRINK = 0x800;
constexpr uint32_t BRUSH_KEY_PAGE_UP = 0x1000;  // the four keys below on a space terrain only
constexpr uint32_t BRUSH_KEY_PAGE_DOWN = 0x2000;
constexpr uint32_t BRUSH_KEY_CTRL_PAGE_UP = 0x4000;
constexpr uint32_t BRUSH_KEY_CTRL_PAGE_DOWN = 0x8000;
constexpr uint32_t BRUSH_KEY_END = 0x10000;
constexpr uint32_t BRUSH_KEY_HOME = 0x20000;
constexpr uint32_t BRUSH_KEY_CTRL_END = 0x40000;
constexpr uint32_t BRUSH_KEY_CTRL_HOME = 0x80000;

class Brush_Cursor : public Hierarchy_Object {
public:
    // A root frame with the model of that .x file from the configured objects directory (none
    // for null), standing at (10, 0, 10).
    explicit Brush_Cursor(const char* model_file_name);
    ~Brush_Cursor() override;

    // Moves the cursor by the key mask.
    virtual void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera);
};

class Brush : public Brush_Cursor {
public:
    // The cursor, a material of its own (red diffuse 255), one reference on the terrain, the
    // footprint buffers, and u step 1 / (width - 1), v step 1 / (depth - 1).
    Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth, float value,
          uint8_t draw_cursor_mesh);
    ~Brush() override;

    // Draws the footprint and, with the draw flag, the cursor model.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    // The frame step of the current brush.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;

    // New operations, in slot order.
    // Recomputes the footprint box and list; answers the number of grid points - 1.
    virtual int Compute_Footprint();
    // Opens the brush's parameter dialog over the parent window.
    virtual void Open_Dialog(HWND parent);
    // Applies the brush: mode 1 the left button, 0 the right one.
    virtual void Apply(int mode);
    // Grows (flag set) or shrinks the footprint.
    virtual void Resize(int grow);

    Terrain* Brush_Terrain = nullptr;  // one reference
    int32_t Width = 4;
    int32_t Depth = 4;
    float U_Step = 0;
    float V_Step = 0;
    float Value = 0;
    uint8_t Draw_Cursor_Mesh = 0;
    Material* Footprint_Material = nullptr;   // one reference
    int32_t Footprint_Box[4] = {0, 0, 0, 0};  // x0, z0, x1, z1
    std::vector<uint16_t> Index_Buffer;
    std::vector<int32_t> Footprint_List;
    std::vector<float> Vertex_Buffer;              // x, height, z per point
    std::vector<float> Texture_Coordinate_Buffer;  // u, v per point
};

// The key mask of the keyboard snapshot for a brush over the terrain.
uint32_t Brush_Key_Bits(const Terrain* terrain);
// The terrain view's per-frame step of the current brush: its Handle_Input with the key mask.
void Brush_Key_Mask(Brush* brush, Terrain* terrain, Camera* camera);
