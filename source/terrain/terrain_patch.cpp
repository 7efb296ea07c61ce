#include "terrain/terrain_patch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/rounding.h"
#include "terrain/water.h"

namespace {

// A cell index from a rounded grid coordinate, kept within 0..last.
int Clamp_Index(double value, int last) {
    if (!(value > 0)) return 0;
    return value >= last ? last : int(value);
}

// The grids are stored little-endian, which on a little-endian machine is their own layout.
void Write_Words(Token_Stream& out, const uint16_t* words, int count) {
    if constexpr (std::endian::native == std::endian::little) {
        out.Write_Bytes(words, size_t(count) * 2);
    } else {
        for (int i = 0; i < count; ++i) {
            uint8_t bytes[2] = {uint8_t(words[i]), uint8_t(words[i] >> 8)};
            out.Write_Bytes(bytes, 2);
        }
    }
}

void Read_Words(Stream_Cursor& cursor, uint16_t* words, int count) {
    if constexpr (std::endian::native == std::endian::little) {
        cursor.Read_Bytes(words, size_t(count) * 2);
    } else {
        for (int i = 0; i < count; ++i) words[i] = Read_Uint16(cursor);
    }
}

}  // namespace

Terrain_Patch::Terrain_Patch(int x0, int z0, bool no_grids) : Cluster(x0, z0) {
    Set_Level_Geometry(0);
    Bounding_Sphere[0] = x0 + 16.0;
    Bounding_Sphere[1] = 0.0;
    Bounding_Sphere[2] = z0 + 16.0;
    Bounding_Sphere[3] = std::sqrt(512.0);
    if (!no_grids) {
        Heights = new uint16_t[Vertex_Count]();
        Attributes = new Terrain_Vertex_Attribute[Vertex_Count]();
        Refresh_Water_Flag();
    }
}

Terrain_Patch::~Terrain_Patch() {
    delete[] Heights;
    delete[] Attributes;
}

int Terrain_Patch::Memory_Size() { return Vertex_Count * 52 + 264; }

void Terrain_Patch::Refresh_Water_Flag() {
    Water_Counted_Level = Water_Raw_Level();
    Water_Vertices = 0;
    if (Heights)
        for (int i = 0; i < Vertex_Count; ++i) Water_Vertices += Heights[i] <= Water_Counted_Level;
    Water_Flag = Water_Vertices > 0;
}

// The squared horizontal distance of every vertex of a level's grid from the patch centre (16
// units from the x-min and z-min bounds), and the grid's vertices from the farthest to the
// nearest by it.
struct Centre_Distances {
    int64_t Squared[MAX_PATCH_SIDE * MAX_PATCH_SIDE];
    int16_t Farthest_First[MAX_PATCH_SIDE * MAX_PATCH_SIDE];
};

const Centre_Distances& Centre_Distances_Of(int level) {
    static const auto tables = [] {
        std::array<Centre_Distances, MAX_PATCH_LEVEL + 1> t{};
        for (int l = 0; l <= MAX_PATCH_LEVEL; ++l) {
            int side = Patch_Side(l), cell = Patch_Cell_Size(l);
            for (int row = 0; row < side; ++row)
                for (int column = 0; column < side; ++column) {
                    int64_t dx = column * cell - PATCH_SIZE / 2, dz = row * cell - PATCH_SIZE / 2;
                    t[l].Squared[column + side * row] = dx * dx + dz * dz;
                    t[l].Farthest_First[column + side * row] = int16_t(column + side * row);
                }
            int16_t* order = t[l].Farthest_First;
            std::stable_sort(order, order + side * side, [&](int16_t a, int16_t b) {
                return t[l].Squared[a] > t[l].Squared[b];
            });
        }
        return t;
    }();
    return tables[level];
}

// The radius is found in integers, exactly: with n vertices and s the sum of their whole-unit
// heights w, a vertex lies at the squared distance (h n^2 + (n w - s)^2) / n^2 from the centre,
// h being its horizontal part. Taking the vertices farthest first, the walk stops once no
// vertex left can be farther, however high or low it lies: on most patches after the corners.
void Terrain_Patch::Derive_Bounds() {
    Bounds_Stale = false;
    if (!Heights) return;
    const int n = Vertex_Count;
    // The whole units of the highest and lowest vertex are those of the highest and lowest
    // stored height.
    int sum = 0, highest_raw = 0, lowest_raw = 65535;
    for (int i = 0; i < n; ++i) {
        const int raw = Heights[i];
        sum += raw / 100;
        highest_raw = std::max(highest_raw, raw);
        lowest_raw = std::min(lowest_raw, raw);
    }
    const int highest = highest_raw / 100, lowest = lowest_raw / 100;
    const Centre_Distances& distances = Centre_Distances_Of(Level);
    const int64_t n_squared = int64_t(n) * n;
    const int64_t widest_dy = std::max(int64_t(n) * highest - sum, sum - int64_t(n) * lowest);
    const int64_t widest_dy_squared = widest_dy * widest_dy;
    int64_t farthest = 0;
    for (int k = 0; k < n; ++k) {
        int i = distances.Farthest_First[k];
        int64_t horizontal = distances.Squared[i] * n_squared;
        if (horizontal + widest_dy_squared <= farthest) break;
        int64_t dy = int64_t(n) * (Heights[i] / 100) - sum;
        farthest = std::max(farthest, horizontal + dy * dy);
    }
    Highest_Height = highest;
    Bounding_Sphere[1] = double(sum) / n;
    Bounding_Sphere[3] = std::sqrt(double(farthest) / double(n_squared));
}

// The vertex's column, row and height in hundredths in a known rounding mode.
template <Rounding_Mode Mode>
void Terrain_Patch::Set_Height_At_Cells(float column_cells, float row_cells, float height,
                                        int echo_flags) {
    int column = Round_Nonnegative_To_Int<Mode>(Clamp_Not_NaN(column_cells, 0.0f, Last_Grid_Line));
    int row = Round_Nonnegative_To_Int<Mode>(Clamp_Not_NaN(row_cells, 0.0f, Last_Grid_Line));
    Set_Vertex_Height(column, row, Units_To_Raw<Mode>(height), height, echo_flags);
}

void Terrain_Patch::Set_Height_At_Cells(float column_cells, float row_cells, float height,
                                        int echo_flags) {
    if (Current_Rounding_Mode == Rounding_Mode::Toward_Minus_Infinity) [[likely]]
        return Set_Height_At_Cells<Rounding_Mode::Toward_Minus_Infinity>(column_cells, row_cells,
                                                                         height, echo_flags);
    Set_Height_At_Cells<Rounding_Mode::Nearest_Even>(column_cells, row_cells, height, echo_flags);
}

// Whether the vertex lies on an edge, and where the echo lands, follows from the vertex
// itself, so that every patch sharing it changes the same point even for an off-grid position.
// An interior vertex belongs to this patch alone, a vertex on one edge is shared with one
// neighbour at most, and corners go their own way. Every call here is a tail call.
void Terrain_Patch::Set_Vertex_Height(int column, int row, int raw, float height, int echo_flags) {
    unsigned inner = unsigned(Side - 2);
    bool column_inside = unsigned(column - 1) < inner, row_inside = unsigned(row - 1) < inner;
    if (column_inside && row_inside) return Store_Height_Last(column + Side * row, raw);
    if (!column_inside && !row_inside)
        return Set_Corner_Height(column, row, raw, height, echo_flags);
    // One edge: a z edge when the column is inside, an x edge when the row is.
    Neighbour_Side side = column_inside ? (row == 0 ? NEIGHBOUR_ZMIN : NEIGHBOUR_ZMAX)
                                        : (column == 0 ? NEIGHBOUR_XMIN : NEIGHBOUR_XMAX);
    int offset = (column_inside ? column : row) * Cell_Size;
    Terrain_Patch* across = Patch_Neighbour(this, side);
    if (Missing_On_Coarser(across, offset)) return;
    if (!Water_Count_Current()) [[unlikely]]
        return Recount_Then_Set_Vertex_Height(column, row, raw, height, echo_flags);
    Store_Counted_Height(column + Side * row, raw);
    if (!across || (echo_flags & Edge_Of(Opposite(side)))) return;
    int edge = Edge_Of(side);
    if (!Same_Grid_Across(across, edge))
        return Echo_Across(edge, column, row, raw, height, echo_flags | edge);
    // The neighbour's vertex lies on one edge of it too, mirrored across the shared edge, and
    // the flag of this edge stops it from echoing back: only its own coarser-neighbour test
    // and the store are left.
    if (!across->Takes_Edits() ||
        Missing_On_Coarser(Patch_Neighbour(across, Opposite(side)), offset))
        return;
    int last = Side - 1;
    across->Store_Height_Last(
        column_inside ? column + Side * (last - row) : last - column + Side * row, raw);
}

void Terrain_Patch::Recount_Then_Set_Vertex_Height(int column, int row, int raw, float height,
                                                   int echo_flags) {
    Refresh_Water_Flag();
    Set_Vertex_Height(column, row, raw, height, echo_flags);
}

void Terrain_Patch::Recount_Then_Store(unsigned index, int raw) {
    Refresh_Water_Flag();
    Store_Counted_Height(index, raw);
}

// From a corner the echoes go out in the order x-min, z-min, x-max, z-max, each carrying the
// edges crossed before it, so that the edit reaches the diagonal patch through a side
// neighbour.
void Terrain_Patch::Set_Corner_Height(int column, int row, int raw, float height, int echo_flags) {
    if (echo_flags == 0 && Set_Corner_Among_Same_Level(column, row, raw)) return;
    int last = Side - 1;
    Store_Height(column + Side * row, raw);
    if (column == 0 && !(echo_flags & EDGE_XMAX)) {
        echo_flags |= EDGE_XMIN;
        Echo_Across(EDGE_XMIN, column, row, raw, height, echo_flags);
    }
    if (row == 0 && !(echo_flags & EDGE_ZMAX)) {
        echo_flags |= EDGE_ZMIN;
        Echo_Across(EDGE_ZMIN, column, row, raw, height, echo_flags);
    }
    if (column == last && !(echo_flags & EDGE_XMIN)) {
        echo_flags |= EDGE_XMAX;
        Echo_Across(EDGE_XMAX, column, row, raw, height, echo_flags);
    }
    if (row == last && !(echo_flags & EDGE_ZMIN)) {
        echo_flags |= EDGE_ZMAX;
        Echo_Across(EDGE_ZMAX, column, row, raw, height, echo_flags);
    }
}

// What the four echoes of a fresh corner edit come to when every patch they reach is of this
// level and edge to edge: the vertex is stored in the side neighbour across x and the patch
// beyond it across z, and in the side neighbour across z and the patch beyond it across x, each
// where it takes edits and only through a side neighbour that does. Every store writes the same
// value, so their order does not matter. Answers false, having changed nothing, for any other
// arrangement.
bool Terrain_Patch::Set_Corner_Among_Same_Level(int column, int row, int raw) {
    int x_edge = column == 0 ? EDGE_XMIN : EDGE_XMAX, z_edge = row == 0 ? EDGE_ZMIN : EDGE_ZMAX;
    Terrain_Patch *x_side = Across(x_edge), *z_side = Across(z_edge);
    Terrain_Patch *beyond_x = nullptr, *beyond_z = nullptr;
    if (x_side) {
        if (!Same_Grid_Across(x_side, x_edge)) return false;
        if (x_side->Takes_Edits() && (beyond_x = x_side->Across(z_edge)) &&
            !x_side->Same_Grid_Across(beyond_x, z_edge))
            return false;
    }
    if (z_side) {
        if (!Same_Grid_Across(z_side, z_edge)) return false;
        if (z_side->Takes_Edits() && (beyond_z = z_side->Across(x_edge)) &&
            !z_side->Same_Grid_Across(beyond_z, x_edge))
            return false;
    }
    int last = Side - 1;
    int here = column + Side * row, across_x = (last - column) + Side * row,
        across_z = column + Side * (last - row);
    int diagonal = (last - column) + Side * (last - row);
    Store_Height(here, raw);
    if (x_side && x_side->Takes_Edits()) {
        x_side->Store_Height(across_x, raw);
        if (beyond_x && beyond_x->Takes_Edits()) beyond_x->Store_Height(diagonal, raw);
    }
    if (z_side && z_side->Takes_Edits()) {
        z_side->Store_Height(across_z, raw);
        if (beyond_z && beyond_z->Takes_Edits()) beyond_z->Store_Height(diagonal, raw);
    }
    return true;
}

// A neighbour of the same level placed edge to edge numbers the shared edge's vertices alike,
// so the echo goes straight to its edge vertex with the height already converted; any other
// looks up the point.
void Terrain_Patch::Echo_Across(int edge, int column, int row, int raw, float height,
                                int echo_flags) {
    Terrain_Patch* n = Across(edge);
    if (!n) return;
    if (Same_Grid_Across(n, edge)) {
        if (!n->Takes_Edits()) return;
        int last = Side - 1;
        if (edge & (EDGE_XMIN | EDGE_XMAX))
            return n->Set_Vertex_Height(edge == EDGE_XMIN ? last : 0, row, raw, height, echo_flags);
        return n->Set_Vertex_Height(column, edge == EDGE_ZMIN ? last : 0, raw, height, echo_flags);
    }
    float vertex_x = float(X_Min + column * Cell_Size), vertex_z = float(Z_Min + row * Cell_Size);
    switch (edge) {
    case EDGE_XMIN: return n->Set_Height(float(n->X_Max), vertex_z, height, echo_flags);
    case EDGE_XMAX: return n->Set_Height(float(n->X_Min), vertex_z, height, echo_flags);
    case EDGE_ZMIN: return n->Set_Height(vertex_x, float(n->Z_Max), height, echo_flags);
    default: return n->Set_Height(vertex_x, float(n->Z_Min), height, echo_flags);
    }
}

void Terrain_Patch::Set_Patch_Height(float, float, float height) {
    for (int row = 0; row < Side; ++row)
        for (int column = 0; column < Side; ++column)
            Set_Height(float(X_Min + column * Cell_Size), float(Z_Min + row * Cell_Size), height,
                       0);
}

void Terrain_Patch::Flatten(int height) {
    if (!Heights) return;
    uint16_t raw = Units_To_Raw(double(height));
    std::fill(Heights, Heights + Vertex_Count, raw);
    Refresh_Water_Flag();
    Bounds_Stale = true;
}

void Terrain_Patch::Set_Diagonal(float x, float z, int clear_flag) {
    if (!Attributes) return;
    Terrain_Vertex_Attribute& word = Attributes[Vertex_Index(x, z)];
    if (clear_flag == 0) word |= ATTRIBUTE_DIAGONAL_FLIP;
    else word &= Terrain_Vertex_Attribute(~ATTRIBUTE_DIAGONAL_FLIP);
}

int Terrain_Patch::Get_Grid_Height(int column, int row) {
    return Heights ? Heights[column + Side * row] : 0;
}

void Terrain_Patch::Set_Grid_Normal_Index(int column, int row, int index) {
    if (!Attributes) return;
    Terrain_Vertex_Attribute& word = Attributes[column + Side * row];
    word =
        Terrain_Vertex_Attribute((word & ~ATTRIBUTE_NORMAL_MASK) | (index & ATTRIBUTE_NORMAL_MASK));
}

float Terrain_Patch::Vertex_Height(float x, float y, float z) {
    return Heights ? Raw_Height_Units(Heights[Vertex_Index(x, z)]) : y;
}

void Terrain_Patch::Replace_Grids(int level, uint16_t* heights,
                                  Terrain_Vertex_Attribute* attributes) {
    delete[] Heights;
    delete[] Attributes;
    Heights = heights;
    Attributes = attributes;
    Set_Level_Geometry(level);
    Refresh_Water_Flag();
    Bounds_Stale = true;
}

// The finer grid refines the old one bilinearly: old vertices stay, edge midpoints take the
// mean of their two ends and cell centres the mean of their four corners, so slopes stay
// straight. Every new vertex keeps the surface type, diagonal flip and normal index of the
// old vertex at or below it; stitch codes are left for the caller to recompute.
void Terrain_Patch::Raise_Level(int tell_neighbours) {
    if (!Heights || Level >= MAX_PATCH_LEVEL) return;
    int old_side = Side, new_side = 2 * Side - 1;
    auto* heights = new uint16_t[new_side * new_side];
    auto* attributes = new Terrain_Vertex_Attribute[new_side * new_side];
    auto old_height = [&](int column, int row) { return int(Heights[column + old_side * row]); };
    for (int row = 0; row < new_side; ++row)
        for (int column = 0; column < new_side; ++column) {
            int c = column >> 1, r = row >> 1;
            bool odd_column = column & 1, odd_row = row & 1;
            int value;
            if (odd_column && odd_row)
                value = (old_height(c, r) + old_height(c + 1, r) + old_height(c, r + 1) +
                         old_height(c + 1, r + 1)) >>
                        2;
            else if (odd_column) value = (old_height(c, r) + old_height(c + 1, r)) >> 1;
            else if (odd_row) value = (old_height(c, r) + old_height(c, r + 1)) >> 1;
            else value = old_height(c, r);
            int index = column + new_side * row;
            heights[index] = uint16_t(value);
            attributes[index] =
                Terrain_Vertex_Attribute(Attributes[c + old_side * r] & ~ATTRIBUTE_STITCH_MASK);
        }
    Replace_Grids(Level + 1, heights, attributes);

    if (!tell_neighbours) return;
    for (Neighbour_Side side : {NEIGHBOUR_XMIN, NEIGHBOUR_XMAX, NEIGHBOUR_ZMIN, NEIGHBOUR_ZMAX}) {
        Cluster* n = Neighbours[side];
        if (n && std::abs(Level - n->Level) > 1) n->Raise_Level(1);
    }
}

// The coarser grid keeps every second vertex with its attributes, so raising and lowering
// again gives back the heights the patch had.
void Terrain_Patch::Lower_Level() {
    if (!Heights || Level <= 1) return;
    for (Cluster* n : Neighbours)
        if (n && n->Side > Side) return;
    int old_side = Side, new_side = (Side + 1) / 2;
    auto* heights = new uint16_t[new_side * new_side];
    auto* attributes = new Terrain_Vertex_Attribute[new_side * new_side];
    for (int row = 0; row < new_side; ++row)
        for (int column = 0; column < new_side; ++column) {
            int from = 2 * column + old_side * 2 * row, index = column + new_side * row;
            heights[index] = Heights[from];
            attributes[index] = Terrain_Vertex_Attribute(Attributes[from] & ~ATTRIBUTE_STITCH_MASK);
        }
    Replace_Grids(Level - 1, heights, attributes);
}

int Terrain_Patch::Get_Surface_Type(float x, float z) {
    return Attributes ? (Attributes[Vertex_Index(x, z)] & ATTRIBUTE_SURFACE_MASK) >>
                            ATTRIBUTE_SURFACE_SHIFT
                      : 0;
}

void Terrain_Patch::Set_Surface_Type(float x, float z, int type) {
    if (!Attributes) return;
    Terrain_Vertex_Attribute& word = Attributes[Vertex_Index(x, z)];
    word = Terrain_Vertex_Attribute((word & ~ATTRIBUTE_SURFACE_MASK) |
                                    ((type & 7) << ATTRIBUTE_SURFACE_SHIFT));
}

int Terrain_Patch::Replace_Surface_Type(int from, int to) {
    if (Attributes)
        for (int i = 0; i < Vertex_Count; ++i) {
            Terrain_Vertex_Attribute& word = Attributes[i];
            if (((word & ATTRIBUTE_SURFACE_MASK) >> ATTRIBUTE_SURFACE_SHIFT) == from)
                word = Terrain_Vertex_Attribute((word & ~ATTRIBUTE_SURFACE_MASK) |
                                                ((to & 7) << ATTRIBUTE_SURFACE_SHIFT));
        }
    return Vertex_Count;
}

int Terrain_Patch::Get_Normal_Index(float x, float z) {
    return Attributes ? Attributes[Vertex_Index(x, z)] & ATTRIBUTE_NORMAL_MASK : 256;
}

void Terrain_Patch::Set_Patch_Surface_Type(float, float, int type) {
    for (int row = 0; row < Side; ++row)
        for (int column = 0; column < Side; ++column)
            Set_Surface_Type(float(X_Min + column * Cell_Size), float(Z_Min + row * Cell_Size),
                             type);
}

bool Terrain_Patch::Ground_Plane(double x, double z, double normal[3], double* d) {
    if (!Heights) return false;
    // The cell whose range holds the point: from the nearest grid line in the current mode,
    // one cell lower when the point lies below that line (rounding to nearest).
    auto first_of_cell = [this](double p, int p0) {
        double cells = std::clamp((p - p0) * Inverse_Cell_Size, -2.0, double(Side));
        if (cells != cells) cells = 0;  // NaN
        double line = Round_In_Mode_Small(cells);
        double t = p0 + line * Cell_Size;
        if (!(p >= t || t <= p0)) line -= 1;
        return Clamp_Index(line, Side - 2);
    };
    int column = first_of_cell(x, X_Min), row = first_of_cell(z, Z_Min);
    double x0 = X_Min + column * Cell_Size, x1 = x0 + Cell_Size;
    double z0 = Z_Min + row * Cell_Size, z1 = z0 + Cell_Size;
    int index = column + Side * row;
    struct Corner {
        double x, y, z;
    };
    Corner c00{x0, Raw_Height_Units(Heights[index]), z0};
    Corner c10{x1, Raw_Height_Units(Heights[index + 1]), z0};
    Corner c01{x0, Raw_Height_Units(Heights[index + Side]), z1};
    Corner c11{x1, Raw_Height_Units(Heights[index + Side + 1]), z1};
    auto distance = [x, z](const Corner& c) {
        return (x - c.x) * (x - c.x) + (z - c.z) * (z - c.z);
    };
    const Corner *a, *b, *c;
    if (!(Attributes[index] & ATTRIBUTE_DIAGONAL_FLIP)) {
        if (distance(c00) < distance(c11)) a = &c00, b = &c10, c = &c01;
        else a = &c11, b = &c10, c = &c01;
    } else {
        if (distance(c01) > distance(c10)) a = &c00, b = &c10, c = &c11;
        else a = &c00, b = &c01, c = &c11;
    }
    double e1[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
    double e2[3] = {c->x - a->x, c->y - a->y, c->z - a->z};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                   e1[0] * e2[1] - e1[1] * e2[0]};
    double scale = 0.9999999 / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (n[1] < 0) scale = -scale;
    for (int i = 0; i < 3; ++i) normal[i] = n[i] * scale;
    *d = -(normal[0] * a->x + normal[1] * a->y + normal[2] * a->z);
    return true;
}

double Terrain_Patch::Ground_Height(double x, double y, double z, double* plane) {
    double normal[3], d;
    if (!Ground_Plane(x, z, normal, &d)) return y;
    plane[0] = normal[0];
    plane[1] = normal[1];
    plane[2] = normal[2];
    plane[3] = d;
    return -(normal[0] * x + normal[2] * z + d) / normal[1];
}

void Terrain_Patch::Ground_Normal(double x, double, double z, Vector_3D* normal) {
    double n[3], d;
    if (!Ground_Plane(x, z, n, &d)) return;
    *normal = Vector_3D(n[0], n[1], n[2]);
}

double Terrain_Patch::Water_Depth(double x, double y, double z) {
    if (!Water_Flag) return 0.0;
    float ground = static_cast<float>(Ground_Height_At(x, 0, z));
    if (y - ground > 0.1) return 0.0;
    return std::max(0.0, double(Current_Water_Level) - ground);
}

void Terrain_Patch::Save_Record(Token_Stream& out) {
    Cluster::Save_Record(out);
    if (!Heights) return;
    Write_Words(out, Heights, Vertex_Count);
    Write_Words(out, Attributes, Vertex_Count);
}

int Terrain_Patch::Load_Record(Stream_Cursor& cursor) {
    if (!Patch_Record_Fault(cursor, X_Min, Z_Min, true).empty()) return 0;
    Read_Cluster_Part(cursor);
    auto* heights = new uint16_t[Vertex_Count];
    auto* attributes = new Terrain_Vertex_Attribute[Vertex_Count];
    Read_Words(cursor, heights, Vertex_Count);
    Read_Words(cursor, attributes, Vertex_Count);
    // Stitch codes follow from the neighbours, which the caller links and codes afresh.
    for (int i = 0; i < Vertex_Count; ++i)
        attributes[i] &= Terrain_Vertex_Attribute(~ATTRIBUTE_STITCH_MASK);
    Replace_Grids(Level, heights, attributes);
    Derive_Bounds();
    return Patch_Record_Size(Vertex_Count);
}

int Terrain_Patch::Load_Record_From_Memory(Stream_Cursor& cursor) {
    int size = Load_Record(cursor);
    if (size) Highest_Height = std::max(Highest_Height, Truncate_To_Int(double(Water_Level)));
    return size;
}
