/*
 * Implements the collision proxy's hold on its object, the box and pair tests that the clusters
 * use to choose pairs, and base handlers that report no hit.
 */
#include "terrain/collider.h"

Scene_Object* Designated_Object = nullptr;

Collider::Collider(Hierarchy_Object* object) : Object(object) {}

Collider::~Collider() {
    if (Object) Object->Release();
    Object = nullptr;
}

bool Collider::Has_Volumes() { return false; }
bool Collider::Probe(const Vector_3D&, const Vector_3D&) { return false; }
bool Collider::Collide(Collider*, double*) { return false; }
bool Collider::Collide_Ground() { return false; }
void Collider::Reset_Contacts() { Contact_Parameter = COLLIDER_NO_CONTACT; }
void Collider::Resolve() {}

bool Collider::Boxes_Overlap(const double other[6]) const {
    // Bounds are inclusive: 0 to 2 overlaps 2 to 5 but not 3 to 5. The negated form makes a NaN
    // bound count as no overlap.
    for (int axis = 0; axis < 3; ++axis)
        if (!(Box[axis] <= other[axis + 3] && Box[axis + 3] >= other[axis])) return false;
    return true;
}

bool Collider::Accept_Pair(const Collider* other) const {
    if (!Object || !other || !other->Object) return false;
    return Object->Can_Hit(other->Object, &Pair_Point, 0);
}
