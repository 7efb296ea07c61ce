// The particle system: spawns effect definitions as effect instances (numbered), keeps every
// running emitter, particle and effect element in pooled lists (newest first), recycles them
// through free lists so that running effects allocate nothing, and enforces a limit per kind;
// at the particle limit the oldest particle is reused. Spawning, killing and updating happen
// only while Effects_Enabled is set. There is one manager, Particle_System.
//
// Nothing in the programs sets the manager up, registers a type or an effect, or enables
// effects, so every spawn asked for by units, weapons and projectiles is skipped and no
// particle is ever made there. Set_Up is the effects set-up that a game (or a test) runs.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/particle.h"
#include "objects/particle_emitter.h"
#include "objects/particle_types.h"
#include "objects/pooled_list.h"
#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

class Camera;
class Hierarchy_Object;

struct Particle_Limits {
    int32_t Emitters = 0;
    int32_t Particles = 0;
    int32_t Elements = 0;
    // true: free lists holding the limits' objects, made at set-up (emitters take their
    // particles only from there); false: objects are made on the heap as needed.
    bool Free_Lists = true;
};

class Particle_Manager {
public:
    Particle_Manager() = default;
    ~Particle_Manager();
    Particle_Manager(const Particle_Manager&) = delete;
    Particle_Manager& operator=(const Particle_Manager&) = delete;

    // Tears down what was set up before; makes the running lists (node pools of the limits),
    // the type and effect lists and, as asked, the filled free lists; fills Random_Directions.
    // Effects stay disabled.
    void Set_Up(const Particle_Limits& limits);
    // Frees every object and list and returns to the construction state (effects disabled).
    void Tear_Down();
    // Registers a type or a definition (first registered, first found); its maker keeps it alive.
    void Add_Particle_Type(const Particle_Type* type);
    void Add_Effect(const Effect_Definition* definition);

    // Serial_Counter + 1, never 0 nor 0xFFFFFFFF (after 0xFFFFFFFE comes 1).
    uint32_t Next_Serial();
    // The first entry whose name equals name byte for byte; null for a null name or none.
    const Particle_Type* Find_Particle_Type(const char* name) const;
    const Effect_Definition* Find_Effect(const char* name) const;

    // A running emitter (initialised, owner set, first in its list) or element, or null when
    // the definition or type is missing, the kind is at its limit, or its free list is empty.
    Particle_Emitter* Create_Emitter(const Emitter_Definition* definition,
                                     const Particle_Type* type, Hierarchy_Object* owner,
                                     float scale, int32_t instance);
    Effect_Element* Create_Element(const Element_Type* type, Hierarchy_Object* owner, float scale,
                                   int32_t instance);
    // A new running particle of type; at the limit the oldest particle is removed first. Null
    // for a null type, an empty free list, or a limit of 0.
    Particle* Allocate_Particle(const Particle_Type* type);
    // The first n free particles as a chain (all n or null; null without a free list). Hand
    // the chain to Release_Reserved once its particles are registered.
    Pooled_List_Node* Take_Free_Particles(int32_t n);
    void Release_Reserved(Pooled_List_Node* chain);
    // A reserved particle starts its life as type and runs, first in its list.
    void Register_Particle(Particle* particle, const Particle_Type* type);

    // Take a running object out (nothing for one not running): the emitter stops and lets its
    // owner go, the element lets its owner go, the particle tells its live emitter. The serial
    // becomes 0 and the object waits in its free list for reuse.
    void Remove_Emitter(Particle_Emitter* emitter);
    void Remove_Particle(Particle* particle);
    void Remove_Element(Effect_Element* element);

    // Spawns one instance of definition at position (scale s, multiplied by value for the
    // element scales and the emitter speeds); attached emitters follow owner, placed by matrix
    // in its frame. Answers the new instance number (0 for a null definition).
    int32_t Spawn_Effect(const Effect_Definition* definition, const Vector_3D& position,
                         float scale, Hierarchy_Object* owner, const Matrix_4x3& matrix,
                         float value, int32_t spawn_time);
    // Effect_Instance := to on every particle that has from; answers how many.
    int32_t Reassign_Particles(int32_t from, int32_t to);
    // Effect_Instance := to on every running emitter that has from; answers how many.
    int32_t Reassign_Emitters(int32_t from, int32_t to);
    // Updates every emitter of the instance ten times by a tenth of seconds, removing one as
    // soon as it ends; answers how many emitters the instance had.
    int32_t Update_Owner(int32_t instance, double seconds);

    // One frame, while effects are enabled: the particles age and move (those whose life ran
    // out are removed), then every emitter updates (those that ended are removed) and the
    // elements age (ended ones removed).
    void Update(double seconds);
    // Every particle whose routine draws, through the view.
    void Draw(Camera& view);

    // Remove every emitter and element, or every particle, of the instance (whether effects
    // are enabled or not).
    void Remove_Instance_Emitters_And_Elements(int32_t instance);
    void Remove_Instance_Particles(int32_t instance);

    int32_t Emitter_Count = 0, Particle_Count = 0, Element_Count = 0;
    Pooled_List* Emitters = nullptr;  // running, newest first
    Pooled_List* Particles = nullptr;
    Pooled_List* Elements = nullptr;
    Pooled_List* Particle_Types = nullptr;
    Pooled_List* Effects = nullptr;
    int32_t Emitter_Limit = 0, Particle_Limit = 0, Element_Limit = 0;
    Pooled_List* Free_Particles = nullptr;  // null: objects are made on the heap
    Pooled_List* Free_Emitters = nullptr;
    Pooled_List* Free_Elements = nullptr;
    uint32_t Serial_Counter = 0;
    uint8_t Effects_Enabled = 0;

private:
    // Puts a new emitter or element first in its running list and counts it; without a node
    // left it goes back, its owner let go, and the answer is null.
    template <class T>
    T* Start_Running(T* object, Pooled_List* running, Pooled_List* free_list,
                     std::vector<T*>& retired, int32_t& count);
    void Retire_Emitter(Particle_Emitter* emitter);
    void Retire_Particle(Particle* particle);
    void Retire_Element(Effect_Element* element);
    // Owners let go during a walk are released after it: an owner's last release may run
    // code that kills effects, which must not change a list under a walk.
    void Defer_Release(Hierarchy_Object* owner);
    void Release_Owners();

    // Objects removed without a free list, kept for the next object of their kind so that a
    // (pointer, serial) reference never points at freed memory.
    std::vector<Particle_Emitter*> Retired_Emitters;
    std::vector<Particle*> Retired_Particles;
    std::vector<Effect_Element*> Retired_Elements;
    std::vector<Hierarchy_Object*> Owners_To_Release;
    bool Releasing_Owners = false;
};

extern Particle_Manager Particle_System;

// The number of the last effect instance spawned (0 before the first).
extern int32_t Last_Effect_Instance;
// The program-wide spawn time that units, weapons and projectiles hand to their spawns (0;
// nothing in the programs changes it).
extern int32_t Effect_Spawn_Time;

// Spawn_Effect of the definition named name on Particle_System when Effects_Enabled is exactly
// 1 and the name is registered; else 0.
int32_t Spawn_Named_Effect(const char* name, const Vector_3D& position, float scale,
                           Hierarchy_Object* owner, const Matrix_4x3& matrix, float value,
                           int32_t spawn_time);
// While effects are enabled: removes every emitter and element of the instance; its particles
// stay.
void Kill_Effect(int32_t instance);
// While effects are enabled: removes every particle of the instance.
void Kill_Effect_Particles(int32_t instance);
