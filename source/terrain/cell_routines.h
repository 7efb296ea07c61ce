// The cell triangulation routines: each grid cell of a drawn patch becomes one to four polygons
// by the routine its diagonal bit and stitch code choose. A routine culls the cell's two
// triangles that face away from the camera, draws a flat cell far from the camera as one quad,
// and fans a triangle through the midpoint of every outer edge that borders a finer
// neighbour, so that the two patches meet without cracks. Polygons go straight into the view's
// current batch.
//
// Cell corners, for the cell at column c, row r: A = (c, r + 1) the x-min/z-max corner,
// B = (c + 1, r + 1), C = (c + 1, r), D = (c, r). With the diagonal bit clear the triangles are
// A-B-C and A-C-D, with it set B-D-A and B-C-D.
#pragma once

#include <cstdint>

#include "render/polygon_pipeline.h"
#include "terrain/terrain_vertex.h"

class D3D_View;
class Terrain_Patch;

// a, b, c, d: the corners' indices into vertices (camera-space, lit and fogged 32-byte
// vertices, with two spare slots at vertex_count + 1 and + 2 for midpoints). camera_a =
// camera x - the x of column c, camera_b = camera y, camera_c = camera z - the z of row r + 1.
// The patch gives the raw heights and the cell size.
using Cell_Routine = void (*)(int a, int b, int c, int d, D3D_View* view, Vertex_32* vertices,
                              double camera_a, double camera_b, double camera_c, int vertex_count,
                              const Terrain_Patch* patch);

// [diagonal bit][stitch code]: bits 15 and 11-14 of the cell's attribute word. Codes 9 to 15
// draw as code 0.
extern Cell_Routine Cell_Routine_Table[2][16];

// Fills the table; the Terrain constructor does it.
void Fill_Cell_Routine_Table();

inline Cell_Routine Cell_Routine_For(Terrain_Vertex_Attribute attribute) {
    return Cell_Routine_Table[attribute >> 15]
                             [(attribute & ATTRIBUTE_STITCH_MASK) >> ATTRIBUTE_STITCH_SHIFT];
}

// A triangle is drawn while its facing value (the dot product of its upward normal with the
// way to the camera, in the routines' units) is at least this.
constexpr double CELL_FACING_LIMIT = -250.0;
// A flat cell whose A corner lies farther than this in front of the camera is one quad.
constexpr float CELL_QUAD_DISTANCE = 100.0f;
