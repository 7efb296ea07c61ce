/*
 * Fires a weapon that charges in several steps and then discharges in one stroke. Move counts the
 * steps through Advance_Reload, which launches charge arcs and at last the discharge bolts; Update
 * ages the bolts and, through Discharge_Step, keeps the beam on the muzzle and places the damaging
 * strike. Both work on Burst_Count and Reload_Time: the strike is made at Burst - 1, and the next
 * Move turns that count into the discharge. Draw_Beam draws by Charge_State and clears Trigger, so
 * Trigger has to be set again for firing to go on.
 */
#include <algorithm>
#include <cmath>

#include "objects/aim_joint.h"
#include "objects/geometry_helpers.h"
#include "objects/laser_weapons.h"
#include "objects/melee_strike.h"
#include "objects/object_collider.h"
#include "objects/sound_manager.h"
#include "objects/unit.h"
#include "platform/random.h"
#include "render/d3d_view.h"
#include "render/material.h"
#include "terrain/terrain.h"

// Both tables are shared by all accelerators: the constructor refills them, and Draw_Beam picks
// one by Charge_State.
float Discharge_Jitter_Table[JITTER_TABLE_SIZE];
float Charge_Jitter_Table[JITTER_TABLE_SIZE];

namespace {

constexpr float DISCHARGE_JITTER = 0.033f, CHARGE_JITTER = 0.05f;
constexpr const char* BOLT_TEXTURE = "effect2c.tga";
constexpr double STRIKE_RADIUS = 0.5;
// Forward is -z in the muzzle's frame, so this limits the reach ahead: a target at z -450 gives a
// beam length of -300, one at -120 keeps -120.
constexpr double SHORTEST_BEAM = -300.0;
// The bolt strip of the texture: u 0.75 .. 1.0, v 0 .. 0.06.
constexpr float BOLT_U0 = 0.75f, BOLT_V0 = 0.0f, BOLT_DU = 0.25f, BOLT_DV = 0.06f;
// A random number scaled to -1 .. 1.
constexpr double RAND_TO_SIGNED = 0.000061037;
constexpr double ARC_SPIN = 1.1;
constexpr float NARROW_ARC = 0.011f, WIDE_ARC = 0.033f;
// Every fourth to seventh arc of a charge step (launch count bit 2) is a wide one.
constexpr int WIDE_ARC_BIT = 4;
constexpr float GLOW_SIZE = 0.1f;

Bolt_Shape Discharge_Shape(float beam_length, const Vector_3D& jitter) {
    Bolt_Shape shape;
    shape.End = Vector_3D(0, 0, beam_length);
    shape.Jitter = jitter;
    shape.Scale = 0;
    shape.Spacing = 1.0f;
    shape.Width = 0.015f;
    shape.Jag_Scale = 0;
    shape.Depth = 4;
    shape.Life_Minimum = 0.6f;
    shape.Life_Range = 0;
    return shape;
}

// The arc runs through the muzzle, from one unit behind it to one unit ahead, so scaling its
// points in Draw_Beam shrinks it onto the muzzle.
Bolt_Shape Charge_Shape(const Vector_3D& jitter, float width) {
    Bolt_Shape shape;
    shape.Start = Vector_3D(0, 0, 1);
    shape.End = Vector_3D(0, 0, -1);
    shape.Jitter = jitter;
    shape.Scale = 1.5f;
    shape.Spacing = 0.05f;
    shape.Width = width;
    shape.Jag_Scale = 0.1f;
    shape.Depth = 3;
    shape.Life_Minimum = 4.0f;
    shape.Life_Range = 6.0f;
    return shape;
}

// A small square facing the eye at a camera-space point.
void Draw_Glow(const Vector_3D& at, const Bolt_Draw_Settings& look, uint8_t alpha, D3D_View* view) {
    view->Set_Texture(look.Bolt_Material, RENDER_FLAGS_BOLT);
    auto* v = static_cast<Vertex_32*>(view->Get_Write_Pointer());
    const float x[4] = {-GLOW_SIZE, GLOW_SIZE, GLOW_SIZE, -GLOW_SIZE};
    const float y[4] = {-GLOW_SIZE, -GLOW_SIZE, GLOW_SIZE, GLOW_SIZE};
    const float u[4] = {look.U0, look.U1, look.U1, look.U0};
    const float t[4] = {look.V0, look.V0, look.V1, look.V1};
    for (int k = 0; k < 4; ++k) {
        v[k] = Vertex_32{};
        v[k].x = float(at.x) + x[k];
        v[k].y = float(at.y) + y[k];
        v[k].z = float(at.z);
        v[k].diffuse = uint32_t(alpha) << 24 | 0xFFFFFF;
        v[k].specular = 0xFF000000;
        v[k].uv[0] = u[k];
        v[k].uv[1] = t[k];
    }
    view->Emit_Polygon(4, 0, 1);
}

}  // namespace

Particle_Accelerator::Particle_Accelerator(const char* name, Unit* owner,
                                           const Compiled_Weapon_Definition* compiled,
                                           const char* directory)
    : LaserCanon(name, owner, compiled, directory) {
    Charge_Matrix = Muzzle_Matrix();
    Smoke_Count = 0;
    Fill_Jitter_Table(Discharge_Jitter_Table, DISCHARGE_JITTER);
    Fill_Jitter_Table(Charge_Jitter_Table, CHARGE_JITTER);
    Bolt_Material = new Material;
    Bolt_Material->Set_Texture_File_Name(BOLT_TEXTURE);
    Bolt_Material->Material_Flags = RENDER_FLAGS_BOLT;
    const Vector_3D muzzle = Translation_Of(Charge_Matrix);
    for (Lightning_Bolt& bolt : Bolts)
        for (Vector_3D& point : bolt.Segment.Points) point = muzzle;
    Accelerator_Beam = Make_Ready_Beam();
}

Particle_Accelerator::~Particle_Accelerator() {
    Release_Reference(Bolt_Material);
    // The reference added in Discharge_Step can keep the beam alive after this object, so it is
    // switched off before the weapon's own reference goes.
    if (Accelerator_Beam) Accelerator_Beam->Deactivate();
    Release_Reference(Accelerator_Beam);
}

void Particle_Accelerator::Update(double time_step) {
    if (Damaged) return;
    Weapon::Update(time_step);
    Discharge_Step();
    const Matrix_4x3 muzzle = Muzzle_Matrix();
    for (Lightning_Bolt& bolt : Bolts) {
        if (bolt.Active) {
            bolt.Update(muzzle, time_step);
        } else {
            Vector_3D* p = bolt.Segment.Points;
            p[1] = p[2] = p[3] = p[0];
        }
    }
}

// Handles three cases: trigger off, charge complete, or still charging, where the beam is started
// unless it is active already. With Burst 5 the strike comes at count 4.
void Particle_Accelerator::Discharge_Step() {
    Beam* beam = Accelerator_Beam;
    if (!Trigger) {
        if (beam) beam->Deactivate();
        return;
    }
    if (beam && beam->Is_Active()) beam->Matrix = Muzzle_Matrix();
    if (Burst_Count == Burst - 1) {
        auto* strike = Pool_New<Electric_Strike>(Projectile_Pool, nullptr, Owner, STRIKE_RADIUS);
        if (beam) {
            // Where the beam's reach ends: the aim joint turns there.
            Matrix_4x3 end;
            // Motion_Matrix applies in the beam's own frame and Matrix carries the result into the
            // world, so the product's translation row is the point reached.
            Matrix_Multiply(end, beam->Motion_Matrix, beam->Matrix);
            Weapon::Set_Aim_Point(end.m[3][0], end.m[3][1], end.m[3][2]);
        }
        if (Joint) Target_Point = Joint->Aim_Point;
        if (strike) {
            strike->Matrix.m[3][0] = Target_Point.x;
            strike->Matrix.m[3][1] = Target_Point.y;
            strike->Matrix.m[3][2] = Target_Point.z;
            strike->Damage = Fired_Damage();
            if (Owner) Owner->Count_Damage_Dealt(strike->Damage);
            Register_Collider(Current_Terrain, strike, 1, 0);
        }
        Reload_Time = Next_Round_Time;  // the last charge step completes at the next reload
    } else if (beam && !beam->Is_Active()) {
        beam->Activate();
        beam->Reset();
        beam->Matrix = Muzzle_Matrix();
        // Taken before registering, so that the registered beam does not depend on this weapon's
        // own reference.
        beam->Add_Ref();
        Register_Collider(Current_Terrain, beam, 1, 0);
    }
}

// Returns true just when a round leaves. With Burst 5 and Reload_Time ready, counts 0 to 3 launch
// charge arcs, count 4 discharges and clears Reload_Time, and count 5 sets Burst_Pause, which
// blocks further calls until it is cleared. With Burst 1 there is no charge step.
bool Particle_Accelerator::Advance_Reload(double time_step) {
    if (Damaged) {
        if (Sound_Emitter* damaged = Sounds[WEAPON_SOUND_DAMAGED]) Sound_Manager::Play(damaged);
        return false;
    }
    if (Burst_Pause) return false;
    if (Burst_Count >= Burst) {
        Burst_Pause = 1;
        return false;
    }
    Charge_State = ACCELERATOR_CHARGING;
    if (Reload_Time >= Next_Round_Time) {
        if (Burst_Count == Burst - 1) {
            Reload_Time = 0;
            Charge_State = ACCELERATOR_DISCHARGED;
            Launch_Discharge_Bolts();
            ++Burst_Count;
            return true;
        }
        Launch_Charge_Bolts();
        // A charge step leaves Reload_Time alone and returns false, so it costs no ammunition.
        ++Burst_Count;
        return false;
    }
    Reload_Time += float(time_step);
    return false;
}

void Particle_Accelerator::Move(double time_step) {
    Muzzle_Valid = 0;
    Charge_Matrix = Muzzle_Matrix();
    Vector_3D ahead = Vector_Subtract(Target_Point, Translation_Of(Charge_Matrix));
    Charge_Matrix.Inverse_Rotate_Vector(ahead, ahead);
    Beam_Length = float(std::max(ahead.z, SHORTEST_BEAM));
    Hierarchy_Object::Move(time_step);
    Sound_Emitter* firing = Sounds[WEAPON_SOUND_FIRING];
    if (Trigger && Ammunition_Left <= 0) {
        // Clearing the flag below makes the empty sound play once, on the change from firing to
        // dry.
        if (Firing_Sound_Playing && firing) {
            Sound_Manager::Stop(firing);
            if (Sound_Emitter* empty = Sounds[WEAPON_SOUND_EMPTY]) Sound_Manager::Play(empty);
        }
        Firing_Sound_Playing = 0;
        Burst_Count = 0;
    } else if (Trigger && Selected) {
        if (!Advance_Reload(time_step)) return;
        // One round is spent per discharge, and none when the owner has No_Damage set.
        if (!(Owner && Owner->No_Damage)) --Ammunition_Left;
        if (firing)
            firing->Place_At(Charge_Matrix.m[3][0], Charge_Matrix.m[3][1], Charge_Matrix.m[3][2]);
        if (!Firing_Sound_Playing) {
            if (firing) Sound_Manager::Play(firing);
            Firing_Sound_Playing = 1;
        }
    } else {
        // Letting go of the trigger or deselecting loses the charge built so far; Reload_Time is
        // kept.
        Firing_Sound_Playing = 0;
        Burst_Count = 0;
    }
}

bool Particle_Accelerator::Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) {
    Weapon::Draw_Frame(to_world, view);
    return true;
}

// Ignored, because Burst_Count is the charge progress here and an outside value would skip or
// repeat steps.
void Particle_Accelerator::Set_Burst_Count(int) {}

void Particle_Accelerator::Set_Aim_Point(double x, double y, double z) {
    Weapon::Set_Aim_Point(x, y, z);
}

// Takes the first slots even if charge arcs still run in them. Arcs in later slots keep running
// but are not drawn while Charge_State is discharged.
void Particle_Accelerator::Launch_Discharge_Bolts() {
    for (int i = 0; i < ACCELERATOR_DISCHARGE_BOLTS; ++i) {
        const double a = Rand() * RAND_TO_SIGNED - 1;
        const double b = Rand() * RAND_TO_SIGNED - 1;
        const Vector_3D jitter = Scaled_To_Length(Vector_3D(b, a, 0), UNIT_LENGTH);
        Bolts[i].Launch_Straight(Discharge_Shape(Beam_Length, jitter));
        std::fill(std::begin(Bolts[i].Spin), std::end(Bolts[i].Spin), 0.0f);
    }
}

// Fills just the idle slots, so arcs from earlier steps live on; with none idle the step adds
// nothing but still counts in Advance_Reload.
void Particle_Accelerator::Launch_Charge_Bolts() {
    int launched = 0;
    for (Lightning_Bolt& bolt : Bolts) {
        if (bolt.Active) continue;
        Vector_3D around;
        Random_Unit_Vector(around);
        // A cross product with the z axis has no z part, whatever the random vector, so the jitter
        // stands at right angles to the arc's axis.
        const Vector_3D jitter = Scaled_To_Length(Cross(around, Vector_3D(0, 0, -1)), UNIT_LENGTH);
        const float width = launched & WIDE_ARC_BIT ? WIDE_ARC : NARROW_ARC;
        bolt.Launch_Arc(Charge_Shape(jitter, width));
        bolt.Spin[0] = bolt.Spin[1] = 0;
        bolt.Spin[2] = float(launched % 2 == 0 ? ARC_SPIN : -ARC_SPIN);
        ++launched;
    }
}

void Particle_Accelerator::Draw_Beam(D3D_View* view) {
    Trigger = 0;
    Firing_Sound_Playing = 0;
    const Matrix_4x3 muzzle = Muzzle_Matrix();
    Matrix_4x3 camera;
    Matrix_Multiply(camera, muzzle, view->World_To_Camera);
    const bool charging = Charge_State == ACCELERATOR_CHARGING;
    const Bolt_Draw_Settings look =
        Set_Bolt_Draw_Globals(charging ? Charge_Jitter_Table : Discharge_Jitter_Table,
                              Bolt_Material, BOLT_U0, BOLT_V0, BOLT_DU, BOLT_DV);
    const int count = charging ? ACCELERATOR_BOLTS : ACCELERATOR_DISCHARGE_BOLTS;
    // The share of the charge done: the arcs grow out from the muzzle with it.
    const double done = Burst > 1 ? double(Burst_Count) / (Burst - 1) : 1.0;
    // Burst 5 at count 1 gives done 0.25 and reach 0.5; from count 2 on the arcs have full length.
    // After the discharge done is 1.25, hence the limits.
    const double reach = std::min(1.0, 2 * done);
    Vector_3D ends[ACCELERATOR_BOLTS];
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        Lightning_Bolt& bolt = Bolts[i];
        if (!bolt.Active) continue;
        // The scaled points serve this one drawing and are put back afterwards; otherwise reach
        // would multiply in again at the next frame and the arcs would shrink away.
        Vector_3D saved[4];
        std::copy(std::begin(bolt.Segment.Points), std::end(bolt.Segment.Points), saved);
        if (charging)
            for (Vector_3D& point : bolt.Segment.Points) point = Scaled(point, reach);
        bolt.Draw(camera, view, look);
        // Packed by drawn, not by slot, so the glow loop meets no gaps from idle bolts.
        camera.Transform_Points(&ends[drawn++], &bolt.Segment.Points[3], 1);
        std::copy(std::begin(saved), std::end(saved), bolt.Segment.Points);
    }
    if (drawn == 0) {
        Charge_State = ACCELERATOR_IDLE;
    } else {
        Beam_Description glow = Description;
        glow.Beam_Material = Bolt_Material;
        const double share = std::min(1.0, done);
        // The square keeps the glow faint early on: with alpha 200 and half the charge done, 200 *
        // 0.5 * 0.5 gives 50.
        if (charging) glow.Beam_Colour[3] = uint8_t(Description.Beam_Colour[3] * share * share);
        Draw_Beam_Quads(muzzle, Vector_3D(0, 0, Beam_Length), glow, RENDER_FLAGS_BEAM, view);
        if (charging)
            for (int i = 0; i < drawn; ++i) Draw_Glow(ends[i], look, glow.Beam_Colour[3], view);
    }
    Alternate ^= 1;
}
