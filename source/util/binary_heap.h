// A small fixed-capacity max-heap of {key, value} items, used where the engine needs the
// greatest (or newest) item first without allocating per frame: the clusters' collider heaps,
// the collision pairs, the normal quantiser's boxes and the render batches.
//
// Item 0 is a sentinel holding the largest key; items 1..count form the heap. A pushed item
// moves up past every parent whose key is not greater than its own, so among equal keys the
// newest is nearer the top. Keys need only operator<.
#pragma once

#include <cstdint>

template <typename Key_Type, typename Value_Type>
class Binary_Heap {
public:
    struct Item {
        Key_Type Key;
        Value_Type Value;
    };

    // A heap with its own storage for capacity items (plus the sentinel).
    Binary_Heap(int32_t capacity, Key_Type sentinel_key)
        : Capacity(capacity), Owns_Items(true), Items(new Item[capacity + 1]()) {
        Items[0].Key = sentinel_key;
    }
    // A heap over storage kept by the caller: capacity + 1 items, freed by the caller.
    Binary_Heap(Item* storage, int32_t capacity, Key_Type sentinel_key)
        : Capacity(capacity), Owns_Items(false), Items(storage) {
        Items[0].Key = sentinel_key;
    }
    ~Binary_Heap() {
        if (Owns_Items) delete[] Items;
    }
    Binary_Heap(const Binary_Heap&) = delete;
    Binary_Heap& operator=(const Binary_Heap&) = delete;

    int32_t Size() const { return Count; }
    int32_t Limit() const { return Capacity; }
    bool Is_Empty() const { return Count == 0; }
    bool Is_Full() const { return Count >= Capacity; }

    // Items 1..Size() in array order (not key order).
    Item& operator[](int32_t index) { return Items[index]; }
    const Item& operator[](int32_t index) const { return Items[index]; }
    Item* begin() { return Items + 1; }
    Item* end() { return Items + 1 + Count; }
    const Item* begin() const { return Items + 1; }
    const Item* end() const { return Items + 1 + Count; }

    // The item with the greatest key; the heap must not be empty.
    Item& Top() { return Items[1]; }

    // Answers false (and keeps nothing) when the heap is full.
    bool Push(const Key_Type& key, const Value_Type& value) {
        if (Count >= Capacity) return false;
        ++Count;
        Items[Count] = Item{key, value};
        Sift_Up(Count);
        return true;
    }

    // Takes the top item out; nothing on an empty heap.
    void Pop() { Remove_At(1); }

    // Takes out the item at array index 1..Size(): the last item fills its place and moves
    // down (or up, when it came from another branch and outranks its new parent).
    void Remove_At(int32_t index) {
        if (index < 1 || index > Count) return;
        Items[index] = Items[Count];
        --Count;
        if (index > Count) return;
        if (Sift_Down(index) == index) Sift_Up(index);
    }

    // Empties the heap; the values are the caller's to release first.
    void Clear() { Count = 0; }

    // Room for capacity items, the items kept in place (so the heap order holds); the heap
    // owns its storage from then on. Nothing when it has that much room already.
    void Grow(int32_t capacity) {
        if (capacity <= Capacity) return;
        Item* items = new Item[capacity + 1]();
        for (int32_t i = 0; i <= Count; ++i) items[i] = Items[i];
        if (Owns_Items) delete[] Items;
        Items = items;
        Capacity = capacity;
        Owns_Items = true;
    }

private:
    int32_t Sift_Up(int32_t index) {
        Item moving = Items[index];
        while (index > 1 && !(moving.Key < Items[index / 2].Key)) {
            Items[index] = Items[index / 2];
            index /= 2;
        }
        Items[index] = moving;
        return index;
    }

    // The right child is taken only when its key is strictly greater than the left's, and a
    // child moves up only when its key is strictly greater than the moving item's.
    int32_t Sift_Down(int32_t index) {
        Item moving = Items[index];
        for (;;) {
            int32_t child = index * 2;
            if (child > Count) break;
            if (child < Count && Items[child].Key < Items[child + 1].Key) ++child;
            if (!(moving.Key < Items[child].Key)) break;
            Items[index] = Items[child];
            index = child;
        }
        Items[index] = moving;
        return index;
    }

    int32_t Count = 0;
    int32_t Capacity;
    bool Owns_Items;
    Item* Items;
};
