/*
 * Flies missiles and mortar shells and turns their end into a blast. Velocity is kept in the
 * projectile's own axes with -z forward, and Motion_Matrix carries the turn of one step. Plain
 * missiles speed up toward the launch velocity, shells fall under gravity, and the guided kinds
 * steer through Home_On. Each Update adjusts these values first and then hands over to
 * Projectile::Update. Hits, detonation and running out of range in space lead through Explode to
 * Register_Blast, which registers the blast as a collider and plays the sound.
 */
#include "objects/missile.h"

#include <algorithm>
#include <cmath>

#include "objects/blast.h"
#include "objects/object_collider.h"
#include "objects/effect_light.h"
#include "objects/geometry_helpers.h"
#include "objects/particle_manager.h"
#include "objects/projectile_terrain.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "objects/weapon.h"
#include "render/d3d_view.h"
#include "terrain/terrain.h"

const double Gravity = 20.0;
// Almost at rest, but already pointing forward; Missile::Update builds the speed up from here.
const Vector_3D Missile_Start_Velocity(0, 0, -0.005);
const Vector_3D Homing_Velocity(0, 0, -50.0);
Explosion_Definition Explosion_Definitions[EXPLOSION_DEFINITION_COUNT];
Sound_Emitter* Missile_Sounds[2] = {nullptr, nullptr};
Material* Missile_Flame_Material = nullptr;

namespace {

constexpr const char* MISSILE_LIGHT_NAME = "MslLight";
constexpr float MISSILE_LIGHT_RADIUS = 16.0f;
constexpr const char* MISSILE_SOUND_NAMES[2] = {"expdyna2.wav", "envfirea.wav"};
constexpr float BLAST_EFFECT_SCALE = 1.0f;
// The flame quad: 0.4 of the radius either way, behind the missile along its z axis.
constexpr double FLAME_SIZE = 0.4;
constexpr float FLAME_UV = 0.25f;
// A homing turn never shrinks below 0.1 radians a second per unit of turn rate.
constexpr double HOMING_MIN_TURN = 0.1;
constexpr double HOMING_DEAD_ZONE = 0.00001;
// A guided shell homes once it rises slower than this.
constexpr double SHELL_HOMING_CLIMB = 4.0;
constexpr double SHELL_DRAG = 0.1;
constexpr double GUIDED_SHELL_FUSE = 0.5;

bool Missile_Sounds_Made = false;

void Make_Missile_Sounds() {
    if (Missile_Sounds_Made) return;
    // Set before the sounds are made, so creation is tried once even if it yields null.
    Missile_Sounds_Made = true;
    for (int i = 0; i < 2; ++i)
        Missile_Sounds[i] = Sound_Manager::Create_Sound(MISSILE_SOUND_NAMES[i], 0);
}

double Snap_Turn(double d) {
    // Small errors are widened so that the turn does not fade out near the target: 0.05 becomes
    // 0.1 and -0.05 becomes -0.1. Values within the dead zone, such as 0.000005, stay as they are,
    // and so do larger ones such as 0.3.
    if (d > -HOMING_MIN_TURN && d < -HOMING_DEAD_ZONE) return -HOMING_MIN_TURN;
    if (d > HOMING_DEAD_ZONE && d < HOMING_MIN_TURN) return HOMING_MIN_TURN;
    return d;
}

// Gravity's pull of one step, in the projectile's own axes.
Vector_3D Fall_Step(const Projectile& p, double time_step) {
    Vector_3D down;
    // Gravity pulls along world -y, but Velocity is in the projectile's axes, so the pull is
    // rotated into them. A step of 0.1 seconds adds a speed of 2 downward.
    p.Matrix.Inverse_Rotate_Vector(down, Vector_3D(0, -time_step * Gravity, 0));
    return down;
}

// Whether the shooter still guides its weapon: a unit whose linked display is not ready.
bool Shooter_Guides(Scene_Object* shooter) {
    // A null shooter, or one that is not a unit, guides nothing, so homing stops.
    auto* unit = dynamic_cast<Unit*>(shooter);
    return unit && !unit->Linked_Display_Ready();
}

void Unmark(Hierarchy_Object* target) {
    if (target) target->Flags &= ~SCENE_HOMED_ON;
}

// One homing step toward the target's centre (its aim object's, when it names one): the
// homing velocity, and a turn toward the target scaled by the turn rate. The first time the
// target lies ahead it is locked and marked. Answers true when a locked target lies behind.
bool Home_On(Projectile& p, Hierarchy_Object* target, uint8_t& locked, double turn_rate,
             double time_step) {
    p.Velocity = Homing_Velocity;
    const Scene_Object* aim = target->Aim_Link ? target->Aim_Link : target;
    Vector_3D d =
        Vector_Subtract(Vector_3D(aim->World_Sphere[0], aim->World_Sphere[1], aim->World_Sphere[2]),
                        Translation_Of(p.Matrix));
    d = Scaled_To_Length(d, UNIT_LENGTH);
    // In the missile's own axes a negative z lies ahead, which the lock test relies on; x and y
    // measure how far the target is off to the sides.
    p.Matrix.Inverse_Rotate_Vector(d, d);
    bool behind = false;
    // The call that takes the lock cannot also report the target as behind. An unlocked target
    // behind the missile is still turned toward.
    if (!locked) {
        if (d.z < 0) {
            locked = 1;
            target->Flags |= SCENE_HOMED_ON;
        }
    } else {
        behind = d.z > 0;
    }
    d.x = Snap_Turn(d.x);
    d.y = Snap_Turn(d.y);
    // The direction components serve as angles. An x of 0.05 snaps to 0.1, and with a step of 0.02
    // and a turn rate of 2 the missile turns 0.004 radians while moving 1 unit forward.
    p.Motion_Matrix.Set_Euler(d.x * time_step * turn_rate, -(d.y * time_step * turn_rate), 0,
                              Scaled(p.Velocity, time_step));
    return behind;
}

}  // namespace

// ---- Missile

Missile::Missile(const char* model_name, int, float blast_radius, Scene_Object* shooter)
    : Projectile(model_name, shooter), Blast_Radius(blast_radius) {
    Velocity = Missile_Start_Velocity;
    Make_Missile_Sounds();
    // The sound is shared between missiles, so each takes its own reference and releases it in the
    // destructor.
    if (Missile_Sounds[0])
        Explosion_Sound = static_cast<Sound_Emitter*>(Missile_Sounds[0]->Add_Ref());
}

Missile::~Missile() {
    if (Hierarchy_Object* child = First_Child) {
        // The child is unlinked before its release. It may live on through other references, and
        // must not keep a parent pointer to a destroyed missile.
        First_Child = nullptr;
        child->Parent = nullptr;
        child->Release();
    }
    Release_Reference(Explosion_Sound);
}

void Missile::Update(double time_step) {
    if (!Falling && Velocity.z > Flight.z) {
        // A negative value means not worked out yet, so the rate is computed once, at the first
        // step that needs it. It brings the missile to full speed after about an eighth of its
        // range: a Flight.z of -50 and a range of 500 give 4 x 2500 / 500 = 20, so 50 is reached
        // after about 2.5 seconds and 62.5 units.
        if (Acceleration < 0)
            Acceleration =
                float(4 * Flight.z * Flight.z / std::sqrt(double(uint32_t(Range_Squared))));
        // Forward speed is negative, so the larger value is the slower one and max stops the
        // missile from passing Flight.z.
        Velocity.z = std::max(Velocity.z - Acceleration * time_step, Flight.z);
    }
    Projectile::Update(time_step);
}

int Missile::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    Draw_Frame(to_world, view);
    // The flame is optional: without its material or a view the model alone is drawn.
    if (!Missile_Flame_Material || !view) return 1;
    const double r = Local_Sphere[3];
    // Row 2 of the matrix is the missile's z axis, so the flame centre lies one radius behind. It
    // is moved to camera space before the corners are added, which keeps the quad facing the
    // viewer. A radius of 2 gives a quad 1.6 wide.
    Vector_3D p(Matrix.m[3][0] + r * Matrix.m[2][0], Matrix.m[3][1] + r * Matrix.m[2][1],
                Matrix.m[3][2] + r * Matrix.m[2][2]);
    view->World_To_Camera.Transform_Points(&p, &p, 1);
    const double s = FLAME_SIZE * r;
    view->Set_Texture(Missile_Flame_Material, Missile_Flame_Material->Material_Flags);
    auto* v = static_cast<Vertex_32*>(view->Get_Write_Pointer());
    const double x[4] = {p.x - s, p.x + s, p.x + s, p.x - s};
    const double y[4] = {p.y - s, p.y - s, p.y + s, p.y + s};
    const float u[4] = {0, FLAME_UV, FLAME_UV, 0}, t[4] = {0, 0, FLAME_UV, FLAME_UV};
    for (int k = 0; k < 4; ++k) {
        // Clears the vertex first, so fields not set below hold zero instead of old buffer
        // contents.
        v[k] = Vertex_32{};
        v[k].x = float(x[k]);
        v[k].y = float(y[k]);
        v[k].z = float(p.z);
        v[k].diffuse = 0xFFFFFFFF;
        v[k].specular = 0xFF000000;
        v[k].uv[0] = u[k];
        v[k].uv[1] = t[k];
    }
    view->Emit_Polygon(4, 0, 1);
    return 1;
}

bool Missile::Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) {
    Hierarchy_Object::Draw_Frame(to_world, view);
    return true;
}

// Sets the speed to be reached, not the present one; Update brings Velocity.z toward it.
void Missile::Set_Velocity(float x, float y, float z) { Flight = Vector_3D(x, y, z); }

void Missile::Light_Up() { Add_Effect_Light(MISSILE_LIGHT_NAME, this, MISSILE_LIGHT_RADIUS); }

void Missile::Launch(const Vector_3D& velocity) {
    Flight = velocity;
    Light_Up();
}

const Explosion_Definition& Missile::Explosion() const {
    // The tens give the class and the last digit the size, so code 37 means class 3, size 7. The
    // size must be in range but does not change which entry is chosen. Being unsigned, both need
    // just an upper bound test.
    const unsigned material_class = Explosion_Code / 10, size = Explosion_Code % 10;
    unsigned index = 0;
    if (material_class < TRAIL_CLASS_COUNT && size < TRAIL_SIZE_COUNT)
        index = Trail_Classes[material_class].Explosion_Index;
    // An index beyond the table names no explosion of its own: the first entry serves.
    return Explosion_Definitions[index < EXPLOSION_DEFINITION_COUNT ? index : 0];
}

void Missile::Explode(Scene_Object* shooter, const Effect_Definition* effect) {
    Register_Blast(Pool_New<Blast>(Projectile_Pool, nullptr, shooter, effect,
                                   Translation_Of(Matrix), BLAST_EFFECT_SCALE, Blast_Radius));
}

void Missile::Register_Blast(Blast* blast) {
    // A blast that could not be made is skipped here, so Explode need not check for it.
    if (!blast) return;
    blast->Damage = Damage;
    // This reference is for the collider registration; the release at the end drops the creator's.
    blast->Add_Ref();
    Register_Collider(Current_Terrain, blast, 1, 0);
    if (Explosion_Sound) {
        Explosion_Sound->Place_At(blast->Matrix.m[3][0], blast->Matrix.m[3][1],
                                  blast->Matrix.m[3][2]);
        Sound_Manager::Play(Explosion_Sound);
    }
    blast->Release();
}

void Missile::Hit_Object(Scene_Object*) {
    Hit_Flag = 1;
    Explode(Shooter, Explosion().Air);
}

void Missile::Hit_Ground() { Explode(Shooter, Explosion().Ground); }

void Missile::Detonate() {
    // No shooter is passed to the blast here, unlike in the two hit methods.
    Explode(nullptr, Explosion().Air);
    Deactivate();
}

void Missile::Out_Of_Range(double time_step) {
    Kill_Effect(Trail_Effect);
    // Clearing the handle keeps a later call from killing the same effect again.
    Trail_Effect = 0;
    if (On_Space_Terrain()) Detonate();
    // Falling switches off the speeding up in Missile::Update and the homing in
    // Guided_Missile::Update. From then on gravity and drag from this method shape the flight,
    // with drag taking the same share per call whatever the time step.
    Falling = 1;
    const Vector_3D down = Fall_Step(*this, time_step);
    Vector_Add(&Velocity, &Velocity, &down);
    Velocity = Vector_Subtract(Velocity, Scaled(Velocity, MISSILE_DRAG));
}

void Missile::Set_Explosion_Code(uint8_t code) { Explosion_Code = code; }

// ---- Guided_Missile

Guided_Missile::Guided_Missile(const char* model_name, int unused, float blast_radius,
                               Scene_Object* shooter, Hierarchy_Object* target, double turn_rate)
    : Missile(model_name, unused, blast_radius, shooter), Target(target), Turn_Rate(turn_rate) {
    if (Target) Target->Add_Ref();
}

Guided_Missile::~Guided_Missile() { Release_Reference(Target); }

void Guided_Missile::Update(double time_step) {
    // The lock is taken afresh each frame while the target lives: the test below only sees a
    // lock kept from an earlier frame once the target has died.
    if (Target && Target->Is_Active()) Locked = 0;
    if (!Falling) {
        if (Target && Shooter_Guides(Shooter) && !Target->Is_Untrackable()) {
            if (Home_On(*this, Target, Locked, Turn_Rate, time_step)) {
                Detonate();
                Unmark(Target);
            }
        } else {
            // An identity motion removes the last homing turn, which would otherwise go on curving
            // the path. The target is kept, so homing can resume once guidance returns.
            Motion_Matrix = Identity_Matrix;
            Velocity = Homing_Velocity;
            Unmark(Target);
        }
    }
    // Missile::Update is bypassed because homing flies at a fixed speed and must not be
    // accelerated.
    Projectile::Update(time_step);
}

void Guided_Missile::Hit_Object(Scene_Object* other) {
    Unmark(Target);
    // Removes the step forward but keeps the rotation, so the motion left over does not carry the
    // missile past the point of impact.
    Motion_Matrix.m[3][0] = Motion_Matrix.m[3][1] = Motion_Matrix.m[3][2] = 0;
    Missile::Hit_Object(other);
}

void Guided_Missile::Hit_Ground() {
    Unmark(Target);
    Motion_Matrix.m[3][0] = Motion_Matrix.m[3][1] = Motion_Matrix.m[3][2] = 0;
    Missile::Hit_Ground();
}

void Guided_Missile::Detonate() {
    Unmark(Target);
    Missile::Detonate();
}

// ---- Mortar_Shell

Mortar_Shell::Mortar_Shell(const char* model_name, int unused, float blast_radius,
                           Scene_Object* shooter, double fuse)
    : Missile(model_name, unused, blast_radius, shooter), Fuse(fuse) {}

void Mortar_Shell::Update(double time_step) {
    if (!On_Space_Terrain()) {
        const Vector_3D down = Fall_Step(*this, time_step);
        // The shell keeps falling from launch on, which is why Out_Of_Range has no gravity to add
        // and just sets the flag.
        Vector_Add(&Velocity, &Velocity, &down);
    }
    Projectile::Update(time_step);
    Fuse -= time_step;
}

void Mortar_Shell::Launch(const Vector_3D& velocity) {
    // Goes straight into Velocity, not Flight: a shell leaves at full speed and has no motor
    // phase.
    Velocity = velocity;
    Light_Up();
}

void Mortar_Shell::Out_Of_Range(double) { Falling = 1; }

// ---- Guided_Mortar_Shell

Guided_Mortar_Shell::Guided_Mortar_Shell(const char* model_name, int unused, float blast_radius,
                                         Scene_Object* shooter, Hierarchy_Object* target,
                                         double homing_time)
    : Mortar_Shell(model_name, unused, blast_radius, shooter, GUIDED_SHELL_FUSE),
      Homing_Time(homing_time),
      Target(target) {
    if (Target) Target->Add_Ref();
}

Guided_Mortar_Shell::~Guided_Mortar_Shell() { Release_Reference(Target); }

void Guided_Mortar_Shell::Update(double time_step) {
    if (Target && !Target->Is_Active()) {
        // Unmarking has to come before the release, while the pointer is still good. With the
        // target gone the shell no longer homes and flies on as a plain one.
        Unmark(Target);
        Release_Reference(Target);
        Motion_Matrix = Identity_Matrix;
    }
    // The world velocity: pulled down once by gravity, except in space, where it stays.
    Vector_3D world;
    Matrix.Rotate_Vector(world, Velocity);
    if (!On_Space_Terrain()) {
        world.y -= time_step * Gravity;
        Matrix.Inverse_Rotate_Vector(Velocity, world);
        // Drag acts on the sideways parts and spares forward speed z. A step of 0.1 keeps 99
        // percent of them.
        Velocity.x -= time_step * Velocity.x * SHELL_DRAG;
        Velocity.y -= time_step * Velocity.y * SHELL_DRAG;
    }
    // Homing waits until the climb is nearly over. A shell climbing at 20 loses 20 a second, so it
    // starts after about 0.8 seconds. Homing_Time runs from that moment, not from launch.
    if (Target && world.y < SHELL_HOMING_CLIMB) {
        Homing_Time -= time_step;
        if (Homing_Time > 0 && Shooter_Guides(Shooter) && !Target->Is_Untrackable()) {
            // A locked shell keeps homing whatever lies behind: it never bursts by itself.
            Home_On(*this, Target, Locked, Turn_Rate, time_step);
        } else {
            Unmark(Target);
            // Unlike the guided missile, the shell gives its target up for good once time,
            // guidance or tracking fails.
            Release_Reference(Target);
            Motion_Matrix = Identity_Matrix;
        }
    }
    Projectile::Update(time_step);
}

void Guided_Mortar_Shell::Hit_Object(Scene_Object* other) {
    // The target may outlive the shell, so its mark is taken off before the blast. Unmark accepts
    // null, which covers a target already given up.
    Unmark(Target);
    Missile::Hit_Object(other);
}

void Guided_Mortar_Shell::Hit_Ground() {
    Unmark(Target);
    Missile::Hit_Ground();
}

void Guided_Mortar_Shell::Detonate() {
    Unmark(Target);
    Missile::Detonate();
}
