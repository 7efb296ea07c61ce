/*
 * Picks, clones, turns, moves and removes world objects with the mouse and keys. Each frame
 * Handle_Input carries out at most one of these actions, the first whose keys or buttons match.
 * Picking puts the object in Selected_Object with a reference and saves its matrix, and the other
 * actions work on that selection. Clone_Latch links the frames: picking and cloning set it, and it
 * clears only once the left button is up.
 */
#include "Landshaper/select_brush.h"

#include <utility>

#include "Landshaper/editor_input.h"
#include "Landshaper/editor_view.h"
#include "Landshaper/main_window.h"
#include "Landshaper/terrain_view.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "render/d3d_view.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/key_state.h"

namespace {

// The pointer's rest position: the centre of the 640 by 480 client area.
constexpr double POINTER_CENTRE_X = 320, POINTER_CENTRE_Y = 240;
// A turn of one hundredth of a degree per pixel away from the centre, per frame.
constexpr double TURN_PER_PIXEL = 0.01;
constexpr double RADIANS_PER_DEGREE = 0.01745329;
// Every candidate must be nearer than this.
constexpr float FARTHEST_PICK = 1e30f;

// Falls back on the main view's camera. The result is null without a view, and Pick_Distance then
// rejects every candidate.
const Camera* Document_Camera(const Camera* camera) {
    if (camera) return camera;
    return Main_Terrain_View ? Main_Terrain_View->Camera : nullptr;
}

// The matrix becomes the turn (a, b, c in radians) followed by the matrix.
void Turn_First(Matrix_4x3& matrix, double a, double b, double c) {
    Matrix_4x3 turn;
    turn.Set_Euler(a, b, c, Vector_3D());
    Matrix_Multiply(matrix, turn, matrix);
}

void Order(int& low, int& high) {
    if (low > high) std::swap(low, high);
}

}  // namespace

Select_Brush::Select_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                           int32_t depth, float value)
    : Brush(model_file_name, terrain, width, depth, value, 0) {}

void Select_Brush::Apply(int) {}

// Projects the object's bounding sphere to a screen rectangle and tests the pointer against it.
// The distance is the squared pixel distance from the pointer to the object's projected origin,
// and is written only when the result is true.
bool Select_Brush::Pick_Distance(Scene_Object* object, const Camera* camera,
                                 float& distance) const {
    if (!object || !camera || camera->Test_Sphere(object->World_Sphere) < 0) return false;
    Matrix_4x3 in_camera;
    Matrix_Multiply(in_camera, object->Matrix, camera->World_To_Camera);
    const double x = in_camera.m[3][0], y = in_camera.m[3][1], z = in_camera.m[3][2];
    // Points in front of the camera have negative z, so w is positive there. With centre 320,
    // scale 500, x 2, r 1 and z -10, w is 0.1 and the rectangle runs from 370 to 470 around 420; a
    // pointer at 400 on the same row gives 20 squared, 400.
    const double w = -1.0 / z, r = object->World_Sphere[3];
    const double cx = camera->Centre_X, cy = camera->Centre_Y;
    const double sx = camera->Scale_X, sy = camera->Scale_Y;
    int left = int(cx + sx * (x - r) * w), right = int(cx + sx * (x + r) * w);
    int top = int(cy + sy * (y - r) * w), bottom = int(cy + sy * (y + r) * w);
    // A negative scale swaps the projected edges, and the test below needs them in ascending
    // order.
    Order(left, right);
    Order(top, bottom);
    if (Mouse_X < left || Mouse_X > right || Mouse_Y < top || Mouse_Y > bottom) return false;
    const int dx = int(cx + sx * x * w) - Mouse_X, dy = int(cy + sy * y * w) - Mouse_Y;
    distance = float(dx * dx + dy * dy);
    return true;
}

// An object passed in is taken without a test; otherwise the candidate nearest to the pointer on
// screen wins, and the earlier in the list on a tie. Depth plays no part. If nothing is found, the
// old selection stays.
bool Select_Brush::Select_Found(Scene_Object* object, const Camera* camera) {
    Scene_Object* found = object;
    if (!found) {
        // A deleted object stays in the world's list until the world is cleared; it cannot be
        // picked.
        float nearest = FARTHEST_PICK, distance = 0;
        const List_Node* node =
            Current_World_Object_List ? Current_World_Object_List->Head : nullptr;
        for (; node; node = node->Next) {
            auto* candidate = static_cast<Scene_Object*>(node->Item);
            if (candidate->Is_Active() && Pick_Distance(candidate, camera, distance) &&
                distance < nearest) {
                nearest = distance;
                found = candidate;
            }
        }
    }
    // Set even when nothing was found, so a left button held during the pick does not clone once
    // the keys are let go.
    Clone_Latch = 1;
    if (!found) return false;
    // The reference comes first because the object found may be the one already selected.
    found->Add_Ref();
    Release_Selected_Object();
    Selected_Object = found;
    Selected_Object_Matrix = found->Matrix;
    return true;
}

void Select_Brush::Pick(Scene_Object* object, const Camera* camera) {
    // An open modeless dialog may be working on Selected_Object, so the selection must not change
    // under it.
    if (Modeless_Dialog_Open) return;
    Select_Found(object, Document_Camera(camera));
}

void Select_Brush::Pick_And_Edit(Scene_Object* object, const Camera* camera) {
    if (Modeless_Dialog_Open) return;
    if (Select_Found(object, Document_Camera(camera)))
        Open_Place_Object_Dialog(Main_Terrain_View ? Main_Terrain_View->Window : nullptr);
}

void Select_Brush::Clone_Selected() {
    auto* source = dynamic_cast<Unit*>(Selected_Object);
    if (!source) return;
    Set_Path_Name(Object_Directory ? Object_Directory->Directory() : "");
    // Besides the name, only the matrix, team and type are carried over here; the script, AI name
    // and walkable graph are not.
    auto* clone = new Unit(source->Name, 0, nullptr, 0);
    clone->Matrix = source->Matrix;
    clone->Set_Team(source->Team);
    clone->Unit_Type_Token = source->Unit_Type_Token;
    for (Linked_List* list : {Current_World_Object_List, Current_Draw_List, Current_Update_List})
        Append_With_Reference(list, clone);
    // The source may not be used after this line, as the selection's reference to it is gone.
    Release_Selected_Object();
    Selected_Object = clone;  // the creation reference passes to the selection
    Clone_Latch = 1;
}

void Select_Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Brush_Cursor::Handle_Input(key_mask, terrain, camera);
    if (!(Mouse_Held & MOUSE_LEFT_BIT)) Clone_Latch = 0;
    if (Selected_Object) Selected_Object->Hit_Flag = 1;
    const bool alt = Key_Down_In_Snapshot(VK_MENU), ctrl = Key_Down_In_Snapshot(VK_CONTROL),
               shift = Key_Down_In_Snapshot(VK_SHIFT);
    auto* unit = dynamic_cast<Unit*>(Selected_Object);
    // The two-key cases come first, since Ctrl or Shift alone would otherwise start a turn. A pick
    // repeats in each frame while its keys are held.
    if (alt && ctrl) {
        Pick(nullptr, camera);
    } else if (alt && shift) {
        Pick_And_Edit(nullptr, camera);
    } else if ((Mouse_Held & MOUSE_LEFT_BIT) && Selected_Object && !Clone_Latch) {
        Clone_Selected();
    } else if ((ctrl || shift) && unit) {
        double a[3];
        unit->Get_Rotation_Angles(&a[0], &a[1], &a[2]);
        if (ctrl) {
            // A pointer at x 420 is 100 pixels right of the centre and turns the unit by -1
            // degree, about -0.01745 radians, in each frame; at the centre it stands still. The
            // stored angle and the matrix receive the same change.
            const double d = (POINTER_CENTRE_X - Mouse_X) * TURN_PER_PIXEL * RADIANS_PER_DEGREE;
            a[0] += d;
            if (d != 0) Turn_First(unit->Matrix, d, 0, 0);
        } else {
            // Shift turns about two axes at once: the pointer's height drives the second angle and
            // its sideways offset the third.
            const double e = (POINTER_CENTRE_Y - Mouse_Y) * TURN_PER_PIXEL * RADIANS_PER_DEGREE;
            a[1] += e;
            if (e != 0) Turn_First(unit->Matrix, 0, e, 0);
            const double d = (POINTER_CENTRE_X - Mouse_X) * TURN_PER_PIXEL * RADIANS_PER_DEGREE;
            a[2] += d;
            if (d != 0) Turn_First(unit->Matrix, 0, 0, d);
        }
        Mouse_Offset_X = Mouse_Offset_Y = 0;  // the brush stays while the object turns
        unit->Set_Rotation_Angles(a[0], a[1], a[2]);
    } else if ((Mouse_Held & MOUSE_RIGHT_BIT) && Selected_Object) {
        Selected_Object->Deactivate();  // the frame step drops it from its lists
        Release_Selected_Object();
    } else if (Mouse_Offset_X != 0 || Mouse_Offset_Y != 0) {
        Follow_Mouse(terrain, camera, BRUSH_MOUSE_ON_GROUND);
        // Only the position row is copied from the brush, so the object keeps its rotation.
        if (Selected_Object)
            for (int axis = 0; axis < 3; ++axis)
                Selected_Object->Matrix.m[3][axis] = Matrix.m[3][axis];
    }
    Compute_Footprint();
    Mouse_Pressed = 0;
}
