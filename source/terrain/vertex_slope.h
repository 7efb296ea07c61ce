// The slope at one terrain vertex, from which its normal follows: the forward minus the backward
// height sample along x and along z, in stored hundredths, and the distances between those
// samples in world units.
#pragma once

#include <cstdint>

#include "terrain/vector_quantizer.h"

// Its normal is the cross product of (0, dz, Sz) and (Sx, dx, 0), the differences divided by
// 32: (-Sz dx, Sx Sz, -Sx dz).
struct Vertex_Slope {
    int32_t Dx, Dz, Sx, Sz;

    bool operator==(const Vertex_Slope&) const = default;
    // The normal scaled to length 0.9999999 (Scale_To_Unit_Length).
    void Unit_Normal(double out[3]) const {
        double dx = Dx / 32.0, dz = Dz / 32.0;
        out[0] = -Sz * dx;
        out[1] = double(Sx) * Sz;
        out[2] = -Sx * dz;
        Scale_To_Unit_Length(out);
    }
};
