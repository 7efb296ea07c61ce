/*
 * Builds the concrete weapon classes: each constructor passes its arguments on to Weapon, the
 * launchers by way of MissileLauncher, whose flag is 1 for the two mortars and 0 for the others.
 * The bodies run after the base constructors, so what they set replaces whatever value was there
 * before. Blades and bare hands get their kind here.
 */
#include "objects/weapon_classes.h"

#include "objects/aim_joint.h"
#include "render/material.h"

namespace {

// The guided launcher's joint: 0.007 radians per Move within 20 degrees either way.
constexpr float GUIDED_TURN_STEP = 0.007f;
constexpr float GUIDED_AIM_LIMIT = 0.3490658f;
// Blades add their damage kind to the definition's damage.
constexpr uint32_t DAMAGE_BLADE = 0x2000;

// Must run once the base constructor is done, since it replaces Kind and adds to Damage.
void Make_Blade(Weapon& weapon) {
    weapon.Kind = WEAPON_KIND_MELEE;
    // The definition's damage starts at bit 14 and this flag is bit 13, so the two cannot collide:
    // damage 1.5 is stored as 15 << 14 = 0x3C000 and becomes 0x3E000.
    weapon.Damage |= DAMAGE_BLADE;
}

}  // namespace

LightAutoCanon::LightAutoCanon(const char* name, Unit* owner,
                               const Compiled_Weapon_Definition* compiled, const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {}

MissileLauncher::MissileLauncher(const char* name, Unit* owner,
                                 const Compiled_Weapon_Definition* compiled, uint8_t flag,
                                 const char* directory)
    : Weapon(name, owner, compiled, flag, directory) {
    // Turns -1 into effect 0 for each launcher class built on this one; other values stay.
    if (Trail_Effect == -1) Trail_Effect = 0;
}

Projectile* MissileLauncher::Create_Projectile() { return nullptr; }

LightMachineGun::LightMachineGun(const char* name, Unit* owner,
                                 const Compiled_Weapon_Definition* compiled, const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {}

HeavyMachineGun::HeavyMachineGun(const char* name, Unit* owner,
                                 const Compiled_Weapon_Definition* compiled, const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {}

LaserCanon::LaserCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                       const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {}

SwarmMissileLauncher::SwarmMissileLauncher(const char* name, Unit* owner,
                                           const Compiled_Weapon_Definition* compiled,
                                           const char* directory)
    : MissileLauncher(name, owner, compiled, 0, directory) {}

GuidedMissileLauncher::GuidedMissileLauncher(const char* name, Unit* owner,
                                             const Compiled_Weapon_Definition* compiled,
                                             const char* directory)
    : MissileLauncher(name, owner, compiled, 0, directory) {
    // There is no joint when the model has no muzzle frame or the muzzle is the root frame.
    if (Joint) {
        // Replaces the step of 10 or 1 that Finish_Model gives a joint. From the centre to the
        // limit now takes 0.349 / 0.007, about 50 Moves.
        Joint->Pitch_Step = Joint->Yaw_Step = GUIDED_TURN_STEP;
        Joint->Set_Limits(-GUIDED_AIM_LIMIT, GUIDED_AIM_LIMIT, -GUIDED_AIM_LIMIT, GUIDED_AIM_LIMIT);
    }
    Reticle = RETICLE_LOCK_A;
}

MortarLauncher::MortarLauncher(const char* name, Unit* owner,
                               const Compiled_Weapon_Definition* compiled, const char* directory)
    : MissileLauncher(name, owner, compiled, 1, directory) {}

GuidedMortarLauncher::GuidedMortarLauncher(const char* name, Unit* owner,
                                           const Compiled_Weapon_Definition* compiled,
                                           const char* directory)
    : MissileLauncher(name, owner, compiled, 1, directory) {}

// Uses the two-argument base constructor, so no definition or directory is passed on.
HandHand::HandHand(const char* name, Unit* owner) : Weapon(name, owner) {
    Ammunition_Left = Ammunition_Capacity = 0;
    Copy_Name_Field(Weapon_Name, sizeof Weapon_Name, "HAND");
    Kind = WEAPON_KIND_HAND;
}

Sword::Sword(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
             const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {
    Make_Blade(*this);
}

BattleAxe::BattleAxe(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                     const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {
    Make_Blade(*this);
}
