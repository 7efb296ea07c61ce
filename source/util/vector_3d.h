// A point, direction or velocity of the world in double precision; y is up.
#pragma once

struct Vector_3D {
    double x = 0, y = 0, z = 0;

    Vector_3D() = default;
    Vector_3D(double x, double y, double z) : x(x), y(y), z(z) {}

    double Length() const;
    // Multiplies the three values in place.
    void Scale(double factor);
};

// a - b.
Vector_3D Vector_Subtract(const Vector_3D& a, const Vector_3D& b);
// out = a + b (out may be a or b); answers out.
Vector_3D* Vector_Add(Vector_3D* out, const Vector_3D* a, const Vector_3D* b);
// a . b.
double Vector_Dot(const Vector_3D* a, const Vector_3D* b);
// out = a x b (out may be a or b); answers out.
Vector_3D* Vector_Cross(Vector_3D* out, const Vector_3D* a, const Vector_3D* b);
// The larger of |dx| and |dz| from a to b; the height is ignored (a square range on the ground).
double Max_Axis_Distance_XZ(const Vector_3D& a, const Vector_3D& b);
