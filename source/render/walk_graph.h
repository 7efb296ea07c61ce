// The walk graph of a walkable model (a structure that units move through): one node per frame of
// a reference model, placed at that frame's position, with links between nodes by node number.
// The editor builds a graph from a reference model and links its nodes; a placed object copies
// its template's graph and keeps the node positions current in the world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/vector_3d.h"

class Hierarchy_Object;

// Frames of a reference model: at most 2048 in all, fewer than 2048 of them with a base mesh.
constexpr int WALK_GRAPH_MAX_FRAMES = 2048;

struct Walk_Node {
    Vector_3D Position;
    uint16_t Node_Number = 0;
    // Node numbers of the linked nodes; a link between i and j is listed in both nodes.
    std::vector<uint16_t> Links;

    int Link_Count() const { return static_cast<int>(Links.size()); }
};

// Node i stands for frame i of the reference model in Hierarchy_Object::List_Frames order (the
// root first, then depth first).
struct Walk_Graph {
    Walk_Graph() = default;
    // Releases the reference model.
    ~Walk_Graph();
    Walk_Graph(const Walk_Graph&) = delete;
    Walk_Graph& operator=(const Walk_Graph&) = delete;

    int Node_Count() const { return static_cast<int>(Nodes.size()); }
    // Frees every node with its links and forgets the file name and the reference model,
    // without releasing the model (whoever owns it releases it first).
    void Clear();

    Hierarchy_Object* Reference_Model = nullptr;  // one reference
    // The model file the graph was made for, or, for a placed object read from a world file,
    // the name of its walkable-graph file; empty when none.
    std::string File_Name;
    std::vector<Walk_Node> Nodes;
};

// Each link of a graph once, as (lower node number, higher node number).
struct Walk_Link_Pair {
    uint16_t Low = 0;
    uint16_t High = 0;
};

// Makes one unlinked node per frame of the graph's reference model (node i numbered i, placed at
// the translation of frame i's own matrix) and answers the node count. A graph without a
// reference model, or whose model has too many frames, keeps no nodes and answers 0.
int Build_Walk_Graph(Walk_Graph* graph);
