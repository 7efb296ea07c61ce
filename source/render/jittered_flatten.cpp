// The jagged flattening of a jittered segment: recursive halving with bent split points, then
// even sampling of each piece.
#include <cmath>

#include "platform/random.h"
#include "render/curve_segment.h"

namespace {

constexpr float JAG_SCALE_PER_LEVEL = 0.9f;

// One half of a split, with the parent's settings one level further down.
void Inherit_Settings(const Jittered_Segment& parent, Jittered_Segment& half) {
    half.Depth = parent.Depth - 1;
    half.Jag_Scale = parent.Jag_Scale * JAG_SCALE_PER_LEVEL;
    half.Points_Per_Unit = parent.Points_Per_Unit;
    half.Jitter_Direction = parent.Jitter_Direction;
}

}  // namespace

int Jittered_Segment::Subdivide() {
    if (Depth == 0) return Flatten_Segment();
    if (Depth < 0) return 0;
    Jittered_Segment first, second;
    Split_Segment_Half(*this, first, second);
    // -1, 0 or 1, with 0 twice as likely: the split point bends to one side, the other, or not.
    const int r = (Rand() & 1) + (Rand() & 1) - 1;
    const double o = r * double(Jag_Scale);
    const Vector_3D bend(Jitter_Direction.x * o, Jitter_Direction.y * o, Jitter_Direction.z * o);
    // The tangents at the split point stay opposite, so the curve bends without a kink.
    Vector_Add(&first.Points[2], &first.Points[2], &bend);
    second.Points[1] = Vector_Subtract(second.Points[1], bend);
    Inherit_Settings(*this, first);
    Inherit_Settings(*this, second);
    first.Out_Points = Out_Points;
    first.Max_Points = Max_Points / 2;
    const int written = first.Subdivide();
    if (written < 0) return 0;
    second.Out_Points = Out_Points + written;
    second.Max_Points = Max_Points - written;
    return written + second.Subdivide();
}

int Jittered_Segment::Flatten_Segment() {
    // No room: nothing is written (the halving of a small budget can leave a piece none).
    if (Max_Points < 1 || !Out_Points) return 0;
    const double samples = Control_Polygon_Length(*this) * double(Points_Per_Unit);
    int n = samples >= 0 && samples < double(Max_Points) ? int(samples) + 1 : Max_Points;
    const double step = n != 1 ? 1.0 / (n - 0.9999) : 0;
    Out_Points[0] = Points[0];
    for (int k = 1; k <= n - 2; ++k) Out_Points[k] = Evaluate(k * step);
    return n > 1 ? n - 1 : 1;
}
