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
#include "terrain/footprint_grid.h"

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
// The footprint's size steps: 0, 4, ... 24, then 32, the largest.
constexpr int32_t BRUSH_SIZE_STEP = 4;
constexpr int32_t BRUSH_LAST_SIZE_STEP = 24;
constexpr int32_t BRUSH_LARGEST_SIZE = 32;
// The footprint mesh's table of vertex numbers by row and column.
constexpr int BRUSH_MESH_SIDE = 32;
// The cursor stays within these x and z (the keys keep it at 2 or more).
constexpr double BRUSH_KEY_LOWEST = 2;
constexpr double BRUSH_HIGHEST = 4063;
// The render flags of the footprint: a wire grid (RENDER_WIREFRAME).
constexpr uint32_t BRUSH_FOOTPRINT_FLAGS = 8;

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
// The bits that move the cursor (all but grow and shrink).
constexpr uint32_t BRUSH_KEY_MOVES = 0xFF0FF;

// How a brush type follows the mouse: the step along camera z per pixel of the pointer's
// offset (along x it is always 0.01), the lowest x and z it reaches, and whether a space
// terrain keeps its height.
struct Brush_Mouse_Rule {
    double z_per_pixel = 0.01;
    double lowest = 0;
    bool space_keeps_height = true;
};
constexpr Brush_Mouse_Rule BRUSH_MOUSE = {0.01, 0, true};
constexpr Brush_Mouse_Rule BRUSH_MOUSE_PAINTING = {0.05, BRUSH_KEY_LOWEST, false};
// The object and path brushes: on the ground, on a space terrain as well.
constexpr Brush_Mouse_Rule BRUSH_MOUSE_ON_GROUND = {0.01, 0, false};

class Brush_Cursor : public Hierarchy_Object {
public:
    // A root frame with the model of that .x file from the configured objects directory (none
    // for null), standing at (10, 0, 10).
    explicit Brush_Cursor(const char* model_file_name);
    ~Brush_Cursor() override;

    // Moves the cursor by the key mask: the arrows along the camera's view, on the ground
    // (Page Up, Page Down, Home and End also up, down and along the view on a space terrain).
    virtual void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera);

protected:
    // The camera-space step turned by the camera's orientation into a world step.
    static Vector_3D World_Step(const Camera* camera, double x, double z);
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
    // Recomputes the footprint box and list: each grid point's vertex number in the patch
    // under it, later points naming a vertex already named -1. Answers the number of grid
    // points - 1.
    virtual int Compute_Footprint();
    // Opens the brush's parameter dialog over the parent window: the modal Brush Attributes.
    virtual void Open_Dialog(HWND parent);
    // The Elevator: mode 0 lowers every listed footprint vertex by the value (not below 0),
    // any other raises it to whole hundredths; then the region is refreshed and the terrain
    // counts as changed. Runs under round-to-nearest.
    virtual void Apply(int mode);
    // Grows (flag set) or shrinks the footprint: both halves, under round-to-nearest.
    virtual void Resize(int grow);

    void Resize_Width(int grow);
    void Resize_Depth(int grow);
    // The grid points of the footprint box, its bounds rounded down to even (and taken modulo
    // 65,536, so a bound below 0 leaves that axis without points).
    Footprint_Grid Grid() const;
    // Fills the vertex and texture-coordinate buffers with the grid points on the ground and
    // the index buffer with two triangles per cell; answers the number of vertices and sets
    // index_count.
    int Build_Footprint_Mesh(int& index_count);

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

protected:
    // The footprint mesh drawn with the material and render flags, each triangle on its own,
    // white with specular 0; false when the footprint has no points.
    bool Draw_Footprint(D3D_View* view, uint32_t render_flags);
    // The frame step's five stages: the keys, Apply(1) when left, else Apply(0) when right (the
    // caller's test of the buttons), the grow or shrink press, the mouse step by the rule, the
    // footprint; then the presses are used up.
    void Frame_Step(uint32_t key_mask, Terrain* terrain, Camera* camera, bool left, bool right,
                    const Brush_Mouse_Rule& rule);
    // Stage 4 of the frame step: the mouse offsets move the brush by the rule.
    void Follow_Mouse(Terrain* terrain, const Camera* camera, const Brush_Mouse_Rule& rule);
    // Stage 3: the grow or shrink press.
    void Resize_On_Press();
};

// The elevation brushes' arithmetic. Heights they raise or set are cut toward zero to whole
// hundredths (a value that single precision leaves just below a whole hundredth counts as it),
// kept within the terrain's range 0 .. 655.35, and handed on as the hundredths times the
// single-precision 0.01; a lowering is handed on as it is, stopping at 0.
float Whole_Hundredths(double units);
float Raised_Height(float height, double delta);
float Lowered_Height(float height, double delta);

// The end of every terrain edit of a brush: the terrain view's Set_Change_Flags(3).
void Mark_World_Edited();

// The key mask of the keyboard snapshot for a brush over the terrain.
uint32_t Brush_Key_Bits(const Terrain* terrain);
// The terrain view's per-frame step of the current brush: its Handle_Input with the key mask.
void Brush_Key_Mask(Brush* brush, Terrain* terrain, Camera* camera);
