// The model tree that the model readers hand out: one node per frame with its name, its
// placement relative to the parent, its kind and mesh, its next sibling and its first child.
// Whoever receives a tree from a reader owns it and frees it with Free_Model_Tree.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/mesh.h"
#include "util/matrix_4x3.h"

constexpr int MODEL_NODE_NAME_SIZE = 32;  // at most 31 characters and the terminator

// Limits of the trees the readers accept: frames in all, and frames along a chain of children.
constexpr int MODEL_MAX_FRAMES = 4096;
constexpr int MODEL_MAX_FRAME_DEPTH = 256;

// Kinds.
constexpr int32_t MODEL_NODE_FRAME = 0;
constexpr int32_t MODEL_NODE_HIDDEN = 1;  // stays in the tree, never drawn

struct Model_Node {
    char Name[MODEL_NODE_NAME_SIZE] = {};
    Matrix_4x3 Matrix;  // identity for a new node
    int32_t Kind = MODEL_NODE_FRAME;
    Mesh* Geometry = nullptr;  // one reference
    Model_Node* Next = nullptr;
    Model_Node* Child = nullptr;

    // Copies name, cut to 31 characters.
    void Set_Name(const char* name);
};

// Frees the tree: each node's children and following siblings, its mesh reference, the node.
void Free_Model_Tree(Model_Node* node);

// Computes the polygon planes of every mesh of the tree, cutting non-planar polygons into
// triangles.
void Prepare_Model_Tree(Model_Node* node);

// The links of one node of a flat list: 0-based node numbers of its first child and its next
// sibling, -1 for none.
struct Model_Node_Links {
    int32_t Child = -1;
    int32_t Next = -1;
};

// Links the flat list of nodes (each unlinked) into the tree rooted at nodes[0], when the links
// make one: every number names a node of the list, every node but the root is named exactly
// once and reached from the root, and no chain of children is deeper than
// MODEL_MAX_FRAME_DEPTH. Otherwise nothing is linked and the answer is false.
bool Link_Model_Nodes(std::span<Model_Node* const> nodes, std::span<const Model_Node_Links> links);

// The message box without caption "%s not found." that the model readers show for a file they
// cannot open.
void Show_Model_Not_Found(const char* file_name);

// Reads the whole model file from the current data directory; shows "%s not found." and
// answers false when it cannot.
bool Read_Model_File(const char* file_name, std::vector<uint8_t>& bytes);
