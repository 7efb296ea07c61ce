// The aim joint: its place in the tree, its turns toward a target or a point within its steps
// and limits, the return to rest, and a target that goes away.
#include "objects/aim_joint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double PI = 3.14159265358979;

// A frame that counts the Moves it gets.
class Counting_Frame : public Hierarchy_Object {
public:
    explicit Counting_Frame(Hierarchy_Object* parent) : Hierarchy_Object(parent, "muzzle") {}
    // The base Move is not called, so the count shows only whether the joint passed Move on to its
    // child.
    void Move(double) override { ++Moves; }
    int Moves = 0;
};

// A root frame at the origin with one child, the muzzle; the joint goes above the muzzle.
struct Joint_Rig {
    explicit Joint_Rig(float step) {
        root = new Hierarchy_Object("root");
        muzzle = new Counting_Frame(root);
        // The constructor sets only the parent pointer. The link has to be made by hand before the
        // joint is created, because the joint takes over the link that leads to the muzzle.
        root->First_Child = muzzle;
        joint = new Aim_Joint("join", muzzle, step, step);
        target = new Hierarchy_Object("target");
    }
    ~Joint_Rig() {
        // This drops only the creator's reference. The tree holds another, so the joint goes with
        // the root, while the target is outside the tree and needs its own release.
        joint->Release();
        target->Release();
        root->Release();
    }
    // The target's world sphere centre at bearing degrees to the side (+x) and elevation
    // degrees up, 100 units away from the joint.
    void Place_Target(double bearing, double elevation) {
        // Forward is -z: bearing 0 and elevation 0 give (0, 0, -100), and bearing 90 gives (100,
        // 0, 0).
        double b = bearing * PI / 180, e = elevation * PI / 180;
        target->World_Sphere[0] = 100 * std::cos(e) * std::sin(b);
        target->World_Sphere[1] = 100 * std::sin(e);
        target->World_Sphere[2] = -100 * std::cos(e) * std::cos(b);
    }
    Hierarchy_Object* root;
    Counting_Frame* muzzle;
    Aim_Joint* joint;
    Hierarchy_Object* target;
};

TEST(Aim_Joint, A_New_Joint_Takes_The_Frames_Place_And_Rests) {
    auto* root = new Hierarchy_Object("root");
    auto* first = new Hierarchy_Object(root, "first");
    auto* second = new Hierarchy_Object(root, "second");
    auto* third = new Hierarchy_Object(root, "third");
    root->First_Child = first;
    first->Next_Sibling = second;
    second->Next_Sibling = third;
    second->Local_Sphere[3] = 4.5;
    auto* joint = new Aim_Joint("join", second, 1.0f, 2.0f);
    // The joint is spliced in where second was: first now leads to it, it leads on to third, and
    // second hangs below it.
    EXPECT_EQ(first->Next_Sibling, joint);
    EXPECT_EQ(joint->Next_Sibling, third);
    EXPECT_EQ(joint->Parent, root);
    EXPECT_EQ(joint->First_Child, second);
    EXPECT_EQ(second->Parent, joint);
    // Left in place, this link would make third a child of the joint as well as its sibling.
    EXPECT_EQ(second->Next_Sibling, nullptr);
    EXPECT_EQ(joint->Local_Sphere[3], 4.5);
    EXPECT_EQ(joint->Get_Ref(), 2u);  // the tree's link and the creator
    EXPECT_EQ(joint->Aim_Flags, AIM_RETURNING);
    EXPECT_EQ(joint->Pitch_Step, 1.0f);
    EXPECT_EQ(joint->Yaw_Step, 2.0f);
    // This is 85 degrees in radians, while yaw may go a full half turn.
    EXPECT_FLOAT_EQ(joint->Pitch_Max, 1.4835297f);
    EXPECT_FLOAT_EQ(joint->Yaw_Min, -3.14159265f);
    joint->Release();
    root->Release();
}

TEST(Aim_Joint, A_First_Child_Is_Replaced_In_The_Parents_Link) {
    auto* root = new Hierarchy_Object("root");
    auto* only = new Hierarchy_Object(root, "only");
    root->First_Child = only;
    auto* joint = new Aim_Joint("join", only, 1.0f, 1.0f);
    // With no sibling before the frame, the link to change is the parent's First_Child instead of
    // a Next_Sibling.
    EXPECT_EQ(root->First_Child, joint);
    joint->Release();
    root->Release();
}

// The yaw after each Move toward a target at the joint's height.
struct Yaw_Case {
    // Radians per Move, not per second: a Move of 0.05 s with step 1 turns a whole radian. The
    // bearing is in degrees and the yaws are in radians.
    float step;
    double bearing;
    std::vector<double> yaws;
};

TEST(Aim_Joint, Yaw_Converges_By_Its_Step) {
    const Yaw_Case cases[] = {
        {10.0f, 40, {40 * PI / 180, 40 * PI / 180}}, {10.0f, -120, {-120 * PI / 180}},
        {1.0f, 90, {1.0, PI / 2, PI / 2}},           {1.0f, -90, {-1.0, -PI / 2}},
        {0.25f, 30, {0.25, 0.5, 30 * PI / 180}},
    };
    // With step 1 and bearing 90, 1.5708 radians are needed: the first Move turns 1.0, the second
    // the remaining 0.5708, and the third stays there. A negative bearing turns the other way by
    // the same rule.
    for (const Yaw_Case& c : cases) {
        Joint_Rig rig(c.step);
        rig.Place_Target(c.bearing, 0);
        rig.joint->Track(rig.target);
        for (size_t i = 0; i < c.yaws.size(); ++i) {
            rig.joint->Move(0.05);
            EXPECT_NEAR(rig.joint->Yaw, c.yaws[i], 1e-5) << c.bearing << " move " << i;
            EXPECT_NEAR(rig.joint->Pitch, 0, 1e-6);
        }
    }
}

TEST(Aim_Joint, Pitch_Moves_By_The_Sine_Of_The_Elevation_Left) {
    Joint_Rig rig(10.0f);
    rig.Place_Target(0, 30);
    rig.joint->Track(rig.target);
    rig.joint->Move(0.05);
    EXPECT_NEAR(rig.joint->Pitch, -0.5, 1e-6);  // the step is d.y, the sine of 30 degrees
    // On aim is already set, although about 0.0236 radians are still missing.
    EXPECT_TRUE(rig.joint->Aim_Flags & AIM_ON_AIM);
    // After the first Move 0.5236 - 0.5 = 0.0236 radians remain. The sine of so small an angle is
    // almost the angle itself, so the second Move all but closes the gap and the third holds.
    // Looking up is a negative pitch.
    const double expected[] = {-0.5235, -0.5236};
    for (double pitch : expected) {
        rig.joint->Move(0.05);
        EXPECT_NEAR(rig.joint->Pitch, pitch, 1e-4);
    }
    EXPECT_NEAR(rig.joint->Yaw, 0, 1e-6);
}

TEST(Aim_Joint, The_Limits_Hold_The_Angles_And_Leave_On_Aim_To_The_Steps) {
    Joint_Rig rig(10.0f);
    // All four limits are 45 degrees, short of both the bearing of 120 and the elevation of 60.
    rig.joint->Set_Limits(-0.78539807f, 0.78539807f, -0.78539807f, 0.78539807f);
    rig.Place_Target(120, 60);
    rig.joint->Track(rig.target);
    for (int i = 0; i < 3; ++i) {
        rig.joint->Move(0.05);
        EXPECT_FLOAT_EQ(rig.joint->Yaw, 0.78539807f) << i;
        // On aim does not mean that the joint points at the target: the yaw is stuck at 45 degrees
        // with the target at 120, and the flag is still set.
        EXPECT_TRUE(rig.joint->Aim_Flags & AIM_ON_AIM) << i;
    }
    EXPECT_GE(rig.joint->Pitch, -0.78539807f);
}

TEST(Aim_Joint, A_Point_On_The_Forward_Axis_Turns_Nothing) {
    Joint_Rig rig(10.0f);
    rig.joint->Set_Aim_Point(0, 0, -50);
    EXPECT_EQ(rig.joint->Aim_Flags, AIM_TRACKING);
    // Raised by hand, so that the Move below can be seen to leave it alone.
    rig.joint->Aim_Flags |= AIM_ON_AIM;
    rig.joint->Move(0.05);
    EXPECT_EQ(rig.joint->Yaw, 0.0f);
    EXPECT_EQ(rig.joint->Pitch, 0.0f);
    EXPECT_TRUE(rig.joint->Aim_Flags & AIM_ON_AIM);  // only a computed turn clears it
    EXPECT_EQ(rig.muzzle->Moves, 1);
}

TEST(Aim_Joint, Without_A_Target_It_Swings_Back_To_Rest) {
    Joint_Rig rig(1.0f);
    rig.Place_Target(90, 0);
    rig.joint->Track(rig.target);
    rig.joint->Move(0.05);
    // Two Moves of at most one radian are needed to cover the 90 degrees before the return starts.
    rig.joint->Move(0.05);
    EXPECT_NEAR(rig.joint->Yaw, PI / 2, 1e-5);
    rig.joint->Return_To_Rest();
    EXPECT_EQ(rig.joint->Target, nullptr);
    // The joint holds a reference while tracking and gives it back at once, without waiting for
    // the next Move.
    EXPECT_EQ(rig.target->Get_Ref(), 1u);
    // The way back uses the same step: 1.5708 - 1 = 0.5708, then 0. The returning flag falls in
    // the Move that reaches rest, and a further Move changes nothing.
    const double yaws[] = {PI / 2 - 1.0, 0, 0};
    const bool returning[] = {true, false, false};
    for (int i = 0; i < 3; ++i) {
        rig.joint->Move(0.05);
        EXPECT_NEAR(rig.joint->Yaw, yaws[i], 1e-5) << i;
        EXPECT_EQ(bool(rig.joint->Aim_Flags & AIM_RETURNING), returning[i]) << i;
    }
    EXPECT_EQ(rig.joint->Aim_Flags & (AIM_TRACKING | AIM_ON_AIM), 0u);
}

TEST(Aim_Joint, A_Target_That_Goes_Away_Ends_Tracking_Without_Moving_The_Children) {
    Joint_Rig rig(10.0f);
    rig.Place_Target(45, 0);
    rig.joint->Track(rig.target);
    EXPECT_EQ(rig.target->Get_Ref(), 2u);
    rig.joint->Move(0.05);
    EXPECT_EQ(rig.muzzle->Moves, 1);
    // The joint is not told of this; it notices at its next Move, which drops the reference,
    // switches to returning and ends without moving the muzzle.
    rig.target->Deactivate();
    rig.joint->Move(0.05);
    EXPECT_EQ(rig.muzzle->Moves, 1);
    EXPECT_EQ(rig.joint->Target, nullptr);
    EXPECT_EQ(rig.target->Get_Ref(), 1u);
    EXPECT_EQ(rig.joint->Aim_Flags & (AIM_TRACKING | AIM_RETURNING), AIM_RETURNING);
    // The Move after that is an ordinary return step and reaches the children again.
    rig.joint->Move(0.05);
    EXPECT_EQ(rig.muzzle->Moves, 2);
}

TEST(Aim_Joint, The_Local_Rotation_Is_Built_From_Pitch_And_Yaw) {
    Joint_Rig rig(10.0f);
    rig.Place_Target(30, 20);
    rig.joint->Track(rig.target);
    rig.joint->Move(0.05);
    // The angles are read back from the joint because one Move does not bring the pitch exactly to
    // 20 degrees.
    double p = rig.joint->Pitch, y = rig.joint->Yaw;
    // This is the pitch rotation about x multiplied by the yaw rotation about y, in that order;
    // with both angles at zero it is the identity. Swapping the factors would move the zero from
    // the first row's middle to the second row's start.
    const double rows[3][3] = {
        {std::cos(y), 0, std::sin(y)},
        {std::sin(p) * std::sin(y), std::cos(p), -std::sin(p) * std::cos(y)},
        {-std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rig.joint->Matrix.m[r][c], rows[r][c], 1e-12);
}

}  // namespace
