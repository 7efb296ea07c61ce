// The grid of 128 by 128 terrain patches that covers a terrain's 4096 by 4096 square, plus a
// sentinel patch that stands for every point outside it. Finds the patch under a world point
// and forwards the per-point edits and queries to it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rounding.h"
#include "terrain/terrain_patch.h"
#include "util/ref.h"

constexpr int ZONE_PATCHES_PER_SIDE = 128;
constexpr int ZONE_PATCH_COUNT = ZONE_PATCHES_PER_SIDE * ZONE_PATCHES_PER_SIDE;
constexpr int ZONE_SIZE = ZONE_PATCHES_PER_SIDE * PATCH_SIZE;
constexpr int ZONE_SENTINEL_INDEX = ZONE_PATCH_COUNT;

class Zone : public Named_Object {
public:
    Zone(int x0, int z0);
    ~Zone() override;

    // Sums the patches of the grid (not the sentinel).
    int Memory_Size() override;

    // Creates the 128 by 128 patches (ground patches flattened at 10 and at level 1), the
    // sentinel and the neighbour links.
    void Create_Patches(bool space);
    void Link_Neighbours();

    // The index of the patch that holds the point (column along x plus 128 x row along z, in
    // the current rounding mode), or the sentinel index outside the square.
    int Patch_Index(float x, float z) const;
    // The patch under the point, or null outside the square.
    Terrain_Patch* Patch_At(float x, float z) const;
    Terrain_Patch* Patch(int index) const { return Patches[index]; }
    Terrain_Patch* Patch(int column, int row) const {
        return Patches[column + ZONE_PATCHES_PER_SIDE * row];
    }
    Terrain_Patch* Sentinel() const { return Patches[ZONE_SENTINEL_INDEX]; }

    void Set_Height_At(float x, float z, float height);
    void Set_Patch_Height(float x, float z, float height);
    void Set_Surface_Type_At(float x, float z, int type);
    void Set_Patch_Surface_Type(float x, float z, int type);
    int Surface_Type_At(float x, float z);
    void Set_Diagonal_At(float x, float z, int clear_flag);
    void Raise_Level_At(float x, float z);
    void Lower_Level_At(float x, float z);
    float Vertex_Height_At(float x, float y, float z);
    Material* Quadrant_Texture_At(float x, float z);
    void Draw_Stitch_Labels_At(D3D_View* view, float x, float z);
    // Draws the patches of the rectangle (world units, limited to the zone), rows then
    // columns, with the occlusion bitmap off, so that the ground never fills it.
    void Draw_Patches(D3D_View* view, const int rectangle[4], uint8_t* scratch, int* scratch_word,
                      const uint32_t* light_colours, const float* normals);
    Linked_List* Collider_List_At(float x, float z);
    Collider* Pick_Object(const Vector_3D& from, const Vector_3D& to, int mode, int skip_moving,
                          int only_moving);
    // The occupant heap of the first patch, sampled every 32 units over the square of the
    // given radius around (x, z) (rows along x, then z), that holds an occupant; null when
    // none does or the radius is not positive.
    Collider_Heap* Find_Occupied_Patch(float x, float z, float radius);
    double Ground_Height(double x, double y, double z, double* plane);

    void Replace_Surface_Type(int from, int to);
    void Compute_Stitch_Codes();
    // Matches corners and edges of the patches of the rectangle (world units) grown by one
    // patch on every side, then refreshes the bounds of every patch whose heights changed.
    // Answers the patch range it covered (columns and rows, inclusive), or false when the
    // rectangle lies wholly outside.
    bool Refresh_Region(int x_min, int z_min, int x_max, int z_max, int range[4]);
    // Recounts the wet vertices of every patch, for a new water level.
    void Refresh_Water_Flags();

    // The normal passes over the grid, patch by patch: each patch's x-max/z-max corner, the
    // inner vertices of its x-max and z-max edges and its interior (each vertex reached once,
    // its copies in the patches that share it given the same index). Assigning also gives the
    // vertices on the zone's outer border, which no pass reaches, the up index first.
    void Collect_Normals(Normal_Collector& collector);
    void Assign_Normal_Indices(Normal_Assigner& assigner);
    // Assigning again over the vertices of some patches (indices) whose grids changed: their
    // own passes and those of the neighbours whose passes reach their borders.
    void Assign_Normal_Indices_Of(const std::vector<int>& patches, Normal_Assigner& assigner);

    // The extent, in the order it is stored: z-min, z-max, x-min, x-max.
    int32_t Extent_Z_Min, Extent_Z_Max, Extent_X_Min, Extent_X_Max;
    int32_t Sentinel_Index = ZONE_SENTINEL_INDEX;
    Terrain_Patch* Patches[ZONE_PATCH_COUNT + 1] = {};  // one reference each

private:
    template <class Operation>
    void For_Each_Patch(Operation operation) const {
        for (int i = 0; i < ZONE_PATCH_COUNT; ++i)
            if (Patches[i]) operation(Patches[i]);
    }
};

// Inline: brushes look up the patch of every footprint point. The rounding is kept in double
// precision and compared before it becomes an integer, so that a far-away or non-finite point
// reaches the sentinel instead of a wrapped index.
inline int Zone::Patch_Index(float x, float z) const {
    constexpr double limit = ZONE_SIZE / 2;
    double u = (double(x) - Extent_X_Min) / 2.0, v = (double(z) - Extent_Z_Min) / 2.0;
    if (!(u > -2 && v > -2 && u < limit + 2 && v < limit + 2)) return Sentinel_Index;  // also NaN
    double c = Round_In_Mode_Small(u), d = Round_In_Mode_Small(v);
    if (!(c >= 0 && d >= 0 && c < limit && d < limit)) return Sentinel_Index;
    return (int(c) >> 4) + ZONE_PATCHES_PER_SIDE * (int(d) >> 4);
}

// round(v / 2) >> 4 in the current mode: the unclamped column or row of a coordinate of a zone
// at 0.
int Patch_Coordinate(float v);
