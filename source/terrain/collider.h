// The collision proxy of a game object as the terrain's clusters see it: a world-space box
// swept over the object's move this frame, a moving flag, the object it stands for and the
// volumes (frames and their world matrices) it is drawn and tested with. The clusters pair
// proxies whose boxes overlap and ask them, through the pair handler, whether they collided;
// what a collision means is the game objects' business (Object_Collider derives from this).
#pragma once

#include <cstdint>

#include "render/hierarchy_object.h"
#include "util/ref.h"
#include "util/vector_3d.h"

struct Contact_Record;

constexpr int COLLIDER_PAIRED_LIMIT = 16;
// The contact parameter of a proxy without a contact this frame.
constexpr double COLLIDER_NO_CONTACT = 100.0;

class Collider : public Ref_Object {
public:
    // Takes over the caller's reference to the object (null: none); a static proxy with an
    // empty box at the origin.
    explicit Collider(Hierarchy_Object* object);
    // Releases the object.
    ~Collider() override;

    // The virtual operations. The base proxy has no volumes and tests nothing; the game's
    // proxies say what a hit is.
    virtual bool Has_Volumes();
    // Whether a point moving along direction hits one of the volumes.
    virtual bool Probe(const Vector_3D& point, const Vector_3D& direction);
    // The pair handler: tests this proxy against other in detail; time points at the pass's
    // time. True when the two collided.
    virtual bool Collide(Collider* other, double* time);
    // Sweeps the proxy against the ground; true when it made a contact.
    virtual bool Collide_Ground();
    // Forgets this frame's contacts.
    virtual void Reset_Contacts();
    // Acts on the nearest contact of this frame.
    virtual void Resolve();

    // Whether this box and the other box (min x, y, z, max x, y, z) overlap on every axis;
    // touching boxes overlap.
    bool Boxes_Overlap(const double other_box[6]) const;
    bool Boxes_Overlap(const Collider& other) const { return Boxes_Overlap(other.Box); }
    // Whether this proxy's object can hit the other's (Hierarchy_Object::Can_Hit with the
    // pair point and flag 0). False without both objects.
    bool Accept_Pair(const Collider* other) const;
    Hierarchy_Object* Get_Object() const { return Object; }
    void Set_Moving() { Moving = 1; }
    bool Is_Moving() const { return Moving != 0; }
    // Whether the proxy's object exists and is active.
    bool Object_Active() const { return Object && Object->Is_Active(); }

    double Box[6] = {0, 0, 0, 0, 0, 0};  // min x, y, z, max x, y, z, world space
    int32_t Moving = 0;                  // non-zero: kept in the clusters' moving heaps
    uint8_t Drawable = 0;                // the clusters draw the object
    Hierarchy_Object* Object = nullptr;  // one reference
    float Weight = 0;
    Render_Entry* Volumes = nullptr;  // the object's frames and world matrices; not owned here
    int32_t Volume_Count = 0;
    double Contact_Parameter = COLLIDER_NO_CONTACT;
    // The point handed to Can_Hit when a pair is accepted.
    Vector_3D Pair_Point;
    Contact_Record* Contact_Head = nullptr;
    Contact_Record* Contact_Tail = nullptr;
    uint16_t Volume_Stamp = 0;
    Collider* Paired[COLLIDER_PAIRED_LIMIT] = {};  // tested against this one in this pass
    int32_t Paired_Count = 0;
    uint8_t Tag = 0;
};

// The object whose moving proxies are paired with other moving proxies instead of pushed
// apart from them; no reference. Null in the editor.
extern Scene_Object* Designated_Object;
