// An affine transform of row vectors in double precision: rows 0-2 are the images of the x, y
// and z axes (the rotation part R), row 3 the translation t, so p' = p R + t and a direction
// turns by R alone. Also the transforms of the pipeline's 32-byte vertices (float x, y, z at
// bytes 0, 4, 8; colour, specular, u, v at bytes 16, 20, 24, 28) and of 12-byte float triples.
#pragma once

#include "util/vector_3d.h"

struct Quaternion;

struct Matrix_4x3 {
    double m[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};

    void Set_Identity();
    // Row 2 the normalised direction, row 0 up x direction and row 1 direction x row 0, both
    // normalised, row 3 the position. Direction and up must not be parallel.
    void Set_Frame(const Vector_3D& position, const Vector_3D& direction, const Vector_3D& up);
    // The rotation by angle (radians) about axis; no translation.
    void Set_Axis_Angle(double angle, const Vector_3D& axis);
    // R = Ry(a) Rx(b) Rz(c): a point turns about y by a first, then about x by b, then about z
    // by c; t = position.
    void Set_Euler(double a, double b, double c, const Vector_3D& position);
    void To_Quaternion(Quaternion& out) const;
    // The inverse of a rigid transform: the transposed rotation with translation -t R^T.
    void Rigid_Inverse(Matrix_4x3& out) const;

    // dst[i] = src[i] R + t; dst may be src.
    void Transform_Points(Vector_3D* dst, const Vector_3D* src, int count) const;
    // dst = src R; dst may be src.
    void Rotate_Vector(Vector_3D& dst, const Vector_3D& src) const;
    // dst = src R^T: src expressed in this matrix's own axes.
    void Inverse_Rotate_Vector(Vector_3D& dst, const Vector_3D& src) const;
    // Writes the transformed points as floats into bytes 0, 4, 8 of successive 32-byte
    // vertices; the other bytes are left as they are.
    void Transform_To_Vertices(void* dst_vertices, const Vector_3D* src, int count) const;
    // Transforms the float positions of 32-byte vertices; when dst and src differ it also
    // copies the colour, specular, u and v words. Nothing for count <= 0.
    void Transform_Vertices(void* dst_vertices, const void* src_vertices, int count) const;
    // The same for 12-byte float triples (count triples).
    void Transform_Float_Points(float* dst, const float* src, int count) const;
};

// The identity transform.
extern const Matrix_4x3 Identity_Matrix;

// out = a b (first a, then b): row i of out = row i of a times b's R, out's translation
// = a.t b.R + b.t. Answers out, which may be a or b.
Matrix_4x3& Matrix_Multiply(Matrix_4x3& out, const Matrix_4x3& a, const Matrix_4x3& b);
