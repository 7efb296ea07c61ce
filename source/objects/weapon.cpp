/*
 * Builds a weapon from its definition and takes it through aiming, reloading and launching. Update
 * ages the burst pause and clears the muzzle cache, Advance_Reload tells whether a round is ready,
 * and Fire places and launches a projectile, then restarts the reload timer and counts the burst.
 * These steps share Reload_Time, Burst_Count and Burst_Pause, so a shot restarts the wait that
 * Advance_Reload measures. Aiming methods store the point or target here and pass it on to the
 * optional joint. The muzzle matrix is computed on demand and kept until Update or Fire clears it.
 */
#include "objects/weapon.h"

#include <cmath>
#include <limits>

#include "objects/aim_joint.h"
#include "objects/object_collider.h"
#include "objects/geometry_helpers.h"
#include "objects/particle_manager.h"
#include "objects/projectile.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "objects/weapon_factory.h"
#include "objects/world_lists.h"
#include "render/material.h"
#include "terrain/terrain.h"
#include "terrain/water.h"
#include "util/fileio.h"

namespace {

Matrix_4x3 Euler(double a, double b, double c) {
    Matrix_4x3 m;
    m.Set_Euler(a, b, c, Vector_3D());
    return m;
}

constexpr float FLASH_SCALE_PER_RADIUS = 0.2f;
constexpr float CROSS_FLASH_SCALE = 0.33333f;
constexpr int32_t FLASH_WITH_CROSSES = 1;

// Matrices here keep their position in row 3, which is why the height of a projectile is read as
// m[3][1] further down.
Vector_3D Translation(const Matrix_4x3& m) { return Vector_3D(m.m[3][0], m.m[3][1], m.m[3][2]); }

}  // namespace

const Smoke_Texture_Table Smoke_Texture_Tables[4] = {
    {{0.0625f, 0.75f}, {0.0f, 1.0f}, {0.125f, 1.0f}, {0.0625f, 0.75f}},
    {{0.1875f, 0.75f}, {0.125f, 1.0f}, {0.25f, 1.0f}, {0.1875f, 0.75f}},
    {{0.375f, 0.75f}, {0.25f, 1.0f}, {0.5f, 1.0f}, {0.375f, 0.75f}},
    {{0.375f, 1.0f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.375f, 1.0f}},
};
const float Damage_Multipliers[FIRE_CONTROL_LEVELS] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
const char* const Flash_Effect_Names[FLASH_EFFECT_COUNT] = {
    "MUZZLE_FLASH", "MUZZLE_FLASH", "MUZZLE_FLASH", "MUZZLE_FLASH", "FLARE_SMA",
    "FLARE_LAR",    "MUZZLE_FLASH", "MUZZLE_FLASH", "MUZZLE_FLASH", "MUZZLE_FLASH"};
// Angles are in radians: the main flash is turned by about a quarter turn, and the four crosses by
// about an eighth, each about a quarter turn from the next.
const Matrix_4x3 Flash_Rotation = Euler(0, 1.5725, 0);
const Matrix_4x3 Cross_Rotations[4] = {Euler(0, 0.78625, 0), Euler(0, 0.78625, 1.5725),
                                       Euler(0, 0.78625, 3.145), Euler(0, 0.78625, 4.7175)};
Trail_Class Trail_Classes[TRAIL_CLASS_COUNT];
// 256 rows cover every value of the 8-bit Trail_Index, so the largest index is 255 * 3 + 2 = 767,
// the last entry.
const Effect_Definition* Trail_Definitions[256 * TRAIL_SIZE_COUNT] = {};

Weapon::Weapon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
               uint8_t flag, const char* directory)
    : Hierarchy_Object(directory ? Join_Path(directory, name) : name) {
    Has_Directory = directory != nullptr;
    if (directory) Definition_Directory = directory;
    if (name) Definition_File = name;
    // Runs before either reader, so that the owner and the flag are already set while the
    // definition is read.
    Set_Defaults(owner, flag);
    Smoke_Material = new Material;
    Smoke_Material->Set_Texture_File_Name("smokmuzc.tga");
    if (compiled) {
        Stream_Cursor cursor(compiled->Data, compiled->Size);
        Load_Tokens(cursor);
    } else {
        Load();
    }
    // Cleared after reading, so the first Muzzle_Matrix call computes from the finished tree.
    Muzzle_Valid = 0;
    Lock_Time = 0;
    Trigger = Trigger_Latch = 0;
}

// Makes no smoke material and reads nothing, so Smoke_Material stays null on this path.
Weapon::Weapon(const char* name, Unit* owner) : Hierarchy_Object(name) { Set_Defaults(owner, 0); }

void Weapon::Set_Defaults(Unit* owner, uint8_t flag) {
    Muzzle_World = Identity_Matrix;
    Owner = owner;
    Build_Flag = flag;
}

Weapon::~Weapon() {
    Release_Reference(Target);
    // The sound is stopped while the weapon still holds its reference; after the loop below the
    // emitter might be gone.
    if (Firing_Sound_Playing && Sounds[WEAPON_SOUND_FIRING]) {
        Sound_Manager::Stop(Sounds[WEAPON_SOUND_FIRING]);
        Firing_Sound_Playing = 0;
    }
    for (Sound_Emitter*& sound : Sounds) Release_Reference(sound);
    Release_Reference(Smoke_Material);
    Release_Reference(Joint);
}

void Weapon::Update(double time_step) {
    Muzzle_Valid = 0;
    if (Burst_Pause) {
        Burst_Pause_Time += float(time_step);
        if (Burst_Pause_Time > NextBurst) {
            // The overshoot is carried into the next pause: with NextBurst 0.5 and 0.52 seconds
            // elapsed, 0.02 remains and the next pause is that much shorter.
            Burst_Pause_Time -= NextBurst;
            Burst_Count = 0;
            Burst_Pause = 0;
        }
    }
    Hierarchy_Object::Update(time_step);
    if (Target && !Target->Is_Active()) Release_Reference(Target);
}

bool Weapon::Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) {
    // With a null matrix the slot keeps the one from the last draw that had one.
    if (to_world) Motion_Matrix = *to_world;
    return Hierarchy_Object::Draw_Frame(to_world, view);
}

Matrix_4x3* Weapon::Get_World_Matrix(Matrix_4x3* out) {
    *out = Muzzle_Matrix();
    return out;
}

Matrix_4x3 Weapon::Muzzle_Matrix() {
    if (!Muzzle_Valid) {
        // Set before the computation, so a nested call during it would return the stored matrix
        // instead of recursing.
        Muzzle_Valid = 1;
        if (Muzzle_Part) Get_Frame_Matrix(&Muzzle_World, Muzzle_Part, nullptr);
        else if (Owner) Owner->Copy_World_Matrix(&Muzzle_World);
        else Get_Frame_Matrix(&Muzzle_World, this, nullptr);
    }
    return Muzzle_World;
}

void Weapon::Spawn_Muzzle_Flash(const Matrix_4x3&) {
    // Rejects -1 and codes past the end of the name table before they are used as an index.
    if (Flash_Effect < 0 || Flash_Effect >= FLASH_EFFECT_COUNT) return;
    // The size follows the weapon's bounding sphere: a radius of 5 gives a main flash of scale 1.0
    // and crosses of about 0.33.
    float scale = FLASH_SCALE_PER_RADIUS * float(Local_Sphere[3]);
    Spawn_Named_Effect(Flash_Effect_Names[Flash_Effect], Vector_3D(), scale, this, Flash_Rotation,
                       1.0f, Effect_Spawn_Time);
    if (Flash_Effect == FLASH_WITH_CROSSES)
        for (const Matrix_4x3& rotation : Cross_Rotations)
            Spawn_Named_Effect("MUZZLE_FLASH", Vector_3D(), scale * CROSS_FLASH_SCALE, this,
                               rotation, 1.0f, Effect_Spawn_Time);
}

void Weapon::Attach_Trail_Effect(Projectile* projectile) {
    // The trail's y and z axes are swapped against the projectile's.
    Matrix_4x3 rotation;
    rotation.m[1][1] = 0;
    rotation.m[1][2] = 1;
    rotation.m[2][1] = 1;
    rotation.m[2][2] = 0;
    // Space is tested first, so the water level has no say there. The water test reads the
    // projectile's height, so its matrix must already be in world space, as Fire arranges.
    if (Current_Terrain && Current_Terrain->Space) {
        projectile->Trail_Effect = Spawn_Named_Effect("MT_SPACE", Vector_3D(), 1.0f, projectile,
                                                      rotation, 1.0f, Effect_Spawn_Time);
    } else if (Current_Water_Level > projectile->Matrix.m[3][1]) {
        projectile->Trail_Effect = Spawn_Named_Effect("MT_WATER", Vector_3D(), 1.0f, projectile,
                                                      rotation, 1.0f, Effect_Spawn_Time);
    } else {
        // The unsigned cast turns a negative code into a huge class that fails the range check.
        // Code 42 gives class 4, size 2; code 73 has size 3 and finds no definition.
        auto code = uint32_t(Trail_Effect);
        uint32_t material_class = code / 10, size = code % 10;
        const Effect_Definition* definition = nullptr;
        int32_t value = 0;
        if (material_class < TRAIL_CLASS_COUNT && size < TRAIL_SIZE_COUNT) {
            const Trail_Class& row = Trail_Classes[material_class];
            definition = Trail_Definitions[row.Trail_Index * TRAIL_SIZE_COUNT + size];
            value = row.Value;
        }
        projectile->Trail_Effect = 0;
        if (Particle_System.Effects_Enabled && definition)
            projectile->Trail_Effect = Particle_System.Spawn_Effect(
                definition, Vector_3D(), 1.0f, projectile, rotation, 1.0f, value);
    }
}

void Weapon::Advance_Lock(float time_step) {
    // Other reticles gather time too, with or without a target; the value has no upper limit here.
    if ((Reticle == RETICLE_LOCK_A || Reticle == RETICLE_LOCK_B) && !Target) Lock_Time = 0;
    else Lock_Time += time_step;
}

void Weapon::Reserved_A(int) {}
void Weapon::Reserved_B(int) {}

float Weapon::Firing_Time(int rounds) {
    if (Burst == 0) return 0;
    return float(Burst) * NextBurst + float(rounds) * Next_Round_Time;
}

void Weapon::Set_Burst_Count(int count) { Burst_Count = count; }

bool Weapon::Advance_Reload(double time_step) {
    // A damaged weapon leaves here before the trigger is touched.
    if (Damaged) return false;
    if (!Burst_Pause) {
        if (Reload_Time >= Next_Round_Time) return true;
        // The call that fills the timer still returns false. With 0.25 seconds per round and steps
        // of 0.125, two calls return false and the third true, and it stays true until Fire resets
        // the timer.
        Reload_Time += float(time_step);
    }
    // Trigger_Latch is left alone and still holds what Set_Trigger stored.
    Trigger = 0;
    Firing_Sound_Playing = 0;
    return false;
}

void Weapon::Set_Trigger(bool down) { Trigger = Trigger_Latch = down; }

bool Weapon::Is_Trigger_Down() { return Trigger != 0; }

void Weapon::Select() {
    Selected = 1;
    Set_Trigger(false);
}

// The target and the lock-on time are kept through deselection.
void Weapon::Deselect() {
    Selected = 0;
    Set_Trigger(false);
    if (Joint) Joint->Return_To_Rest();
}

void Weapon::Aim_At_Pose(const Matrix_4x3& pose) {
    Aim_Point = Translation(pose);
    if (Joint) Joint->Set_Aim_Point(Aim_Point.x, Aim_Point.y, Aim_Point.z);
}

void Weapon::Set_Aim_Point(double x, double y, double z) {
    Aim_Point = Vector_3D(x, y, z);
    if (Joint) Joint->Set_Aim_Point(x, y, z);
    Lock_Time = 0;
}

void Weapon::Set_Target(Scene_Object* object) {
    // Must come before the assignment below, while the old target can still be compared.
    if (object != Target) Lock_Time = 0;
    if (Target && Target != object) Target->Release();
    Target = object;
    if (Joint) Joint->Track(object);
}

// Moves the point relative to its present place and, unlike Set_Aim_Point, leaves the lock-on time
// running.
void Weapon::Offset_Aim_Point(const Vector_3D& offset) {
    Vector_Add(&Aim_Point, &Aim_Point, &offset);
    if (Joint) Joint->Set_Aim_Point(Aim_Point.x, Aim_Point.y, Aim_Point.z);
}

bool Weapon::Can_Hit(const Vector_3D& point, double radius) {
    if (Reticle == RETICLE_ALWAYS_HIT) return true;
    // For lock-on reticles the answer depends on the target and the time alone; point, radius and
    // range are ignored.
    if (Reticle == RETICLE_LOCK_A || Reticle == RETICLE_LOCK_B)
        return Target && Lock_Time >= LOCK_ON_TIME;
    Matrix_4x3 muzzle = Muzzle_Matrix();
    // A distance of exactly Max_Range still passes, and Min_Range is not consulted.
    if (Max_Axis_Distance_3D(Translation(muzzle), point) > Max_Range) return false;
    return Within_Aim_Cylinder(muzzle, point, radius);
}

void Weapon::Fire(double time_step, const Matrix_4x3& muzzle, Projectile* projectile) {
    if (Next_Sibling) Next_Sibling->Move(time_step);
    if (First_Child) First_Child->Move(time_step);
    // The moves above may shift the muzzle frame, so the cached matrix is dropped. This shot still
    // uses the matrix the caller passed.
    Muzzle_Valid = 0;
    if (!projectile) {
        projectile = Pool_New<Projectile>(Projectile_Pool, Bullet_Geometry, Owner);
        // No projectile could be had: the reload timer and burst count are untouched, so the round
        // is not spent.
        if (!projectile) return;
    }
    if (Sound_Emitter* bullet = Sounds[WEAPON_SOUND_BULLET]) {
        // This reference is for the projectile; the one in Sounds remains the weapon's.
        bullet->Add_Ref();
        projectile->Attach_Sound(bullet);
    }
    // The projectile's matrix on entry counts as a pose relative to the muzzle and becomes a world
    // pose here. The launch point, sphere centre and trail choice below depend on it.
    Matrix_Multiply(projectile->Matrix, projectile->Matrix, muzzle);
    projectile->Set_Launch_Point(Translation(projectile->Matrix));
    Vector_3D centre(projectile->Local_Sphere[0], projectile->Local_Sphere[1],
                     projectile->Local_Sphere[2]);
    projectile->Matrix.Transform_Points(&centre, &centre, 1);
    projectile->World_Sphere[0] = centre.x;
    projectile->World_Sphere[1] = centre.y;
    projectile->World_Sphere[2] = centre.z;
    projectile->Launch(Vector_3D(0, 0, Bullet_Velocity));

    projectile->Damage = Fired_Damage();
    // Damage is credited at launch, before it is known whether the shot hits.
    if (Owner) Owner->Count_Damage_Dealt(projectile->Damage);

    // The square of the range in double precision, kept within the int range.
    double range_squared = double(Max_Range) * double(Max_Range);
    // NaN is tested first because it would fail the comparison and reach an undefined integer
    // conversion. A range of 1000 gives 1000000; 50000 would give 2.5 billion and is capped at
    // 2147483647.
    projectile->Set_Range_Squared(std::isnan(range_squared) ? 0
                                  : range_squared >= 2147483647.0
                                      ? std::numeric_limits<int32_t>::max()
                                      : int32_t(range_squared));

    if (Current_Draw_List) {
        // The draw list and the collider registration below each get a reference of their own.
        projectile->Add_Ref();
        Current_Draw_List->Append(projectile);
    }
    projectile->Add_Ref();
    Register_Collider(Current_Terrain, projectile, 1, 0);

    Reload_Time = 0;
    // With a Burst of 3 the third shot starts the pause; with 1 or less every shot does, given a
    // count starting at 0. Update clears the count when the pause ends.
    if (++Burst_Count >= Burst) Burst_Pause = 1;
    if (Flash_Effect != -1) Spawn_Muzzle_Flash(muzzle);
    if (Trail_Effect != -1) Attach_Trail_Effect(projectile);
    // Gives up the reference Fire was working with, including that of a projectile passed in, so a
    // caller that needs it afterwards must hold another.
    projectile->Release();
}

Packed_Damage Weapon::Fired_Damage() const {
    // A FireControl stat outside the table takes its nearest entry.
    int fire_control = Owner ? Owner->Stats[STAT_FIRE_CONTROL] : 0;
    fire_control = fire_control < 0                      ? 0
                   : fire_control >= FIRE_CONTROL_LEVELS ? FIRE_CONTROL_LEVELS - 1
                                                         : fire_control;
    // The amount sits above the low 14 bits. An amount of 5 at FireControl 1 becomes 7.5, cut to
    // 7, and is shifted back over the unchanged low bits.
    uint32_t amount = Damage >> 14;
    auto scaled = uint32_t(double(amount) * double(Damage_Multipliers[fire_control]));
    return (scaled << 14) | (Damage & 0x3fff);
}

void Weapon::Choose_Smoke_Table(int table_if_set, int table_otherwise) {
    const bool set = Weapon_Random() & WEAPON_RANDOM_SMOKE_BIT;
    // Points into the constant tables, so nothing is owned or freed. Both arguments must be 0 to
    // 3, as they are not checked.
    Smoke_Table = &Smoke_Texture_Tables[set ? table_if_set : table_otherwise];
}

void Weapon::Reserved_C(int32_t, int32_t, int32_t, int32_t) {}

void Weapon::Set_Attack_State(uint8_t state) { Attack_State = state; }

void Weapon::Draw_Beam(D3D_View*) {}

void Weapon::Set_Aim_Limits(float pitch_min, float pitch_max, float yaw_min, float yaw_max) {
    // The limits are not stored in the weapon, so a joint attached later does not receive them.
    if (Joint) Joint->Set_Limits(pitch_min, pitch_max, yaw_min, yaw_max);
}
