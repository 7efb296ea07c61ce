// A frame put into a model tree directly above another frame (a weapon's muzzle, a unit's
// weapon anchor) so that the frame and everything below it turn toward a target object or an
// aim point. The joint keeps a pitch and a yaw, turns each by at most a fixed step per Move,
// holds them within its limits and rebuilds its local rotation from them; without a target it
// swings back to its rest direction, the forward (-z) axis of its parent's space.
#pragma once

#include <cstdint>

#include "render/hierarchy_object.h"
#include "util/vector_3d.h"

// Flags.
constexpr uint32_t AIM_TRACKING = 1u << 0;   // aims at the target or the aim point
constexpr uint32_t AIM_ON_AIM = 1u << 1;     // the last step reached the wanted direction
constexpr uint32_t AIM_RETURNING = 1u << 2;  // swings back to rest

class Aim_Joint : public Hierarchy_Object {
public:
    // A joint named name, put above frame (Insert_Above), returning to rest, with the given
    // largest turns per Move (radians). The tree's link to the joint holds a reference of its
    // own, so the creator keeps the one it gets.
    Aim_Joint(const char* name, Hierarchy_Object* frame, float pitch_step, float yaw_step);
    // Releases the target.
    ~Aim_Joint() override;

    // One tracking or returning step (independent of the time step), then the first child and
    // the next sibling move.
    void Move(double time_step) override;

    // The joint takes frame's place among its parent's children (and its sibling chain) and
    // frame becomes its only child; the joint copies frame's local bounding sphere.
    void Insert_Above(Hierarchy_Object* frame);
    void Set_Limits(float pitch_min, float pitch_max, float yaw_min, float yaw_max);
    // Aims at the world point; the target is dropped.
    void Set_Aim_Point(double x, double y, double z);
    // Aims at the centre of object's world bounding sphere, holding a reference of its own.
    void Track(Scene_Object* object);
    // Drops the target and swings back to rest.
    void Return_To_Rest();

    uint32_t Aim_Flags = AIM_RETURNING;
    float Pitch_Step = 0, Yaw_Step = 0;
    float Pitch = 0, Yaw = 0;
    float Pitch_Min = 0, Pitch_Max = 0, Yaw_Min = 0, Yaw_Max = 0;
    Vector_3D Rest_Direction{0, 0, -1};
    Vector_3D Aim_Point;
    Scene_Object* Target = nullptr;  // one reference, or null when aiming at a point

private:
    // Turns toward the direction d, given in the joint's own frame; true when both angles
    // reached it within one step.
    bool Turn_Toward(const Vector_3D& d);
};
