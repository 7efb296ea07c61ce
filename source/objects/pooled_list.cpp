/*
 * Keeps item pointers in a doubly linked list whose nodes come from the heap or from one fixed
 * array, depending on Use_Heap. Both insertions go through Insert, and removal by node or by item
 * ends in Remove_Current, so linking and unlinking each happen in one place, at the shared Cursor.
 * Take_First is the exception: it cuts a whole run off the front, which Free_Chain later disposes
 * of.
 */
#include "objects/pooled_list.h"

#include <new>

Pooled_List::Pooled_List() = default;

Pooled_List::Pooled_List(int32_t pool_size)
    : Use_Heap(0), Pool_Size(pool_size > 0 ? pool_size : 0) {
    if (Pool_Size) Node_Pool.reset(new Pooled_List_Node[Pool_Size]);
}

Pooled_List::~Pooled_List() {
    // Pool nodes belong to the array in Node_Pool and must not be deleted singly.
    if (!Use_Heap) return;
    for (Pooled_List_Node* node = First; node;) {
        Pooled_List_Node* next = node->Next;
        delete node;
        node = next;
    }
}

Pooled_List_Node* Pooled_List::Alloc_Node() {
    if (Use_Heap) return new (std::nothrow) Pooled_List_Node;
    for (int32_t i = 0; i < Pool_Size; ++i)
        if (!Node_Pool[i].In_Use) {
            Node_Pool[i].In_Use = 1;
            return &Node_Pool[i];
        }
    return nullptr;
}

void Pooled_List::Free_Node(Pooled_List_Node* node) {
    if (Use_Heap) delete node;
    else node->In_Use = 0;
}

Pooled_List_Node* Pooled_List::Insert_Before(void* item) { return Insert(item, true); }

Pooled_List_Node* Pooled_List::Insert_After(void* item) { return Insert(item, false); }

Pooled_List_Node* Pooled_List::Insert(void* item, bool before) {
    Pooled_List_Node* node = Alloc_Node();
    if (!node) return nullptr;
    node->Next = node->Prev = nullptr;
    node->Item = item;
    if (!First) {
        Cursor = First = Last = node;
        return node;
    }
    // The two directions are mirror images: "outward" is towards the end the node goes to.
    Pooled_List_Node* Pooled_List_Node::*outward =
        before ? &Pooled_List_Node::Prev : &Pooled_List_Node::Next;
    Pooled_List_Node* Pooled_List_Node::*inward =
        before ? &Pooled_List_Node::Next : &Pooled_List_Node::Prev;
    Pooled_List_Node*& end = before ? First : Last;
    // Cursor is null after a walk has run off the list; the node then goes to the very end it
    // faces.
    if (!Cursor) Cursor = end;
    node->*inward = Cursor;
    // With A, B and Cursor on A, Insert_After(C) gives C the Prev A and the Next B. Cursor's old
    // link has to be read here, before it is overwritten below.
    node->*outward = Cursor->*outward;
    if (Cursor->*outward) Cursor->*outward->*inward = node;
    Cursor->*outward = node;
    if (Cursor == end) end = node;
    Cursor = node;
    return node;
}

void Pooled_List::Remove_Current() {
    Pooled_List_Node* node = Cursor;
    if (!node) return;
    if (node->Prev) node->Prev->Next = node->Next;
    if (node->Next) node->Next->Prev = node->Prev;
    if (node == First) First = node->Next;
    if (node == Last) Last = node->Prev;
    Cursor = node->Next ? node->Next : node->Prev;
    node->Item = nullptr;
    node->Next = node->Prev = nullptr;
    Free_Node(node);
}

void Pooled_List::Remove_Node(Pooled_List_Node* node) {
    Cursor = node;
    Remove_Current();
}

bool Pooled_List::Remove_Item(void* item) {
    for (Cursor = First; Cursor; Cursor = Cursor->Next)
        if (Cursor->Item == item) {
            // Returning at once matters, as Cursor has already moved on and may be null.
            Remove_Current();
            return true;
        }
    return false;
}

Pooled_List_Node* Pooled_List::Take_First(int32_t n) {
    if (n <= 0) return nullptr;
    // Count first, so that a list too short is left exactly as it was.
    Pooled_List_Node* end = First;
    for (int32_t i = 0; i < n; ++i) {
        if (!end) return nullptr;
        end = end->Next;
    }
    Pooled_List_Node* chain = First;
    Pooled_List_Node* tail = nullptr;
    for (Pooled_List_Node* node = chain; node != end; node = node->Next) {
        node->Prev = nullptr;
        // Only the mark changes; Next stays readable until a later insertion takes the node.
        if (!Use_Heap) node->In_Use = 0;
        tail = node;
    }
    tail->Next = nullptr;
    First = end;
    if (end) end->Prev = nullptr;
    else Last = nullptr;
    Cursor = First;
    return chain;
}

void Pooled_List::Free_Chain(Pooled_List_Node* chain) {
    if (!Use_Heap) return;
    while (chain) {
        Pooled_List_Node* next = chain->Next;
        delete chain;
        chain = next;
    }
}
