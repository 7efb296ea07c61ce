// The terrain's footprint edits: a brush's reads and height edits over a rectangle of the vertex
// grid, walked as runs of points that lie under one patch. The patch, its checks, the water
// count and the height cache are looked at once per run rather than once per point; the points
// themselves are read and stored in footprint order, so the terrain ends exactly as the
// per-point Vertex_Height_At and Set_Height_At calls would leave it.
#pragma once

#include <algorithm>

#include "terrain/terrain.h"
#include "terrain/terrain_patch.h"

// The points that map to one patch are consecutive in a row, the patch column of a point never
// decreasing along x. On a grid whose points lie an even number of units from the zone's corner
// (a brush footprint on a zone at even coordinates), a point's cell coordinate (its distance
// from the corner over 2) is whole, so both rounding modes keep it, and its patch follows from
// it: a run ends where the coordinate reaches the next multiple of the patch's 16 cells. On any
// other grid a run ends where the patch's x-max bound says unless the zone's extent or the
// rounding mode moves it, which a search then finds. A point outside the zone is a run of its
// own.
template <class Run>
void Terrain::For_Each_Footprint_Run(const Footprint_Grid& grid, Run run) {
    constexpr int64_t EXACT_IN_FLOAT = int64_t(1) << 24;  // smaller whole numbers are floats
    const int64_t x_offset = int64_t(grid.X_First) - Terrain_Zone->Extent_X_Min,
                  z_offset = int64_t(grid.Z_First) - Terrain_Zone->Extent_Z_Min;
    auto exact = [](int64_t v) { return v > -EXACT_IN_FLOAT && v < EXACT_IN_FLOAT; };
    if (x_offset % 2 == 0 && z_offset % 2 == 0 && exact(grid.X_First) && exact(grid.X_Last) &&
        exact(grid.Z_First) && exact(grid.Z_Last))
        return For_Each_Whole_Cell_Run(grid, x_offset / 2, z_offset / 2, run);
    const int columns = grid.Columns(), rows = grid.Rows();
    for (int row = 0; row < rows; ++row) {
        const float z = grid.Z_Of(row);
        for (int first = 0; first < columns;) {
            const int index = Terrain_Zone->Patch_Index(grid.X_Of(first), z);
            if (index == ZONE_SENTINEL_INDEX) {
                run(static_cast<Terrain_Patch*>(nullptr), index, row, first, 1);
                ++first;
                continue;
            }
            Terrain_Patch* patch = Terrain_Zone->Patch(index);
            auto same_patch = [&](int column) {
                return Terrain_Zone->Patch_Index(grid.X_Of(column), z) == index;
            };
            const int before_bound =
                (patch->X_Max - 1 - (grid.X_First + FOOTPRINT_GRID_STEP * first)) /
                FOOTPRINT_GRID_STEP;
            int last = std::clamp(first + std::max(before_bound, 0), first, columns - 1);
            if (!same_patch(last) || (last + 1 < columns && same_patch(last + 1))) {
                int low = first, high = columns - 1;  // same_patch(low) holds
                while (low < high) {
                    const int middle = (low + high + 1) / 2;
                    if (same_patch(middle)) low = middle;
                    else high = middle - 1;
                }
                last = low;
            }
            run(patch, index, row, first, last - first + 1);
            first = last + 1;
        }
    }
}

// Zone::Patch_Index of a point whose cell coordinates u and v are whole: the patch of cells
// u / 16 and v / 16 when both lie within the zone's cells, else the sentinel.
template <class Run>
void Terrain::For_Each_Whole_Cell_Run(const Footprint_Grid& grid, int64_t u_first, int64_t v_first,
                                      Run run) {
    constexpr int64_t CELLS = ZONE_SIZE / 2, PATCH_CELLS = PATCH_SIZE / 2;
    const int columns = grid.Columns(), rows = grid.Rows();
    for (int row = 0; row < rows; ++row) {
        const int64_t v = v_first + row;
        for (int first = 0; first < columns;) {
            const int64_t u = u_first + first;
            if (v < 0 || v >= CELLS || u < 0 || u >= CELLS) {
                run(static_cast<Terrain_Patch*>(nullptr), int(ZONE_SENTINEL_INDEX), row, first, 1);
                ++first;
                continue;
            }
            const int index = int(u / PATCH_CELLS + ZONE_PATCHES_PER_SIDE * (v / PATCH_CELLS));
            const int count =
                int(std::min<int64_t>(columns - first, PATCH_CELLS - u % PATCH_CELLS));
            run(Terrain_Zone->Patch(index), index, row, first, count);
            first += count;
        }
    }
}

template <class New_Height>
void Terrain::Edit_Heights(const Footprint_Grid& grid, const int32_t* skip, New_Height new_height) {
    if (Space || !Terrain_Zone) return;
    const int columns = grid.Columns();
    For_Each_Footprint_Run(grid, [&](Terrain_Patch* patch, int index, int row, int first,
                                     int count) {
        if (!patch) return;  // outside the zone: nothing is stored
        const int32_t* run_skip = skip ? skip + row * columns + first : nullptr;
        if (run_skip && std::all_of(run_skip, run_skip + count, [](int32_t e) { return e == -1; }))
            return;
        auto height_of = [&](float old, int k) { return new_height(old, row, first + k); };
        patch->Edit_Row(grid.X_Of(first), count, grid.Z_Of(row), run_skip, height_of);
        Cache_Stale_Around_Patch(index);
    });
}

template <class Visit>
void Terrain::Read_Heights(const Footprint_Grid& grid, Visit visit) {
    if (!Terrain_Zone) {
        for (int j = grid.Points(); j > 0; --j) visit(0.0f);
        return;
    }
    For_Each_Footprint_Run(grid, [&](Terrain_Patch* patch, int, int row, int first, int count) {
        if (patch) patch->Read_Row(grid.X_Of(first), count, grid.Z_Of(row), visit);
        else visit(0.0f);
    });
}

inline void Terrain::Number_Footprint_Vertices(const Footprint_Grid& grid, int32_t* vertices,
                                               int32_t* patches) {
    if (!Terrain_Zone) return;
    const int columns = grid.Columns();
    auto number = [&](Terrain_Patch* patch, int index, int row, int first, int count) {
        const int j = row * columns + first;
        const float x = grid.X_Of(first), z = grid.Z_Of(row);
        if (!patch) {
            patches[j] = index;
            vertices[j] = Terrain_Zone->Sentinel()->Vertex_Index(x, z);
            return;
        }
        patch->Number_Row(x, count, z, vertices + j);
        std::fill(patches + j, patches + j + count, index);
    };
    For_Each_Footprint_Run(grid, number);
}
