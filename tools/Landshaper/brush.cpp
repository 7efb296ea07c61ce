#include "Landshaper/brush.h"

#include "Landshaper/configuration.h"
#include "render/material.h"
#include "render/x_reader.h"
#include "terrain/terrain.h"
#include "util/fileio.h"
#include "util/key_state.h"

int32_t Current_Brush_Type = BRUSH_ELEVATOR;

Brush_Cursor::Brush_Cursor(const char* model_file_name) : Hierarchy_Object(nullptr) {
    if (model_file_name) {
        Set_Path_Name(Main_Configuration ? Main_Configuration->Objects_Path() : "");
        Model_Node* model = Read_X_File(model_file_name);
        Build(model);
        Free_Model_Tree(model);
    }
    Matrix.m[3][0] = BRUSH_START_X;
    Matrix.m[3][1] = 0;
    Matrix.m[3][2] = BRUSH_START_Z;
}

Brush_Cursor::~Brush_Cursor() = default;

void Brush_Cursor::Handle_Input(uint32_t, Terrain*, Camera*) {}

Brush::Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
             float value, uint8_t draw_cursor_mesh)
    : Brush_Cursor(model_file_name),
      Brush_Terrain(terrain),
      Width(width),
      Depth(depth),
      U_Step(1.0f / float(width - 1)),
      V_Step(1.0f / float(depth - 1)),
      Value(value),
      Draw_Cursor_Mesh(draw_cursor_mesh),
      Index_Buffer(BRUSH_INDEX_CAPACITY),
      Footprint_List(BRUSH_POINT_CAPACITY, -1),
      Vertex_Buffer(BRUSH_POINT_CAPACITY * 3),
      Texture_Coordinate_Buffer(BRUSH_POINT_CAPACITY * 2) {
    Footprint_Material = new Material;
    Footprint_Material->Diffuse[0] = 255.0f;
    if (Brush_Terrain) Brush_Terrain->Add_Ref();
}

Brush::~Brush() {
    if (Footprint_Material) Footprint_Material->Release();
    if (Brush_Terrain) Brush_Terrain->Release();
}

int Brush::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    return Draw_Cursor_Mesh ? Hierarchy_Object::Draw(to_world, view) : 0;
}

void Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Brush_Cursor::Handle_Input(key_mask, terrain, camera);
}

int Brush::Compute_Footprint() { return 0; }

void Brush::Open_Dialog(HWND) {}

void Brush::Apply(int) {}

void Brush::Resize(int) {}

uint32_t Brush_Key_Bits(const Terrain* terrain) {
    struct Key_Bits {
        uint8_t key;
        uint32_t plain, with_ctrl;
        bool space_only;
    };
    static constexpr Key_Bits Keys[] = {
        {VK_RIGHT, BRUSH_KEY_RIGHT, BRUSH_KEY_CTRL_RIGHT, false},
        {VK_LEFT, BRUSH_KEY_LEFT, BRUSH_KEY_CTRL_LEFT, false},
        {VK_UP, BRUSH_KEY_UP, BRUSH_KEY_CTRL_UP, false},
        {VK_DOWN, BRUSH_KEY_DOWN, BRUSH_KEY_CTRL_DOWN, false},
        {VK_ADD, BRUSH_KEY_GROW, 0, false},
        {VK_SUBTRACT, BRUSH_KEY_SHRINK, 0, false},
        {VK_PRIOR, BRUSH_KEY_PAGE_UP, BRUSH_KEY_CTRL_PAGE_UP, true},
        {VK_NEXT, BRUSH_KEY_PAGE_DOWN, BRUSH_KEY_CTRL_PAGE_DOWN, true},
        {VK_END, BRUSH_KEY_END, BRUSH_KEY_CTRL_END, true},
        {VK_HOME, BRUSH_KEY_HOME, BRUSH_KEY_CTRL_HOME, true},
    };
    // Ctrl is looked at first; Alt without Ctrl leaves the keys to the camera.
    bool ctrl = Key_Down_In_Snapshot(VK_CONTROL);
    if (!ctrl && Key_Down_In_Snapshot(VK_MENU)) return 0;
    bool space = terrain && terrain->Space;
    uint32_t mask = 0;
    for (const Key_Bits& entry : Keys)
        if ((space || !entry.space_only) && Key_Down_In_Snapshot(entry.key))
            mask |= ctrl ? entry.with_ctrl : entry.plain;
    return mask;
}

void Brush_Key_Mask(Brush* brush, Terrain* terrain, Camera* camera) {
    if (brush) brush->Handle_Input(Brush_Key_Bits(terrain), terrain, camera);
}
