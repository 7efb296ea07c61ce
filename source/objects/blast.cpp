/*
 * Runs an explosion as a projectile that stays in place. On_Collide records a touched object with
 * a delay and a push worked out from its distance; Move then counts the delays down, deals the
 * damage and applies the force. Update shrinks the collision sphere once there are victims. Each
 * victim holds a reference, given back when the blast ends, by age or by lying outside the
 * terrain, or is destroyed.
 */
#include "objects/blast.h"

#include <cmath>

#include "objects/effect_light.h"
#include "objects/geometry_helpers.h"
#include "objects/particle_manager.h"
#include "objects/projectile_terrain.h"

namespace {

constexpr const char* BLAST_LIGHT_NAME = "ExpLgt";
// The blast stands this much below the point it was made at, except in space.
constexpr double BLAST_DROP = 2.0;
// Once it has victims the radius shrinks to this.
constexpr double BLAST_SPENT_RADIUS = 0.1;
// Nearer than this (squared) a victim stands at the blast: no delay, no push.
constexpr double BLAST_CENTRE_SQUARED = 0.001;
constexpr int BLAST_SPAWN_TIME = 0;

}  // namespace

// With unit axes, below -0.5 means more than 120 degrees between the two z axes, and 0.5 or above
// at most 60. In between, the sign along the victim's x axis picks the side.
uint32_t Face_Code_Along(const Matrix_4x3& striker, const Matrix_4x3& victim) {
    const Vector_3D axis(striker.m[2][0], striker.m[2][1], striker.m[2][2]);
    const Vector_3D victim_z(victim.m[2][0], victim.m[2][1], victim.m[2][2]);
    const Vector_3D victim_x(victim.m[0][0], victim.m[0][1], victim.m[0][2]);
    const double e = Vector_Dot(&axis, &victim_z);
    if (e < -0.5) return 1;
    if (e >= 0.5) return 2;
    return Vector_Dot(&axis, &victim_x) < 0 ? 8 : 4;
}

// Replaces the low four bits and keeps the rest: 0x4005 with face 8 gives 0x4008.
Packed_Damage With_Face_Code(Packed_Damage damage, uint32_t face) {
    return (damage & ~Packed_Damage(0xF)) | face;
}

Blast::Blast(const char* name, Scene_Object* shooter, const Effect_Definition* effect,
             const Vector_3D& position, float effect_scale, float radius)
    : Projectile(name, shooter) {
    Vector_3D at = position;
    if (!On_Space_Terrain()) at.y -= BLAST_DROP;
    Matrix.m[3][0] = at.x;
    Matrix.m[3][1] = at.y;
    Matrix.m[3][2] = at.z;
    Local_Sphere[3] = radius;
    // The time the front needs to cover the radius: 30 units give 0.5 seconds.
    Life = radius * float(1 / BLAST_SPEED);
    Add_Effect_Light(BLAST_LIGHT_NAME, this, BLAST_LIGHT_RADIUS);
    if (Particle_System.Effects_Enabled && effect)
        Particle_System.Spawn_Effect(effect, at, effect_scale, nullptr, Identity_Matrix, 1.0f,
                                     BLAST_SPAWN_TIME);
}

Blast::~Blast() {
    Release_Victims();
    Release_Reference(Spare_Ref);
}

void Blast::Release_Victims() {
    for (int i = 0; i < Victim_Count; ++i) Release_Reference(Victims[i].Object);
    // The zero count lets the destructor call this again after Deactivate without releasing a
    // victim twice.
    Victim_Count = 0;
}

void Blast::Deactivate() {
    Release_Victims();
    Active = 0;
}

void Blast::Update(double) {
    if (Has_Victims && !Skip_First_Move) Local_Sphere[3] = BLAST_SPENT_RADIUS;
}

void Blast::On_Collide(Scene_Object* other) {
    auto* object = dynamic_cast<Hierarchy_Object*>(other);
    if (!object || Victim_Count >= BLAST_MAX_VICTIMS) return;
    // An object touched again keeps its first delay and push and takes no second reference.
    for (int i = 0; i < Victim_Count; ++i)
        if (Victims[i].Object == object) return;
    Blast_Victim& victim = Victims[Victim_Count];
    const Vector_3D d = Vector_Subtract(Translation_Of(object->Matrix), Translation_Of(Matrix));
    const double q = Vector_Dot(&d, &d);
    // Clears the slot, so a victim at the centre keeps a zero delay and push.
    victim = Blast_Victim{};
    if (q > BLAST_CENTRE_SQUARED) {
        Vector_3D n = Scaled(d, 1 / std::sqrt(q));
        if (!On_Space_Terrain()) n.y += 1.0;  // the push lifts
        // Scaling again after the lift keeps the lift from strengthening the push; a victim level
        // with the blast is pushed up at 45 degrees.
        n = Scaled_To_Length(n, UNIT_LENGTH);
        victim.Delay = float(std::sqrt(q) / BLAST_SPEED);
        victim.Push = Scaled(n, BLAST_PUSH);
    }
    object->Add_Ref();
    victim.Object = object;
    ++Victim_Count;
    Has_Victims = 1;
}

void Blast::Move(double time_step) {
    if (!Is_Active()) {
        Age += float(time_step);
        return;
    }
    // The first active call only clears the flag, which also allows Update to shrink the radius
    // from then on.
    if (Skip_First_Move) {
        Skip_First_Move = 0;
        return;
    }
    if (Outside_Current_Terrain(Matrix.m[3][0], Matrix.m[3][2])) {
        Deactivate();
        return;
    }
    const auto dt = float(time_step);
    for (int i = 0; i < Victim_Count; ++i) {
        Blast_Victim& victim = Victims[i];
        victim.Delay -= dt;
        if (victim.Delay < 0) {
            Hierarchy_Object* object = victim.Object;
            if (object->Is_Active() && !victim.Applied) {
                // Doubles the amount above bit 13 and keeps the low 14 bits: 0x4005 becomes
                // 0x8005.
                const Packed_Damage doubled =
                    (Packed_Damage(double(Damage >> 14) * 2) << 14) | (Damage & 0x3fff);
                object->Take_Damage(
                    With_Face_Code(doubled, Face_Code_Along(Matrix, object->Matrix)),
                    DAMAGE_PART_BLAST, 1, this);
                victim.Applied = 1;
            }
            // Elapsed counts from the collection, not from the end of the delay, so distant
            // victims are pushed for less time: at 15 units the delay uses up 0.25 of the 0.3
            // seconds.
            if (victim.Elapsed < BLAST_PUSH_TIME) {
                // The last step of the push counts only the part within the push time.
                double share = 1;
                // With 0.25 s elapsed and a step of 0.1 s, 0.05 s remain, so half the force is
                // applied.
                if (victim.Elapsed + dt > BLAST_PUSH_TIME)
                    share = (BLAST_PUSH_TIME - victim.Elapsed) / time_step;
                object->Add_Force(victim.Push.x * share, victim.Push.y * share,
                                  victim.Push.z * share);
            }
        }
        victim.Elapsed += dt;
    }
    // Victims whose delay is still running at this point are let go undamaged.
    if (Age > Life) {
        Deactivate();
        return;
    }
    Age += dt;
}

bool Blast::Can_Hit(Scene_Object*, const Vector_3D*, int) { return true; }
