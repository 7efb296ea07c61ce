// Handlers of the math, vector, unit and log built-ins. The state built-ins, which need the
// running program, are in builtin_states.cpp.
#include "aisystem/builtin_handlers.h"

#include <cmath>

#include "aisystem/script_log.h"
#include "aisystem/script_unit.h"
#include "aisystem/typed_value.h"
#include "platform/format.h"
#include "platform/random.h"

namespace {

// Degrees to radians as the script built-ins compute it (a float constant).
constexpr float DEGREES_TO_RADIANS = 0.01745329f;

// Sets the type tag together with the value, so a type left in the result earlier cannot be paired
// with the new number. The result is dereferenced unchecked and must not be null; the same holds
// for the two setters below.
void Set_Float_Result(Typed_Value* result, float value) {
    result->Type = QMTYPE_FLOAT;
    result->Set_Float(value);
}

void Set_Int_Result(Typed_Value* result, int32_t value) {
    result->Type = QMTYPE_INT;
    result->Set_Int(value);
}

void Set_Vector_Result(Typed_Value* result, const Script_Vector& v) {
    result->Type = QMTYPE_VECTOR;
    result->Set_Component(0, v.x);
    result->Set_Component(1, v.y);
    result->Set_Component(2, v.z);
}

// The unit a built-in names by its first argument: a unit number or a unit name.
struct Unit_By_Number {
    // The argument's type picks the Find_Unit overload. A missing argument pops as 0, so unit
    // number 0 is then looked up.
    static Script_Unit* Pop(Builtin_Arguments& args) { return Find_Unit(Pop_Int_Arg(args)); }
};
struct Unit_By_Name {
    // A missing or unknown string pops as "", and that is the name looked up.
    static Script_Unit* Pop(Builtin_Arguments& args) { return Find_Unit(Pop_String_Arg(args)); }
};

// Shared body of a By_Number and By_Name pair; Unit_Arg decides how the unit is found. The unit is
// the first script argument and so lies deepest: it must be popped last, or the bytes of the time
// would be taken for it. The cursor is passed by value, so these pops do not move the caller's.
template <typename Unit_Arg>
void Pause_Path(Builtin_Arguments args) {
    float time = Pop_Float_Arg(args);
    if (Script_Unit* unit = Unit_Arg::Pop(args)) unit->Pause_Path(time);
}

template <typename Unit_Arg>
void Lock_Forward_Stick(Builtin_Arguments args) {
    bool locked = Pop_Scalar_Arg(args) != 0;
    Script_Unit* unit = Unit_Arg::Pop(args);
    if (!unit) return;
    // The stick lock and the position pin change together, in both directions.
    unit->Set_Forward_Stick_Lock(locked);
    if (locked) unit->Pin_Position();
    else unit->Unpin_Position();
}

template <typename Unit_Arg>
void Lock_Weapons(Builtin_Arguments args) {
    bool locked = Pop_Scalar_Arg(args) != 0;
    if (Script_Unit* unit = Unit_Arg::Pop(args)) unit->Set_Weapons_Locked(locked);
}

template <typename Unit_Arg>
void Set_Weapon_Constraints(Builtin_Arguments args) {
    // Popped last to first: script arguments (unit, 10, 20, 30, 40) give d = 40, c = 30, b = 20, a
    // = 10. Separate declarators are evaluated left to right; as arguments of one call, the pops
    // would have no fixed order.
    float d = Pop_Float_Arg(args), c = Pop_Float_Arg(args);
    float b = Pop_Float_Arg(args), a = Pop_Float_Arg(args);
    if (Script_Unit* unit = Unit_Arg::Pop(args))
        unit->Set_Weapon_Constraints(a * DEGREES_TO_RADIANS, b * DEGREES_TO_RADIANS,
                                     c * DEGREES_TO_RADIANS, d * DEGREES_TO_RADIANS);
}

// The script order is unit, range, flag, so the flag comes off first although Set_Free_Range takes
// it first.
template <typename Unit_Arg>
void Activate_Free_Range(Builtin_Arguments args) {
    bool on = Pop_Scalar_Arg(args) != 0;
    float range = Pop_Float_Arg(args);
    if (Script_Unit* unit = Unit_Arg::Pop(args)) unit->Set_Free_Range(on, range);
}

// Scripts give the angles in degrees and the unit receives radians: 90 becomes about 1.5708.
template <typename Unit_Arg>
void Set_Rotation(Builtin_Arguments args) {
    float z = Pop_Float_Arg(args), y = Pop_Float_Arg(args), x = Pop_Float_Arg(args);
    if (Script_Unit* unit = Unit_Arg::Pop(args))
        unit->Set_Rotation(x * DEGREES_TO_RADIANS, y * DEGREES_TO_RADIANS, z * DEGREES_TO_RADIANS);
}

}  // namespace

// Reads no argument and leaves the result as it was, so a caller finds there whatever it held
// before.
void Builtin_Stub(Builtin_Arguments, Typed_Value*) {}

// The angle is in radians here and in the cosine and tangent, unlike the unit rotations, which
// convert from degrees.
void Builtin_Sin(Builtin_Arguments args, Typed_Value* result) {
    Set_Float_Result(result, std::sin(Pop_Float_Arg(args)));
}
void Builtin_Cos(Builtin_Arguments args, Typed_Value* result) {
    Set_Float_Result(result, std::cos(Pop_Float_Arg(args)));
}
void Builtin_Tan(Builtin_Arguments args, Typed_Value* result) {
    Set_Float_Result(result, std::tan(Pop_Float_Arg(args)));
}
// With 1 as the second operand, atan2 gives the plain arc tangent, between -pi/2 and pi/2.
void Builtin_Atan(Builtin_Arguments args, Typed_Value* result) {
    Set_Float_Result(result, std::atan2(Pop_Float_Arg(args), 1.0f));
}
void Builtin_Atan2(Builtin_Arguments args, Typed_Value* result) {
    float b = Pop_Float_Arg(args);
    float a = Pop_Float_Arg(args);
    // The second script argument is the numerator: arguments (0, 1) give atan2(1, 0), about
    // 1.5708, and (1, 0) give 0.
    Set_Float_Result(result, std::atan2(b, a));
}
void Builtin_Rand(Builtin_Arguments, Typed_Value* result) {
    // The factor is 1/32767 in float precision, so this differs from the division in the next
    // handler by rounding at most.
    Set_Float_Result(result, float(Rand()) * 3.0518509e-5f);
}
void Builtin_Rand_Unit_Interval(Builtin_Arguments, Typed_Value* result) {
    Set_Float_Result(result, float(Rand()) / 32767.0f);
}

void Builtin_Vector_Scale(Builtin_Arguments args, Typed_Value* result) {
    // The scalar lies above the vector's 12 bytes; popping the vector first would mix the scalar
    // into its components.
    float s = Pop_Float_Arg(args);
    Script_Vector v = Pop_Vector_Arg(args);
    Set_Vector_Result(result, {v.x * s, v.y * s, v.z * s});
}
void Builtin_Vector_Sum(Builtin_Arguments args, Typed_Value* result) {
    Script_Vector v = Pop_Vector_Arg(args);
    Set_Float_Result(result, v.x + v.y + v.z);
}
void Builtin_Vector_Mag(Builtin_Arguments args, Typed_Value* result) {
    Script_Vector v = Pop_Vector_Arg(args);
    Set_Float_Result(result, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}
// Difference of the two headings in the x-z plane, first argument minus second; y plays no part.
// For (1,0,0) and (0,0,1) it is pi/2 - 0, about 1.5708. The result is not wrapped: headings of 3
// and -3 give 6.
void Builtin_Vector_Ang(Builtin_Arguments args, Typed_Value* result) {
    Script_Vector b = Pop_Vector_Arg(args);
    Script_Vector a = Pop_Vector_Arg(args);
    Set_Float_Result(result, std::atan2(a.x, a.z) - std::atan2(b.x, b.z));
}
void Builtin_Get_Vector_X(Builtin_Arguments args, Typed_Value* result) {
    Set_Float_Result(result, Pop_Vector_Arg(args).x);
}
void Builtin_Get_Vector_Y(Builtin_Arguments args, Typed_Value* result) {
    Set_Float_Result(result, Pop_Vector_Arg(args).y);
}
void Builtin_Get_Vector_Z(Builtin_Arguments args, Typed_Value* result) {
    Set_Float_Result(result, Pop_Vector_Arg(args).z);
}
// The stack is only read, so the script's own vector stays unchanged; the altered copy goes out
// through the result. The y and z versions work alike.
void Builtin_Set_Vector_X(Builtin_Arguments args, Typed_Value* result) {
    float f = Pop_Float_Arg(args);
    Script_Vector v = Pop_Vector_Arg(args);
    v.x = f;
    Set_Vector_Result(result, v);
}
void Builtin_Set_Vector_Y(Builtin_Arguments args, Typed_Value* result) {
    float f = Pop_Float_Arg(args);
    Script_Vector v = Pop_Vector_Arg(args);
    v.y = f;
    Set_Vector_Result(result, v);
}
void Builtin_Set_Vector_Z(Builtin_Arguments args, Typed_Value* result) {
    float f = Pop_Float_Arg(args);
    Script_Vector v = Pop_Vector_Arg(args);
    v.z = f;
    Set_Vector_Result(result, v);
}

// Ignores its arguments and answers with the zero vector, from the default members of
// Script_Vector.
void Builtin_Get_Unit_Position(Builtin_Arguments, Typed_Value* result) {
    Set_Vector_Result(result, {});
}
// Hands its own argument back as the answer; a missing one gives 0.
void Builtin_Get_Team_Defcon(Builtin_Arguments args, Typed_Value* result) {
    Set_Int_Result(result, Pop_Int_Arg(args));
}
void Builtin_Result_Zero(Builtin_Arguments, Typed_Value* result) { Set_Int_Result(result, 0); }

void Builtin_Change_Weapon(Builtin_Arguments args, Typed_Value*) {
    Pop_Scalar_Arg(args);  // the weapon argument is read and not used
    if (Current_Script_Unit) Current_Script_Unit->Change_Weapon();
}
// Acts on the current script unit instead of one named by an argument, and does nothing without
// one. The second argument's sign is flipped on the way.
void Builtin_Compute_Movement(Builtin_Arguments args, Typed_Value*) {
    float b = Pop_Float_Arg(args);
    float a = Pop_Float_Arg(args);
    if (Current_Script_Unit) Current_Script_Unit->Compute_Movement(a, -b);
}
void Builtin_Set_Speed(Builtin_Arguments args, Typed_Value*) {
    float speed = Pop_Float_Arg(args);
    if (!Current_Script_Unit) return;
    float max_speed = Current_Script_Unit->Max_Speed();
    float throttle = 0.0f;
    // Guards the division: a unit with no usable top speed gets throttle 0. Otherwise the ratio is
    // clamped to -1..1; a speed of 36 with a maximum of 20 gives 10.008 / 20, about 0.5.
    if (max_speed > 0.00001f)
        throttle = std::fmax(-1.0f, std::fmin(1.0f, speed * 0.278f / max_speed));
    Current_Script_Unit->Set_Throttle(throttle);
}

// The handlers from here to the rotations give each template instance a plain function with the
// common handler signature; none writes a result.
void Builtin_Pause_Path_By_Number(Builtin_Arguments a, Typed_Value*) {
    Pause_Path<Unit_By_Number>(a);
}
void Builtin_Pause_Path_By_Name(Builtin_Arguments a, Typed_Value*) { Pause_Path<Unit_By_Name>(a); }
void Builtin_Lock_Forward_Stick_By_Number(Builtin_Arguments a, Typed_Value*) {
    Lock_Forward_Stick<Unit_By_Number>(a);
}
void Builtin_Lock_Forward_Stick_By_Name(Builtin_Arguments a, Typed_Value*) {
    Lock_Forward_Stick<Unit_By_Name>(a);
}
void Builtin_Lock_Weapons_By_Number(Builtin_Arguments a, Typed_Value*) {
    Lock_Weapons<Unit_By_Number>(a);
}
void Builtin_Lock_Weapons_By_Name(Builtin_Arguments a, Typed_Value*) {
    Lock_Weapons<Unit_By_Name>(a);
}
void Builtin_Set_Weapon_Constraints_By_Number(Builtin_Arguments a, Typed_Value*) {
    Set_Weapon_Constraints<Unit_By_Number>(a);
}
void Builtin_Set_Weapon_Constraints_By_Name(Builtin_Arguments a, Typed_Value*) {
    Set_Weapon_Constraints<Unit_By_Name>(a);
}
void Builtin_Activate_Free_Range_By_Number(Builtin_Arguments a, Typed_Value*) {
    Activate_Free_Range<Unit_By_Number>(a);
}
void Builtin_Activate_Free_Range_By_Name(Builtin_Arguments a, Typed_Value*) {
    Activate_Free_Range<Unit_By_Name>(a);
}
void Builtin_Set_Rotation_By_Number(Builtin_Arguments a, Typed_Value*) {
    Set_Rotation<Unit_By_Number>(a);
}
void Builtin_Set_Rotation_By_Name(Builtin_Arguments a, Typed_Value*) {
    Set_Rotation<Unit_By_Name>(a);
}

void Builtin_Begin_Log(Builtin_Arguments args, Typed_Value*) {
    Begin_Script_Log(Pop_String_Arg(args));
}
void Builtin_End_Log(Builtin_Arguments, Typed_Value*) { End_Script_Log(); }
void Builtin_Debug_Log_Int(Builtin_Arguments args, Typed_Value*) {
    Log_Print(Format_String("%d\n", Pop_Int_Arg(args)));
}
void Builtin_Debug_Log_Float(Builtin_Arguments args, Typed_Value*) {
    Log_Print(Format_String("%3.3f\n", double(Pop_Float_Arg(args))));
}
// The components (1, 2.5, -3) are logged as VEC<1.000,2.500,-3.000>.
void Builtin_Debug_Log_Vector(Builtin_Arguments args, Typed_Value*) {
    Script_Vector v = Pop_Vector_Arg(args);
    Log_Print(Format_String("VEC<%3.3f,%3.3f,%3.3f>\n", double(v.x), double(v.y), double(v.z)));
}
// Logs the text as it stands: unlike the number and vector handlers, it adds no newline.
void Builtin_Debug_Log_String(Builtin_Arguments args, Typed_Value*) {
    Log_Print(Pop_String_Arg(args));
}
// Goes to the debug output, not the script log, and ends the line itself.
void Builtin_Out_Message(Builtin_Arguments args, Typed_Value*) {
    Debug_Output(std::string(Pop_String_Arg(args)) + "\n");
}
