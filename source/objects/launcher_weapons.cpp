/*
 * Fires one pooled projectile for each ready round and works out the mortars' raised aim.
 * MissileLauncher::Move does the reload, trigger and ammunition checks, then calls the virtual
 * Create_Projectile and hands the result to Fire, so the subclasses change only what is made, how
 * the joint is set or where it aims. The guided kinds look at Target when the round is made and
 * fall back on their base class's projectile without a usable one.
 */
#include "objects/launcher_weapons.h"

#include <cmath>

#include "objects/aim_joint.h"
#include "objects/geometry_helpers.h"
#include "objects/missile.h"
#include "objects/sound_manager.h"
#include "objects/swarm_missile.h"
#include "objects/unit.h"

namespace {

// The guided launcher's joint: 0.007 radians per Move within 20 degrees either way.
constexpr float GUIDED_TURN_STEP = 0.007f;
constexpr float GUIDED_AIM_LIMIT = 0.3490658f;
constexpr double GUIDED_MISSILE_TURN_RATE = 2.5;
constexpr double GUIDED_SHELL_HOMING_TIME = 3.0;
constexpr int UNUSED = 0;

Matrix_4x3 Owner_World(Weapon& weapon) {
    Matrix_4x3 world;
    if (weapon.Owner) weapon.Owner->Copy_World_Matrix(&world);
    else Hierarchy_Object::Get_Frame_Matrix(&world, &weapon, nullptr);
    return world;
}

Matrix_4x3 Elevation(double distance, double speed) {
    Matrix_4x3 raise;
    raise.Set_Euler(0, -Mortar_Elevation(distance, speed), 0, Vector_3D());
    return raise;
}

}  // namespace

double Mortar_Elevation(double distance, double speed) {
    // k is the sine of twice the elevation: k = 0.5 gives an arcsine of 30 degrees and an
    // elevation of 15, and k = 1 gives 45, the angle of longest reach. Of the two arcs that land
    // at the distance this is the lower. The negated test also catches the NaN of distance 0 with
    // speed 0, which k > 1 would let through.
    double k = distance * Gravity / (speed * speed);
    if (!(k <= 1)) k = 1;  // beyond the reach (or no speed): a quarter turn
    // The arc that lands at the distance rises by half the arcsine (sin 2a = k).
    return std::asin(k) / 2;
}

// ---- MissileLauncher

MissileLauncher::MissileLauncher(const char* name, Unit* owner,
                                 const Compiled_Weapon_Definition* compiled, uint8_t flag,
                                 const char* directory)
    : Weapon(name, owner, compiled, flag, directory) {
    // Move narrows this to uint8_t for the explosion code, where -1 would become 255.
    if (Trail_Effect == -1) Trail_Effect = 0;
}

Projectile* MissileLauncher::Create_Projectile() {
    return Pool_New<Missile>(Projectile_Pool, Bullet_Geometry, UNUSED, Collateral_Radius, Owner);
}

void MissileLauncher::Move(double time_step) {
    Muzzle_Valid = 0;
    // Advance_Reload stands first so that the reload runs on even while the launcher is not
    // selected or the trigger is up.
    if (!Advance_Reload(time_step) || !Selected || !Trigger) {
        Hierarchy_Object::Move(time_step);
        return;
    }
    if (Ammunition_Left <= 0) {
        if (Sound_Emitter* empty = Sounds[WEAPON_SOUND_EMPTY]) Sound_Manager::Play(empty);
        Hierarchy_Object::Move(time_step);
        return;
    }
    // The round is taken before the projectile is made, because the swarm launcher passes the
    // count on: with 4 left, the next missile gets 3 and the last one 0. An owner with No_Damage
    // set uses up nothing, so its count stays the same.
    if (!(Owner && Owner->No_Damage)) --Ammunition_Left;
    const Matrix_4x3 muzzle = Muzzle_Matrix();
    Projectile* projectile = Create_Projectile();
    if (!projectile) return;
    if (auto* missile = dynamic_cast<Missile*>(projectile))
        missile->Set_Explosion_Code(uint8_t(Trail_Effect));
    if (Sound_Emitter* bullet = Sounds[WEAPON_SOUND_BULLET]) {
        bullet->Add_Ref();
        projectile->Attach_Sound(bullet);
    }
    Sound_Emitter* firing = Sounds[WEAPON_SOUND_FIRING];
    if (firing) firing->Place_At(muzzle.m[3][0], muzzle.m[3][1], muzzle.m[3][2]);
    Fire(time_step, muzzle, projectile);
    if (firing) Sound_Manager::Play(firing);
}

// ---- SwarmMissileLauncher

SwarmMissileLauncher::SwarmMissileLauncher(const char* name, Unit* owner,
                                           const Compiled_Weapon_Definition* compiled,
                                           const char* directory)
    : MissileLauncher(name, owner, compiled, 0, directory) {}

Projectile* SwarmMissileLauncher::Create_Projectile() {
    return Pool_New<Swarm_Missile>(Projectile_Pool, Bullet_Geometry, UNUSED, Collateral_Radius,
                                   Aim_Point, Owner, Ammunition_Left);
}

// ---- GuidedMissileLauncher

GuidedMissileLauncher::GuidedMissileLauncher(const char* name, Unit* owner,
                                             const Compiled_Weapon_Definition* compiled,
                                             const char* directory)
    : MissileLauncher(name, owner, compiled, 0, directory) {
    if (Joint) {
        // The step is per Move, not per second: from the centre to the limit takes about 50 Moves.
        Joint->Pitch_Step = Joint->Yaw_Step = GUIDED_TURN_STEP;
        Joint->Set_Limits(-GUIDED_AIM_LIMIT, GUIDED_AIM_LIMIT, -GUIDED_AIM_LIMIT, GUIDED_AIM_LIMIT);
    }
    Reticle = RETICLE_LOCK_A;
}

Projectile* GuidedMissileLauncher::Create_Projectile() {
    if (auto* target = dynamic_cast<Hierarchy_Object*>(Target))
        return Pool_New<Guided_Missile>(Projectile_Pool, Bullet_Geometry, UNUSED, Collateral_Radius,
                                        Owner, target, GUIDED_MISSILE_TURN_RATE);
    return MissileLauncher::Create_Projectile();
}

// ---- MortarLauncher

MortarLauncher::MortarLauncher(const char* name, Unit* owner,
                               const Compiled_Weapon_Definition* compiled, const char* directory)
    : MissileLauncher(name, owner, compiled, 1, directory) {}

Projectile* MortarLauncher::Create_Projectile() {
    return Pool_New<Mortar_Shell>(Projectile_Pool, Bullet_Geometry, UNUSED, Collateral_Radius,
                                  Owner, Fuse_Time);
}

// The offset is turned into the owner's axes, raised there and transformed back to the world, so
// the aim point keeps its distance from the owner. A level point 100 ahead with k = 0.5 is raised
// by 15 degrees, to about 96.6 ahead and 25.9 up.
void MortarLauncher::Set_Aim_Point(double x, double y, double z) {
    Lock_Time = 0;
    const Matrix_4x3 owner = Owner_World(*this);
    const Vector_3D offset = Vector_Subtract(Vector_3D(x, y, z), Translation_Of(owner));
    Vector_3D local;
    owner.Inverse_Rotate_Vector(local, offset);
    Elevation(offset.Length(), Bullet_Velocity).Rotate_Vector(local, local);
    owner.Transform_Points(&Aim_Point, &local, 1);
    if (Joint) Joint->Set_Aim_Point(Aim_Point.x, Aim_Point.y, Aim_Point.z);
}

void MortarLauncher::Aim_At_Pose(const Matrix_4x3& pose) {
    Lock_Time = 0;
    const Matrix_4x3 owner = Owner_World(*this);
    const Vector_3D offset = Vector_Subtract(Translation_Of(pose), Translation_Of(owner));
    Vector_3D local;
    pose.Inverse_Rotate_Vector(local, offset);
    const Matrix_4x3 raise = Elevation(offset.Length(), Bullet_Velocity);
    // Row 2 of the turn is the raised z axis, so the offset's x and y in the pose's axes are
    // dropped and only its depth counts. The elevation still uses the full length, and the result
    // is measured from the pose's origin, not the owner's.
    const Vector_3D along = Scaled(Vector_3D(raise.m[2][0], raise.m[2][1], raise.m[2][2]), local.z);
    pose.Transform_Points(&Aim_Point, &along, 1);
    if (Joint) Joint->Set_Aim_Point(Aim_Point.x, Aim_Point.y, Aim_Point.z);
}

// ---- GuidedMortarLauncher

GuidedMortarLauncher::GuidedMortarLauncher(const char* name, Unit* owner,
                                           const Compiled_Weapon_Definition* compiled,
                                           const char* directory)
    : MortarLauncher(name, owner, compiled, directory) {}

Projectile* GuidedMortarLauncher::Create_Projectile() {
    // Only the plain shell is given Fuse_Time; the guided one gets its homing time instead.
    if (auto* target = dynamic_cast<Hierarchy_Object*>(Target))
        return Pool_New<Guided_Mortar_Shell>(Projectile_Pool, Bullet_Geometry, UNUSED,
                                             Collateral_Radius, Owner, target,
                                             GUIDED_SHELL_HOMING_TIME);
    return MortarLauncher::Create_Projectile();
}
