// The one container of the engine and the tools: a singly linked list of untyped item pointers
// with a walking cursor, so that the current item can be removed in the middle of a walk.
// The list owns its nodes, never its items.
#pragma once

struct List_Node {
    List_Node* Next;
    void* Item;
};

class Linked_List {
public:
    Linked_List() = default;
    ~Linked_List();
    Linked_List(const Linked_List&) = delete;
    Linked_List& operator=(const Linked_List&) = delete;

    // Adds a node at the tail and answers it; on an empty list it is also head and cursor.
    List_Node* Append(void* item);
    // Starts a walk: answers the head's item slot, or null for an empty list.
    void** First();
    // Advances the walk (from the head when no node is current) and answers the item slot,
    // or null at the end, where the cursor stays on the last node.
    void** Next();
    // Unlinks and frees the first node holding item and leaves the cursor on the node before
    // it (null when the head went), so that Next continues with the item that followed.
    // Answers that node before, or null (also when item is not in the list).
    List_Node* Remove(void* item);
    // Frees every node; head, tail and cursor become null.
    void Clear();
    // Frees every node and, when bit 0 of flag is set, the list object itself (made by new).
    void Delete(int flag);

    bool Is_Empty() const { return Head == nullptr; }

    List_Node* Head = nullptr;
    List_Node* Tail = nullptr;
    List_Node* Cursor = nullptr;    // node of the last item handed out by a walk
    List_Node* Previous = nullptr;  // node before the cursor as last set by a walk
};

// Inserts item at the head; the new node becomes the cursor (and the tail of an empty list).
List_Node* List_Push_Front(Linked_List* list, void* item);
// Inserts item right after the node of the list (at the head for a null node); answers the new
// node.
List_Node* List_Insert_After(Linked_List* list, List_Node* after, void* item);
// Frees a list made by new together with its nodes (nothing for null); the items are kept.
int Delete_List(Linked_List* list);
