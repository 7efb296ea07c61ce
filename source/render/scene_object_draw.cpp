// Mesh drawing, the body of Scene_Object::Draw: the current mesh (the selected level of detail)
// is culled by its sphere, transformed into camera space once, lit per normal and handed to the
// view polygon by polygon, back faces skipped. Objects wholly inside the view are projected here
// (each vertex once) and go to the screen-space kind; those crossing the view volume go as
// camera-space polygons that the pipeline clips. An object hit in the last collision step shows
// a wireframe cube once.
#include <vector>

#include "platform/rounding.h"
#include "render/Texture.h"
#include "render/d3d_view.h"
#include "render/gizmo.h"
#include "render/light.h"
#include "render/scene_object.h"

namespace {

// An object counts as near (and may draw its detail layer) while its origin lies in front of
// this camera-space z.
constexpr double NEAR_OBJECT_Z = -10.0;
constexpr uint32_t UNLIT_COLOUR = 0xFFFFFFFF;
constexpr uint32_t UNLIT_SPECULAR = 0xFF000000;
constexpr uint32_t ALPHA_BYTE = 0xFF000000;
constexpr uint32_t CONSTANT_ALPHA_COLOUR = 0x00FFFFFF;
constexpr uint32_t HIT_MARKER_COLOUR = 0x000000FF;
// Render flags of single-material meshes.
constexpr uint32_t FLAGS_TRANSLUCENT = RENDER_ONE_LAYER | RENDER_WRAP;  // 0x20002

// Scratch that outlives a call: the done byte of each vertex, and the camera-space points of a
// mesh too large for the view's scratch area.
std::vector<uint8_t> Projected;
std::vector<float> Large_Points;

bool Not_Fogged(const Material* material) {
    return material && (material->Kind_Flags & (MATERIAL_NOT_FOGGED | MATERIAL_NOT_FOGGED_ALT));
}

// The state of one draw: the mesh in camera space, its lighting, and how its corners are
// written.
class Mesh_Drawer {
public:
    Mesh_Drawer(D3D_View& view, const Mesh& mesh, const Light_Accumulator* lit, float* points)
        : View(view), Drawn_Mesh(mesh), Lit(lit), Points(points) {}

    // How the corners of the next polygons are written.
    bool Projected_Kind = false;  // kind 3: projected here; else kind 0, camera space
    int Pairs = 0;                // texture-coordinate pairs taken from the mesh: 0, 1 or 2
    const Material* Alpha_Material = nullptr;  // its constant alpha replaces the colour
    bool Alpha_Keeps_Top_Byte = false;         // ... and the specular keeps only its alpha

    // Writes the polygon's corners at the write pointer and emits it; false when the polygon
    // cannot be drawn (too many corners for the pipeline, or an index past its list).
    bool Emit(const Polygon& polygon);

private:
    template <int Group>
    void Write(Pipeline_Vertex<Group>* out, const Polygon& polygon);
    // The camera-space point of the vertex, projected in place on its first use when the kind
    // is the projected one (x, y on the screen, the depth slot 1/z).
    const float* Point(int vertex);

    D3D_View& View;
    const Mesh& Drawn_Mesh;
    const Light_Accumulator* Lit;  // null: unlit
    float* Points;
};

const float* Mesh_Drawer::Point(int vertex) {
    float* p = Points + 3 * vertex;
    if (Projected_Kind && !Projected[vertex]) {
        Projected[vertex] = 1;
        const float w = 1.0f / p[2];
        p[0] = View.Centre_X - View.Scale_X * p[0] * w;
        p[1] = View.Centre_Y - View.Scale_Y * p[1] * w;
        p[2] = w;
    }
    return p;
}

template <int Group>
void Mesh_Drawer::Write(Pipeline_Vertex<Group>* out, const Polygon& polygon) {
    const int normals = Drawn_Mesh.Normal_Count();
    const int coordinates = Drawn_Mesh.Texture_Coord_Count();
    const bool fog = View.Polygon_Fog != 0;
    uint32_t alpha_colour = 0;
    if (Alpha_Material)
        alpha_colour =
            CONSTANT_ALPHA_COLOUR |
            static_cast<uint32_t>(Clamp_Not_NaN(Alpha_Material->Alpha * 255.0, 0.0, 255.0)) << 24;
    for (int k = 0; k < polygon.Corner_Count; ++k) {
        const Polygon_Corner& corner = polygon.Corners[k];
        Pipeline_Vertex<Group>& v = out[k];
        const float* p = Point(corner.Vertex);
        v.x = p[0], v.y = p[1], v.z = p[2], v.w = 0;
        // A corner whose normal the mesh lacks (a model without normals) is drawn unlit.
        const bool lit = Lit && corner.Normal < normals;
        v.diffuse = lit ? Lit[corner.Normal].Packed_Colour() : UNLIT_COLOUR;
        const uint32_t specular = lit ? Lit[corner.Normal].Specular : UNLIT_SPECULAR;
        if (fog) v.specular = Projected_Kind ? Camera::Fog_Alpha_W(p[2]) : Camera::Fog_Alpha(p[2]);
        else v.specular = specular;
        if (Alpha_Material) {
            v.diffuse = alpha_colour;
            if (Alpha_Keeps_Top_Byte) v.specular &= ALPHA_BYTE;
        }
        for (float& uv : v.uv) uv = 0;
        const bool has_coordinates = corner.Texture_Coord < coordinates;
        for (int set = 0; set < Pairs && has_coordinates; ++set) {
            const Texture_Coord& uv = Drawn_Mesh.Texture_Coords[set][corner.Texture_Coord];
            v.uv[2 * set] = uv.u;
            v.uv[2 * set + 1] = uv.v;
        }
    }
}

bool Mesh_Drawer::Emit(const Polygon& polygon) {
    const int count = polygon.Corner_Count;
    if (count > MAX_POLYGON_VERTICES) return false;
    const int vertices = Drawn_Mesh.Vertex_Count();
    for (int k = 0; k < count; ++k)
        if (polygon.Corners[k].Vertex >= vertices) return false;
    const int kind = Projected_Kind ? 3 : 0;
    if (Pairs == 2) {
        Write(static_cast<Vertex_40*>(View.Get_Write_Pointer()), polygon);
        View.Emit_Polygon(count, kind, 2);
    } else {
        Write(static_cast<Vertex_32*>(View.Get_Write_Pointer()), polygon);
        View.Emit_Polygon(count, kind, 1);
    }
    return true;
}

}  // namespace

int Scene_Object::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    Mesh* mesh = Current_Mesh;
    if (!mesh || mesh->Vertex_Count() == 0) {
        Vector_3D centre(Local_Sphere[0], Local_Sphere[1], Local_Sphere[2]);
        to_world->Transform_Points(&centre, &centre, 1);
        World_Sphere[0] = centre.x, World_Sphere[1] = centre.y, World_Sphere[2] = centre.z;
        World_Sphere[3] = Local_Sphere[3];
        return 0;
    }
    Vector_3D centre(mesh->Sphere_Centre[0], mesh->Sphere_Centre[1], mesh->Sphere_Centre[2]);
    to_world->Transform_Points(&centre, &centre, 1);
    World_Sphere[0] = centre.x, World_Sphere[1] = centre.y, World_Sphere[2] = centre.z;
    World_Sphere[3] = Local_Sphere[3];
    if (!view) return 0;
    const int visibility = view->Test_Sphere(World_Sphere);
    if (visibility == SPHERE_OUTSIDE) return 0;
    const bool inside = visibility == SPHERE_INSIDE;

    Matrix_4x3 to_camera, from_camera;
    Matrix_Multiply(to_camera, *to_world, view->World_To_Camera);
    to_camera.Rigid_Inverse(from_camera);
    const bool has_set_0 = mesh->Texture_Coord_Count() > 0;
    const bool has_set_1 = !mesh->Texture_Coords[1].empty();
    const bool near_object = to_camera.m[3][2] >= NEAR_OBJECT_Z && has_set_1;
    const float eye[3] = {static_cast<float>(from_camera.m[3][0]),
                          static_cast<float>(from_camera.m[3][1]),
                          static_cast<float>(from_camera.m[3][2])};

    // The transformed vertices go where the lights expect them: at the start of the scratch
    // area, before their accumulators.
    const int vertex_count = mesh->Vertex_Count();
    float* points = view->Get_Scratch_Vertices();
    if (static_cast<size_t>(vertex_count) * 3 * sizeof(float) > SCRATCH_VERTEX_BYTES) {
        if (Large_Points.size() < static_cast<size_t>(vertex_count) * 3)
            Large_Points.resize(static_cast<size_t>(vertex_count) * 3);
        points = Large_Points.data();
    }
    to_camera.Transform_Float_Points(points, &mesh->Vertices[0].x, vertex_count);
    const Light_Accumulator* lit =
        (Flags & SCENE_LIT) ? view->Light_Vertices(mesh, to_world, eye, 1) : nullptr;
    if (inside) Projected.assign(static_cast<size_t>(vertex_count), 0);

    const uint8_t fog_at_start = view->Polygon_Fog;
    Mesh_Drawer drawer(*view, *mesh, lit, points);
    drawer.Projected_Kind = inside;
    const bool single = (mesh->Mesh_Flags & MESH_SINGLE_MATERIAL) != 0;
    const bool two_sided = single && (mesh->Mesh_Flags & MESH_TWO_SIDED);
    Material* first = mesh->Polygons ? mesh->Polygons->Surface : nullptr;
    auto faces_eye = [&](const Polygon& polygon) {
        return polygon.Corner_Count >= 3 &&
               (two_sided ||
                polygon.A * eye[0] + polygon.B * eye[1] + polygon.C * eye[2] + polygon.D > 0);
    };
    int emitted = 0;

    if (single) {
        uint32_t flags = 0;
        bool two_texture = false;
        if (Specular_Switch) flags |= RENDER_SPECULAR;
        if (Layer_Flags & LAYER_TRANSLUCENT) {
            flags |= FLAGS_TRANSLUCENT;
        } else {
            if ((Layer_Flags & LAYER_NEAR) && (Layer_Flags & LAYER_SINGLE_MATERIAL_FLAG))
                flags |= RENDER_ONE_LAYER;
            if (near_object) {
                if ((Layer_Flags & LAYER_DETAIL) && (Layer_Flags & LAYER_NEAR)) {
                    two_texture = true;
                    flags |= RENDER_LAYER_2;
                } else {
                    flags |= RENDER_ONE_LAYER;
                }
            }
        }
        if (!(Layer_Flags & LAYER_TRANSLUCENT) && Has_Alpha_Texture(first)) {
            view->Polygon_Fog = 0;
            flags |= RENDER_ALPHA_TEST;
        }
        Material* material = nullptr;
        if (has_set_0) {
            material = Override_Material ? Override_Material : first;
            drawer.Pairs = two_texture ? 2 : 1;
            if (two_texture) flags |= RENDER_LAYOUT_1;
        } else {
            // Without texture coordinates: inside, the first material untextured; crossing, none.
            material = inside ? first : nullptr;
            flags = 0;
        }
        drawer.Alpha_Material =
            material && (material->Kind_Flags & MATERIAL_CONSTANT_ALPHA) ? material : nullptr;
        view->Set_Texture(material, flags);
        for (const Polygon* polygon = mesh->Polygons; polygon; polygon = polygon->Next)
            if (faces_eye(*polygon) && drawer.Emit(*polygon)) ++emitted;
    } else if (has_set_0) {
        // Every polygon with its own material and that material's fog.
        drawer.Pairs = 1;
        drawer.Alpha_Keeps_Top_Byte = !inside;
        for (const Polygon* polygon = mesh->Polygons; polygon; polygon = polygon->Next) {
            if (!faces_eye(*polygon)) continue;
            Material* material = polygon->Surface;
            view->Set_Texture(material, material ? material->Kind_Flags : 0);
            view->Polygon_Fog = Not_Fogged(material) ? 0 : fog_at_start;
            drawer.Alpha_Material =
                material && (material->Kind_Flags & MATERIAL_CONSTANT_ALPHA) ? material : nullptr;
            if (drawer.Emit(*polygon)) ++emitted;
        }
    } else {
        // Without texture coordinates: inside, every polygon takes the first polygon's material;
        // crossing, no texture at all.
        Material* material = inside ? first : nullptr;
        if (material) {
            view->Polygon_Fog = Not_Fogged(material) ? 0 : fog_at_start;
            if (material->Kind_Flags & MATERIAL_CONSTANT_ALPHA) drawer.Alpha_Material = material;
        }
        view->Set_Texture(material, material ? material->Kind_Flags : 0);
        for (const Polygon* polygon = mesh->Polygons; polygon; polygon = polygon->Next)
            if (faces_eye(*polygon) && drawer.Emit(*polygon)) ++emitted;
    }
    view->Polygon_Fog = fog_at_start;

    if (Hit_Flag) {
        Hit_Flag = 0;
        const double r = mesh->Radius;
        Draw_Box_With_Flags(view, Vector_3D(centre.x - r, centre.y - r, centre.z - r),
                            Vector_3D(centre.x + r, centre.y + r, centre.z + r), HIT_MARKER_COLOUR,
                            RENDER_WIREFRAME);
    }
    return emitted;
}
