/*
 * Drives the firing of three automatic guns, frame by frame. Gun_Move holds the shared steps:
 * reload, ammunition, the shot and the looping state of the firing sound. The two light guns call
 * it directly, while the heavy gun first needs its barrel at full speed. Set_Trigger starts the
 * barrel, Update changes its rate, and Move fires and turns it. Firing_Sound_Playing is shared by
 * these paths, so that the sound starts and stops once for each burst.
 */
#include "objects/gun_weapons.h"

#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "terrain/water.h"

namespace {

void Stop_Firing_Sound(Weapon& gun) {
    if (!gun.Firing_Sound_Playing) return;
    if (Sound_Emitter* firing = gun.Sounds[WEAPON_SOUND_FIRING]) Sound_Manager::Stop(firing);
    gun.Firing_Sound_Playing = 0;
}

}  // namespace

void Gun_Move(Weapon& gun, double time_step) {
    gun.Muzzle_Valid = 0;
    // The reload is tested first so that it advances for an unselected gun too.
    if (!gun.Advance_Reload(time_step) || !gun.Selected) {
        gun.Hierarchy_Object::Move(time_step);
        return;
    }
    Sound_Emitter* firing = gun.Sounds[WEAPON_SOUND_FIRING];
    if (gun.Trigger) {
        if (gun.Ammunition_Left <= 0) {
            gun.Hierarchy_Object::Move(time_step);
            // The empty sound plays once, when a burst runs dry, because the flag is cleared with
            // it. Holding the trigger on a gun that was already silent plays nothing.
            if (gun.Firing_Sound_Playing && firing) {
                Sound_Manager::Stop(firing);
                gun.Firing_Sound_Playing = 0;
                if (Sound_Emitter* empty = gun.Sounds[WEAPON_SOUND_EMPTY])
                    Sound_Manager::Play(empty);
            }
            return;
        }
        // An owner marked No_Damage uses no ammunition; a gun without an owner does.
        if (!(gun.Owner && gun.Owner->No_Damage)) --gun.Ammunition_Left;
        const Matrix_4x3 muzzle = gun.Muzzle_Matrix();
        gun.Fire(time_step, muzzle, nullptr);  // moves the frames after and below the gun
        if (firing) firing->Place_At(muzzle.m[3][0], muzzle.m[3][1], muzzle.m[3][2]);
        if (!gun.Firing_Sound_Playing) {
            if (firing) Sound_Manager::Play(firing);
            gun.Firing_Sound_Playing = 1;
        }
        return;
    }
    // The water level is compared with the height in the gun's own local translation.
    if (gun.Firing_Sound_Playing && Current_Water_Level < gun.Matrix.m[3][1])
        gun.Firing_Sound_Playing = 0;
    gun.Hierarchy_Object::Move(time_step);
}

LightAutoCanon::LightAutoCanon(const char* name, Unit* owner,
                               const Compiled_Weapon_Definition* compiled, const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {}

void LightAutoCanon::Move(double time_step) { Gun_Move(*this, time_step); }

LightMachineGun::LightMachineGun(const char* name, Unit* owner,
                                 const Compiled_Weapon_Definition* compiled, const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {}

void LightMachineGun::Move(double time_step) { Gun_Move(*this, time_step); }

HeavyMachineGun::HeavyMachineGun(const char* name, Unit* owner,
                                 const Compiled_Weapon_Definition* compiled, const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {}

HeavyMachineGun::~HeavyMachineGun() { Release_Reference(Barrel); }

void HeavyMachineGun::Set_Up_Barrel() {
    Release_Reference(Barrel);
    // The leading :: picks the free function, which this method's own name would otherwise hide.
    Barrel = ::Set_Up_Barrel(*this, Barrel_Record, HEAVY_GUN_MAX_RATE);
}

void HeavyMachineGun::Update(double time_step) {
    // Runs with the trigger up or down, so the rate can also change after the trigger is let go.
    if (Barrel) Barrel->Update_Rate(time_step);
    if (Trigger) {
        Weapon::Update(time_step);
        return;
    }
    // Without a held trigger the gun's own pause, animation and target wait, but the frames
    // after and below it are updated as always.
    if (First_Child) First_Child->Update(time_step);
    if (Next_Sibling) Next_Sibling->Update(time_step);
}

void HeavyMachineGun::Move(double time_step) {
    Muzzle_Valid = 0;
    // Below full rate Gun_Move is not called, so no shot is fired and the reload does not advance
    // through it.
    if (Barrel && Barrel_Record.Spin_Rate >= Barrel_Record.Max_Rate) {
        Gun_Move(*this, time_step);
    } else {
        Stop_Firing_Sound(*this);
        Hierarchy_Object::Move(time_step);
    }
    if (Barrel) Barrel->Rotate(time_step);
}

// The spin-up is added once, whatever the number of rounds.
float HeavyMachineGun::Firing_Time(int rounds) {
    return Weapon::Firing_Time(rounds) + BARREL_SPIN_UP_TIME;
}

void HeavyMachineGun::Set_Trigger(bool down) {
    Trigger = Trigger_Latch = down;
    if (Barrel) Barrel->Active = down;
}
