// The polygon geometry that every drawn object shows: float vertices, normals, up to two
// texture-coordinate sets and a linked list of polygons, with a bounding sphere and box, an
// optional key controller and an optional collision tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/material.h"
#include "util/ref.h"
#include "util/vector_3d.h"

struct Mesh_Point {
    float x, y, z;
};

struct Texture_Coord {
    float u, v;
};

// One corner of a polygon: indices into the mesh's vertices, normals and texture coordinates.
struct Polygon_Corner {
    uint16_t Vertex;
    uint16_t Normal;
    uint16_t Texture_Coord;
};

// Corners that a polygon keeps inside its own record (triangles and quads, and every triangle
// made by splitting); larger polygons keep theirs in a block of their own.
constexpr int POLYGON_INLINE_CORNERS = 4;

struct Polygon {
    // 0 marks a degenerate polygon, which is skipped.
    int32_t Corner_Count = 0;
    int32_t Spare = 0;
    Material* Surface = nullptr;  // the polygon's material, one reference
    // Plane a x + b y + c z + d, positive on the front side.
    float A = 0, B = 0, C = 0, D = 0;
    Polygon_Corner* Corners = nullptr;
    Polygon* Next = nullptr;

    Polygon() = default;
    ~Polygon();
    Polygon(const Polygon&) = delete;
    Polygon& operator=(const Polygon&) = delete;

    // Room for count corners (the previous ones are dropped); Corner_Count becomes count.
    void Allocate_Corners(int count);

private:
    Polygon_Corner Inline_Corners[POLYGON_INLINE_CORNERS] = {};
    std::unique_ptr<Polygon_Corner[]> Corner_Block;
};

// The collision tree a binary model may carry. Whoever builds one stores it with the function
// that deletes it, so the mesh can own it without knowing its type.
struct Bsp_Node;
using Bsp_Tree = std::unique_ptr<Bsp_Node, void (*)(Bsp_Node*)>;

// Mesh flags.
constexpr uint32_t MESH_SINGLE_MATERIAL = 0x1;
constexpr uint32_t MESH_TWO_SIDED = 0x2;

constexpr int MESH_NAME_SIZE = 32;

class Mesh : public Ref_Object {
public:
    Mesh();
    ~Mesh() override;

    int Vertex_Count() const { return static_cast<int>(Vertices.size()); }
    int Normal_Count() const { return static_cast<int>(Normals.size()); }
    int Texture_Coord_Count() const { return static_cast<int>(Texture_Coords[0].size()); }

    // Per-axis minimum and maximum of the vertices; without vertices minimum (1e10, 1e10, 1e10)
    // and maximum (-1e10, -1e10, -1e10).
    void Get_Box(Vector_3D& minimum, Vector_3D& maximum) const;
    // Centre of the vertex box, radius 1.05 x the farthest vertex from it, half extents (each
    // at least 0.00001).
    void Compute_Bounds();
    // Computes the polygon's plane from its first three corners; a polygon that is degenerate
    // gets corner count 0. A non-planar polygon keeps its first triangle and answers the other
    // triangles of its fan as a chain of new polygons (each linked before the previous one),
    // counted in Polygon_Count; null otherwise.
    Polygon* Compute_Polygon_Plane(Polygon* polygon);
    // Compute_Polygon_Plane for every polygon; the triangles cut from a non-planar polygon go
    // in front of the whole list and are not visited again.
    void Split_Non_Planar();

    // Appends a polygon at the end of the list (the list keeps its order) and counts it.
    void Append_Polygon(Polygon* polygon);

    uint32_t Mesh_Flags = 0;
    double Sphere_Centre[3] = {0, 0, 0};
    double Radius = 0;
    float Half_Extents[3] = {0, 0, 0};
    // Set 0 and the optional set 1 have the same number of entries.
    std::vector<Texture_Coord> Texture_Coords[2];
    std::vector<Mesh_Point> Vertices;
    std::vector<Mesh_Point> Normals;
    int32_t Polygon_Count = 0;
    Polygon* Polygons = nullptr;
    char Name[MESH_NAME_SIZE] = {};
    Ref_Object* Keys = nullptr;  // the key controller (transform or morph keys), one reference
    Bsp_Tree Collision_Tree{nullptr, nullptr};

private:
    Polygon* Last_Polygon = nullptr;  // where Append_Polygon links, while the list is appended
};
