#include <gtest/gtest.h>

#include <cmath>

#include "objects/geometry_helpers.h"

namespace {

TEST(Geometry_Helpers, Distances) {
    const Vector_3D a(0, 0, 0), b(3, 100, -4);
    EXPECT_DOUBLE_EQ(Max_Axis_Distance_XZ(a, b), 4.0);
    EXPECT_DOUBLE_EQ(Max_Axis_Distance_3D(a, b), 100.0);
    EXPECT_DOUBLE_EQ(Distance_3D(a, Vector_3D(3, 0, -4)), 5.0);
    EXPECT_DOUBLE_EQ(Max_Axis_Distance_XZ(Vector_3D(1, 2, 3), Vector_3D(-6, 2, 5)), 7.0);
}

TEST(Geometry_Helpers, Wrap_Half_Turn) {
    EXPECT_DOUBLE_EQ(Wrap_Half_Turn(0), -3.14159265);
    EXPECT_DOUBLE_EQ(Wrap_Half_Turn(-0.5), 2.64159265);
    EXPECT_DOUBLE_EQ(Wrap_Half_Turn(4.0), 4.0 - 3.14159265);
}

TEST(Geometry_Helpers, Direction_To_Yaw_Pitch) {
    struct Case {
        Vector_3D offset;
        float yaw, pitch;
    } cases[] = {
        {{1, 0, 0}, -1.5707963f, 0.0f},
        {{0, 0, 1}, 0.0f, 0.0f},
        {{0, 0, 0}, 0.0f, 0.0f},
        {{0, 1, 1}, 0.0f, static_cast<float>(-std::atan2(1.0, std::sqrt(2.0)))},
    };
    for (auto& c : cases) {
        Vector_3D offset = c.offset;
        float yaw = 9, pitch = 9;
        Direction_To_Yaw_Pitch(Identity_Matrix, offset, yaw, pitch);
        EXPECT_NEAR(yaw, c.yaw, 1e-6);
        EXPECT_NEAR(pitch, c.pitch, 1e-6);
    }
}

TEST(Geometry_Helpers, Direction_Is_Taken_Into_The_Pose_Axes) {
    // A pose turned a quarter turn about y: its third axis is world +x.
    Matrix_4x3 pose;
    pose.Set_Euler(1.5707963267948966, 0, 0, Vector_3D(5, 5, 5));
    Vector_3D world_z(pose.m[2][0], pose.m[2][1], pose.m[2][2]);
    Vector_3D offset = world_z;
    offset.Scale(10);
    float yaw = 9, pitch = 9;
    Direction_To_Yaw_Pitch(pose, offset, yaw, pitch);
    EXPECT_NEAR(yaw, 0.0f, 1e-6);
    EXPECT_NEAR(pitch, 0.0f, 1e-6);
    // Written back in the pose's axes and shortened to just under unit length.
    EXPECT_NEAR(offset.z, 0.9999999, 1e-12);
    EXPECT_NEAR(offset.x, 0.0, 1e-12);
}

TEST(Geometry_Helpers, Within_Aim_Cylinder) {
    Matrix_4x3 pose;  // at the origin looking along -z
    EXPECT_TRUE(Within_Aim_Cylinder(pose, Vector_3D(0.5, 0, -20), 1.0));
    EXPECT_FALSE(Within_Aim_Cylinder(pose, Vector_3D(1.5, 0, -20), 1.0));
    // The positive side never counts, however close to the axis.
    EXPECT_FALSE(Within_Aim_Cylinder(pose, Vector_3D(0, 0, 0.001), 1.0));
    EXPECT_TRUE(Within_Aim_Cylinder(pose, Vector_3D(0, 0, 0), 1.0));
}

}  // namespace
