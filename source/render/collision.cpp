/*
 * Finds a polygon in a list that a straight path enters through its front face.
 * Segment_Hits_Polygons puts the cheap rejections first: corner count, slope, facing and path
 * parameter. A polygon that survives them goes to Point_In_Fan, and the first one accepted is
 * passed to Record_Hit and ends the search. List order therefore decides between several hits, not
 * distance.
 */
#include "render/collision.h"

#include <cmath>

namespace {

// A divisor too close to zero keeps its sign at the smallest size the test uses.
double Guarded(double value) {
    if (std::fabs(value) >= 0.00001) return value;
    return value < 0 ? -0.00001 : 0.00001;
}

Vector_3D Plane_Normal_Of(const Polygon& polygon) { return {polygon.A, polygon.B, polygon.C}; }

double Dot(const Vector_3D& a, const Vector_3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void Record_Hit(Collision_Result* result, const Vector_3D& normal, const Vector_3D& point,
                double t) {
    // Other and Spare keep what they held; result must not be null.
    result->Hit = 1;
    result->Plane[0] = normal.x;
    result->Plane[1] = normal.y;
    result->Plane[2] = normal.z;
    result->Plane[3] = 0;
    result->Point = point;
    result->T = t;
}

bool Point_In_Fan(const Polygon& polygon, std::span<const Mesh_Point> vertices,
                  const Vector_3D& normal, const Vector_3D& point) {
    // The two axes kept: those of the normal's smaller components.
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    // Dropping the largest component keeps the polygon from being projected edge-on: a normal of
    // (0, 1, 0) gives first = 2 and second = 0, so the test runs in z and x.
    int first = 0, second = 1;
    if (ax > ay && ax > az) first = 1, second = 2;
    else if (ay > ax && ay > az) first = 2, second = 0;
    auto axis = [](const Mesh_Point& p, int i) -> double {
        return i == 0 ? p.x : i == 1 ? p.y : p.z;
    };
    const double point_axes[3] = {point.x, point.y, point.z};

    const int count = polygon.Corner_Count;
    if (count < 3) return false;
    auto vertex = [&](int k) -> const Mesh_Point* {
        uint16_t index = polygon.Corners[k].Vertex;
        return index < vertices.size() ? &vertices[index] : nullptr;
    };
    const Mesh_Point* v0 = vertex(0);
    if (!v0) return false;
    const double p0 = point_axes[first] - axis(*v0, first);
    const double q0 = point_axes[second] - axis(*v0, second);
    for (int k = 1; k + 1 < count; ++k) {
        const Mesh_Point* v1 = vertex(k);
        const Mesh_Point* v2 = vertex(k + 1);
        if (!v1 || !v2) continue;
        const double u1 = axis(*v1, first) - axis(*v0, first);
        const double v1b = axis(*v1, second) - axis(*v0, second);
        const double u2 = axis(*v2, first) - axis(*v0, first);
        const double v2b = axis(*v2, second) - axis(*v0, second);
        // point - v0 = alpha (v1 - v0) + beta (v2 - v0) in the two kept axes.
        const double beta = (u1 * q0 - v1b * p0) / Guarded(u1 * v2b - u2 * v1b);
        if (beta < 0 || beta > 1) continue;
        const double alpha = std::fabs(u1) >= std::fabs(v1b) ? (p0 - beta * u2) / Guarded(u1)
                                                             : (q0 - beta * v2b) / Guarded(v1b);
        if (alpha >= 0 && alpha + beta <= 1) return true;
    }
    return false;
}

bool Segment_Hits_Polygons(const Vector_3D& start, const Vector_3D& end, const Polygon* polygons,
                           std::span<const Mesh_Point> vertices, double* t,
                           Collision_Result* result, double slope_limit) {
    const Vector_3D path = Vector_Subtract(end, start);
    for (const Polygon* polygon = polygons; polygon; polygon = polygon->Next) {
        if (polygon->Corner_Count < 3) continue;
        const Vector_3D normal = Plane_Normal_Of(*polygon);
        if (std::fabs(normal.y) > slope_limit) continue;
        const double den = Dot(normal, path);
        // A parallel path gives 0 and is dropped too, so the division below has a negative
        // divisor; the negated test also rejects a NaN.
        if (!(den < 0)) continue;  // only paths entering through the front side
        // From y = 2 to y = -2 through the plane y = 0 with normal (0, 1, 0), den is -4 and at is
        // -2 / -4 = 0.5.
        const double at = -(Dot(normal, start) + polygon->D) / den;
        if (!(at >= 0 && at <= 1)) continue;
        const Vector_3D point(start.x + path.x * at, start.y + path.y * at, start.z + path.z * at);
        if (!Point_In_Fan(*polygon, vertices, normal, point)) continue;
        if (t) *t = at;
        Record_Hit(result, normal, point, at);
        return true;
    }
    return false;
}
