#include "objects/random_directions.h"

#include <cmath>

#include "platform/random.h"

Vector_3D Random_Directions[RANDOM_DIRECTION_COUNT];

const Vector_3D& Random_Direction() { return Random_Directions[Rand() & RANDOM_DIRECTION_MASK]; }

void Fill_Random_Directions() {
    // Equal areas per point: heights evenly spaced in (-1, 1), longitudes stepped by the golden
    // angle so that neighbours in the table lie far apart.
    const double golden_angle = 3.14159265358979 * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < RANDOM_DIRECTION_COUNT; ++i) {
        const double y = 1.0 - (2.0 * i + 1.0) / RANDOM_DIRECTION_COUNT;
        const double ring = std::sqrt(1.0 - y * y);
        const double longitude = golden_angle * i;
        Random_Directions[i] = Vector_3D(ring * std::cos(longitude), y, ring * std::sin(longitude));
    }
}
