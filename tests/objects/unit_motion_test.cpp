// Units moving and turning frame by frame: the per-frame step and move under a fake clock (a
// table of frame times), turning toward points, pinning, hiding, spinning frames, the
// untrackable countdown, the player's drive, timed orders and collision segments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/ai_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/object_collider.h"
#include "objects/player_controls.h"
#include "objects/unit.h"
#include "unit_fixture.h"

namespace {

using objects_test::Unit_Test;

constexpr double PI = 3.14159265358979;

// The way the unit faces: the negative third axis of its world matrix.
Vector_3D Facing(const Unit& unit) {
    return Vector_3D(-unit.Matrix.m[2][0], -unit.Matrix.m[2][1], -unit.Matrix.m[2][2]);
}

// The yaw at which the unit sees the point (0 straight ahead).
float Yaw_To(const Unit& unit, const Vector_3D& point) {
    Vector_3D offset = Vector_Subtract(Translation_Of(unit.Matrix), point);
    float yaw = 0, pitch = 0;
    Direction_To_Yaw_Pitch(unit.Matrix, offset, yaw, pitch);
    return yaw;
}

// A follower that records the poses it is handed.
class Recording_Follower : public AI_Follower {
public:
    void Follow_Pose(const Matrix_4x3& pose, double time_step) override {
        poses.push_back(Translation_Of(pose));
        steps.push_back(time_step);
    }
    void Refresh() override { ++refreshes; }
    std::vector<Vector_3D> poses;
    std::vector<double> steps;
    int refreshes = 0;
};

TEST_F(Unit_Test, Each_Frame_Moves_The_Unit_By_Its_Motion_Over_The_Frame_Time) {
    // Each frame the motion's translation (per second, in the unit's own axes) is set, the
    // update scales it by the frame time and the move applies it. The unit faces +x.
    Unit* unit = Make("");
    Matrix_4x3 pose;
    pose.Set_Euler(PI / 2, 0, 0, Vector_3D(100, 5, 200));
    unit->Set_Pose(pose);
    unit->Unpin_Position();
    struct Frame {
        double dt;
        Vector_3D motion;  // per second, own axes
        Vector_3D expected;
    };
    const Frame frames[] = {
        {0.04, {0, 0, -10}, {100.4, 5, 200}},  // forward is world +x
        {0.10, {0, 0, -10}, {101.4, 5, 200}},
        {0.50, {2, 0, 0}, {101.4, 5, 201}},  // own +x is world +z
        {0.25, {0, 4, 0}, {101.4, 6, 201}},
        {0.00, {0, 0, -10}, {101.4, 6, 201}},
    };
    for (const Frame& f : frames) {
        unit->Motion_Matrix.Set_Euler(0, 0, 0, f.motion);
        unit->Update(f.dt);
        unit->Move(f.dt);
        EXPECT_NEAR(unit->Matrix.m[3][0], f.expected.x, 1e-9) << f.dt;
        EXPECT_NEAR(unit->Matrix.m[3][1], f.expected.y, 1e-9) << f.dt;
        EXPECT_NEAR(unit->Matrix.m[3][2], f.expected.z, 1e-9) << f.dt;
        EXPECT_FLOAT_EQ(unit->Turn_Step, static_cast<float>(f.dt * unit->Turn_Rate));
    }
    // Motion left in the matrix keeps shrinking by the frame time.
    unit->Motion_Matrix.m[3][2] = -8;
    unit->Update(0.5);
    unit->Update(0.5);
    EXPECT_EQ(unit->Motion_Matrix.m[3][2], -2);
    unit->Release();
}

TEST_F(Unit_Test, A_Limited_Turn_Toward_A_Point_Aside_Takes_One_Turn_Step_And_Stops) {
    Unit* unit = Make("");
    unit->Update(0.1);  // turn step 0.1 x 2.3561946
    const float step = unit->Turn_Step;
    ASSERT_NEAR(step, 0.23561946f, 1e-6);
    const Vector_3D aside(50, 0, 0);  // a quarter turn to the side
    unit->Set_Speed_Command(5);
    unit->Turn_Toward(aside, 1.0f, true);
    EXPECT_EQ(unit->Commanded_Speed, 0.0f);
    unit->Move(0.1);
    EXPECT_NEAR(Yaw_To(*unit, aside), PI / 2 - step, 1e-6);
    // Turning on, the unit faces the point after seven steps (pi/2 / step = 6.67).
    int steps = 1;
    while (std::fabs(Yaw_To(*unit, aside)) > 1e-6 && steps < 20) {
        unit->Turn_Toward(aside, 1.0f, true);
        unit->Move(0.1);
        ++steps;
    }
    EXPECT_EQ(steps, 7);
    // The last step was within the turn step: with the throttle.
    EXPECT_FLOAT_EQ(unit->Commanded_Speed, unit->Maximum_Speed);
    Vector_3D facing = Facing(*unit);
    EXPECT_NEAR(facing.x, 1, 1e-9);
    EXPECT_NEAR(facing.z, 0, 1e-9);
    unit->Release();
}

TEST_F(Unit_Test, A_Pinned_Unit_Turns_Only_When_The_Turn_Unpins_It) {
    Unit* unit = Make("");
    unit->Pin_Position(Vector_3D(0, 0, 0));
    unit->Update(0.1);
    const Vector_3D aside(50, 0, 0);
    // A limited turn keeps the pin, and a pinned unit keeps its orientation.
    unit->Turn_Toward(aside, 1.0f, true);
    EXPECT_EQ(unit->Pinned, 1);
    unit->Move(0.1);
    EXPECT_NEAR(Yaw_To(*unit, aside), PI / 2, 1e-6);
    // A turn within the step (or without limit) lets go of the pin.
    unit->Turn_Toward(aside, 1.0f, false);
    EXPECT_EQ(unit->Pinned, 0);
    unit->Move(0.1);
    EXPECT_NEAR(Yaw_To(*unit, aside), 0, 1e-6);
    unit->Release();
}

TEST_F(Unit_Test, An_Unlimited_Turn_Faces_The_Point_At_Once_With_The_Throttle) {
    Unit* unit = Make("");
    unit->Set_Position(Vector_3D(10, 0, 10));
    const Vector_3D point(0, 3, 20);
    unit->Turn_Toward(point, 0.5f, false);
    EXPECT_FLOAT_EQ(unit->Commanded_Speed, 6.672f);
    EXPECT_EQ(unit->Pinned, 0);
    unit->Move(0.04);
    EXPECT_NEAR(Yaw_To(*unit, point), 0, 1e-6);
    // Only the yaw turns: the unit stays upright.
    EXPECT_NEAR(unit->Matrix.m[1][1], 1, 1e-12);
    unit->Release();
}

TEST_F(Unit_Test, Turning_Toward_A_Point_Behind_Backs_Toward_It) {
    struct Case {
        Vector_3D point;
        bool limit;
        float expected_speed;  // x the maximum speed
        double expected_yaw_after;
    };
    // From the origin facing -z; the turn step is 0.1 x 2.3561946.
    const Case cases[] = {
        {{0, 0, 30}, false, -1.0f, PI},   // straight behind: no turn, backing up
        {{30, 0, 30}, false, -1.0f, PI},  // behind to the side: the back turns to it
        {{30, 0, 30}, true, 0.0f, 3 * PI / 4 + 0.23561946},  // limited: one step, stopped
        {{30, 0, -30}, false, 1.0f, 0},                      // in front: an ordinary turn
    };
    for (const Case& c : cases) {
        Unit* unit = Make("");
        unit->Set_Position(Vector_3D(0, 0, 0));
        unit->Update(0.1);
        unit->Turn_Toward_Point(c.point, 1.0f, c.limit);
        EXPECT_EQ(unit->Pinned, 0);
        EXPECT_FLOAT_EQ(unit->Commanded_Speed, c.expected_speed * unit->Maximum_Speed);
        unit->Move(0.1);
        float yaw = Yaw_To(*unit, c.point);
        // A yaw of pi and of -pi are the same.
        double difference = std::remainder(yaw - c.expected_yaw_after, 2 * PI);
        EXPECT_NEAR(difference, 0, 1e-6) << c.point.x << " " << c.point.z << " " << c.limit;
        unit->Release();
    }
}

TEST_F(Unit_Test, A_Pinned_Unit_Stays_At_Its_Pin_Point_And_Keeps_Its_Orientation) {
    Unit* unit = Make("");
    unit->Set_Position(Vector_3D(7, 1, -3));
    unit->Pin_Position(Vector_3D(7, 1, -3));
    unit->Motion_Matrix.Set_Euler(0.5, 0, 0, Vector_3D(0, 0, -25));
    for (double dt : {0.04, 0.1, 1.0}) {
        unit->Update(dt);
        unit->Move(dt);
        EXPECT_EQ(Translation_Of(unit->Matrix).x, 7);
        EXPECT_EQ(Translation_Of(unit->Matrix).y, 1);
        EXPECT_EQ(Translation_Of(unit->Matrix).z, -3);
        EXPECT_EQ(unit->Matrix.m[0][0], 1.0);  // the motion's turn is not applied
        EXPECT_EQ(unit->Matrix.m[2][2], 1.0);
    }
    unit->Unpin_Position();
    unit->Motion_Matrix.Set_Euler(0.5, 0, 0, Vector_3D(0, 0, -25));
    unit->Move(0.1);
    EXPECT_NEAR(unit->Matrix.m[0][0], std::cos(0.5), 1e-12);
    EXPECT_NE(Translation_Of(unit->Matrix).z, -3);
    unit->Release();
}

TEST_F(Unit_Test, A_Hidden_Unit_Stays_Hidden_And_Moves_Nothing_Below_It) {
    Unit* unit = Sample("walker.stf");
    auto* follower = new Recording_Follower;
    follower->Add_Ref();
    unit->AI->Add_Follower(follower);
    unit->Set_Position(Vector_3D(1, 2, 3));
    unit->Unpin_Position();
    unit->Update(0.1);
    unit->Move(0.1);
    ASSERT_EQ(follower->poses.size(), 1u);
    EXPECT_EQ(follower->poses[0].z, 3);
    EXPECT_EQ(follower->steps[0], 0.1);

    unit->Set_Hidden(true);
    const float step = unit->Turn_Step;
    unit->Motion_Matrix.Set_Euler(0, 0, 0, Vector_3D(0, 0, -10));
    for (int frame = 0; frame < 3; ++frame) {
        unit->Update(0.5);
        unit->Move(0.5);
    }
    // Hidden through every update: the hide is not undone, nothing is stepped, and the move
    // keeps the unit at the point where it was pinned when it hid; the followers wait.
    EXPECT_TRUE(unit->Is_Hidden());
    EXPECT_TRUE(unit->Layer_Flags & LAYER_HIDDEN);
    EXPECT_EQ(unit->Turn_Step, step);
    EXPECT_EQ(unit->Motion_Matrix.m[3][2], -10);
    EXPECT_EQ(Translation_Of(unit->Matrix).z, 3);
    EXPECT_EQ(follower->poses.size(), 1u);

    // A pose shows it again; the next update applies that to the hidden layer bit.
    unit->Set_Pose(unit->Matrix);
    EXPECT_TRUE(unit->Layer_Flags & LAYER_HIDDEN);
    unit->Update(0.1);
    EXPECT_FALSE(unit->Layer_Flags & LAYER_HIDDEN);
    unit->Move(0.1);
    EXPECT_EQ(follower->poses.size(), 2u);
    unit->Release();
    EXPECT_EQ(follower->Release(), 0u);
}

TEST_F(Unit_Test, Spinning_Frames_Turn_About_Their_Own_Third_Axis) {
    Unit* unit = Sample("walker.stf");
    Hierarchy_Object* rotor = unit->Find_Frame("za");
    ASSERT_NE(rotor, nullptr);
    ASSERT_EQ(unit->Spinning_Frames[0].Frame, rotor);
    const Matrix_4x3 before = rotor->Matrix;
    unit->Update(0.2);
    unit->Update(0.2);
    Matrix_4x3 turn, expected;
    turn.Set_Euler(0, 0, 0.75 * 0.2, Vector_3D());
    Matrix_Multiply(expected, turn, before);
    Matrix_Multiply(expected, turn, expected);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(rotor->Matrix.m[r][c], expected.m[r][c], 1e-12);
    // A disabled record stands still.
    unit->Spinning_Frames[0].Enabled = 0;
    const Matrix_4x3 stopped = rotor->Matrix;
    unit->Update(0.2);
    EXPECT_EQ(rotor->Matrix.m[0][0], stopped.m[0][0]);
    unit->Release();
}

TEST_F(Unit_Test, The_Untrackable_Countdown_Runs_Out_With_The_Frames) {
    Unit* unit = Make("");
    unit->Untrackable_Countdown = 0.5f;
    unit->Flags |= UNIT_HOMING_MARK;
    struct Step {
        double dt;
        float left;
        bool untrackable;
    };
    const Step steps[] = {
        {0.2, 0.3f, true}, {0.2, 0.1f, true}, {0.2, -0.1f, false}, {0.2, 0.0f, false}};
    for (const Step& s : steps) {
        unit->Update(s.dt);
        EXPECT_NEAR(unit->Untrackable_Countdown, s.left, 1e-6);
        EXPECT_EQ(unit->Is_Untrackable(), s.untrackable);
    }
    EXPECT_FALSE(unit->Flags & UNIT_HOMING_MARK);
    // A unit that is not untrackable keeps its mark.
    unit->Flags |= UNIT_HOMING_MARK;
    unit->Update(0.2);
    EXPECT_TRUE(unit->Flags & UNIT_HOMING_MARK);
    unit->Release();
}

TEST_F(Unit_Test, The_Player_Drive_Comes_From_The_Four_Axes) {
    struct Case {
        float axes[4];
        Vector_3D motion;  // the motion's translation
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0}},  // unbound axes: the unit stands
        {{-0.25f, 0, -0.1f, 0}, {0.25, 0, 0.5}},
        {{0.5f, 0.5f, 0.25f, 0.5f}, {-0.5, 0, -2.5}},  // each limited to -0.5
        {{-1, -1, -1, 0}, {2, 0, 5}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) Player_Controls.Axis[i] = c.axes[i];
        Unit* unit = Make("");
        unit->Apply_Player_Controls(0, 0, 0.5);
        EXPECT_NEAR(unit->Motion_Matrix.m[3][0], c.motion.x, 1e-6);
        EXPECT_NEAR(unit->Motion_Matrix.m[3][1], c.motion.y, 1e-6);
        EXPECT_NEAR(unit->Motion_Matrix.m[3][2], c.motion.z, 1e-6);
        EXPECT_EQ(unit->Motion_Matrix.m[0][0], 1.0);
        // The stored drive is scaled by the frame time.
        EXPECT_NEAR(unit->Drive.z, c.motion.z * 0.5, 1e-6);
        unit->Release();
    }
    Player_Controls = Player_Control_Axes();
}

TEST_F(Unit_Test, Timed_Orders_Start_Then_Run_Down) {
    Unit* unit = Make("");
    Timed_Order order{ORDER_NEW, 0.25};
    struct Step {
        double dt;
        int32_t state;
        double left;
    };
    const Step steps[] = {{0.125, ORDER_RUNNING, 0.25},  // a new order only starts
                          {0.125, ORDER_RUNNING, 0.125},
                          {0.125, ORDER_FINISHED, 0.0}};  // no time left is finished
    for (const Step& s : steps) {
        EXPECT_EQ(unit->Step_Timed_Order(&order, s.dt), &order);
        EXPECT_EQ(order.State, s.state);
        EXPECT_NEAR(order.Time_Left, s.left, 1e-12);
    }
    Timed_Order other{ORDER_RUNNING, 10};
    unit->Step_Timed_Order_2(&other, 1);
    EXPECT_EQ(other.Time_Left, 9);
    EXPECT_EQ(unit->Cancel_Order(&other)->State, ORDER_FINISHED);
    unit->Release();
}

TEST_F(Unit_Test, Forces_Add_Up_And_Segments_End_At_The_Count) {
    Unit* unit = Make("");
    unit->Add_Force(1, 2, 3);
    unit->Add_Force(-0.5, 0, 1);
    EXPECT_EQ(unit->Force.x, 0.5);
    EXPECT_EQ(unit->Force.z, 4);
    EXPECT_EQ(unit->Force_Pending, 1);

    unit->Segment_Starts[0] = Vector_3D(0, 1, 0);
    unit->Segment_Ends[0] = Vector_3D(0, 3, 0);
    Vector_3D a, b;
    EXPECT_TRUE(unit->Get_Collision_Segment(0, &a, &b));
    EXPECT_EQ(a.y, 1);
    EXPECT_EQ(b.y, 3);
    EXPECT_FALSE(unit->Get_Collision_Segment(1, &a, &b));
    EXPECT_FALSE(unit->Get_Collision_Segment(-1, &a, &b));
    unit->Segment_Count = 99;  // never past the eight pairs the unit holds
    EXPECT_TRUE(unit->Get_Collision_Segment(7, &a, &b));
    EXPECT_FALSE(unit->Get_Collision_Segment(8, &a, &b));

    double f1 = 0, f2 = 0;
    unit->Get_Unit_Factors(&f1, &f2);
    EXPECT_EQ(f1, 1.0);
    EXPECT_EQ(f2, 1.0);
    EXPECT_TRUE(unit->Can_Turn());
    EXPECT_TRUE(unit->Can_Move());
    unit->Release();
}

TEST_F(Unit_Test, Climbing_Goes_Onto_The_Highest_Support_Within_Reach) {
    struct Support {
        int32_t kind;
        double height;
    };
    struct Case {
        std::vector<Support> chain;
        int32_t mode;
        double motion_y;  // the unit stands at height 10
    };
    const Case cases[] = {
        {{{CONTACT_STEP, 11.5}}, 0, 1.5},  // a step within reach
        {{{CONTACT_STEP, 12.5}}, 0, 0},    // too high a step
        {{{CONTACT_SURFACE, 20}}, 0, 10},  // any floor above
        {{{CONTACT_SURFACE, 5}}, 0, 0},    // nothing below counts
        {{{CONTACT_STEP, 11}, {CONTACT_SURFACE, 14}, {CONTACT_STEP, 11.9}}, 0, 4},
        {{{CONTACT_STEP, 11}, {CONTACT_SURFACE, 14}}, MOVEMENT_MODE_FIRST_SUPPORT, 1},
        {{{CONTACT_WATER, 30}}, 0, 0},  // water is no support
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<Contact_Record> records(c.chain.size());
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].Kind = c.chain[i].kind;
            records[i].Point.y = c.chain[i].height;
            if (i + 1 < records.size()) records[i].Next = &records[i + 1];
        }
        Unit* unit = Make("");
        unit->Matrix.m[3][1] = 10;
        unit->Motion_Matrix.m[3][1] = 99;
        unit->Movement_Mode = c.mode;
        unit->Climb_Onto(records.empty() ? nullptr : &records[0]);
        EXPECT_DOUBLE_EQ(unit->Motion_Matrix.m[3][1], c.motion_y) << c.chain.size();
        unit->Release();
    }
}

}  // namespace
