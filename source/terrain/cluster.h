// One 32 by 32-unit square of the world: its bounds, its four neighbours, the four quadrant
// textures painted on it and the lists of objects that stand in it. Ground queries answer flat
// defaults here; Terrain_Patch adds the ground itself.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rounding.h"
#include "render/material.h"
#include "render/scene_object.h"
#include "util/binary_heap.h"
#include "util/linked_list.h"
#include "util/stream_cursor.h"
#include "util/token_stream.h"
#include "util/vector_3d.h"

class Collider;
class D3D_View;

// The moving and occupant heaps: each new collider is keyed by its insertion number, so the
// newest is on top. Each item holds one reference to its collider.
using Collider_Heap = Binary_Heap<int32_t, Collider*>;
constexpr int32_t COLLIDER_HEAP_SENTINEL = 0x0FFFFFFF;
constexpr int32_t MOVING_HEAP_CAPACITY = 32;
constexpr int32_t OCCUPANT_HEAP_CAPACITY = 64;

// Indices of Cluster::Neighbours.
enum Neighbour_Side : int {
    NEIGHBOUR_ZMAX = 0,
    NEIGHBOUR_XMAX = 1,
    NEIGHBOUR_ZMIN = 2,
    NEIGHBOUR_XMIN = 3
};

// The cluster part of a patch record: bounds, spare words, level geometry, mirrors,
// rotations and the bounding sphere; the grids of a patch follow it.
constexpr int PATCH_RECORD_HEADER_SIZE = 116;
constexpr int Patch_Record_Size(int vertex_count) {
    return PATCH_RECORD_HEADER_SIZE + 4 * vertex_count;
}

// What makes the record at the cursor unfit for a cluster at (x0, z0), as a text to follow the
// patch's name ("has level 5"); empty when it may be read. A record must lie where the cluster
// lies, have a level of 0 to 4 with the side, vertex count and cell size of that level,
// rotations of 0 to 3 and its grids within the bytes left. with_grids: the record of a patch
// with ground (a cluster part alone needs no grids).
std::string Patch_Record_Fault(Stream_Cursor cursor, int x0, int z0, bool with_grids);

class Normal_Collector;
class Normal_Assigner;

class Cluster : public Scene_Object {
public:
    Cluster(int x0, int z0);
    ~Cluster() override;

    // Heights are in world units (stored as hundredths by patches); echo flags stop an edit
    // from bouncing back across an edge it came over (1 x-min, 2 x-max, 4 z-min, 8 z-max).
    virtual void Set_Height(float x, float z, float height, int echo_flags);
    virtual void Set_Patch_Height(float x, float z, float height);
    virtual void Compute_Stitch_Codes();
    // clear_flag 0 flips the cell's diagonal, anything else restores it.
    virtual void Set_Diagonal(float x, float z, int clear_flag);
    virtual void Lower_Level();
    virtual void Match_Edges();
    virtual void Match_Coarser_Edges();
    virtual void Match_Corners();
    // Raw access to the grid by column (along x) and row (along z), in hundredths.
    virtual void Set_Grid_Height(int column, int row, int raw);
    virtual int Get_Grid_Height(int column, int row);
    virtual void Set_Grid_Normal_Index(int column, int row, int index);
    // The normal passes over the vertices whose normals this cluster computes: the corner it
    // shares with its x-max, z-max and diagonal neighbours, the inner vertices of its x-max and
    // z-max edges, and its interior (nothing here; Terrain_Patch computes them).
    virtual void Collect_Corner_Normals(Normal_Collector& collector);
    virtual void Collect_Edge_Normals(Normal_Collector& collector);
    virtual void Collect_Interior_Normals(Normal_Collector& collector);
    virtual void Assign_Corner_Normals(Normal_Assigner& assigner);
    virtual void Assign_Edge_Normals(Normal_Assigner& assigner);
    virtual void Assign_Interior_Normals(Normal_Assigner& assigner);
    virtual float Vertex_Height(float x, float y, float z);
    // With tell_neighbours set, neighbours left more than one level coarser are raised too.
    virtual void Raise_Level(int tell_neighbours);
    virtual int Get_Surface_Type(float x, float z) = 0;
    virtual void Set_Surface_Type(float x, float z, int type) = 0;
    // Answers the vertex count.
    virtual int Replace_Surface_Type(int from, int to) = 0;
    // 256 when the cluster has no ground.
    virtual int Get_Normal_Index(float x, float z);
    virtual void Set_Patch_Surface_Type(float x, float z, int type) = 0;
    // The ground under (x, z) and the plane (a, b, c, d) of its triangle; y without ground.
    virtual double Ground_Height(double x, double y, double z, double* plane);
    virtual double Ground_Height_At(double x, double y, double z);
    virtual void Ground_Normal(double x, double y, double z, Vector_3D* normal);
    virtual double Water_Depth(double x, double y, double z);
    virtual int Vertex_Index(float x, float z) { return Nearest_Column(x) + Side * Nearest_Row(z); }
    virtual void Set_Neighbours(Cluster* z_min, Cluster* z_max, Cluster* x_min, Cluster* x_max);
    virtual void Flatten(int height);

    // Draws the cluster for this frame: a patch its ground (1 when it drew it, 0 when it was
    // culled or has none), then every cluster the objects standing in it, each object at most
    // once per Render_Stamp. scratch and scratch_word are the terrain's scratch area and word;
    // light_colours and normals (three floats each) the terrain's normal table.
    using Scene_Object::Draw;
    virtual int Draw(D3D_View* view, uint8_t* scratch, int* scratch_word,
                     const uint32_t* light_colours, const float* normals);
    // Labels every cell with its stitch code (nothing here).
    virtual void Draw_Stitch_Labels(D3D_View* view);

    // The objects that stand in the cluster, as their collision proxies; every list entry
    // holds one reference. A moving collider joins the moving heap (refused when it holds
    // MOVING_HEAP_CAPACITY), any other the end of the static list.
    virtual void Add_Collider(Collider* collider);
    // Refused when the occupant heap holds OCCUPANT_HEAP_CAPACITY.
    virtual void Add_Occupant(Collider* collider);
    // Pairs every moving collider with the static ones and the later moving ones whose boxes
    // overlap it and runs their pair handlers (moving objects that touch are pushed apart
    // instead); on a collision both objects hear of it through On_Collide.
    virtual void Collide_Moving(double time);
    // Runs the collider's pair handler on every static and moving collider of the cluster
    // that overlaps it and that its object can hit; 1 when any handler reported a collision.
    virtual int Collide_With_Statics(double time, Collider* collider);
    // Takes the collider out of the static list and releases it: 1, or 0 when the cluster
    // does not hold it (also when it has no static list).
    virtual int Remove_Collider(Collider* collider);
    // Empty the heap, releasing its colliders; 1.
    virtual int Clear_Occupants();
    virtual int Clear_Moving();
    // Bounding_Box: the cell's square, from the lower of 0 and the static colliders' bottoms
    // to the higher of the highest height + 1 and their tops.
    virtual void Compute_Bounds();

    // The static collider whose object lies nearest to the line through from and to (not only
    // the segment), within the object's bounding radius; skip_moving leaves out moving
    // colliders, only_moving all others. mode is not used. Null when none is near enough.
    Collider* Pick_Object(const Vector_3D& from, const Vector_3D& to, int mode, int skip_moving,
                          int only_moving);

    // The patch record of the terrain file (Terrain_Patch adds the grids to the cluster part).
    virtual void Save_Record(Token_Stream& out);
    // Reads the record at the cursor into this cluster and answers the bytes it took; 0, with
    // nothing read or changed, when Patch_Record_Fault finds the record unfit for it.
    virtual int Load_Record(Stream_Cursor& cursor);
    // As Load_Record, for records read from memory: the highest height then starts from the
    // water level.
    virtual int Load_Record_From_Memory(Stream_Cursor& cursor);

    // Quadrant q of the point: 1 for the x-max half, plus 2 for the z-max half.
    int Quadrant_Of(float x, float z) const;
    void Set_Quadrant_Texture(float x, float z, Material* material);
    Material* Quadrant_Texture(float x, float z) const;
    void Rotate_Quadrant(float x, float z);
    void Cycle_Quadrant_Mirror(float x, float z);

    Cluster* Neighbour(Neighbour_Side side) const { return Neighbours[side]; }

    // Saved cluster part, in file order.
    int32_t Z_Min, X_Min, Z_Max, X_Max;
    int32_t Spare_Pair[2] = {1, 1};
    int32_t Spare_Words[4] = {0, 0, 0, 0};
    int32_t Level = 0;
    int32_t Vertex_Count = 0;
    int32_t Side = 0;
    int32_t Row_Stride = 0;
    int32_t Spare_Word = 0;
    int32_t Cell_Size = 0;
    float UV_Step = 0;
    int32_t Mirror_A_Bits = 0;
    int32_t Mirror_B_Bits = 0;
    uint8_t Rotations[4] = {0, 0, 0, 0};
    float Inverse_Cell_Size = 0;
    double Bounding_Sphere[4] = {0, 0, 0, 0};  // centre x, y, z, radius

    double Bounding_Box[6] = {0, 0, 0, 0, 0, 0};  // min x, y, z, max x, y, z
    Material* Quadrant_Textures[4] = {nullptr, nullptr, nullptr, nullptr};  // one reference each
    Cluster* Neighbours[4] = {nullptr, nullptr, nullptr, nullptr};  // not counted references
    int32_t No_Texture = 0;
    uint8_t Water_Flag = 0;                   // some vertex lies at or below the water level
    int32_t Highest_Height = 0;               // whole units
    Linked_List* Static_Colliders = nullptr;  // of Ref_Object references; made on first use
    Collider_Heap* Occupant_Heap = nullptr;
    Collider_Heap* Moving_Heap = nullptr;

protected:
    // The objects part of Draw.
    void Draw_Objects(D3D_View* view);
    // Releases every collider of the static list and the heaps, and frees them.
    void Release_Object_Lists();
    // The cluster part of a record that Patch_Record_Fault accepted.
    void Read_Cluster_Part(Stream_Cursor& cursor);
    // Level and the fields that follow from it.
    void Set_Level_Geometry(int level);
    // Column (along x) and row (along z) of the grid vertex that the current rounding mode
    // gives for the point: the one at or below it while rounding down. Kept inside the grid,
    // so that a point beyond the cluster's bounds reaches its border vertex.
    int Nearest_Column(float x) const { return Grid_Index(Column_Cells(x)); }
    int Nearest_Row(float z) const { return Grid_Index(Row_Cells(z)); }
    // The grid index of a coordinate in cells: clamped into the grid before it is rounded, so
    // that one conversion serves every point and NaN gives 0.
    int Grid_Index(float cells) const {
        return Round_Nonnegative_To_Int(Clamp_Not_NaN(cells, 0.0f, Last_Grid_Line));
    }

    // A coordinate in cells from the grid origin, unclamped. Single precision is exact here:
    // the origin is a whole number far below 2^24 - 32 in magnitude, so a difference below
    // 2^24 needs no rounding, a larger one lies beyond the grid either way, and the scale is a
    // power of two.
    float Column_Cells(float x) const { return (x - Grid_Origin_X) * Grid_Scale; }
    float Row_Cells(float z) const { return (z - Grid_Origin_Z) * Grid_Scale; }

    // The bounds' x-min and z-min (fixed with the cluster), Inverse_Cell_Size and Side - 1 as
    // floats, the last two set with the level, so that the per-vertex lookups convert nothing.
    float Grid_Origin_X, Grid_Origin_Z;
    float Grid_Scale = 0;
    float Last_Grid_Line = 0;
};
