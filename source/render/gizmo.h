// Gizmos: untextured, flat-coloured solids drawn straight into a view's polygon stream, for
// selection and placement markers, walkable-graph nodes and edges and unit markers. They bypass
// meshes and scene objects: corners are built in world space in the view's scratch vertices,
// taken into camera space there, and each face is emitted as a camera-space polygon that the
// pipeline clips, so the markers take part in the scene like everything else.
#pragma once

#include <cstdint>

#include "util/vector_3d.h"

class D3D_View;

// What every gizmo is drawn with: alpha blended (the colour's alpha counts), no depth write.
constexpr uint32_t RENDER_FLAGS_GIZMO = 0x14;

// An axis-aligned box between two corners, given in any order: six quads, also when the corners
// are equal. colour is 0xAARRGGBB.
void Draw_Box(D3D_View* view, double x0, double y0, double z0, double x1, double y1, double z1,
              uint32_t colour);
// The same box with other render flags (the hit marker of a scene object is a wireframe).
void Draw_Box_With_Flags(D3D_View* view, const Vector_3D& corner0, const Vector_3D& corner1,
                         uint32_t colour, uint32_t render_flags);

// A four-sided open pyramid whose apex lies 10 units from position along direction (whatever
// its length); its 0.5 by 0.25 base lies on the up side of the axis. direction and up must not
// be parallel.
void Draw_Arrow_Head(const Vector_3D* position, const Vector_3D* direction, const Vector_3D* up,
                     D3D_View* view, uint32_t colour);
// The same pyramid on a base of 2 x half_width by half_width (the arrow head's half width is
// 0.25).
void Draw_Arrow_With_Base(const Vector_3D* position, const Vector_3D* direction,
                          const Vector_3D* up, D3D_View* view, uint32_t colour, double half_width);

// A segment drawn as a box open at both ends, of cross-section 2 x half_width by half_width,
// the segment lying along one of its long faces. Nothing is drawn unless the ends lie at least
// 1 apart in x or z.
void Draw_Thick_Segment(D3D_View* view, Vector_3D start, Vector_3D end, uint32_t colour,
                        float half_width);
