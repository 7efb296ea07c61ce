/*
 * Flies a missile along a path of cubic segments instead of steering it by velocity. Launch draws
 * a random segment length and sideways scale and prepares the path; Update then places the missile
 * from Path at Segment_T, rolls Path_Frame and moves the parameter on. When that passes 1,
 * Advance_Segment must run before Select_Segment, because the new segment starts at the
 * Path_Distance it leaves behind. Once Falling is set, Update moves the missile by Velocity in its
 * own axes instead.
 */
#include "objects/swarm_missile.h"

#include <cmath>

#include "objects/geometry_helpers.h"
#include "objects/projectile_terrain.h"
#include "objects/sound_manager.h"
#include "platform/random.h"

const Swarm_Pattern Swarm_Patterns[] = {{4, 0}};
const int Swarm_Pattern_Count = int(sizeof Swarm_Patterns / sizeof Swarm_Patterns[0]);
Vector_3D Swarm_Offsets[SWARM_CELL_COUNT];

namespace {

constexpr double DEGREES_TO_RADIANS = 0.01745329;
// A segment takes 1.2 times as long as flying its length at the cruise speed.
constexpr double SEGMENT_TIME_FACTOR = 1.2;
// The inner points lie at 0.3 and 0.7 of the segment.
constexpr double FIRST_INNER = 0.3, SECOND_INNER = 0.7;
constexpr int CENTRE_CELL = 4;

int Random_Pattern() { return Rand() % Swarm_Pattern_Count; }

// A cell's offset; a cell outside the grid has none.
Vector_3D Offset_Of(int cell) {
    return cell >= 0 && cell < SWARM_CELL_COUNT ? Swarm_Offsets[cell] : Vector_3D();
}

// Keeps the low eight bits and reads them as a signed number: 4 stays 4, while 0x1FF gives -1.
int Low_Byte(int32_t value) { return int(int8_t(value & 0xFF)); }

Vector_3D With_Z(const Vector_3D& v, double z) { return Vector_3D(v.x, v.y, z); }

}  // namespace

int Swarm_Pick_Pattern(int cell) {
    const int start = Random_Pattern();
    // The second remainder brings negative cells into the grid as well: -1 becomes 8, and 10
    // becomes 1.
    const int wanted = ((cell % SWARM_CELL_COUNT) + SWARM_CELL_COUNT) % SWARM_CELL_COUNT;
    // Wrapping round from a random entry tests each pattern once, so the first match in the table
    // is not always the one chosen.
    for (int k = 0; k < Swarm_Pattern_Count; ++k) {
        const int i = (start + k) % Swarm_Pattern_Count;
        if (Low_Byte(Swarm_Patterns[i].Start_Cell) + Low_Byte(Swarm_Patterns[i].Step) == wanted)
            return i;
    }
    return Random_Pattern();
}

Swarm_Missile::Swarm_Missile(const char* model_name, int unused, float blast_radius,
                             const Vector_3D& aim_point, Scene_Object* shooter, int32_t salvo_index)
    : Missile(model_name, unused, blast_radius, shooter),
      Aim_Point(aim_point),
      Salvo_Index(salvo_index) {}

void Swarm_Missile::Launch(const Vector_3D& velocity) {
    Missile::Launch(velocity);
    Velocity = Flight;
    // The sense below uses the index from before the increment: even gives -1, odd gives 1.
    const int32_t k = Salvo_Index++;
    const double sense = k % 2 != 0 ? 1.0 : -1.0;
    const double base = SWARM_SEGMENT_BASE;
    Segment_Length = float(base * 0.5 + base * (Rand() >> 1) / RAND_MAX_15);
    // With a length of 75 and a Flight.z of -300, a segment takes 75 x 1.2 / 300 = 0.3 seconds and
    // T_Rate is about 3.33 per second. The absolute value keeps the parameter running forward for
    // either sign of z.
    Segment_Time = float(std::fabs(Segment_Length * SEGMENT_TIME_FACTOR / Flight.z));
    T_Rate = 1 / Segment_Time;
    Lateral_Scale = float(SWARM_SPREAD * 0.5 + SWARM_SPREAD * (Rand() >> 1) / RAND_MAX_15);
    // The roll grows with the segment length: 75 gives about 45 degrees, or 0.785 radians, per
    // second.
    Spin_Rate = float(Segment_Length / (base + 0.001) * sense * SWARM_TURN * DEGREES_TO_RADIANS);
    // This call only primes the path: it leaves an end point and Next_Inner to continue from.
    // Path_Distance has not moved, so the next call lays its segment over the same stretch, and
    // that one is flown first.
    Select_Segment(CENTRE_CELL);
    Select_Segment(-1);
    Path_Started = 1;
    Path_Frame = Matrix;
}

void Swarm_Missile::Select_Segment(int cell) {
    Pattern = cell == -1 ? Random_Pattern() : Swarm_Pick_Pattern(cell);
    const int a = Low_Byte(Swarm_Patterns[Pattern].Start_Cell);
    const int b = Low_Byte(Swarm_Patterns[Pattern].Step);
    const double s = Lateral_Scale;
    const Vector_3D v0 = Scaled(Offset_Of(a), s), v1 = Scaled(Offset_Of(a + b), s),
                    v2 = Scaled(Offset_Of(a + 2 * b), s);
    const double d = Path_Distance, length = Segment_Length;
    Vector_3D* p = Path.Points;
    // The old end point becomes the new start, so it must be read before p[3] is overwritten
    // below.
    p[0] = With_Z(p[3], d);
    p[1] = With_Z(Next_Inner, d - FIRST_INNER * length);
    p[2] = With_Z(v0, d - SECOND_INNER * length);
    p[3] = With_Z(v1, d - length);
    // The joint v1 has v0 at 0.3 of a length before it and v2 at 0.3 behind it, in the next
    // segment.
    Next_Inner = v2;
    ++Segment_Count;
}

void Swarm_Missile::Advance_Segment() {
    const auto whole = float(std::trunc(Segment_T));
    // The remainder is kept so that no flight time is lost. With a length of 80, a parameter of
    // 1.25 becomes 0.25 and the distance falls by 80, as the path runs toward negative z.
    Segment_T -= whole;
    Path_Distance -= whole * Segment_Length;
}

void Swarm_Missile::Update(double time_step) {
    // Taken before Matrix is overwritten, since the speed handed to the fall is derived from it.
    const Vector_3D old_position = Translation_Of(Matrix);
    Motion_Matrix.m[3][0] = Velocity.x * time_step;
    Motion_Matrix.m[3][1] = Velocity.y * time_step;
    Motion_Matrix.m[3][2] = Velocity.z * time_step;
    if (Falling) {
        Vector_3D position = Translation_Of(Motion_Matrix);
        Matrix.Transform_Points(&position, &position, 1);
        Matrix.m[3][0] = position.x, Matrix.m[3][1] = position.y, Matrix.m[3][2] = position.z;
        Out_Of_Range(time_step);
        return;
    }
    Vector_3D position = Path.Evaluate(Segment_T);
    Path_Frame.Transform_Points(&position, &position, 1);
    Matrix.m[3][0] = position.x, Matrix.m[3][1] = position.y, Matrix.m[3][2] = position.z;
    Matrix_4x3 roll;
    roll.Set_Euler(0, 0, Spin_Rate * time_step, Vector_3D());
    Matrix_Multiply(Path_Frame, roll, Path_Frame);
    Segment_T += float(T_Rate * time_step);
    if (Segment_T > 1.0f) {
        Advance_Segment();
        Select_Segment(-1);
    }
    const Vector_3D flown = Vector_Subtract(position, Launch_Point);
    if (Vector_Dot(&flown, &flown) > double(uint32_t(Range_Squared))) {
        Out_Of_Range(time_step);
        // The fall goes on with the speed the path gave it.
        if (time_step > 0) {
            const Vector_3D step = Scaled(Vector_Subtract(position, old_position), 1 / time_step);
            // The step is in world axes, but the falling branch puts its motion through Matrix, so
            // it is turned into the missile's axes first. Three units in 0.1 seconds give a speed
            // of 30.
            Matrix.Inverse_Rotate_Vector(Velocity, step);
        }
    }
}

void Swarm_Missile::Move(double time_step) {
    if (Is_Active()) {
        if (Outside_Current_Terrain(Matrix.m[3][0], Matrix.m[3][2])) Deactivate();
        if (!Sound_Playing && Sound) {
            Sound_Manager::Play(Sound);
            Sound_Playing = 1;
        }
        if (Next_Sibling) Next_Sibling->Move(time_step);
        if (First_Child) First_Child->Move(time_step);
    }
    // Update has already written the new position into Matrix, so the step is cleared here rather
    // than applied.
    Motion_Matrix.m[3][0] = Motion_Matrix.m[3][1] = Motion_Matrix.m[3][2] = 0;
}

void Swarm_Missile::Hit_Object(Scene_Object* other) {
    Motion_Matrix.m[3][0] = Motion_Matrix.m[3][1] = Motion_Matrix.m[3][2] = 0;
    Missile::Hit_Object(other);
}

void Swarm_Missile::Hit_Ground() {
    Motion_Matrix.m[3][0] = Motion_Matrix.m[3][1] = Motion_Matrix.m[3][2] = 0;
    Missile::Hit_Ground();
}
