// A terrain patch flagged with the Cluster Selection brush: the patch's index in the zone and
// the flag-pole marker drawn at its centre. The terrain view's list of flags is shared by the
// brushes that act on flagged patches; a flag is removed by deactivating it, and the view's
// frame step then drops it.
#pragma once

#include <cstdint>

#include "render/hierarchy_object.h"
#include "util/linked_list.h"
#include "util/ref.h"

class Cluster_Flag : public Named_Object {
public:
    // Takes over the caller's reference on the marker.
    Cluster_Flag(int32_t patch_index, Hierarchy_Object* marker);
    // Releases the marker.
    ~Cluster_Flag() override;

    int32_t Patch_Index;
    Hierarchy_Object* Marker;  // one reference, or null
};

// Calls at_marker(x, z) with the position of each flagged patch's marker, in list order; a flag
// that has been removed (deactivated) or has no marker is passed over.
template <class At_Marker>
void For_Each_Flagged_Patch(const Linked_List* flags, At_Marker at_marker) {
    if (!flags) return;
    for (const List_Node* node = flags->Head; node; node = node->Next) {
        const auto* flag = static_cast<const Cluster_Flag*>(node->Item);
        if (!flag->Is_Active() || !flag->Marker) continue;
        const Matrix_4x3& at = flag->Marker->Matrix;
        at_marker(float(at.m[3][0]), float(at.m[3][2]));
    }
}
