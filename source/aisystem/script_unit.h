// What the built-in functions may do to a unit. The game-object library implements it; this
// library only declares it, and by default no unit is ever found, so in a program that links no
// implementation (the IDE) the unit built-ins do nothing.
#pragma once

#include <cstdint>

class Script_Unit {
public:
    virtual ~Script_Unit() = default;

    // Selects the unit's next weapon.
    virtual void Change_Weapon() = 0;
    virtual void Compute_Movement(float turn, float move) = 0;
    virtual float Max_Speed() const = 0;
    // Throttle of the unit's pilot (-1..1); nothing when the unit has no pilot.
    virtual void Set_Throttle(float throttle) = 0;
    // Pauses the pilot's path follower for a time; nothing when there is none.
    virtual void Pause_Path(float time) = 0;
    virtual void Set_Forward_Stick_Lock(bool locked) = 0;
    // Pins the unit at its current position, and releases it.
    virtual void Pin_Position() = 0;
    virtual void Unpin_Position() = 0;
    virtual void Set_Weapons_Locked(bool locked) = 0;
    // The four weapon constraint angles in radians, in the order the script gives them.
    virtual void Set_Weapon_Constraints(float a, float b, float c, float d) = 0;
    // Free range of the pilot: on with that range, or off (the range is kept).
    virtual void Set_Free_Range(bool on, float range) = 0;
    // Replaces the rotation of the unit's pose by the Euler angles (radians), keeping its
    // position.
    virtual void Set_Rotation(float x, float y, float z) = 0;
};

// Finds the units a built-in names by number or by name.
class Script_Unit_Finder {
public:
    virtual ~Script_Unit_Finder() = default;
    virtual Script_Unit* Find_Unit(int32_t number) = 0;
    virtual Script_Unit* Find_Unit(const char* name) = 0;
};

// The unit whose program is running, or null (nothing in the two programs sets it).
extern Script_Unit* Current_Script_Unit;

// Installs the finder the unit built-ins use (null restores the default, which finds nothing).
void Set_Script_Unit_Finder(Script_Unit_Finder* finder);
Script_Unit* Find_Unit(int32_t number);
Script_Unit* Find_Unit(const char* name);
