/*
 * Builds affine matrices and applies them to points, directions and packed vertices. Transform
 * does the row-vector arithmetic in double for most of these and for Matrix_Multiply, where each
 * row of the left matrix is treated as a vector. Results are completed in local storage before
 * they are stored, which is what allows in-place use; float outputs are narrowed as the last step.
 */
#include "util/matrix_4x3.h"

#include <cmath>
#include <cstring>

#include "util/numeric.h"
#include "util/quaternion.h"

const Matrix_4x3 Identity_Matrix;

namespace {

Vector_3D Cross(const Vector_3D& a, const Vector_3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Needs a vector that is not zero, whose inverse length would be infinite.
Vector_3D Normalised(Vector_3D v) {
    v.Scale(Inverse_Sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    return v;
}

void Set_Row(Matrix_4x3& matrix, int row, const Vector_3D& v) {
    matrix.m[row][0] = v.x;
    matrix.m[row][1] = v.y;
    matrix.m[row][2] = v.z;
}

// p R + t for one point, with t left out when translate is false.
void Transform(const Matrix_4x3& matrix, double x, double y, double z, bool translate,
               double out[3]) {
    const auto& m = matrix.m;
    for (int c = 0; c < 3; ++c) {
        out[c] = x * m[0][c] + y * m[1][c] + z * m[2][c];
        if (translate) out[c] += m[3][c];
    }
}

constexpr int VERTEX_SIZE = 32;

}  // namespace

void Matrix_4x3::Set_Identity() { *this = Identity_Matrix; }

void Matrix_4x3::Set_Frame(const Vector_3D& position, const Vector_3D& direction,
                           const Vector_3D& up) {
    double length = direction.Length();
    Vector_3D z_axis(direction.x / length, direction.y / length, direction.z / length);
    // The order of the factors fixes the handedness: up (0, 1, 0) and z (0, 0, 1) give x (1, 0,
    // 0).
    Vector_3D x_axis = Normalised(Cross(up, z_axis));
    // y is derived again from z and x, so up need not be perpendicular to direction; it only
    // chooses the plane that y lies in.
    Vector_3D y_axis = Normalised(Cross(z_axis, x_axis));
    Set_Row(*this, 0, x_axis);
    Set_Row(*this, 1, y_axis);
    Set_Row(*this, 2, z_axis);
    Set_Row(*this, 3, position);
}

void Matrix_4x3::Set_Axis_Angle(double angle, const Vector_3D& axis) {
    Quaternion q;
    q.Set_Axis_Angle(axis, angle);
    *this = q.To_Matrix();
}

void Matrix_4x3::Set_Euler(double a, double b, double c, const Vector_3D& position) {
    double ca = std::cos(a), sa = std::sin(a);
    double cb = std::cos(b), sb = std::sin(b);
    double cc = std::cos(c), sc = std::sin(c);
    // With one angle at a quarter turn and the others 0, a sends x to z, b sends y to -z, and c
    // sends x to y.
    Matrix_4x3 yx;  // Ry(a) Rx(b)
    yx.m[0][0] = ca, yx.m[0][1] = sa * sb, yx.m[0][2] = sa * cb;
    yx.m[1][0] = 0, yx.m[1][1] = cb, yx.m[1][2] = -sb;
    yx.m[2][0] = -sa, yx.m[2][1] = ca * sb, yx.m[2][2] = ca * cb;
    Matrix_4x3 rz;
    rz.m[0][0] = cc, rz.m[0][1] = sc, rz.m[0][2] = 0;
    rz.m[1][0] = -sc, rz.m[1][1] = cc, rz.m[1][2] = 0;
    Matrix_Multiply(*this, yx, rz);
    // Comes after the product, which overwrites all four rows; both factors keep the zero
    // translation they start with.
    Set_Row(*this, 3, position);
}

void Matrix_4x3::To_Quaternion(Quaternion& out) const {
    double trace = m[0][0] + m[1][1] + m[2][2];
    // For a rotation, trace + 1 is 4w², so s is twice w and exceeds 1 here. The identity has trace
    // 3, s = 2, w = 1.
    if (trace > 0) {
        double s = std::sqrt(trace + 1);
        double f = 0.5 / s;
        out.w = s / 2;
        out.x = (m[2][1] - m[1][2]) * f;
        out.y = (m[0][2] - m[2][0]) * f;
        out.z = (m[1][0] - m[0][1]) * f;
        return;
    }
    static const int next[3] = {1, 2, 0};
    // w is small here, so the largest diagonal element selects the largest of x, y and z to divide
    // by, which keeps s away from zero. A half turn about x has the diagonal 1, -1, -1: i = 0, s =
    // 2, x = 1 and w = 0.
    int i = 0;
    if (m[1][1] > m[0][0]) i = 1;
    if (m[2][2] > m[i][i]) i = 2;
    // j and k follow i in cyclic order, which keeps the sign of w right for each choice of i.
    int j = next[i], k = next[j];
    double s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1);
    double f = 0.5 / s;
    double q[3];
    q[i] = s / 2;
    out.w = (m[k][j] - m[j][k]) * f;
    q[j] = (m[j][i] + m[i][j]) * f;
    q[k] = (m[k][i] + m[i][k]) * f;
    out.x = q[0], out.y = q[1], out.z = q[2];
}

// Holds only when rows 0 to 2 are perpendicular unit vectors; scaling is not undone by the
// transpose.
void Matrix_4x3::Rigid_Inverse(Matrix_4x3& out) const {
    Matrix_4x3 inverse;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inverse.m[r][c] = m[c][r];
    // Each component is minus the dot product of the translation with one row. Without rotation,
    // (5, 0, 0) becomes (-5, 0, 0).
    for (int r = 0; r < 3; ++r)
        inverse.m[3][r] = -(m[3][0] * m[r][0] + m[3][1] * m[r][1] + m[3][2] * m[r][2]);
    out = inverse;
}

void Matrix_4x3::Transform_Points(Vector_3D* dst, const Vector_3D* src, int count) const {
    for (int i = 0; i < count; ++i) {
        double p[3];
        Transform(*this, src[i].x, src[i].y, src[i].z, true, p);
        dst[i] = {p[0], p[1], p[2]};
    }
}

void Matrix_4x3::Rotate_Vector(Vector_3D& dst, const Vector_3D& src) const {
    double p[3];
    Transform(*this, src.x, src.y, src.z, false, p);
    dst = {p[0], p[1], p[2]};
}

void Matrix_4x3::Inverse_Rotate_Vector(Vector_3D& dst, const Vector_3D& src) const {
    double p[3];
    // Dot products with the rows instead of the columns, which undoes Rotate_Vector for a pure
    // rotation.
    for (int r = 0; r < 3; ++r) p[r] = src.x * m[r][0] + src.y * m[r][1] + src.z * m[r][2];
    dst = {p[0], p[1], p[2]};
}

void Matrix_4x3::Transform_To_Vertices(void* dst_vertices, const Vector_3D* src, int count) const {
    auto* dst = static_cast<unsigned char*>(dst_vertices);
    for (int i = 0; i < count; ++i, dst += VERTEX_SIZE) {
        double p[3];
        Transform(*this, src[i].x, src[i].y, src[i].z, true, p);
        float position[3] = {float(p[0]), float(p[1]), float(p[2])};
        // memcpy makes no demand on the alignment of the caller's raw bytes.
        std::memcpy(dst, position, sizeof position);
    }
}

void Matrix_4x3::Transform_Vertices(void* dst_vertices, const void* src_vertices, int count) const {
    auto* dst = static_cast<unsigned char*>(dst_vertices);
    auto* src = static_cast<const unsigned char*>(src_vertices);
    // In place, the remaining words are already there, and memcpy must not be given overlapping
    // ranges. Bytes 12 to 15 are left unwritten in both cases.
    bool copy_rest = dst != src;
    for (int i = 0; i < count; ++i, dst += VERTEX_SIZE, src += VERTEX_SIZE) {
        float in[3];
        std::memcpy(in, src, sizeof in);
        double p[3];
        Transform(*this, in[0], in[1], in[2], true, p);
        float out[3] = {float(p[0]), float(p[1]), float(p[2])};
        std::memcpy(dst, out, sizeof out);
        if (copy_rest) std::memcpy(dst + 16, src + 16, 16);  // colour, specular, u, v
    }
}

void Matrix_4x3::Transform_Float_Points(float* dst, const float* src, int count) const {
    for (int i = 0; i < count; ++i, dst += 3, src += 3) {
        double p[3];
        Transform(*this, src[0], src[1], src[2], true, p);
        dst[0] = float(p[0]), dst[1] = float(p[1]), dst[2] = float(p[2]);
    }
}

Matrix_4x3& Matrix_Multiply(Matrix_4x3& out, const Matrix_4x3& a, const Matrix_4x3& b) {
    Matrix_4x3 product;
    // Rows 0 to 2 are axes and only turn; row 3 is a point and also takes b's translation. Moves
    // by (1, 0, 0) and (0, 2, 0) combine to (1, 2, 0).
    for (int r = 0; r < 4; ++r) Transform(b, a.m[r][0], a.m[r][1], a.m[r][2], r == 3, product.m[r]);
    out = product;
    return out;
}
