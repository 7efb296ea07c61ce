// The jagged flattening of jittered segments: even sampling of one piece, the point budget, and
// the halving with bent split points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/random.h"
#include "render/curve_segment.h"

namespace {

// Fills s with the points and the flattening's settings.
Jittered_Segment& Set(Jittered_Segment& s, const Vector_3D (&p)[4], float per_unit, Vector_3D* out,
                      int max, int depth = 0, float jag = 0) {
    for (int i = 0; i < 4; ++i) s.Points[i] = p[i];
    s.Points_Per_Unit = per_unit;
    s.Out_Points = out;
    s.Max_Points = max;
    s.Depth = depth;
    s.Jag_Scale = jag;
    return s;
}

void Expect_Point(const Vector_3D& a, const Vector_3D& b, const char* what, int i) {
    EXPECT_NEAR(a.x, b.x, 1e-12) << what << " " << i;
    EXPECT_NEAR(a.y, b.y, 1e-12) << what << " " << i;
    EXPECT_NEAR(a.z, b.z, 1e-12) << what << " " << i;
}

const Vector_3D Straight[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
const Vector_3D Curved[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};

TEST(Jittered_Flatten, APieceIsSampledEvenlyWithoutItsEndPoint) {
    // Length 3 at 2 points per unit: n = 7 samples a step of 1 / 6.0001 apart; the six points
    // before the end are written.
    Vector_3D out[16];
    Jittered_Segment s;
    Set(s, Straight, 2, out, 16);
    ASSERT_EQ(s.Flatten_Segment(), 6);
    for (int k = 0; k < 6; ++k) Expect_Point(out[k], s.Evaluate(k / 6.0001), "sample", k);
    EXPECT_LT(out[5].x, 3 * 5 / 6.0 + 0.001);
}

TEST(Jittered_Flatten, PointCountsByLengthAndBudget) {
    const struct {
        float per_unit;
        int max, written;
    } cases[] = {
        {0.2f, 16, 1},  // shorter than one spacing: P0 alone
        {1.0f, 16, 3},  // n = 4
        {100, 16, 15},  // n capped at the budget, the last sample not written
        {100, 1, 1},    // a budget of one: P0
        {100, 0, 0},    // no room at all: nothing written
    };
    for (const auto& c : cases) {
        std::vector<Vector_3D> out(17, Vector_3D(-9, -9, -9));
        Jittered_Segment s;
        Set(s, Straight, c.per_unit, out.data(), c.max);
        EXPECT_EQ(s.Flatten_Segment(), c.written) << c.per_unit << " " << c.max;
        for (int k = c.written; k < 17; ++k) EXPECT_EQ(out[k].x, -9) << k;
    }
}

TEST(Jittered_Flatten, DepthZeroFlattensAndANegativeDepthWritesNothing) {
    Vector_3D a[16], b[16];
    Jittered_Segment flat;
    Set(flat, Curved, 2, a, 16);
    Jittered_Segment deep;
    Set(deep, Curved, 2, b, 16, 0);
    EXPECT_EQ(deep.Subdivide(), flat.Flatten_Segment());
    Jittered_Segment negative;
    Set(negative, Curved, 2, b, 16, -1);
    EXPECT_EQ(negative.Subdivide(), 0);
}

// The smallest distance from p to the curve, by a fine scan refined by bisection.
double Distance_To_Curve(const Jittered_Segment& curve, const Vector_3D& p) {
    auto d2 = [&](double t) {
        Vector_3D q = Vector_Subtract(curve.Evaluate(t), p);
        return Vector_Dot(&q, &q);
    };
    double best_t = 0;
    for (int i = 0; i <= 1000; ++i)
        if (d2(i / 1000.0) < d2(best_t)) best_t = i / 1000.0;
    double lo = std::max(0.0, best_t - 0.001), hi = std::min(1.0, best_t + 0.001);
    for (int i = 0; i < 100; ++i) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (d2(a) < d2(b)) hi = b;
        else lo = a;
    }
    return std::sqrt(d2((lo + hi) / 2));
}

TEST(Jittered_Flatten, WithoutABendThePiecesFollowTheCurve) {
    Srand(7);
    Vector_3D out[256];
    Jittered_Segment s;
    Set(s, Curved, 10, out, 256, 3, 0);
    Jittered_Segment curve;
    Set(curve, Curved, 10, nullptr, 0);
    const int n = s.Subdivide();
    // Eight pieces of 0.6 to 0.7 units (their control polygons), 6 or 7 points each.
    EXPECT_EQ(n, 49);
    Expect_Point(out[0], Curved[0], "start", 0);
    for (int i = 0; i < n; ++i) EXPECT_LT(Distance_To_Curve(curve, out[i]), 1e-7) << i;
    for (int i = 1; i < n; ++i) EXPECT_GT(out[i].x, out[i - 1].x) << i;  // in order
}

TEST(Jittered_Flatten, TheBudgetIsHalvedAtEveryLevel) {
    // 100 points per unit would give hundreds. A budget of 16: the first half gets 8, of which
    // its first quarter 4 (3 written) and its second the 5 left (4 written); the second half
    // the 9 left: 4 (3 written), then 6 (5 written).
    std::vector<Vector_3D> out(24, Vector_3D(-9, -9, -9));
    Jittered_Segment s;
    Set(s, Curved, 100, out.data(), 16, 2, 0);
    EXPECT_EQ(s.Subdivide(), 3 + 4 + 3 + 5);
    for (int k = 15; k < 24; ++k) EXPECT_EQ(out[k].x, -9) << k;
}

TEST(Jittered_Flatten, TheSplitPointBendsAlongTheJitterDirection) {
    // One halving: r = (Rand() & 1) + (Rand() & 1) - 1 moves the first half's P2 by
    // r x Jag_Scale x direction and the second half's P1 back by as much.
    const Vector_3D direction(0, 0, 2);
    int seen[3] = {0, 0, 0};
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Srand(seed);
        const int r = (Rand() & 1) + (Rand() & 1) - 1;
        ++seen[r + 1];
        Srand(seed);
        Vector_3D out[64];
        Jittered_Segment s;
        Set(s, Curved, 4, out, 64, 1, 0.5f);
        s.Jitter_Direction = direction;
        const int n = s.Subdivide();
        Jittered_Segment plain, first, second;
        Set(plain, Curved, 4, nullptr, 0);
        Split_Segment_Half(plain, first, second);
        const Vector_3D bend(0, 0, r * 0.5 * direction.z);
        Vector_Add(&first.Points[2], &first.Points[2], &bend);
        second.Points[1] = Vector_Subtract(second.Points[1], bend);
        // Each bent half sampled at 4 points per unit, the first at the start of the output.
        const int first_count = int(Control_Polygon_Length(first) * 4);
        const int second_count = int(Control_Polygon_Length(second) * 4);
        ASSERT_EQ(n, first_count + second_count) << seed;
        for (int k = 0; k < first_count; ++k)
            Expect_Point(out[k], first.Evaluate(k / (first_count + 1 - 0.9999)), "first", k);
        for (int k = 0; k < second_count; ++k)
            Expect_Point(out[first_count + k], second.Evaluate(k / (second_count + 1 - 0.9999)),
                         "second", k);
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

}  // namespace
