/*
 * Keeps a camera on an orbit around a target object and glides it there as keys are pressed.
 * Drive_Camera_Controller turns the keyboard snapshot into motion bits, Apply_Motion shifts the
 * wanted yaw, pitch and distance, and Update passes these through the filters and builds the view
 * matrix. The filters carry state between calls, so Update should run once per frame; an extra
 * call would hasten the glide.
 */
#include "Landshaper/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "render/camera.h"
#include "render/scene_object.h"
#include "util/key_state.h"
#include "util/matrix_4x3.h"
#include "util/numeric.h"

Camera_Controller::Camera_Controller() {
    Yaw_Filter.Init(CAMERA_FILTER_DAMPING, CAMERA_FILTER_PERIOD);
    Pitch_Filter.Init(CAMERA_FILTER_DAMPING, CAMERA_FILTER_PERIOD);
    Distance_Filter.Init(CAMERA_FILTER_DAMPING, CAMERA_FILTER_PERIOD);
}

Orbit_Camera_Controller::Orbit_Camera_Controller(double pitch_minimum, double pitch_maximum,
                                                 double pitch_step, double yaw_wrap,
                                                 double yaw_step, double distance_maximum,
                                                 double zoom_step)
    : Pitch_Step(pitch_step),
      Pitch_Minimum(pitch_minimum),
      Pitch_Maximum(pitch_maximum),
      Yaw_Step(yaw_step),
      Yaw_Wrap(yaw_wrap),
      Zoom_Step(std::clamp(zoom_step, 0.05, 1.0)),
      Distance_Maximum(std::clamp(distance_maximum, 2.0, 100.0)) {
    // At rest at the starting distance, so that a new view does not swing in.
    Distance_Filter.y1 = Distance_Filter.y2 = Distance;
}

// Opposite bits are handled in turn, so they cancel except at a limit: at the highest pitch, up
// changes nothing and down still lowers it. Yaw wraps instead of stopping: with a wrap of
// 628.31844, a step from 314.14 to about 314.18 yields about -314.13.
void Orbit_Camera_Controller::Apply_Motion(unsigned bits) {
    if (bits & CAMERA_YAW_LEFT) Yaw = IEEE_Remainder(Yaw - Yaw_Step, Yaw_Wrap);
    if (bits & CAMERA_YAW_RIGHT) Yaw = IEEE_Remainder(Yaw + Yaw_Step, Yaw_Wrap);
    if (bits & CAMERA_PITCH_UP) Pitch = std::min(Pitch + Pitch_Step, Pitch_Maximum);
    if (bits & CAMERA_PITCH_DOWN) Pitch = std::max(Pitch - Pitch_Step, Pitch_Minimum);
    if (bits & CAMERA_ZOOM_IN) Distance = std::max(Distance - Zoom_Step, CAMERA_DISTANCE_MINIMUM);
    if (bits & CAMERA_ZOOM_OUT) Distance = std::min(Distance + Zoom_Step, Distance_Maximum);
}

void Orbit_Camera_Controller::Update(Camera* camera, Scene_Object* target) {
    Matrix_4x3 target_matrix = *target->Get_Matrix();
    Vector_3D centre(target->Local_Sphere[0], target->Local_Sphere[1], target->Local_Sphere[2]);
    target_matrix.Transform_Points(&centre, &centre, 1);
    // The radius stays in the target's local units, because the offset built from it is multiplied
    // by the target's matrix below.
    double radius = target->Local_Sphere[3];

    // The filters advance even when no key is down, which lets the camera finish its glide after a
    // release.
    double p = Pitch_Filter.Step(Pitch);
    double d = Distance_Filter.Step(Distance);
    double y = Yaw_Filter.Step(Yaw);

    Matrix_4x3 tilt;  // Rx(p), moved out along its own z axis
    tilt.m[1][1] = std::cos(p), tilt.m[1][2] = -std::sin(p);
    tilt.m[2][1] = std::sin(p), tilt.m[2][2] = std::cos(p);
    // With radius 2 and distance 10, pitch 0 puts the camera at (0, 0, 20) and a pitch of 30
    // degrees at about (0, 10, 17.3).
    tilt.m[3][0] = 0, tilt.m[3][1] = radius * d * std::sin(p),
    tilt.m[3][2] = radius * d * std::cos(p);
    Matrix_4x3 turn;  // Ry(y)
    turn.m[0][0] = std::cos(y), turn.m[0][2] = std::sin(y);
    turn.m[2][0] = -std::sin(y), turn.m[2][2] = std::cos(y);
    // The orbit turns about the sphere's centre, not the object's origin. This must follow
    // Transform_Points, which needs the original translation.
    target_matrix.m[3][0] = centre.x, target_matrix.m[3][1] = centre.y,
    target_matrix.m[3][2] = centre.z;

    Matrix_4x3 frame;
    // Translations sit in row 3, so the left factor acts first: tilt and offset, then yaw, then
    // the target's own matrix.
    Matrix_Multiply(frame, tilt, turn);
    Matrix_Multiply(frame, frame, target_matrix);
    camera->Set_View_Matrix(frame);
}

void Orbit_Camera_Controller::Update_Over_Terrain(Camera* camera, Scene_Object* target, Terrain*) {
    Update(camera, target);
}

unsigned Camera_Motion_Bits() {
    struct Key_Bits {
        uint8_t key;
        unsigned with_alt, without_alt;
    };
    // Alt selects the column, so an arrow never yields its camera bit and its plain bit together;
    // Home and End without Alt add nothing.
    static constexpr Key_Bits Keys[] = {
        {VK_RIGHT, CAMERA_YAW_RIGHT, CAMERA_ARROW_RIGHT},
        {VK_LEFT, CAMERA_YAW_LEFT, CAMERA_ARROW_LEFT},
        {VK_UP, CAMERA_PITCH_UP, CAMERA_ARROW_UP},
        {VK_DOWN, CAMERA_PITCH_DOWN, CAMERA_ARROW_DOWN},
        {VK_HOME, CAMERA_ZOOM_IN, 0},
        {VK_END, CAMERA_ZOOM_OUT, 0},
    };
    bool alt = Key_Down_In_Snapshot(VK_MENU);
    unsigned bits = 0;
    for (const Key_Bits& entry : Keys)
        if (Key_Down_In_Snapshot(entry.key)) bits |= alt ? entry.with_alt : entry.without_alt;
    return bits;
}

void Drive_Camera_Controller(Camera_Controller* controller, Camera* camera, Scene_Object* target,
                             Terrain* terrain) {
    // Motion comes first so that a key press already counts in this frame's placement.
    controller->Apply_Motion(Camera_Motion_Bits());
    controller->Update_Over_Terrain(camera, target, terrain);
}
