// The melee weapons strike instead of shooting. Each keeps an invisible melee strike at the
// striking hand or blade; while the trigger is held and no overlay animation plays, each frame
// it picks one of three attacks at random and posts its event (21, 22 or 23) to the owner's
// animation controller. Set_Attack_State arms the strike as a moving collider. The hand needs
// no definition: its damage comes from the owner's size and perks.
#pragma once

#include "objects/weapon.h"

class Melee_Strike;

// The attack events the melee weapons post.
constexpr int MELEE_EVENT_LEFT = 21;
constexpr int MELEE_EVENT_RIGHT = 22;
constexpr int MELEE_EVENT_THIRD = 23;

// The attack of the next Weapon_Random value: its low 16 bits as a signed number, remainder
// by 1000 (the sign of the dividend); bit 0 set gives 21, else bit 1 set 22, else 23.
int Choose_Melee_Attack();

// What the three share: the strike, armed by Set_Attack_State, and the attack posting.
class Melee_Weapon : public Weapon {
public:
    // Releases the strike.
    ~Melee_Weapon() override;

    // The frames after and below are updated; the weapon itself has nothing to update.
    void Update(double time_step) override;
    // Arms the strike: active, and a moving collider of the terrain.
    void Set_Attack_State(uint8_t state) override;

    Melee_Strike* Strike = nullptr;  // one reference, on the heap

protected:
    Melee_Weapon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                 const char* directory);
    // The hand: the weapon part alone.
    Melee_Weapon(const char* name, Unit* owner);
    // The strike of the reach, inactive, with the weapon's damage.
    void Make_Strike(double reach);
    // Unless an overlay animation plays: the strike disarmed, and with the trigger held an
    // attack chosen and posted; answers the event posted (0 for none). The frames after and
    // below move once either way.
    int Swing(double time_step);
    // A sound of the wave file, made for the owner and following it (none in these programs).
    Sound_Emitter* Owner_Sound(const char* wave_file);
};

class HandHand : public Melee_Weapon {
public:
    // Reads no definition: the hand's numbers are its own.
    HandHand(const char* name, Unit* owner);
    ~HandHand() override;

    // The strike at the current hand; an attack of event 21 strikes with the left hand, the
    // others with the right.
    void Move(double time_step) override;

    Hierarchy_Object* Left_Hand = nullptr;   // the owner's "LAD" frame
    Hierarchy_Object* Right_Hand = nullptr;  // its "RAD" frame
    Hierarchy_Object* Current_Hand = nullptr;
    Sound_Emitter* Sound = nullptr;  // one reference, or null
};

class Blade_Weapon : public Melee_Weapon {
public:
    ~Blade_Weapon() override;

    // The strike at the blade's centre, then the swing.
    void Move(double time_step) override;
    // The ready sound starts on selection and stops on deselection.
    void Select() override;
    void Deselect() override;

    Sound_Emitter* Swing_Sound = nullptr;  // one reference, or null
    Sound_Emitter* Ready_Sound = nullptr;  // only for a user-controlled owner
    uint8_t Ready_Playing = 0;

protected:
    Blade_Weapon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                 const char* directory, double reach);
};

class Sword : public Blade_Weapon {
public:
    Sword(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
          const char* directory = nullptr);
};

class BattleAxe : public Blade_Weapon {
public:
    BattleAxe(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
              const char* directory = nullptr);
};
