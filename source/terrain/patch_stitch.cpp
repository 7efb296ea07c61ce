// Stitch codes and edge matching of a terrain patch: the two ways that patches of different
// levels of detail meet without cracks. Each patch matches only the edges and the corner on
// its x-max and z-max sides, so every shared edge is handled by exactly one patch.
#include <algorithm>

#include "terrain/terrain_patch.h"

namespace {

bool Same_Side(const Cluster* a, const Cluster* b) { return a && b && a->Side == b->Side; }

bool Has_Ground(const Terrain_Patch* patch) { return patch && patch->Has_Grids(); }

}  // namespace

// Only the cells of the border ring carry stitch codes (every other word's stitch bits are 0),
// so only they are written.
void Terrain_Patch::Compute_Stitch_Codes() {
    if (!Attributes) return;
    int n = Side;
    auto finer = [this, n](Neighbour_Side side) {
        return Neighbours[side] && Neighbours[side]->Side > n;
    };
    bool zm = finer(NEIGHBOUR_ZMIN), zp = finer(NEIGHBOUR_ZMAX), xm = finer(NEIGHBOUR_XMIN),
         xp = finer(NEIGHBOUR_XMAX);
    auto set = [this](int column, int row, int code) {
        Terrain_Vertex_Attribute& word = Attributes[column + Side * row];
        word = Terrain_Vertex_Attribute((word & ~ATTRIBUTE_STITCH_MASK) |
                                        (code << ATTRIBUTE_STITCH_SHIFT));
    };
    int last = n - 2;  // the last cell of a row or column
    for (int i = 1; i <= n - 3; ++i) {
        set(i, 0, zm ? STITCH_ZMIN : STITCH_NONE);
        set(i, last, zp ? STITCH_ZMAX : STITCH_NONE);
        set(0, i, xm ? STITCH_XMIN : STITCH_NONE);
        set(last, i, xp ? STITCH_XMAX : STITCH_NONE);
    }
    set(last, 0, zm && xp ? STITCH_ZMIN_XMAX : zm ? STITCH_ZMIN : xp ? STITCH_XMAX : STITCH_NONE);
    set(last, last,
        zp && xp ? STITCH_ZMAX_XMAX
        : zp     ? STITCH_ZMAX
        : xp     ? STITCH_XMAX
                 : STITCH_NONE);
    set(0, last, zp && xm ? STITCH_ZMAX_XMIN : zp ? STITCH_ZMAX : xm ? STITCH_XMIN : STITCH_NONE);
    set(0, 0, zm && xm ? STITCH_ZMIN_XMIN : zm ? STITCH_ZMIN : xm ? STITCH_XMIN : STITCH_NONE);
}

// The four patches around the far corner agree on the mean of their four values, rounded to
// a multiple of 16 hundredths so that the finer edges divide evenly from it.
void Terrain_Patch::Match_Corners() {
    Terrain_Patch* east = Patch_Neighbour(this, NEIGHBOUR_XMAX);
    Terrain_Patch* south = Patch_Neighbour(this, NEIGHBOUR_ZMAX);
    if (!Has_Grids() || !Has_Ground(east) || !Has_Ground(south)) return;
    Terrain_Patch* diagonal = Patch_Neighbour(east, NEIGHBOUR_ZMAX);
    if (!Has_Ground(diagonal)) return;
    if (Same_Side(this, east) && Same_Side(this, south) && Same_Side(this, diagonal)) return;
    int n = Side;
    int sum = Raw_Height(n - 1, n - 1) + east->Raw_Height(0, east->Side - 1) +
              south->Raw_Height(south->Side - 1, 0) + diagonal->Raw_Height(0, 0);
    int value = ((sum + 32) >> 2) & ~15;
    Set_Grid_Height(n - 1, n - 1, value);
    east->Set_Grid_Height(0, east->Side - 1, value);
    south->Set_Grid_Height(south->Side - 1, 0, value);
    diagonal->Set_Grid_Height(0, 0, value);
}

// Positions along a shared edge: rows for the edge with the x-max neighbour, columns for the
// edge with the z-max neighbour; far_edge names this patch's x-max or z-max border, otherwise
// the x-min or z-min border.
int Terrain_Patch::Edge_Height(bool along_x, bool far_edge, int position) const {
    int border = far_edge ? Side - 1 : 0;
    return along_x ? Raw_Height(position, border) : Raw_Height(border, position);
}

void Terrain_Patch::Set_Edge_Height(bool along_x, bool far_edge, int position, int raw) {
    int border = far_edge ? Side - 1 : 0;
    if (along_x) Set_Grid_Height(position, border, raw);
    else Set_Grid_Height(border, position, raw);
}

// Halves the shared edge down to the coarse cells: each coarse vertex gets the mean of both
// sides with its low bits cleared (more of them the coarser the point), so that the finer
// side's interpolation between them comes out even.
void Terrain_Patch::Bisect_Edge(Terrain_Patch* other, bool along_x, int start1, int end1,
                                int start2, int end2, int count, int depth) {
    count >>= 1;
    if (count == 0) return;
    int middle1 = (start1 + end1) / 2, middle2 = (start2 + end2) / 2;
    int mask = depth > 0 ? -(1 << depth) : -1;
    int value =
        ((Edge_Height(along_x, true, middle1) + other->Edge_Height(along_x, false, middle2)) >> 1) &
        mask;
    Set_Edge_Height(along_x, true, middle1, value);
    other->Set_Edge_Height(along_x, false, middle2, value);
    Bisect_Edge(other, along_x, start1, middle1, start2, middle2, count, depth - 1);
    Bisect_Edge(other, along_x, middle1, end1, middle2, end2, count, depth - 1);
}

void Terrain_Patch::Match_Coarser_Edge(Terrain_Patch* other, bool along_x) {
    if (!Has_Grids() || !Has_Ground(other) || other->Side == Side) return;
    Terrain_Patch* fine = other->Side > Side ? other : this;
    int coarse_cells = std::min(Side, other->Side) - 1;
    Bisect_Edge(other, along_x, 0, Side - 1, 0, other->Side - 1, coarse_cells, 3);

    // The finer side's vertices between two coarse ones go on the straight line between them.
    bool fine_far = fine == this;
    int step = (fine->Side - 1) / coarse_cells;
    int from = fine->Edge_Height(along_x, fine_far, 0);
    for (int k = 1; k <= coarse_cells; ++k) {
        int to = fine->Edge_Height(along_x, fine_far, k * step);
        int slope = (to - from) / step;
        for (int t = 1; t < step; ++t)
            fine->Set_Edge_Height(along_x, fine_far, k * step - step + t, from + t * slope);
        from = to;
    }
}

void Terrain_Patch::Match_Coarser_Edges() {
    Match_Coarser_Edge(Patch_Neighbour(this, NEIGHBOUR_XMAX), false);
    Match_Coarser_Edge(Patch_Neighbour(this, NEIGHBOUR_ZMAX), true);
}

// A shared vertex whose copies already agree keeps its height (the mean of equal heights), so
// only copies that differ are stored.
void Terrain_Patch::Match_Edges() {
    if (!Has_Grids()) return;
    int n = Side;
    Terrain_Patch* east = Patch_Neighbour(this, NEIGHBOUR_XMAX);
    Terrain_Patch* south = Patch_Neighbour(this, NEIGHBOUR_ZMAX);
    bool east_same = Has_Ground(east) && Same_Side(this, east);
    bool south_same = Has_Ground(south) && Same_Side(this, south);
    auto match = [](Terrain_Patch* a, int column_a, int row_a, Terrain_Patch* b, int column_b,
                    int row_b) {
        int height_a = a->Raw_Height(column_a, row_a), height_b = b->Raw_Height(column_b, row_b);
        if (height_a == height_b) return;
        int value = (height_a + height_b) >> 1;
        a->Set_Grid_Height(column_a, row_a, value);
        b->Set_Grid_Height(column_b, row_b, value);
    };
    if (east_same)
        for (int i = 0; i <= n - 2; ++i) match(this, n - 1, i, east, 0, i);
    if (south_same)
        for (int i = 0; i <= n - 2; ++i) match(this, i, n - 1, south, i, 0);
    Terrain_Patch* diagonal = east ? Patch_Neighbour(east, NEIGHBOUR_ZMAX) : nullptr;
    if (east_same && south_same && Has_Ground(diagonal)) {
        int corner[4] = {Raw_Height(n - 1, n - 1), east->Raw_Height(0, n - 1),
                         south->Raw_Height(n - 1, 0), diagonal->Raw_Height(0, 0)};
        if (corner[0] == corner[1] && corner[0] == corner[2] && corner[0] == corner[3]) return;
        int value = (corner[0] + corner[1] + corner[2] + corner[3]) >> 2;
        Set_Grid_Height(n - 1, n - 1, value);
        east->Set_Grid_Height(0, n - 1, value);
        south->Set_Grid_Height(n - 1, 0, value);
        diagonal->Set_Grid_Height(0, 0, value);
    }
}
