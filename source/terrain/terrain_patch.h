// The ground of one cluster: a square grid of 16-bit heights (hundredths of a unit) and
// attribute words at a level of detail from 0 (2 by 2 vertices) to 4 (17 by 17). Takes height
// edits with their echo to the neighbours that share the vertex, changes level, keeps its
// edges matched to its neighbours and answers ground height, normal and water depth.
#pragma once

#include <cstdint>

#include "render/polygon_pipeline.h"
#include "terrain/cluster.h"
#include "terrain/terrain_vertex.h"
#include "terrain/water.h"

// The render flags of the patches' batches: textured ground (no flag of the mapping set),
// and the translucent water square (wrap, alpha blend, no depth write). Untextured ground and
// the normal needles draw as wire frames (RENDER_WIREFRAME).
constexpr uint32_t TERRAIN_TEXTURED_FLAGS = 128;
constexpr uint32_t TERRAIN_WATER_FLAGS = 22;

// Set by Terrain::Draw from the terrain's show-normals flag for the patches it draws.
extern uint8_t Patch_Show_Normals;

// A stored height (hundredths) in units, as every height query answers it.
inline float Raw_Height_Units(int raw) { return static_cast<float>(raw * 0.01); }

class Terrain_Patch final : public Cluster {
public:
    // no_grids: a space patch, which has no ground and ignores every edit.
    Terrain_Patch(int x0, int z0, bool no_grids);
    ~Terrain_Patch() override;

    int Memory_Size() override;

    // Inline: interior vertices, the bulk of every brush stroke, take the short path.
    void Set_Height(float x, float z, float height, int echo_flags) override;
    void Set_Patch_Height(float x, float z, float height) override;
    void Compute_Stitch_Codes() override;
    void Set_Diagonal(float x, float z, int clear_flag) override;
    void Lower_Level() override;
    void Match_Edges() override;
    void Match_Coarser_Edges() override;
    void Match_Corners() override;
    void Set_Grid_Height(int column, int row, int raw) override;
    int Get_Grid_Height(int column, int row) override;
    void Set_Grid_Normal_Index(int column, int row, int index) override;
    void Collect_Corner_Normals(Normal_Collector& collector) override;
    void Collect_Edge_Normals(Normal_Collector& collector) override;
    void Collect_Interior_Normals(Normal_Collector& collector) override;
    void Assign_Corner_Normals(Normal_Assigner& assigner) override;
    void Assign_Edge_Normals(Normal_Assigner& assigner) override;
    void Assign_Interior_Normals(Normal_Assigner& assigner) override;
    float Vertex_Height(float x, float y, float z) override;
    void Raise_Level(int tell_neighbours) override;
    int Get_Surface_Type(float x, float z) override;
    void Set_Surface_Type(float x, float z, int type) override;
    int Replace_Surface_Type(int from, int to) override;
    int Get_Normal_Index(float x, float z) override;
    void Set_Patch_Surface_Type(float x, float z, int type) override;
    double Ground_Height(double x, double y, double z, double* plane) override;
    void Ground_Normal(double x, double y, double z, Vector_3D* normal) override;
    double Water_Depth(double x, double y, double z) override;
    void Flatten(int height) override;
    // The ground, unless the patch has none or its sphere lies outside the view (1 when it
    // drew it), then the objects standing in it.
    int Draw(D3D_View* view, uint8_t* scratch, int* scratch_word, const uint32_t* light_colours,
             const float* normals) override;
    // Each cell's stitch code (plus 16 for a flipped diagonal) 4 units above its first vertex.
    void Draw_Stitch_Labels(D3D_View* view) override;
    // The whole record: the cluster part, then the heights and the attribute words. A patch
    // that loads a record has ground, whatever it had before.
    void Save_Record(Token_Stream& out) override;
    int Load_Record(Stream_Cursor& cursor) override;
    int Load_Record_From_Memory(Stream_Cursor& cursor) override;

    // A run of footprint points (Terrain::Edit_Heights, terrain/footprint_edit.h): the points
    // x_first, x_first + 2, ... (count of them) of the row at z, all under this patch. Edit_Row
    // gives each point k not skipped (skip[k] == -1) the height new_height(old height, k), with
    // the very reads and stores that Vertex_Height followed by Set_Height would make, in order;
    // the row, the checks and the water count are looked at once for the run, and only points
    // on the grid's border take the general path with its echo. Read_Row hands visit each
    // point's Vertex_Height(x, 0, z).
    template <class New_Height>
    void Edit_Row(float x_first, int count, float z, const int32_t* skip, New_Height& new_height);
    template <class Visit>
    void Read_Row(float x_first, int count, float z, Visit& visit);
    // Vertex_Index of each point of such a run.
    void Number_Row(float x_first, int count, float z, int32_t* vertices) const {
        const int row_offset = Side * Nearest_Row(z);
        for (int k = 0; k < count; ++k)
            vertices[k] = Nearest_Column(x_first + float(2 * k)) + row_offset;
    }

    bool Has_Grids() const { return Heights != nullptr; }
    int Raw_Height(int column, int row) const { return Heights[column + Side * row]; }
    Terrain_Vertex_Attribute Attribute(int column, int row) const {
        return Attributes[column + Side * row];
    }

    // Recounts the vertices at or below the water level (after the level changed).
    void Refresh_Water_Flag();
    // Derives highest height, centre height and radius of the bounding sphere from the
    // heights; Refresh_Bounds does it only when an edit changed a height since the last time.
    void Derive_Bounds();
    void Refresh_Bounds() {
        if (Bounds_Stale) Derive_Bounds();
    }
    bool Bounds_Are_Stale() const { return Bounds_Stale; }

    uint16_t* Heights = nullptr;                     // Vertex_Count entries, null without ground
    Terrain_Vertex_Attribute* Attributes = nullptr;  // Vertex_Count entries, null without ground

private:
    // Drawing: every vertex once in camera space, lit and fogged; the quadrants cell by cell;
    // a needle along each vertex's table normal; the water square.
    void Build_Camera_Vertices(D3D_View* view, Vertex_32* vertices, const uint32_t* light_colours,
                               const float* normals);
    void Draw_Quadrants(D3D_View* view, Vertex_32* vertices);
    void Draw_Normal_Needles(D3D_View* view, const Vertex_32* vertices, const float* normals);
    void Draw_Water(D3D_View* view);

    // Heights arrive in units and are kept as unsigned hundredths, clamped into the 16-bit
    // range rather than wrapped (a wrapped height turns a peak into a pit).
    static int Units_To_Raw(double units);
    template <Rounding_Mode Mode>
    static int Units_To_Raw(double units);
    // Set_Height past its interior shortcut, from the point's coordinates in cells.
    void Set_Height_At_Cells(float column_cells, float row_cells, float height, int echo_flags);
    template <Rounding_Mode Mode>
    void Set_Height_At_Cells(float column_cells, float row_cells, float height, int echo_flags);
    void Store_Height(unsigned index, int raw);
    // Store_Height once the water count is known to be current.
    void Store_Counted_Height(unsigned index, int raw);
    bool Water_Count_Current() const { return Water_Counted_Level == Water_Raw_Level(); }
    // Store_Height as the last step of an edit, its rare recount a tail call.
    void Store_Height_Last(unsigned index, int raw) {
        if (!Water_Count_Current()) [[unlikely]]
            return Recount_Then_Store(index, raw);
        Store_Counted_Height(index, raw);
    }
    void Recount_Then_Store(unsigned index, int raw);
    bool Takes_Edits() const { return Heights && !Static_Colliders; }
    // An edit of a grid vertex, raw being height in hundredths: refused where a coarser
    // neighbour has no such vertex, echoed to the neighbours that share it.
    void Set_Vertex_Height(int column, int row, int raw, float height, int echo_flags);
    void Recount_Then_Set_Vertex_Height(int column, int row, int raw, float height, int echo_flags);
    void Set_Corner_Height(int column, int row, int raw, float height, int echo_flags);
    bool Set_Corner_Among_Same_Level(int column, int row, int raw);
    // The echo of that edit to the neighbour across one edge.
    void Echo_Across(int edge, int column, int row, int raw, float height, int echo_flags);
    // The edges of the grid as the echo flags name them; an echo toward one edge is stopped by
    // the flag of the opposite edge, which an edit that came across it carries.
    static constexpr int EDGE_XMIN = 1, EDGE_XMAX = 2, EDGE_ZMIN = 4, EDGE_ZMAX = 8;
    static constexpr int Opposite_Edge(int edge) {
        return edge & (EDGE_XMIN | EDGE_XMAX) ? edge ^ 3 : edge ^ 12;
    }
    // Whether a neighbour of the same level lies edge to edge across the edge, numbering the
    // shared vertices alike.
    bool Same_Grid_Across(const Terrain_Patch* n, int edge) const {
        return n->Side == Side &&
               (edge & (EDGE_XMIN | EDGE_XMAX) ? n->Z_Min == Z_Min : n->X_Min == X_Min);
    }
    // Whether a coarser neighbour lacks the vertex offset units along the shared edge, which
    // refuses an edit of it.
    bool Missing_On_Coarser(const Terrain_Patch* n, int offset) const {
        return n && n->Side < Side && (offset & (n->Cell_Size - 1)) != 0;
    }
    // The side across the patch from a side, and the echo flag of a side.
    static constexpr Neighbour_Side Opposite(Neighbour_Side side) {
        return Neighbour_Side(side ^ 2);
    }
    static constexpr int Edge_Of(Neighbour_Side side) {
        constexpr int edges[] = {EDGE_ZMAX, EDGE_XMAX, EDGE_ZMIN, EDGE_XMIN};
        return edges[side];
    }
    Terrain_Patch* Across(int edge) const {
        Neighbour_Side side = edge == EDGE_XMIN   ? NEIGHBOUR_XMIN
                              : edge == EDGE_XMAX ? NEIGHBOUR_XMAX
                              : edge == EDGE_ZMIN ? NEIGHBOUR_ZMIN
                                                  : NEIGHBOUR_ZMAX;
        return static_cast<Terrain_Patch*>(Neighbours[side]);
    }
    void Replace_Grids(int level, uint16_t* heights, Terrain_Vertex_Attribute* attributes);
    // The triangle of the ground under (x, z): its plane normal and d.
    bool Ground_Plane(double x, double z, double normal[3], double* d);
    void Match_Coarser_Edge(Terrain_Patch* other, bool along_x);
    void Bisect_Edge(Terrain_Patch* other, bool along_x, int start1, int end1, int start2, int end2,
                     int count, int depth);
    int Edge_Height(bool along_x, bool far_edge, int position) const;
    void Set_Edge_Height(bool along_x, bool far_edge, int position, int raw);

    template <Rounding_Mode Mode, class New_Height>
    void Edit_Row_In_Mode(float x_first, int count, float z, const int32_t* skip,
                          New_Height& new_height);
    // The grid index of a point's cell coordinate as Set_Height finds it in the mode: the
    // truncation rounding down (a point outside the grid then lies outside 1 .. last - 1 too),
    // else the clamped nearest.
    template <Rounding_Mode Mode>
    int Edited_Index(float cells) const {
        if constexpr (Mode == Rounding_Mode::Toward_Minus_Infinity) return Truncate_To_Int(cells);
        else return Round_Nonnegative_To_Int<Mode>(Clamp_Not_NaN(cells, 0.0f, Last_Grid_Line));
    }

    int32_t Water_Vertices = 0;  // vertices at or below Water_Counted_Level
    int32_t Water_Counted_Level = 0;
    bool Bounds_Stale = false;
};

// Rounding down, the clamp follows the conversion: truncation is the floor from 0 up, and only
// a height outside the 16-bit range, NaN included, truncates to a value outside it.
template <Rounding_Mode Mode>
inline int Terrain_Patch::Units_To_Raw(double units) {
    double hundredths = units * 100.0;
    if constexpr (Mode == Rounding_Mode::Toward_Minus_Infinity) {
        int raw = Truncate_To_Int(hundredths);
        if (unsigned(raw) > 65535u) [[unlikely]]
            raw = hundredths > 0 ? 65535 : 0;
        return raw;
    } else {
        return Round_Nonnegative_To_Int<Mode>(Clamp_Not_NaN(hundredths, 0.0, 65535.0));
    }
}

inline int Terrain_Patch::Units_To_Raw(double units) {
    if (Current_Rounding_Mode == Rounding_Mode::Toward_Minus_Infinity)
        return Units_To_Raw<Rounding_Mode::Toward_Minus_Infinity>(units);
    return Units_To_Raw<Rounding_Mode::Nearest_Even>(units);
}

// Inline: edge matching passes every shared vertex through it after each brush edit. Storing
// the height a vertex has changes nothing, so its bounds stay current.
inline void Terrain_Patch::Set_Grid_Height(int column, int row, int raw) {
    unsigned index = unsigned(column + Side * row);
    if (Heights && Heights[index] != (raw & 0xFFFF)) Store_Height(index, raw & 0xFFFF);
}

inline void Terrain_Patch::Store_Height(unsigned index, int raw) {
    if (!Water_Count_Current()) [[unlikely]]
        Refresh_Water_Flag();
    Store_Counted_Height(index, raw);
}

inline void Terrain_Patch::Store_Counted_Height(unsigned index, int raw) {
    int old = Heights[index];
    Heights[index] = static_cast<uint16_t>(raw);
    Bounds_Stale = true;
    if (old > Water_Counted_Level) [[likely]] {
        if (raw > Water_Counted_Level) [[likely]]
            return;        // dry before and after
        ++Water_Vertices;  // under water now
    } else if (raw > Water_Counted_Level) {
        --Water_Vertices;  // out of the water
    }
    Water_Flag = Water_Vertices > 0;
}

// The edited vertex is the one the current rounding mode gives for the point. Rounding down,
// the mode while the display device exists, truncation is the floor of a point inside the
// patch's cells, and any other point, NaN included, truncates to a column or row outside
// 1 .. last - 1: one conversion per axis finds the interior vertices, which no other patch
// has. A point truncating into 0 .. last lies within one cell of the grid, where truncation
// is also the clamped floor, so its vertex goes straight to the shared-vertex path; every
// other edit takes the general one.
inline void Terrain_Patch::Set_Height(float x, float z, float height, int echo_flags) {
    if (!Takes_Edits()) return;
    float column_cells = Column_Cells(x), row_cells = Row_Cells(z);
    if (Current_Rounding_Mode == Rounding_Mode::Toward_Minus_Infinity) [[likely]] {
        constexpr Rounding_Mode down = Rounding_Mode::Toward_Minus_Infinity;
        unsigned column = unsigned(Truncate_To_Int(column_cells)),
                 row = unsigned(Truncate_To_Int(row_cells));
        unsigned inner = unsigned(Side - 2);
        if (column - 1 < inner && row - 1 < inner) [[likely]] {
            Store_Height(column + unsigned(Side) * row, Units_To_Raw<down>(height));
            return;
        }
        if (column <= inner + 1 && row <= inner + 1)
            return Set_Vertex_Height(int(column), int(row), Units_To_Raw<down>(height), height,
                                     echo_flags);
    }
    Set_Height_At_Cells(column_cells, row_cells, height, echo_flags);
}

template <class New_Height>
void Terrain_Patch::Edit_Row(float x_first, int count, float z, const int32_t* skip,
                             New_Height& new_height) {
    if (!Heights) return;  // no ground: reads answer 0 and edits are ignored
    if (Current_Rounding_Mode == Rounding_Mode::Toward_Minus_Infinity) [[likely]]
        return Edit_Row_In_Mode<Rounding_Mode::Toward_Minus_Infinity>(x_first, count, z, skip,
                                                                      new_height);
    Edit_Row_In_Mode<Rounding_Mode::Nearest_Even>(x_first, count, z, skip, new_height);
}

// An interior vertex is read and stored in place: no other patch holds it, and in both modes
// Vertex_Index names the vertex that Set_Height stores. The water count, once current, stays so
// for the run, since the water level does not move during an edit; it is brought up to date
// before the first store, as Set_Height would.
template <Rounding_Mode Mode, class New_Height>
void Terrain_Patch::Edit_Row_In_Mode(float x_first, int count, float z, const int32_t* skip,
                                     New_Height& new_height) {
    const unsigned inner = unsigned(Side - 2);
    const int row = Edited_Index<Mode>(Row_Cells(z));
    const bool row_inside = unsigned(row - 1) < inner;
    const bool takes_edits = Takes_Edits();
    bool counted = false;
    for (int k = 0; k < count; ++k) {
        if (skip && skip[k] == -1) continue;
        const float x = x_first + float(2 * k);
        const int column = Edited_Index<Mode>(Column_Cells(x));
        if (row_inside && unsigned(column - 1) < inner) [[likely]] {
            const unsigned index = unsigned(column + Side * row);
            const float height = new_height(Raw_Height_Units(Heights[index]), k);
            if (!takes_edits) continue;
            if (!counted) {
                if (!Water_Count_Current()) Refresh_Water_Flag();
                counted = true;
            }
            Store_Counted_Height(index, Units_To_Raw<Mode>(height));
        } else {
            Set_Height(x, z, new_height(Vertex_Height(x, 0.0f, z), k), 0);
        }
    }
}

template <class Visit>
void Terrain_Patch::Read_Row(float x_first, int count, float z, Visit& visit) {
    if (!Heights) {
        for (int k = 0; k < count; ++k) visit(0.0f);
        return;
    }
    const int row_offset = Side * Nearest_Row(z);
    for (int k = 0; k < count; ++k)
        visit(Raw_Height_Units(Heights[Nearest_Column(x_first + float(2 * k)) + row_offset]));
}

// The patch across a side, or null when there is none.
inline Terrain_Patch* Patch_Neighbour(const Cluster* cluster, Neighbour_Side side) {
    return static_cast<Terrain_Patch*>(cluster->Neighbour(side));
}
