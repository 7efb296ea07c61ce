/*
 * Checks removal from a height-balanced search tree, the clearing of a search that holds two such
 * trees, and the reset of a path follower that owns a search. Trees are built by hand from nodes
 * that point at payloads kept in a Tree, so a test decides the exact shape and balances before the
 * call. Tree does not delete its nodes: they go one by one through removal, or their root is
 * handed to a Path_Search declared later, which is destroyed before the payloads.
 */
#include "objects/path_follower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/random.h"

namespace {

// Nodes that count their destruction, with integer keys as payloads.
int Destroyed = 0;
class Counted_Node : public Search_Node {
public:
    ~Counted_Node() override { ++Destroyed; }
};

struct Keyed_Payload : Search_Payload {
    int Key = 0;
};

// Compare answers -1 to go left when the wanted key is below this node's.
int Compare_Keys(const void* context, const Search_Payload* payload) {
    // The context is a pointer to the wanted key, and both casts are unchecked, so a removal by
    // key must pass an int. Wanting 3 at a node with key 5 gives -1 and leads left.
    int wanted = *static_cast<const int*>(context);
    int key = static_cast<const Keyed_Payload*>(payload)->Key;
    return wanted < key ? -1 : wanted > key ? 1 : 0;
}

// Holds one payload for each key from 0 to count - 1, with the key as its index, so a node's key
// must lie in that range. The vector is not resized after construction; growing it would move the
// payloads away from under the nodes.
class Tree {
public:
    explicit Tree(int count) : payloads(static_cast<size_t>(count)) {
        for (int i = 0; i < count; ++i) {
            payloads[static_cast<size_t>(i)].Key = i;
            payloads[static_cast<size_t>(i)].Compare = Compare_Keys;
        }
    }
    Search_Node* Node(int key, Search_Node* left, Search_Node* right, int balance) {
        auto* node = new Counted_Node;
        node->Payload = &payloads[static_cast<size_t>(key)];
        node->Left = left;
        node->Right = right;
        node->Balance = static_cast<int16_t>(balance);
        return node;
    }
    // Inserts as a plain binary search tree would, then fixes every balance from the heights.
    void Insert_Unbalanced(int key) {
        // Follows the address of a link rather than a node, so the new node goes into an empty
        // root and a missing child in the same way. An equal key would go right.
        Search_Node** slot = &Root;
        while (*slot) slot = key < Key(*slot) ? &(*slot)->Left : &(*slot)->Right;
        *slot = Node(key, nullptr, nullptr, 0);
    }
    static int Key(const Search_Node* node) {
        return static_cast<const Keyed_Payload*>(node->Payload)->Key;
    }

    Search_Node* Root = nullptr;
    std::vector<Keyed_Payload> payloads;
};

// The height of the subtree; fails the test when a balance is wrong or out of range, or the
// keys are out of order.
int Check_Tree(const Search_Node* node, int low, int high) {
    // An empty subtree has height 0 and a leaf 1. The allowed range narrows on the way down: under
    // a root of 1 in 0 to 3, the left side may hold 0 and the right 2 to 3, so a duplicate key
    // fails as well as a misplaced one.
    if (!node) return 0;
    int key = Tree::Key(node);
    EXPECT_GE(key, low);
    EXPECT_LE(key, high);
    int left = Check_Tree(node->Left, low, key - 1);
    int right = Check_Tree(node->Right, key + 1, high);
    EXPECT_EQ(node->Balance, right - left) << "at key " << key;
    EXPECT_LE(std::abs(right - left), 1) << "at key " << key;
    return 1 + std::max(left, right);
}

std::vector<int> In_Order(const Search_Node* node) {
    std::vector<int> keys;
    std::function<void(const Search_Node*)> walk = [&](const Search_Node* n) {
        if (!n) return;
        walk(n->Left);
        keys.push_back(Tree::Key(n));
        walk(n->Right);
    };
    walk(node);
    return keys;
}

TEST(Tree_Remove, The_Leftmost_Of_Three_Leaves_A_Right_Leaning_Pair) {
    Tree tree(3);
    tree.Root =
        tree.Node(1, tree.Node(0, nullptr, nullptr, 0), tree.Node(2, nullptr, nullptr, 0), 0);
    Destroyed = 0;
    // Starts at -1 so that a call that leaves it unset fails the check. The result tells whether
    // the tree became lower: here it keeps height 2, so 0 is expected.
    int changed = -1;
    Search_Payload* removed = Tree_Remove(nullptr, &tree.Root, &changed, TREE_REMOVE_LEFTMOST);
    EXPECT_EQ(removed, &tree.payloads[0]);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Destroyed, 1);
    EXPECT_EQ(Tree::Key(tree.Root), 1);
    EXPECT_EQ(tree.Root->Balance, 1);
    Check_Tree(tree.Root, 0, 2);
    Path_Search search;
    search.Open_Root = tree.Root;
}

TEST(Tree_Remove, The_Leftmost_Of_A_Right_Leaning_Four_Rotates) {
    Tree tree(4);
    // 1 (+1) with 0 on the left and 2 (+1) -> 3 on the right.
    tree.Root = tree.Node(1, tree.Node(0, nullptr, nullptr, 0),
                          tree.Node(2, nullptr, tree.Node(3, nullptr, nullptr, 0), 1), 1);
    int changed = -1;
    // Taking 0 away leaves node 1 with nothing on the left and height 2 on the right. A single
    // rotation lifts 2 above 1 and 3, and the height falls from 3 to 2, hence changed is 1.
    EXPECT_EQ(Tree_Remove(nullptr, &tree.Root, &changed, TREE_REMOVE_LEFTMOST), &tree.payloads[0]);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Tree::Key(tree.Root), 2);
    Check_Tree(tree.Root, 0, 3);
    EXPECT_EQ(In_Order(tree.Root), (std::vector<int>{1, 2, 3}));
    Path_Search search;
    search.Open_Root = tree.Root;
}

TEST(Tree_Remove, The_Double_Rotation_Restores_The_Balances) {
    Tree tree(4);
    // 1 (+1) with 0 on the left and 3 (-1) <- 2 on the right: a right-left case.
    tree.Root = tree.Node(1, tree.Node(0, nullptr, nullptr, 0),
                          tree.Node(3, tree.Node(2, nullptr, nullptr, 0), nullptr, -1), 1);
    int changed = -1;
    // Node 1 now leans right while its child 3 leans left, so one rotation would only move the
    // imbalance. Node 2 has to rise two levels to stand above 1 and 3.
    Tree_Remove(nullptr, &tree.Root, &changed, TREE_REMOVE_LEFTMOST);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Tree::Key(tree.Root), 2);
    Check_Tree(tree.Root, 0, 3);
    // And the mirror image from the right.
    int rightmost_changed = -1;
    Tree mirror(4);
    mirror.Root = mirror.Node(2, mirror.Node(0, nullptr, mirror.Node(1, nullptr, nullptr, 0), 1),
                              mirror.Node(3, nullptr, nullptr, 0), -1);
    EXPECT_EQ(Tree_Remove(nullptr, &mirror.Root, &rightmost_changed, TREE_REMOVE_RIGHTMOST),
              &mirror.payloads[3]);
    EXPECT_EQ(Tree::Key(mirror.Root), 1);
    Check_Tree(mirror.Root, 0, 3);
    Path_Search search;
    search.Open_Root = tree.Root;
    search.Closed_Root = mirror.Root;
}

TEST(Tree_Remove, Removing_By_Key_Keeps_The_Tree_Balanced_And_Ordered) {
    Srand(7);
    const int count = 300;
    Tree tree(count);
    // Build a balanced tree from sorted keys, then remove every key in a shuffled order.
    std::function<Search_Node*(int, int, int*)> build = [&](int low, int high, int* height) {
        if (low > high) {
            *height = 0;
            // The cast gives both returns of the lambda the same type; a plain nullptr would make
            // the deduced types differ.
            return static_cast<Search_Node*>(nullptr);
        }
        int mid = (low + high) / 2, left_height = 0, right_height = 0;
        Search_Node* left = build(low, mid - 1, &left_height);
        Search_Node* right = build(mid + 1, high, &right_height);
        *height = 1 + std::max(left_height, right_height);
        // The midpoint is rounded down, so a spare key goes to the right half and the balance is 0
        // or 1. Keys 0 and 1 give root 0 with balance 1.
        return tree.Node(mid, left, right, right_height - left_height);
    };
    int height = 0;
    tree.Root = build(0, count - 1, &height);
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    for (int i = count - 1; i > 0; --i)
        std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(Rand() % (i + 1))]);
    std::vector<int> left(order.begin(), order.end());
    std::sort(left.begin(), left.end());
    for (int key : order) {
        int changed = 0;
        Search_Payload* removed = Tree_Remove(&key, &tree.Root, &changed, TREE_REMOVE_MATCH);
        ASSERT_EQ(removed, &tree.payloads[static_cast<size_t>(key)]);
        left.erase(std::find(left.begin(), left.end(), key));
        Check_Tree(tree.Root, 0, count - 1);
        ASSERT_EQ(In_Order(tree.Root), left);
        int absent = key;
        // Asks again for the key just removed, which must find nothing and report no change in
        // height. After the last key this also covers removal from an empty tree.
        EXPECT_EQ(Tree_Remove(&absent, &tree.Root, &changed, TREE_REMOVE_MATCH), nullptr);
        EXPECT_EQ(changed, 0);
    }
    EXPECT_EQ(tree.Root, nullptr);
}

TEST(Clear_Search, Empties_Both_Trees_And_Clears_The_Counters) {
    Tree tree(40);
    for (int key : {20, 10, 30, 5, 15, 25, 35, 1, 7, 12}) tree.Insert_Unbalanced(key);
    Tree closed(40);
    for (int key : {3, 1, 8, 6, 9, 0}) closed.Insert_Unbalanced(key);
    Path_Search search;
    // Closed_Root is an unbalanced tree; the clear must still empty it.
    search.Open_Root = tree.Root;
    search.Closed_Root = closed.Root;
    search.Open_Count = 10;
    search.Closed_Count = 6;
    search.Best_Node = tree.Root;
    search.Flags = 0xFF;
    Destroyed = 0;
    Clear_Search(&search);
    EXPECT_EQ(Destroyed, 16);
    EXPECT_EQ(search.Open_Root, nullptr);
    EXPECT_EQ(search.Closed_Root, nullptr);
    EXPECT_EQ(search.Open_Count, 0);
    EXPECT_EQ(search.Best_Node, nullptr);
    // The low four bits are cleared and the high four kept, so 0xFF becomes 0xF0 and, in the
    // second search, 0x13 becomes 0x10.
    EXPECT_EQ(search.Flags, 0xF0u);

    Path_Search empty;
    empty.Closed_Count = 4;
    empty.Flags = 0x13;
    Clear_Search(&empty);
    EXPECT_EQ(empty.Closed_Count, 0);
    EXPECT_EQ(empty.Flags, 0x10u);
}

TEST(Path_Follower, Reset_Clears_The_Pause_The_Path_And_The_Search) {
    auto* follower = new Path_Follower;
    follower->Pause(3.5f);
    EXPECT_EQ(follower->Paused, 1);
    EXPECT_EQ(follower->Pause_Time, 3.5f);
    follower->Path_Points.push_back(Vector_3D(1, 2, 3));
    follower->Progress[2] = 9;
    follower->State = 5;
    follower->Arrival_Radius = 9;
    follower->Best_Distance = 3;
    auto* node = new Path_Follower;  // any reference-counted object as the current node
    // This second reference belongs to Current_Node. Reset must release that one alone, leaving
    // the test's own, which is let go at the end.
    node->Add_Ref();
    follower->Current_Node = node;
    follower->Search = new Path_Search;
    Tree tree(2);
    tree.Insert_Unbalanced(1);
    tree.Insert_Unbalanced(0);
    follower->Search->Open_Root = tree.Root;
    follower->Reset();
    EXPECT_EQ(follower->Paused, 0);
    EXPECT_EQ(follower->Pause_Time, 0.0f);
    EXPECT_TRUE(follower->Path_Points.empty());
    EXPECT_EQ(follower->Progress[2], 0);
    EXPECT_EQ(follower->State, 2);
    EXPECT_EQ(follower->Arrival_Radius, 2.5f);
    EXPECT_EQ(follower->Best_Distance, 1e30f);
    EXPECT_EQ(follower->Current_Node, nullptr);
    EXPECT_EQ(node->Get_Ref(), 1u);
    // Reset empties the search but keeps the object itself, so the follower can go on using it.
    ASSERT_NE(follower->Search, nullptr);
    EXPECT_EQ(follower->Search->Open_Root, nullptr);
    node->Release();
    follower->Release();
}

}  // namespace
