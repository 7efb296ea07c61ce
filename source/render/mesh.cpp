/*
 * Builds the polygon list of a mesh and derives its geometry: planes for the polygons, and a box
 * and sphere around the vertices. Polygons go in through Append_Polygon; Split_Non_Planar then
 * computes their planes and cuts bent ones into triangles, so vertices and corners must be in
 * place by then. The mesh owns the linked polygons, and a polygon gives back one reference to its
 * Surface when deleted.
 */
#include "render/mesh.h"

#include <cmath>

namespace {

struct Plane_Normal {
    double x, y, z, d;
};

Vector_3D Point_Of(const Mesh_Point& p) { return {p.x, p.y, p.z}; }

// The plane through a, b, c: normal (b - a) x (c - a) and d = -(normal . a), scaled to length
// 0.9999999 when it is not vanishingly small.
Plane_Normal Plane_Through(const Vector_3D& a, const Vector_3D& b, const Vector_3D& c) {
    const Vector_3D u = Vector_Subtract(b, a), v = Vector_Subtract(c, a);
    Vector_3D normal;
    Vector_Cross(&normal, &u, &v);
    Plane_Normal plane{normal.x, normal.y, normal.z, -Vector_Dot(&normal, &a)};
    double length = normal.Length();
    // A degenerate triangle keeps its tiny unscaled normal, which avoids dividing by zero.
    if (length > 0.00001) {
        double scale = 0.9999999 / length;
        plane.x *= scale, plane.y *= scale, plane.z *= scale, plane.d *= scale;
    }
    return plane;
}

void Store_Plane(Polygon& polygon, const Plane_Normal& plane) {
    polygon.A = static_cast<float>(plane.x);
    polygon.B = static_cast<float>(plane.y);
    polygon.C = static_cast<float>(plane.z);
    polygon.D = static_cast<float>(plane.d);
}

}  // namespace

Polygon::~Polygon() {
    if (Surface) Surface->Release();
}

// Corners may point into the polygon itself, so a Polygon must not be copied bytewise.
void Polygon::Allocate_Corners(int count) {
    if (count < 0) count = 0;
    if (count <= POLYGON_INLINE_CORNERS) {
        Corner_Block.reset();
        Corners = Inline_Corners;
    } else {
        Corner_Block.reset(new Polygon_Corner[count]());
        Corners = Corner_Block.get();
    }
    Corner_Count = count;
}

Mesh::Mesh() = default;

Mesh::~Mesh() {
    if (Keys) Keys->Release();
    Polygon* polygon = Polygons;
    while (polygon) {
        Polygon* next = polygon->Next;
        delete polygon;
        polygon = next;
    }
}

void Mesh::Get_Box(Vector_3D& minimum, Vector_3D& maximum) const {
    // With no vertices the box stays inverted, minimum above maximum.
    minimum = {1e10, 1e10, 1e10};
    maximum = {-1e10, -1e10, -1e10};
    for (const Mesh_Point& p : Vertices) {
        minimum.x = std::fmin(minimum.x, p.x), maximum.x = std::fmax(maximum.x, p.x);
        minimum.y = std::fmin(minimum.y, p.y), maximum.y = std::fmax(maximum.y, p.y);
        minimum.z = std::fmin(minimum.z, p.z), maximum.z = std::fmax(maximum.z, p.z);
    }
}

void Mesh::Compute_Bounds() {
    Vector_3D minimum, maximum;
    Get_Box(minimum, maximum);
    double centre[3] = {(minimum.x + maximum.x) / 2, (minimum.y + maximum.y) / 2,
                        (minimum.z + maximum.z) / 2};
    double largest = 0;
    for (const Mesh_Point& p : Vertices) {
        double dx = p.x - centre[0], dy = p.y - centre[1], dz = p.z - centre[2];
        largest = std::fmax(largest, dx * dx + dy * dy + dz * dz);
    }
    // The margin is 5 percent: a farthest vertex at 10 gives 10.5.
    Radius = 1.05 * std::sqrt(largest);
    double top[3] = {maximum.x, maximum.y, maximum.z};
    for (int axis = 0; axis < 3; ++axis) {
        Sphere_Centre[axis] = centre[axis];
        double half = top[axis] - centre[axis];
        // Flat meshes, and empty ones with their inverted box, still get a positive extent.
        Half_Extents[axis] = static_cast<float>(half < 0.00001 ? 0.00001 : half);
    }
}

// Returns the extra triangles, not yet linked into the mesh, for the caller to add; they are
// already counted in Polygon_Count. Null means that no split was needed or that the polygon was
// dropped to 0 corners.
Polygon* Mesh::Compute_Polygon_Plane(Polygon* polygon) {
    const int count = polygon->Corner_Count;
    const int vertex_count = Vertex_Count();
    for (int k = 0; k < count; ++k)
        if (polygon->Corners[k].Vertex >= vertex_count) {
            polygon->Corner_Count = 0;  // a corner without a vertex cannot be drawn
            return nullptr;
        }
    const Polygon_Corner* corners = polygon->Corners;
    if (count < 3 ||
        (corners[0].Vertex == corners[1].Vertex && corners[1].Vertex == corners[2].Vertex)) {
        polygon->Corner_Count = 0;
        return nullptr;
    }
    auto vertex = [&](int k) { return Point_Of(Vertices[corners[k].Vertex]); };
    const Vector_3D a = vertex(0);
    const Plane_Normal plane = Plane_Through(a, vertex(1), vertex(2));
    Store_Plane(*polygon, plane);
    if (count == 3) return nullptr;

    bool planar = true;
    for (int k = 3; k < count && planar; ++k) {
        Plane_Normal fan = Plane_Through(a, vertex(k - 1), vertex(k));
        // A product of 0.995 between unit normals allows a bend of about 5.7 degrees.
        planar = fan.x * plane.x + fan.y * plane.y + fan.z * plane.z >= 0.995;
    }
    if (planar) return nullptr;

    Polygon* chain = nullptr;
    // For five corners the new triangles are 0-2-3 and 0-3-4, chained in reverse, and the polygon
    // itself keeps 0-1-2.
    for (int k = 3; k < count; ++k) {
        auto* triangle = new Polygon;
        triangle->Allocate_Corners(3);
        triangle->Corners[0] = corners[0];
        triangle->Corners[1] = corners[k - 1];
        triangle->Corners[2] = corners[k];
        triangle->Surface = polygon->Surface;
        if (triangle->Surface) triangle->Surface->Add_Ref();
        Store_Plane(*triangle, Plane_Through(a, vertex(k - 1), vertex(k)));
        triangle->Next = chain;
        chain = triangle;
        ++Polygon_Count;
    }
    // Cut down only now, after the later corners have been copied into the new triangles.
    polygon->Corner_Count = 3;
    return chain;
}

void Mesh::Split_Non_Planar() {
    for (Polygon* polygon = Polygons; polygon; polygon = polygon->Next) {
        Polygon* chain = Compute_Polygon_Plane(polygon);
        if (!chain) continue;
        Polygon* tail = chain;
        while (tail->Next) tail = tail->Next;
        // New triangles go in front of the list, behind the loop's position, so they are not
        // visited again; their planes are already set.
        tail->Next = Polygons;
        Polygons = chain;
    }
}

void Mesh::Append_Polygon(Polygon* polygon) {
    polygon->Next = nullptr;
    if (!Polygons) {
        Polygons = polygon;
    } else {
        // Last_Polygon is a remembered tail; a successor shows that it is out of date, and the
        // list is walked to find the end.
        if (!Last_Polygon || Last_Polygon->Next)
            for (Last_Polygon = Polygons; Last_Polygon->Next;) Last_Polygon = Last_Polygon->Next;
        Last_Polygon->Next = polygon;
    }
    Last_Polygon = polygon;
    ++Polygon_Count;
}
