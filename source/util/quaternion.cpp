/*
 * Makes quaternions from an axis and an angle, blends them and turns them into matrices. Slerp
 * picks its blend by the dot product and may answer a length just under 1; To_Matrix evens that
 * out by normalising its own copies.
 */
#include "util/quaternion.h"

#include <cmath>

void Quaternion::Set_Axis_Angle(const Vector_3D& axis, double angle) {
    // The division lets the axis have any length but zero; the angle is in radians.
    double factor = std::sin(angle / 2) / axis.Length();
    w = std::cos(angle / 2);
    x = axis.x * factor;
    y = axis.y * factor;
    z = axis.z * factor;
}

// A quarter turn about z (z = w = 0.7071) gives m[0][1] = -1 and m[1][0] = 1.
Matrix_4x3 Quaternion::To_Matrix() const {
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (std::fabs(1 - n) > 1e-10) {
        double f = 1 / std::sqrt(n);
        qx *= f, qy *= f, qz *= f, qw *= f;
    }
    Matrix_4x3 r;
    r.m[0][0] = qw * qw + qx * qx - qy * qy - qz * qz;
    r.m[0][1] = 2 * (qx * qy - qz * qw);
    r.m[0][2] = 2 * (qx * qz + qy * qw);
    r.m[1][0] = 2 * (qx * qy + qz * qw);
    r.m[1][1] = qw * qw - qx * qx + qy * qy - qz * qz;
    r.m[1][2] = 2 * (qy * qz - qx * qw);
    r.m[2][0] = 2 * (qx * qz - qy * qw);
    r.m[2][1] = 2 * (qy * qz + qx * qw);
    r.m[2][2] = qw * qw - qx * qx - qy * qy + qz * qz;
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0;
    return r;
}

void Quaternion::Slerp(Quaternion& out, const Quaternion& other, double t) const {
    double d = Dot(other);
    Quaternion r;
    if (d + 1 > 0.00001) {
        double s0, s1;
        // Close to equal, sin(omega) nears 0 and rounding can lift d above 1, outside the domain
        // of acos, so plain linear weights serve instead.
        if (d >= 0.99999) {
            s0 = 1 - t;
            s1 = t;
        } else {
            double omega = std::acos(d);
            double sin_omega = std::sin(omega);
            // With d = 0 and t = 0.5, omega is pi / 2 and both weights are 0.7071.
            s0 = std::sin((1 - t) * omega) / sin_omega;
            s1 = std::sin(t * omega) / sin_omega;
        }
        r.x = s0 * x + s1 * other.x;
        r.y = s0 * y + s1 * other.y;
        r.z = s0 * z + s1 * other.z;
        r.w = s0 * w + s1 * other.w;
    } else {
        // Nearly opposite: blend towards a quaternion perpendicular to this one.
        const double K = 1.570796325;
        double s0 = std::sin((1 - t) * K), s1 = std::sin(t * K);
        r.x = s0 * x + s1 * -y;
        r.y = s0 * y + s1 * x;
        r.z = s0 * z + s1 * w;
        r.w = s0 * w + s1 * z;
    }
    double n = r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w;
    if (n < 0.99999) {
        double f = 0.99999 / std::sqrt(n);
        r.x *= f, r.y *= f, r.z *= f, r.w *= f;
    }
    // Stored last, so out may be this quaternion or other.
    out = r;
}

double Quaternion::Dot(const Quaternion& other) const {
    return x * other.x + y * other.y + z * other.z + w * other.w;
}
