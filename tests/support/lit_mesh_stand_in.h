// A stand-in for mesh drawing, until the scene objects draw their meshes themselves: a box mesh
// made by hand, and a routine that draws a lit mesh through the view the way objects are drawn
// (sphere test, transform into the scratch area, lighting per normal, back faces skipped, fog per
// vertex from the camera-space depth, clipping only for spheres that cross the frustum). Header
// only: the scene benchmark draws with it too.
#pragma once

#include <vector>

#include "render/d3d_view.h"
#include "render/mesh.h"

namespace test_support {

// A box of edge 2 around the origin, each face cut into divisions x divisions quads with the
// face's own normal; the texture runs once across each quad.
inline Mesh* Make_Box_Mesh(Material* material, int divisions) {
    // Outward normal n, then t1 and t2 with t1 x t2 = n, so that the corner order faces out.
    static const float axes[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    auto* mesh = new Mesh();
    const int side = divisions + 1;
    for (int f = 0; f < 6; ++f) {
        const auto& face = axes[f];
        mesh->Normals.push_back({face[0][0], face[0][1], face[0][2]});
        const int first = mesh->Vertex_Count();
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                const float a = -1 + 2.0f * i / divisions, b = -1 + 2.0f * j / divisions;
                Mesh_Point p{};
                for (int c = 0; c < 3; ++c)
                    (&p.x)[c] = face[0][c] + a * face[1][c] + b * face[2][c];
                mesh->Vertices.push_back(p);
                mesh->Texture_Coords[0].push_back({static_cast<float>(i), static_cast<float>(j)});
            }
        for (int j = 0; j < divisions; ++j)
            for (int i = 0; i < divisions; ++i) {
                auto* polygon = new Polygon();
                polygon->Allocate_Corners(4);
                const int corner[4] = {first + j * side + i, first + j * side + i + 1,
                                       first + (j + 1) * side + i + 1, first + (j + 1) * side + i};
                for (int k = 0; k < 4; ++k) {
                    const auto v = static_cast<uint16_t>(corner[k]);
                    polygon->Corners[k] = {v, static_cast<uint16_t>(f), v};
                }
                if (material) material->Add_Ref();
                polygon->Surface = material;
                mesh->Append_Polygon(polygon);
                mesh->Compute_Polygon_Plane(polygon);
            }
    }
    mesh->Compute_Bounds();
    return mesh;
}

// Draws the mesh placed by to_world through the view with the material and render flags.
inline void Draw_Lit_Mesh(D3D_View& view, const Mesh& mesh, const Matrix_4x3& to_world,
                          Material* material, uint32_t flags) {
    Vector_3D centre(mesh.Sphere_Centre[0], mesh.Sphere_Centre[1], mesh.Sphere_Centre[2]);
    to_world.Transform_Points(&centre, &centre, 1);
    const double sphere[4] = {centre.x, centre.y, centre.z, mesh.Radius};
    const int visibility = view.Test_Sphere(sphere);
    if (visibility == SPHERE_OUTSIDE) return;
    Matrix_4x3 to_camera, from_camera;
    Matrix_Multiply(to_camera, to_world, view.World_To_Camera);
    to_camera.Rigid_Inverse(from_camera);
    const float eye[3] = {static_cast<float>(from_camera.m[3][0]),
                          static_cast<float>(from_camera.m[3][1]),
                          static_cast<float>(from_camera.m[3][2])};
    float* camera_points = view.Get_Scratch_Vertices();
    to_camera.Transform_Float_Points(camera_points, &mesh.Vertices[0].x, mesh.Vertex_Count());
    const Light_Accumulator* lit = view.Light_Vertices(&mesh, &to_world, eye, 1);
    const int kind = visibility == SPHERE_INSIDE ? 2 : 0;
    for (const Polygon* polygon = mesh.Polygons; polygon; polygon = polygon->Next) {
        if (polygon->A * eye[0] + polygon->B * eye[1] + polygon->C * eye[2] + polygon->D <= 0)
            continue;
        auto* out = static_cast<Vertex_32*>(view.Set_Texture(material, flags));
        for (int k = 0; k < polygon->Corner_Count; ++k) {
            const Polygon_Corner& c = polygon->Corners[k];
            const float* p = camera_points + 3 * c.Vertex;
            const Texture_Coord& uv = mesh.Texture_Coords[0][c.Texture_Coord];
            Vertex_32& v = out[k];
            v.x = p[0], v.y = p[1], v.z = p[2], v.w = 0;
            v.diffuse = lit[c.Normal].Packed_Colour();
            v.specular = view.Polygon_Fog ? Camera::Fog_Alpha(p[2]) : lit[c.Normal].Specular;
            v.uv[0] = uv.u, v.uv[1] = uv.v;
        }
        view.Emit_Polygon(polygon->Corner_Count, kind, 1);
    }
}

}  // namespace test_support
