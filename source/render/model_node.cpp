#include "render/model_node.h"

#include "render/material.h"

void Model_Node::Set_Name(const char* name) { Copy_Name_Field(Name, MODEL_NODE_NAME_SIZE, name); }

// Siblings are walked in a loop and only children recurse, so a long sibling chain costs no
// stack; the readers bound the nesting depth.
void Free_Model_Tree(Model_Node* node) {
    while (node) {
        Model_Node* next = node->Next;
        Free_Model_Tree(node->Child);
        if (node->Geometry) node->Geometry->Release();
        delete node;
        node = next;
    }
}

void Prepare_Model_Tree(Model_Node* node) {
    for (; node; node = node->Next) {
        if (node->Geometry) node->Geometry->Split_Non_Planar();
        Prepare_Model_Tree(node->Child);
    }
}
