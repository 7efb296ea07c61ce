// How a unit moves and turns each frame: the per-frame step and move, turning toward points,
// the player's drive, timed orders and the collision segments the proxies read.
#include <algorithm>
#include <cmath>

#include "objects/ai_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/object_collider.h"
#include "objects/player_controls.h"
#include "objects/unit.h"
#include "util/numeric.h"

namespace {
// |yaw| from here on: the point lies behind, and the unit backs toward it.
constexpr double QUARTER_TURN = 1.570796325;
// A step this much above the unit (or more) is too high to climb.
constexpr double STEP_REACH = 2.0;
// The player's axes drive back at most this fast; the forward axis counts five times.
constexpr double PLAYER_AXIS_MIN = -0.5;
constexpr double PLAYER_FORWARD_SCALE = 5.0;
}  // namespace

// Hides nothing by itself, so Update keeps whatever hidden state it finds.
bool Unit::Hide_Test() { return false; }

// Prepares the frame's motion, which Move then applies. A hidden unit returns early, so its
// countdown stands still and its frames stop spinning.
void Unit::Update(double time_step) {
    // A unit hidden from outside stays hidden: the test can only add to it.
    Set_Hidden(Hide_Test() || Is_Hidden());
    if (Is_Hidden()) return;
    Turn_Step = static_cast<float>(time_step * Turn_Rate);
    Spin_Frames(time_step);
    // The homing mark is cleared on every update while the countdown runs, including the one that
    // takes it to zero or below; the next update sets it to exactly 0.
    if (Untrackable_Countdown > 0) {
        Untrackable_Countdown = static_cast<float>(Untrackable_Countdown - time_step);
        Flags &= ~UNIT_HOMING_MARK;
    } else {
        Untrackable_Countdown = 0;
    }
    // Turns the motion's translation from a rate into this step's distance: 4 per second over 0.05
    // becomes 0.2. It scales in place, so a translation not set anew before the next update would
    // be scaled again.
    for (int axis = 0; axis < 3; ++axis) Motion_Matrix.m[3][axis] *= time_step;
    Hierarchy_Object::Update(time_step);
}

void Unit::Spin_Frames(double time_step) {
    for (const Spinning_Frame& spinning : Spinning_Frames) {
        if (!spinning.Frame || !spinning.Enabled) continue;
        Matrix_4x3 turn;
        turn.Set_Euler(0, 0, spinning.Rate * time_step, Vector_3D());
        Matrix_Multiply(spinning.Frame->Matrix, turn, spinning.Frame->Matrix);
    }
}

// A pinned unit has only its position overwritten: it keeps its heading and ignores Motion_Matrix.
// Followers are moved last, from the matrix just computed.
void Unit::Move(double time_step) {
    if (Pinned) {
        Matrix.m[3][0] = Pin_Point.x;
        Matrix.m[3][1] = Pin_Point.y;
        Matrix.m[3][2] = Pin_Point.z;
    } else {
        Matrix_Multiply(Matrix, Motion_Matrix, Matrix);
    }
    if (Is_Hidden()) return;
    if (First_Child) First_Child->Move(time_step);
    if (Next_Sibling) Next_Sibling->Move(time_step);
    if (AI) AI->Move_Followers(Matrix, time_step);
}

// Forces add up over several calls, and the flag marks that there is something to apply.
void Unit::Add_Force(double dx, double dy, double dz) {
    Force.x += dx;
    Force.y += dy;
    Force.z += dz;
    Force_Pending = 1;
}

bool Unit::Is_Untrackable() { return Untrackable_Countdown > 0; }

Timed_Order* Unit::Cancel_Order(Timed_Order* order) {
    order->State = ORDER_FINISHED;
    return order;
}

// The first call only starts the order and takes no time off it. With Time_Left 1.0 and steps of
// 0.5, the third call finishes it. A cancelled order stays finished, because only ORDER_NEW leads
// to ORDER_RUNNING.
Timed_Order* Unit::Step_Timed_Order(Timed_Order* order, double time_step) {
    if (order->State == ORDER_NEW) {
        order->State = ORDER_RUNNING;
        return order;
    }
    order->Time_Left -= time_step;
    if (!(order->Time_Left > 0)) order->State = ORDER_FINISHED;
    return order;
}

Timed_Order* Unit::Step_Timed_Order_2(Timed_Order* order, double time_step) {
    return Unit::Step_Timed_Order(order, time_step);
}

// Rebuilds the rotation but carries over the translation, so a movement already set survives the
// turn.
void Unit::Apply_Turn(double yaw) {
    Motion_Matrix.Set_Euler(yaw, 0, 0, Translation_Of(Motion_Matrix));
}

void Unit::Get_Unit_Factors(double* a, double* b) {
    *a = 1.0;
    *b = 1.0;
}

bool Unit::Can_Turn() { return true; }

bool Unit::Can_Move() { return true; }

void Unit::Turn_Toward(const Vector_3D& point, float throttle, bool limit) {
    Vector_3D offset = Vector_Subtract(Translation_Of(Matrix), point);
    float yaw = 0, pitch = 0;
    Direction_To_Yaw_Pitch(Matrix, offset, yaw, pitch);
    // With a Turn_Step of 0.1, a yaw of 0.4 turns by 0.1 and the unit gets no throttle; it drives
    // only once the remaining angle fits in one step. Without limit it turns the whole way at
    // once.
    if (limit && std::fabs(yaw) > Turn_Step) {
        yaw = static_cast<float>(Sign(yaw) * Turn_Step);
        Compute_Movement(0, 0);
    } else {
        Unpin_Position();
        Compute_Movement(0, throttle);
    }
    Can_Turn();
    Apply_Turn(yaw);
}

// Unlike Turn_Toward, this unpins the unit even when it only turns on the spot.
void Unit::Turn_Toward_Point(const Vector_3D& point, float speed, bool limit) {
    Unpin_Position();
    Vector_3D offset = Vector_Subtract(Translation_Of(Matrix), point);
    float yaw = 0, pitch = 0;
    Direction_To_Yaw_Pitch(Matrix, offset, yaw, pitch);
    Can_Turn();
    // The yaw is wrapped before the limit is tested, so a unit backing up is held to the wrapped
    // angle, not the original one.
    if (std::fabs(yaw) >= QUARTER_TURN) {
        yaw = static_cast<float>(Wrap_Half_Turn(yaw));
        speed = -speed;
    }
    if (limit && std::fabs(yaw) > Turn_Step) {
        yaw = static_cast<float>(Sign(yaw) * Turn_Step);
        Compute_Movement(0, 0);
    } else {
        Compute_Movement(0, speed);
    }
    Apply_Turn(yaw);
}

// The axes are negated, then floored but not capped. A forward sum of -0.8 gives 0.8 and a drive
// of 4.0; a sum of 0.8 stops at -0.5 and gives -2.5.
void Unit::Apply_Player_Controls(double, double, double time_step) {
    const float* axis = Player_Controls.Axis;
    double x = std::max(-static_cast<double>(axis[0] + axis[1]), PLAYER_AXIS_MIN);
    double z = std::max(-static_cast<double>(axis[2] + axis[3]), PLAYER_AXIS_MIN);
    Drive = Vector_3D(x, 0, PLAYER_FORWARD_SCALE * z);
    // The matrix takes the drive as a rate, before Drive itself is scaled to this step's distance.
    Motion_Matrix.Set_Euler(0, 0, 0, Drive);
    Drive.Scale(time_step);
}

// Finds the highest support and sets the vertical motion to reach it. The search starts at the
// unit's own height, so it never lowers the unit, and an empty chain gives 0.
void Unit::Climb_Onto(const Contact_Record* first) {
    const double current = Matrix.m[3][1];
    double height = current;
    // The chain comes from the contact pool; it holds at most all of its records.
    int left = CONTACT_RECORD_COUNT;
    for (const Contact_Record* record = first; record && left > 0; record = record->Next, --left) {
        const double support = record->Point.y;
        // Surfaces count at any height, steps only within reach of the unit's present height, not
        // of the best so far. From 10, a surface at 10.5 and steps at 11.5 and 12.5 give 11.5, a
        // rise of 1.5.
        if (record->Kind == CONTACT_SURFACE && support > height) height = support;
        else if (record->Kind == CONTACT_STEP && support > height &&
                 std::fabs(support - current) < STEP_REACH)
            height = support;
        // In this mode only the first record is looked at, whether or not it raised the height.
        if (Movement_Mode == MOVEMENT_MODE_FIRST_SUPPORT) break;
    }
    Motion_Matrix.m[3][1] = height - current;
}

bool Unit::Get_Collision_Segment(int index, Vector_3D* a, Vector_3D* b) const {
    // The count is also held to the array size; on false, a and b are left untouched.
    if (index < 0 || index >= std::min(Segment_Count, UNIT_COLLISION_SEGMENTS)) return false;
    *a = Segment_Starts[index];
    *b = Segment_Ends[index];
    return true;
}
