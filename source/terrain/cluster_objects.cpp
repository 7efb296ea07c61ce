// The objects that stand in a cluster: its static collider list, its moving and occupant
// heaps, drawing their objects once per frame, picking along a line and the broad phase that
// pairs overlapping colliders.
#include <algorithm>

#include "render/hierarchy_object.h"
#include "terrain/cluster.h"
#include "terrain/collision_pairs.h"
#include "terrain/render_stamp.h"
#include "terrain/vector_quantizer.h"

namespace {

// The cast is unchecked, so nothing but colliders may be put into Static_Colliders.
Collider* Collider_Of(const List_Node* node) { return static_cast<Collider*>(node->Item); }

const double* Position_Of(Scene_Object* object) { return object->Get_Matrix()->m[3]; }

// Empties a heap, releasing the colliders it held.
void Release_Heap(Collider_Heap* heap) {
    // The heap is null until the first collider is pushed. Clear leaves it allocated, so later
    // pushes use it again.
    if (!heap) return;
    for (const Collider_Heap::Item& item : *heap) item.Value->Release();
    heap->Clear();
}

// Adds the collider under its insertion number; false when the heap is full.
bool Push_Collider(Collider_Heap*& heap, int32_t capacity, Collider* collider) {
    if (!heap) heap = new Collider_Heap(capacity, COLLIDER_HEAP_SENTINEL);
    // Items leave this heap only by being cleared together, so Size() + 1 is higher than every key
    // in it: the third collider gets key 3. A refused collider gains no reference, which keeps
    // Release_Heap's releases in balance.
    if (!heap->Push(heap->Size() + 1, collider)) return false;
    collider->Add_Ref();
    return true;
}

}  // namespace

// Nulling the pointers makes a second call harmless and lets a later add build its container
// afresh.
void Cluster::Release_Object_Lists() {
    if (Static_Colliders) {
        for (List_Node* node = Static_Colliders->Head; node; node = node->Next)
            Collider_Of(node)->Release();
        Delete_List(Static_Colliders);
        Static_Colliders = nullptr;
    }
    for (Collider_Heap** heap : {&Occupant_Heap, &Moving_Heap}) {
        Release_Heap(*heap);
        delete *heap;
        *heap = nullptr;
    }
}

void Cluster::Add_Collider(Collider* collider) {
    if (!collider) return;
    // The moving flag is read once, at joining; setting it later does not move the collider to the
    // other container. There is no check for duplicates: adding a collider twice gives two entries
    // and two references.
    if (collider->Is_Moving()) {
        Push_Collider(Moving_Heap, MOVING_HEAP_CAPACITY, collider);
        return;
    }
    if (!Static_Colliders) Static_Colliders = new Linked_List();
    Static_Colliders->Append(collider);
    collider->Add_Ref();
}

void Cluster::Add_Occupant(Collider* collider) {
    if (collider) Push_Collider(Occupant_Heap, OCCUPANT_HEAP_CAPACITY, collider);
}

int Cluster::Remove_Collider(Collider* collider) {
    if (!Static_Colliders) return 0;
    for (List_Node* node = Static_Colliders->Head; node; node = node->Next)
        if (node->Item == collider) {
            // The list lets go of the collider before the release, which may destroy it. Returning
            // at once also keeps the loop from reading the removed node.
            Static_Colliders->Remove(collider);
            collider->Release();
            return 1;
        }
    return 0;
}

int Cluster::Clear_Occupants() {
    Release_Heap(Occupant_Heap);
    return 1;
}

int Cluster::Clear_Moving() {
    Release_Heap(Moving_Heap);
    return 1;
}

void Cluster::Compute_Bounds() {
    // With a highest height of 12 and no static colliders, y runs from 0 to 13; a static collider
    // reaching from -3 to 20 widens it to -3 to 20. Moving colliders and occupants do not count,
    // and adding or removing a collider does not refresh the box.
    double min_y = 0.0, max_y = double(Highest_Height) + 1.0;
    if (Static_Colliders)
        for (List_Node* node = Static_Colliders->Head; node; node = node->Next) {
            const Collider* collider = Collider_Of(node);
            min_y = std::min(min_y, collider->Box[1]);
            max_y = std::max(max_y, collider->Box[4]);
        }
    const double box[6] = {double(X_Min), min_y, double(Z_Min),
                           double(X_Max), max_y, double(Z_Max)};
    std::copy(box, box + 6, Bounding_Box);
}

int Cluster::Draw(D3D_View* view, uint8_t*, int*, const uint32_t*, const float*) {
    // The terrain arguments go unused and the answer is 0, since no ground is drawn here.
    Draw_Objects(view);
    return 0;
}

// A static list may still hold a collider whose moving flag was set after it joined; its
// object draws itself whole.
void Cluster::Draw_Objects(D3D_View* view) {
    if (!Static_Colliders) return;
    for (List_Node* node = Static_Colliders->Head; node; node = node->Next) {
        Collider* collider = Collider_Of(node);
        Hierarchy_Object* object = collider->Object;
        // The stamp keeps an object listed in several clusters, or through several colliders, from
        // being drawn twice. A collider that is not drawable leaves the object unstamped, so
        // another collider can still draw it.
        if (!collider->Drawable || !object || object->Draw_Stamp == Render_Stamp) continue;
        if (object->Is_Active()) {
            if (collider->Is_Moving()) object->Draw(object->Get_Matrix(), view);
            else object->Draw_List(collider->Volumes, collider->Volume_Count, view);
        }
        // An inactive object is stamped too, so it is passed over for the rest of the frame.
        object->Draw_Stamp = Render_Stamp;
    }
}

Collider* Cluster::Pick_Object(const Vector_3D& from, const Vector_3D& to, int, int skip_moving,
                               int only_moving) {
    if (!Static_Colliders) return nullptr;
    double d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    Scale_To_Unit_Length(d);
    const Vector_3D direction(d[0], d[1], d[2]);
    // Squared distance, as are the values compared with it.
    double best = 1e8;
    Collider* picked = nullptr;
    for (List_Node* node = Static_Colliders->Head; node; node = node->Next) {
        Collider* collider = Collider_Of(node);
        // With both flags set, no collider qualifies.
        if ((skip_moving && collider->Is_Moving()) || (only_moving && !collider->Is_Moving()))
            continue;
        Scene_Object* object = collider->Object;
        if (!object) continue;
        const double* p = Position_Of(object);
        const Vector_3D offset(p[0] - from.x, p[1] - from.y, p[2] - from.z);
        const double along = Vector_Dot(&offset, &direction);
        // Pythagoras gives the squared distance from the line: an offset of (3, 4, 0) along
        // direction (1, 0, 0) leaves 25 - 9 = 16, so the object lies 4 units off and needs a
        // radius of at least 4. Squaring drops the sign of along, so objects behind from count as
        // well.
        const double distance = Vector_Dot(&offset, &offset) - along * along;
        const double radius = object->Local_Sphere[3];
        // The strict comparison with best lets the earlier list entry win a tie.
        if (distance <= radius * radius && distance < best) {
            best = distance;
            picked = collider;
        }
    }
    return picked;
}

// The object's damage word asks every object it overlaps to hear of the hit; a collider is
// never paired with itself.
int Cluster::Collide_With_Statics(double time, Collider* collider) {
    if (!collider) return 0;
    Hierarchy_Object* object = collider->Object;
    // Stays 0 without an object, so the hit call below never passes a null one.
    Packed_Damage damage = 0;
    if (object) object->Get_Damage(&damage);
    auto consider = [&](Collider* other) {
        if (other == collider || !other->Object_Active()) return;
        if (!collider->Boxes_Overlap(*other)) return;
        // Overlap alone is enough for this call; the other object hears of it even if Accept_Pair
        // then refuses the pair.
        if (damage >> 14) other->Object->On_Hit_By(object);
        if (collider->Accept_Pair(other)) Push_Collision_Pair(Collision_Pair_Count() + 1, other);
    };
    // Activity is checked again at each step, because a hit call may have changed it.
    if (Static_Colliders)
        for (List_Node* node = Static_Colliders->Head; node && collider->Object_Active();
             node = node->Next)
            consider(Collider_Of(node));
    if (Moving_Heap)
        for (int32_t i = 1; i <= Moving_Heap->Size(); ++i) consider((*Moving_Heap)[i].Value);
    if (!Collision_Pair_Count()) return 0;
    int collided = 0;
    // Handlers run only after both walks are done, and all of them run even after a collision.
    // They share one time through the pointer, so a change made by one is seen by the next.
    for (int32_t i = 1; i <= Collision_Pair_Count(); ++i)
        if (collider->Collide(Collision_Pair_Heap[i].Value, &time)) collided = 1;
    Collision_Pair_Heap.Clear();
    return collided;
}

void Cluster::Collide_Moving(double time) {
    if (!Moving_Heap) return;
    for (int32_t i = 1; i <= Moving_Heap->Size(); ++i) {
        Collider* mover = (*Moving_Heap)[i].Value;
        Hierarchy_Object* object = mover->Object;
        if (!object) continue;
        if (Static_Colliders)
            for (List_Node* node = Static_Colliders->Head; node && object->Is_Active();
                 node = node->Next) {
                Collider* other = Collider_Of(node);
                // Being in the moving heap is not enough: one of the two must carry the moving
                // flag now.
                if (other->Object_Active() && (mover->Is_Moving() || other->Is_Moving()) &&
                    mover->Boxes_Overlap(*other))
                    Push_Collision_Pair(time, other);
            }
        // Starting at i + 1 meets each moving pair once: three movers give 1-2, 1-3 and 2-3.
        for (int32_t j = i + 1; j <= Moving_Heap->Size(); ++j) {
            Collider* other = (*Moving_Heap)[j].Value;
            if (!other->Object_Active() || !(mover->Is_Moving() || other->Is_Moving()) ||
                !mover->Boxes_Overlap(*other))
                continue;
            Hierarchy_Object* other_object = other->Object;
            if (Designated_Object &&
                (object == Designated_Object || other_object == Designated_Object)) {
                Push_Collision_Pair(time, other);
                continue;
            }
            // The push is the offset between the two positions: with a at x 10 and b at x 12, b
            // gets +2 and a gets -2. Such a pair reaches no handler and no On_Collide.
            const double *a = Position_Of(object), *b = Position_Of(other_object);
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            other_object->Add_Push(d[0], d[1], d[2]);
            object->Add_Push(-d[0], -d[1], -d[2]);
        }
        for (int32_t k = 1; k <= Collision_Pair_Count(); ++k) {
            Collider* other = Collision_Pair_Heap[k].Value;
            bool collided;
            if (mover->Is_Moving() && other->Is_Moving()) {
                // Both results are stored before they are combined, since a direct || would skip
                // the second handler whenever the first reported a hit.
                const bool first = mover->Collide(other, &time);
                const bool second = other->Collide(mover, &time);
                collided = first || second;
            } else {
                collided = other->Collide(mover, &time);
            }
            if (collided && other->Object) {
                object->On_Collide(other->Object);
                other->Object->On_Collide(object);
            }
        }
        // Emptied for each mover, or the next one would be tested against this one's pairs.
        Collision_Pair_Heap.Clear();
    }
}
