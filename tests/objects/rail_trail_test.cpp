/*
 * Checks the effect that lays particles at even steps along a beam, turning a radial vector by a
 * fixed angle from one to the next so that they form a helix. Each test spawns a trail into the
 * fixture's particle manager, reads the particles back in the order laid and compares them with
 * values worked out from length, density and twist. The random part is checked by replaying the
 * generator from a saved seed, which ties the test to the order of the draws.
 */
#include "objects/rail_trail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "particle_fixture.h"

namespace {

using objects_test::Type_Named;

class Rail_Trail_Test : public objects_test::Particle_Test {
protected:
    void SetUp() override {
        Particle_Test::SetUp();
        // The second value is the particle limit: 400 leaves room for the longest trail here, 330.
        Set_Up({2, 400, 2, true});
        // The manager gets a plain pointer and the fixture keeps ownership, so the same type can
        // be added again after another Set_Up.
        manager.Add_Particle_Type(railgun.get());
        // A beam from (1, 2, 3) whose axis is z: it runs along -z.
        beam.Set_Euler(0, 0, 0, Vector_3D(1, 2, 3));
    }
    std::vector<Particle*> Trail() const {  // in the order laid
        std::vector<Particle*> particles;
        // New particles stand at the head of the list, so the walk from Last through Prev gives
        // the oldest first.
        for (Pooled_List_Node* node = manager.Particles->Last; node; node = node->Prev)
            particles.push_back(static_cast<Particle*>(node->Item));
        return particles;
    }
    std::unique_ptr<Particle_Type> railgun = Type_Named("RAILGUN", 2);
    Matrix_4x3 beam;
};

TEST_F(Rail_Trail_Test, TheTrailHasLengthTimesDensityParticles) {
    struct Case {
        double length;
        int particles;
    };
    // At 3 particles a unit, 10 gives 30 and 1.2 gives 3. A length under 1 lays nothing, although
    // 0.99 x 3 is 2.97, and a negative length counts by its size.
    for (const Case& c : {Case{10, 30}, Case{1.2, 3}, Case{0.99, 0}, Case{-10, 30}}) {
        Set_Up({2, 400, 2, true});
        manager.Add_Particle_Type(railgun.get());
        Spawn_Rail_Trail(beam, c.length, 3.0, 0.4, 0, 5.0f);
        EXPECT_EQ(manager.Particle_Count, c.particles) << c.length;
    }
}

TEST_F(Rail_Trail_Test, NothingIsLaidWithoutItsTypeOrWhileEffectsAreOff) {
    manager.Effects_Enabled = 0;
    Spawn_Rail_Trail(beam, 10, 3.0, 0.4, 0, 5.0f);
    EXPECT_EQ(manager.Particle_Count, 0);
    Set_Up({2, 400, 2, true});  // no type registered
    Spawn_Rail_Trail(beam, 10, 3.0, 0.4, 0, 5.0f);
    EXPECT_EQ(manager.Particle_Count, 0);
}

TEST_F(Rail_Trail_Test, ParticlesLieOnTheAxisStartYoungerAndLinkUp) {
    // Saved before the spawn, which moves the generator on.
    const uint32_t seed = Rand_State();
    Spawn_Rail_Trail(beam, 110, 3.0, 0.4, 0, 5.0f);
    const std::vector<Particle*> trail = Trail();
    ASSERT_EQ(trail.size(), 330u);
    // The same random numbers again: one for each particle's life, one for its jitter.
    Srand(seed);
    Matrix_4x3 twist;
    // The twist is given per unit of length: 0.4 radians over 3 particles is about 0.133 each.
    twist.Set_Euler(0, 0, 0.4 / 3.0, Vector_3D());
    Vector_3D radial(0, 1, 0);
    for (size_t k = 0; k < trail.size(); ++k) {
        const Particle& p = *trail[k];
        // The life draw is thrown away, but it must be made to keep the jitter draws in step.
        Rand();
        const Vector_3D& jitter = Random_Directions[Rand() & RANDOM_DIRECTION_MASK];
        EXPECT_NEAR(p.Position.x, 1, 1e-9) << k;
        EXPECT_NEAR(p.Position.z, 3 - k / 3.0, 1e-9) << k;
        EXPECT_NEAR(p.Velocity.x, (radial.x + jitter.x) * 5, 1e-9) << k;
        EXPECT_NEAR(p.Velocity.y, (radial.y + jitter.y) * 5, 1e-9) << k;
        // Each particle starts 0.001 s younger than the one before: k = 100 starts at 0.2 s, a
        // tenth of its 2 s life, and from k = 300 on the age is 0.
        const double age = std::max(0.3 - 0.001 * k, 0.0);
        EXPECT_NEAR(p.Life_Fraction(), age / 2, 1e-6) << k;
        EXPECT_EQ(p.Size, 1.0f);
        EXPECT_EQ(p.Live_Emitter(), nullptr);
        EXPECT_EQ(p.Live_Previous(), k ? trail[k - 1] : nullptr) << k;
        // Turned after use, so particle 0 has the untouched +y vector.
        twist.Inverse_Rotate_Vector(radial, radial);
    }
    EXPECT_EQ(trail[301]->Age, 0u) << "never below 0";
    EXPECT_EQ(trail[329]->Age, 0u);
    EXPECT_GT(trail[0]->Age, trail[1]->Age) << "the first particles are the oldest";
}

TEST_F(Rail_Trail_Test, TheHelixTurnsTheRadialVectorByTheTwist) {
    // With a radius of 2 and no speed, the helix shows in the positions instead of the velocities.
    Spawn_Rail_Trail(beam, 1.0, 3.0, 0.6, 2.0f, 0);
    const std::vector<Particle*> trail = Trail();
    ASSERT_EQ(trail.size(), 3u);
    // 0.2 radians a particle, turned about the beam's axis, at radius 2 from it.
    for (size_t k = 0; k < trail.size(); ++k) {
        const double dx = trail[k]->Position.x - 1, dy = trail[k]->Position.y - 2;
        EXPECT_NEAR(std::hypot(dx, dy), 2.0, 1e-9) << k;
    }
    const double a0 = std::atan2(trail[0]->Position.y - 2, trail[0]->Position.x - 1);
    const double a1 = std::atan2(trail[1]->Position.y - 2, trail[1]->Position.x - 1);
    const double a2 = std::atan2(trail[2]->Position.y - 2, trail[2]->Position.x - 1);
    EXPECT_NEAR(a0, 1.5707963267948966, 1e-9) << "the first radial vector is +y";
    // Either sense of rotation passes here; the next check makes both steps go the same way.
    EXPECT_NEAR(std::fabs(a1 - a0), 0.2, 1e-9);
    EXPECT_NEAR(a2 - a1, a1 - a0, 1e-9);
}

TEST_F(Rail_Trail_Test, AtTheLimitTheTrailReusesItsOwnOlderParticles) {
    Set_Up({2, 10, 2, true});
    manager.Add_Particle_Type(railgun.get());
    Spawn_Rail_Trail(beam, 10, 3.0, 0.4, 0, 5.0f);
    const std::vector<Particle*> trail = Trail();
    ASSERT_EQ(trail.size(), 10u);
    // Of 30 particles the first 20 were reused, so the front one is k = 20, at z = 3 - 6.667.
    EXPECT_NEAR(trail.front()->Position.z, 3 - 20 / 3.0, 1e-9) << "the last ten remain";
    EXPECT_EQ(trail.front()->Live_Previous(), nullptr) << "its predecessor was reused";
    for (size_t k = 1; k < trail.size(); ++k) EXPECT_EQ(trail[k]->Live_Previous(), trail[k - 1]);
}

}  // namespace
