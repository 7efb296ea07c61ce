/*
 * Builds the laser weapons and runs their per-frame work: reload, burst pause, muzzle glow and
 * beam drawing. The LaserCanon constructor makes the beam material and a first look; each
 * variant's constructor runs after it and overwrites that look through Set_Beam_Look. Update and
 * Move clear Muzzle_Valid before the frames move, and the glow reads the muzzle only afterwards.
 * The glow is held without a reference, so its Serial is compared with Glow_Serial before it is
 * moved or killed.
 */
#include "objects/laser_weapons.h"

#include "objects/aim_joint.h"
#include "objects/geometry_helpers.h"
#include "objects/particle_manager.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "render/material.h"

const Beam_Texture_Rect Laser_Beam_Rect = {
    {0.76f, 0.17f}, {0.76f, 0.18f}, {0.99f, 0.18f}, {0.99f, 0.17f}};

namespace {

constexpr const char* LASER_TEXTURE = "effect2c.tga";
constexpr float BEAM_WIDTH_PER_RADIUS = 0.3f;
constexpr float WIDE_BEAM = 0.3f, NARROW_BEAM = 0.2f;
constexpr uint32_t DAMAGE_GATLING = 0x1000;

bool Pose_From_Aim(const Unit* owner) {
    return owner && (owner->User_Controlled || owner->No_Damage);
}

}  // namespace

// ---- LaserCanon

LaserCanon::LaserCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                       const char* directory)
    : Weapon(name, owner, compiled, 0, directory) {
    Beam_Texture = new Material;
    Beam_Texture->Set_Texture_File_Name(LASER_TEXTURE);
    // Description only borrows the material; the one reference is held by Beam_Texture and
    // released through it in the destructor.
    Description.Beam_Material = Beam_Texture;
    Description.Beam_Rect = &Laser_Beam_Rect;
    Set_Beam_Look(WIDE_BEAM, 230, 0, 0, 200);
}

LaserCanon::~LaserCanon() {
    Release_Reference(Laser_Beam);
    Release_Reference(Beam_Texture);
    for (Ref_Object*& object : Owned_Objects) Release_Reference(object);
}

// The width is fixed at the time of the call, so a later change to Local_Sphere needs another
// call. A radius of 2 gives 2 x 0.3 x 0.3 = 0.18 with WIDE_BEAM and 0.12 with NARROW_BEAM.
void LaserCanon::Set_Beam_Look(float width_factor, uint8_t red, uint8_t green, uint8_t blue,
                               uint8_t alpha) {
    Description.Beam_Width = float(Local_Sphere[3] * BEAM_WIDTH_PER_RADIUS * width_factor);
    Description.Beam_Colour[0] = red;
    Description.Beam_Colour[1] = green;
    Description.Beam_Colour[2] = blue;
    Description.Beam_Colour[3] = alpha;
}

Beam* LaserCanon::Make_Ready_Beam() {
    if (Pose_From_Aim(Owner)) return nullptr;
    Beam* beam = Pool_New<Beam>(Projectile_Pool, Bullet_Geometry, Owner, &Description);
    if (!beam) return nullptr;
    beam->Launch(Vector_3D(0, 0, -1000.0));
    beam->Deactivate();
    return beam;
}

void LaserCanon::Keep_Glow() {
    if (Glow_Effect && Glow_Effect->Serial == Glow_Serial) {
        const Matrix_4x3 muzzle = Muzzle_Matrix();
        Glow_Effect->Position = Translation_Of(muzzle);
        return;
    }
    Stop_Glow();
}

// A glow whose serial has changed is no longer this weapon's, so it is forgotten without being
// killed. Both fields are cleared either way, so a second call does nothing.
void LaserCanon::Stop_Glow() {
    if (Glow_Effect && Glow_Effect->Serial == Glow_Serial)
        Kill_Effect(Glow_Effect->Effect_Instance);
    Glow_Effect = nullptr;
    Glow_Serial = 0;
}

void LaserCanon::Update(double time_step) {
    Muzzle_Valid = 0;
    Hierarchy_Object::Update(time_step);
    if (!Selected || Damaged) Stop_Glow();
}

void LaserCanon::Move(double time_step) {
    Muzzle_Valid = 0;
    Hierarchy_Object::Move(time_step);
    if (!Selected) return;
    if (Burst_Pause) {
        Burst_Pause_Time += float(time_step);
        if (Burst_Pause_Time > NextBurst) {
            // Subtracting keeps the overshoot for the next pause: with NextBurst 0.5 and a time of
            // 0.52, 0.02 is carried over.
            Burst_Pause_Time -= NextBurst;
            Burst_Count = 0;
            Burst_Pause = 0;
        }
    }
    Keep_Glow();
}

bool LaserCanon::Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) {
    return Hierarchy_Object::Draw_Frame(to_world, view);
}

// The time is tested before it is added to, so the call that completes the reload still answers
// false. With Next_Round_Time 0.1 and steps of 0.04, the third call reaches 0.12 and the fourth
// answers true. A burst pause stops the reload clock, and Reload_Time is not reset here.
bool LaserCanon::Advance_Reload(double time_step) {
    if (Damaged) {
        if (Sound_Emitter* damaged = Sounds[WEAPON_SOUND_DAMAGED]) Sound_Manager::Play(damaged);
        return false;
    }
    if (!Burst_Pause) {
        if (Reload_Time >= Next_Round_Time) {
            Round_Ready = 1;
            return true;
        }
        Reload_Time += float(time_step);
    }
    Trigger = 0;
    return false;
}

void LaserCanon::Deselect() {
    Weapon::Deselect();
    if (Sound_Emitter* firing = Sounds[WEAPON_SOUND_FIRING]; firing && Firing_Sound_Playing) {
        Sound_Manager::Stop(firing);
        Firing_Sound_Playing = 0;
    }
}

void LaserCanon::Draw_Beam(D3D_View* view) {
    if (!Laser_Beam || !Laser_Beam->Firing) return;
    if (Pose_From_Aim(Owner)) {
        if (Joint) {
            Laser_Beam->Matrix.m[3][0] = Joint->Aim_Point.x;
            Laser_Beam->Matrix.m[3][1] = Joint->Aim_Point.y;
            Laser_Beam->Matrix.m[3][2] = Joint->Aim_Point.z;
        }
    } else if (Laser_Beam->Is_Active()) {
        // A draw that gets here moves the beam on by one Motion_Matrix step, so its travel depends
        // on how often it is drawn, not on a time step.
        Matrix_Multiply(Laser_Beam->Matrix, Laser_Beam->Matrix, Laser_Beam->Motion_Matrix);
    }
    const Matrix_4x3 muzzle = Muzzle_Matrix();
    Laser_Beam->Draw_Frame(&muzzle, view);
    if (Sound_Emitter* firing = Sounds[WEAPON_SOUND_FIRING])
        firing->Place_At(muzzle.m[3][0], muzzle.m[3][1], muzzle.m[3][2]);
}

// ---- The variants

SniperLaserCanon::SniperLaserCanon(const char* name, Unit* owner,
                                   const Compiled_Weapon_Definition* compiled,
                                   const char* directory)
    : LaserCanon(name, owner, compiled, directory) {
    Set_Beam_Look(NARROW_BEAM, 230, 0, 0, 255);
}

HeavyLaserCanon::HeavyLaserCanon(const char* name, Unit* owner,
                                 const Compiled_Weapon_Definition* compiled, const char* directory)
    : LaserCanon(name, owner, compiled, directory) {
    Set_Beam_Look(WIDE_BEAM, 0, 0, 230, 255);
}

GatlingLaserCanon::GatlingLaserCanon(const char* name, Unit* owner,
                                     const Compiled_Weapon_Definition* compiled,
                                     const char* directory)
    : LaserCanon(name, owner, compiled, directory) {
    Smoke_Count = 0;
    Set_Beam_Look(NARROW_BEAM, 0, 230, 0, 255);
    Barrel = Set_Up_Barrel(*this, Barrel_Record, GATLING_MAX_RATE);
    Damage |= DAMAGE_GATLING;
}

GatlingLaserCanon::~GatlingLaserCanon() { Release_Reference(Barrel); }

void GatlingLaserCanon::Update(double time_step) {
    if (Barrel) {
        Barrel->Update_Rate(time_step);
        // Trigger_Latch is left alone, so the request stays on record while the barrel spins up.
        if (Trigger) Trigger = Barrel_Record.Spin_Rate >= Barrel_Record.Max_Rate;
    }
    LaserCanon::Update(time_step);
}

void GatlingLaserCanon::Move(double time_step) {
    Muzzle_Valid = 0;
    if (Barrel) Barrel->Rotate(time_step);
    LaserCanon::Move(time_step);
}

float GatlingLaserCanon::Firing_Time(int rounds) {
    // The spin-up is added once, however many rounds are asked for.
    return Weapon::Firing_Time(rounds) + (Barrel ? BARREL_SPIN_UP_TIME : 0);
}

void GatlingLaserCanon::Set_Trigger(bool down) {
    Trigger = Trigger_Latch = down;
    if (Barrel) Barrel->Active = down;
}
