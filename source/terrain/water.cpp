/*
 * Keeps the water's settings and its moving state. The setters clamp or mask a value and store it;
 * Water_Step then reads the rates and the base level, advances the two filters that carry the
 * phases, and publishes this frame's level and texture offset. The base level is also held in
 * hundredths, and both forms must change together.
 */
#include "terrain/water.h"

#include <cmath>

#include "platform/rounding.h"
#include "terrain/terrain.h"
#include "util/second_order_filter.h"

float Water_Level = 9.0f;
float Water_Tidal_Rate = 10.0f;
float Water_Anim_Rate = 0.2f;
uint8_t Water_Alpha = 192;
float Current_Water_Level = 9.0f;
float Water_Animation_Phase = 0.0f;
Material* Water_Material = nullptr;
int32_t Water_Raw_Level_Value = 900;

namespace {

// Each step is y = 0.1 x + 0.9 y_previous: fed with y_previous + rate x dt it integrates the
// rate with a gain of 0.1.
Second_Order_Filter Make_Phase_Filter() {
    Second_Order_Filter filter;
    filter.a1 = -0.9;
    filter.a2 = 0;
    filter.gain = 0.1;
    return filter;
}

Second_Order_Filter Tide_Filter = Make_Phase_Filter();
Second_Order_Filter Animation_Filter = Make_Phase_Filter();

float Not_Negative(float value) { return value < 0 ? 0.0f : value; }

}  // namespace

float Get_Water_Level() { return Water_Level; }
float Get_Water_Tidal_Rate() { return Water_Tidal_Rate; }
float Get_Water_Anim_Rate() { return Water_Anim_Rate; }
int Get_Water_Alpha() { return Water_Alpha; }
float Get_Current_Water_Level() { return Current_Water_Level; }

void Set_Water_Level(float level) {
    Water_Level = Not_Negative(level);
    // Set before the patches are refreshed, so that they recount against the new level: 9.25 is
    // stored as 925.
    Water_Raw_Level_Value = Round_To_Int(double(Water_Level) * 100.0);
    if (Current_Terrain) Current_Terrain->Refresh_Water_Flags();
}

void Set_Water_Tidal_Rate(float rate) { Water_Tidal_Rate = Not_Negative(rate); }
void Set_Water_Anim_Rate(float rate) { Water_Anim_Rate = Not_Negative(rate); }
void Set_Water_Alpha(int alpha) { Water_Alpha = static_cast<uint8_t>(alpha & 0xFF); }

void Water_Step(double time_step) {
    // The filter's own last output plus rate x time goes in, so a step adds a tenth of that
    // product: at rate 0.2, one second moves the phase by 0.02.
    double animation = Animation_Filter.Step(Animation_Filter.y1 + Water_Anim_Rate * time_step);
    Water_Animation_Phase = static_cast<float>(animation);
    double tide = Tide_Filter.Step(Tide_Filter.y1 + Water_Tidal_Rate * time_step);
    // The tide is added to a copy, so the base level never drifts. At rate 10 the angle grows by 1
    // radian a second, a period of about 6.3 seconds.
    Current_Water_Level = static_cast<float>(Water_Level + WATER_TIDE_AMPLITUDE * std::sin(tide));
}

void Reset_Water() {
    Water_Level = 9.0f;
    Water_Raw_Level_Value = 900;
    Water_Tidal_Rate = 10.0f;
    Water_Anim_Rate = 0.2f;
    Water_Alpha = 192;
    Current_Water_Level = 9.0f;
    Water_Animation_Phase = 0.0f;
    Tide_Filter = Make_Phase_Filter();
    Animation_Filter = Make_Phase_Filter();
}
