// The explosion a missile or shell leaves: a projectile without a model that stands still,
// lights the scene with an "ExpLgt" point light, starts the explosion effect, collects up to 16
// objects its collision proxy touches and, after a delay that grows with each victim's
// distance, damages and pushes it. It ends when its age passes radius / 60 seconds.
#pragma once

#include <cstdint>

#include "objects/projectile.h"
#include "util/vector_3d.h"

struct Effect_Definition;

constexpr int BLAST_MAX_VICTIMS = 16;
// The blast front's speed (units per second): the delay of a victim is its distance / 60.
constexpr double BLAST_SPEED = 60.0;
constexpr double BLAST_PUSH = 6000.0;
// Victims are pushed during the first 0.3 s after they were collected.
constexpr float BLAST_PUSH_TIME = 0.3f;
constexpr float BLAST_LIGHT_RADIUS = 32.0f;
// The part code of blast and melee damage.
constexpr int DAMAGE_PART_BLAST = 14;

struct Blast_Victim {
    Hierarchy_Object* Object = nullptr;  // one reference
    Vector_3D Push;                      // a force
    float Delay = 0;                     // seconds until the damage
    float Elapsed = 0;                   // seconds since collected
    uint8_t Applied = 0;                 // the damage was done
};

// The hit direction of a blow along axis (a z axis of the blast or the striker) against a
// victim posed by victim: 1 head-on (the two z axes opposed), 2 from behind (they agree),
// else 8 or 4 for the two sides. Written into bits 0-3 of damage.
uint32_t Face_Code_Along(const Matrix_4x3& striker, const Matrix_4x3& victim);
Packed_Damage With_Face_Code(Packed_Damage damage, uint32_t face);

class Blast : public Projectile {
public:
    // At position (2 units lower unless the terrain is a space terrain), of the radius; the
    // light goes to Main_Camera and the effect (when effects are enabled and there is one)
    // starts at the position with effect_scale.
    Blast(const char* name, Scene_Object* shooter, const Effect_Definition* effect,
          const Vector_3D& position, float effect_scale, float radius);
    // Releases the victims still held and the spare reference.
    ~Blast() override;

    // Lets every victim go and stops (the sound is not touched).
    void Deactivate() override;
    // Once it has victims and its first frame is past, the radius shrinks to 0.1 so that the
    // proxy's box stops taking new ones.
    void Update(double time_step) override;
    // The victims' delays run; each is damaged once when its delay has run out and pushed for
    // its first 0.3 s. Ends at the end of its life.
    void Move(double time_step) override;
    // Collects the object as a victim (once, at most 16).
    void On_Collide(Scene_Object* other) override;
    // Everything, the shooter too.
    bool Can_Hit(Scene_Object* other, const Vector_3D* point, int flag) override;

    int32_t Victim_Count = 0;
    uint8_t Skip_First_Move = 1;
    uint8_t Has_Victims = 0;
    float Age = 0.0001f;
    float Life = 0;
    Ref_Object* Spare_Ref = nullptr;  // always null
    Blast_Victim Victims[BLAST_MAX_VICTIMS];

private:
    void Release_Victims();
};
