// The unit's pose, hiding, speed command, weapon selection and firing switches, and what the
// script built-ins set on it.
#include <algorithm>

#include "objects/ai_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/path_follower.h"
#include "objects/unit.h"
#include "objects/weapon.h"

namespace {
// Below this the unit does not drag, and steering has no effect.
constexpr double DRAG_THRESHOLD = 0.00001;
}  // namespace

// Hidden_Byte takes the request, while Applied_Hidden tells which state the layer flag was last
// given, so repeating a call neither touches the flag nor pins the unit again.
void Unit::Set_Hidden(bool hidden) {
    Hidden_Byte = hidden;
    if (static_cast<uint8_t>(hidden) == Applied_Hidden) return;
    if (hidden) Layer_Flags |= LAYER_HIDDEN;
    else Layer_Flags &= ~LAYER_HIDDEN;
    Applied_Hidden = hidden;
    // Hiding pins the unit where it stands; showing it again does not unpin it.
    if (hidden) Pin_Position(Translation_Of(Matrix));
}

bool Unit::Is_Hidden() { return Hidden_Byte != 0; }

// Moves the translation row and takes the pin point and the pilot's home along, so neither still
// refers to the old place. Pinned itself is not changed.
void Unit::Set_Position(const Vector_3D& point) {
    Matrix.m[3][0] = point.x;
    Matrix.m[3][1] = point.y;
    Matrix.m[3][2] = point.z;
    Layer_Flags |= UNIT_MOVED_LAYER_BIT;
    Hidden_Byte = 0;
    Pin_Point = point;
    if (AI) AI->Set_Home(Pin_Point);
    Update_World_Spheres();
}

void Unit::Set_Pose(const Matrix_4x3& matrix) {
    Matrix = matrix;
    Set_Position(Translation_Of(matrix));
}

// Unlike Set_Pose, this leaves the pin point, the pilot's home and the world spheres as they were.
void Unit::Set_Pose_Silently(const Matrix_4x3& matrix) {
    Matrix = matrix;
    Layer_Flags |= UNIT_MOVED_LAYER_BIT;
    Hidden_Byte = 0;
}

Matrix_4x3* Unit::Copy_World_Matrix(Matrix_4x3* out) {
    *out = Matrix;
    return out;
}

void Unit::Pin_Position(const Vector_3D& point) {
    Pinned = 1;
    Pin_Point = point;
}

void Unit::Pin_Position() { Pin_Position(Translation_Of(Matrix)); }

void Unit::Unpin_Position() { Pinned = 0; }

double Unit::Get_Speed() { return Speed_Filter.y1; }

// Reverse is limited like forward; Maximum_Speed must not be negative, since std::clamp needs
// ordered bounds.
void Unit::Set_Speed_Command(float speed) {
    Commanded_Speed = std::clamp(speed, -Maximum_Speed, Maximum_Speed);
}

// Works from the filtered speed, not the command just set. With Drag_Factor 0.01, speed 10,
// Turn_Cap 0.5, Agility 0.8 and full steering, the drag of 1 is capped to 0.5, giving a side value
// of 0.5 and a turn of 0.3.
void Unit::Compute_Movement(float steering, float throttle) {
    Set_Speed_Command(Maximum_Speed * throttle);
    double speed = Get_Speed();
    double drag = Drag_Factor * speed * speed;
    if (drag < DRAG_THRESHOLD) steering = 0;
    drag = std::min(drag, static_cast<double>(Turn_Cap));
    Side_Value = static_cast<float>(drag * steering);
    Turn_Value = static_cast<float>((Agility - drag) * steering);
    Motion_Matrix.Set_Euler(Turn_Value, 0, 0, Translation_Of(Motion_Matrix));
}

void Unit::Change_Weapon() {
    if (Hard_Point_Count < 2 || !Weapons) return;
    Weapon* previous = Current_Weapon_Object();
    if (previous) {
        previous->Deselect();
        previous->Set_Trigger(false);
    }
    // Current_Weapon counts from 1, so with three mounted weapons the step from 3 goes to 4 and
    // wraps to 1.
    if (++Current_Weapon > Mounted_Count) Current_Weapon = 1;
    if (Weapon* next = Current_Weapon_Object()) next->Select();
    if (previous && previous->Target) previous->Set_Target(nullptr);
}

void Unit::Set_Weapon_Constraints(float, float, float, float) {}

bool Unit::Start_Firing() {
    Firing = !Weapons_Locked;
    return Firing;
}

void Unit::Stop_Firing() { Firing = 0; }

void Unit::Cease_Fire() {
    Firing = 0;
    if (!Weapons) return;
    // The weapon array has a fixed number of slots, so a larger hard-point count must not drive
    // the loop past its end.
    int count = std::min(Hard_Point_Count, UNIT_WEAPON_SLOTS);
    for (int i = 0; i < count; ++i) {
        if (Weapon* weapon = Weapons[i]) {
            weapon->Set_Trigger(false);
            weapon->Set_Target(nullptr);
        }
    }
}

void Unit::On_Link_Released() {}

void Unit::Release_Targets() {
    for (Unit* linked : Linked_Objects)
        if (linked) linked->On_Link_Released();
    if (!Weapons) return;
    int count = std::min(Hard_Point_Count, UNIT_WEAPON_SLOTS);
    for (int i = 0; i < count; ++i)
        if (Weapon* weapon = Weapons[i]) weapon->Set_Target(nullptr);
}

float Unit::Max_Speed() const { return Maximum_Speed; }

void Unit::Set_Throttle(float throttle) {
    if (AI) AI->Throttle = throttle;
}

void Unit::Pause_Path(float time) {
    if (AI && AI->Follower) AI->Follower->Pause(time);
}

void Unit::Set_Forward_Stick_Lock(bool locked) { Forward_Stick_Locked = locked; }

void Unit::Set_Weapons_Locked(bool locked) { Weapons_Locked = locked; }

void Unit::Set_Free_Range(bool on, float range) {
    if (!AI) return;
    if (on) {
        AI->Free_Range = range;
        AI->Free_Range_Flag = 1;
    } else {
        // The range keeps its last value; only the flag is cleared.
        AI->Free_Range_Flag = 0;
    }
}

void Unit::Set_Rotation(float x, float y, float z) {
    Matrix_4x3 pose;
    // The current translation goes into the new matrix, so the unit turns in place, and Set_Pose
    // then refreshes what depends on the position.
    pose.Set_Euler(x, y, z, Translation_Of(Matrix));
    Set_Pose(pose);
}
