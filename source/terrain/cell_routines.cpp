/*
 * Draws one terrain grid cell as up to four polygons, leaving out triangles that face away from
 * the camera. A constant plan table says, for each diagonal and stitch code, which edges are split
 * and which triangles result. One function template reads its plan at compile time, and its 18
 * instances are placed in a routine table indexed by the cell's attribute bits. The table must be
 * filled before the first cell is drawn. Midpoints go into two scratch vertices that the next cell
 * reuses, so polygons are copied out at once.
 */
#include "terrain/cell_routines.h"

#include <initializer_list>
#include <utility>

#include "render/d3d_view.h"
#include "terrain/terrain_patch.h"

// Static storage, so the entries are null until Fill_Cell_Routine_Table has run.
Cell_Routine Cell_Routine_Table[2][16];

namespace {

// The vertices a routine draws with: the four corners and the midpoints of the first and the
// second split edge.
enum Cell_Point : uint8_t { A, B, C, D, M1, M2 };

struct Cell_Edge {
    uint8_t from, to;
};

// How one routine draws its cell: the edges it splits (M1's, then M2's) with the triangle
// (0 or 1) that holds each, and the triangles it draws of each of the cell's two triangles,
// wound as that triangle is.
struct Cell_Plan {
    // Entries beyond split_count and triangle_count are zero, which would read as corner A and
    // triangle 0, so the counts must match the rows. A triangle may use a midpoint only if
    // split_in names its own half, because a culled half's midpoint is not built.
    uint8_t split_count;
    Cell_Edge split[2];
    uint8_t split_in[2];
    uint8_t triangle_count[2];
    uint8_t triangles[2][3][3];
};

// [diagonal][stitch code 0..8]. Diagonal A-C: triangle 0 is A-B-C, 1 is A-C-D; diagonal B-D:
// 0 is B-D-A, 1 is B-C-D.
constexpr Cell_Plan CELL_PLANS[2][9] = {
    {
        {0, {}, {}, {1, 1}, {{{A, B, C}}, {{A, C, D}}}},
        {2,
         {{C, D}, {D, A}},
         {1, 1},
         {1, 3},
         {{{A, B, C}}, {{A, C, M1}, {A, M1, M2}, {M2, M1, D}}}},
        {2, {{B, C}, {C, D}}, {0, 1}, {2, 2}, {{{A, B, M1}, {A, M1, C}}, {{A, C, M2}, {A, M2, D}}}},
        {2,
         {{A, B}, {B, C}},
         {0, 0},
         {3, 1},
         {{{A, M1, M2}, {A, M2, C}, {M1, B, M2}}, {{A, C, D}}}},
        {2, {{A, B}, {D, A}}, {0, 1}, {2, 2}, {{{A, M1, C}, {M1, B, C}}, {{A, C, M2}, {C, D, M2}}}},
        {1, {{D, A}}, {1}, {1, 2}, {{{A, B, C}}, {{A, C, M1}, {M1, C, D}}}},
        {1, {{C, D}}, {1}, {1, 2}, {{{A, B, C}}, {{A, C, M1}, {M1, D, A}}}},
        {1, {{B, C}}, {0}, {2, 1}, {{{A, B, M1}, {A, M1, C}}, {{A, C, D}}}},
        {1, {{A, B}}, {0}, {2, 1}, {{{A, M1, C}, {M1, B, C}}, {{A, C, D}}}},
    },
    {
        {0, {}, {}, {1, 1}, {{{B, D, A}}, {{B, C, D}}}},
        {2, {{C, D}, {D, A}}, {1, 0}, {2, 2}, {{{B, D, M2}, {B, M2, A}}, {{B, C, M1}, {B, M1, D}}}},
        {2,
         {{B, C}, {C, D}},
         {1, 1},
         {1, 3},
         {{{B, D, A}}, {{B, M1, M2}, {B, M2, D}, {M1, C, M2}}}},
        {2, {{A, B}, {B, C}}, {0, 1}, {2, 2}, {{{D, A, M1}, {D, M1, B}}, {{D, B, M2}, {D, M2, C}}}},
        {2,
         {{A, B}, {D, A}},
         {0, 0},
         {3, 1},
         {{{D, M2, M1}, {D, M1, B}, {M2, A, M1}}, {{B, C, D}}}},
        {1, {{D, A}}, {0}, {2, 1}, {{{B, D, M1}, {B, M1, A}}, {{B, C, D}}}},
        {1, {{C, D}}, {1}, {1, 2}, {{{B, D, A}}, {{B, C, M1}, {B, M1, D}}}},
        {1, {{B, C}}, {1}, {1, 2}, {{{B, D, A}}, {{D, B, M1}, {D, M1, C}}}},
        {1, {{A, B}}, {0}, {2, 1}, {{{D, A, M1}, {D, M1, B}}, {{B, C, D}}}},
    },
};

// Each byte the floor of the two bytes' mean.
uint32_t Average_Bytes(uint32_t x, uint32_t y) { return (x & y) + (((x ^ y) & 0xFEFEFEFEu) >> 1); }

// Gives the same result with p and q swapped, so the direction in which a plan names an edge does
// not matter.
void Build_Midpoint(Vertex_32& m, const Vertex_32& p, const Vertex_32& q) {
    m.x = (p.x + q.x) * 0.5f;
    m.y = (p.y + q.y) * 0.5f;
    m.z = (p.z + q.z) * 0.5f;
    m.w = (p.w + q.w) * 0.5f;
    // Works per colour channel: bytes 0x03 and 0x06 give 2 + (4 >> 1) = 4. The 0xFE mask keeps a
    // channel's low bit from shifting into the channel below.
    m.diffuse = Average_Bytes(p.diffuse, q.diffuse);
    m.specular = Average_Bytes(p.specular, q.specular);
    m.uv[0] = (p.uv[0] + q.uv[0]) * 0.5f;
    m.uv[1] = (p.uv[1] + q.uv[1]) * 0.5f;
}

void Emit(D3D_View* view, const Vertex_32* vertices, std::initializer_list<int> corners) {
    // Without a write pointer the polygon is dropped and nothing is reported.
    auto* out = static_cast<Vertex_32*>(view->Get_Write_Pointer());
    if (!out) return;
    int count = 0;
    for (int index : corners) out[count++] = vertices[index];
    view->Emit_Polygon(count, 0, 1);
}

template <int Diagonal, int Code>
void Draw_Cell(int a, int b, int c, int d, D3D_View* view, Vertex_32* vertices, double camera_a,
               double camera_b, double camera_c, int vertex_count, const Terrain_Patch* patch) {
    const double hA = patch->Heights[a], hB = patch->Heights[b], hC = patch->Heights[c],
                 hD = patch->Heights[d];
    const double s = patch->Cell_Size;
    // Dot products of each triangle's upward normal with the way from its reference corner
    // (A, or B for the B-D diagonal) to the camera, scaled by 100 / s.
    double facing[2];
    if constexpr (Diagonal == 0) {
        // Heights are in hundredths of a world unit: 0.01 brings hA to the camera's units, and 100
        // brings the product to the scale of the raw height differences in the other terms.
        const double up = (camera_b - hA * 0.01) * s * 100;
        facing[0] = (hC - hB) * camera_c + up - (hB - hA) * camera_a;
        facing[1] = (hD - hA) * camera_c + up - (hC - hD) * camera_a;
    } else {
        // The reference corner B lies one cell further along x than A, hence camera_a - s;
        // camera_c serves both, since A and B share row r + 1.
        const double up = (camera_b - hB * 0.01) * s * 100, next_a = camera_a - s;
        facing[0] = (hD - hA) * camera_c + up + (hA - hB) * next_a;
        facing[1] = (hC - hB) * camera_c + up + (hD - hC) * next_a;
    }
    // Only an unstitched cell may become a quad, as a stitched one needs its midpoints. Camera
    // space looks down negative z, so far means below -100.
    if constexpr (Code == 0) {
        if (vertices[a].z < -CELL_QUAD_DISTANCE) {
            const double twist = (hC - hB) - (hD - hA), shear = (hB - hA) - (hC - hD);
            const double cross = (hC - hB) * (hD - hA) + (hB - hA) * (hC - hD);
            // Four equal heights give 0 and pass. With s = 1, raising C alone by one raw unit
            // gives (1 + 1) * 1e4 = 20000, so the cell stays two triangles.
            const double flatness = (twist * twist + shear * shear) * s * s * 1e4 + cross * cross;
            if (flatness < 0.001 && facing[0] >= 0) {
                Emit(view, vertices, {a, b, c, d});
                return;
            }
        }
    }
    constexpr const Cell_Plan& plan = CELL_PLANS[Diagonal][Code];
    // Ordered as Cell_Point, so M1 and M2 map to the two spare slots and vertices needs room for
    // vertex_count + 3 entries.
    const int index[6] = {a, b, c, d, vertex_count + 1, vertex_count + 2};
    // The negative limit keeps triangles seen slightly from behind: over level ground with s = 1,
    // a camera 2 below gives -200 and draws, 3 below gives -300 and culls.
    const bool drawn[2] = {facing[0] >= CELL_FACING_LIMIT, facing[1] >= CELL_FACING_LIMIT};
    for (int k = 0; k < plan.split_count; ++k)
        if (drawn[plan.split_in[k]])
            Build_Midpoint(vertices[index[M1 + k]], vertices[index[plan.split[k].from]],
                           vertices[index[plan.split[k].to]]);
    for (int t = 0; t < 2; ++t) {
        if (!drawn[t]) continue;
        for (int i = 0; i < plan.triangle_count[t]; ++i) {
            const uint8_t* corners = plan.triangles[t][i];
            Emit(view, vertices, {index[corners[0]], index[corners[1]], index[corners[2]]});
        }
    }
}

template <int Diagonal, int... Codes>
void Fill_Row(std::integer_sequence<int, Codes...>) {
    ((Cell_Routine_Table[Diagonal][Codes] = &Draw_Cell<Diagonal, Codes>), ...);
}

}  // namespace

void Fill_Cell_Routine_Table() {
    Fill_Row<0>(std::make_integer_sequence<int, 9>());
    Fill_Row<1>(std::make_integer_sequence<int, 9>());
    // The stitch code has four bits, so the unused codes need a routine too; this copies entries
    // that the two rows above must already have set.
    for (int diagonal = 0; diagonal < 2; ++diagonal)
        for (int code = STITCH_ZMAX + 1; code < 16; ++code)
            Cell_Routine_Table[diagonal][code] = Cell_Routine_Table[diagonal][STITCH_NONE];
}
