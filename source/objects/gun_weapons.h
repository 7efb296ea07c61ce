// The guns: the light auto-cannon and the light machine gun fire a plain projectile every
// ready round while their trigger is held and ammunition lasts; the heavy machine gun fires
// the same way but only once its spinning barrel is at full spin.
#pragma once

#include "objects/spinning_barrel.h"
#include "objects/weapon.h"

// The guns' firing step: one round when a round is ready, the gun is selected, its trigger is
// held and ammunition is left (the firing sound started), the empty sound when it runs out.
// The frames after and below the gun move in every case.
void Gun_Move(Weapon& gun, double time_step);

class LightAutoCanon : public Weapon {
public:
    LightAutoCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                   const char* directory = nullptr);
    void Move(double time_step) override;
};

class LightMachineGun : public Weapon {
public:
    LightMachineGun(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                    const char* directory = nullptr);
    void Move(double time_step) override;
};

class HeavyMachineGun : public Weapon {
public:
    HeavyMachineGun(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                    const char* directory = nullptr);
    // Releases the barrel.
    ~HeavyMachineGun() override;

    // The barrel's spin; the weapon's own update only while the trigger is held (the frames
    // after and below it are updated in any case).
    void Update(double time_step) override;
    // The gun's step at full spin, else silence; then the barrel turns.
    void Move(double time_step) override;
    float Firing_Time(int rounds) override;
    void Set_Trigger(bool down) override;

    // The factory's barrel set-up (after its smoke settings).
    void Set_Up_Barrel();

    Spinning_Barrel* Barrel = nullptr;  // one reference, or null
    Barrel_State Barrel_Record;
};
