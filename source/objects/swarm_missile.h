// The swarm launcher's missile: powered, it does not steer by velocity but is placed each frame
// on a spline path of cubic segments in a frame fixed at its launch pose. Each new segment
// continues the last smoothly and bends sideways by offsets from a small table of patterns,
// and the whole path frame rolls about the launch axis, the sense alternating between the
// missiles of a salvo, so that a salvo spreads in corkscrews. Beyond its range it falls like a
// missile, keeping the speed it had on the path.
#pragma once

#include <cstdint>

#include "objects/missile.h"
#include "render/curve_segment.h"

// The path's settings.
constexpr int32_t SWARM_SEGMENT_BASE = 100;  // segment lengths lie in 50 .. 100
constexpr double SWARM_TURN = 60.0;          // degrees per second at the base length
constexpr double SWARM_SPREAD = 3.0;         // lateral scales lie in 1.5 .. 3.0
constexpr int SWARM_CELL_COUNT = 9;          // a 3 x 3 grid of lateral cells, 4 the centre

// A segment's cells: a start cell and a step (their low bytes, as signed numbers).
struct Swarm_Pattern {
    int32_t Start_Cell, Step;
};
extern const Swarm_Pattern Swarm_Patterns[];
extern const int Swarm_Pattern_Count;
// The lateral offset of each cell; all zero in these programs.
extern Vector_3D Swarm_Offsets[SWARM_CELL_COUNT];

// A pattern whose second cell is cell mod 9, searched from a random start (a random one when
// none is).
int Swarm_Pick_Pattern(int cell);

class Swarm_Missile : public Missile {
public:
    Swarm_Missile(const char* model_name, int unused, float blast_radius,
                  const Vector_3D& aim_point, Scene_Object* shooter, int32_t salvo_index);

    // On the path, rolling; beyond the range the missile's fall with the path's last speed.
    void Update(double time_step) override;
    // The terrain test and the bullet sound; the orientation stays that of the launch.
    void Move(double time_step) override;
    // The missile's launch, then the path's first two segments in the launch pose.
    void Launch(const Vector_3D& velocity) override;
    void Hit_Object(Scene_Object* other) override;
    void Hit_Ground() override;

    // The next segment from the cell (-1: a random pattern).
    void Select_Segment(int cell);
    // Whole segments passed drop out of the path distance.
    void Advance_Segment();

    Jittered_Segment Path;  // the current segment
    uint8_t Path_Started = 0;
    Matrix_4x3 Path_Frame;  // the launch pose, rolled every frame
    float Spin_Rate = 0;    // radians per second
    int32_t Segment_Count = 0;
    int32_t Pattern = 0;
    float Segment_Length = 0;
    float Path_Distance = 0;  // z of the current segment's start in the path frame
    float Lateral_Scale = 0;
    Vector_3D Next_Inner;  // the next segment's first inner point
    Vector_3D Aim_Point;   // kept only
    float Segment_Time = 0;
    float Segment_T = 0;
    float T_Rate = 0;
    int32_t Salvo_Index = 0;
};
