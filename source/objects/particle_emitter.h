// The running part of an effect that gives off particles. Its definition describes the emission:
// how many particles over its life (a rate curve), how big (a size curve), how fast and in which
// shape they leave, how long it lives and whether it repeats. It follows an owner object or
// moves freely under its velocity, drag and gravity; each update advances its age, moves it and
// emits the particles its rate curve asks for, spread along the path it moved, each linked to the
// one before so that a trail can be drawn as a chain.
#pragma once

#include <cstdint>

#include "objects/particle.h"
#include "objects/particle_types.h"
#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

// Particle_Emitter::Update's answers.
constexpr int EMITTER_RUNNING = 0;
constexpr int EMITTER_ENDED = -1;

class Particle_Emitter : public Particle_Object {
public:
    // World and Local identity, not started; the rest is set by Init and the spawn.
    Particle_Emitter();
    // Releases the owner.
    ~Particle_Emitter() override;

    // Scale, Definition, the cone's cosine and sine; no owner, no last particle, no live
    // particles, Spawn_Time -1, Last_Emit_Age 0.
    void Init(const Emitter_Definition* definition, float scale);
    // Follows object with one reference of its own (null: none).
    void Set_Owner(Hierarchy_Object* object);
    // Forgets the owner and hands its reference to the caller; null without one.
    Hierarchy_Object* Take_Owner();
    // Emission runs from now; the previous position is the current one.
    void Start();
    void Move_To(const Vector_3D& p);
    // EMITTER_RUNNING, or EMITTER_ENDED when its life ran out without the repeat flag or its
    // owner is no longer active; the manager removes an emitter that ended.
    int Update(double seconds);
    // The particles due between the life fractions t0 <= t1, the rate curve integrated as steps
    // and truncated toward zero.
    int32_t Rate_Integral(double t0, double t1) const;
    // Launches one particle (nothing for null) from point with size s.
    void Emit_One(Particle* particle, const Vector_3D& point, float size);
    // One particle it made has been removed.
    void Particle_Died();

    Matrix_4x3 World;  // current orientation and place
    // The spawn matrix; with an owner its translation is the emitter's offset in the owner's
    // frame.
    Matrix_4x3 Local;
    int32_t Spawn_Time = -1;              // handed on to every particle
    const Particle_Type* Type = nullptr;  // of the particles it makes
    const Emitter_Definition* Definition = nullptr;
    Hierarchy_Object* Owner = nullptr;  // one reference, or null
    float Cone_Cos = 1, Cone_Sin = 0;
    int32_t Started = 0;
    Vector_3D Previous_Position;  // before the last move
    uint32_t Last_Emit_Age = 0;
    float Scale = 1;
    Particle* Last_Particle = nullptr;  // the last one emitted, with its serial then
    uint32_t Last_Particle_Serial = 0;
    uint32_t Live_Particles = 0;  // made by it and still running

private:
    void Move_Freely(double seconds);
    // Places the emitter on its owner; false when the owner is no longer active.
    bool Follow_Owner();
    void Emit();
};
