// The crackling of electric bolts around a struck object: a scene object named "LTNGBLT" at the
// centre of its target (or of the object the target's aim link names) that, for a given time,
// keeps relaunching up to 32 short arcs around it, each spinning slowly and drawn every frame
// as a jagged additive strip. It ends when its target dies, or when every bolt has died after
// that time. The electric strike starts one on its victim.
#pragma once

#include <cstdint>

#include "objects/lightning_bolt.h"
#include "render/hierarchy_object.h"

class Material;

// The effect's settings.
constexpr float LIGHTNING_ARC_FACTOR = 1.5f;  // the arcs' inner points at 1.5 x size
constexpr float LIGHTNING_SPACING = 0.1f;
constexpr float LIGHTNING_WIDTH = 0.14f;  // the widest strip; the narrowest 0.2 of it
constexpr float LIGHTNING_JAG_SCALE = 0.7f;
constexpr int32_t LIGHTNING_DEPTH = 3;
constexpr float LIGHTNING_LIFE_MIN = 0.2f, LIGHTNING_LIFE_RANGE = 1.0f;
constexpr float LIGHTNING_JITTER = 0.1f;
constexpr int LIGHTNING_BOLT_SLOTS = 32;
// The bolts of an effect asked for with -1 (or a count beyond it); an effect made while it
// is above 32 lowers it to 32.
extern int32_t Lightning_Max_Bolts;

class Lightning_Effect : public Hierarchy_Object {
public:
    // Takes over the caller's reference to target. bolt_count -1 (or outside 0 ..
    // Lightning_Max_Bolts) gives Lightning_Max_Bolts bolts, 0 gives 1. The effect's bounding
    // radius is size.
    Lightning_Effect(Hierarchy_Object* target, double size, double duration, int32_t bolt_count);
    // Releases the material and the target, if still held.
    ~Lightning_Effect() override;

    // Lets the target go and stops.
    void Deactivate() override;
    // Bolts age and spin; dead ones relaunch while the duration lasts. With no bolt left alive
    // or launched the effect stops; it stops at once when the target is no longer active.
    void Update(double time_step) override;
    // Follows the target and draws the live bolts.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;

    double Duration = 0;  // seconds during which bolts start
    double Elapsed = 0;
    float Jitter_Table[JITTER_TABLE_SIZE] = {};
    int32_t Bolt_Count = 1;
    Lightning_Bolt Bolts[LIGHTNING_BOLT_SLOTS];
    Material* Bolt_Material = nullptr;   // one reference
    Hierarchy_Object* Target = nullptr;  // one reference, until the effect stops

private:
    // The effect's position := the centre the bolts surround.
    void Follow_Target();
    void Launch_Bolt(Lightning_Bolt& bolt);
};
