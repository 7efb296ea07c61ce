// The rail gun's particle trail: "RAILGUN" particles laid along the beam in one call, on a helix
// around the beam's axis, drifting outward with a little random jitter, each linked to the one
// before. The particles come straight from the manager (at its limit the oldest are reused,
// the trail's own among them).
#pragma once

#include "util/matrix_4x3.h"

// The particle type the trail is made of.
constexpr const char* RAIL_TRAIL_PARTICLE_TYPE = "RAILGUN";

// beam: its third row is the axis along which the beam runs backward, its translation the
// beam's start. length in units, density in particles per unit, twist in radians per unit.
// Nothing while effects are disabled, for a beam shorter than 1, or without the type.
void Spawn_Rail_Trail(const Matrix_4x3& beam, double length, double density, double twist,
                      float radius, float speed);
