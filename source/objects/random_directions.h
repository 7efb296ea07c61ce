// The table of directions from which the particle code draws random vectors (launch directions
// and jitter): an entry is picked by a random number AND RANDOM_DIRECTION_MASK. The table starts
// as zero vectors; the effects set-up fills it with unit vectors spread evenly over the sphere.
#pragma once

#include "util/vector_3d.h"

constexpr int RANDOM_DIRECTION_COUNT = 4096;
constexpr int RANDOM_DIRECTION_MASK = RANDOM_DIRECTION_COUNT - 1;

extern Vector_3D Random_Directions[RANDOM_DIRECTION_COUNT];

// The entry of the next random number.
const Vector_3D& Random_Direction();
// Fills the table with unit vectors on a spiral over the sphere (no random number is drawn).
void Fill_Random_Directions();
