// Small meshes and model trees made by hand for the engine's tests: a mesh from its vertices and
// the vertex indices of its polygons (planes and bounds computed), and model nodes.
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
