// The 16 ways a quadrant texture lies on its quadrant: four rotations, each optionally mirrored
// one way (mirror A) and the other (mirror B). Each orientation gives the texture coordinates
// of the quadrant's corners 0 = (x-min, z-min), 1 = (x-max, z-min), 2 = (x-max, z-max),
// 3 = (x-min, z-max), and the sign of the step of u and v per column and per row.
#pragma once

constexpr int UV_ORIENTATIONS = 16;

struct UV_Orientation {
    float Corners[4][2];
    int U_Per_Column, U_Per_Row, V_Per_Row, V_Per_Column;  // -1, 0 or +1
};

extern UV_Orientation UV_Orientation_Table[UV_ORIENTATIONS];

// Fills the table; the Terrain constructor does it.
void Fill_UV_Orientation_Table();

// The orientation of a rotation (0..3) and the two mirror bits.
inline int UV_Orientation_Index(int rotation, bool mirror_a, bool mirror_b) {
    return (rotation & 3) + (mirror_a ? 4 : 0) + (mirror_b ? 8 : 0);
}
