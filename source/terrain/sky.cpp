#include "terrain/sky.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/Texture.h"
#include "render/d3d_view.h"
#include "render/geometry_resource.h"
#include "render/render_batch.h"
#include "terrain/terrain.h"

namespace {

constexpr uint32_t SKY_DIFFUSE = 0xFFFFFFFFu;
constexpr uint32_t SKY_SPECULAR = 0xFF000000u;

// A frame of the walk and the world matrix of its parent.
struct Walk_Step {
    Hierarchy_Object* Frame;
    Matrix_4x3 Parent_World;
};

// Visits the sky's frames depth first (a frame, then its first child's subtree, then its next
// sibling), each with its world matrix: the sky itself at root_world, every other frame at its
// own matrix times its parent's world matrix. The stack grows with the tree.
template <class Visit>
void Walk_Frames(Hierarchy_Object* sky, const Matrix_4x3& root_world, Visit visit) {
    std::vector<Walk_Step> stack;
    // The sky's own matrix is the identity: its siblings share its parent's frame, root_world.
    stack.push_back({sky, root_world});
    while (!stack.empty()) {
        const Walk_Step step = stack.back();
        stack.pop_back();
        Matrix_4x3 world = root_world;
        if (step.Frame != sky) Matrix_Multiply(world, step.Frame->Matrix, step.Parent_World);
        visit(step.Frame, world);
        if (step.Frame->Next_Sibling)
            stack.push_back({step.Frame->Next_Sibling, step.Parent_World});
        if (step.Frame->First_Child) stack.push_back({step.Frame->First_Child, world});
    }
}

// The view's viewport again from its view rectangle, after a change of zoom; in offset mode the
// rectangle is counted from the viewport's origin.
void Reapply_Viewport(D3D_View* view) {
    const int x0 = int(view->View_Rect[0]), y0 = int(view->View_Rect[1]);
    const int x1 = int(view->View_Rect[2]), y1 = int(view->View_Rect[3]);
    if (view->Offset_Mode)
        view->Set_Viewport_Offset(view->Origin_X + x0, view->Origin_Y + y0, view->Origin_X + x1,
                                  view->Origin_Y + y1);
    else view->Set_Viewport(x0, y0, x1, y1);
}

// Camera-space points of a mesh too large for the view's scratch area.
std::vector<float> Large_Points;

}  // namespace

Sky::Sky(const char* geometry_name, const char* texture_name, double scale)
    : Hierarchy_Object(geometry_name) {
    Geometry_Resource_Six* resource = Object_Directory && geometry_name
                                          ? ::Get_Geometry(Object_Directory, geometry_name)
                                          : nullptr;
    if (resource) Build(resource->Tree);
    Matrix.Set_Identity();
    Scale_Factor = scale;
    Scale(scale);
    if (resource) resource->Release();  // the cache keeps its own reference
    if (texture_name && std::strncmp(texture_name, "none", 4) != 0) {
        Texture_Material = new Material();
        Texture_Material->Set_Texture_File_Name(texture_name);
    }
    Layer_Flags |= LAYER_SKY;
}

Sky::~Sky() { Release_Reference(Texture_Material); }

void Sky::Scale(double factor) {
    Scene_Object::Scale(factor);
    Walk_Frames(this, Identity_Matrix, [&](Hierarchy_Object* frame, const Matrix_4x3&) {
        if (frame != this) frame->Scene_Object::Scale(factor);
    });
}

void Sky::Unscale() {
    if (Scale_Factor != 0) Scale(1.0 / Scale_Factor);
}

void Sky::Update(double) {}

int Sky::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    if (!view) return 0;
    Walk_Frames(this, to_world ? *to_world : Identity_Matrix,
                [&](Hierarchy_Object* frame, const Matrix_4x3& world) {
                    Draw_Sky_Frame(frame, world, view);
                });
    return 0;
}

// On a space terrain the sky is drawn at zoom 1, whatever the view's zoom.
void Sky::Draw_Sky_Frame(Hierarchy_Object* frame, const Matrix_4x3& world, D3D_View* view) {
    const Mesh* mesh = frame->Current_Mesh;
    if (!mesh) return;
    const float zoom = view->Zoom;
    const bool unzoom = Current_Terrain && Current_Terrain->Space && zoom != 1.0f;
    if (unzoom) {
        view->Zoom = 1.0f;
        Reapply_Viewport(view);
    }
    Matrix_4x3 turn = view->World_To_Camera, sky_to_camera;
    turn.m[3][0] = turn.m[3][1] = turn.m[3][2] = 0;
    Matrix_Multiply(sky_to_camera, world, turn);
    Emit_Mesh(*mesh, sky_to_camera, view);
    view->Flush_Sorted();
    if (unzoom) {
        view->Zoom = std::clamp(zoom, 0.5f, 16.0f);
        Reapply_Viewport(view);
    }
}

// Polygons naming a vertex the mesh lacks are skipped; a missing texture coordinate is 0.
void Sky::Emit_Mesh(const Mesh& mesh, const Matrix_4x3& sky_to_camera, D3D_View* view) {
    const int vertex_count = mesh.Vertex_Count();
    if (vertex_count == 0) return;
    float* points = view->Get_Scratch_Vertices();
    if (size_t(vertex_count) * 3 * sizeof(float) > SCRATCH_VERTEX_BYTES) {
        if (Large_Points.size() < size_t(vertex_count) * 3)
            Large_Points.resize(size_t(vertex_count) * 3);
        points = Large_Points.data();
    }
    sky_to_camera.Transform_Float_Points(points, &mesh.Vertices[0].x, vertex_count);
    const std::vector<Texture_Coord>& uvs = mesh.Texture_Coords[0];
    auto write = [&](Vertex_32& out, const Polygon_Corner& corner) {
        const float* p = points + 3 * corner.Vertex;
        out.x = p[0], out.y = p[1], out.z = p[2], out.w = 0;
        out.diffuse = SKY_DIFFUSE;
        out.specular = SKY_SPECULAR;
        const bool has_uv = corner.Texture_Coord < uvs.size();
        out.uv[0] = has_uv ? uvs[corner.Texture_Coord].u : 0.0f;
        out.uv[1] = has_uv ? uvs[corner.Texture_Coord].v : 0.0f;
    };
    bool batch_chosen = false;
    Material* batch_material = nullptr;
    for (const Polygon* polygon = mesh.Polygons; polygon; polygon = polygon->Next) {
        const int corners = polygon->Corner_Count;
        if (corners <= 2) continue;
        bool sound = true;
        for (int k = 0; k < corners; ++k)
            sound = sound && polygon->Corners[k].Vertex < vertex_count;
        if (!sound) continue;
        if (!batch_chosen || polygon->Surface != batch_material) {
            batch_material = polygon->Surface;
            batch_chosen = true;
            view->Set_Texture(batch_material,
                              Has_Alpha_Texture(batch_material) ? SKY_ALPHA_FLAGS : SKY_FLAGS);
        }
        for (int k = 2; k < corners; ++k) {
            auto* out = static_cast<Vertex_32*>(view->Get_Write_Pointer());
            if (!out) return;
            write(out[0], polygon->Corners[0]);
            write(out[1], polygon->Corners[k - 1]);
            write(out[2], polygon->Corners[k]);
            view->Emit_Polygon(3, 0, 1);
        }
    }
}
