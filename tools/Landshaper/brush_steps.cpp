/*
 * Turns the mouse's pixel offsets into a world step along the camera's axes, adds it to the
 * brush's translation and lets the terrain supply the final height.
 */
#include "Landshaper/brush_steps.h"

#include "Landshaper/brush.h"
#include "Landshaper/editor_input.h"
#include "render/camera.h"
#include "terrain/terrain.h"

namespace {

constexpr double MOUSE_STEP_PER_PIXEL = 0.01;
constexpr double SLIDE_LOWEST = 0;
constexpr double SLIDE_HIGHEST = 4063;

double Clamp_Slide(double value) {
    return value <= SLIDE_LOWEST ? SLIDE_LOWEST : value > SLIDE_HIGHEST ? SLIDE_HIGHEST : value;
}

}  // namespace

Vector_3D Camera_Step_To_World(const Camera* camera, double x, double z) {
    Vector_3D step(x, 0, z);
    if (!camera) return step;
    Matrix_4x3 frame;
    // The inverse leads from camera space to the world; a step is a direction, so it is rotated
    // without the camera's position.
    camera->World_To_Camera.Rigid_Inverse(frame);
    frame.Rotate_Vector(step, step);
    return step;
}

bool Slide_Brush_With_Mouse(Brush* brush, Terrain* terrain, const Camera* camera) {
    if (Mouse_Offset_X == 0 && Mouse_Offset_Y == 0) return false;
    // Offsets of (100, -50) pixels give the camera step (1, 0, 0.5).
    Vector_3D step = Camera_Step_To_World(camera, Mouse_Offset_X * MOUSE_STEP_PER_PIXEL,
                                          -Mouse_Offset_Y * MOUSE_STEP_PER_PIXEL);
    double* at = brush->Matrix.m[3];
    at[0] = Clamp_Slide(at[0] + step.x);
    at[1] += step.y;
    at[2] = Clamp_Slide(at[2] + step.z);
    if (terrain) {
        double plane[4];
        at[1] = terrain->Ground_Height(at[0], at[1], at[2], plane);
    }
    return true;
}
