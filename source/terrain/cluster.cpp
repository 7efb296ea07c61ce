#include "terrain/cluster.h"

#include "platform/format.h"
#include "terrain/terrain_vertex.h"

Cluster::Cluster(int x0, int z0)
    : Scene_Object("Cluster", 0),
      Z_Min(z0),
      X_Min(x0),
      Z_Max(z0 + PATCH_SIZE),
      X_Max(x0 + PATCH_SIZE),
      Grid_Origin_X(float(x0)),
      Grid_Origin_Z(float(z0)) {}

// Gives back the references that Set_Quadrant_Texture took; the neighbours are not released.
Cluster::~Cluster() {
    for (Material*& texture : Quadrant_Textures) {
        if (texture) texture->Release();
        texture = nullptr;
    }
    Release_Object_Lists();
}

// Sets each measure that depends on the level together, so they cannot disagree. A side of 17, for
// instance, gives 289 vertices, a last grid line of 16 and a UV step of 2 / 16 = 0.125, so texture
// coordinates span 2 across the patch.
void Cluster::Set_Level_Geometry(int level) {
    Level = level;
    Side = Patch_Side(level);
    Row_Stride = Side;
    Vertex_Count = Side * Side;
    Cell_Size = Patch_Cell_Size(level);
    UV_Step = 2.0f / float(Side - 1);
    Inverse_Cell_Size = 1.0f / float(Cell_Size);
    Grid_Scale = Inverse_Cell_Size;
    Last_Grid_Line = Side - 1;
}

void Cluster::Set_Height(float, float, float, int) {}
void Cluster::Set_Patch_Height(float, float, float) {}
void Cluster::Compute_Stitch_Codes() {}
void Cluster::Set_Diagonal(float, float, int) {}
void Cluster::Lower_Level() {}
void Cluster::Match_Edges() {}
void Cluster::Match_Coarser_Edges() {}
void Cluster::Match_Corners() {}
void Cluster::Set_Grid_Height(int, int, int) {}
int Cluster::Get_Grid_Height(int, int) { return 0; }
void Cluster::Set_Grid_Normal_Index(int, int, int) {}
void Cluster::Collect_Corner_Normals(Normal_Collector&) {}
void Cluster::Collect_Edge_Normals(Normal_Collector&) {}
void Cluster::Collect_Interior_Normals(Normal_Collector&) {}
void Cluster::Assign_Corner_Normals(Normal_Assigner&) {}
void Cluster::Assign_Edge_Normals(Normal_Assigner&) {}
void Cluster::Assign_Interior_Normals(Normal_Assigner&) {}
float Cluster::Vertex_Height(float, float y, float) { return y; }
void Cluster::Raise_Level(int) {}
int Cluster::Get_Normal_Index(float, float) { return 256; }
// Returns the caller's own y as the ground and leaves the plane array unwritten.
double Cluster::Ground_Height(double, double y, double, double*) { return y; }

double Cluster::Ground_Height_At(double x, double y, double z) {
    // Scratch space for the plane that Ground_Height takes as an output; it is discarded here.
    double plane[4];
    return Ground_Height(x, y, z, plane);
}

// Leaves the caller's vector as it was.
void Cluster::Ground_Normal(double, double, double, Vector_3D*) {}
double Cluster::Water_Depth(double, double, double) { return 0.0; }

void Cluster::Set_Neighbours(Cluster* z_min, Cluster* z_max, Cluster* x_min, Cluster* x_max) {
    Neighbours[NEIGHBOUR_ZMIN] = z_min;
    Neighbours[NEIGHBOUR_ZMAX] = z_max;
    Neighbours[NEIGHBOUR_XMIN] = x_min;
    Neighbours[NEIGHBOUR_XMAX] = x_max;
}

void Cluster::Flatten(int) {}
void Cluster::Draw_Stitch_Labels(D3D_View*) {}

int Cluster::Quadrant_Of(float x, float z) const {
    // Bit 0 is the x half and bit 1 the z half: with X_Min 32 and Z_Min 0, the point (50, 5) is in
    // quadrant 1. Offset 16 itself counts as the upper half, and points outside the patch still
    // give 0 to 3.
    return (double(x) - X_Min >= 16 ? 1 : 0) + (double(z) - Z_Min >= 16 ? 2 : 0);
}

void Cluster::Set_Quadrant_Texture(float x, float z, Material* material) {
    Material*& slot = Quadrant_Textures[Quadrant_Of(x, z)];
    // The new reference is taken before the old one is dropped, so setting the material already in
    // the slot cannot free it. Null empties the slot.
    if (material) material->Add_Ref();
    if (slot) slot->Release();
    slot = material;
}

// Adds no reference; a caller that keeps the pointer must add its own.
Material* Cluster::Quadrant_Texture(float x, float z) const {
    return Quadrant_Textures[Quadrant_Of(x, z)];
}

void Cluster::Rotate_Quadrant(float x, float z) {
    uint8_t& rotation = Rotations[Quadrant_Of(x, z)];
    rotation = rotation >= 3 ? 0 : uint8_t(rotation + 1);
}

void Cluster::Cycle_Quadrant_Mirror(float x, float z) {
    int bit = 1 << Quadrant_Of(x, z);
    // Both old bits are read before either is written, since each new bit depends on the other
    // one.
    bool a = Mirror_A_Bits & bit, b = Mirror_B_Bits & bit;
    // (0, 0) -> (1, 0) -> (1, 1) -> (0, 1) -> (0, 0)
    bool next_a = !b, next_b = a;
    Mirror_A_Bits = next_a ? (Mirror_A_Bits | bit) : (Mirror_A_Bits & ~bit);
    Mirror_B_Bits = next_b ? (Mirror_B_Bits | bit) : (Mirror_B_Bits & ~bit);
}

// Returns an empty string for a sound record, otherwise the end of a message. The cursor is passed
// by value, so the caller's position does not move.
std::string Patch_Record_Fault(Stream_Cursor cursor, int x0, int z0, bool with_grids) {
    if (cursor.Remaining() < size_t(PATCH_RECORD_HEADER_SIZE)) return "ends early";
    int32_t bounds[4];
    for (int32_t& bound : bounds) bound = Read_Int(cursor);
    cursor.Skip(24);  // spare words
    int32_t level = Read_Int(cursor), count = Read_Int(cursor), side = Read_Int(cursor);
    cursor.Skip(8);  // row stride and a spare word, which nothing reads
    int32_t cell_size = Read_Int(cursor);
    cursor.Skip(12);  // UV step and mirrors
    uint8_t rotations[4];
    cursor.Read_Bytes(rotations, 4);
    // The record stores z before x. The far bounds are summed in 64 bits so that an extreme origin
    // cannot overflow.
    if (bounds[0] != z0 || bounds[1] != x0 || bounds[2] != int64_t(z0) + PATCH_SIZE ||
        bounds[3] != int64_t(x0) + PATCH_SIZE)
        return Format_String("lies at x %d, z %d instead of x %d, z %d", bounds[1], bounds[0], x0,
                             z0);
    // Must precede the checks below, which pass the level to Patch_Side and Patch_Cell_Size.
    if (level < 0 || level > MAX_PATCH_LEVEL) return Format_String("has level %d", level);
    if (side != Patch_Side(level)) return Format_String("has side %d at level %d", side, level);
    if (count != side * side) return Format_String("has %d vertices for side %d", count, side);
    if (cell_size != Patch_Cell_Size(level))
        return Format_String("has cell size %d at level %d", cell_size, level);
    for (uint8_t rotation : rotations)
        if (rotation > 3) return Format_String("has rotation %d", rotation);
    // 80 header bytes have been read by this point, so only the rest of the record must still
    // remain.
    if (with_grids && cursor.Remaining() < size_t(Patch_Record_Size(count) - 80))
        return "ends early";
    return {};
}

// The order of writes is the record's layout: Patch_Record_Fault and Read_Cluster_Part step over
// fields by byte count, so a change here must be made in both.
void Cluster::Save_Record(Token_Stream& out) {
    for (int32_t word : {Z_Min, X_Min, Z_Max, X_Max, Spare_Pair[0], Spare_Pair[1], Spare_Words[0],
                         Spare_Words[1], Spare_Words[2], Spare_Words[3], Level, Vertex_Count, Side,
                         Row_Stride, Spare_Word, Cell_Size})
        out.Write_Int(word);
    out.Write_Float(UV_Step);
    out.Write_Int(Mirror_A_Bits);
    out.Write_Int(Mirror_B_Bits);
    out.Write_Bytes(Rotations, sizeof Rotations);
    out.Write_Float(Inverse_Cell_Size);
    for (double value : Bounding_Sphere) out.Write_Double(value);
}

// The bounds were checked to be the cluster's own; the level's geometry is derived again, so
// the stored UV step, row stride and inverse cell size are not taken.
int Cluster::Load_Record(Stream_Cursor& cursor) {
    // On a fault it returns 0 with both the cursor and the cluster unchanged.
    if (!Patch_Record_Fault(cursor, X_Min, Z_Min, false).empty()) return 0;
    Read_Cluster_Part(cursor);
    return PATCH_RECORD_HEADER_SIZE;
}

// Checks nothing itself, so the record must have passed Patch_Record_Fault first. The skips pass
// over the bounds, then count, side and stride, then cell size and UV step, and last the inverse
// cell size.
void Cluster::Read_Cluster_Part(Stream_Cursor& cursor) {
    cursor.Skip(16);
    for (int32_t& word : Spare_Pair) word = Read_Int(cursor);
    for (int32_t& word : Spare_Words) word = Read_Int(cursor);
    int32_t level = Read_Int(cursor);
    cursor.Skip(12);
    Spare_Word = Read_Int(cursor);
    cursor.Skip(8);
    Mirror_A_Bits = Read_Int(cursor);
    Mirror_B_Bits = Read_Int(cursor);
    cursor.Read_Bytes(Rotations, sizeof Rotations);
    cursor.Skip(4);
    for (double& value : Bounding_Sphere) value = Read_Double(cursor);
    Set_Level_Geometry(level);
}

int Cluster::Load_Record_From_Memory(Stream_Cursor& cursor) { return Load_Record(cursor); }
