// The pairs that one broad-phase pass of a cluster collects before it runs their handlers: a
// max-heap of {key, collider}, emptied at the end of every pass, so passes must not nest. It
// starts in static storage for COLLISION_PAIR_CAPACITY pairs and grows when a pass finds more.
#pragma once

#include "terrain/collider.h"
#include "util/binary_heap.h"

using Collision_Pair_Heap_Type = Binary_Heap<double, Collider*>;

constexpr int32_t COLLISION_PAIR_CAPACITY = 256;
constexpr double COLLISION_PAIR_SENTINEL = 1e13;

extern Collision_Pair_Heap_Type Collision_Pair_Heap;

// Adds a pair, growing the heap when it is full.
void Push_Collision_Pair(double key, Collider* collider);
inline int32_t Collision_Pair_Count() { return Collision_Pair_Heap.Size(); }
