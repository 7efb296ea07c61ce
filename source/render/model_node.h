// The model tree that the model readers hand out: one node per frame with its name, its
// placement relative to the parent, its kind and mesh, its next sibling and its first child.
// Whoever receives a tree from a reader owns it and frees it with Free_Model_Tree.
#pragma once

#include <cstdint>

#include "render/mesh.h"
#include "util/matrix_4x3.h"

constexpr int MODEL_NODE_NAME_SIZE = 32;  // at most 31 characters and the terminator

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
