// The collision tree a binary model may carry per mesh: each node splits space by the plane of
// its first polygon and lists the polygons that lie in that plane, with the subtrees in front of
// and behind it. A path is tested only against the nodes whose planes it reaches.
#pragma once

#include <vector>

#include "render/collision.h"
#include "render/mesh.h"
#include "util/stream_cursor.h"
#include "util/vector_3d.h"

struct Bsp_Node {
    Bsp_Node() = default;
    // Deletes the subtrees (not the polygons, which belong to the mesh).
    ~Bsp_Node() { Delete(); }
    Bsp_Node(const Bsp_Node&) = delete;
    Bsp_Node& operator=(const Bsp_Node&) = delete;

    // Builds a tree from the 32-bit integers of a binary model, in preorder: polygon count n
    // (at least 1), n polygon indices (0-based positions in the mesh's list), front marker and
    // back marker (-1: no such child), then the front subtree and the back subtree. A tree that
    // does not fit the bytes, or names a polygon the mesh lacks, fails the cursor and gives null.
    static Bsp_Tree Read(Stream_Cursor& cursor, const Mesh& mesh);

    // The segment from start to end against the tree, for path parameters t_from..t_to: where
    // the segment crosses a node's plane from front to back inside the range and the crossing
    // point lies in one of the node's polygons, that is a hit; each hit narrows the range for
    // every node searched after it (in front of a plane first, then behind it), so the result
    // holds the hit nearest the start. True when any node was hit.
    bool Segment_Test(Collision_Result* result, const Mesh& mesh, double t_from,
                      const Vector_3D& start, double t_to, const Vector_3D& end) const;

    // Point, in the plane given by normal, lies inside polygon (the fan test of the plane test).
    static bool Point_In_Polygon(const Polygon& polygon, const Mesh& mesh, const Vector_3D& normal,
                                 const Vector_3D& point);

    // Deletes the subtrees, leaving a leaf without polygons.
    void Delete();

    std::vector<Polygon*> Polygons;  // the node's plane is that of the first
    Bsp_Node* Front = nullptr;       // owned
    Bsp_Node* Back = nullptr;        // owned
};

// The polygon at that 0-based position of the mesh's list, or null past its end.
Polygon* Mesh_Polygon_At(const Mesh& mesh, int index);
