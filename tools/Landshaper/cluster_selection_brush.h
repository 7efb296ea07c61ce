// The Cluster Selection brush: a click flags the terrain patch under the brush with a flag-pole
// marker, or takes the flag away again; left and right together remove every flag, Alt with
// the left button puts every marker back on the ground after the heights changed. The flags
// form the terrain view's Cluster_Flags list, which the painting and placement brushes act on.
#pragma once

#include <cstdint>

#include "Landshaper/brush.h"

class Hierarchy_Object;
class Linked_List;

// The model of the flag markers and of the brush's cursor.
constexpr const char* CLUSTER_FLAG_MODEL = "flagpole.x";
constexpr const char* CLUSTER_FLAG_MARKER_NAME = "FLAG";

class Cluster_Selection_Brush : public Brush {
public:
    // Draws the cursor model; the flag list is the view's (not owned).
    Cluster_Selection_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                            int32_t depth, float value, Linked_List* cluster_flags);

    // One action per click (the held bit it used is cleared), then the mouse step.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;

    // Flags the patch under the brush, or removes its flag.
    void Toggle_Flag();
    // The flag pole standing at the patch centre on the ground (at the brush for an index
    // outside the zone), with one reference for the caller.
    Hierarchy_Object* Make_Flag_Marker(int32_t patch_index);
    // Removes every flag (the terrain view's frame step drops them).
    void Clear_Flags();
    // Every marker's height becomes the ground's under it.
    void Drop_Flags();

    Linked_List* Cluster_Flags = nullptr;  // not owned
};
