// A terrain patch flagged with the Cluster Selection brush: the patch's index in the zone and
// the flag-pole marker drawn at its centre. The terrain view's list of flags is shared by the
// brushes that act on flagged patches; a flag is removed by deactivating it, and the view's
// frame step then drops it.
#pragma once

#include <cstdint>

#include "render/hierarchy_object.h"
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
