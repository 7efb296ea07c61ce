/*
 * Keeps the links of the list and the state of its walk. A null Cursor means "before the head" to
 * Next, and Remove depends on this when it steps the cursor back. Append links through Tail
 * without a search, so every insertion or removal at the end has to update Tail.
 */
#include "util/linked_list.h"

Linked_List::~Linked_List() { Clear(); }

List_Node* Linked_List::Append(void* item) {
    List_Node* node = new List_Node{nullptr, item};
    if (Tail) {
        Tail->Next = node;
    } else {
        Head = node;
        Cursor = node;
    }
    Tail = node;
    return node;
}

void** Linked_List::First() {
    Previous = nullptr;
    Cursor = Head;
    return Head ? &Head->Item : nullptr;
}

void** Linked_List::Next() {
    if (!Cursor) {
        Previous = nullptr;
        Cursor = Head;
        return Head ? &Head->Item : nullptr;
    }
    // Previous moves up even at the tail, where Cursor stays.
    Previous = Cursor;
    if (!Cursor->Next) return nullptr;
    Cursor = Cursor->Next;
    return &Cursor->Item;
}

List_Node* Linked_List::Remove(void* item) {
    List_Node* before = nullptr;
    for (Cursor = Head; Cursor; before = Cursor, Cursor = Cursor->Next) {
        if (Cursor->Item != item) continue;
        List_Node* gone = Cursor;
        if (gone == Head) Head = gone->Next;
        if (gone == Tail) Tail = before;
        if (before) before->Next = gone->Next;
        if (Previous == gone) Previous = nullptr;  // never leave it pointing at freed memory
        delete gone;
        // Removing B from A, B, C leaves the cursor on A, and Next gives C; removing A leaves it
        // null, and Next gives the new head B.
        Cursor = before;
        return before;
    }
    // The failed search has run Cursor to null, so a following Next restarts at the head.
    return nullptr;
}

void Linked_List::Clear() {
    for (List_Node* node = Head; node;) {
        List_Node* next = node->Next;
        delete node;
        node = next;
    }
    Head = Tail = Cursor = nullptr;
}

void Linked_List::Delete(int flag) {
    Clear();
    Previous = nullptr;
    // The destructor clears once more, harmlessly, on the emptied list; the object must not be
    // used afterwards.
    if (flag & 1) delete this;
}

List_Node* List_Push_Front(Linked_List* list, void* item) {
    List_Node* node = new List_Node{list->Head, item};
    list->Head = node;
    list->Cursor = node;
    if (!list->Tail) list->Tail = node;
    return node;
}

List_Node* List_Insert_After(Linked_List* list, List_Node* after, void* item) {
    if (!after) return List_Push_Front(list, item);
    List_Node* node = new List_Node{after->Next, item};
    after->Next = node;
    if (list->Tail == after) list->Tail = node;
    return node;
}

int Delete_List(Linked_List* list) {
    if (list) list->Delete(1);
    return 0;
}
