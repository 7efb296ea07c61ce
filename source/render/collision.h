// Collision of a moving object's path with another object's mesh: the request that the collision
// proxies hand to Scene_Object::Collide, the result it fills on a hit, and the plane test of a
// path segment against a list of polygons.
#pragma once

#include <cstdint>
#include <span>

#include "render/mesh.h"
#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

class Scene_Object;

struct Collision_Result {
    int32_t Hit = 0;                // 1 on a hit
    double Plane[4] = {};           // normal x, y, z of the polygon hit, then 0
    double Spare = 0;               // not written
    Vector_3D Point;                // where the path meets the polygon
    double T = 0;                   // path parameter of the hit: 0 at the start, 1 at the end
    Scene_Object* Other = nullptr;  // the moving object
};

struct Collision_Query {
    Scene_Object* Other = nullptr;       // the moving object
    Matrix_4x3* World_Matrix = nullptr;  // placement of the tested object in the world
    Matrix_4x3* Mover_Matrix =
        nullptr;      // the moving object's matrix: its translation ends the path
    Vector_3D Start;  // the moving object's position before the step (world)
    // 0: only tell both objects that they met; otherwise test the geometry.
    uint8_t Test = 1;
    Collision_Result* Result = nullptr;  // filled on a hit
    // The plane test passes over polygons whose normal has an absolute y above this.
    double Slope_Limit = 1.0;
};

// Fills result with a hit at point, path parameter t, on a plane of that normal.
void Record_Hit(Collision_Result* result, const Vector_3D& normal, const Vector_3D& point,
                double t);

// The first polygon of the list, in list order, that the segment from start to end enters
// through its front side; polygons whose normal has an absolute y above slope_limit are passed
// over. On a hit fills result (hit 1, plane, point, t) and *t, and answers true.
bool Segment_Hits_Polygons(const Vector_3D& start, const Vector_3D& end, const Polygon* polygons,
                           std::span<const Mesh_Point> vertices, double* t,
                           Collision_Result* result, double slope_limit);

// Whether point, taken to lie in the polygon's plane, falls inside the polygon: the axis of the
// normal's largest component is dropped and the point is tested against each triangle of the
// polygon's fan. Corners naming a vertex the list lacks make no triangle.
bool Point_In_Fan(const Polygon& polygon, std::span<const Mesh_Point> vertices,
                  const Vector_3D& normal, const Vector_3D& point);
