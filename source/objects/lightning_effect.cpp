/*
 * Surrounds a target with short electric arcs for a set time. The constructor fixes the bolt
 * count, fills the jitter table and takes the target's position. Update then ages the bolts and
 * refills empty slots through Launch_Bolt, while Draw moves the effect to the target again before
 * drawing. Bolt ends are stored relative to the effect's centre, so live bolts travel with the
 * target.
 */
#include "objects/lightning_effect.h"

#include "objects/geometry_helpers.h"
#include "platform/random.h"
#include "render/d3d_view.h"
#include "render/material.h"

int32_t Lightning_Max_Bolts = 8;

namespace {

constexpr const char* LIGHTNING_NAME = "LTNGBLT";
constexpr const char* LIGHTNING_TEXTURE = "effect2c.tga";
// The bolt strip of the texture: u 0.75 .. 1.0, v 0 .. 0.06.
constexpr float BOLT_U0 = 0.75f, BOLT_V0 = 0.0f, BOLT_DU = 0.25f, BOLT_DV = 0.06f;
// A bolt starts 0.3 x size from the centre and ends about opposite; its bend is 0.15 x size.
constexpr double BOLT_END_FACTOR = 0.3;
constexpr double BOLT_OPPOSITE_NUDGE = 0.003;
constexpr double BOLT_BEND_FACTOR = 0.15;
constexpr double NARROWEST_WIDTH = 0.2;

int32_t Bolts_For(int32_t asked) {
    // Capping the global first keeps the answer within the Bolts array. With a limit of 8, asking
    // for 5 gives 5, while 12 or -1 gives 8.
    if (Lightning_Max_Bolts > LIGHTNING_BOLT_SLOTS) Lightning_Max_Bolts = LIGHTNING_BOLT_SLOTS;
    if (asked == 0) return 1;
    if (asked < 0 || asked > Lightning_Max_Bolts) return Lightning_Max_Bolts;
    return asked;
}

}  // namespace

Lightning_Effect::Lightning_Effect(Hierarchy_Object* target, double size, double duration,
                                   int32_t bolt_count)
    : Hierarchy_Object(LIGHTNING_NAME), Duration(duration), Target(target) {
    Bolt_Count = Bolts_For(bolt_count);
    Fill_Jitter_Table(Jitter_Table, LIGHTNING_JITTER);
    Local_Sphere[3] = size;
    Follow_Target();
    Bolt_Material = new Material;
    Bolt_Material->Set_Name(LIGHTNING_TEXTURE);
    Bolt_Material->Set_Texture_File_Name(LIGHTNING_TEXTURE);
}

Lightning_Effect::~Lightning_Effect() {
    // Deactivate may have let the target go earlier, so this relies on the first release having
    // cleared the pointer.
    Release_Reference(Bolt_Material);
    Release_Reference(Target);
}

void Lightning_Effect::Deactivate() {
    Release_Reference(Target);
    Active = 0;
}

void Lightning_Effect::Follow_Target() {
    if (!Target) return;
    const Scene_Object* centre = Target->Aim_Link ? Target->Aim_Link : Target;
    for (int c = 0; c < 3; ++c) Matrix.m[3][c] = centre->World_Sphere[c];
}

void Lightning_Effect::Launch_Bolt(Lightning_Bolt& bolt) {
    const double size = Local_Sphere[3];
    Vector_3D start, away;
    Random_Unit_Vector(start);
    start = Scaled(start, size * BOLT_END_FACTOR);
    Random_Unit_Vector(away);
    // The small random nudge keeps start and end from being exact opposites. For size 10 the start
    // lies 3 from the centre and the nudge is 0.03 long, so the end misses the opposite point
    // slightly. Without it, start and end would sum to zero and the bend below would have no
    // direction.
    away = Vector_Subtract(Scaled(away, size * BOLT_OPPOSITE_NUDGE), start);
    away = Scaled_To_Length(Scaled(away, 1000), UNIT_LENGTH);
    const Vector_3D end = Scaled(away, size * BOLT_END_FACTOR);
    Vector_3D middle;
    Vector_Add(&middle, &start, &end);
    Bolt_Shape shape;
    shape.Start = start;
    shape.End = end;
    shape.Jitter = Scaled_To_Length(Scaled(middle, 0.5), size * BOLT_BEND_FACTOR);
    shape.Scale = float(LIGHTNING_ARC_FACTOR * size);
    shape.Spacing = LIGHTNING_SPACING;
    // The product is floating point before the division, so the random share is not cut to 0.
    // Widths run from 0.028 to 0.14.
    shape.Width = float(NARROWEST_WIDTH * LIGHTNING_WIDTH +
                        (1 - NARROWEST_WIDTH) * LIGHTNING_WIDTH * Rand() / RAND_MAX_15);
    shape.Jag_Scale = LIGHTNING_JAG_SCALE;
    shape.Depth = LIGHTNING_DEPTH;
    shape.Life_Minimum = LIGHTNING_LIFE_MIN;
    shape.Life_Range = LIGHTNING_LIFE_RANGE;
    bolt.Launch_Arc(shape);
}

void Lightning_Effect::Update(double time_step) {
    if (!Is_Active()) return;
    if (!Target || !Target->Is_Active()) {
        Deactivate();
        return;
    }
    Elapsed += time_step;
    const bool may_start = Elapsed <= Duration;
    bool alive = false;
    for (int i = 0; i < Bolt_Count; ++i) {
        Lightning_Bolt& bolt = Bolts[i];
        if (bolt.Active) {
            bolt.Update(Matrix, time_step);
            // A bolt that dies in this very update still counts as alive; its slot is relaunched,
            // or the effect ends, in the next one.
            alive = true;
        } else if (may_start) {
            Launch_Bolt(bolt);
            alive = true;
        }
    }
    if (!alive) Deactivate();
}

int Lightning_Effect::Draw(const Matrix_4x3*, D3D_View* view) {
    if (!Is_Active()) return 0;
    if (!Target || !Target->Is_Active()) {
        Deactivate();
        return 0;
    }
    Follow_Target();
    Matrix_4x3 camera;
    // Matrix already holds the world position, so the matrix passed in by the caller is not
    // needed.
    Matrix_Multiply(camera, Matrix, view->World_To_Camera);
    const Bolt_Draw_Settings settings =
        Set_Bolt_Draw_Globals(Jitter_Table, Bolt_Material, BOLT_U0, BOLT_V0, BOLT_DU, BOLT_DV);
    for (int i = 0; i < Bolt_Count; ++i)
        if (Bolts[i].Active) Bolts[i].Draw(camera, view, settings);
    return 1;
}
