#include "render/hierarchy_object.h"

#include <gtest/gtest.h>

namespace {

Model_Node* Node(const char* name, Model_Node* child = nullptr, Model_Node* next = nullptr) {
    auto* node = new Model_Node;
    node->Set_Name(name);
    node->Child = child;
    node->Next = next;
    return node;
}

TEST(Hierarchy_Object, ABuiltTreeHasOneFramePerNodeAndIsFreedWhole) {
    Model_Node* tree = Node("root", Node("arm", Node("hand")), Node("tail"));
    auto* root = new Hierarchy_Object(tree->Name);
    root->Build(tree);
    ASSERT_NE(root->First_Child, nullptr);
    EXPECT_STREQ(root->First_Child->Name, "arm");
    EXPECT_EQ(root->First_Child->Parent, root);
    ASSERT_NE(root->Next_Sibling, nullptr);
    EXPECT_STREQ(root->Next_Sibling->Name, "tail");
    EXPECT_EQ(root->Find_Frame("HAND"), root->First_Child->First_Child);
    root->Release();
    Free_Model_Tree(tree);
}

}  // namespace
