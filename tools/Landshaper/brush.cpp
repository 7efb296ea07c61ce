/*
 * Moves an editing brush across the terrain, finds the terrain vertices beneath it, and raises or
 * lowers them. Frame_Step drives a frame: keys move the brush, a button applies it, presses resize
 * it, the mouse moves it, and Compute_Footprint then records the new box and vertex list. Applying
 * and drawing both read that stored box, so an edit lands on the footprint as last computed,
 * before the current frame's movement. The free functions at the end do the height arithmetic and
 * turn the keyboard snapshot into the key mask.
 */
#include "Landshaper/brush.h"

#include <algorithm>
#include <bitset>

#include "Landshaper/brush_dialogs.h"
#include "Landshaper/configuration.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/terrain_view.h"
#include "platform/rounding.h"
#include "platform/ui/dialog.h"
#include "render/d3d_view.h"
#include "render/material.h"
#include "render/polygon_pipeline.h"
#include "render/x_reader.h"
#include "terrain/footprint_edit.h"
#include "terrain/terrain.h"
#include "util/fileio.h"
#include "util/key_state.h"

int32_t Current_Brush_Type = BRUSH_ELEVATOR;

namespace {

// The colour and specular word of every footprint vertex.
constexpr uint32_t FOOTPRINT_COLOUR = 0xFFFFFFFF;

// The lower bound is given by the caller because keys and mouse rules may each have their own; the
// upper one is shared.
double Clamp_Axis(double value, double lowest) {
    return value <= lowest ? lowest : value > BRUSH_HIGHEST ? BRUSH_HIGHEST : value;
}

// The step of one key line: the plain key's step, else the Ctrl key's, else the step before.
void Key_Step(uint32_t mask, uint32_t plain, uint32_t with_ctrl, double plain_step,
              double ctrl_step, double& step, bool* flag = nullptr) {
    // If both bits are set the plain key wins. When neither is set, step and flag keep what an
    // earlier key line gave them.
    if (mask & plain) step = plain_step;
    else if (mask & with_ctrl) step = ctrl_step;
    else return;
    if (flag) *flag = true;
}

// Grow: 0, 4, ... 24, then 32; shrink by 4 down to 0.
int32_t Resized(int32_t size, int grow) {
    if (grow) {
        size += BRUSH_SIZE_STEP;
        // Past the last regular step the size jumps to the largest: 24 + 4 = 28 exceeds 24 and
        // becomes 32. A brush shrunk from 32 to 28 therefore grows straight back to 32.
        return size > BRUSH_LAST_SIZE_STEP ? BRUSH_LARGEST_SIZE : size;
    }
    size -= BRUSH_SIZE_STEP;
    return size < 0 ? 0 : size;
}

}  // namespace

// Without a model name the cursor has no mesh but still gets its starting position.
Brush_Cursor::Brush_Cursor(const char* model_file_name) : Hierarchy_Object(nullptr) {
    if (model_file_name) {
        Set_Path_Name(Main_Configuration ? Main_Configuration->Objects_Path() : "");
        Model_Node* model = Read_X_File(model_file_name);
        Build(model);
        // The tree is released as soon as Build has used it; this function keeps no pointer to it.
        Free_Model_Tree(model);
    }
    // Row 3 of the matrix is the position (x, height, z), which the movement code below edits in
    // place.
    Matrix.m[3][0] = BRUSH_START_X;
    Matrix.m[3][1] = 0;
    Matrix.m[3][2] = BRUSH_START_Z;
}

Brush_Cursor::~Brush_Cursor() = default;

// Turns a step given along the camera's axes into world axes, so that left and right follow the
// view. Inverting the world-to-camera matrix gives the camera's frame, and only its rotation is
// applied, since a step is a direction and not a point. A tilted camera can give the result a
// height part. Without a camera the step is taken along the world axes.
Vector_3D Brush_Cursor::World_Step(const Camera* camera, double x, double z) {
    Vector_3D step(x, 0, z);
    if (!camera) return step;
    Matrix_4x3 frame;
    camera->World_To_Camera.Rigid_Inverse(frame);
    frame.Rotate_Vector(step, step);
    return step;
}

// Each key line may override the one before it: Right wins over Left, Down over Up, End over
// Home.
void Brush_Cursor::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    if (!(key_mask & BRUSH_KEY_MOVES)) return;
    double sx = 0, sz = 0, dy = 0;
    bool vertical = false, along_view = false;
    Key_Step(key_mask, BRUSH_KEY_LEFT, BRUSH_KEY_CTRL_LEFT, 1, 10, sx);
    Key_Step(key_mask, BRUSH_KEY_RIGHT, BRUSH_KEY_CTRL_RIGHT, -1, -10, sx);
    Key_Step(key_mask, BRUSH_KEY_UP, BRUSH_KEY_CTRL_UP, -2, -20, sz);
    Key_Step(key_mask, BRUSH_KEY_DOWN, BRUSH_KEY_CTRL_DOWN, 2, 20, sz);
    Key_Step(key_mask, BRUSH_KEY_PAGE_UP, BRUSH_KEY_CTRL_PAGE_UP, 2, 20, dy, &vertical);
    Key_Step(key_mask, BRUSH_KEY_PAGE_DOWN, BRUSH_KEY_CTRL_PAGE_DOWN, -2, -20, dy, &vertical);
    Key_Step(key_mask, BRUSH_KEY_HOME, BRUSH_KEY_CTRL_HOME, -2, -20, sz, &along_view);
    Key_Step(key_mask, BRUSH_KEY_END, BRUSH_KEY_CTRL_END, 2, 20, sz, &along_view);

    double* at = Matrix.m[3];
    // Kept because the rotated step may change the height even when only arrow keys are down.
    const double start_height = at[1];
    Vector_3D step = World_Step(camera, sx, sz);
    at[0] = Clamp_Axis(at[0] + step.x, BRUSH_KEY_LOWEST);
    at[1] += step.y;
    at[2] = Clamp_Axis(at[2] + step.z, BRUSH_KEY_LOWEST);
    // On ordinary terrain the ground decides the height and the vertical keys have no effect. In
    // Space, or without terrain, Page Up and Page Down add dy to the rotated step, Home and End
    // keep the step's own height part, and other movement restores the starting height.
    if (terrain && !terrain->Space) {
        double plane[4];
        at[1] = terrain->Ground_Height(at[0], at[1], at[2], plane);
    } else if (vertical) {
        at[1] += dy;
    } else if (!along_view) {
        at[1] = start_height;
    }
}

// The steps spread texture coordinates from 0 to 1 over width - 1 intervals: a width of 9 gives
// 0.125. The buffers get their full capacity here, three floats per point for positions and two
// for texture coordinates, so resizing the brush never reallocates them.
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
    // The brush holds its own reference to the terrain for its whole life; the destructor gives it
    // back along with the material.
    if (Brush_Terrain) Brush_Terrain->Add_Ref();
}

Brush::~Brush() {
    if (Footprint_Material) Footprint_Material->Release();
    if (Brush_Terrain) Brush_Terrain->Release();
}

void Brush::Follow_Mouse(Terrain* terrain, const Camera* camera, const Brush_Mouse_Rule& rule) {
    // A still mouse leaves the height alone too, so a height set by the keys is not replaced by
    // the ground's.
    if (Mouse_Offset_X == 0 && Mouse_Offset_Y == 0) return;
    // Sideways, 50 pixels make a step of 0.5 before rotation; the rule sets the scale of the other
    // axis, whose sign is reversed.
    Vector_3D step = World_Step(camera, Mouse_Offset_X * 0.01, -Mouse_Offset_Y * rule.z_per_pixel);
    double* at = Matrix.m[3];
    at[0] = Clamp_Axis(at[0] + step.x, rule.lowest);
    if (!(rule.space_keeps_height && terrain && terrain->Space)) at[1] += step.y;
    at[2] = Clamp_Axis(at[2] + step.z, rule.lowest);
    if (terrain) {
        double plane[4];
        // With a terrain, Ground_Height has the last word; it is handed the height reached so far.
        at[1] = terrain->Ground_Height(at[0], at[1], at[2], plane);
    }
}

void Brush::Resize_On_Press() {
    // Growing wins if both bits are set.
    if (Mouse_Pressed & MOUSE_GROW_BIT) Resize(1);
    else if (Mouse_Pressed & MOUSE_SHRINK_BIT) Resize(0);
}

void Brush::Frame_Step(uint32_t key_mask, Terrain* terrain, Camera* camera, bool left, bool right,
                       const Brush_Mouse_Rule& rule) {
    Brush_Cursor::Handle_Input(key_mask, terrain, camera);
    // Left wins if both buttons count as down. This runs before the footprint is recomputed, so
    // the vertices edited are those found earlier.
    if (left) Apply(1);
    else if (right) Apply(0);
    Resize_On_Press();
    Follow_Mouse(terrain, camera, rule);
    // Comes after both kinds of movement and the resize, so the stored footprint matches where the
    // brush ends the frame.
    Compute_Footprint();
    // Presses are used up here so that one press resizes once; held buttons are tracked separately
    // in Mouse_Held.
    Mouse_Pressed = 0;
}

// The effect repeats every frame while a button is held.
void Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Frame_Step(key_mask, terrain, camera, Mouse_Held & MOUSE_LEFT_BIT, Mouse_Held & MOUSE_RIGHT_BIT,
               BRUSH_MOUSE);
}

// Clearing the lowest bit snaps each edge down to an even coordinate, so 13 becomes 12 and 22
// stays. The mask also keeps just the low 16 bits.
Footprint_Grid Brush::Grid() const {
    return {Footprint_Box[0] & 0xFFFE, Footprint_Box[1] & 0xFFFE, Footprint_Box[2] & 0xFFFE,
            Footprint_Box[3] & 0xFFFE};
}

// Of the grid points that name one vertex of one patch, the first keeps its entry. A footprint
// reaches a few patches (and the sentinel), each vertex of which has a bit. A patch at the
// finest level has a vertex at every grid point, so only coarser patches and the sentinel can
// be named twice.
int Brush::Compute_Footprint() {
    const int x = Truncate_To_Int(Matrix.m[3][0]), z = Truncate_To_Int(Matrix.m[3][2]);
    // The box extends half the size to each side: x = 100 with a width of 8 gives 96 to 104.
    Footprint_Box[0] = x - (Width >> 1);
    Footprint_Box[1] = z - (Depth >> 1);
    Footprint_Box[2] = x + (Width >> 1);
    Footprint_Box[3] = z + (Depth >> 1);
    // Clearing to -1 first means that the early return below leaves no vertex numbers from a
    // former position.
    std::fill(Footprint_List.begin(), Footprint_List.end(), -1);
    const Footprint_Grid grid = Grid();
    const int points = grid.Points();
    // The local patches array and the list hold BRUSH_POINT_CAPACITY entries, so a larger grid
    // must not be numbered. The return value still reflects the grid's size.
    if (!Brush_Terrain || !Brush_Terrain->Terrain_Zone || points > BRUSH_POINT_CAPACITY)
        return points - 1;
    int32_t patches[BRUSH_POINT_CAPACITY];
    Brush_Terrain->Number_Footprint_Vertices(grid, Footprint_List.data(), patches);

    struct Named_Vertices {
        int32_t patch;
        std::bitset<MAX_PATCH_SIDE * MAX_PATCH_SIDE> vertices;
    };
    constexpr int MOST_PATCHES = 16;
    Named_Vertices named[MOST_PATCHES];
    int named_count = 0;
    Zone* zone = Brush_Terrain->Terrain_Zone;
    for (int j = 0; j < points; ++j) {
        // The sentinel is tested before the lookup and always goes on to the duplicate check;
        // points on a patch of full resolution skip it.
        if (patches[j] != ZONE_SENTINEL_INDEX) {
            const Terrain_Patch* patch = zone->Patch(patches[j]);
            if (patch && patch->Side == MAX_PATCH_SIDE) continue;
        }
        int32_t& vertex = Footprint_List[size_t(j)];
        Named_Vertices* seen =
            std::find_if(named, named + named_count,
                         [&](const Named_Vertices& n) { return n.patch == patches[j]; });
        if (seen == named + named_count) {
            // With all slots taken, seen points one past the array, so a point of a further patch
            // keeps its entry unchecked.
            if (named_count == MOST_PATCHES) continue;
            *seen = {patches[j], {}};
            ++named_count;
        }
        // If two points both name vertex 12 of a patch, the first keeps 12 and the second becomes
        // -1, so that the list names the vertex once. Numbers must be below MAX_PATCH_SIDE
        // squared, as bitset::test throws beyond that.
        if (seen->vertices.test(size_t(vertex))) vertex = -1;
        else seen->vertices.set(size_t(vertex));
    }
    return points - 1;
}

void Brush::Open_Dialog(HWND parent) {
    Dialog_Box_Param(IDD_BRUSH_ATTRIBUTES, parent, Brush_Attributes_Dialog,
                     reinterpret_cast<LPARAM>(this));
}

// Mode 0 lowers and any other value raises, by Value per call. The box and list must come from an
// earlier Compute_Footprint, as nothing here updates them.
void Brush::Apply(int mode) {
    if (!Brush_Terrain) return;
    Rounding_Mode_Scope nearest(Rounding_Mode::Nearest_Even);
    const Footprint_Grid grid = Grid();
    // A local copy lets the lambdas capture the number itself.
    const double delta = Value;
    if (mode == 0)
        Brush_Terrain->Edit_Heights(grid, Footprint_List.data(), [delta](float h, int, int) {
            return Lowered_Height(h, delta);
        });
    else
        Brush_Terrain->Edit_Heights(grid, Footprint_List.data(),
                                    [delta](float h, int, int) { return Raised_Height(h, delta); });
    // Follows the edit because it has to work from the new heights, over the same grid bounds.
    Brush_Terrain->Refresh_Region(grid.X_First, grid.Z_First, grid.X_Last, grid.Z_Last);
    Mark_World_Edited();
}

void Brush::Resize_Width(int grow) {
    Width = Resized(Width, grow);
    // The texture step depends on the width and must change with it, or the picture would no
    // longer span the footprint exactly.
    U_Step = 1.0f / float(Width - 1);
    Compute_Footprint();
}

void Brush::Resize_Depth(int grow) {
    Depth = Resized(Depth, grow);
    V_Step = 1.0f / float(Depth - 1);
    Compute_Footprint();
}

void Brush::Resize(int grow) {
    Rounding_Mode_Scope nearest(Rounding_Mode::Nearest_Even);
    // Each half recomputes the footprint; the second call leaves it right for both new sizes.
    Resize_Width(grow);
    Resize_Depth(grow);
}

// Returns the number of vertices and sets index_count. The buffers are sized by
// BRUSH_POINT_CAPACITY and BRUSH_INDEX_CAPACITY, so the grid must fit them.
int Brush::Build_Footprint_Mesh(int& index_count) {
    index_count = 0;
    const Footprint_Grid grid = Grid();
    const int columns = grid.Columns(), rows = grid.Rows();
    if (columns == 0 || rows == 0 || !Brush_Terrain) return 0;
    int n = 0;
    Brush_Terrain->Read_Heights(grid, [&](float height) {
        // Heights are taken to arrive row by row, and n alone gives the place: with 5 columns, n =
        // 7 is row 1, column 2.
        const int row = n / columns, column = n % columns;
        float* vertex = &Vertex_Buffer[size_t(3 * n)];
        vertex[0] = grid.X_Of(column);
        vertex[1] = height;
        vertex[2] = grid.Z_Of(row);
        Texture_Coordinate_Buffer[size_t(2 * n)] = U_Step * float(column);
        Texture_Coordinate_Buffer[size_t(2 * n + 1)] = V_Step * float(row);
        ++n;
    });
    // Indices are 16 bits wide, so vertex numbers must stay below 65536.
    auto number = [columns](int row, int column) { return uint16_t(row * columns + column); };
    // Each cell becomes two triangles sharing a diagonal. With 5 columns the first cell gives 5,
    // 6, 1 and 5, 1, 0. A single row or column has no cells and yields vertices without indices.
    for (int row = 0; row + 1 < rows; ++row)
        for (int column = 0; column + 1 < columns; ++column)
            for (uint16_t corner :
                 {number(row + 1, column), number(row + 1, column + 1), number(row, column + 1),
                  number(row + 1, column), number(row, column + 1), number(row, column)})
                Index_Buffer[size_t(index_count++)] = corner;
    return n;
}

bool Brush::Draw_Footprint(D3D_View* view, uint32_t render_flags) {
    int index_count = 0;
    const int vertex_count = Build_Footprint_Mesh(index_count);
    if (vertex_count == 0) return false;
    float* camera_space = view->Get_Scratch_Vertices();
    // Every vertex is transformed once here, although up to six triangles copy it below.
    view->World_To_Camera.Transform_Float_Points(camera_space, Vertex_Buffer.data(), vertex_count);
    view->Set_Texture(Footprint_Material, render_flags);
    for (int i = 0; i < index_count; i += 3) {
        // The write pointer is fetched again for each triangle, before its three vertices are
        // filled in and emitted.
        auto* out = static_cast<Vertex_32*>(view->Get_Write_Pointer());
        for (int k = 0; k < 3; ++k) {
            const size_t v = Index_Buffer[size_t(i + k)];
            out[k] =
                Vertex_32{camera_space[3 * v],
                          camera_space[3 * v + 1],
                          camera_space[3 * v + 2],
                          0,
                          FOOTPRINT_COLOUR,
                          0,
                          {Texture_Coordinate_Buffer[2 * v], Texture_Coordinate_Buffer[2 * v + 1]}};
        }
        view->Emit_Polygon(3, 0, 1);
    }
    return true;
}

int Brush::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    // Without a footprint the cursor mesh is not drawn either. The footprint's points are already
    // in world coordinates, so to_world serves only the mesh.
    if (!Draw_Footprint(view, BRUSH_FOOTPRINT_FLAGS)) return 0;
    return Draw_Cursor_Mesh ? Hierarchy_Object::Draw(to_world, view) : 0;
}

// A height read from the terrain is its whole hundredths in single precision, which may lie a
// little below them; so a sum within HUNDREDTHS_READING_ERROR below a whole hundredth counts as
// it, and a delta of 0.1 raises by 0.10 every frame.
float Whole_Hundredths(double units) {
    constexpr double HUNDREDTHS_READING_ERROR = 0.01;
    // A stored 0.29 is really about 0.28999999; adding 0.1 gives about 38.999999 hundredths, which
    // would be cut to 38. The allowance lifts it to 39.009999, so the result is 39.
    const double hundredths = units * 100.0 + HUNDREDTHS_READING_ERROR;
    // The range is checked before the conversion because an out-of-range double has no defined int
    // value. The result stays between 0 and 65535 hundredths, about 655.35 units.
    const int whole = hundredths >= 65535.0 ? 65535 : hundredths > 0 ? int(hundredths) : 0;
    return float(whole * double(0.01f));
}

float Raised_Height(float height, double delta) { return Whole_Hundredths(double(height) + delta); }

// Unlike raising, this does not cut to whole hundredths; it only stops at zero, so 0.05 lowered by
// 0.1 gives 0.
float Lowered_Height(float height, double delta) {
    const double lowered = double(height) - delta;
    return float(lowered < 0 ? 0.0 : lowered);
}

void Mark_World_Edited() {
    if (Main_Terrain_View) Main_Terrain_View->Set_Change_Flags(WORLD_EDITED);
}

uint32_t Brush_Key_Bits(const Terrain* terrain) {
    struct Key_Bits {
        uint8_t key;
        uint32_t plain, with_ctrl;
        bool space_only;
    };
    // The last four keys count only in Space, where height is free. Grow and shrink have no Ctrl
    // form: their 0 adds nothing to the mask while Ctrl is down.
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
    // A null terrain counts as ordinary ground here, so the Space keys are ignored.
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
