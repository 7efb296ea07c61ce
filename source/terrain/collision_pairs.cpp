/*
 * Keeps the pairs of the running pass in one shared heap, without references, and doubles its
 * limit when full.
 */
#include "terrain/collision_pairs.h"

namespace {
// Items are counted from 1, hence the extra slot.
Collision_Pair_Heap_Type::Item Pair_Storage[COLLISION_PAIR_CAPACITY + 1];
}

Collision_Pair_Heap_Type Collision_Pair_Heap(Pair_Storage, COLLISION_PAIR_CAPACITY,
                                             COLLISION_PAIR_SENTINEL);

void Push_Collision_Pair(double key, Collider* collider) {
    if (Collision_Pair_Heap.Is_Full()) Collision_Pair_Heap.Grow(2 * Collision_Pair_Heap.Limit());
    Collision_Pair_Heap.Push(key, collider);
}
