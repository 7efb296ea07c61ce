/*
 * Ages effect objects with a 32-bit counter that wraps when a life ends, and checks links between
 * them by serial before handing them out. Init_Life sets the rate and serial that Advance_Age and
 * the links depend on. Init picks a particle's routine, so it has to precede Set_Velocity, which
 * may replace that choice.
 */
#include "objects/particle.h"

#include <cfloat>
#include <cmath>

#include "objects/particle_emitter.h"
#include "objects/particle_manager.h"
#include "platform/random.h"
#include "render/hierarchy_object.h"

const Particle_Routine* Particle_Routines[PARTICLE_ROUTINE_COUNT] = {};

uint64_t Age_Units(float rate, double seconds) {
    const double units = static_cast<double>(rate) * seconds;
    // The negated test also catches the NaN of an infinite rate times zero seconds, which has no
    // defined integer conversion.
    if (!(units > 0)) return 0;
    if (units >= AGE_UNITS_PER_LIFE) return static_cast<uint64_t>(AGE_UNITS_PER_LIFE);
    return static_cast<uint64_t>(units);
}

void Particle_Object::Init_Life(Particle_Manager* manager, float life, float life_random) {
    Manager = manager;
    Age = 0;
    const double r = Rand() * (1.0 / RAND_MAX_15);
    const double lifetime = static_cast<double>(life) + r * life_random;
    const double rate = AGE_UNITS_PER_LIFE / lifetime;
    Age_Rate = lifetime > 0 && rate <= FLT_MAX ? static_cast<float>(rate) : INFINITY;
    Serial = manager->Next_Serial();
    Effect_Instance = 0;
}

bool Particle_Object::Advance_Age(double seconds) {
    const uint64_t aged = Aged(seconds);
    // The cast keeps the low 32 bits: an Age of 3 * 2^30 plus 2^31 units leaves 2^30 and returns
    // true.
    Age = static_cast<uint32_t>(aged);
    return aged >= static_cast<uint64_t>(AGE_UNITS_PER_LIFE);
}

void Particle::Init(const Particle_Type* type) {
    Type = type;
    Extra = Vector_3D();
    Previous = nullptr;
    Previous_Serial = 0;
    Emitter = nullptr;
    Emitter_Serial = 0;
    Spawn_Time = 0;
    int kind = type->Render_Kind & 3;
    if (type->Variant & 0x80000000u) kind += 4;
    Routine = Particle_Routines[kind];
}

void Particle::Set_Velocity(const Vector_3D& v) {
    Velocity = v;
    // The swap is one way: a faster velocity later does not bring routine 0 back, but Init does.
    if (Routine == Particle_Routines[0] && v.Length() < 0.01)
        Routine = Particle_Routines[STILL_PARTICLE_ROUTINE];
}

void Particle::Set_Previous(Particle* previous) {
    Previous = previous;
    Previous_Serial = previous ? previous->Serial : 0;
}

void Particle::Set_Emitter(Particle_Emitter* emitter) {
    Emitter = emitter;
    Emitter_Serial = emitter ? emitter->Serial : 0;
}

Particle* Particle::Live_Previous() const {
    // A kept serial of 0 must fail, or it would match an object waiting in a free list.
    return Previous && Previous_Serial && Previous->Serial == Previous_Serial ? Previous : nullptr;
}

Particle_Emitter* Particle::Live_Emitter() const {
    return Emitter && Emitter_Serial && Emitter->Serial == Emitter_Serial ? Emitter : nullptr;
}

Effect_Element::~Effect_Element() {
    if (Owner) Owner->Release();
}

void Effect_Element::Init(const Element_Type* type, float scale) {
    Type = type;
    Extra = Vector_3D();
    Word = 0;
    Sign = scale >= 0 ? 1.0f : -1.0f;
    Scale = std::fabs(scale);
}

Hierarchy_Object* Effect_Element::Take_Owner() {
    Hierarchy_Object* owner = Owner;
    // Cleared so that the destructor does not release the reference just handed over.
    Owner = nullptr;
    return owner;
}
