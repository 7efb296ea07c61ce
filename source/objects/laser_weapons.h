// The beam weapons. The laser cannon adds to the weapon a beam description (width, material,
// texture rectangle, colour) that its beam draws with, a slot for a beam of its own, a muzzle
// glow and beam-weapon forms of its per-frame steps; the heavy, sniper and gatling forms differ
// in width and colour (the gatling one spins a barrel). None of these four fires in these
// programs. The rail gun keeps a beam ready and lays a particle trail along it; the particle
// accelerator charges with lightning arcs and discharges an electric strike along its beam.
#pragma once

#include <cstdint>

#include "objects/beam.h"
#include "objects/lightning_bolt.h"
#include "objects/spinning_barrel.h"
#include "objects/weapon.h"

class Particle_Object;

// Every laser's texture rectangle on "effect2c.tga".
extern const Beam_Texture_Rect Laser_Beam_Rect;

class LaserCanon : public Weapon {
public:
    LaserCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
               const char* directory = nullptr);
    // Releases the beam, the beam texture and the two owned objects.
    ~LaserCanon() override;

    // The tree's update; a weapon not selected or damaged stops its glow.
    void Update(double time_step) override;
    // The frames after and below move; a selected laser runs its burst pause and keeps its
    // glow at the muzzle. It never fires.
    void Move(double time_step) override;
    // The frame alone (the matrix is not kept).
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) override;
    // As the weapon's, but a damaged laser plays its damaged sound, a completed reload marks
    // the round ready, and one not complete releases only the trigger.
    bool Advance_Reload(double time_step) override;
    // Deselected, and the firing sound stopped.
    void Deselect() override;
    // Places and draws the beam of its own slot at the muzzle while it fires.
    void Draw_Beam(D3D_View* view) override;

    // The beam's look from the weapon's radius: width = radius x 0.3 x factor.
    void Set_Beam_Look(float width_factor, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

    Beam* Laser_Beam = nullptr;  // one reference; nothing in these programs sets it
    Beam_Description Description;
    Material* Beam_Texture = nullptr;   // one reference; also Description.Beam_Material
    Ref_Object* Owned_Objects[2] = {};  // one reference each; nothing sets them
    uint8_t Round_Ready = 0;
    Particle_Object* Glow_Effect = nullptr;  // not counted; checked against Glow_Serial
    uint32_t Glow_Serial = 0;

protected:
    // The beam a computer-controlled owner's rail gun or accelerator keeps ready: launched
    // along -z and inactive. Null for a user-controlled owner or one that takes no damage.
    Beam* Make_Ready_Beam();
    // The glow follows the muzzle while its serial still matches, else it is dropped.
    void Keep_Glow();
    void Stop_Glow();
};

class SniperLaserCanon : public LaserCanon {
public:
    SniperLaserCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                     const char* directory = nullptr);
};

class HeavyLaserCanon : public LaserCanon {
public:
    HeavyLaserCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                    const char* directory = nullptr);
};

class GatlingLaserCanon : public LaserCanon {
public:
    GatlingLaserCanon(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                      const char* directory = nullptr);
    ~GatlingLaserCanon() override;

    // The barrel's spin; a held trigger holds only at full spin.
    void Update(double time_step) override;
    // The barrel turns, then the laser's step.
    void Move(double time_step) override;
    float Firing_Time(int rounds) override;
    void Set_Trigger(bool down) override;

    Spinning_Barrel* Barrel = nullptr;  // one reference, or null
    Barrel_State Barrel_Record;
};

class RailGun : public LaserCanon {
public:
    // A computer-controlled owner's rail gun keeps a beam ready (launched along -z, inactive).
    RailGun(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
            const char* directory = nullptr);
    ~RailGun() override;

    void Set_Aim_Point(double x, double y, double z) override;
    // The "RAILGUN" trail from the muzzle toward Target_Point (1 to 200 units), then the
    // laser's beam drawing.
    void Draw_Beam(D3D_View* view) override;

    Beam* Rail_Beam = nullptr;  // one reference, or null
    Vector_3D Target_Point;     // nothing sets it in a rail gun
};

constexpr int ACCELERATOR_BOLTS = 16;
constexpr int ACCELERATOR_DISCHARGE_BOLTS = 8;

// Charge_State.
constexpr int32_t ACCELERATOR_IDLE = 0;
constexpr int32_t ACCELERATOR_CHARGING = 1;
constexpr int32_t ACCELERATOR_DISCHARGED = 2;

// The accelerator's jitter tables: the discharge's (0.033) and the charge's (0.05), filled
// anew by every accelerator made.
extern float Discharge_Jitter_Table[JITTER_TABLE_SIZE];
extern float Charge_Jitter_Table[JITTER_TABLE_SIZE];

class Particle_Accelerator : public LaserCanon {
public:
    Particle_Accelerator(const char* name, Unit* owner, const Compiled_Weapon_Definition* compiled,
                         const char* directory = nullptr);
    ~Particle_Accelerator() override;

    // Nothing while damaged; else the weapon's update, the discharge step, and the bolts age
    // (a dead bolt collapses onto its start).
    void Update(double time_step) override;
    // The charge: ammunition and the firing sound at the round that discharges.
    void Move(double time_step) override;
    // The weapon's frame drawing (the matrix kept).
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) override;
    // The charge counter is its own: nothing sets it from outside.
    void Set_Burst_Count(int count) override;
    // One charge step: arcs for each step but the last, which launches the straight bolts and
    // answers true.
    bool Advance_Reload(double time_step) override;
    void Set_Aim_Point(double x, double y, double z) override;
    // The bolts of the charge or the discharge, and the beam from the muzzle.
    void Draw_Beam(D3D_View* view) override;

    Beam* Accelerator_Beam = nullptr;  // one reference, or null
    Vector_3D Target_Point;            // where the last discharge struck
    Lightning_Bolt Bolts[ACCELERATOR_BOLTS];
    Matrix_4x3 Charge_Matrix;  // this frame's muzzle matrix
    uint8_t Alternate = 1;
    int32_t Charge_State = ACCELERATOR_IDLE;
    float Beam_Length = 0;              // z of Target_Point in the muzzle's axes, at least -300
    Material* Bolt_Material = nullptr;  // one reference

private:
    void Discharge_Step();
    void Launch_Discharge_Bolts();
    void Launch_Charge_Bolts();
};
