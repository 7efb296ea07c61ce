// The polygon pipeline: the software stage between the producers of polygons and the render
// batches. A producer writes one polygon's vertices at the current batch's write pointer (in
// camera space, or already on the screen) and emits it; the view runs one pipeline function on
// the vertices in place: clip against the near and far planes and the view rectangle as the kind
// requires, project, drop polygons under a pixel, fill the occlusion bitmap when it is active,
// and leave finished Direct3D vertices and the fan's indices in the chunk.
//
// Kinds: 0 camera space, may cross any plane; 1 screen space, may cross the view rectangle;
// 2 camera space wholly inside the frustum; 3 screen space wholly inside the rectangle.
// Layout group 1 is the 32-byte vertex (one texture-coordinate pair), group 2 the 40-byte one.
#pragma once

#include <cstdint>

class D3D_View;
struct Batch_Chunk;

// x, y, z, then 1/w (spare on input), diffuse and specular 0xAARRGGBB, then the pairs. Camera
// space input: x, y, z; screen input: screen x, screen y, -1/w in z. Output: screen x, y, depth
// and 1/w.
template <int Pairs>
struct Pipeline_Vertex {
    float x, y, z, w;
    uint32_t diffuse, specular;
    float uv[2 * Pairs];
};
using Vertex_32 = Pipeline_Vertex<1>;
using Vertex_40 = Pipeline_Vertex<2>;
static_assert(sizeof(Vertex_32) == 32 && sizeof(Vertex_40) == 40);

// Answers the number of finished vertices left at the chunk's write position (0: nothing drawn).
using Pipeline_Function = int (*)(D3D_View& view, Batch_Chunk& chunk, int count);
constexpr int PIPELINE_TABLE_SIZE = 16;

inline int Pipeline_Index(int group, int reserved, int kind) {
    return (group - 1) * 8 + reserved * 4 + (kind & 3);
}

// Mode 0: indexed triangle fans (reserved blocks bring their own triangles); mode 1: every fan
// written out as separate triangles, without indices.
void Fill_Pipeline_Table(Pipeline_Function table[PIPELINE_TABLE_SIZE], int mode);

// Each byte c0 + Colour_Product(c1 - c0, f), wrapping within the byte; f = 0..255.
uint32_t Lerp_Colour(int f, uint32_t c0, uint32_t c1);

// Clips a projected polygon to the view rectangle (x in [left, right), y in [top, bottom)):
// the polygon itself when it lies inside, the clipped copy in the clip scratch area, or null
// (count 0) when nothing is left. Crossing vertices interpolate z, 1/w, the texture pairs and,
// with Lerp_Colour, the colours.
template <int Pairs>
Pipeline_Vertex<Pairs>* Screen_Clip(const D3D_View& view, Pipeline_Vertex<Pairs>* polygon,
                                    int& count);
