// Small meshes and model trees made by hand for the engine's tests (and the scene benchmark): a
// mesh from its vertices and the vertex indices of its polygons (planes and bounds computed), a
// textured box, and model nodes.
#pragma once

#include <initializer_list>
#include <vector>

#include "render/mesh.h"
#include "render/model_node.h"

namespace test_support {

// Each polygon lists its vertex indices, used also as normal and texture-coordinate indices;
// every polygon gets a new material (or material, one reference each) and its plane.
inline Mesh* Make_Mesh(std::vector<Mesh_Point> vertices,
                       std::initializer_list<std::initializer_list<int>> polygons,
                       Material* material = nullptr) {
    auto* mesh = new Mesh;
    mesh->Vertices = std::move(vertices);
    for (const auto& corners : polygons) {
        auto* polygon = new Polygon;
        polygon->Allocate_Corners(static_cast<int>(corners.size()));
        int k = 0;
        for (int index : corners) {
            auto i = static_cast<uint16_t>(index);
            polygon->Corners[k++] = {i, i, i};
        }
        if (material) {
            material->Add_Ref();
            polygon->Surface = material;
        } else {
            polygon->Surface = new Material;
        }
        mesh->Append_Polygon(polygon);
        mesh->Compute_Polygon_Plane(polygon);
    }
    mesh->Compute_Bounds();
    return mesh;
}

// The unit square at height y, facing up: x and z from 0 to 1 (or from low to high).
inline Mesh* Make_Floor(float y = 0, float low = 0, float high = 1) {
    return Make_Mesh({{low, y, low}, {low, y, high}, {high, y, high}, {high, y, low}},
                     {{0, 1, 2, 3}});
}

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

// A model node with a name, an optional mesh (its reference passes to the node) and links.
inline Model_Node* Make_Node(const char* name, Mesh* mesh = nullptr, Model_Node* child = nullptr,
                             Model_Node* next = nullptr) {
    auto* node = new Model_Node;
    node->Set_Name(name);
    node->Geometry = mesh;
    node->Child = child;
    node->Next = next;
    return node;
}

}  // namespace test_support
