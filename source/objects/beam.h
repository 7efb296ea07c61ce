// The glowing ray of the rail gun and the particle accelerator: a projectile without geometry
// that does not fly. Each frame its motion step is a fixed reach of 300 units along its own -z
// axis, which its collision proxy sweeps, so the beam touches whatever lies on that line. It is
// drawn as a chain of one-unit textured quads along the reach, turned about the beam's axis to
// face the camera, with alternating brightness. The weapon owns it, places it at the muzzle and
// draws it.
#pragma once

#include <cstdint>

#include "objects/projectile.h"

class Material;

// Four texture-coordinate pairs.
using Beam_Texture_Rect = float[4][2];

// What a beam weapon hands its beam: the quads' half-width, material, texture rectangle and
// colour (bytes red, green, blue, alpha). The weapon owns it.
struct Beam_Description {
    float Beam_Width = 0;
    Material* Beam_Material = nullptr;  // not counted
    const Beam_Texture_Rect* Beam_Rect = nullptr;
    uint8_t Beam_Colour[4] = {0, 0, 0, 0};
};

constexpr double BEAM_REACH = 300.0;
constexpr double BEAM_RADIUS = 0.1;
// The beam quads: alpha test and blend, no Z write, additive.
constexpr uint32_t RENDER_FLAGS_BEAM = 0x415;
// What a beam without a description draws with: no texture, translucent red, half-width 0.1.
constexpr uint32_t RENDER_FLAGS_BEAM_PLAIN = 0x14;
constexpr uint32_t BEAM_PLAIN_COLOUR = 0x40FF0000;
// The even quads are this much more opaque (the alpha wraps around 256).
constexpr int BEAM_BRIGHT_ALPHA_STEP = 32;

class Beam : public Projectile {
public:
    // A beam of the weapon's projectile model and owner: radius 0.1, not firing. The weapon
    // then launches it along -z and deactivates it, so it starts inactive.
    Beam(const char* model_name, Scene_Object* shooter, const Beam_Description* description);

    // This frame's reach (z of the motion step := -300); a hit flag set since the last update
    // makes the beam fire. No range test.
    void Update(double time_step) override;
    // Nothing: the weapon places the beam.
    void Move(double time_step) override;
    // Deactivates, fires and records the object hit.
    void On_Collide(Scene_Object* other) override;
    // Draws the quads along the reach from the muzzle matrix; true.
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) override;

    // New operations, in slot order.
    // Motion back to identity, not firing, no object hit.
    virtual void Reset();
    virtual bool Is_Firing();
    virtual void Start();
    virtual void Stop();

    uint8_t Firing = 0;
    const Beam_Description* Description = nullptr;  // not owned
    uint8_t Spare = 0;
    Scene_Object* Object_Hit = nullptr;  // the last object hit; not counted
};

// The beam's chain of one-unit quads from the muzzle along reach (in the muzzle's axes), each
// turned about the beam's axis to face the view's eye; the even quads 32 more opaque.
void Draw_Beam_Quads(const Matrix_4x3& muzzle, const Vector_3D& reach, const Beam_Description& look,
                     uint32_t render_flags, D3D_View* view);
