// The vertex normals of a terrain patch, across borders with neighbours of other levels: each
// patch computes the normals of its interior, of the inner vertices of its x-max and z-max
// edges (at the finer side's resolution) and of its x-max/z-max corner, from height samples on
// both sides. Collecting and assigning walk the same vertices with the same samples; assigning
// also stores the index in every patch that has the vertex.
#include <bit>
#include <initializer_list>

#include "terrain/normal_passes.h"
#include "terrain/terrain_patch.h"

namespace {

// A vertex to store an index in; no patch: the vertex is not one of that patch's own.
struct Vertex_Ref {
    Terrain_Patch* Patch;
    int Column, Row;
};

// A sink takes each vertex's slope with the vertices that have it in the patches that share
// it; the interior of a patch, whose vertices are its own and all of one spacing, goes through
// Interior(spacing)(dx, dz, attribute word).
struct Collect_Sink {
    Normal_Collector& Collector;
    void operator()(const Vertex_Slope& slope, std::initializer_list<Vertex_Ref>) {
        Collector.Add(slope);
    }
    auto Interior(int32_t spacing) {
        return [collector = Collector.For_Spacing(spacing)](int32_t dx, int32_t dz,
                                                            Terrain_Vertex_Attribute&) mutable {
            collector.Add(dx, dz);
        };
    }
};

void Store_Normal_Index(Terrain_Vertex_Attribute& word, int index) {
    word =
        Terrain_Vertex_Attribute((word & ~ATTRIBUTE_NORMAL_MASK) | (index & ATTRIBUTE_NORMAL_MASK));
}

struct Assign_Sink {
    Normal_Assigner& Assigner;
    void operator()(const Vertex_Slope& slope, std::initializer_list<Vertex_Ref> vertices) {
        int index = Assigner.Index_Of(slope);
        for (const Vertex_Ref& v : vertices)
            if (v.Patch)
                Store_Normal_Index(v.Patch->Attributes[v.Column + v.Patch->Side * v.Row], index);
    }
    auto Interior(int32_t spacing) {
        return [assigner = Assigner.For_Spacing(spacing)](int32_t dx, int32_t dz,
                                                          Terrain_Vertex_Attribute& word) mutable {
            Store_Normal_Index(word, assigner.Index_Of(dx, dz));
        };
    }
};

bool Has_Ground(const Terrain_Patch* patch) { return patch && patch->Has_Grids(); }

// The coarser of two patches, the first on equal sides or when the second is missing.
Terrain_Patch* Coarser(Terrain_Patch* first, Terrain_Patch* second) {
    return Has_Ground(second) && second->Side < first->Side ? second : first;
}

template <class Sink>
void Corner_Pass(Terrain_Patch* p, Sink sink) {
    Terrain_Patch* east = Patch_Neighbour(p, NEIGHBOUR_XMAX);
    Terrain_Patch* south = Patch_Neighbour(p, NEIGHBOUR_ZMAX);
    if (!p->Has_Grids() || !Has_Ground(east) || !Has_Ground(south)) return;
    Terrain_Patch* diagonal = Patch_Neighbour(east, NEIGHBOUR_ZMAX);
    if (!Has_Ground(diagonal)) diagonal = nullptr;
    // Along x: the sample before the corner on the z-max edge of p or of its z-max neighbour,
    // and the one after it on the edge of the x-max neighbour or of the diagonal one.
    Terrain_Patch* left = Coarser(p, south);
    Terrain_Patch* right = Coarser(east, diagonal);
    int before_x = left->Raw_Height(left->Side - 2, left == p ? left->Side - 1 : 0);
    int after_x = right->Raw_Height(1, right == east ? right->Side - 1 : 0);
    // Along z, the same with x and z exchanged.
    Terrain_Patch* lower = Coarser(p, east);
    Terrain_Patch* upper = Coarser(south, diagonal);
    int before_z = lower->Raw_Height(lower == p ? lower->Side - 1 : 0, lower->Side - 2);
    int after_z = upper->Raw_Height(upper == south ? upper->Side - 1 : 0, 1);
    Vertex_Slope slope{after_x - before_x, after_z - before_z, left->Cell_Size + right->Cell_Size,
                       lower->Cell_Size + upper->Cell_Size};
    sink(slope, {{p, p->Side - 1, p->Side - 1},
                 {east, 0, east->Side - 1},
                 {south, south->Side - 1, 0},
                 {diagonal, 0, 0}});
}

// The inner vertices of the edge with one neighbour. Along_Z: the x-max edge, whose vertices
// run along z; otherwise the z-max edge, whose vertices run along x. Position w along the edge
// and depth d across it (0 on the edge of the patch beyond it, side - 1 on this one's) name a
// vertex by (column, row) as the edge lies. Sides are 2^level + 1, so the finer side's vertex w
// lies on the coarser side's w * (coarse - 1) / (fine - 1) = w >> shift, a vertex of both when
// the shift drops no bits.
template <bool Along_Z, class Sink>
void Edge_Pass(Terrain_Patch* p, Terrain_Patch* q, Sink& sink) {
    if (!Has_Ground(q)) return;
    auto height = [](const Terrain_Patch* patch, int w, int d) {
        return Along_Z ? patch->Raw_Height(d, w) : patch->Raw_Height(w, d);
    };
    auto ref = [](Terrain_Patch* patch, int w, int d) {
        return Along_Z ? Vertex_Ref{patch, d, w} : Vertex_Ref{patch, w, d};
    };
    auto slope = [](int along, int across, int spacing_along, int spacing_across) {
        return Along_Z ? Vertex_Slope{across, along, spacing_across, spacing_along}
                       : Vertex_Slope{along, across, spacing_along, spacing_across};
    };
    const int sp = p->Side, sq = q->Side, across = p->Cell_Size + q->Cell_Size;
    Terrain_Patch* fine = sp < sq ? q : p;
    Terrain_Patch* coarse = sp < sq ? p : q;
    const int shift = std::countr_zero(unsigned((fine->Side - 1) / (coarse->Side - 1)));
    const int along = 2 * fine->Cell_Size, dropped = (1 << shift) - 1;
    for (int w = 1; w <= fine->Side - 2; ++w) {
        const int m = w >> shift;
        const bool shared = (w & dropped) == 0;
        if (fine == q) {
            // q is finer: its edge vertices, each also p's where p has one.
            sink(slope(height(q, w + 1, 0) - height(q, w - 1, 0),
                       height(q, w, 1) - height(p, m, sp - 2), along, across),
                 {ref(q, w, 0), shared ? ref(p, m, sp - 1) : Vertex_Ref{nullptr, 0, 0}});
        } else {
            sink(slope(height(p, w + 1, sp - 1) - height(p, w - 1, sp - 1),
                       height(q, m, 1) - height(p, w, sp - 2), along, across),
                 {ref(p, w, sp - 1), shared ? ref(q, m, 0) : Vertex_Ref{nullptr, 0, 0}});
        }
    }
}

template <class Sink>
void Edges_Pass(Terrain_Patch* p, Sink sink) {
    if (!p->Has_Grids()) return;
    Edge_Pass<true>(p, Patch_Neighbour(p, NEIGHBOUR_XMAX), sink);
    Edge_Pass<false>(p, Patch_Neighbour(p, NEIGHBOUR_ZMAX), sink);
}

template <class Sink>
void Interior_Pass(Terrain_Patch* p, Sink sink) {
    if (!p->Has_Grids()) return;
    const int side = p->Side, spacing = 2 * p->Cell_Size;
    const uint16_t* h = p->Heights;
    Terrain_Vertex_Attribute* attributes = p->Attributes;
    auto interior = sink.Interior(spacing);
    for (int row = 1; row <= side - 2; ++row)
        for (int column = 1; column <= side - 2; ++column) {
            int i = column + side * row;
            interior(h[i + 1] - h[i - 1], h[i + side] - h[i - side], attributes[i]);
        }
}

}  // namespace

void Terrain_Patch::Collect_Corner_Normals(Normal_Collector& c) {
    Corner_Pass(this, Collect_Sink{c});
}
void Terrain_Patch::Collect_Edge_Normals(Normal_Collector& c) { Edges_Pass(this, Collect_Sink{c}); }
void Terrain_Patch::Collect_Interior_Normals(Normal_Collector& c) {
    Interior_Pass(this, Collect_Sink{c});
}
void Terrain_Patch::Assign_Corner_Normals(Normal_Assigner& a) { Corner_Pass(this, Assign_Sink{a}); }
void Terrain_Patch::Assign_Edge_Normals(Normal_Assigner& a) { Edges_Pass(this, Assign_Sink{a}); }
void Terrain_Patch::Assign_Interior_Normals(Normal_Assigner& a) {
    Interior_Pass(this, Assign_Sink{a});
}
