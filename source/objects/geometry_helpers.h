// Small free functions on points and poses that the unit, weapon and fountain code share for
// range tests, aiming and turning. The ground range Max_Axis_Distance_XZ, which the engine's
// gizmos use too, lives beside Vector_3D.
#pragma once

#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

// The translation row of a pose: the position of the object it places.
inline Vector_3D Translation_Of(const Matrix_4x3& pose) {
    return Vector_3D(pose.m[3][0], pose.m[3][1], pose.m[3][2]);
}
// The straight-line distance from a to b.
double Distance_3D(const Vector_3D& a, const Vector_3D& b);
// The largest of |dx|, |dy| and |dz| from a to b (a cube range).
double Max_Axis_Distance_3D(const Vector_3D& a, const Vector_3D& b);
// The angle half a turn away: angle - 3.14159265 when it is not negative, else + 3.14159265.
double Wrap_Half_Turn(double angle);
// True when the point lies behind the pose (on the negative side of its third axis, which is
// the way a pose looks) within radius of that axis.
bool Within_Aim_Cylinder(const Matrix_4x3& pose, const Vector_3D& point, double radius);
// Turns the offset into the pose's own axes (written back, scaled to just under unit length
// first) and answers the yaw and pitch that face along it: yaw = -atan2(x, z),
// pitch = -atan2(y, |offset|).
void Direction_To_Yaw_Pitch(const Matrix_4x3& pose, Vector_3D& offset, float& yaw, float& pitch);
// v times factor.
inline Vector_3D Scaled(const Vector_3D& v, double factor) {
    return Vector_3D(v.x * factor, v.y * factor, v.z * factor);
}
// v scaled to the length; a zero vector stays as it is.
Vector_3D Scaled_To_Length(const Vector_3D& v, double length);
// a x b.
Vector_3D Cross(const Vector_3D& a, const Vector_3D& b);
// The length the effects and weapons scale directions to: just under 1, so that a direction
// never leaves the unit sphere through rounding.
constexpr double UNIT_LENGTH = 0.9999999;
