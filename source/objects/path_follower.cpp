/*
 * Removes nodes from height-balanced search trees and resets or destroys the path searches and
 * followers that use them. Tree_Remove descends to the node, Remove_Here unlinks it, and on the
 * way back each level corrects its Balance and calls Rebalance, which rotates where one side has
 * become two levels taller. Functions take the address of the link to a node, so they can replace
 * a subtree's root in place. Balance is the height of the right subtree minus that of the left and
 * must stay within -1 to 1 between calls.
 */
#include "objects/path_follower.h"

#include <algorithm>

namespace {

// Restores the balance at slot after its subtree below lost a level on one side; answers
// whether the subtree as a whole lost height.
int Rebalance(Search_Node** slot) {
    Search_Node* node = *slot;
    switch (node->Balance) {
    // Call this only after a side really shrank: a balance of 0 then means the taller side came
    // down, so the whole subtree is shorter. A balance of -1 or 1 means the other side still holds
    // the height.
    case 0: return 1;
    case -1:
    case 1: return 0;
    case -2:
        // A left child leaning right needs the double rotation, because a single one would only
        // move the excess to the other side.
        if (node->Left->Balance != 1) return Rotate_Single(slot, -1);
        Rotate_Double(slot, -1);
        return 1;
    default:  // +2
        if (node->Right->Balance != -1) return Rotate_Single(slot, 1);
        Rotate_Double(slot, 1);
        return 1;
    }
}

// Takes the node at slot out of its tree and answers its payload: a leaf or a node with one
// child makes way for its child; a node with two children stays and takes over the payload of
// the leftmost node of its right subtree, which goes instead.
Search_Payload* Remove_Here(Search_Node** slot, int* height_changed) {
    Search_Node* node = *slot;
    Search_Payload* payload = node->Payload;
    if (!node->Left || !node->Right) {
        Search_Node* child = node->Left ? node->Left : node->Right;
        node->Left = node->Right = nullptr;
        delete node;
        *slot = child;
        *height_changed = 1;
        return payload;
    }
    int right_changed = 0;
    // The leftmost payload on the right is the next one in order, so the tree stays sorted. The
    // payload changes nodes here, so a Search_Node pointer does not stay tied to one payload. This
    // mode compares nothing, hence the null context.
    node->Payload = Tree_Remove(nullptr, &node->Right, &right_changed, TREE_REMOVE_LEFTMOST);
    node->Balance = static_cast<int16_t>(node->Balance - right_changed);
    *height_changed = right_changed ? Rebalance(slot) : 0;
    return payload;
}

void Destroy_Tree(Search_Node* node) {
    while (node) {
        Destroy_Tree(node->Left);
        // Read before the delete; looping to the right keeps recursion to the left links only.
        Search_Node* right = node->Right;
        delete node;
        node = right;
    }
}

}  // namespace

Search_Payload* Tree_Remove(const void* context, Search_Node** slot, int* height_changed,
                            int mode) {
    Search_Node* node = *slot;
    if (!node) {
        *height_changed = 0;
        return nullptr;
    }
    int direction;
    if (mode == TREE_REMOVE_LEFTMOST) direction = node->Left ? -1 : 0;
    else if (mode == TREE_REMOVE_RIGHTMOST) direction = node->Right ? 1 : 0;
    else if (node->Payload && node->Payload->Compare)
        direction = std::clamp(node->Payload->Compare(context, node->Payload), -1, 1);
    else {
        *height_changed = 0;  // a node that cannot be compared matches nothing
        return nullptr;
    }

    if (direction == 0) return Remove_Here(slot, height_changed);

    int child_changed = 0;
    Search_Node** child = direction < 0 ? &node->Left : &node->Right;
    Search_Payload* payload = Tree_Remove(context, child, &child_changed, mode);
    // Null means that nothing was removed, so the levels above leave their balances alone.
    if (!payload) {
        *height_changed = 0;
        return nullptr;
    }
    // Losing a level on the left (direction -1) adds 1 to the balance, and losing one on the right
    // subtracts 1.
    node->Balance = static_cast<int16_t>(node->Balance - direction * child_changed);
    *height_changed = child_changed ? Rebalance(slot) : 0;
    return payload;
}

// Lifts the taller child over its parent and hands its inner subtree to that parent. The root's
// balance is taken to be two towards taller_side and is not checked. With a left pivot at -1 both
// end at 0 and height is lost; with a pivot at 0 they end at 1 and -1 and the height stays.
int Rotate_Single(Search_Node** slot, int taller_side) {
    Search_Node* root = *slot;
    Search_Node* pivot;
    int lost_height;
    if (taller_side < 0) {
        pivot = root->Left;
        // Must be read before the pivot's balance is changed below.
        lost_height = pivot->Balance != 0;
        root->Left = pivot->Right;
        pivot->Right = root;
        pivot->Balance = static_cast<int16_t>(pivot->Balance + 1);
    } else {
        pivot = root->Right;
        lost_height = pivot->Balance != 0;
        root->Right = pivot->Left;
        pivot->Left = root;
        pivot->Balance = static_cast<int16_t>(pivot->Balance - 1);
    }
    root->Balance = static_cast<int16_t>(-pivot->Balance);
    *slot = pivot;
    return lost_height;
}

// Lifts the inner grandchild above both its parent and the root. Its two subtrees are handed over
// before its own links are overwritten.
void Rotate_Double(Search_Node** slot, int taller_side) {
    Search_Node* root = *slot;
    Search_Node* left;
    Search_Node* right;
    Search_Node* pivot;
    if (taller_side < 0) {
        left = root->Left;
        pivot = left->Right;
        right = root;
        left->Right = pivot->Left;
        root->Left = pivot->Right;
    } else {
        right = root->Right;
        pivot = right->Left;
        left = root;
        right->Left = pivot->Right;
        root->Right = pivot->Left;
    }
    pivot->Left = left;
    pivot->Right = right;
    int b = pivot->Balance;
    // The side that received the pivot's shorter subtree ends up leaning outwards: b = 1 gives
    // left -1 and right 0, b = -1 gives left 0 and right 1.
    left->Balance = static_cast<int16_t>(-std::max(b, 0));
    right->Balance = static_cast<int16_t>(-std::min(b, 0));
    pivot->Balance = 0;
    *slot = pivot;
}

Path_Search::~Path_Search() {
    Destroy_Tree(Open_Root);
    Destroy_Tree(Closed_Root);
}

void Clear_Search(Path_Search* search) {
    if (!search) return;
    // The removal functions need somewhere to report height changes; the value is not used here.
    int changed = 0;
    while (search->Open_Root)
        Tree_Remove(nullptr, &search->Open_Root, &changed, TREE_REMOVE_LEFTMOST);
    while (search->Closed_Root) Remove_Here(&search->Closed_Root, &changed);
    // Tree removal touches neither the counts nor the node pointers, so they are reset by hand.
    search->Open_Count = 0;
    search->Closed_Count = 0;
    search->Best_Node = nullptr;
    search->Goal_Node = nullptr;
    search->Flags &= ~PATH_SEARCH_CLEARED_FLAGS;
}

Path_Follower::~Path_Follower() {
    // The follower holds a reference on Current_Node and gives it back here, while Search is its
    // own to delete.
    if (Current_Node) Current_Node->Release();
    delete Search;
}

void Path_Follower::Pause(float time) {
    Paused = 1;
    Pause_Time = time;
}

// Returns the follower to idle but keeps its Search object, emptied, for the next path.
void Path_Follower::Reset() {
    if (Search) Clear_Search(Search);
    if (Current_Node) Current_Node->Release();
    // Cleared after the release so that the destructor or another Reset does not release it twice.
    Current_Node = nullptr;
    Path_Points.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    Path_Points.shrink_to_fit();
    for (int32_t& word : Progress) word = 0;
    Step = 0;
    State = PATH_FOLLOWER_IDLE;
    Arrival_Radius = PATH_ARRIVAL_RADIUS;
    Best_Distance = PATH_NO_DISTANCE;
    Paused = 0;
    Pause_Time = 0;
}
