// The orbit camera controller: its key bits, the limits of its three targets, and where it
// places the camera around a target.
#include "Landshaper/camera_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "render/scene_object.h"
#include "support/test_camera.h"
#include "util/key_state.h"

namespace {

// Tests the orbit camera controller in three stages: held keys to motion bits, motion bits to the
// pitch, yaw and distance targets, and those targets to the camera's place. Hold fills the global
// keyboard snapshot that Drive_Camera_Controller acts on, while some tests call Apply_Motion or
// Update directly to look at one stage alone. The fixture supplies the camera, its buffer and the
// target object, and empties the snapshot before and after each test.
Orbit_Camera_Controller Editor_Controller() {
    return Orbit_Camera_Controller(VIEW_PITCH_MINIMUM, VIEW_PITCH_MAXIMUM, VIEW_PITCH_STEP,
                                   VIEW_YAW_WRAP, VIEW_YAW_STEP, VIEW_DISTANCE_MAXIMUM,
                                   VIEW_ZOOM_STEP);
}

class Camera_Controller_Test : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(Key_State, 0, sizeof Key_State);
        buffer = test_support::Make_Camera_Buffer();
        camera = new test_support::Test_Camera(buffer);
        target = new Scene_Object(nullptr, 1);
    }
    void TearDown() override {
        std::memset(Key_State, 0, sizeof Key_State);
        // Given up in the reverse order of SetUp, so the fixture's hold on the buffer outlasts the
        // camera that was made on it.
        target->Release();
        camera->Release();
        buffer->Release();
    }
    // Replaces the whole set of held keys, so a second call also lets go of the keys of the first.
    void Hold(std::initializer_list<uint8_t> keys) {
        std::memset(Key_State, 0, sizeof Key_State);
        for (uint8_t key : keys) Key_State[key] = KEY_DOWN_BIT;
    }

    Graphic_Buffer* buffer = nullptr;
    test_support::Test_Camera* camera = nullptr;
    Scene_Object* target = nullptr;
};

TEST_F(Camera_Controller_Test, Alt_Turns_The_Arrows_Home_And_End_Into_Camera_Motion) {
    struct Case {
        std::initializer_list<uint8_t> keys;
        unsigned bits;
    };
    // Alt chooses between two sets of bits: with it the arrows turn the camera, without it they
    // give the separate arrow bits. Home and End count with Alt only, and Alt alone gives nothing.
    // Keys held together have their bits combined.
    for (const Case& c : {
             Case{{VK_MENU, VK_RIGHT}, CAMERA_YAW_RIGHT},
             Case{{VK_MENU, VK_LEFT}, CAMERA_YAW_LEFT},
             Case{{VK_MENU, VK_UP}, CAMERA_PITCH_UP},
             Case{{VK_MENU, VK_DOWN}, CAMERA_PITCH_DOWN},
             Case{{VK_MENU, VK_HOME}, CAMERA_ZOOM_IN},
             Case{{VK_MENU, VK_END}, CAMERA_ZOOM_OUT},
             Case{{VK_MENU, VK_UP, VK_END}, CAMERA_PITCH_UP | CAMERA_ZOOM_OUT},
             Case{{VK_RIGHT}, CAMERA_ARROW_RIGHT},
             Case{{VK_LEFT, VK_DOWN}, CAMERA_ARROW_LEFT | CAMERA_ARROW_DOWN},
             Case{{VK_UP}, CAMERA_ARROW_UP},
             Case{{VK_HOME, VK_END}, 0},
             Case{{VK_MENU}, 0},
         }) {
        Hold(c.keys);
        EXPECT_EQ(Camera_Motion_Bits(), c.bits);
    }
}

TEST_F(Camera_Controller_Test, Holding_Alt_Up_Raises_The_Pitch_To_Its_Maximum_And_No_Further) {
    auto controller = Editor_Controller();
    Hold({VK_MENU, VK_UP});
    for (int frame = 0; frame < 40; ++frame) {
        Drive_Camera_Controller(&controller, camera, target, nullptr);
        // Checked after each frame, so a pitch that passed the limit and was then pulled back
        // would fail as well.
        EXPECT_LE(controller.Pitch, VIEW_PITCH_MAXIMUM);
    }
    EXPECT_EQ(controller.Pitch, VIEW_PITCH_MAXIMUM);
    Hold({VK_MENU, VK_DOWN});
    for (int frame = 0; frame < 60; ++frame)
        Drive_Camera_Controller(&controller, camera, target, nullptr);
    // The way down starts from the maximum and crosses the whole range. The exact comparison holds
    // because the pitch is set to the limit itself, not left at the last full step before it.
    EXPECT_EQ(controller.Pitch, VIEW_PITCH_MINIMUM);
}

TEST_F(Camera_Controller_Test, End_And_Home_Zoom_In_Quarter_Steps_Between_1_And_100) {
    auto controller = Editor_Controller();
    EXPECT_EQ(controller.Distance_Maximum, 100.0) << "200 is kept as 100";
    Hold({VK_MENU, VK_END});
    Drive_Camera_Controller(&controller, camera, target, nullptr);
    EXPECT_EQ(controller.Distance, 10.25);
    // The rest of the way out is 89.75, or 359 steps of 0.25, so 400 frames reach the limit and go
    // on pushing against it. The way back from 100 to 1 takes 396 steps, which 400 frames only
    // just cover.
    for (int frame = 0; frame < 400; ++frame)
        Drive_Camera_Controller(&controller, camera, target, nullptr);
    EXPECT_EQ(controller.Distance, 100.0);
    Hold({VK_MENU, VK_HOME});
    for (int frame = 0; frame < 400; ++frame)
        Drive_Camera_Controller(&controller, camera, target, nullptr);
    EXPECT_EQ(controller.Distance, 1.0);
}

TEST_F(Camera_Controller_Test, The_Constructor_Keeps_Zoom_Step_And_Distance_Within_Their_Limits) {
    // The last two arguments are the distance maximum and the zoom step. Here 1.0 is lifted to 2.0
    // and 0.01 to 0.05; below, 500.0 comes down to 100.0 and 3.0 to 1.0.
    Orbit_Camera_Controller small(0, 1, 0.1, 10, 0.1, 1.0, 0.01);
    EXPECT_EQ(small.Zoom_Step, 0.05);
    EXPECT_EQ(small.Distance_Maximum, 2.0);
    Orbit_Camera_Controller large(0, 1, 0.1, 10, 0.1, 500.0, 3.0);
    EXPECT_EQ(large.Zoom_Step, 1.0);
    EXPECT_EQ(large.Distance_Maximum, 100.0);
    EXPECT_EQ(large.Distance, 10.0);
}

TEST_F(Camera_Controller_Test, The_Yaw_Stays_Within_Half_Its_Wrap) {
    // A wrap of 1.0 keeps the yaw between -0.5 and 0.5, and a step of 0.3 crosses that edge on the
    // second turn.
    Orbit_Camera_Controller controller(0, 1, 0.1, 1.0, 0.3, 100, 0.25);
    controller.Apply_Motion(CAMERA_YAW_RIGHT);
    controller.Apply_Motion(CAMERA_YAW_RIGHT);
    EXPECT_NEAR(controller.Yaw, -0.4, 1e-12);  // 0.6 wraps to 0.6 - 1
    // Opposite bits in one call cancel: the two steps of 0.3 leave the yaw at -0.4.
    controller.Apply_Motion(CAMERA_YAW_LEFT | CAMERA_YAW_RIGHT);
    EXPECT_NEAR(controller.Yaw, -0.4, 1e-12);
    controller.Apply_Motion(CAMERA_YAW_LEFT);
    EXPECT_NEAR(controller.Yaw, 0.3, 1e-12);  // -0.7 wraps to -0.7 + 1
}

// Left and Up still give their arrow bits here, and the controller has to ignore them. The
// expected values are the ones a new controller starts with.
TEST_F(Camera_Controller_Test, Arrows_Without_Alt_Leave_The_Camera_Alone) {
    auto controller = Editor_Controller();
    Hold({VK_LEFT, VK_UP, VK_HOME});
    for (int frame = 0; frame < 5; ++frame)
        Drive_Camera_Controller(&controller, camera, target, nullptr);
    EXPECT_EQ(controller.Yaw, 0.0);
    EXPECT_EQ(controller.Pitch, 0.0);
    EXPECT_EQ(controller.Distance, 10.0);
}

TEST_F(Camera_Controller_Test, A_New_Controller_Sits_Ten_Radii_Out_Along_The_Targets_Z_Axis) {
    target->Matrix.Set_Euler(0.5, 0, 0, Vector_3D(100, 7, 50));
    // The sphere is in the object's own frame, with its centre at (1, 2, 0) and a radius of 2. The
    // distance counts in radii, so the starting 10 puts the camera 10 * 2 = 20 units from the
    // centre.
    target->Local_Sphere[0] = 1, target->Local_Sphere[1] = 2, target->Local_Sphere[2] = 0;
    target->Local_Sphere[3] = 2;
    auto controller = Editor_Controller();
    // No key is held, so the targets keep their starting values and a single frame already puts
    // the camera in place, with no glide to wait for.
    Drive_Camera_Controller(&controller, camera, target, nullptr);

    Vector_3D centre(1, 2, 0);
    target->Matrix.Transform_Points(&centre, &centre, 1);
    Vector_3D z_axis(target->Matrix.m[2][0], target->Matrix.m[2][1], target->Matrix.m[2][2]);
    EXPECT_NEAR(camera->Position.x, centre.x + 20 * z_axis.x, 1e-6);
    EXPECT_NEAR(camera->Position.y, centre.y, 1e-6) << "at the centre's height";
    EXPECT_NEAR(camera->Position.z, centre.z + 20 * z_axis.z, 1e-6);
    // The camera looks back along the target's z axis: its own z row is the target's.
    Matrix_4x3 frame;
    // The inverse leads from the camera to the world, so its rows are the camera's axes in world
    // space and can be compared with the target's rows.
    camera->World_To_Camera.Rigid_Inverse(frame);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(frame.m[2][i], target->Matrix.m[2][i], 1e-9);
}

TEST_F(Camera_Controller_Test, The_Camera_Glides_Towards_A_New_Pitch) {
    // With a radius of 1 the distance of 10 is also 10 units, so the camera settles at a height of
    // 10 * sin(pitch) and a z of 10 * cos(pitch).
    target->Local_Sphere[3] = 1;
    auto controller = Editor_Controller();
    // Changes only the target pitch, once; the camera itself moves in the Update calls that
    // follow.
    controller.Apply_Motion(CAMERA_PITCH_UP);
    double previous = 0;
    for (int frame = 0; frame < 10; ++frame) {
        controller.Update(camera, target);
        double height = camera->Position.y;
        EXPECT_GT(height, previous) << "frame " << frame;
        // The limit is one and a half times the final height, which leaves room for an overshoot
        // but not for a runaway.
        EXPECT_LT(height, 10 * std::sin(VIEW_PITCH_STEP) * 1.5);
        previous = height;
    }
    for (int frame = 0; frame < 300; ++frame) controller.Update(camera, target);
    EXPECT_NEAR(camera->Position.y, 10 * std::sin(VIEW_PITCH_STEP), 1e-6);
    EXPECT_NEAR(camera->Position.z, 10 * std::cos(VIEW_PITCH_STEP), 1e-6);
}

}  // namespace
