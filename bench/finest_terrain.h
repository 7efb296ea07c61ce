// The terrain of the height-edit benchmarks: 128 x 128 patches all at the finest level (17 x 17
// vertices 2 units apart), and a walk over its vertices with each one's place in the naive
// peers' flat grid of 2049 x 2049 heights. A vertex on a patch border is visited once for each
// patch that holds it.
#pragma once

#include <cstddef>

#include "terrain/terrain.h"

constexpr int FINEST_CELL = Patch_Cell_Size(MAX_PATCH_LEVEL);  // world units
constexpr int FINEST_GRID_SIDE = ZONE_SIZE / FINEST_CELL + 1;  // vertices per side

// A new ground terrain whose patches are all at the finest level.
inline Terrain* New_Finest_Terrain() {
    auto* terrain = new Terrain();
    terrain->Create_Zone(false);
    for (int level = 1; level < MAX_PATCH_LEVEL; ++level)
        for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
            terrain->Terrain_Zone->Patch(index)->Raise_Level(0);
    return terrain;
}

// visit(patch, column, row, grid index) for every vertex of every patch, patch by patch.
template <class Visit>
void For_Each_Finest_Vertex(const Terrain* terrain, Visit visit) {
    const Zone* zone = terrain->Terrain_Zone;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        Terrain_Patch* patch = zone->Patch(index);
        for (int row = 0; row < patch->Side; ++row)
            for (int column = 0; column < patch->Side; ++column)
                visit(patch, column, row,
                      size_t(patch->Z_Min / FINEST_CELL + row) * FINEST_GRID_SIDE +
                          size_t(patch->X_Min / FINEST_CELL + column));
    }
}
