/*
 * Runs emitters through creation, Start and timed Update calls, then inspects the particles held
 * by the manager. An emitter lives one second and its curves have 256 steps, so at the fixture's
 * constant rate of 256, an update of n/256 seconds makes n particles due. The count is truncated
 * at each update and the fraction is not carried over: two updates of 2.5 steps emit 2 + 2.
 * Emission needs a prior Start, and the definition is read live, so tests change its rates and
 * flags between updates.
 */
#include "objects/particle_emitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "particle_fixture.h"

namespace {

using objects_test::Constant_Emitter;
using objects_test::Type_Named;

class Emitter_Test : public objects_test::Particle_Test {
protected:
    void SetUp() override {
        Particle_Test::SetUp();
        Set_Up({8, 512, 8, true});
        type = Type_Named("SPARK", 100);
        definition = Constant_Emitter(256, 1);
    }
    // A started emitter of the test's definition at the origin.
    Particle_Emitter* Started(Hierarchy_Object* owner = nullptr, float scale = 1) {
        Particle_Emitter* emitter =
            manager.Create_Emitter(definition.get(), type.get(), owner, scale, 9);
        EXPECT_NE(emitter, nullptr);
        emitter->Start();
        return emitter;
    }
    // The running particles, oldest first.
    std::vector<Particle*> Emitted() const {
        // New particles enter at the front of the manager's list, so walking from Last through
        // Prev gives them in the order of emission.
        std::vector<Particle*> particles;
        for (Pooled_List_Node* node = manager.Particles->Last; node; node = node->Prev)
            particles.push_back(static_cast<Particle*>(node->Item));
        return particles;
    }
    // Seconds of an emitter's (1 s) life that are count 1/256 steps of its rate curve.
    static double Steps(double count) { return count / 256; }

    std::unique_ptr<Particle_Type> type;
    std::unique_ptr<Emitter_Definition> definition;
};

TEST_F(Emitter_Test, InitialisedForItsDefinition) {
    definition->Cone_Angle = 60;
    Particle_Emitter* emitter =
        manager.Create_Emitter(definition.get(), type.get(), nullptr, 2.5f, 4);
    EXPECT_EQ(emitter->Spawn_Time, -1);
    EXPECT_EQ(emitter->Scale, 2.5f);
    EXPECT_EQ(emitter->Effect_Instance, 4);
    EXPECT_NEAR(emitter->Cone_Cos, 0.5, 1e-6);
    EXPECT_NEAR(emitter->Cone_Sin, 0.8660254, 1e-6);
    EXPECT_EQ(emitter->Started, 0);
    // An emitter that was not started still reports that it is running, so the result alone does
    // not show whether it emits.
    EXPECT_EQ(emitter->Update(0.1), EMITTER_RUNNING);
    EXPECT_EQ(manager.Particle_Count, 0) << "not started: no emission";
}

TEST_F(Emitter_Test, RateIntegralOfAStepCurve) {
    Particle_Emitter* emitter = Started();
    EXPECT_EQ(emitter->Rate_Integral(0.5, 0.53), 7) << "7.68 truncated";
    // Changes one sample to 10240 per second. Both times fall within that sample's 1/256 second,
    // so half of it gives 10240 x 0.5 / 256 = 20.
    definition->Rate[10] = 256 * 40;
    EXPECT_EQ(emitter->Rate_Integral(10.2 / 256, 10.7 / 256), 20) << "one segment: (t1 - t0) x R";
    for (int i = 0; i < CURVE_SAMPLES; ++i) definition->Rate[i] = i < 128 ? 0 : 512;
    // The half from 0.25 to 0.5 adds nothing and the half from 0.5 to 0.75 adds 0.25 x 512 = 128.
    EXPECT_EQ(emitter->Rate_Integral(0.25, 0.75), 128);
    EXPECT_EQ(emitter->Rate_Integral(0.0, 0.5), 0);
    // Sample 200 begins at 0.78, inside the interval below. A sum too large for an int has no
    // defined conversion in C++, so the result must be limited before it is converted; the two
    // signs test both directions.
    definition->Rate[200] = -1e30f;
    EXPECT_LE(emitter->Rate_Integral(0.7, 0.8), 0);
    definition->Rate[200] = 1e30f;
    EXPECT_EQ(emitter->Rate_Integral(0.7, 0.8), 2147483647) << "no more than a count holds";
}

TEST_F(Emitter_Test, ARepeatingEmitterCountsFromTheStartOfItsLifeAgain) {
    definition->Flags = EMITTER_REPEAT;
    Particle_Emitter* emitter = Started();
    EXPECT_EQ(emitter->Update(0.9), EMITTER_RUNNING);
    EXPECT_EQ(manager.Particle_Count, 230);
    // The age passes 1 and wraps to 0.1. Counting restarts at 0, so 0.1 x 256 = 25.6 gives 25, and
    // what fell between 0.9 and the end of the old life is not emitted.
    EXPECT_EQ(emitter->Update(0.2), EMITTER_RUNNING);
    EXPECT_NEAR(emitter->Life_Fraction(), 0.1, 1e-6);
    EXPECT_EQ(manager.Particle_Count, 230 + 25) << "the fractions 0 to 0.1 of the new life";
    definition->Flags = 0;
    EXPECT_EQ(emitter->Update(0.95), EMITTER_ENDED);
    EXPECT_EQ(manager.Particle_Count, 255) << "ended at once: nothing emitted";
}

TEST_F(Emitter_Test, NoMoreLiveParticlesThanTheDefinitionAllows) {
    definition->Max_Live = 10;
    Particle_Emitter* emitter = Started();
    emitter->Update(Steps(8.5));
    ASSERT_EQ(emitter->Live_Particles, 8u);
    // Five are due but there is room for two more under the maximum of 10, so the request is cut
    // down rather than refused.
    emitter->Update(Steps(5.5));  // asks for 5
    EXPECT_EQ(emitter->Live_Particles, 10u);
    EXPECT_EQ(manager.Particle_Count, 10);
    // At the maximum the time of the last emission stays put, unlike when the pool runs short,
    // where it moves up to the current age.
    const uint32_t age = emitter->Last_Emit_Age;
    emitter->Update(Steps(3));
    EXPECT_EQ(emitter->Last_Emit_Age, age) << "at the maximum: no emission at all";
    manager.Remove_Particle(Emitted().front());
    EXPECT_EQ(emitter->Live_Particles, 9u);
}

TEST_F(Emitter_Test, TooFewFreeParticlesEmitNoneAndThoseDueAreLost) {
    Set_Up({8, 4, 8, true});
    Particle_Emitter* emitter = Started();
    // Six are due and the pool has four, so none is taken. The emission time still advances, which
    // is why the next 3.9 steps give 3 particles and not the 10 due since the start.
    emitter->Update(Steps(6.5));
    EXPECT_EQ(manager.Particle_Count, 0);
    EXPECT_EQ(emitter->Last_Emit_Age, emitter->Age);
    emitter->Update(Steps(3.9));
    EXPECT_EQ(manager.Particle_Count, 3);
}

TEST_F(Emitter_Test, ParticlesSpreadEvenlyFromThePreviousPositionAndLinkUp) {
    definition->Flags = EMITTER_FREE_MOTION;
    Particle_Emitter* emitter = Started();
    emitter->Spawn_Time = 42;
    emitter->Velocity = Vector_3D(256, 0, 0);
    // The four particles divide the path from the old position: x 0, 1.125, 2.25 and 3.375. The
    // new position, 4.5, gets none, as the next update starts there.
    emitter->Update(Steps(4.5));  // moves 4.5 along x and emits 4
    const std::vector<Particle*> particles = Emitted();
    ASSERT_EQ(particles.size(), 4u);
    for (size_t k = 0; k < particles.size(); ++k) {
        EXPECT_NEAR(particles[k]->Position.x, k * 4.5 / 4, 1e-9) << k;
        EXPECT_EQ(particles[k]->Spawn_Time, 42);
        EXPECT_EQ(particles[k]->Effect_Instance, 9);
        EXPECT_EQ(particles[k]->Live_Emitter(), emitter);
        EXPECT_EQ(particles[k]->Live_Previous(), k ? particles[k - 1] : nullptr) << k;
    }
    EXPECT_EQ(emitter->Last_Particle, particles.back());
    // The chain goes on across updates, and breaks where a particle was reused.
    manager.Remove_Particle(particles[3]);
    emitter->Update(Steps(1.5));
    EXPECT_EQ(Emitted().back()->Live_Previous(), nullptr);
}

TEST_F(Emitter_Test, AFreeEmitterFallsWithDragAndGravity) {
    definition->Flags = EMITTER_FREE_MOTION | EMITTER_DRAG | EMITTER_GRAVITY;
    definition->Drag = 0.5f;
    Particle_Emitter* emitter = Started();
    emitter->Velocity = Vector_3D(10, 0, 0);
    emitter->Update(0.1);
    EXPECT_NEAR(emitter->Velocity.x, 10 - 0.5 * 10 * 0.1, 1e-6);
    EXPECT_NEAR(emitter->Velocity.y, -0.98, 1e-9);
    // Velocity changes before position, so the step in x is 9.5 x 0.1 = 0.95; moving first would
    // give 1.
    EXPECT_NEAR(emitter->Position.x, 0.1 * 9.5, 1e-6) << "moved by the new velocity";
    EXPECT_NEAR(emitter->Position.y, -0.098, 1e-9);
    definition->Flags = 0;
    emitter->Update(0.1);
    EXPECT_NEAR(emitter->Position.x, 0.95, 1e-6) << "without the flag it stays";
}

TEST_F(Emitter_Test, AnOwnedEmitterFollowsAndEndsWithItsOwner) {
    Hierarchy_Object* owner = Owner();
    owner->Matrix.Set_Euler(0, 0, 0, Vector_3D(5, 0, 0));
    Particle_Emitter* emitter = Started(owner);
    emitter->Local.Set_Euler(1.5707963267948966, 0, 0, Vector_3D(0, 1, 0));
    EXPECT_EQ(emitter->Update(Steps(2.5)), EMITTER_RUNNING);
    EXPECT_EQ(emitter->Position.x, 5.0);
    EXPECT_EQ(emitter->Position.y, 1.0);
    EXPECT_EQ(emitter->World.m[3][0], 5.0) << "World = Local x the owner's";
    EXPECT_NEAR(emitter->World.m[0][2], emitter->Local.m[0][2], 1e-12);
    owner->Deactivate();
    owner->Matrix.Set_Euler(0, 0, 0, Vector_3D(6, 0, 0));
    // Losing the owner ends the emitter after a full update, with two more particles emitted.
    // Reaching the end of its life instead ends it before any emission.
    EXPECT_EQ(emitter->Update(Steps(2.5)), EMITTER_ENDED);
    EXPECT_EQ(emitter->Position.x, 6.0) << "the update still completes";
    EXPECT_EQ(manager.Particle_Count, 2 + 2);
}

TEST_F(Emitter_Test, ATrailWaitsUntilItsOwnerMoves) {
    type->Attachment_Mode = ATTACH_TRAIL;
    Hierarchy_Object* owner = Owner();
    Particle_Emitter* emitter = Started(owner);
    emitter->Update(Steps(2.5));
    emitter->Update(Steps(2));
    EXPECT_EQ(manager.Particle_Count, 0);
    EXPECT_EQ(emitter->Last_Emit_Age, 0u);
    owner->Matrix.Set_Euler(0, 0, 0, Vector_3D(0, 0, 1));
    // While the owner stood still the emission time stayed at 0, so the count now covers 2.5 + 2 +
    // 1 = 5.5 steps and gives 5.
    emitter->Update(Steps(1));
    EXPECT_EQ(manager.Particle_Count, 5) << "everything due since the start";
}

TEST_F(Emitter_Test, LocalSpaceParticlesAreGivenOffAtTheOwnersOrigin) {
    type->Attachment_Mode = ATTACH_LOCAL;
    Hierarchy_Object* owner = Owner();
    owner->Matrix.Set_Euler(0, 0, 0, Vector_3D(5, 5, 5));
    Particle_Emitter* emitter = Started(owner);
    emitter->Local.Set_Euler(0.5, 0, 0, Vector_3D(1, 2, 3));
    emitter->Update(Steps(1.5));
    // These particles are placed in the owner's frame when they are drawn. Adding the owner's (5,
    // 5, 5) here would apply it twice, so World leaves it out and the position is zero.
    EXPECT_EQ(emitter->Position.Length(), 0.0);
    EXPECT_EQ(emitter->World.m[3][1], 2.0) << "World = Local";
}

TEST_F(Emitter_Test, LaunchShapes) {
    // With every table entry the same unit vector, the random choice no longer matters and each
    // shape's result can be worked out by hand.
    std::fill(std::begin(Random_Directions), std::end(Random_Directions), Vector_3D(0.6, -0.8, 0));
    definition->Speed = 2;
    definition->Start_Offset = 3;
    struct Case {
        int32_t shape;
        float cone;
        Vector_3D direction;  // in the emitter's own axes; shape 0 is not turned
    };
    // The dome folds y up to 0.8, scales it to 0.4 and normalises: the length is the root of 0.52,
    // about 0.721, so y becomes about 0.555.
    const double dome = 0.8 * 0.5 / std::sqrt(0.36 + 0.16);  // y := |y| cos 60
    const Case cases[] = {
        {SHAPE_CONE, 5, {0, 1, 0}},
        {SHAPE_CONE, 60, {0.6 * 0.8660254, 0.8, 0}},
        {SHAPE_CONE, 120, {0.6, -0.4, 0}},  // a wide cone: y only scaled by -cos
        {SHAPE_DOME, 60, {0.6 / std::sqrt(0.52), dome, 0}},
        {SHAPE_POINT, 60, {0.6, -0.8, 0}},
    };
    for (const Case& c : cases) {
        // Shape and angle are set before the emitter is created, because creation works out the
        // cosine and sine of the cone.
        definition->Shape = c.shape;
        definition->Cone_Angle = c.cone;
        Particle_Emitter* emitter = Started();
        emitter->World.Set_Euler(0, 0, 1.5707963267948966, Vector_3D());  // y onto -x
        Particle* particle = manager.Allocate_Particle(type.get());
        // The last argument scales speed and offset as well as size: 2 x 0.5 makes the speed 1, so
        // the velocity equals the direction, and 3 x 0.5 moves the start by 1.5 along it.
        emitter->Emit_One(particle, Vector_3D(1, 1, 1), 0.5f);
        Vector_3D d = c.direction;
        if (c.shape == SHAPE_CONE && c.cone > 5 && c.cone < 90) d.Scale(1 / d.Length());
        if (c.shape == SHAPE_DOME) d.Scale(0.9999999);
        Vector_3D turned = d;
        if (c.shape != SHAPE_POINT) emitter->World.Rotate_Vector(turned, d);
        EXPECT_EQ(particle->Size, 0.5f);
        EXPECT_NEAR(particle->Velocity.x, turned.x, 1e-6) << c.shape << " " << c.cone;
        EXPECT_NEAR(particle->Velocity.y, turned.y, 1e-6) << c.shape << " " << c.cone;
        const double offset = c.shape == SHAPE_POINT ? 0 : 1.5;
        EXPECT_NEAR(particle->Position.x, 1 + turned.x * offset, 1e-6) << c.shape << " " << c.cone;
        EXPECT_NEAR(particle->Position.y, 1 + turned.y * offset, 1e-6) << c.shape << " " << c.cone;
        manager.Remove_Emitter(emitter);
    }
}

TEST_F(Emitter_Test, ParticlesAddTheEmittersVelocityWithItsFlagAndTakeTheSizeCurve) {
    definition->Flags = EMITTER_ADD_VELOCITY;
    // The top byte of the 32-bit age picks the sample. At 1.5/256 of the life that is 1, so the
    // size is 3 x the scale 2 = 6.
    definition->Size[1] = 3;  // the emitter is 1.5/256 into its life when it emits
    Particle_Emitter* emitter = Started(nullptr, 2);
    emitter->Velocity = Vector_3D(0, 0, 7);
    emitter->Update(Steps(1.5));
    ASSERT_EQ(manager.Particle_Count, 1);
    const Particle* particle = Emitted().front();
    EXPECT_EQ(particle->Size, 6.0f) << "Size[Age >> 24] x Scale";
    EXPECT_EQ(particle->Velocity.z, 7.0);
    emitter->Emit_One(nullptr, Vector_3D(), 1);  // ignored
    EXPECT_EQ(emitter->Live_Particles, 1u);
}

TEST_F(Emitter_Test, ARecycledEmittersOldParticlesNoLongerCountForIt) {
    Particle_Emitter* emitter = Started();
    emitter->Update(Steps(2.5));
    Particle* old = Emitted().front();
    manager.Remove_Emitter(emitter);
    // Emitters are started until the pool hands out the removed one's slot again. The old
    // particle's stored link then has the same address as the new emitter, so a bare pointer
    // comparison would match.
    Particle_Emitter* again = nullptr;
    while (again != emitter) again = Started();
    again->Update(Steps(1.5));
    ASSERT_EQ(again->Live_Particles, 1u);
    // Removing the old particle must not lower the new emitter's count, or that emitter could
    // exceed its maximum of live particles.
    manager.Remove_Particle(old);
    EXPECT_EQ(again->Live_Particles, 1u);
    EXPECT_EQ(old->Live_Emitter(), nullptr);
}

}  // namespace
