// The world's one water plane: its global settings, the per-frame level that rises and falls
// with a small tide, and the sliding phase of the water texture.
#pragma once

#include <cstdint>

#include "render/material.h"

extern float Water_Level;            // base level, world units, never negative
extern float Water_Tidal_Rate;       // speed of the tide phase, never negative
extern float Water_Anim_Rate;        // speed of the texture phase, never negative
extern uint8_t Water_Alpha;          // alpha of the water square's colour
extern float Current_Water_Level;    // this frame's level
extern float Water_Animation_Phase;  // this frame's texture offset
extern Material* Water_Material;     // the water texture; made with the first terrain

constexpr float WATER_TIDE_AMPLITUDE = 0.09f;

float Get_Water_Level();
float Get_Water_Tidal_Rate();
float Get_Water_Anim_Rate();
int Get_Water_Alpha();
float Get_Current_Water_Level();

// Negative values are stored as 0. A new level also refreshes the water flags of every patch
// of the current terrain.
void Set_Water_Level(float level);
void Set_Water_Tidal_Rate(float rate);
void Set_Water_Anim_Rate(float rate);
// Keeps the low byte.
void Set_Water_Alpha(int alpha);

// The base level in hundredths, the unit of the stored heights: a vertex at or below it is wet.
extern int32_t Water_Raw_Level_Value;
inline int32_t Water_Raw_Level() { return Water_Raw_Level_Value; }

// One frame of the water: advances the texture and tide phases by the time step (seconds) and
// sets Current_Water_Level.
void Water_Step(double time_step);

// Back to the start values, phases included (for a new session and for tests).
void Reset_Water();
