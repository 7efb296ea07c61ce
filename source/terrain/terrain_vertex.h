// The per-vertex attribute word of a terrain patch and the grid geometry of the five levels of
// detail that every patch operation shares.
#pragma once

#include <cstdint>

// Bits 0-7 normal index, bits 8-10 surface type, bits 11-14 stitch code of the cell that begins
// at the vertex, bit 15 diagonal flip of that cell. Stitch codes are written only by
// Compute_Stitch_Codes, and only on the cells along a patch's border: everywhere else the stitch
// bits are 0 (new grids start so, and loading clears them).
using Terrain_Vertex_Attribute = uint16_t;

constexpr Terrain_Vertex_Attribute ATTRIBUTE_NORMAL_MASK = 0x00FF;
constexpr int ATTRIBUTE_SURFACE_SHIFT = 8;
constexpr Terrain_Vertex_Attribute ATTRIBUTE_SURFACE_MASK = 0x0700;
constexpr int ATTRIBUTE_STITCH_SHIFT = 11;
constexpr Terrain_Vertex_Attribute ATTRIBUTE_STITCH_MASK = 0x7800;
constexpr Terrain_Vertex_Attribute ATTRIBUTE_DIAGONAL_FLIP = 0x8000;

// Which sides of a cell touch a finer neighbour, as the cell routines expect it.
enum Stitch_Code : int {
    STITCH_NONE = 0,
    STITCH_ZMIN_XMIN = 1,
    STITCH_ZMIN_XMAX = 2,
    STITCH_ZMAX_XMAX = 3,
    STITCH_ZMAX_XMIN = 4,
    STITCH_XMIN = 5,
    STITCH_ZMIN = 6,
    STITCH_XMAX = 7,
    STITCH_ZMAX = 8,
};

constexpr int PATCH_SIZE = 32;  // world units per patch side
constexpr int MAX_PATCH_LEVEL = 4;
constexpr int MAX_PATCH_SIDE = 17;  // vertices per side at the finest level

// Vertices per side and world units per cell at a level of detail.
constexpr int Patch_Side(int level) { return (1 << level) + 1; }
constexpr int Patch_Cell_Size(int level) { return PATCH_SIZE >> level; }
