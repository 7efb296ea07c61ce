/*
 * Owns the patch grid and turns world points, rectangles and index lists into calls on the patches
 * concerned. Create_Patches fills the slots and links the neighbours, and the other methods rely
 * on that. Point edits and queries go through Patch_At and fall back to a fixed answer outside the
 * square. Region work runs in whole passes over a range of patches, because matching and normals
 * cross patch borders. The sentinel sits in the slot after the grid and is left out of
 * For_Each_Patch, so code that needs it must name it.
 */
#include "terrain/zone.h"

#include <algorithm>

#include "platform/rounding.h"
#include "terrain/normal_passes.h"

Zone::Zone(int x0, int z0)
    : Named_Object("Zone"),
      Extent_Z_Min(z0),
      Extent_Z_Max(z0 + ZONE_SIZE),
      Extent_X_Min(x0),
      Extent_X_Max(x0 + ZONE_SIZE) {}

// Gives up the one reference of each slot, the sentinel's included. Slots are still null if
// Create_Patches never ran.
Zone::~Zone() {
    for (Terrain_Patch*& patch : Patches) {
        if (patch) patch->Release();
        patch = nullptr;
    }
}

int Zone::Memory_Size() {
    int64_t total = 0;
    For_Each_Patch([&](Terrain_Patch* patch) { total += patch->Memory_Size(); });
    // Summed in 64 bits and capped, so that a large total cannot wrap to a negative size.
    return int(std::min<int64_t>(total, INT32_MAX));
}

// Expects a zone without patches, as the slots are overwritten without releasing what they held.
// Space patches are neither flattened nor raised here.
void Zone::Create_Patches(bool space) {
    for (int row = 0; row < ZONE_PATCHES_PER_SIDE; ++row)
        for (int column = 0; column < ZONE_PATCHES_PER_SIDE; ++column) {
            // With the zone at (0, 0), column 1 of row 2 starts at x 32, z 64 and goes into slot 1
            // + 128 x 2 = 257.
            auto* patch = new Terrain_Patch(Extent_X_Min + PATCH_SIZE * column,
                                            Extent_Z_Min + PATCH_SIZE * row, space);
            if (!space) patch->Flatten(10);
            Patches[column + ZONE_PATCHES_PER_SIDE * row] = patch;
        }
    if (!space)
        For_Each_Patch([](Terrain_Patch* patch) {
            // The bounds are derived last, from the heights and level that the patch ends up with.
            patch->Raise_Level(1);
            patch->Derive_Bounds();
        });
    // Flattened even in space, unlike the grid's patches, and never raised or linked to
    // neighbours.
    auto* sentinel = new Terrain_Patch(0, 0, space);
    sentinel->Flatten(10);
    sentinel->Derive_Bounds();
    Patches[ZONE_SENTINEL_INDEX] = sentinel;
    Link_Neighbours();
}

// Runs once all patches exist, since each link is taken from the slots as they are now. The order
// is z-min, z-max, x-min, x-max, with null past the zone's border. Index 300 is column 44 of row 2
// and gets 172, 428, 299 and 301.
void Zone::Link_Neighbours() {
    constexpr int n = ZONE_PATCHES_PER_SIDE;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        if (!Patches[index]) continue;
        int column = index % n, row = index / n;
        Patches[index]->Set_Neighbours(row > 0 ? Patches[index - n] : nullptr,
                                       row < n - 1 ? Patches[index + n] : nullptr,
                                       column > 0 ? Patches[index - 1] : nullptr,
                                       column < n - 1 ? Patches[index + 1] : nullptr);
    }
}

// Turns the sentinel into null, which is how the edits below ignore a point outside the square.
Terrain_Patch* Zone::Patch_At(float x, float z) const {
    int index = Patch_Index(x, z);
    return index == Sentinel_Index ? nullptr : Patches[index];
}

// Rounds to the nearest 2-unit grid point first, so a patch begins slightly before its origin: in
// round-to-nearest mode 31.5 gives 16 and thus column 1. The shift rounds down, so -10 gives -5
// and column -1.
int Patch_Coordinate(float v) { return Round_To_Int(double(v) / 2.0) >> 4; }

void Zone::Set_Height_At(float x, float z, float height) {
    if (Terrain_Patch* patch = Patch_At(x, z)) patch->Set_Height(x, z, height, 0);
}

void Zone::Set_Patch_Height(float x, float z, float height) {
    if (Terrain_Patch* patch = Patch_At(x, z)) patch->Set_Patch_Height(x, z, height);
}

void Zone::Set_Surface_Type_At(float x, float z, int type) {
    if (Terrain_Patch* patch = Patch_At(x, z)) patch->Set_Surface_Type(x, z, type);
}

void Zone::Set_Patch_Surface_Type(float x, float z, int type) {
    if (Terrain_Patch* patch = Patch_At(x, z)) patch->Set_Patch_Surface_Type(x, z, type);
}

int Zone::Surface_Type_At(float x, float z) {
    Terrain_Patch* patch = Patch_At(x, z);
    return patch ? patch->Get_Surface_Type(x, z) : 0;
}

void Zone::Set_Diagonal_At(float x, float z, int clear_flag) {
    if (Terrain_Patch* patch = Patch_At(x, z)) patch->Set_Diagonal(x, z, clear_flag);
}

void Zone::Raise_Level_At(float x, float z) {
    if (Terrain_Patch* patch = Patch_At(x, z)) patch->Raise_Level(1);
}

void Zone::Lower_Level_At(float x, float z) {
    if (Terrain_Patch* patch = Patch_At(x, z)) patch->Lower_Level();
}

float Zone::Vertex_Height_At(float x, float y, float z) {
    Terrain_Patch* patch = Patch_At(x, z);
    return patch ? patch->Vertex_Height(x, y, z) : 0.0f;
}

Material* Zone::Quadrant_Texture_At(float x, float z) {
    // Goes past Patch_At on purpose of the result: a point outside the square gets the sentinel's
    // texture, not null.
    Terrain_Patch* patch = Patches[Patch_Index(x, z)];
    return patch ? patch->Quadrant_Texture(x, z) : nullptr;
}

Linked_List* Zone::Collider_List_At(float x, float z) {
    Terrain_Patch* patch = Patch_At(x, z);
    return patch ? patch->Static_Colliders : nullptr;
}

Collider* Zone::Pick_Object(const Vector_3D& from, const Vector_3D& to, int mode, int skip_moving,
                            int only_moving) {
    // The start point alone selects the patch that is asked; a line starting outside the square
    // finds nothing.
    Terrain_Patch* patch = Patch_At(float(from.x), float(from.z));
    return patch ? patch->Pick_Object(from, to, mode, skip_moving, only_moving) : nullptr;
}

// The samples are counted rather than summed, so that a far-out point still steps.
Collider_Heap* Zone::Find_Occupied_Patch(float x, float z, float radius) {
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0)) return nullptr;
    const double x0 = double(x) - radius, x1 = double(x) + radius;
    const double z0 = double(z) - radius, z1 = double(z) + radius;
    // The upper ends are not sampled themselves: x 100 with radius 40 tries 60, 92 and 124, but
    // not 140.
    for (double i = x0, a = 0; i < x1; i = x0 + PATCH_SIZE * ++a)
        for (double j = z0, b = 0; j < z1; j = z0 + PATCH_SIZE * ++b) {
            Terrain_Patch* patch = Patch_At(float(i), float(j));
            if (patch && patch->Occupant_Heap && !patch->Occupant_Heap->Is_Empty())
                return patch->Occupant_Heap;
        }
    return nullptr;
}

double Zone::Ground_Height(double x, double y, double z, double* plane) {
    if (Terrain_Patch* patch = Patch_At(float(x), float(z)))
        return patch->Ground_Height(x, y, z, plane);
    // Outside the square the ground is the level plane y - 10 = 0, which agrees with the returned
    // height of 10.
    plane[0] = 0;
    plane[1] = 1;
    plane[2] = 0;
    plane[3] = -10;
    return 10.0;
}

void Zone::Replace_Surface_Type(int from, int to) {
    For_Each_Patch([=](Terrain_Patch* patch) { patch->Replace_Surface_Type(from, to); });
}

void Zone::Compute_Stitch_Codes() {
    For_Each_Patch([](Terrain_Patch* patch) { patch->Compute_Stitch_Codes(); });
}

// The range is worked out in 64 bits: the widest rectangle minus a zone origin would overflow
// 32-bit arithmetic.
bool Zone::Refresh_Region(int x_min, int z_min, int x_max, int z_max, int range[4]) {
    constexpr int64_t last = ZONE_PATCHES_PER_SIDE - 1;
    // The shift divides by the patch size of 32 and rounds down for negative offsets as well. With
    // the origin at 0, x from 70 to 100 covers columns 2 to 3, grown here to 1 to 4.
    int64_t first_column = ((int64_t(x_min) - Extent_X_Min) >> 5) - 1;
    int64_t first_row = ((int64_t(z_min) - Extent_Z_Min) >> 5) - 1;
    int64_t last_column = ((int64_t(x_max) - Extent_X_Min) >> 5) + 1;
    int64_t last_row = ((int64_t(z_max) - Extent_Z_Min) >> 5) + 1;
    // Tested before clamping, which would otherwise pull a distant rectangle onto the border
    // patches. As the range is already grown, a rectangle less than a patch outside still counts.
    // On false, the caller's range is left unwritten.
    if (last_column < 0 || last_row < 0 || first_column > last || first_row > last) return false;
    if (first_column > last_column || first_row > last_row) return false;
    int c0 = int(std::max<int64_t>(first_column, 0)), r0 = int(std::max<int64_t>(first_row, 0));
    int c1 = int(std::min(last_column, last)), r1 = int(std::min(last_row, last));
    // Captures the limits by reference, so the widening of c1 and r1 further down applies to the
    // last pass.
    auto each = [&](auto operation) {
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                if (Terrain_Patch* patch = Patch(column, row)) operation(patch);
    };
    // Each pass covers the whole range before the next begins, so a patch's neighbours in the
    // range have finished the earlier step when it reads or changes the shared border.
    each([](Terrain_Patch* patch) { patch->Match_Corners(); });
    each([](Terrain_Patch* patch) { patch->Match_Coarser_Edges(); });
    each([](Terrain_Patch* patch) { patch->Match_Edges(); });
    // Matching reaches one patch further on the x-max and z-max sides.
    c1 = std::min(c1 + 1, int(last));
    r1 = std::min(r1 + 1, int(last));
    each([](Terrain_Patch* patch) { patch->Refresh_Bounds(); });
    // The range reported is the widened one, so it includes the patches whose bounds were
    // refreshed only because matching reached them.
    range[0] = c0;
    range[1] = r0;
    range[2] = c1;
    range[3] = r1;
    return true;
}

void Zone::Refresh_Water_Flags() {
    For_Each_Patch([](Terrain_Patch* patch) { patch->Refresh_Water_Flag(); });
    if (Patches[ZONE_SENTINEL_INDEX]) Patches[ZONE_SENTINEL_INDEX]->Refresh_Water_Flag();
}

void Zone::Collect_Normals(Normal_Collector& collector) {
    For_Each_Patch([&](Terrain_Patch* patch) {
        patch->Collect_Corner_Normals(collector);
        patch->Collect_Edge_Normals(collector);
        patch->Collect_Interior_Normals(collector);
    });
    // Called once, after the last patch has handed over its normals.
    collector.Finish();
}

namespace {

// The vertices of a patch that lie on the zone's outer border.
void Assign_Border_Normals(Terrain_Patch* patch, int column, int row, int up) {
    // The first grid index runs along x and the second along z. Side is read per patch, so each
    // patch is walked at its own resolution.
    if (!patch->Has_Grids()) return;
    constexpr int last_patch = ZONE_PATCHES_PER_SIDE - 1;
    const int last = patch->Side - 1;
    for (int i = 0; i <= last; ++i) {
        if (column == 0) patch->Set_Grid_Normal_Index(0, i, up);
        if (column == last_patch) patch->Set_Grid_Normal_Index(last, i, up);
        if (row == 0) patch->Set_Grid_Normal_Index(i, 0, up);
        if (row == last_patch) patch->Set_Grid_Normal_Index(i, last, up);
    }
}

// The vertices whose normals a patch's passes give: its x-max/z-max corner, the inner vertices
// of its x-max and z-max edges and its interior. No two patches' passes give the same vertex,
// so patches may take their turns in any order, each with its neighbours still in the cache.
void Assign_Patch_Normals(Terrain_Patch* patch, Normal_Assigner& assigner) {
    patch->Assign_Corner_Normals(assigner);
    patch->Assign_Edge_Normals(assigner);
    patch->Assign_Interior_Normals(assigner);
}

}  // namespace

void Zone::Assign_Normal_Indices(Normal_Assigner& assigner) {
    constexpr int n = ZONE_PATCHES_PER_SIDE;
    for (int i = 0; i < n; ++i) {
        // Patches of the first row, last row, first column and last column in turn. A corner patch
        // comes up twice and just gets the same index again.
        for (int index : {i, i + n * (n - 1), n * i, n * i + n - 1})
            if (Patches[index])
                Assign_Border_Normals(Patches[index], index % n, index / n, assigner.Up_Index());
    }
    For_Each_Patch([&](Terrain_Patch* patch) { Assign_Patch_Normals(patch, assigner); });
}

// A patch's x-min edge and corners belong to the passes of its x-min, z-min and diagonal
// (x-min, z-min) neighbours, so those run too.
void Zone::Assign_Normal_Indices_Of(const std::vector<int>& patches, Normal_Assigner& assigner) {
    constexpr int n = ZONE_PATCHES_PER_SIDE;
    // Flags rather than a list, so that a pass shared by several changed patches runs once. Patch
    // 300 marks 171, 172, 299 and 300; in column 0 or row 0 the neighbours that do not exist are
    // left out.
    std::vector<uint8_t> runs(ZONE_PATCH_COUNT, 0);
    for (int index : patches) {
        if (index < 0 || index >= ZONE_PATCH_COUNT) continue;
        int column = index % n, row = index / n;
        for (int r = std::max(row - 1, 0); r <= row; ++r)
            for (int c = std::max(column - 1, 0); c <= column; ++c) runs[c + n * r] = 1;
        if (Patches[index]) Assign_Border_Normals(Patches[index], column, row, assigner.Up_Index());
    }
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        if (runs[index] && Patches[index]) Assign_Patch_Normals(Patches[index], assigner);
}
