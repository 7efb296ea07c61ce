/*
 * Scatters copies of a prototype unit over the active flagged patches and keeps them provisional
 * until a dialog answers. Show_Dialog needs a prototype from Set_Object and publishes the brush in
 * Placement_Dialog_Brush, through which the dialog procedure reaches it. While the dialog is open
 * Apply may run repeatedly, and each Scatter adds to Pending and, so that the copies show at once,
 * to Draw_List. Commit gives the world and placed lists references of their own, Discard
 * deactivates the copies, and both end in Drop_Pending, which empties the list.
 */
#include "Landshaper/object_placement_brush.h"

#include <algorithm>

#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/cluster_flag.h"
#include "Landshaper/dialog_numbers.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/editor_view.h"
#include "Landshaper/terrain_view.h"
#include "objects/unit.h"
#include "platform/format.h"
#include "platform/random.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "terrain/terrain.h"
#include "terrain/zone.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

Object_Placement_Brush* Placement_Dialog_Brush = nullptr;

namespace {

constexpr double RADIANS_PER_DEGREE = 0.01745329;
// The edit's text is read up to this many characters.
constexpr int DENSITY_TEXT_SIZE = 32;

}  // namespace

Object_Placement_Brush::Object_Placement_Brush(const char* model_file_name, Terrain* terrain,
                                               int32_t width, int32_t depth, float value,
                                               Linked_List* flag_list, Linked_List* draw_list,
                                               Linked_List* world_object_list,
                                               Linked_List* placed_list)
    : Brush(model_file_name, terrain, width, depth, value, 1),
      Flag_List(flag_list),
      Draw_List(draw_list),
      World_Object_List(world_object_list),
      Placed_List(placed_list) {}

Object_Placement_Brush::~Object_Placement_Brush() {
    Release_Reference(Object);
    // False here leaves the copies active: only the pending references go, and the draw list still
    // holds its own.
    Drop_Pending(false);
    if (Placement_Dialog_Brush == this) Placement_Dialog_Brush = nullptr;
}

void Object_Placement_Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    // The base step has to run while the button bits are still set; cleared any earlier, the press
    // would be hidden from it.
    Brush::Handle_Input(key_mask, terrain, camera);
    Mouse_Held &= ~(MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT);
}

void Object_Placement_Brush::Open_Dialog(HWND parent) {
    if (Show_Dialog(nullptr, parent) == 1) Armed = 1;
}

void Object_Placement_Brush::Apply(int mode) {
    if (!Armed || !Object) return;
    // Counts add up over several clicks, since every click before OK or Cancel extends the same
    // pending list.
    if (mode == 1) Pending_Count += Scatter(Object, Density);
    else Discard();
}

void Object_Placement_Brush::Set_Object(Unit* object) {
    Release_Reference(Object);
    Object = object;
}

int Object_Placement_Brush::Show_Dialog(void*, HWND parent) {
    if (Modeless_Dialog_Open || !Object) return 0;
    if (Placement_Dialog_Brush && Placement_Dialog_Brush != this) return 0;
    Modeless_Dialog_Open = 1;
    // Set before the dialog is created, because WM_INITDIALOG arrives during creation and already
    // reads the density through this pointer.
    Placement_Dialog_Brush = this;
    Dialog_Window =
        Create_Dialog_Param(IDD_OBJECTS_PER_METER, parent, Objects_Per_Meters_Squared_Dialog, 0);
    Update_Window(Dialog_Window);
    Show_Window(Dialog_Window, SW_SHOW);
    return 1;
}

void Object_Placement_Brush::Dialog_Closed() {
    Armed = 0;
    Modeless_Dialog_Open = 0;
    if (Placement_Dialog_Brush == this) Placement_Dialog_Brush = nullptr;
    Dialog_Window = nullptr;
}

// The copies stand on a grid of the prototype's bounding radius over the patch; each grid
// point takes one with a chance of 1 in k, where k is the number of grid steps along x (at
// least 2). A prototype without a positive radius places nothing.
int Object_Placement_Brush::Scatter(Unit* object, float density) {
    // The world is marked as edited before the checks below, so this holds even for a call that
    // places nothing.
    Mark_World_Edited();
    Zone* zone = Brush_Terrain ? Brush_Terrain->Terrain_Zone : nullptr;
    if (!object || !zone || !Flag_List) return 0;
    // The fraction is cut off: a density of 2.9 allows two copies per patch, and one below 1
    // allows none.
    const int n = int(density);
    const float r = float(object->Local_Sphere[3]);
    // Written as a negation so that a NaN radius is refused too. The radius is the step of both
    // grid loops, and a step of zero would never advance them.
    if (!(r > 0)) return 0;
    int placed = 0;
    for (const List_Node* node = Flag_List->Head; node; node = node->Next) {
        const auto* flag = static_cast<const Cluster_Flag*>(node->Item);
        if (!flag->Is_Active() || flag->Patch_Index < 0 || flag->Patch_Index >= ZONE_PATCH_COUNT)
            continue;
        const Terrain_Patch* patch = zone->Patch(flag->Patch_Index);
        const float x0 = float(patch->X_Min), z0 = float(patch->Z_Min);
        const float dx = float(patch->X_Max - patch->X_Min),
                    dz = float(patch->Z_Max - patch->Z_Min);
        // With a patch 40 wide and a radius of 4, k is 10 and a row has nine points (4 to 36), so
        // a row gets about one copy on average. The floor of 2 keeps the modulus below from being
        // zero and still leaves gaps on narrow patches.
        const int k = int(std::max(dx / r, 2.0f));
        const float j = 0.1f * r;
        // The budget starts afresh for each patch and is spent row by row from the low z side, so
        // once it runs out the remaining rows stay empty.
        int budget = n;
        if (r >= dz) continue;
        for (float v = r; v < dz && budget > 0; v += r) {
            for (float u = r; u < dx && budget > 0; u += r) {
                if (Rand() % k != 0) continue;
                const double x = x0 + u + (Rand() % 3 - 1) * j;
                const double z = z0 + v + (Rand() % 3 - 1) * j;
                double plane[4];
                const double y = Brush_Terrain->Ground_Height(x, 0, z, plane);
                Set_Path_Name(Object_Directory ? Object_Directory->Directory() : "");
                // Built from the prototype's name, so changes made to the prototype's own matrix
                // do not carry over.
                auto* copy = new Unit(object->Name, 0, nullptr, 0);
                Append_With_Reference(Draw_List, copy);
                Append_With_Reference(&Pending, copy);
                copy->Matrix.m[3][0] = x, copy->Matrix.m[3][1] = y, copy->Matrix.m[3][2] = z;
                Vector_3D centre(copy->Local_Sphere[0], copy->Local_Sphere[1],
                                 copy->Local_Sphere[2]);
                copy->Matrix.Transform_Points(&centre, &centre, 1);
                copy->World_Sphere[0] = centre.x, copy->World_Sphere[1] = centre.y,
                copy->World_Sphere[2] = centre.z;
                double a[3];
                copy->Get_Rotation_Angles(&a[0], &a[1], &a[2]);
                a[0] = (Rand() % 360) * RADIANS_PER_DEGREE;
                copy->Set_Rotation_Angles(a[0], a[1], a[2]);
                Matrix_4x3 turn;
                turn.Set_Euler(a[0], a[1], a[2], Vector_3D());
                // The turn is the left factor, so it acts before the copy's translation: the copy
                // spins about its own origin and stays on its grid point.
                Matrix_Multiply(copy->Matrix, turn, copy->Matrix);
                // Gives up the creator's reference; from here the copy lives by those of the draw
                // list and Pending.
                copy->Release();
                ++placed;
                --budget;
            }
        }
    }
    return placed;
}

void Object_Placement_Brush::Commit() {
    for (const List_Node* node = Pending.Head; node; node = node->Next) {
        auto* copy = static_cast<Ref_Object*>(node->Item);
        // The world and placed lists take their references before Drop_Pending gives up the
        // pending one, so the copy is held without a break.
        Append_With_Reference(World_Object_List, copy);
        Append_With_Reference(Placed_List, copy);
    }
    Drop_Pending(false);
}

void Object_Placement_Brush::Discard() { Drop_Pending(true); }

void Object_Placement_Brush::Drop_Pending(bool deactivate) {
    for (const List_Node* node = Pending.Head; node; node = node->Next) {
        auto* copy = static_cast<Ref_Object*>(node->Item);
        // Deactivation comes before the release, while the pending reference still guarantees that
        // the copy exists.
        if (deactivate) copy->Deactivate();
        copy->Release();
    }
    Pending.Clear();
    Pending_Count = 0;
}

INT_PTR Objects_Per_Meters_Squared_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Object_Placement_Brush* brush = Placement_Dialog_Brush;
    switch (message) {
    case WM_INITDIALOG:
        if (brush)
            Set_Dlg_Item_Text(dialog, IDC_PLACEMENT_DENSITY,
                              Format_String("%6.6f", double(brush->Get_Density())).c_str());
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PLACEMENT_DENSITY:
            // EN_UPDATE comes with each change of the text, so the next click already uses the
            // number being typed, without waiting for OK.
            if (HIWORD(wparam) == EN_UPDATE && brush) {
                brush->Set_Density(
                    float(Dialog_Item_Number(dialog, IDC_PLACEMENT_DENSITY, DENSITY_TEXT_SIZE)));
            }
            return 1;
        case IDOK:
        case IDCANCEL:
            if (brush) {
                // The pending copies are settled first, then Dialog_Closed disarms the brush and
                // clears the global pointer. The local copy of that pointer, taken on entry, stays
                // usable throughout.
                if (LOWORD(wparam) == IDOK) brush->Commit();
                else brush->Discard();
                brush->Dialog_Closed();
            }
            Destroy_Window(dialog);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}
