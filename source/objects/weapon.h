// A weapon on one of a unit's hard points: a small frame tree that the unit holds in its weapon
// array and hangs into its own tree after the hard-point frame. This is the part of the weapon
// that the unit relies on when it reads its definition, selects and releases its weapons; the
// definition, aiming and firing belong to the weapon classes.
#pragma once

#include <cstdint>

#include "render/hierarchy_object.h"
#include "util/keyword_table.h"

class Unit;

class Weapon : public Hierarchy_Object {
public:
    // name: the weapon's definition path; owner: the unit that holds it (not counted).
    Weapon(const char* name, Unit* owner);
    // Releases the target.
    ~Weapon() override;

    // Trigger and latch together.
    virtual void Set_Trigger(bool down);
    virtual bool Is_Trigger_Down();
    // Selected, trigger released.
    virtual void Select();
    virtual void Deselect();
    // Takes over the caller's reference to the object (or null); a new target restarts the
    // lock-on time.
    virtual void Set_Target(Ref_Object* object);
    // Pitch and yaw limits of the weapon's aim joint (radians); nothing without a joint.
    void Set_Aim_Limits(float pitch_min, float pitch_max, float yaw_min, float yaw_max);

    Unit* Owner = nullptr;  // not counted
    uint8_t Selected = 0;
    uint8_t Trigger = 0, Trigger_Latch = 0;
    float Lock_Time = 0;
    Ref_Object* Target = nullptr;  // one reference, or null
    // The hard-point keyword token under which the unit holds the weapon.
    Keyword_Token Anchor_Type = 0;
    int32_t List_Position = 0;
    Keyword_Token Weapon_Token = 0;
    int32_t Owner_Instance = 0;
    uint16_t Serial = 0;
};
