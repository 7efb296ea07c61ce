/*
 * Loads a mesh's collision tree from a byte stream, frees it, and finds the nearest hit of a
 * segment against it. Read creates the nodes in preorder and points them at polygons the mesh
 * owns, so the mesh must outlive the tree. Segment_Test then starts at the root and passes each
 * accepted crossing to Record_Hit. Loading, freeing and searching each keep a list of pending work
 * instead of recursing, so the depth of a tree cannot exhaust the stack.
 */
#include "render/bsp_node.h"

#include <cmath>

namespace {

void Delete_Tree(Bsp_Node* node) { delete node; }

double Plane_At(const Polygon& plane, const Vector_3D& p) {
    return plane.A * p.x + plane.B * p.y + plane.C * p.z + plane.D;
}

}  // namespace

Polygon* Mesh_Polygon_At(const Mesh& mesh, int index) {
    if (index < 0) return nullptr;
    Polygon* polygon = mesh.Polygons;
    for (; polygon && index > 0; --index) polygon = polygon->Next;
    return polygon;
}

void Bsp_Node::Delete() {
    // Subtrees are taken apart with a list of their own, so a deep tree costs no stack.
    std::vector<Bsp_Node*> pending;
    auto take = [&pending](Bsp_Node*& child) {
        if (child) pending.push_back(child);
        child = nullptr;
    };
    take(Front);
    take(Back);
    while (!pending.empty()) {
        Bsp_Node* node = pending.back();
        pending.pop_back();
        take(node->Front);
        take(node->Back);
        // Both children were taken out first, so the destructor, which calls Delete again, finds
        // nothing to descend into.
        delete node;
    }
}

Bsp_Tree Bsp_Node::Read(Stream_Cursor& cursor, const Mesh& mesh) {
    // The mesh keeps its polygons in a linked list; this table saves walking it again for each
    // index in the stream.
    std::vector<Polygon*> by_index;
    for (Polygon* polygon = mesh.Polygons; polygon; polygon = polygon->Next)
        by_index.push_back(polygon);

    Bsp_Tree tree(nullptr, Delete_Tree);
    // Slots waiting for a node, in preorder (the front child's slot on top).
    std::vector<Bsp_Node**> slots;
    Bsp_Node* root = nullptr;
    slots.push_back(&root);
    while (!slots.empty()) {
        Bsp_Node** slot = slots.back();
        slots.pop_back();
        auto* node = new Bsp_Node;
        *slot = node;
        // The tree owns the root from the first node on, so the early returns below free whatever
        // was built so far.
        if (!tree) tree.reset(root);
        int32_t count = Read_Int(cursor);
        // An index takes 4 bytes, so with 40 bytes left a count of 11 cannot fit. Testing this
        // before the reserve keeps a damaged count from asking for a huge allocation.
        if (count < 1 || static_cast<size_t>(count) > cursor.Remaining() / 4) {
            cursor.Fail();
            return Bsp_Tree(nullptr, Delete_Tree);
        }
        node->Polygons.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            int32_t index = Read_Int(cursor);
            if (index < 0 || static_cast<size_t>(index) >= by_index.size()) {
                cursor.Fail();
                return Bsp_Tree(nullptr, Delete_Tree);
            }
            node->Polygons.push_back(by_index[static_cast<size_t>(index)]);
        }
        bool front = Read_Int(cursor) != -1;
        bool back = Read_Int(cursor) != -1;
        if (!cursor.Ok()) return Bsp_Tree(nullptr, Delete_Tree);
        // Pushed first and so popped last: the stream holds the whole front subtree before the
        // back one.
        if (back) slots.push_back(&node->Back);
        if (front) slots.push_back(&node->Front);
    }
    return tree;
}

bool Bsp_Node::Point_In_Polygon(const Polygon& polygon, const Mesh& mesh, const Vector_3D& normal,
                                const Vector_3D& point) {
    return Point_In_Fan(polygon, mesh.Vertices, normal, point);
}

bool Bsp_Node::Segment_Test(Collision_Result* result, const Mesh& mesh, double t_from,
                            const Vector_3D& start, double t_to, const Vector_3D& end) const {
    const Vector_3D path = Vector_Subtract(end, start);
    bool found = false;
    double bound = t_to;
    // Nodes still to search: in front of a plane before behind it.
    std::vector<const Bsp_Node*> pending{this};
    while (!pending.empty()) {
        const Bsp_Node* node = pending.back();
        pending.pop_back();
        if (node->Polygons.empty()) continue;
        const Polygon& plane = *node->Polygons.front();
        const Vector_3D normal(plane.A, plane.B, plane.C);
        const double side_start = Plane_At(plane, start);
        const double side_end = Plane_At(plane, end);
        const bool in_front = side_start >= 0 || side_end >= 0;
        const bool behind = side_start <= 0 || side_end <= 0;
        const double den = normal.x * path.x + normal.y * path.y + normal.z * path.z;
        if (in_front && behind && den < 0) {
            // The denominator equals side_end - side_start. From 2 in front to 6 behind it is -8,
            // so t = -2 / -8 = 0.25, a quarter of the way along.
            const double t = -side_start / den;
            if (t >= t_from && t <= bound) {
                const Vector_3D point(start.x + path.x * t, start.y + path.y * t,
                                      start.z + path.z * t);
                for (const Polygon* polygon : node->Polygons) {
                    if (!Point_In_Polygon(*polygon, mesh, normal, point)) continue;
                    Record_Hit(result, normal, point, t);
                    bound = t;
                    found = true;
                    break;
                }
            }
        }
        // The children search from the start of the path.
        t_from = 0;
        // A side is searched only if an end of the segment lies on it or in the plane. The back
        // child goes on the stack first so that the front one is searched before it.
        if (behind && node->Back) pending.push_back(node->Back);
        if (in_front && node->Front) pending.push_back(node->Front);
    }
    return found;
}
