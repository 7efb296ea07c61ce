// The invisible hit volumes of the melee weapons and the particle accelerator. A melee strike
// is kept at the striking hand or blade and armed during a swing: the first object it touches
// gets a hit roll of attacker against defender whose margin multiplies the weapon's damage. An
// electric strike hits at once, starts a lightning effect on its victim and lasts four frames.
#pragma once

#include <cstdint>

#include "objects/projectile.h"

class Unit;

// The damage flag of an electric strike that started lightning, and its part code.
constexpr uint32_t DAMAGE_LIGHTNING = 0x40;
constexpr int DAMAGE_PART_ELECTRIC = 53;
// An electric strike ends in the update after its third.
constexpr int32_t ELECTRIC_STRIKE_FRAMES = 3;

// A roll of the hit roll: round((Rand() mod 6000) x 0.001), 0 to 6.
int Melee_Roll();

class Melee_Strike : public Projectile {
public:
    // No model; owner: the wielder (not counted), also the shooter; radius: the reach.
    Melee_Strike(const char* name, Unit* owner, double radius);

    // Stops when the owner is no longer active.
    void Update(double time_step) override;
    // The hit roll against the object; a margin above 0 damages it by the owner's weapon
    // times the margin, and the strike stops.
    void On_Collide(Scene_Object* other) override;
    // Everything but the owner.
    bool Can_Hit(Scene_Object* other, const Vector_3D* point, int flag) override;

    Unit* Owner = nullptr;  // not counted
};

class Electric_Strike : public Melee_Strike {
public:
    Electric_Strike(const char* name, Unit* owner, double radius);

    // Counts its frames; stops after the third.
    void Update(double time_step) override;
    // The impact, then lightning at the object's "TST" frame, then the damage (part 53).
    void On_Collide(Scene_Object* other) override;

    int32_t Frames = 0;
};
