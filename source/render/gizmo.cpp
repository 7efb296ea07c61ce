// The three gizmos: corners in the view's scratch vertices, one eight-vertex transform into
// camera space, then one camera-space polygon per face.
#include "render/gizmo.h"

#include "render/d3d_view.h"
#include "util/matrix_4x3.h"

namespace {

// Every gizmo transforms this many scratch vertices, also when it uses fewer.
constexpr int GIZMO_CORNERS = 8;
// An arrow's apex lies this far from its base along its direction.
constexpr double ARROW_LENGTH = 10;
// Half the width of the arrow head's base, which is as high.
constexpr double ARROW_HEAD_HALF_WIDTH = 0.25;
// Thick segments' direction is scaled to just under unit length.
constexpr double SEGMENT_DIRECTION_LENGTH = 0.9999999;

// The corners of one gizmo in the view's scratch vertices: filled in world space, then taken
// into camera space in place.
class Gizmo_Corners {
public:
    Gizmo_Corners(D3D_View* view, uint32_t colour)
        : View(view), Corners(reinterpret_cast<Vertex_32*>(view->Get_Scratch_Vertices())) {
        for (int i = 0; i < GIZMO_CORNERS; ++i) {
            Corners[i] = Vertex_32{};
            Corners[i].diffuse = colour;
        }
    }

    void Set(int i, const Vector_3D& p) {
        Corners[i].x = static_cast<float>(p.x);
        Corners[i].y = static_cast<float>(p.y);
        Corners[i].z = static_cast<float>(p.z);
    }

    // Camera space; then the batch of untextured polygons with the flags. Where the view fogs
    // in software the corners carry the fog of their depth, as mesh vertices do; elsewhere the
    // device fogs them by depth.
    void Begin_Faces(uint32_t render_flags) {
        View->World_To_Camera.Transform_Vertices(Corners, Corners, GIZMO_CORNERS);
        if (View->Fog_Switch)
            for (int i = 0; i < GIZMO_CORNERS; ++i)
                Corners[i].specular = Camera::Fog_Alpha(Corners[i].z);
        View->Set_Texture(nullptr, render_flags);
    }

    // One face through the pipeline with full clipping.
    template <int N>
    void Face(const int (&corners)[N]) {
        auto* out = static_cast<Vertex_32*>(View->Get_Write_Pointer());
        for (int k = 0; k < N; ++k) out[k] = Corners[corners[k]];
        View->Emit_Polygon(N, 0, 1);
    }

private:
    D3D_View* View;
    Vertex_32* Corners;
};

}  // namespace

void Draw_Box_With_Flags(D3D_View* view, const Vector_3D& corner0, const Vector_3D& corner1,
                         uint32_t colour, uint32_t render_flags) {
    Gizmo_Corners corners(view, colour);
    const double x0 = corner0.x, y0 = corner0.y, z0 = corner0.z;
    const double x1 = corner1.x, y1 = corner1.y, z1 = corner1.z;
    corners.Set(0, {x0, y0, z0});
    corners.Set(1, {x1, y0, z0});
    corners.Set(2, {x1, y1, z0});
    corners.Set(3, {x0, y1, z0});
    corners.Set(4, {x0, y0, z1});
    corners.Set(5, {x1, y0, z1});
    corners.Set(6, {x1, y1, z1});
    corners.Set(7, {x0, y1, z1});
    corners.Begin_Faces(render_flags);
    corners.Face({0, 1, 2, 3});
    corners.Face({0, 3, 7, 4});
    corners.Face({4, 5, 6, 7});
    corners.Face({4, 5, 1, 0});
    corners.Face({5, 1, 2, 6});
    corners.Face({3, 2, 6, 7});
}

void Draw_Box(D3D_View* view, double x0, double y0, double z0, double x1, double y1, double z1,
              uint32_t colour) {
    Draw_Box_With_Flags(view, {x0, y0, z0}, {x1, y1, z1}, colour, RENDER_FLAGS_GIZMO);
}

void Draw_Arrow_Head(const Vector_3D* position, const Vector_3D* direction, const Vector_3D* up,
                     D3D_View* view, uint32_t colour) {
    Draw_Arrow_With_Base(position, direction, up, view, colour, ARROW_HEAD_HALF_WIDTH);
}

void Draw_Arrow_With_Base(const Vector_3D* position, const Vector_3D* direction,
                          const Vector_3D* up, D3D_View* view, uint32_t colour, double half_width) {
    Matrix_4x3 frame;
    frame.Set_Frame(*position, *direction, *up);
    const Vector_3D r0(frame.m[0][0], frame.m[0][1], frame.m[0][2]);
    const Vector_3D r1(frame.m[1][0], frame.m[1][1], frame.m[1][2]);
    const Vector_3D r2(frame.m[2][0], frame.m[2][1], frame.m[2][2]);
    const Vector_3D& p = *position;
    auto at = [&](double a0, double a1, double a2) {
        return Vector_3D(p.x + a0 * r0.x + a1 * r1.x + a2 * r2.x,
                         p.y + a0 * r0.y + a1 * r1.y + a2 * r2.y,
                         p.z + a0 * r0.z + a1 * r1.z + a2 * r2.z);
    };
    Gizmo_Corners corners(view, colour);
    const double w = half_width;
    corners.Set(0, at(-w, 0, 0));
    corners.Set(1, at(-w, w, 0));
    corners.Set(2, at(w, w, 0));
    corners.Set(3, at(w, 0, 0));
    corners.Set(4, at(0, 0, ARROW_LENGTH));  // the apex
    corners.Begin_Faces(RENDER_FLAGS_GIZMO);
    corners.Face({0, 4, 1});
    corners.Face({1, 4, 2});
    corners.Face({2, 4, 3});
    corners.Face({0, 4, 3});
}

void Draw_Thick_Segment(D3D_View* view, Vector_3D start, Vector_3D end, uint32_t colour,
                        float half_width) {
    if (Max_Axis_Distance_XZ(start, end) < 1) return;
    Vector_3D d = Vector_Subtract(end, start);
    d.Scale(SEGMENT_DIRECTION_LENGTH / d.Length());
    // Perpendicular to d; it vanishes only for d = (0, a, -a), to which the x axis is
    // perpendicular.
    Vector_3D up(d.y + d.z, -d.x, -d.x);
    if (up.x == 0 && up.y == 0 && up.z == 0) up = Vector_3D(1, 0, 0);
    Matrix_4x3 frame;
    frame.Set_Frame(start, d, up);
    const double w = half_width;
    const Vector_3D s(w * frame.m[0][0], w * frame.m[0][1], w * frame.m[0][2]);
    const Vector_3D h(w * frame.m[1][0], w * frame.m[1][1], w * frame.m[1][2]);
    auto at = [&](const Vector_3D& p, double along_s, double along_h) {
        return Vector_3D(p.x + along_s * s.x + along_h * h.x, p.y + along_s * s.y + along_h * h.y,
                         p.z + along_s * s.z + along_h * h.z);
    };
    Gizmo_Corners corners(view, colour);
    corners.Set(0, at(start, -1, 0));
    corners.Set(1, at(end, -1, 0));
    corners.Set(2, at(end, -1, 1));
    corners.Set(3, at(start, -1, 1));
    corners.Set(4, at(start, 1, 0));
    corners.Set(5, at(end, 1, 0));
    corners.Set(6, at(end, 1, 1));
    corners.Set(7, at(start, 1, 1));
    corners.Begin_Faces(RENDER_FLAGS_GIZMO);
    corners.Face({0, 1, 2, 3});
    corners.Face({3, 2, 6, 7});
    corners.Face({4, 7, 6, 5});
    corners.Face({0, 4, 5, 1});
}
