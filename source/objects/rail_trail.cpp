/*
 * Lays particles at even steps from the beam's start, turning a radial vector a little at each
 * step so that they wind around the axis. The radial is kept in the beam's own axes and rotated
 * into the world for each particle, giving both its offset and its outward drift.
 */
#include "objects/rail_trail.h"

#include <algorithm>
#include <limits>

#include "objects/particle_manager.h"
#include "objects/random_directions.h"

namespace {

constexpr double SHORTEST_TRAIL = 1.0;
// The first particle starts this many seconds into its life, each next one a step less.
constexpr double FIRST_PARTICLE_AGE = 0.3;
constexpr double AGE_STEP = 0.001;

}  // namespace

void Spawn_Rail_Trail(const Matrix_4x3& beam, double length, double density, double twist,
                      float radius, float speed) {
    Particle_Manager& manager = Particle_System;
    if (!manager.Effects_Enabled) return;
    const Particle_Type* type = manager.Find_Particle_Type(RAIL_TRAIL_PARTICLE_TYPE);
    if (!type) return;  // no particle could be made
    const Vector_3D run(-length * beam.m[2][0], -length * beam.m[2][1], -length * beam.m[2][2]);
    const double trail_length = run.Length();
    if (!(trail_length >= SHORTEST_TRAIL)) return;
    const double count = trail_length * density;
    if (!(count >= 1)) return;
    // Length 10 at density 3 gives 30 particles a third of a unit apart. A fractional particle is
    // cut off, and the steps stretch to cover the whole run. The cap bounds the loop and keeps the
    // conversion in range.
    const int64_t n = static_cast<int64_t>(std::min(count, 2147483647.0));
    const Vector_3D step(run.x / n, run.y / n, run.z / n);
    Matrix_4x3 twist_step;
    // Density cannot be zero here, because count is at least 1.
    twist_step.Set_Euler(0, 0, twist / density, Vector_3D());

    Vector_3D radial(0, 1, 0);
    Vector_3D point(beam.m[3][0], beam.m[3][1], beam.m[3][2]);
    double age = FIRST_PARTICLE_AGE;
    Particle* previous = nullptr;
    uint32_t previous_serial = 0;
    for (int64_t k = 0; k < n; ++k) {
        if (Particle* particle = manager.Allocate_Particle(type)) {
            particle->Size = 1.0f;
            const Vector_3D& jitter = Random_Direction();
            Vector_3D offset(radial.x * radius, radial.y * radius, radial.z * radius);
            beam.Rotate_Vector(offset, offset);
            particle->Position =
                Vector_3D(point.x + offset.x, point.y + offset.y, point.z + offset.z);
            Vector_3D drift((radial.x + jitter.x) * speed, (radial.y + jitter.y) * speed,
                            (radial.z + jitter.z) * speed);
            beam.Rotate_Vector(drift, drift);
            particle->Set_Velocity(drift);
            particle->Age = static_cast<uint32_t>(
                std::min<uint64_t>(Age_Units(particle->Age_Rate, age), 0xFFFFFFFFu));
            // The allocation above may have handed out previous again; a changed Serial shows
            // that, and the link is then left out.
            particle->Set_Previous(previous && previous->Serial == previous_serial ? previous
                                                                                   : nullptr);
            previous = particle;
            previous_serial = particle->Serial;
        }
        // Runs even when no particle was given, leaving a gap instead of shifting the rest.
        point = Vector_3D(point.x + step.x, point.y + step.y, point.z + step.z);
        twist_step.Inverse_Rotate_Vector(radial, radial);
        // From 0.3 down by 0.001, the age reaches 0 after about 300 particles and stays there.
        age = std::max(age - AGE_STEP, 0.0);
    }
}
