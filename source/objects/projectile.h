// The base of everything a weapon releases into the world: plain shots, shells, missiles,
// blasts, melee strikes and beams. A projectile is a frame tree built from a named model with a
// velocity in its own axes, the point its range is measured from, a squared range, its shooter,
// an optional bullet sound and trail effect, and an optional script to signal when it hits. It
// flies by the two-phase frame step (Update sets this frame's step, Move applies it) and ends
// when it leaves its range or the terrain, or collides. Projectiles live in Projectile_Pool
// storage (Pool_New marks them pooled).
#pragma once

#include <cstdint>

#include "render/hierarchy_object.h"
#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

class Script;
class Sound_Emitter;
struct Effect_Definition;

// The script state a projectile signals instead of its impact handling.
constexpr int32_t PROJECTILE_IMPACT_STATE = 28;
// The squared range of a new projectile (500 units).
constexpr int32_t PROJECTILE_DEFAULT_RANGE_SQUARED = 250000;

// The matrix every projectile built from a model starts with: a three-quarter turn about z.
extern const Matrix_4x3 Projectile_Start_Matrix;
// The height whose downward crossing makes a splash; nothing changes it.
extern float Splash_Level;
// The effects spawned where a projectile hits an object and where it crosses Splash_Level;
// nothing in the programs sets them, so no such effect appears.
extern const Effect_Definition* Impact_Effect;
extern const Effect_Definition* Splash_Effect;

class Projectile : public Hierarchy_Object {
public:
    // model_name null: no geometry (strikes and beams); the matrix then stays the identity.
    Projectile(const char* model_name, Scene_Object* shooter);
    // Releases the sound.
    ~Projectile() override;

    // Inactive, its sound stopped.
    void Deactivate() override;
    // The range test (also while inactive), then this frame's step: Velocity x time_step.
    void Update(double time_step) override;
    // While active: applies the step in the projectile's own axes, then the splash test and
    // the terrain test (leaving the terrain deactivates).
    void Move(double time_step) override;
    // The first draw after launch draws nothing.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    // While active: signals the script's impact state when there is a script, else hits the
    // object (or the ground when other is null); stops a playing sound; deactivates.
    void On_Collide(Scene_Object* other) override;
    // Everything but the shooter.
    bool Can_Hit(Scene_Object* other, const Vector_3D* point, int flag) override;

    // New operations, in slot order.
    virtual void Set_Velocity(float x, float y, float z);
    virtual void Launch(const Vector_3D& velocity);
    virtual void Set_Range_Squared(int32_t range_squared);
    // The impact effect where the projectile will be after this frame's step.
    virtual void Hit_Object(Scene_Object* other);
    virtual void Hit_Ground();
    virtual void Detonate();
    virtual void Out_Of_Range(double time_step);

    // A sound emitter of the definition follows the projectile (not counted); the caller's
    // reference to the definition is released in every case.
    void Attach_Sound(Sound_Emitter* definition);
    // The splash effect where the path from from to to crosses Splash_Level.
    void Spawn_Splash(const Vector_3D& from, const Vector_3D& to, const Effect_Definition* effect);
    void Set_Launch_Point(const Vector_3D& point) { Launch_Point = point; }
    // Active again: a weapon arms its strike or beam this way.
    void Activate() { Active = 1; }

    Vector_3D Velocity;               // own axes, units per second
    Vector_3D Launch_Point;           // world
    Scene_Object* Shooter = nullptr;  // not counted
    uint8_t Skip_Next_Draw = 1;
    Sound_Emitter* Sound = nullptr;  // one reference, or null
    uint8_t Sound_Playing = 0;
    int32_t Range_Squared = PROJECTILE_DEFAULT_RANGE_SQUARED;  // compared as unsigned
    int32_t Trail_Effect = 0;                                  // effect instance number, 0 for none
    Script* Signal_Script = nullptr;  // not counted; nothing in the programs sets it
};
