/*
 * Turns held mouse buttons into edits of a flag list that it shares but does not own. Handle_Input
 * performs at most one action per call and moves the cursor afterwards, so an action uses the
 * brush matrix as it stood before this call's Follow_Mouse. Removing a flag only deactivates it
 * and leaves its node linked, which is why the loops can walk the list while they work.
 */
#include "Landshaper/cluster_selection_brush.h"

#include "Landshaper/cluster_flag.h"
#include "Landshaper/configuration.h"
#include "Landshaper/editor_input.h"
#include "render/hierarchy_object.h"
#include "render/x_reader.h"
#include "terrain/terrain.h"
#include "terrain/zone.h"
#include "util/fileio.h"
#include "util/key_state.h"
#include "util/linked_list.h"

Cluster_Selection_Brush::Cluster_Selection_Brush(const char* model_file_name, Terrain* terrain,
                                                 int32_t width, int32_t depth, float value,
                                                 Linked_List* cluster_flags)
    : Brush(model_file_name, terrain, width, depth, value, 1), Cluster_Flags(cluster_flags) {}

void Cluster_Selection_Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Brush_Cursor::Handle_Input(key_mask, terrain, camera);
    // The order of the tests matters: Alt wins even when both buttons are held, and the two-button
    // case must precede the plain left click, which would otherwise match first.
    if ((Mouse_Held & MOUSE_LEFT_BIT) && Key_Down_In_Snapshot(VK_MENU)) {
        Drop_Flags();
        Mouse_Held &= ~MOUSE_LEFT_BIT;
    } else if ((Mouse_Held & MOUSE_LEFT_BIT) && (Mouse_Held & MOUSE_RIGHT_BIT)) {
        Clear_Flags();
        Mouse_Held &= ~(MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT);
    } else if (Mouse_Held & MOUSE_LEFT_BIT) {
        Toggle_Flag();
        Mouse_Held &= ~MOUSE_LEFT_BIT;
    }
    Follow_Mouse(terrain, camera, BRUSH_MOUSE_ON_GROUND);
    Compute_Footprint();
    Mouse_Pressed = 0;
}

void Cluster_Selection_Brush::Toggle_Flag() {
    if (!Cluster_Flags || !Brush_Terrain || !Brush_Terrain->Terrain_Zone) return;
    const int32_t index =
        Brush_Terrain->Terrain_Zone->Patch_Index(float(Matrix.m[3][0]), float(Matrix.m[3][2]));
    for (const List_Node* node = Cluster_Flags->Head; node; node = node->Next) {
        auto* flag = static_cast<Cluster_Flag*>(node->Item);
        // Flags are matched by patch index, not by distance, so a click anywhere in a flagged
        // patch finds its flag.
        if (flag->Patch_Index == index) {
            flag->Deactivate();
            return;
        }
    }
    Cluster_Flags->Append(new Cluster_Flag(index, Make_Flag_Marker(index)));
}

Hierarchy_Object* Cluster_Selection_Brush::Make_Flag_Marker(int32_t patch_index) {
    auto* marker = new Hierarchy_Object(CLUSTER_FLAG_MARKER_NAME);
    // The model is read by its bare name, so the directory has to be selected first.
    Set_Path_Name(Main_Configuration ? Main_Configuration->Objects_Path() : "");
    Model_Node* model = Read_X_File(CLUSTER_FLAG_MODEL);
    marker->Build(model);
    // The tree serves only as the source for Build and is not kept.
    Free_Model_Tree(model);
    double* at = marker->Matrix.m[3];
    Zone* zone = Brush_Terrain ? Brush_Terrain->Terrain_Zone : nullptr;
    if (zone && patch_index >= 0 && patch_index < ZONE_PATCH_COUNT) {
        const Terrain_Patch* patch = zone->Patch(patch_index);
        // Whole-number midpoint: bounds 10 and 15 give 12.
        const int32_t x = (patch->X_Min + patch->X_Max) / 2, z = (patch->Z_Min + patch->Z_Max) / 2;
        double plane[4];
        at[0] = x;
        at[1] = Brush_Terrain->Ground_Height(x, Matrix.m[3][1], z, plane);
        at[2] = z;
    } else {
        for (int axis = 0; axis < 3; ++axis) at[axis] = Matrix.m[3][axis];
    }
    return marker;
}

void Cluster_Selection_Brush::Clear_Flags() {
    if (!Cluster_Flags) return;
    for (const List_Node* node = Cluster_Flags->Head; node; node = node->Next)
        static_cast<Cluster_Flag*>(node->Item)->Deactivate();
}

void Cluster_Selection_Brush::Drop_Flags() {
    if (!Cluster_Flags || !Brush_Terrain) return;
    for (const List_Node* node = Cluster_Flags->Head; node; node = node->Next) {
        Hierarchy_Object* marker = static_cast<Cluster_Flag*>(node->Item)->Marker;
        if (!marker) continue;
        double* at = marker->Matrix.m[3];
        double plane[4];
        // Only the height is replaced; x and z stay, so the marker keeps its place in the patch.
        at[1] = Brush_Terrain->Ground_Height(at[0], at[1], at[2], plane);
    }
}
