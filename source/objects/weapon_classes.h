// The weapon classes the factory builds from the weapon keywords of the object definitions,
// with their bases. Here each class has its constructor's settings; the per-frame firing steps,
// beams, spinning barrels and strikes of the classes are their overrides of the weapon's
// virtual operations.
#pragma once

#include "objects/weapon.h"

class LightAutoCanon : public Weapon {
public:
    LightAutoCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                   const char* directory = nullptr);
};

class MissileLauncher : public Weapon {
public:
    // flag: 1 for the two mortars. A definition without a trail code gets code 0, which the
    // missiles also read as their explosion code.
    MissileLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                    uint8_t flag, const char* directory = nullptr);
    // The projectile of one round; null when none can be made.
    virtual Projectile* Create_Projectile();
};

class LightMachineGun : public Weapon {
public:
    LightMachineGun(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                    const char* directory = nullptr);
};

class HeavyMachineGun : public Weapon {
public:
    HeavyMachineGun(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                    const char* directory = nullptr);
};

class LaserCanon : public Weapon {
public:
    LaserCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
               const char* directory = nullptr);
};

class SniperLaserCanon : public LaserCanon {
public:
    using LaserCanon::LaserCanon;
};

class HeavyLaserCanon : public LaserCanon {
public:
    using LaserCanon::LaserCanon;
};

class SwarmMissileLauncher : public MissileLauncher {
public:
    SwarmMissileLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                         const char* directory = nullptr);
};

class GuidedMissileLauncher : public MissileLauncher {
public:
    // A lock-on launcher whose aim joint turns slowly within 20 degrees.
    GuidedMissileLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                          const char* directory = nullptr);
};

class MortarLauncher : public MissileLauncher {
public:
    MortarLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                   const char* directory = nullptr);

    double Fuse_Time = 0.5;  // seconds
};

class GuidedMortarLauncher : public MissileLauncher {
public:
    GuidedMortarLauncher(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                         const char* directory = nullptr);

    double Fuse_Time = 0.5;  // seconds
};

class GatlingLaserCanon : public LaserCanon {
public:
    using LaserCanon::LaserCanon;
};

class RailGun : public LaserCanon {
public:
    using LaserCanon::LaserCanon;
};

// The plain weapon serves the "Grenade" keyword.
using Grenade = Weapon;

class HandHand : public Weapon {
public:
    // Reads no definition: the hand's numbers are its own.
    HandHand(const char* name, Unit* owner);
};

class Sword : public Weapon {
public:
    Sword(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
          const char* directory = nullptr);
};

class BattleAxe : public Weapon {
public:
    BattleAxe(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
              const char* directory = nullptr);
};

class Particle_Accelerator : public LaserCanon {
public:
    using LaserCanon::LaserCanon;
};
