// The editor views' camera controllers: the orbit controller circles a target object (the
// current brush in the terrain view, a marker in the object view) at a distance proportional to
// the target's size, turned by yaw and pitch. The keys move three target values; three
// second-order filters glide the camera towards them, so it moves smoothly. The view that makes
// a controller owns and deletes it.
#pragma once

#include "util/second_order_filter.h"

class Camera;
class Scene_Object;
class Terrain;

// The motion bits that Drive_Camera_Controller builds from the keyboard snapshot.
constexpr unsigned CAMERA_YAW_RIGHT = 0x01;   // Alt + Right arrow
constexpr unsigned CAMERA_YAW_LEFT = 0x02;    // Alt + Left arrow
constexpr unsigned CAMERA_PITCH_UP = 0x04;    // Alt + Up arrow
constexpr unsigned CAMERA_PITCH_DOWN = 0x08;  // Alt + Down arrow
constexpr unsigned CAMERA_ZOOM_IN = 0x10;     // Alt + Home
constexpr unsigned CAMERA_ZOOM_OUT = 0x20;    // Alt + End
// The arrows without Alt, which move the brush instead; the orbit controller ignores them.
constexpr unsigned CAMERA_ARROW_RIGHT = 0x40;
constexpr unsigned CAMERA_ARROW_LEFT = 0x80;
constexpr unsigned CAMERA_ARROW_UP = 0x100;
constexpr unsigned CAMERA_ARROW_DOWN = 0x200;

// The filters' damping and period, in frames.
constexpr double CAMERA_FILTER_DAMPING = 0.1;
constexpr double CAMERA_FILTER_PERIOD = 32;

class Camera_Controller {
public:
    Camera_Controller();
    virtual ~Camera_Controller() = default;
    Camera_Controller(const Camera_Controller&) = delete;
    Camera_Controller& operator=(const Camera_Controller&) = delete;

    // Places the camera for this frame.
    virtual void Update(Camera* camera, Scene_Object* target) = 0;
    // The same over a terrain (or none).
    virtual void Update_Over_Terrain(Camera* camera, Scene_Object* target, Terrain* terrain) = 0;
    // Moves the target values by the motion bits.
    virtual void Apply_Motion(unsigned bits) = 0;

    Second_Order_Filter Yaw_Filter;
    Second_Order_Filter Pitch_Filter;
    Second_Order_Filter Distance_Filter;
};

class Orbit_Camera_Controller : public Camera_Controller {
public:
    // The zoom step is kept within [0.05, 1] and the distance maximum within [2, 100]; the
    // smallest distance is 1. The distance starts at 10, with its filter at rest there.
    Orbit_Camera_Controller(double pitch_minimum, double pitch_maximum, double pitch_step,
                            double yaw_wrap, double yaw_step, double distance_maximum,
                            double zoom_step);

    // Steps each filter once towards its target value and sets the camera's view matrix: the
    // camera sits at the target's sphere centre c plus (0, r d sin p, r d cos p), turned by
    // the yaw and by the target's own rotation, r the target's sphere radius, d the distance.
    void Update(Camera* camera, Scene_Object* target) override;
    // As Update: the views pass no terrain, and the camera is placed the same over one.
    void Update_Over_Terrain(Camera* camera, Scene_Object* target, Terrain* terrain) override;
    void Apply_Motion(unsigned bits) override;

    double Yaw = 0;        // radians
    double Pitch = 0;      // radians
    double Distance = 10;  // times the target's radius
    double Pitch_Step;
    double Pitch_Minimum;
    double Pitch_Maximum;
    double Yaw_Step;
    double Yaw_Wrap;  // the yaw is kept within half of it either way
    double Zoom_Step;
    double Distance_Maximum;
};

// The smallest orbit distance factor.
constexpr double CAMERA_DISTANCE_MINIMUM = 1.0;

// The orbit of the editor's views: pitch from -30 to 80 degrees in steps of 2.5, yaw in steps
// of 2.5 degrees, the distance factor up to 200 (kept as 100) in steps of 0.25.
constexpr double VIEW_PITCH_MINIMUM = -0.5235987;
constexpr double VIEW_PITCH_MAXIMUM = 1.3962632;
constexpr double VIEW_PITCH_STEP = 0.043633225;
constexpr double VIEW_YAW_WRAP = 628.31844;
constexpr double VIEW_YAW_STEP = 0.043633225;
constexpr double VIEW_DISTANCE_MAXIMUM = 200.0;
constexpr double VIEW_ZOOM_STEP = 0.25;

// The motion bits of the keyboard snapshot (Key_State).
unsigned Camera_Motion_Bits();
// The views' per-frame step: the motion bits of the keyboard snapshot, then the controller's
// Apply_Motion and Update_Over_Terrain.
void Drive_Camera_Controller(Camera_Controller* controller, Camera* camera, Scene_Object* target,
                             Terrain* terrain);
