// The doubly linked list that the particle system keeps its objects in (running and free
// emitters, particles and effect elements; particle types and effect definitions). Its nodes
// come from a fixed pool with in-use marks, so that running effects allocate nothing, or from
// the heap. The list has one cursor: insertions and removals happen at it, and a walk moves it
// along the Next links.
//
// Walking: Cursor := First, then repeatedly take Cursor's Item and move Cursor := Cursor->Next
// before acting on the item, so that the item just taken may be removed. The list never owns
// its items.
#pragma once

#include <cstdint>
#include <memory>

struct Pooled_List_Node {
    Pooled_List_Node* Next = nullptr;  // towards Last
    Pooled_List_Node* Prev = nullptr;  // towards First
    void* Item = nullptr;
    int32_t In_Use = 0;  // 1 while a pool node is taken
};

class Pooled_List {
public:
    // Nodes from the heap.
    Pooled_List();
    // Nodes from a pool of pool_size nodes (none below 1).
    explicit Pooled_List(int32_t pool_size);
    // Frees the heap nodes still linked; the items are left alone.
    ~Pooled_List();
    Pooled_List(const Pooled_List&) = delete;
    Pooled_List& operator=(const Pooled_List&) = delete;

    // A heap node (null when memory runs out), or the first pool node not in use, now marked;
    // null when every pool node is taken.
    Pooled_List_Node* Alloc_Node();
    void Free_Node(Pooled_List_Node* node);

    // A new node holding item, put in front of Cursor (or behind it), which then points at the
    // new node; the first node of an empty list. Null, and no change, when no node is free.
    Pooled_List_Node* Insert_Before(void* item);
    Pooled_List_Node* Insert_After(void* item);
    // Unlinks and frees the node at Cursor (nothing without one); Cursor moves to its Next, or
    // to its Prev when it was Last.
    void Remove_Current();
    // Removes the node at node (which must be linked in this list).
    void Remove_Node(Pooled_List_Node* node);
    // Walks from First with Cursor and removes the first node holding item. Answers whether
    // one did; when none does, Cursor ends null.
    bool Remove_Item(void* item);
    // Detaches the first n nodes as one chain linked by Next (the last Next null; every Prev
    // null and every pool node already marked free, so read the chain before the next
    // allocation). Cursor := the new First. Null, and no change, when n <= 0 or the list has
    // fewer than n nodes. Give the chain to Free_Chain when done.
    Pooled_List_Node* Take_First(int32_t n);
    // Frees the heap nodes of a chain from Take_First (pool nodes are free already).
    void Free_Chain(Pooled_List_Node* chain);

    bool Is_Empty() const { return First == nullptr; }

    int32_t Use_Heap = 1;
    int32_t Pool_Size = 0;
    std::unique_ptr<Pooled_List_Node[]> Node_Pool;
    Pooled_List_Node* Cursor = nullptr;
    Pooled_List_Node* First = nullptr;
    Pooled_List_Node* Last = nullptr;

private:
    Pooled_List_Node* Insert(void* item, bool before);
};
