// The launchers fire one missile or shell per round instead of the guns' plain projectile: the
// missile launcher a missile, the swarm launcher a swarm missile, the guided launcher a guided
// missile while it has a target, and the mortars a shell (guided while there is a target),
// aimed on the ballistic arc that lands at the aim point.
#pragma once

#include "objects/weapon.h"

class MissileLauncher : public Weapon {
public:
    // flag: 1 for the two mortars. A definition without a trail code gets code 0, which the
    // missiles also read as their explosion code.
    MissileLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                    uint8_t flag, const char* directory = nullptr);

    // One projectile per ready round while selected with the trigger held: the empty sound
    // when ammunition has run out.
    void Move(double time_step) override;

    // New operation.
    // The projectile of one round (from Projectile_Pool); null when none can be made.
    virtual Projectile* Create_Projectile();
};

class SwarmMissileLauncher : public MissileLauncher {
public:
    SwarmMissileLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                         const char* directory = nullptr);
    // A swarm missile whose salvo index is the ammunition left after its round.
    Projectile* Create_Projectile() override;
};

class GuidedMissileLauncher : public MissileLauncher {
public:
    // A lock-on launcher whose aim joint turns slowly within 20 degrees.
    GuidedMissileLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                          const char* directory = nullptr);
    // A guided missile on the target (turn rate 2.5), or a plain missile without one.
    Projectile* Create_Projectile() override;
};

// The mortars' aim: the aim point raised on the ballistic arc to the point, by half the
// arcsine of distance x Gravity / speed^2 (at most a quarter turn).
class MortarLauncher : public MissileLauncher {
public:
    MortarLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                   const char* directory = nullptr);
    void Aim_At_Pose(const Matrix_4x3& pose) override;
    void Set_Aim_Point(double x, double y, double z) override;
    Projectile* Create_Projectile() override;

    double Fuse_Time = 0.5;  // seconds
};

class GuidedMortarLauncher : public MortarLauncher {
public:
    GuidedMortarLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                         const char* directory = nullptr);
    // A guided shell on the target (homing for 3 s), or a plain shell without one.
    Projectile* Create_Projectile() override;
};

// The elevation (radians) of the ballistic arc over distance at speed.
double Mortar_Elevation(double distance, double speed);
