// The state of a unit that follows a path over a walkable graph: its path points, its progress,
// its pause, and the path search, which keeps its candidate nodes in two AVL trees. These
// programs pause, reset and empty it; the game's path finding fills it.
#pragma once

#include <cstdint>
#include <vector>

#include "util/ref.h"
#include "util/vector_3d.h"

// What a search node carries: the routine that steers a look-up through the tree, answering -1
// (go left), 0 (this node) or +1 (go right) for a context, and its own data.
struct Search_Payload {
    int (*Compare)(const void* context, const Search_Payload* payload) = nullptr;
    void* User_Data = nullptr;
};

// A node of an AVL tree of the path search. Balance is the height of the right subtree minus
// that of the left one: -1, 0 or +1 between operations.
class Search_Node {
public:
    virtual ~Search_Node() = default;

    Search_Payload* Payload = nullptr;  // not owned
    Search_Node* Left = nullptr;
    Search_Node* Right = nullptr;
    int16_t Balance = 0;
};

// Tree_Remove's modes.
constexpr int TREE_REMOVE_LEFTMOST = -1;
constexpr int TREE_REMOVE_MATCH = 0;
constexpr int TREE_REMOVE_RIGHTMOST = 1;

// Removes one node from the subtree at slot: the leftmost (-1), the rightmost (+1) or the one
// the payloads' Compare selects for context (0); rebalances on the way back. Answers the
// removed node's payload (null when there was none) and whether the subtree lost height. The
// removed node is destroyed.
Search_Payload* Tree_Remove(const void* context, Search_Node** slot, int* height_changed, int mode);
// The AVL rotations at slot, toward the taller side (-1: the left side is two levels taller, so
// the tree turns right; +1 the mirror image), with the balances they leave. Rotate_Single
// answers whether the subtree lost height; the double rotation always makes it lose one.
int Rotate_Single(Search_Node** slot, int taller_side);
void Rotate_Double(Search_Node** slot, int taller_side);

// A search's two trees (open and closed candidates), counters, best nodes and flags.
struct Path_Search {
    Path_Search() = default;
    // Destroys whatever nodes are still in the trees.
    ~Path_Search();
    Path_Search(const Path_Search&) = delete;
    Path_Search& operator=(const Path_Search&) = delete;

    Search_Node* Open_Root = nullptr;
    Search_Node* Closed_Root = nullptr;
    int32_t Open_Count = 0;
    int32_t Closed_Count = 0;
    Search_Node* Best_Node = nullptr;
    Search_Node* Goal_Node = nullptr;
    uint32_t Flags = 0;
};
constexpr uint32_t PATH_SEARCH_CLEARED_FLAGS = 0xF;

// Empties both trees (leftmost first in the open tree, root by root in the closed one) and
// clears the counters, the best nodes and the low four flag bits.
void Clear_Search(Path_Search* search);

constexpr float PATH_ARRIVAL_RADIUS = 2.5f;
constexpr float PATH_NO_DISTANCE = 1e30f;
constexpr int32_t PATH_FOLLOWER_IDLE = 2;

class Path_Follower : public Ref_Object {
public:
    Path_Follower() = default;
    // Releases the current node and frees the search.
    ~Path_Follower() override;

    void Pause(float time);
    // Empties the search, drops the current node and the path, and starts over: progress 0,
    // state 2, arrival radius 2.5, best distance 1e30, not paused.
    void Reset();

    int32_t Progress[4] = {0, 0, 0, 0};
    float Arrival_Radius = PATH_ARRIVAL_RADIUS;
    float Best_Distance = PATH_NO_DISTANCE;
    std::vector<Vector_3D> Path_Points;
    Ref_Object* Current_Node = nullptr;  // one reference, or null
    uint8_t Paused = 0;
    float Pause_Time = 0;
    Path_Search* Search = nullptr;  // owned, or null
    int32_t Step = 0;
    int32_t State = PATH_FOLLOWER_IDLE;
};
