// The collision proxy of a fired object (projectile, blast, strike, beam) in the terrain's broad
// phase: volumes, one per geometry frame of the object, swept over the object's move; a pair
// test that records the first frame contact as a contact record; a ground sweep; and the
// resolution that moves the object to its nearest contact and tells it and the object it hit.
// Contact records come from one shared pool that each collision pass starts afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "render/hierarchy_object.h"
#include "terrain/collider.h"
#include "util/vector_3d.h"

class Terrain;

// Contact_Record::Kind.
constexpr int32_t CONTACT_STEP = 1;
constexpr int32_t CONTACT_SURFACE = 2;  // an object frame or the ground
constexpr int32_t CONTACT_WATER = 3;

struct Contact_Record {
    int32_t Kind = 0;
    double Plane[4] = {0, 0, 0, 0};  // normal x, y, z and d of the ground, or the frame test's
    int32_t Index = 0;
    Vector_3D Point;                // world
    double Parameter = 0;           // along this frame's move: 0 start, 1 end
    Scene_Object* Frame = nullptr;  // the frame struck (null: the ground)
    Packed_Damage Damage = 0;
    uint8_t Part = 0;                    // the struck frame's hit-part code
    Scene_Object* Hit_Object = nullptr;  // the object owning the struck frame
    Contact_Record* Next = nullptr;
    Contact_Record* Previous = nullptr;
};

constexpr int CONTACT_RECORD_COUNT = 4096;
extern Contact_Record Contact_Records[CONTACT_RECORD_COUNT];
extern int32_t Contact_Count;  // records handed out in this pass
// Starts a collision pass: every record of the pool is free again.
void Reset_Contact_Records();

// The inline volumes; an object with more geometry frames gets a heap array of them all.
constexpr int COLLIDER_INLINE_VOLUMES = 6;

class Object_Collider : public Collider {
public:
    // Takes over the caller's reference to object; moving, its box swept over the object's
    // motion, its volumes filled.
    explicit Object_Collider(Hierarchy_Object* object);

    bool Has_Volumes() override;
    bool Probe(const Vector_3D& point, const Vector_3D& direction) override;
    // Each volume of other against each volume here, until the first frame contact, which is
    // recorded with its damage and part; an object without geometry hits at once.
    bool Collide(Collider* other, double* time) override;
    bool Collide_Ground() override;
    void Reset_Contacts() override;
    void Resolve() override;

    // The box of the object's bounding sphere swept along its z axis by this frame's step;
    // empties the contact and paired lists.
    void Compute_Box();
    // Clears the hit-side bits of code and sets the side of the struck frame (matrix b) that a
    // frame with matrix a met: 1 head on, 2 from behind, 4 and 8 the sides.
    static void Face_Code(Packed_Damage* code, const Matrix_4x3& a, const Matrix_4x3& b);

    Render_Entry Inline_Volumes[COLLIDER_INLINE_VOLUMES];

private:
    // The volumes again when the stamp moved on (or when forced).
    void Refresh_Volumes(bool force);
    bool Object_Has_Geometry() const;
    void Append_Contact(Contact_Record* record);
    void Add_Paired(Collider* other);

    std::vector<Render_Entry> Heap_Volumes;
};

// Wraps object (the caller's reference, handed over) in a proxy from Collider_Pool and appends
// one reference of the proxy to the terrain's collider list. With no terrain or no storage,
// the object's reference is released and nothing is registered.
void Register_Collider(Terrain* terrain, Hierarchy_Object* object, int moving, uint8_t tag);
