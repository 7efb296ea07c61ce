#include "util/vector_3d.h"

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
