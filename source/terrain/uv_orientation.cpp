/*
 * Builds each orientation by rotating the unit square's corners and then applying the mirrors as
 * corner swaps; the steps are read off the finished corners, so the two agree.
 */
#include "terrain/uv_orientation.h"

#include <utility>

UV_Orientation UV_Orientation_Table[UV_ORIENTATIONS];

namespace {

int Sign(float value) { return (value > 0) - (value < 0); }

void Swap_Corners(UV_Orientation& o, int a, int b) {
    std::swap(o.Corners[a][0], o.Corners[b][0]);
    std::swap(o.Corners[a][1], o.Corners[b][1]);
}

}  // namespace

void Fill_UV_Orientation_Table() {
    constexpr float base[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < UV_ORIENTATIONS; ++k) {
        UV_Orientation& o = UV_Orientation_Table[k];
        const int rotation = k & 3;
        for (int c = 0; c < 4; ++c) {
            // Rotation 1 gives corner 0 the base corner (0 - 1 + 4) % 4 = 3, that is (0, 1);
            // adding 4 keeps the remainder from going negative.
            o.Corners[c][0] = base[(c - rotation + 4) % 4][0];
            o.Corners[c][1] = base[(c - rotation + 4) % 4][1];
        }
        if (k & 4) Swap_Corners(o, 0, 1), Swap_Corners(o, 2, 3);
        if (k & 8) Swap_Corners(o, 0, 3), Swap_Corners(o, 1, 2);
        o.U_Per_Column = Sign(o.Corners[1][0] - o.Corners[0][0]);
        o.U_Per_Row = Sign(o.Corners[3][0] - o.Corners[0][0]);
        o.V_Per_Row = Sign(o.Corners[3][1] - o.Corners[0][1]);
        o.V_Per_Column = Sign(o.Corners[1][1] - o.Corners[0][1]);
    }
}
