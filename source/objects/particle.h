// The objects of running effects: the base that ages an object over its lifetime and carries
// the serial by which a holder tells a recycled object from the one it kept, the particle, and
// the effect element. The manager makes, recycles and removes them (objects/particle_manager.h).
//
// A holder keeps (pointer, Serial) and treats the object as gone when the serials differ: the
// serial changes at every reuse and is 0 while the object waits in a free list. The manager
// never frees an object that a holder may still point at before it is torn down.
#pragma once

#include <cstdint>

#include "objects/particle_types.h"
#include "util/matrix_4x3.h"
#include "util/ref.h"
#include "util/vector_3d.h"

class Camera;
class Hierarchy_Object;
class Particle;
class Particle_Emitter;
class Particle_Manager;

// Age counts the fraction of the lifetime passed in units of 2^-32.
constexpr double AGE_UNITS_PER_LIFE = 4294967296.0;

// The whole age units that pass in seconds at rate: truncated, 0 for no (or negative) time,
// and at most one whole life (2^32), so that a step beyond the lifetime still ends it.
uint64_t Age_Units(float rate, double seconds);

class Particle_Object : public Ref_Object {
public:
    // For a new life: Age 0, Age_Rate := 2^32 / (life + r * life_random) with r = Rand() / 32767
    // (infinite for a lifetime that is not positive, which ends at the first step), a new
    // serial from the manager, no effect instance.
    void Init_Life(Particle_Manager* manager, float life, float life_random);
    // Age after seconds more, as 2^32 * lives passed + the new Age: at or above 2^32 the life
    // ran out on the way.
    uint64_t Aged(double seconds) const { return Age + Age_Units(Age_Rate, seconds); }
    // Advances Age; true when the life ran out (Age wrapped).
    bool Advance_Age(double seconds);
    double Life_Fraction() const { return Age / AGE_UNITS_PER_LIFE; }

    Particle_Manager* Manager = nullptr;
    uint32_t Age = 0;
    float Age_Rate = 0;  // 2^32 / lifetime in seconds
    Vector_3D Position;
    Vector_3D Velocity;
    int32_t Effect_Instance = 0;  // 0: made by no effect instance
    uint32_t Serial = 0;          // 0 while free
};

// How the particles of a render kind move and are drawn; either step may be missing.
struct Particle_Routine {
    void (*Move)(Particle& particle, double seconds);
    void (*Draw)(const Particle& particle, Camera& view);
};

// Entries 0..7 by the render kind's low two bits, plus 4 for a variant with its sign bit set;
// entry 8 is the routine of still particles. Empty (every particle inert) until the effects
// set-up installs the routines.
constexpr int PARTICLE_ROUTINE_COUNT = 9;
constexpr int STILL_PARTICLE_ROUTINE = 8;
extern const Particle_Routine* Particle_Routines[PARTICLE_ROUTINE_COUNT];

class Particle : public Particle_Object {
public:
    // Type := type; Extra, the links and Spawn_Time cleared; the routine of the type's kind.
    void Init(const Particle_Type* type);
    // Velocity := v; a particle of routine 0 slower than 0.01 takes the still routine.
    void Set_Velocity(const Vector_3D& v);
    // Each keeps the pointer with the object's current serial (0 for null).
    void Set_Previous(Particle* previous);
    void Set_Emitter(Particle_Emitter* emitter);
    // The links while the linked object still has the serial recorded, else null.
    Particle* Live_Previous() const;
    Particle_Emitter* Live_Emitter() const;

    int32_t Spawn_Time = 0;  // handed on by the emitter; 0 when no emitter made it
    const Particle_Type* Type = nullptr;
    Particle* Previous = nullptr;  // made before it by the same emitter or trail
    uint32_t Previous_Serial = 0;
    Particle_Emitter* Emitter = nullptr;  // the emitter that made it
    uint32_t Emitter_Serial = 0;
    Vector_3D Extra;
    float Size = 0;
    const Particle_Routine* Routine = nullptr;
};

class Effect_Element : public Particle_Object {
public:
    // Releases the owner.
    ~Effect_Element() override;
    // Type := type; the vector and the word cleared; Sign the sign of scale, Scale |scale|.
    void Init(const Element_Type* type, float scale);
    // Forgets the owner and hands its reference to the caller; null without one.
    Hierarchy_Object* Take_Owner();

    Matrix_4x3 World;
    float Sign = 1;
    Hierarchy_Object* Owner = nullptr;  // one reference, or null
    float Scale = 0;
    Vector_3D Extra;
    int32_t Word = 0;
    const Element_Type* Type = nullptr;
};
