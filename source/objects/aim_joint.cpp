/*
 * Turns a frame of a model tree toward a point or back to rest in bounded pitch and yaw steps. The
 * public setters pick the mode by keeping just one of the tracking and returning flags, and Move
 * acts on it. Move brings the wanted direction into the joint's own frame, and Turn_Toward reduces
 * the remaining error and rebuilds Matrix before the children move.
 */
#include "objects/aim_joint.h"

#include <algorithm>
#include <cmath>

#include "util/numeric.h"

namespace {

// The limits a new joint gets: pitch within 85 degrees either way, yaw the whole turn.
constexpr float NEW_PITCH_LIMIT = 1.4835297f;
constexpr float HALF_TURN_F = 3.14159265f;
constexpr float QUARTER_TURN_F = 0.78539816f;
constexpr double HALF_TURN = 3.14159265;  // the yaw error is measured against this
constexpr double TWO_PI = 6.283185307179586;
// The aim point lies on the forward axis when d.z + 1 is at most this (tracking) ...
constexpr double ON_AXIS = 0.00001;
// ... and the joint is at rest when it is at most this (returning).
constexpr double AT_REST = 0.0001;

}  // namespace

Aim_Joint::Aim_Joint(const char* name, Hierarchy_Object* frame, float pitch_step, float yaw_step)
    : Hierarchy_Object(name), Pitch_Step(pitch_step), Yaw_Step(yaw_step) {
    Add_Ref();  // the tree's link to the joint
    Set_Limits(-QUARTER_TURN_F, QUARTER_TURN_F, -HALF_TURN_F, HALF_TURN_F);
    Set_Limits(-NEW_PITCH_LIMIT, NEW_PITCH_LIMIT, -HALF_TURN_F, HALF_TURN_F);
    if (frame) Insert_Above(frame);
}

Aim_Joint::~Aim_Joint() { Release_Reference(Target); }

void Aim_Joint::Insert_Above(Hierarchy_Object* frame) {
    Hierarchy_Object* parent = frame->Parent;
    Parent = parent;
    // Read before frame's link is cleared, or the later siblings would be lost. Children A, F, B
    // become A, J, B with F under J.
    Next_Sibling = frame->Next_Sibling;
    First_Child = frame;
    frame->Parent = this;
    frame->Next_Sibling = nullptr;
    if (parent) {
        if (parent->First_Child == frame) {
            parent->First_Child = this;
        } else {
            for (Hierarchy_Object* before = parent->First_Child; before;
                 before = before->Next_Sibling) {
                if (before->Next_Sibling == frame) {
                    before->Next_Sibling = this;
                    break;
                }
            }
        }
    }
    std::copy(frame->Local_Sphere, frame->Local_Sphere + 4, Local_Sphere);
}

// The angles are not clamped here; new limits take hold at the next Turn_Toward.
void Aim_Joint::Set_Limits(float pitch_min, float pitch_max, float yaw_min, float yaw_max) {
    Pitch_Min = pitch_min;
    Pitch_Max = pitch_max;
    Yaw_Min = yaw_min;
    Yaw_Max = yaw_max;
}

void Aim_Joint::Set_Aim_Point(double x, double y, double z) {
    Aim_Point = Vector_3D(x, y, z);
    Aim_Flags = (Aim_Flags | AIM_TRACKING) & ~AIM_RETURNING;
    // Move prefers a target and would overwrite the point with its centre.
    Release_Reference(Target);
}

void Aim_Joint::Track(Scene_Object* object) {
    if (!object) {
        Return_To_Rest();
        return;
    }
    // Added before the release, so tracking the same object again cannot drop its last reference.
    object->Add_Ref();
    Release_Reference(Target);
    Target = object;
    Aim_Flags = (Aim_Flags | AIM_TRACKING) & ~AIM_RETURNING;
}

void Aim_Joint::Return_To_Rest() {
    Aim_Flags = (Aim_Flags & ~AIM_TRACKING) | AIM_RETURNING;
    Release_Reference(Target);
}

bool Aim_Joint::Turn_Toward(const Vector_3D& d) {
    // d has unit length, so d.y serves as a small-angle pitch error. With a step of 0.05, d.y =
    // 0.3 lowers Pitch by 0.05 and is not reached; 0.02 lowers it by 0.02 and is.
    double pitch_change = std::min(std::fabs(d.y), double(Pitch_Step)) * Sign(-d.y);
    bool pitch_reached = std::fabs(d.y) < Pitch_Step;
    double bearing = std::atan2(d.x, d.z);
    // Straight ahead is -z, where the bearing is half a turn. d = (0.1, 0, -0.995) has a bearing
    // near 3.04, so the error is 0.1 toward positive yaw.
    double error = HALF_TURN - std::fabs(bearing);
    double yaw_change = std::min(error, double(Yaw_Step)) * Sign(bearing);
    bool yaw_reached = error < Yaw_Step;

    // Wrapped before clamping: a yaw of 3.1 + 0.1 becomes about -3.08, so full-turn limits do not
    // stop it at the half turn.
    double pitch = IEEE_Remainder(Pitch + pitch_change, TWO_PI);
    double yaw = IEEE_Remainder(Yaw + yaw_change, TWO_PI);
    Pitch = std::min(std::max(float(pitch), Pitch_Min), Pitch_Max);
    Yaw = std::min(std::max(float(yaw), Yaw_Min), Yaw_Max);

    double sp = std::sin(double(Pitch)), cp = std::cos(double(Pitch));
    double sy = std::sin(double(Yaw)), cy = std::cos(double(Yaw));
    double rows[3][3] = {{cy, 0, sy}, {sp * sy, cp, -sp * cy}, {-cp * sy, sp, cp * cy}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) Matrix.m[row][column] = rows[row][column];
    return pitch_reached && yaw_reached;
}

void Aim_Joint::Move(double time_step) {
    if (Aim_Flags & AIM_TRACKING) {
        if (Target) {
            if (!Target->Is_Active()) {
                Return_To_Rest();
                return;  // this call moves neither the children nor the siblings
            }
            Aim_Point = Vector_3D(Target->World_Sphere[0], Target->World_Sphere[1],
                                  Target->World_Sphere[2]);
        }
        Matrix_4x3 world, to_joint;
        Get_Frame_Matrix(&world, this, nullptr);
        world.Rigid_Inverse(to_joint);
        Vector_3D d;
        to_joint.Transform_Points(&d, &Aim_Point, 1);
        d.Scale(Inverse_Sqrt(Vector_Dot(&d, &d)));
        // d.z + 1 is about half the squared angle off the axis, so 0.00001 means roughly 0.0045
        // radians. Within that the joint holds still and AIM_ON_AIM keeps its value.
        if (d.z + 1 > ON_AXIS) {
            Aim_Flags &= ~AIM_ON_AIM;
            if (Turn_Toward(d)) Aim_Flags |= AIM_ON_AIM;
        }
    } else if (Aim_Flags & AIM_RETURNING) {
        Aim_Flags &= ~AIM_ON_AIM;
        Vector_3D d;
        // Rest_Direction is in the parent's space, so undoing the joint's own rotation is enough.
        Matrix.Inverse_Rotate_Vector(d, Rest_Direction);
        if (d.z + 1 > AT_REST && Turn_Toward(d)) Aim_Flags &= ~AIM_RETURNING;
    }
    if (First_Child) First_Child->Move(time_step);
    if (Next_Sibling) Next_Sibling->Move(time_step);
}
