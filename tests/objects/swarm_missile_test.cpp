// The swarm missile's path: its first segments and random lengths and scales, the roll that
// alternates between the missiles of a salvo, the straight path of the all-zero offsets,
// segments passed in one step, and the fall beyond range with the path's speed.
#include "objects/swarm_missile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/random.h"
#include "support/object_pools.h"

namespace {

class Swarm_Test : public test_support::Object_Pools_Test {
protected:
    void SetUp() override {
        Object_Pools_Test::SetUp();
        saved = Rand_State();
        Srand(99);
    }
    void TearDown() override {
        Srand(saved);
        Object_Pools_Test::TearDown();
    }
    // A missile fired from the pose with the salvo index, at speed 100 along -z.
    Swarm_Missile* Fire(const Matrix_4x3& pose, int32_t salvo) {
        auto* missile = Pool_New<Swarm_Missile>(Projectile_Pool, nullptr, 0, 8.0f,
                                                Vector_3D(1, 2, 3), nullptr, salvo);
        missile->Matrix = pose;
        missile->Set_Launch_Point(Vector_3D(pose.m[3][0], pose.m[3][1], pose.m[3][2]));
        missile->Set_Range_Squared(1000000);
        missile->Launch(Vector_3D(0, 0, -100));
        return missile;
    }
    uint32_t saved = 0;
};

TEST_F(Swarm_Test, Launch_Sets_Up_The_First_Two_Segments_In_The_Launch_Pose) {
    Matrix_4x3 pose;
    pose.Set_Euler(0.3, 0, 0, Vector_3D(10, 5, -20));
    for (int32_t salvo = 0; salvo < 8; ++salvo) {
        Swarm_Missile* m = Fire(pose, salvo);
        EXPECT_EQ(m->Salvo_Index, salvo + 1);
        EXPECT_EQ(m->Aim_Point.z, 3);
        EXPECT_GE(m->Segment_Length, 50.0f);
        EXPECT_LT(m->Segment_Length, 100.0f);
        EXPECT_GE(m->Lateral_Scale, 1.5f);
        EXPECT_LT(m->Lateral_Scale, 3.0f);
        EXPECT_FLOAT_EQ(m->Segment_Time, m->Segment_Length * 1.2f / 100);
        EXPECT_FLOAT_EQ(m->T_Rate * m->Segment_Time, 1.0f);
        // An odd index rolls one way, an even one the other.
        const double rate = m->Segment_Length / 100.001 * 60 * 0.01745329;
        EXPECT_NEAR(m->Spin_Rate, salvo % 2 ? rate : -rate, 1e-6) << salvo;
        EXPECT_EQ(m->Segment_Count, 2);
        EXPECT_TRUE(m->Path_Started);
        EXPECT_EQ(m->Path_Frame.m[3][0], 10);
        EXPECT_EQ(m->Velocity.z, -100);
        // The current segment runs from 0 to -L along the path's z axis.
        EXPECT_EQ(m->Path.Points[0].z, 0);
        EXPECT_NEAR(m->Path.Points[1].z, -0.3 * m->Segment_Length, 1e-4);
        EXPECT_NEAR(m->Path.Points[2].z, -0.7 * m->Segment_Length, 1e-4);
        EXPECT_NEAR(m->Path.Points[3].z, -m->Segment_Length, 1e-4);
        m->Release();
    }
}

TEST_F(Swarm_Test, With_All_Offsets_Zero_The_Path_Is_The_Launch_Axis_Rolled) {
    Matrix_4x3 pose;
    pose.Set_Euler(0.5, 0.2, 0, Vector_3D(100, 20, 300));
    Swarm_Missile* m = Fire(pose, 3);
    const Vector_3D axis(pose.m[2][0], pose.m[2][1], pose.m[2][2]);
    double travelled = 0;
    for (int frame = 0; frame < 40; ++frame) {
        m->Update(0.05);
        m->Move(0.05);
        Vector_3D d(m->Matrix.m[3][0] - 100, m->Matrix.m[3][1] - 20, m->Matrix.m[3][2] - 300);
        // On the launch axis, behind the launch point along it.
        const double along = Vector_Dot(&d, &axis);
        EXPECT_NEAR(d.Length(), std::fabs(along), 1e-6) << frame;
        EXPECT_LE(along, 1e-9);
        EXPECT_GE(-along, travelled - 1e-9);
        travelled = -along;
    }
    // The orientation stays that of the launch; the path frame rolled about its z axis.
    EXPECT_EQ(m->Matrix.m[0][0], pose.m[0][0]);
    EXPECT_NEAR(m->Path_Frame.m[2][1], pose.m[2][1], 1e-12);
    EXPECT_GT(std::fabs(m->Path_Frame.m[0][1] - pose.m[0][1]), 0.01);
    EXPECT_GT(m->Segment_Count, 2);
    m->Release();
}

TEST_F(Swarm_Test, A_Step_Past_Two_Drops_Two_Segments_But_Selects_One) {
    Swarm_Missile* m = Fire(Identity_Matrix, 0);
    const float length = m->Segment_Length;
    m->Segment_T = 0.5f;
    m->T_Rate = 2.0f;
    m->Update(0.9);  // 0.5 + 1.8 = 2.3
    EXPECT_NEAR(m->Segment_T, 0.3f, 1e-5);
    EXPECT_FLOAT_EQ(m->Path_Distance, -2 * length);
    EXPECT_EQ(m->Segment_Count, 3);
    m->Release();
}

TEST_F(Swarm_Test, Beyond_Its_Range_It_Falls_On_With_The_Speed_The_Path_Gave_It) {
    Swarm_Missile* m = Fire(Identity_Matrix, 1);
    m->Set_Range_Squared(100);  // 10 units
    m->Trail_Effect = 4;
    int frames = 0;
    while (!m->Falling && frames < 100) m->Update(0.05), m->Move(0.05), ++frames;
    ASSERT_TRUE(m->Falling);
    EXPECT_EQ(m->Trail_Effect, 0);
    // About T_Rate x L units a second along -z, the speed on the path.
    const double speed = m->T_Rate * m->Segment_Length;
    EXPECT_NEAR(m->Velocity.z, -speed, speed * 0.15);  // the path is not flown evenly
    const double z = m->Matrix.m[3][2];
    const double vy = m->Velocity.y;
    m->Update(0.05);
    EXPECT_LT(m->Matrix.m[3][2], z);  // moved by its own step
    EXPECT_LT(m->Velocity.y, vy);     // and pulled down
    EXPECT_TRUE(m->Is_Active());
    m->Release();
}

TEST_F(Swarm_Test, Pattern_Picks_Fall_Back_To_A_Random_One) {
    EXPECT_EQ(Swarm_Pick_Pattern(4), 0);
    EXPECT_EQ(Swarm_Pick_Pattern(13), 0);  // 13 mod 9 = 4
    EXPECT_EQ(Swarm_Pick_Pattern(0), 0);   // none: a random one of the one
    EXPECT_EQ(Swarm_Pattern_Count, 1);
    EXPECT_EQ(Swarm_Patterns[0].Start_Cell, 4);
    EXPECT_EQ(Swarm_Patterns[0].Step, 0);
}

}  // namespace
