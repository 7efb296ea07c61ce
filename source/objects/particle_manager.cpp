/*
 * Keeps the running emitters, particles and elements of effects in bounded lists, and creates,
 * steps and recycles them. Spawn_Effect gives an effect an instance number and creates its parts;
 * Update then ages them, and what ends leaves its running list and goes through a Retire method to
 * Recycle, which holds the storage for reuse. Owner references are queued by Defer_Release and let
 * go by Release_Owners once the lists are consistent, because a release may call back in here.
 * Set_Up comes first, then the types and effects, then Effects_Enabled.
 */
#include "objects/particle_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "objects/random_directions.h"
#include "platform/random.h"
#include "render/hierarchy_object.h"

Particle_Manager Particle_System;
// The instance number given last. Spawn_Effect advances it and Tear_Down leaves it alone, so a
// number held from before a tear-down does not at once mean a new effect.
int32_t Last_Effect_Instance = 0;
int32_t Effect_Spawn_Time = 0;

namespace {

constexpr uint32_t SERIAL_NEVER_GIVEN = 0xFFFFFFFF;
// An entry whose speed is no more than this launches its emitter standing still.
constexpr double STILL_SPEED = 0.01;
// A launch direction shorter than this (squared) becomes straight up.
constexpr double SHORT_DIRECTION_SQUARED = 0.05;
constexpr double UNIT_BELOW_ONE = 0.9999999;
// Update_Owner's passes per call.
constexpr int OWNER_UPDATE_PASSES = 10;

// A value in -1..1 from one random number.
double Signed_Random() { return (2.0 * Rand() - RAND_MAX_15) / RAND_MAX_15; }

// Keeps the entry loops of Spawn_Effect within EFFECT_ENTRY_CAPACITY: a negative count gives 0,
// one too large gives the capacity.
int Entry_Count(int32_t count) { return std::clamp<int32_t>(count, 0, EFFECT_ENTRY_CAPACITY); }

// Storage for a new object of a kind: the first free one when the kind has a free list (none
// when it is empty), else a retired one or a new one from the heap.
template <class T>
T* Take_Storage(Pooled_List* free_list, std::vector<T*>& retired) {
    if (free_list) {
        if (!free_list->First) return nullptr;
        T* object = static_cast<T*>(free_list->First->Item);
        free_list->Remove_Item(object);
        return object;
    }
    if (!retired.empty()) {
        T* object = retired.back();
        retired.pop_back();
        return object;
    }
    return new (std::nothrow) T;
}

// A removed object waits, serial 0, in its free list (or among the retired) for reuse.
template <class T>
void Recycle(Pooled_List* free_list, std::vector<T*>& retired, T* object) {
    // A holder that kept the pointer with its old serial, as an emitter does for its last
    // particle, can tell from this that the object is gone.
    object->Serial = 0;
    if (free_list && free_list->Insert_After(object)) return;
    // Also catches an object the free list has no node for, so that Tear_Down still releases it.
    retired.push_back(object);
}

// Puts object first in its running list; false when the list has no node left.
bool Put_First(Pooled_List* running, void* object) {
    // Inserting before the first node keeps the newest in front, which is why Allocate_Particle
    // finds the oldest at Last.
    running->Cursor = running->First;
    return running->Insert_Before(object) != nullptr;
}

// Calls act(node, item) on every node of list; act may remove the node it is given.
template <class T, class Act>
void Walk(Pooled_List* list, Act act) {
    if (!list) return;
    for (Pooled_List_Node* node = list->First; node;) {
        // Fetched before act, which may remove the node. act must not remove the following one,
        // and objects put in front during the walk are not visited.
        Pooled_List_Node* next = node->Next;
        act(node, static_cast<T*>(node->Item));
        node = next;
    }
}

template <class T>
void Release_All(Pooled_List*& list) {
    if (!list) return;
    Walk<T>(list, [](Pooled_List_Node*, T* object) { object->Release(); });
    delete list;
    list = nullptr;
}

template <class T>
void Release_All(std::vector<T*>& objects) {
    for (T* object : objects) object->Release();
    objects.clear();
}

// A free list of count new objects (null when memory runs out for one).
template <class T>
Pooled_List* Make_Free_List(int32_t count) {
    auto* list = new Pooled_List(count);
    for (int32_t i = 0; i < count; ++i) {
        T* object = new (std::nothrow) T;
        // A failure ends the filling and leaves a shorter list; an object that found no node is
        // released here, as nothing else holds it.
        if (!object || !list->Insert_After(object)) {
            if (object) object->Release();
            break;
        }
    }
    return list;
}

template <class T>
const T* Find_Named(const Pooled_List* list, const char* name) {
    if (!list || !name) return nullptr;
    for (const Pooled_List_Node* node = list->First; node; node = node->Next) {
        const T* entry = static_cast<const T*>(node->Item);
        if (entry->Name == name) return entry;
    }
    return nullptr;
}

}  // namespace

Particle_Manager::~Particle_Manager() { Tear_Down(); }

void Particle_Manager::Set_Up(const Particle_Limits& limits) {
    // Clears an earlier set-up, including the registered types and effects and Effects_Enabled, so
    // register and enable after this call.
    Tear_Down();
    Emitter_Limit = std::max(limits.Emitters, 0);
    Particle_Limit = std::max(limits.Particles, 0);
    Element_Limit = std::max(limits.Elements, 0);
    Emitters = new Pooled_List(Emitter_Limit);
    Particles = new Pooled_List(Particle_Limit);
    Elements = new Pooled_List(Element_Limit);
    Particle_Types = new Pooled_List;
    Effects = new Pooled_List;
    // Without free lists objects are made on demand and reused through the retired vectors, but
    // Take_Free_Particles then returns null and emitters launch nothing.
    if (limits.Free_Lists) {
        Free_Emitters = Make_Free_List<Particle_Emitter>(Emitter_Limit);
        Free_Particles = Make_Free_List<Particle>(Particle_Limit);
        Free_Elements = Make_Free_List<Effect_Element>(Element_Limit);
    }
    Fill_Random_Directions();
}

void Particle_Manager::Tear_Down() {
    // Owners are taken off before the objects are released and let go at the very end, when the
    // lists are null and the counts 0; a call coming back from an owner's release then finds
    // nothing to remove.
    Walk<Particle_Emitter>(Emitters, [this](Pooled_List_Node*, Particle_Emitter* emitter) {
        Defer_Release(emitter->Take_Owner());
    });
    Walk<Effect_Element>(Elements, [this](Pooled_List_Node*, Effect_Element* element) {
        Defer_Release(element->Take_Owner());
    });
    Release_All<Particle_Emitter>(Emitters);
    Release_All<Particle>(Particles);
    Release_All<Effect_Element>(Elements);
    Release_All<Particle_Emitter>(Free_Emitters);
    Release_All<Particle>(Free_Particles);
    Release_All<Effect_Element>(Free_Elements);
    Release_All(Retired_Emitters);
    Release_All(Retired_Particles);
    Release_All(Retired_Elements);
    // The types and effects get no Release: the lists hold plain pointers to them, which must stay
    // valid while registered.
    delete Particle_Types;
    Particle_Types = nullptr;
    delete Effects;
    Effects = nullptr;
    Emitter_Count = Particle_Count = Element_Count = 0;
    Emitter_Limit = Particle_Limit = Element_Limit = 0;
    Serial_Counter = 0;
    Effects_Enabled = 0;
    Release_Owners();
}

void Particle_Manager::Add_Particle_Type(const Particle_Type* type) {
    if (!Particle_Types) Particle_Types = new Pooled_List;
    // With the cursor at the end Insert_After appends, so of two types with one name Find_Named
    // returns the one added first.
    Particle_Types->Cursor = Particle_Types->Last;
    Particle_Types->Insert_After(const_cast<Particle_Type*>(type));
}

void Particle_Manager::Add_Effect(const Effect_Definition* definition) {
    if (!Effects) Effects = new Pooled_List;
    Effects->Cursor = Effects->Last;
    Effects->Insert_After(const_cast<Effect_Definition*>(definition));
}

uint32_t Particle_Manager::Next_Serial() {
    uint32_t serial = Serial_Counter + 1;
    // 0 marks recycled storage and 0xFFFFFFFF is held back, so after 0xFFFFFFFE comes 1.
    if (serial == SERIAL_NEVER_GIVEN || serial == 0) serial = 1;
    Serial_Counter = serial;
    return serial;
}

const Particle_Type* Particle_Manager::Find_Particle_Type(const char* name) const {
    return Find_Named<Particle_Type>(Particle_Types, name);
}

const Effect_Definition* Particle_Manager::Find_Effect(const char* name) const {
    return Find_Named<Effect_Definition>(Effects, name);
}

template <class T>
T* Particle_Manager::Start_Running(T* object, Pooled_List* running, Pooled_List* free_list,
                                   std::vector<T*>& retired, int32_t& count) {
    // When the running list is full, what was prepared is undone: the owner's reference is queued,
    // the storage recycled, then the reference released. The count has not been raised yet, so it
    // needs no correction.
    if (!Put_First(running, object)) {
        Defer_Release(object->Take_Owner());
        Recycle(free_list, retired, object);
        Release_Owners();
        return nullptr;
    }
    ++count;
    return object;
}

Particle_Emitter* Particle_Manager::Create_Emitter(const Emitter_Definition* definition,
                                                   const Particle_Type* type,
                                                   Hierarchy_Object* owner, float scale,
                                                   int32_t instance) {
    // At the limit no emitter is made; unlike Allocate_Particle, this does not push out an old
    // one.
    if (!definition || !type || !Emitters || Emitter_Count >= Emitter_Limit) return nullptr;
    Particle_Emitter* emitter = Take_Storage(Free_Emitters, Retired_Emitters);
    if (!emitter) return nullptr;
    emitter->Init_Life(this, definition->Life, definition->Life_Random);
    emitter->Effect_Instance = instance;
    emitter->Type = type;
    emitter->Init(definition, scale);
    // Has to follow Init, which sets Owner to null; set earlier, the reference would be lost.
    emitter->Set_Owner(owner);
    return Start_Running(emitter, Emitters, Free_Emitters, Retired_Emitters, Emitter_Count);
}

Effect_Element* Particle_Manager::Create_Element(const Element_Type* type, Hierarchy_Object* owner,
                                                 float scale, int32_t instance) {
    if (!type || !Elements || Element_Count >= Element_Limit) return nullptr;
    Effect_Element* element = Take_Storage(Free_Elements, Retired_Elements);
    if (!element) return nullptr;
    element->Init_Life(this, type->Life, 0);
    element->Init(type, scale);
    if (owner) owner->Add_Ref();
    // Plain assignment, with no release of an earlier owner: a recycled element gave up its owner
    // before it was put away.
    element->Owner = owner;
    element->Effect_Instance = instance;
    return Start_Running(element, Elements, Free_Elements, Retired_Elements, Element_Count);
}

Particle* Particle_Manager::Allocate_Particle(const Particle_Type* type) {
    if (!type || !Particles) return nullptr;
    // A full system gives up its oldest particle for the new one. Retiring it first lowers the
    // count and puts its storage back, where Take_Storage can find it. With a limit of 0 the list
    // is empty and the answer is null.
    if (Particle_Count >= Particle_Limit) {
        Pooled_List_Node* oldest = Particles->Last;
        if (!oldest) return nullptr;
        auto* particle = static_cast<Particle*>(oldest->Item);
        Particles->Remove_Node(oldest);
        Retire_Particle(particle);
    }
    Particle* particle = Take_Storage(Free_Particles, Retired_Particles);
    if (!particle) return nullptr;
    particle->Init_Life(this, type->Life, type->Life_Random);
    particle->Init(type);
    if (!Put_First(Particles, particle)) {
        Recycle(Free_Particles, Retired_Particles, particle);
        return nullptr;
    }
    ++Particle_Count;
    return particle;
}

Pooled_List_Node* Particle_Manager::Take_Free_Particles(int32_t n) {
    return Free_Particles ? Free_Particles->Take_First(n) : nullptr;
}

void Particle_Manager::Release_Reserved(Pooled_List_Node* chain) {
    if (Free_Particles) Free_Particles->Free_Chain(chain);
}

void Particle_Manager::Register_Particle(Particle* particle, const Particle_Type* type) {
    // Reserved particles bypass Allocate_Particle, so their life and type are set here, before
    // Emit_One adds size, velocity and links.
    particle->Init_Life(this, type->Life, type->Life_Random);
    particle->Init(type);
    if (!Particles || !Put_First(Particles, particle)) {
        // Kept aside rather than put back: the emitter is still reading the reserved chain,
        // whose nodes the free list may hand out again.
        particle->Serial = 0;
        Retired_Particles.push_back(particle);
        return;
    }
    ++Particle_Count;
}

// Expects the emitter to be out of the running list already, and the caller to run Release_Owners
// once its walk is over. Started is cleared so that Spawn_Effect starts a reused emitter afresh.
void Particle_Manager::Retire_Emitter(Particle_Emitter* emitter) {
    emitter->Started = 0;
    Defer_Release(emitter->Take_Owner());
    --Emitter_Count;
    Recycle(Free_Emitters, Retired_Emitters, emitter);
}

void Particle_Manager::Retire_Particle(Particle* particle) {
    // The emitter is told before the particle loses its serial in Recycle; this frees a place
    // under the emitter's Max_Live.
    if (Particle_Emitter* emitter = particle->Live_Emitter()) emitter->Particle_Died();
    --Particle_Count;
    Recycle(Free_Particles, Retired_Particles, particle);
}

void Particle_Manager::Retire_Element(Effect_Element* element) {
    Defer_Release(element->Take_Owner());
    --Element_Count;
    Recycle(Free_Elements, Retired_Elements, element);
}

void Particle_Manager::Remove_Emitter(Particle_Emitter* emitter) {
    // An emitter not in the running list, such as one removed before, is left alone, so the count
    // cannot drop twice.
    if (!Emitters || !Emitters->Remove_Item(emitter)) return;
    Retire_Emitter(emitter);
    Release_Owners();
}

void Particle_Manager::Remove_Particle(Particle* particle) {
    if (!Particles || !Particles->Remove_Item(particle)) return;
    Retire_Particle(particle);
}

void Particle_Manager::Remove_Element(Effect_Element* element) {
    if (!Elements || !Elements->Remove_Item(element)) return;
    Retire_Element(element);
    Release_Owners();
}

void Particle_Manager::Defer_Release(Hierarchy_Object* owner) {
    if (owner) Owners_To_Release.push_back(owner);
}

void Particle_Manager::Release_Owners() {
    if (Releasing_Owners) return;  // the outer call releases what this one was handed
    Releasing_Owners = true;
    // The owner is popped before its release, because that release may run code that queues
    // further owners; the loop goes on until none are left.
    while (!Owners_To_Release.empty()) {
        Hierarchy_Object* owner = Owners_To_Release.back();
        Owners_To_Release.pop_back();
        owner->Release();
    }
    Releasing_Owners = false;
}

int32_t Particle_Manager::Spawn_Effect(const Effect_Definition* definition,
                                       const Vector_3D& position, float scale,
                                       Hierarchy_Object* owner, const Matrix_4x3& matrix,
                                       float value, int32_t spawn_time) {
    if (!definition) return 0;
    // Instance 0 means "none": the count wraps past it.
    int32_t instance = static_cast<int32_t>(static_cast<uint32_t>(Last_Effect_Instance) + 1);
    // The sum above is unsigned, where overflow wraps by definition: from -1 it gives 0, which
    // becomes 1.
    if (instance == 0) instance = 1;
    Last_Effect_Instance = instance;

    for (int i = 0; i < Entry_Count(definition->Element_Entry_Count); ++i) {
        const double element_scale =
            static_cast<double>(scale) * definition->Element_Entries[i].Scale * value;
        Effect_Element* element = Create_Element(definition->Element_Types[i], owner,
                                                 static_cast<float>(element_scale), instance);
        // A part that could not be made is skipped and the rest go ahead; the instance number is
        // returned even if nothing was created.
        if (!element) continue;
        element->Position = position;
        element->World = matrix;
    }

    // For an attached emitter the matrix's translation is an offset in the owner's frame and
    // replaces position below; elements and free emitters use position.
    const Vector_3D offset(matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]);
    for (int i = 0; i < Entry_Count(definition->Emitter_Entry_Count); ++i) {
        const Emitter_Entry& entry = definition->Emitter_Entries[i];
        const double r = Signed_Random();
        // With Size 2, Size_Random 0.5 and scale 1 the result lies between 1.5 and 2.5. The value
        // argument does not enter here, though it scales elements and launch speed.
        const double size = static_cast<double>(scale) * (entry.Size + r * entry.Size_Random);
        Particle_Emitter* emitter =
            Create_Emitter(definition->Emitters[i], definition->Particle_Types[i],
                           entry.Attached ? owner : nullptr, static_cast<float>(size), instance);
        if (!emitter) continue;
        // Set after Create_Emitter, whose Init has put -1 here.
        emitter->Spawn_Time = spawn_time;
        emitter->World = matrix;
        emitter->Local = matrix;

        Vector_3D place = position;
        if (emitter->Owner) {
            if (emitter->Type->Attachment_Mode == ATTACH_LOCAL) {
                place = Vector_3D();
            } else {
                Matrix_4x3 owner_world;
                emitter->Owner->Get_World_Matrix(&owner_world);
                owner_world.Transform_Points(&place, &offset, 1);
            }
        }
        emitter->Move_To(place);
        emitter->Move_To(place);  // the previous position is the current one

        Vector_3D velocity;
        if (std::fabs(entry.Speed) > STILL_SPEED) {
            Vector_3D d = Random_Direction();
            const double angle = entry.Cone_Angle * DEGREES_TO_RADIANS;
            const double c = std::cos(angle), sn = std::sin(angle);
            // Up to 90 degrees the direction is squeezed toward y and brought to unit length;
            // beyond that just a downward y is reduced, at 120 degrees from -0.8 to -0.4.
            if (c > 0) {
                d.x *= sn;
                d.z *= sn;
                d.y = std::fabs(d.y);
                const double length_squared = d.x * d.x + d.y * d.y + d.z * d.z;
                if (length_squared > SHORT_DIRECTION_SQUARED)
                    d.Scale(UNIT_BELOW_ONE / std::sqrt(length_squared));
                else d = Vector_3D(0, 1, 0);
            }
            if (c <= 0 && d.y < 0) d.y = -d.y * c;
            const double r2 = Signed_Random();
            const double speed =
                static_cast<double>(scale) * (entry.Speed + r2 * entry.Speed_Random) * value;
            velocity = Vector_3D(d.x * speed, d.y * speed, d.z * speed);
        }
        // An entry with almost no Speed passes the zero vector, which clears the velocity a reused
        // emitter kept from its last run.
        matrix.Rotate_Vector(emitter->Velocity, velocity);
        if (!emitter->Started) emitter->Start();
    }
    return instance;
}

int32_t Particle_Manager::Reassign_Particles(int32_t from, int32_t to) {
    int32_t count = 0;
    Walk<Particle>(Particles, [&](Pooled_List_Node*, Particle* particle) {
        if (particle->Effect_Instance != from) return;
        particle->Effect_Instance = to;
        ++count;
    });
    return count;
}

int32_t Particle_Manager::Reassign_Emitters(int32_t from, int32_t to) {
    int32_t count = 0;
    Walk<Particle_Emitter>(Emitters, [&](Pooled_List_Node*, Particle_Emitter* emitter) {
        if (emitter->Effect_Instance != from) return;
        emitter->Effect_Instance = to;
        ++count;
    });
    return count;
}

int32_t Particle_Manager::Update_Owner(int32_t instance, double seconds) {
    int32_t count = 0;
    Walk<Particle_Emitter>(Emitters, [&](Pooled_List_Node* node, Particle_Emitter* emitter) {
        if (emitter->Effect_Instance != instance) return;
        ++count;
        // Ten passes of a tenth of the time cover the same span in finer steps: 1 second runs as
        // ten updates of 0.1.
        for (int pass = 0; pass < OWNER_UPDATE_PASSES; ++pass)
            if (emitter->Update(seconds * 0.1) == EMITTER_ENDED) {
                Emitters->Remove_Node(node);
                Retire_Emitter(emitter);
                // The emitter has been recycled by now and must not be updated again in this loop.
                break;
            }
    });
    Release_Owners();
    return count;
}

void Particle_Manager::Remove_Instance_Emitters_And_Elements(int32_t instance) {
    Walk<Particle_Emitter>(Emitters, [&](Pooled_List_Node* node, Particle_Emitter* emitter) {
        if (emitter->Effect_Instance != instance) return;
        Emitters->Remove_Node(node);
        Retire_Emitter(emitter);
    });
    Walk<Effect_Element>(Elements, [&](Pooled_List_Node* node, Effect_Element* element) {
        if (element->Effect_Instance != instance) return;
        Elements->Remove_Node(node);
        Retire_Element(element);
    });
    Release_Owners();
}

void Particle_Manager::Remove_Instance_Particles(int32_t instance) {
    Walk<Particle>(Particles, [&](Pooled_List_Node* node, Particle* particle) {
        if (particle->Effect_Instance != instance) return;
        Particles->Remove_Node(node);
        // Retiring also reports to the emitter, so one that is still running may fill the freed
        // places at its next update.
        Retire_Particle(particle);
    });
}

void Particle_Manager::Update(double seconds) {
    if (!Effects_Enabled) return;
    // Particles first, so that those emitted below start their lives at this frame's end.
    Walk<Particle>(Particles, [&](Pooled_List_Node* node, Particle* particle) {
        if (particle->Advance_Age(seconds)) {
            Particles->Remove_Node(node);
            Retire_Particle(particle);
        } else if (particle->Routine && particle->Routine->Move) {
            particle->Routine->Move(*particle, seconds);
        }
    });
    Walk<Particle_Emitter>(Emitters, [&](Pooled_List_Node* node, Particle_Emitter* emitter) {
        if (emitter->Update(seconds) != EMITTER_ENDED) return;
        Emitters->Remove_Node(node);
        Retire_Emitter(emitter);
    });
    Walk<Effect_Element>(Elements, [&](Pooled_List_Node* node, Effect_Element* element) {
        if (!element->Advance_Age(seconds)) return;
        Elements->Remove_Node(node);
        Retire_Element(element);
    });
    // Held back to the end: a release during a walk could remove the node that Walk has saved as
    // next.
    Release_Owners();
}

void Particle_Manager::Draw(Camera& view) {
    // Draws in list order, newest first; a particle without a Draw routine shows nothing.
    Walk<Particle>(Particles, [&](Pooled_List_Node*, Particle* particle) {
        if (particle->Routine && particle->Routine->Draw) particle->Routine->Draw(*particle, view);
    });
}

int32_t Spawn_Named_Effect(const char* name, const Vector_3D& position, float scale,
                           Hierarchy_Object* owner, const Matrix_4x3& matrix, float value,
                           int32_t spawn_time) {
    // The answer 0, for effects switched off or an unknown name, matches no instance that
    // Spawn_Effect gives.
    if (Particle_System.Effects_Enabled != 1) return 0;
    const Effect_Definition* definition = Particle_System.Find_Effect(name);
    if (!definition) return 0;
    return Particle_System.Spawn_Effect(definition, position, scale, owner, matrix, value,
                                        spawn_time);
}

// Stops the source of an effect while particles already out finish their lives;
// Kill_Effect_Particles clears those, and a full stop needs both.
void Kill_Effect(int32_t instance) {
    if (Particle_System.Effects_Enabled)
        Particle_System.Remove_Instance_Emitters_And_Elements(instance);
}

void Kill_Effect_Particles(int32_t instance) {
    if (Particle_System.Effects_Enabled) Particle_System.Remove_Instance_Particles(instance);
}
