// Drawn particles, recorded at the device: squares facing the camera, chains as bands, the
// batch of each type's look, and nothing for particles out of view or without routines.
#include "objects/particle_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "objects/particle_manager.h"
#include "objects/rail_trail.h"
#include "particle_fixture.h"
#include "render/render_batch.h"
#include "support/view_fixture.h"

namespace {

using objects_test::Type_Named;

// Draws the global particle system and reads back what reached the device. The random generator's
// state is saved before it is seeded and restored in TearDown; the routine table is installed
// afresh for each test, so a test may clear it.
class Particle_Draw : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        saved_rand = Rand_State();
        Srand(objects_test::PARTICLE_TEST_SEED);
        Particle_System.Set_Up({4, 64, 4, true});
        Particle_System.Effects_Enabled = 1;
        Install_Particle_Routines();
        view->Set_View_Matrix(Identity_Matrix);  // at the origin, looking down -z
        spark = Type_Named("SPARK", 1);
        spark->Size = 0.5f;
        spark->Start_Colour = 0xFF204060;
        spark->End_Colour = 0x00204060;
    }
    void TearDown() override {
        // The particle system is reset while the owners still exist, so no emitter is left with a
        // pointer to a released owner.
        objects_test::Reset_Particle_System();
        for (Hierarchy_Object* owner : owners) owner->Release();
        Srand(saved_rand);
        View_Test::TearDown();
    }
    // One unit per second is fast enough for the drifting routine. Size 1 leaves the type's Size
    // as the distance from the centre to each edge, so 0.5 gives a square from -0.5 to +0.5.
    Particle* Spark_At(const Particle_Type& type, const Vector_3D& at) {
        Particle* particle = Particle_System.Allocate_Particle(&type);
        particle->Position = at;
        particle->Size = 1;
        particle->Set_Velocity(Vector_3D(0, 0, 1));
        return particle;
    }
    // The vertices of every draw of one scene in which the particle system draws.
    std::vector<std::vector<Vertex_32>> Draw_Scene() {
        view->Begin_Scene();
        // Each call must return the draws of its own scene alone: tests that draw twice expect one
        // draw again the second time.
        Start();
        Particle_System.Draw(*view);
        view->End_Scene();
        std::vector<std::vector<Vertex_32>> draws;
        for (const Dx_Draw_Record& draw : Dx_Recorded_Draws()) {
            std::vector<Vertex_32> vertices(draw.vertices.size() / sizeof(Vertex_32));
            // Copies the full byte size, so the recorded data has to be a whole number of
            // Vertex_32 for the rounded-down count above to be large enough.
            std::memcpy(vertices.data(), draw.vertices.data(), draw.vertices.size());
            draws.push_back(vertices);
        }
        return draws;
    }

    std::unique_ptr<Particle_Type> spark;
    std::vector<Hierarchy_Object*> owners;
    uint32_t saved_rand = 0;
};

TEST_F(Particle_Draw, ADriftingParticleIsASquareFacingTheCamera) {
    view->Fog_Switch = 0;  // the device fogs by itself: vertices carry no fog
    Particle* particle = Spark_At(*spark, Vector_3D(0, 0, -10));
    particle->Age = 0x80000000u;  // half its life: half way from the start to the end colour
    const std::vector<std::vector<Vertex_32>> draws = Draw_Scene();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].size(), 4u);
    EXPECT_EQ(Dx_Recorded_Draws()[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    const std::vector<Vertex_32>& v = draws[0];
    // Camera x -0.5 lies right of the centre column, +0.5 left of it; y +0.5 above.
    EXPECT_FLOAT_EQ(v[0].x + v[1].x, 640.0f);
    EXPECT_GT(v[0].x, 320.0f);
    EXPECT_FLOAT_EQ(v[0].y, v[1].y);
    EXPECT_LT(v[2].y, 240.0f);
    EXPECT_NEAR(v[0].x - v[1].x, v[0].y - v[2].y, 0.01) << "square on the screen";
    // w is the reciprocal of the depth: 1/10 for a particle 10 in front of the eye.
    EXPECT_FLOAT_EQ(v[0].w, 0.1f);
    // Half way from alpha 0xFF to 0 is 127.5, cut to 0x7F. The colour channels are equal at both
    // ends and so do not change.
    EXPECT_EQ(v[0].diffuse, 0x7F204060u);
    // The fog factor travels in the alpha of the specular colour, where 0xFF means no fog at all.
    EXPECT_EQ(v[0].specular, 0xFF000000u);
    EXPECT_EQ(v[0].uv[1], 1.0f);
    EXPECT_EQ(v[3].uv[0], 0.0f);
}

TEST_F(Particle_Draw, EachLookIsItsBatchAndParticlesOutOfViewAreNotDrawn) {
    auto glow = Type_Named("GLOW", 1);
    glow->Render_Flags = RENDER_ALPHA_BLEND | RENDER_ADDITIVE | RENDER_NO_DEPTH_WRITE;
    Spark_At(*spark, Vector_3D(-1, 0, -10));
    Spark_At(*glow, Vector_3D(1, 0, -10));
    Spark_At(*spark, Vector_3D(1, 0, -12));
    Spark_At(*spark, Vector_3D(0, 0, 10));    // behind the camera
    Spark_At(*glow, Vector_3D(500, 0, -10));  // far beside the view
    const std::vector<std::vector<Vertex_32>> draws = Draw_Scene();
    // Batches go by look, not by the order of creation: the spark made after the glow joins the
    // first spark's draw. Two visible sparks give 8 vertices, one visible glow gives 4.
    ASSERT_EQ(draws.size(), 2u) << "the opaque sparks, then the glow";
    EXPECT_EQ(draws[0].size(), 8u);
    EXPECT_EQ(draws[1].size(), 4u);
    const std::vector<std::string> states = Calls("IDirect3DDevice3::SetRenderState");
    EXPECT_NE(std::find(states.begin(), states.end(),
                        "IDirect3DDevice3::SetRenderState(27, 1)"),  // alpha blending on
              states.end());
}

TEST_F(Particle_Draw, AParticleCrossingTheNearPlaneIsClipped) {
    Spark_At(*spark, Vector_3D(0, 0, -0.2));
    const std::vector<std::vector<Vertex_32>> draws = Draw_Scene();
    ASSERT_EQ(draws.size(), 1u);
    // As w is 1/depth, the limit of 5 means that no vertex lies nearer than 0.2; the small extra
    // allows for float rounding.
    for (const Vertex_32& v : draws[0]) EXPECT_LE(v.w, 1 / 0.2f + 1e-3f);
}

TEST_F(Particle_Draw, AChainIsABandFromEachParticleToTheNext) {
    auto chain = Type_Named("TRAIL", 1);
    chain->Render_Kind = 1;
    chain->Size = 0.25f;
    Particle* a = Spark_At(*chain, Vector_3D(-2, 0, -10));
    Particle* b = Spark_At(*chain, Vector_3D(0, 0, -10));
    Particle* c = Spark_At(*chain, Vector_3D(2, 0, -10));
    // A particle points back at the one before it, and its band spans that link. The chain a, b, c
    // therefore has two bands, owned by b and c.
    b->Set_Previous(a);
    c->Set_Previous(b);
    std::vector<std::vector<Vertex_32>> draws = Draw_Scene();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].size(), 8u) << "two bands; the first particle starts the chain";
    // Bands are drawn newest first: c's band runs from b (x 0) to c (x 2), 0.25 to each side.
    const std::vector<Vertex_32>& v = draws[0];
    EXPECT_FLOAT_EQ(v[0].x, 320.0f);
    EXPECT_LT(v[0].y, v[3].y) << "turned across the line, in the view plane";
    EXPECT_FLOAT_EQ(v[0].y - v[3].y, v[1].y - v[2].y);
    EXPECT_LT(v[1].x, 320.0f);
    // A link to a reused particle breaks the chain there.
    Particle_System.Remove_Particle(a);
    // Now b has no live predecessor and draws no band of its own, but it still serves as the start
    // of c's band, which leaves 4 vertices.
    draws = Draw_Scene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].size(), 4u);
}

TEST_F(Particle_Draw, TheRailTrailIsDrawnAsOneRibbon) {
    auto railgun = Type_Named("RAILGUN", 2);
    railgun->Render_Kind = 1;
    railgun->Size = 0.1f;
    // Spawn_Rail_Trail is given no type, so the type has to be known to the system before the
    // call.
    Particle_System.Add_Particle_Type(railgun.get());
    // A beam across the view 10 in front of the eye, running backward along its z row: +x.
    Matrix_4x3 beam;
    beam.m[0][0] = 0, beam.m[0][2] = 1;
    beam.m[2][0] = -1, beam.m[2][2] = 0;
    beam.m[3][0] = -5, beam.m[3][2] = -10;
    Spawn_Rail_Trail(beam, 10, 3.0, 0.4, 0, 5.0f);
    ASSERT_EQ(Particle_System.Particle_Count, 30);
    const std::vector<std::vector<Vertex_32>> draws = Draw_Scene();
    ASSERT_EQ(draws.size(), 1u);
    // Thirty particles in one chain have 29 links, as the first has no predecessor, and each link
    // is a band of 4 vertices: 116 in one draw.
    EXPECT_EQ(draws[0].size(), 29u * 4);
}

TEST_F(Particle_Draw, StillParticlesStandAndDriftingOnesMoveEachFrame) {
    Particle* drifting = Spark_At(*spark, Vector_3D(0, 0, -10));
    Particle* still = Spark_At(*spark, Vector_3D(1, 0, -10));
    // Setting the velocity picks the routine again. At 0.001 the particle counts as still: half a
    // second would move it by 0.0005, yet its x must stay exactly 1, while the drifting one goes
    // from -10 to -9.5.
    still->Set_Velocity(Vector_3D(0.001, 0, 0));
    EXPECT_EQ(still->Routine, &Still_Particle_Routine);
    EXPECT_EQ(drifting->Routine, &Drifting_Particle_Routine);
    Particle_System.Update(0.5);
    EXPECT_EQ(drifting->Position.z, -9.5);
    EXPECT_EQ(still->Position.x, 1.0);
    EXPECT_EQ(Draw_Scene()[0].size(), 8u);
}

TEST_F(Particle_Draw, FoggedViewsFogTheVerticesUnlessTheTypeRefuses) {
    view->Fog_Switch = 1;
    Set_Linear_Fog(5, 15);
    // Depth 10 lies between the fog distances 5 and 15, so the vertex must be partly fogged and
    // its alpha differs from the unfogged 0xFF.
    Spark_At(*spark, Vector_3D(0, 0, -10));
    std::vector<std::vector<Vertex_32>> draws = Draw_Scene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0][0].specular, Camera::Fog_Alpha(-10.0f));
    EXPECT_NE(draws[0][0].specular, 0xFF000000u);
    // The flags are read from the type while drawing, so the change affects the particle that
    // already exists.
    spark->Render_Flags = RENDER_NO_FOG;
    draws = Draw_Scene();
    EXPECT_EQ(draws[0][0].specular, 0xFF000000u);
}

TEST_F(Particle_Draw, LocalSpaceParticlesAreDrawnInTheirOwnersFrame) {
    auto local = Type_Named("LOCAL", 1);
    local->Attachment_Mode = ATTACH_LOCAL;
    auto definition = objects_test::Constant_Emitter(0, 10);
    owners.push_back(new Hierarchy_Object("owner"));
    owners.back()->Matrix.Set_Euler(0, 0, 0, Vector_3D(0, 0, -10));
    Particle_Emitter* emitter =
        Particle_System.Create_Emitter(definition.get(), local.get(), owners.back(), 1, 1);
    Particle* particle = Spark_At(*local, Vector_3D(0, 0, 0));
    // The emitter is the particle's link to the owner's frame. The particle's own position is the
    // origin, so its depth of 10 comes entirely from the owner's matrix.
    particle->Set_Emitter(emitter);
    std::vector<std::vector<Vertex_32>> draws = Draw_Scene();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(draws[0][0].w, 0.1f) << "10 in front of the eye, where the owner stands";
    Particle_System.Remove_Emitter(emitter);
    EXPECT_TRUE(Draw_Scene().empty()) << "its emitter gone, it cannot be placed";
}

TEST_F(Particle_Draw, WithoutRoutinesParticlesAreNeitherMovedNorDrawn) {
    // The table is emptied before the particle is made, so it never gets a routine. Both Update
    // and Draw must cope with that by leaving the particle alone.
    std::fill(std::begin(Particle_Routines), std::end(Particle_Routines), nullptr);
    Particle* particle = Spark_At(*spark, Vector_3D(0, 0, -10));
    Particle_System.Update(0.5);
    EXPECT_EQ(particle->Position.z, -10.0);
    EXPECT_TRUE(Draw_Scene().empty());
}

}  // namespace
