/*
 * Ties the marker's reference to the flag's lifetime and tolerates a flag without marker.
 */
#include "Landshaper/cluster_flag.h"

Cluster_Flag::Cluster_Flag(int32_t patch_index, Hierarchy_Object* marker)
    : Named_Object(nullptr), Patch_Index(patch_index), Marker(marker) {}

Cluster_Flag::~Cluster_Flag() {
    if (Marker) Marker->Release();
}
