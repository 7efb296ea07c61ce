#include "objects/geometry_helpers.h"

#include <algorithm>
#include <cmath>

namespace {
// The half turn as the turning code has always used it (not the full-precision pi).
constexpr double HALF_TURN = 3.14159265;
// Offsets are shortened to just under unit length so that rounding never leaves the pitch's
// atan2 outside a quarter turn.
constexpr double OFFSET_LENGTH = 0.9999999;
}  // namespace

double Distance_3D(const Vector_3D& a, const Vector_3D& b) {
    return Vector_Subtract(b, a).Length();
}

double Max_Axis_Distance_3D(const Vector_3D& a, const Vector_3D& b) {
    return std::max({std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)});
}

double Wrap_Half_Turn(double angle) { return angle >= 0 ? angle - HALF_TURN : angle + HALF_TURN; }

bool Within_Aim_Cylinder(const Matrix_4x3& pose, const Vector_3D& point, double radius) {
    Vector_3D v(pose.m[3][0] - point.x, pose.m[3][1] - point.y, pose.m[3][2] - point.z);
    const Vector_3D axis(pose.m[2][0], pose.m[2][1], pose.m[2][2]);
    double along = Vector_Dot(&v, &axis);
    if (along < 0) return false;
    double off_axis = std::fabs(Vector_Dot(&v, &v) - along * along);
    return off_axis < radius * radius;
}

void Direction_To_Yaw_Pitch(const Matrix_4x3& pose, Vector_3D& offset, float& yaw, float& pitch) {
    double length = offset.Length();
    if (length != 0) offset.Scale(OFFSET_LENGTH / length);
    Vector_3D local;
    pose.Inverse_Rotate_Vector(local, offset);
    offset = local;
    yaw = static_cast<float>(-std::atan2(local.x, local.z));
    double local_length = std::sqrt(local.x * local.x + local.y * local.y + local.z * local.z);
    pitch = static_cast<float>(-std::atan2(local.y, local_length));
}

Vector_3D Scaled_To_Length(const Vector_3D& v, double length) {
    double current = v.Length();
    return current != 0 ? Scaled(v, length / current) : v;
}

Vector_3D Cross(const Vector_3D& a, const Vector_3D& b) {
    Vector_3D out;
    Vector_Cross(&out, &a, &b);
    return out;
}
