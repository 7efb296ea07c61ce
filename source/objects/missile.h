// The projectiles of the launchers: a powered missile that speeds up to its cruise velocity
// and falls with gravity and drag once its range runs out; a guided missile that steers toward
// its locked target; a ballistic mortar shell; and a guided shell that homes once it descends.
// Each ends in a blast chosen by its explosion code, carries a "MslLight" point light and draws
// a camera-facing flame quad behind it.
#pragma once

#include <cstdint>

#include "objects/projectile.h"
#include "util/vector_3d.h"

class Blast;
class Material;
class Sound_Emitter;
struct Effect_Definition;

// The flag of an object a guided weapon homes on (Scene_Object::Flags).
constexpr uint32_t SCENE_HOMED_ON = 0x80000;

// Units per second squared that shells and falling missiles fall with.
extern const double Gravity;
constexpr double MISSILE_DRAG = 0.009;  // the part of its velocity a falling missile loses a frame
extern const Vector_3D Missile_Start_Velocity;
extern const Vector_3D Homing_Velocity;

// The explosion effects of a blast, by the explosion index of a trail class: on the ground,
// and in the air or on an object. Nothing in the programs fills them.
struct Explosion_Definition {
    const Effect_Definition* Ground = nullptr;
    const Effect_Definition* Air = nullptr;
};
constexpr int EXPLOSION_DEFINITION_COUNT = 5;
extern Explosion_Definition Explosion_Definitions[EXPLOSION_DEFINITION_COUNT];

// The explosion sound and a second one kept only, made through the sound manager by the first
// missile constructed (null in these programs).
extern Sound_Emitter* Missile_Sounds[2];
// The flame quad's material; nothing loads it, and without it no flame is drawn.
extern Material* Missile_Flame_Material;

class Missile : public Projectile {
public:
    Missile(const char* model_name, int unused, float blast_radius, Scene_Object* shooter);
    // Detaches and releases its first frame below, releases the explosion sound.
    ~Missile() override;

    // Speeds up toward the cruise velocity (full speed after an eighth of the range) unless
    // falling, then the projectile's range test and step.
    void Update(double time_step) override;
    // The root frame and the flame quad.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) override;
    // The cruise velocity.
    void Set_Velocity(float x, float y, float z) override;
    // The cruise velocity, and the light.
    void Launch(const Vector_3D& velocity) override;
    // A blast on the object (air effect), on the ground (ground effect), or in the air without
    // a shooter (then the missile stops).
    void Hit_Object(Scene_Object* other) override;
    void Hit_Ground() override;
    void Detonate() override;
    // Every frame beyond its range: the trail stops, the missile falls (in space it bursts).
    void Out_Of_Range(double time_step) override;

    // New operation.
    // Tens: the trail class 0-7; units: the size 0-2.
    virtual void Set_Explosion_Code(uint8_t code);

    // The blast gets the missile's damage and a collider; the explosion sound plays there.
    void Register_Blast(Blast* blast);
    // The explosion effects of the code.
    const Explosion_Definition& Explosion() const;

    Vector_3D Flight;                          // the velocity it builds up to, in its own axes
    Sound_Emitter* Explosion_Sound = nullptr;  // one reference, or null
    float Blast_Radius = 0;
    uint8_t Falling = 0;
    float Acceleration = -1.0f;  // negative: not computed yet
    uint8_t Explosion_Code = 0;

protected:
    // A blast of the effect at the missile's position.
    void Explode(Scene_Object* shooter, const Effect_Definition* effect);
    // The light that follows the missile.
    void Light_Up();
};

class Guided_Missile : public Missile {
public:
    // Holds a reference of its own to target.
    Guided_Missile(const char* model_name, int unused, float blast_radius, Scene_Object* shooter,
                   Hierarchy_Object* target, double turn_rate);
    ~Guided_Missile() override;

    // Steers toward the target while its shooter tracks it, else flies straight.
    void Update(double time_step) override;
    void Hit_Object(Scene_Object* other) override;
    void Hit_Ground() override;
    void Detonate() override;

    Hierarchy_Object* Target = nullptr;  // one reference
    uint8_t Locked = 0;
    double Turn_Rate = 0;
};

class Mortar_Shell : public Missile {
public:
    Mortar_Shell(const char* model_name, int unused, float blast_radius, Scene_Object* shooter,
                 double fuse);

    // Falls by gravity (not in space); the fuse runs down (nothing acts on it).
    void Update(double time_step) override;
    // The launch velocity itself, and the light.
    void Launch(const Vector_3D& velocity) override;
    // Only marks it falling.
    void Out_Of_Range(double time_step) override;

    double Fuse = 0;
};

class Guided_Mortar_Shell : public Mortar_Shell {
public:
    // Holds a reference of its own to target; the fuse slot holds 0.5.
    Guided_Mortar_Shell(const char* model_name, int unused, float blast_radius,
                        Scene_Object* shooter, Hierarchy_Object* target, double homing_time);
    ~Guided_Mortar_Shell() override;

    // Gravity and drag; once it descends it homes on its target for the homing time.
    void Update(double time_step) override;
    void Hit_Object(Scene_Object* other) override;
    void Hit_Ground() override;
    void Detonate() override;

    double Homing_Time = 0;
    Hierarchy_Object* Target = nullptr;  // one reference, or null once dropped
    uint8_t Locked = 0;
    double Turn_Rate = 31.415922;
    uint8_t Spare = 0;
};
