/*
 * Plain arithmetic on three doubles, without shared state; the functions that take out write
 * through it and answer the same pointer.
 */
#include "util/vector_3d.h"

#include <algorithm>
#include <cmath>

double Vector_3D::Length() const { return std::sqrt(x * x + y * y + z * z); }

void Vector_3D::Scale(double factor) {
    x *= factor;
    y *= factor;
    z *= factor;
}

Vector_3D Vector_Subtract(const Vector_3D& a, const Vector_3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector_3D* Vector_Add(Vector_3D* out, const Vector_3D* a, const Vector_3D* b) {
    *out = Vector_3D(a->x + b->x, a->y + b->y, a->z + b->z);
    return out;
}

double Vector_Dot(const Vector_3D* a, const Vector_3D* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

Vector_3D* Vector_Cross(Vector_3D* out, const Vector_3D* a, const Vector_3D* b) {
    // Computed in full before out is written, since out may be a or b.
    const Vector_3D product{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z,
                            a->x * b->y - a->y * b->x};
    *out = product;
    return out;
}

double Max_Axis_Distance_XZ(const Vector_3D& a, const Vector_3D& b) {
    // From (0, 0, 0) to (3, 9, -4) this is 4.
    return std::max(std::fabs(b.x - a.x), std::fabs(b.z - a.z));
}
