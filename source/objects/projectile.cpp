/*
 * Flies a projectile and ends it by range, terrain or collision. Update stores the frame's step in
 * Motion_Matrix and Move multiplies it into Matrix, so Update must come first; Hit_Object reads
 * the same step to predict the impact point. The three endings lead to Deactivate, after which
 * Move and On_Collide do nothing. Effects appear only where the camera test passes, with effects
 * enabled and an effect definition present.
 */
#include "objects/projectile.h"

#include <cmath>

#include "aisystem/script.h"
#include "objects/particle_manager.h"
#include "objects/projectile_terrain.h"
#include "objects/sound_manager.h"
#include "render/camera.h"
#include "render/geometry_resource.h"
#include "util/directory_cache.h"

namespace {

Matrix_4x3 Make_Start_Matrix() {
    Matrix_4x3 m;
    m.Set_Euler(0, 0, 4.7123883, Vector_3D());
    return m;
}

// Radii of the camera tests before an impact and a splash effect.
constexpr double IMPACT_TEST_RADIUS = 2.0;
constexpr double SPLASH_TEST_RADIUS = 3.0;
constexpr float SPLASH_SCALE_PER_RADIUS = 0.05f;
constexpr int CAMERA_OUTSIDE = -1;

Vector_3D Translation(const Matrix_4x3& m) { return Vector_3D(m.m[3][0], m.m[3][1], m.m[3][2]); }

// Without a main camera every point counts as outside, so no effect is spawned.
bool Outside_Camera(const Vector_3D& point, double radius) {
    Vector_3D in_camera;
    return !Main_Camera || Main_Camera->Test_Sphere_At(point, radius, in_camera) == CAMERA_OUTSIDE;
}

}  // namespace

const Matrix_4x3 Projectile_Start_Matrix = Make_Start_Matrix();
float Splash_Level = -1000.0f;
const Effect_Definition* Impact_Effect = nullptr;
const Effect_Definition* Splash_Effect = nullptr;

Projectile::Projectile(const char* model_name, Scene_Object* shooter)
    : Hierarchy_Object(model_name), Shooter(shooter) {
    if (model_name) {
        // An empty name names no file: nothing is loaded, the pose is still the start pose.
        if (*model_name) {
            if (Geometry_Resource_Six* model = ::Get_Geometry(Object_Directory, model_name)) {
                Build(model->Tree);
                model->Release();
            }
        }
        Matrix = Projectile_Start_Matrix;
    }
    Flags &= ~SCENE_LIT;
}

Projectile::~Projectile() { Release_Reference(Sound); }

void Projectile::Deactivate() {
    Active = 0;
    if (Sound) Sound_Manager::Stop(Sound);
}

void Projectile::Update(double time_step) {
    Vector_3D d = Vector_Subtract(Translation(Matrix), Launch_Point);
    // With the default 250000, a distance of 500 still passes and 501 (251001) does not. The
    // negated comparison also catches a result that is no number, and it shields the cast to
    // uint32_t, which is undefined for values that do not fit.
    double squared = std::nearbyint(Vector_Dot(&d, &d));
    // A squared distance beyond the 32-bit range lies beyond every range.
    if (!(squared < 4294967296.0) || uint32_t(squared) > uint32_t(Range_Squared))
        Out_Of_Range(time_step);
    if (!Is_Active()) return;
    Motion_Matrix.m[3][0] = Velocity.x * time_step;
    Motion_Matrix.m[3][1] = Velocity.y * time_step;
    Motion_Matrix.m[3][2] = Velocity.z * time_step;
}

void Projectile::Move(double) {
    if (!Is_Active()) return;
    Vector_3D from = Translation(Matrix);
    // The step comes first in the product, so Matrix's rotation turns it: a velocity of 100 along
    // z for 0.05 seconds moves the projectile 5 units along its own z axis.
    Matrix_Multiply(Matrix, Motion_Matrix, Matrix);
    Vector_3D to = Translation(Matrix);
    // Since both comparisons are strict, to.y - from.y is below zero here and Spawn_Splash can
    // divide by it.
    if (to.y < Splash_Level && from.y > Splash_Level && !On_Space_Terrain())
        Spawn_Splash(from, to, Splash_Effect);
    if (Outside_Current_Terrain(to.x, to.z)) Deactivate();
}

int Projectile::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    if (Skip_Next_Draw) {
        Skip_Next_Draw = 0;
        return 0;
    }
    return Hierarchy_Object::Draw(to_world, view);
}

void Projectile::On_Collide(Scene_Object* other) {
    if (!Is_Active()) return;
    if (Signal_Script) Signal_Script->Signal_State(PROJECTILE_IMPACT_STATE);
    else if (other) Hit_Object(other);
    else Hit_Ground();
    if (Sound && Sound_Playing) {
        Sound_Manager::Stop(Sound);
        Sound_Playing = 0;
    }
    Deactivate();
}

bool Projectile::Can_Hit(Scene_Object* other, const Vector_3D*, int) { return other != Shooter; }

void Projectile::Set_Velocity(float x, float y, float z) { Velocity = Vector_3D(x, y, z); }

void Projectile::Launch(const Vector_3D& velocity) { Velocity = velocity; }

void Projectile::Set_Range_Squared(int32_t range_squared) { Range_Squared = range_squared; }

void Projectile::Hit_Object(Scene_Object* other) {
    // Set before the camera test, so that a hit out of view is still recorded.
    Hit_Flag = 1;
    Matrix_4x3 after;
    Matrix_Multiply(after, Motion_Matrix, Matrix);
    Vector_3D point = Translation(after);
    if (Outside_Camera(point, IMPACT_TEST_RADIUS)) return;
    if (other && other->Suppresses_Impact()) return;
    if (Particle_System.Effects_Enabled && Impact_Effect)
        Particle_System.Spawn_Effect(Impact_Effect, point, 1.0f, nullptr, Identity_Matrix, 1.0f,
                                     Effect_Spawn_Time);
}

void Projectile::Hit_Ground() {}

void Projectile::Detonate() { On_Destroyed(); }

void Projectile::Out_Of_Range(double) { Deactivate(); }

void Projectile::Attach_Sound(Sound_Emitter* definition) {
    if (definition) {
        Release_Reference(Sound);
        // The old sound has been given up by now, so when the pool yields no emitter Sound is null
        // and the projectile flies silently.
        Sound = Pool_New<Sound_Emitter>(Sound_Pool, definition, nullptr);
        if (Sound) {
            Sound->Attach(this, 0);
            Sound->Flags[0] = 0;  // not playing
        }
        definition->Release();
    }
}

void Projectile::Spawn_Splash(const Vector_3D& from, const Vector_3D& to,
                              const Effect_Definition* effect) {
    // The fraction of the path at which the level is reached: from -990 to -1010 with the level at
    // -1000, t is -10 / -20 = 0.5, halfway.
    double t = (Splash_Level - from.y) / (to.y - from.y);
    Vector_3D point(from.x + (to.x - from.x) * t, Splash_Level, from.z + (to.z - from.z) * t);
    if (Outside_Camera(point, SPLASH_TEST_RADIUS)) return;
    if (Particle_System.Effects_Enabled && effect)
        Particle_System.Spawn_Effect(effect, point,
                                     float(Local_Sphere[3]) * SPLASH_SCALE_PER_RADIUS, nullptr,
                                     Identity_Matrix, 1.0f, Effect_Spawn_Time);
}
