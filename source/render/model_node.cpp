/*
 * Turns a flat list of nodes into a tree, walks that tree to prepare or free its meshes, and
 * fetches a model file's bytes. Both walks loop along Next and recurse into Child, so they need
 * links without cycles, which Link_Model_Nodes checks before it writes a pointer. Linking takes no
 * ownership: after a refusal the caller still holds every node separately.
 */
#include "render/model_node.h"

#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "render/material.h"
#include "util/fileio.h"

void Model_Node::Set_Name(const char* name) { Copy_Name_Field(Name, MODEL_NODE_NAME_SIZE, name); }

// Siblings are walked in a loop and only children recurse, so a long sibling chain costs no
// stack; the readers bound the nesting depth.
void Free_Model_Tree(Model_Node* node) {
    while (node) {
        // Next is read first because the node is gone after the delete.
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

bool Link_Model_Nodes(std::span<Model_Node* const> nodes, std::span<const Model_Node_Links> links) {
    const size_t count = nodes.size();
    if (count == 0 || links.size() != count) return false;
    auto valid = [count](int32_t number) {
        return number == -1 || (number >= 0 && static_cast<size_t>(number) < count);
    };
    std::vector<int> named(count, 0);
    for (const Model_Node_Links& link : links) {
        // Both numbers must pass before either is used as an index into the counts.
        if (!valid(link.Child) || !valid(link.Next)) return false;
        if (link.Child >= 0) ++named[static_cast<size_t>(link.Child)];
        if (link.Next >= 0) ++named[static_cast<size_t>(link.Next)];
    }
    if (named[0] != 0) return false;
    for (size_t i = 1; i < count; ++i)
        if (named[i] != 1) return false;
    // With every other node named once, the nodes reached from the root form a tree; the rest
    // would be cycles of their own.
    struct Pending {
        int32_t Node;
        int Depth;
    };
    // The root counts as depth 1; a child adds one and a sibling adds none. With links {1,-1},
    // {-1,2}, {-1,-1} the depths are 1, 2, 2.
    std::vector<Pending> pending{{0, 1}};
    size_t reached = 0;
    while (!pending.empty()) {
        Pending at = pending.back();
        pending.pop_back();
        if (at.Depth > MODEL_MAX_FRAME_DEPTH) return false;
        ++reached;
        const Model_Node_Links& link = links[static_cast<size_t>(at.Node)];
        if (link.Child >= 0) pending.push_back({link.Child, at.Depth + 1});
        if (link.Next >= 0) pending.push_back({link.Next, at.Depth});
    }
    // If nodes 1 and 2 of three name only each other, each count is 1, yet only the root is
    // reached: 1 against 3.
    if (reached != count) return false;
    for (size_t i = 0; i < count; ++i) {
        const Model_Node_Links& link = links[i];
        nodes[i]->Child = link.Child >= 0 ? nodes[static_cast<size_t>(link.Child)] : nullptr;
        nodes[i]->Next = link.Next >= 0 ? nodes[static_cast<size_t>(link.Next)] : nullptr;
    }
    return true;
}

void Show_Model_Not_Found(const char* file_name) {
    // A null name becomes empty text, since std::string cannot be built from null.
    std::string text = std::string(file_name ? file_name : "") + " not found.";
    Message_Box(nullptr, text.c_str(), nullptr, MB_OK);
}

bool Read_Model_File(const char* file_name, std::vector<uint8_t>& bytes) {
    // A null name skips the read and goes straight to the message.
    if (file_name && Read_Path_File(file_name, bytes)) return true;
    Show_Model_Not_Found(file_name);
    return false;
}
