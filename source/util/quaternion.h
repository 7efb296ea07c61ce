// A rotation as a quaternion (vector part x, y, z, scalar w), for orientation blending and the
// world file's object orientation.
#pragma once

#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

struct Quaternion {
    double x = 0, y = 0, z = 0, w = 1;

    Quaternion() = default;
    // Note the order: the scalar first.
    Quaternion(double w, double x, double y, double z) : x(x), y(y), z(z), w(w) {}

    // w = cos(angle / 2), (x, y, z) = axis sin(angle / 2) / |axis|.
    void Set_Axis_Angle(const Vector_3D& axis, double angle);
    // The rotation matrix (translation 0); a quaternion whose squared length is more than
    // 1e-10 away from 1 is normalised first.
    Matrix_4x3 To_Matrix() const;
    // Spherical interpolation from this quaternion (t = 0) to other (t = 1). No sign flip for
    // a negative dot product; a result shorter than 0.99999 is scaled to length 0.99999.
    void Slerp(Quaternion& out, const Quaternion& other, double t) const;
    double Dot(const Quaternion& other) const;
};
