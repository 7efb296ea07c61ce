// The spinning barrel of the heavy machine gun and the gatling laser: a frame named "zrt" that
// spins up while the trigger is held, runs down when it is let go, and is turned every frame
// by its rate. Its weapon fires only at full spin.
#pragma once

#include <cstdint>

#include "util/ref.h"

class Hierarchy_Object;
class Weapon;

// Degrees per second.
constexpr double BARREL_IDLE_RATE = 50.0;
constexpr double BARREL_START_RATE = 1.1;  // before the first update
constexpr double BARREL_SPIN_UP = 7200.0;  // degrees per second squared
constexpr double BARREL_SPIN_DOWN = 300.0;
constexpr double HEAVY_GUN_MAX_RATE = 600.0;
constexpr double GATLING_MAX_RATE = 1080.0;
// The extra time a barrel weapon takes to fire, for its spin-up.
constexpr float BARREL_SPIN_UP_TIME = 0.5f;

// The weapon's record of its barrel.
struct Barrel_State {
    double Spin_Rate = 0;
    double Max_Rate = HEAVY_GUN_MAX_RATE;
    Hierarchy_Object* Barrel_Frame = nullptr;  // a frame of the weapon's tree
};

class Spinning_Barrel : public Named_Object {
public:
    // Idles at 1.1; a first frame below the barrel frame is folded into it (its matrix into the
    // barrel's, its own made the identity), so the barrel turns about its own axis.
    Spinning_Barrel(const char* name, Barrel_State* state);

    // Spins up toward the weapon's top rate while Active, else runs down to the idle rate.
    void Update_Rate(double time_step);
    // Turns the barrel frame about its z axis by this step's spin, in place.
    void Rotate(double time_step);

    Barrel_State* State = nullptr;  // the weapon's; not owned
    uint8_t Active = 0;             // the trigger is held
    int32_t Spare[2] = {0, 0};
};

// The barrel set-up of a weapon whose model has a "zrt" frame: the barrel (null without one),
// the muzzle's aim joint moved out from under the barrel to follow it as a sibling, and the
// muzzle lined up with the barrel's axis.
Spinning_Barrel* Set_Up_Barrel(Weapon& weapon, Barrel_State& state, double max_rate);
