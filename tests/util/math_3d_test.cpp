/*
 * Checks vectors, matrices and quaternions against worked values and against each other. The first
 * three rows of a matrix are the images of the axes and the fourth is the translation, so a point
 * is a row vector on the left and a product applies its first factor first. Euler angles, axis
 * with angle, and quaternions describe the same rotations, which lets one form supply the expected
 * value for another. Several calls pass an operand as the output too, so in-place use must keep
 * working.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "util/matrix_4x3.h"
#include "util/quaternion.h"
#include "util/vector_3d.h"

namespace {

constexpr double PI = std::numbers::pi;
constexpr double EPS = 1e-12;

void Expect_Near(const Vector_3D& a, const Vector_3D& b, double eps = EPS) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void Expect_Near(const Matrix_4x3& a, const Matrix_4x3& b, double eps = EPS) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << "m[" << r << "][" << c << "]";
}

Vector_3D Apply(const Matrix_4x3& m, const Vector_3D& p) {
    Vector_3D out;
    m.Transform_Points(&out, &p, 1);
    return out;
}

Matrix_4x3 Euler(double a, double b, double c, Vector_3D t = {}) {
    Matrix_4x3 m;
    m.Set_Euler(a, b, c, t);
    return m;
}

}  // namespace

TEST(Vector_3D, LengthScaleSubtract) {
    Vector_3D v(3, 4, 12);
    EXPECT_EQ(v.Length(), 13.0);
    v.Scale(-2);
    EXPECT_EQ(v.x, -6);
    EXPECT_EQ(v.z, -24);
    Vector_3D d = Vector_Subtract({1, 2, 3}, {0.5, 4, -1});
    EXPECT_EQ(d.x, 0.5);
    EXPECT_EQ(d.y, -2);
    EXPECT_EQ(d.z, 4);
}

TEST(Vector_3D, DotAndCross) {
    const Vector_3D x(1, 0, 0), y(0, 1, 0), a(1, 2, 3), b(-4, 5, 0.5);
    EXPECT_EQ(Vector_Dot(&a, &b), -4 + 10 + 1.5);
    Vector_3D out;
    EXPECT_EQ(Vector_Cross(&out, &x, &y), &out);
    Expect_Near(out, {0, 0, 1});
    Vector_Cross(&out, &a, &b);
    Expect_Near(out, {2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4});
    Vector_3D in_place = a;  // the result may overwrite an operand
    // Writing the new x before the old one is read would spoil y and z, which both depend on it.
    Vector_Cross(&in_place, &in_place, &b);
    Expect_Near(in_place, out);
}

TEST(Matrix_4x3, EulerZeroIsIdentityWithTranslation) {
    // A default matrix is the identity, so filling in the translation row is enough.
    Matrix_4x3 expected;
    expected.m[3][0] = 1, expected.m[3][1] = 2, expected.m[3][2] = 3;
    Expect_Near(Euler(0, 0, 0, {1, 2, 3}), expected, 0);
}

// Each angle alone turns a point about its own axis, the first about the vertical axis.
struct Euler_Case {
    const char* name;
    double a, b, c;
    Vector_3D in, out;
    friend void PrintTo(const Euler_Case& e, std::ostream* os) { *os << e.name; }
};

class Matrix_4x3_Euler : public ::testing::TestWithParam<Euler_Case> {};

TEST_P(Matrix_4x3_Euler, TurnsPoints) {
    const auto& e = GetParam();
    Expect_Near(Apply(Euler(e.a, e.b, e.c), e.in), e.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Matrix_4x3_Euler,
    ::testing::Values(Euler_Case{"YawXToZ", PI / 2, 0, 0, {1, 0, 0}, {0, 0, 1}},
                      Euler_Case{"YawZToMinusX", PI / 2, 0, 0, {0, 0, 1}, {-1, 0, 0}},
                      Euler_Case{"PitchYToMinusZ", 0, PI / 2, 0, {0, 1, 0}, {0, 0, -1}},
                      Euler_Case{"RollXToY", 0, 0, PI / 2, {1, 0, 0}, {0, 1, 0}},
                      // Yaw first, then pitch, then roll: x -> z (yaw) -> y (pitch) -> -x (roll).
                      Euler_Case{"Order", PI / 2, PI / 2, PI / 2, {1, 0, 0}, {-1, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(Matrix_4x3, EulerIsTheProductOfTheAxisRotations) {
    double a = 0.3, b = -1.1, c = 2.0;
    Matrix_4x3 product;
    Matrix_Multiply(product, Euler(a, 0, 0), Euler(0, b, 0));
    // The factors do not commute: a must be applied first and c last to match Set_Euler. Here
    // product is both the output and the left factor.
    Matrix_Multiply(product, product, Euler(0, 0, c));
    Expect_Near(Euler(a, b, c), product);
}

TEST(Matrix_4x3, MultiplyAppliesAFirstThenB) {
    Matrix_4x3 a = Euler(0.4, 0.2, -0.7, {1, -2, 3});
    Matrix_4x3 b = Euler(-1.3, 0.9, 0.1, {-5, 0.5, 2});
    Matrix_4x3 ab;
    Matrix_Multiply(ab, a, b);
    Vector_3D p(0.25, -3, 7);
    Expect_Near(Apply(ab, p), Apply(b, Apply(a, p)));
    // out may be either operand
    Matrix_4x3 into_a = a, into_b = b;
    Matrix_Multiply(into_a, into_a, b);
    Matrix_Multiply(into_b, a, into_b);
    Expect_Near(into_a, ab, 0);
    Expect_Near(into_b, ab, 0);
}

TEST(Matrix_4x3, RigidInverseUndoesTheTransform) {
    Matrix_4x3 m = Euler(1.0, -0.5, 0.25, {10, 20, -30});
    Matrix_4x3 inverse, product;
    m.Rigid_Inverse(inverse);
    // Negating the translation is not enough for an inverse: it must also be turned by the inverse
    // rotation. Matrix_Multiply returns the product, so the call can be passed on directly.
    Expect_Near(Matrix_Multiply(product, m, inverse), Identity_Matrix, 1e-12);
    Expect_Near(Matrix_Multiply(product, inverse, m), Identity_Matrix, 1e-12);
}

TEST(Matrix_4x3, RotateAndInverseRotateIgnoreTranslation) {
    Matrix_4x3 m = Euler(0.7, 0.1, -0.4, {100, 100, 100});
    Vector_3D v(1, 2, 3), turned, back;
    // The translation of 100 on each axis would swamp a vector of length about 3.74 if either call
    // added it.
    m.Rotate_Vector(turned, v);
    m.Inverse_Rotate_Vector(back, turned);
    Expect_Near(back, v);
    EXPECT_NEAR(turned.Length(), v.Length(), EPS);
    m.Rotate_Vector(v, v);  // in place
    Expect_Near(v, turned);
}

TEST(Matrix_4x3, SetFrameBuildsAnOrthonormalBasis) {
    Matrix_4x3 m;
    m.Set_Frame({1, 2, 3}, {0, 0, 5}, {0, 1, 0});
    Matrix_4x3 expected;
    expected.m[3][0] = 1, expected.m[3][1] = 2, expected.m[3][2] = 3;
    Expect_Near(m, expected);

    // The direction has length sqrt(2), and the third argument is neither a unit vector nor
    // perpendicular to it (their dot product is 0.5). The direction keeps its heading and is
    // normalised, while the other two rows must be made perpendicular to it.
    m.Set_Frame({0, 0, 0}, {1, 1, 0}, {0, 0.5, 0.2});
    Vector_3D rows[3] = {{m.m[0][0], m.m[0][1], m.m[0][2]},
                         {m.m[1][0], m.m[1][1], m.m[1][2]},
                         {m.m[2][0], m.m[2][1], m.m[2][2]}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rows[i].Length(), 1, EPS);
        for (int j = i + 1; j < 3; ++j)
            EXPECT_NEAR(rows[i].x * rows[j].x + rows[i].y * rows[j].y + rows[i].z * rows[j].z, 0,
                        EPS);
    }
    EXPECT_NEAR(rows[2].x, std::sqrt(0.5), EPS) << "row 2 is the direction";
}

TEST(Matrix_4x3, AxisAngleMatchesEuler) {
    Matrix_4x3 m;
    // An axis of length 3 gives the same turn as a unit axis, so its length does not matter. The
    // angle comes before the axis here, but after it in the quaternion's Set_Axis_Angle.
    m.Set_Axis_Angle(0.6, {0, 3, 0});
    Expect_Near(m, Euler(0.6, 0, 0), 1e-12);
    EXPECT_EQ(m.m[3][0], 0);
}

TEST(Matrix_4x3, VertexTransformsTouchOnlyTheirBytes) {
    Matrix_4x3 m = Euler(PI / 2, 0, 0, {1, 2, 3});
    // Position is at byte 0, w at 12, colour at 16, specular at 20, u at 24 and v at 28. The size
    // is asserted because the transforms step from vertex to vertex by 32 bytes.
    struct Vertex {
        float x, y, z;
        uint32_t w, colour, specular;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 32);
    Vertex src[2] = {{1, 0, 0, 7, 0xFF112233, 0x44, 0.5f, 0.25f}, {0, 0, 1, 8, 1, 2, 3, 4}};
    Vertex dst[2];
    std::memset(dst, 0xAB, sizeof dst);
    m.Transform_Vertices(dst, src, 2);
    // The yaw takes (1, 0, 0) to (0, 0, 1) and the translation then gives (1, 2, 4); (0, 0, 1)
    // goes to (-1, 0, 0) and then to (0, 2, 3).
    EXPECT_NEAR(dst[0].x, 1, 1e-6);
    EXPECT_NEAR(dst[0].y, 2, 1e-6);
    EXPECT_NEAR(dst[0].z, 4, 1e-6);
    EXPECT_NEAR(dst[1].x, 0, 1e-6);
    EXPECT_EQ(dst[0].colour, 0xFF112233u);
    EXPECT_EQ(dst[0].v, 0.25f);
    EXPECT_EQ(dst[0].w, 0xABABABABu) << "the word at byte 12 is not copied";

    Vertex in_place = src[0];
    m.Transform_Vertices(&in_place, &in_place, 1);
    EXPECT_NEAR(in_place.z, 4, 1e-6);
    EXPECT_EQ(in_place.w, 7u);
    m.Transform_Vertices(dst, src, 0);
    // A negative count must do nothing; taken as unsigned it would run far beyond the two
    // vertices.
    m.Transform_Vertices(dst, src, -1);

    Vertex targets[1];
    std::memset(targets, 0xCD, sizeof targets);
    Vector_3D point(0, 0, 1);
    m.Transform_To_Vertices(targets, &point, 1);
    EXPECT_NEAR(targets[0].x, 0, 1e-6);
    EXPECT_NEAR(targets[0].z, 3, 1e-6);
    EXPECT_EQ(targets[0].colour, 0xCDCDCDCDu);

    float triples[6] = {1, 0, 0, 0, 1, 0};
    // These points are packed three floats apart. The yaw leaves (0, 1, 0) alone, and the
    // translation takes it to (1, 3, 3).
    m.Transform_Float_Points(triples, triples, 2);
    EXPECT_NEAR(triples[2], 4, 1e-6);
    EXPECT_NEAR(triples[4], 3, 1e-6);
}

TEST(Quaternion, ToMatrixRenormalises) {
    Quaternion q(2, 0, 0, 0);  // w = 2
    Expect_Near(q.To_Matrix(), Identity_Matrix, 0);
}

TEST(Quaternion, MatrixRoundTrip) {
    // One matrix per branch of the conversion: positive trace, then each largest diagonal.
    const Matrix_4x3 cases[] = {Euler(0.3, 0.2, 0.1), Euler(PI, 0, 0.1), Euler(0.1, PI, 0),
                                Euler(PI, 0.05, PI)};
    for (const Matrix_4x3& m : cases) {
        Quaternion q;
        m.To_Quaternion(q);
        EXPECT_NEAR(q.Dot(q), 1, 1e-12);
        // Matrices are compared because q and -q stand for the same rotation, so either sign is a
        // correct conversion.
        Expect_Near(q.To_Matrix(), m, 1e-12);
    }
}

TEST(Quaternion, AxisAngle) {
    Quaternion q;
    q.Set_Axis_Angle({0, 0, 2}, PI / 2);
    // The components use the half angle, so 90 degrees gives w and z of about 0.7071. The axis of
    // length 2 is normalised; otherwise z would be about 1.414.
    EXPECT_NEAR(q.w, std::cos(PI / 4), EPS);
    EXPECT_NEAR(q.z, std::sin(PI / 4), EPS);
    EXPECT_EQ(q.x, 0);
}

// Quaternions are written in the order w, x, y, z, so {H, 0, H, 0} is a turn of 90 degrees about
// y.
struct Slerp_Case {
    const char* name;
    Quaternion from, to;
    double t;
    Quaternion expected;
    friend void PrintTo(const Slerp_Case& s, std::ostream* os) { *os << s.name; }
};

class Quaternion_Slerp : public ::testing::TestWithParam<Slerp_Case> {};

TEST_P(Quaternion_Slerp, Blends) {
    const auto& c = GetParam();
    Quaternion out;
    c.from.Slerp(out, c.to, c.t);
    EXPECT_NEAR(out.x, c.expected.x, 1e-9);
    EXPECT_NEAR(out.y, c.expected.y, 1e-9);
    EXPECT_NEAR(out.z, c.expected.z, 1e-9);
    EXPECT_NEAR(out.w, c.expected.w, 1e-9);
}

namespace {
const double H = std::sqrt(0.5);
// Two unit quaternions at dot 0.999995: within the linear-blend threshold.
const double CLOSE = std::acos(0.999995);
}  // namespace

// The close case expects w = 0.9999975, where a blend along the arc would give about 0.99999875.
// That gap is far above the tolerance of 1e-9, so the case tells the two methods apart. In the
// opposite case the result at t = 1 is the perpendicular itself, z = 1, and not the second
// quaternion.
INSTANTIATE_TEST_SUITE_P(
    Cases, Quaternion_Slerp,
    ::testing::Values(Slerp_Case{"EqualStaysPut", {H, 0, H, 0}, {H, 0, H, 0}, 0.37, {H, 0, H, 0}},
                      Slerp_Case{"HalfwayAboutY", {1, 0, 0, 0}, {0, 0, 1, 0}, 0.5, {H, 0, H, 0}},
                      Slerp_Case{"StartAndEnd", {1, 0, 0, 0}, {0, 0, 1, 0}, 1.0, {0, 0, 1, 0}},
                      Slerp_Case{"CloseBlendsLinearly",
                                 {1, 0, 0, 0},
                                 {0.999995, 0, std::sin(CLOSE), 0},
                                 0.5,
                                 {(1 + 0.999995) / 2, 0, std::sin(CLOSE) / 2, 0}},
                      // q and -q: the nearly-opposite path through the perpendicular (-y, x, w, z).
                      Slerp_Case{"Opposite", {1, 0, 0, 0}, {-1, 0, 0, 0}, 1.0, {0, 0, 0, 1}}),
    [](const auto& info) { return info.param.name; });

TEST(Quaternion, ShortBlendIsScaledToLength099999) {
    // A blended result of squared length 0.5 comes out with length 0.99999, not 1.
    Quaternion half(std::sqrt(0.5), 0, 0, 0);
    Quaternion out;
    // At t = 0 the blend gives back its first operand, so the length step alone changes it: w goes
    // from about 0.7071 to 0.99999.
    half.Slerp(out, half, 0.0);
    EXPECT_NEAR(std::sqrt(out.Dot(out)), 0.99999, 1e-12);
    EXPECT_EQ(out.x, 0);
}
