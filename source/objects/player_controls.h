// The four control axes from which the unit the user drives takes its motion
// (Unit::Apply_Player_Controls). No input layer of these programs binds them: they stay 0, and
// a unit driven from them stands still.
#pragma once

constexpr int PLAYER_CONTROL_AXES = 4;

struct Player_Control_Axes {
    // The first two drive sideways, the last two forward and back.
    float Axis[PLAYER_CONTROL_AXES] = {0, 0, 0, 0};
};

extern Player_Control_Axes Player_Controls;
