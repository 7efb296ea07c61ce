// The triangle stage of the rasteriser, shared by the immediate draws and the frame queue: a
// draw call's fixed states, its vertices loaded and snapped, and one triangle drawn over a range
// of rows. A pixel row's result depends only on the triangle and the row, never on which other
// rows are drawn with it, so rows can be drawn in any grouping and give the same frame.
#pragma once

#include <cstdint>

#include "platform/raster/raster_span.h"

namespace raster_detail {

struct Setup_Vertex {
    std::int32_t X, Y;  // 28.4 fixed point
    float x, y;         // the same, in pixels
    float a[SLOT_COUNT];
};

struct Draw_Call {
    Span_Context context;  // sampling the texture's top level
    Span_Function span;
    const Raster_Vertex_Layout* layout;
    float u_scale, v_scale;
    int tex_offset;  // byte offset of the selected u, v pair, or -1
    bool flat;
    bool wireframe;
    DWORD cull;
    // The levels of the texture's mip chain a mip filter samples (1: the top level only), and
    // the context of each level below the top.
    int level_count;
    Span_Context level_context[RASTER_MIP_LEVELS - 1];

    const Span_Context& Context_At(int level) const {
        return level ? level_context[level - 1] : context;
    }
};

// Attribute planes of one triangle: value = base + x * dx + y * dy.
struct Planes {
    float base[SLOT_COUNT], dx[SLOT_COUNT], dy[SLOT_COUNT];
};

// What drawing a triangle needs beyond its vertices, the same for every band of rows: whether
// it is drawn at all, its planes (texture coordinates scaled to its mip level) and that level.
struct Triangle_Setup {
    bool drawn;
    int level;
    Planes planes;
};

// Fills d from the states, the target and the layout (which d keeps pointers to); false when
// nothing can be drawn.
bool Prepare(const Raster_State& s, const Raster_Target& t, const Raster_Vertex_Layout& L,
             Draw_Call& d);

// The vertex at p, snapped; false when its position, 1/w or texture coordinates drop it.
bool Load_Vertex(const Draw_Call& d, const std::uint8_t* p, Setup_Vertex& v);

void Set_Up_Triangle(const Draw_Call& d, const Setup_Vertex& a, const Setup_Vertex& b,
                     const Setup_Vertex& c, Triangle_Setup& setup);
// Draws the set-up triangle's pixels in rows row0 .. row1 - 1 (within the target's clip rows).
void Draw_Set_Up_Triangle(const Draw_Call& d, const Triangle_Setup& setup, const Setup_Vertex& a,
                          const Setup_Vertex& b, const Setup_Vertex& c, int row0, int row1);
// Both at once.
void Draw_Triangle(const Draw_Call& d, const Setup_Vertex& a, const Setup_Vertex& b,
                   const Setup_Vertex& c, int row0, int row1);

}  // namespace raster_detail
