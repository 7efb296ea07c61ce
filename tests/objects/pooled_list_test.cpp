/*
 * Exercises a doubly linked list of untyped item pointers with a cursor, whose nodes come from a
 * fixed array or from the heap. The parameterised tests run the same steps on both kinds, so the
 * two have to behave alike apart from In_Use and Node_Pool, which are read for the pool kind
 * alone. Insertions and removals work at the cursor, so the tests place it first and then compare
 * the whole chain through Contents. The last two tests cover what a pool adds: refusal when full
 * and reuse of freed nodes.
 */
#include "objects/pooled_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int Items[8] = {0, 1, 2, 3, 4, 5, 6, 7};

// The items from First to Last, checking the Prev links on the way back agree.
std::vector<int> Contents(const Pooled_List& list) {
    std::vector<int> forward;
    const Pooled_List_Node* previous = nullptr;
    for (const Pooled_List_Node* node = list.First; node; node = node->Next) {
        EXPECT_EQ(node->Prev, previous);
        forward.push_back(*static_cast<int*>(node->Item));
        previous = node;
    }
    EXPECT_EQ(list.Last, previous);
    return forward;
}

// -1 stands for a null cursor; it can't be mistaken for an item, since Items holds 0 to 7.
int Current(const Pooled_List& list) {
    return list.Cursor ? *static_cast<int*>(list.Cursor->Item) : -1;
}

class Pooled_List_Kinds : public testing::TestWithParam<bool> {
protected:
    // The fixture owns the list. A second call would destroy the first list and leave earlier
    // references dangling.
    Pooled_List* Make() {
        list = GetParam() ? std::make_unique<Pooled_List>() : std::make_unique<Pooled_List>(8);
        return list.get();
    }
    std::unique_ptr<Pooled_List> list;
};

TEST_P(Pooled_List_Kinds, InsertionsHappenAtTheCursorWhichMovesToTheNewNode) {
    Pooled_List& l = *Make();
    ASSERT_NE(l.Insert_Before(&Items[1]), nullptr);
    EXPECT_EQ(l.First, l.Last);
    l.Insert_Before(&Items[0]);  // in front of 1, now First
    EXPECT_EQ(Current(l), 0);
    l.Insert_After(&Items[2]);  // behind 0
    EXPECT_EQ(Contents(l), (std::vector<int>{0, 2, 1}));
    l.Cursor = l.Last;
    l.Insert_After(&Items[3]);  // behind the last, now Last
    l.Cursor = l.First;
    l.Insert_Before(&Items[4]);
    EXPECT_EQ(Contents(l), (std::vector<int>{4, 0, 2, 1, 3}));
    EXPECT_EQ(Current(l), 4);
}

TEST_P(Pooled_List_Kinds, RemovingMovesTheCursorToNextOrPrevAndEmptiesCleanly) {
    Pooled_List& l = *Make();
    for (int i = 0; i < 3; ++i) {
        // Moving the cursor to Last makes Insert_After append. On the first pass Last is null, and
        // inserting with a null cursor has to start the list.
        l.Cursor = l.Last;
        l.Insert_After(&Items[i]);
    }
    l.Cursor = l.First->Next;
    l.Remove_Current();
    EXPECT_EQ(Contents(l), (std::vector<int>{0, 2}));
    EXPECT_EQ(Current(l), 2);
    l.Remove_Current();  // the last: the cursor goes back to its Prev
    EXPECT_EQ(Current(l), 0);
    l.Remove_Current();  // the only node
    EXPECT_EQ(l.First, nullptr);
    EXPECT_EQ(l.Last, nullptr);
    EXPECT_EQ(l.Cursor, nullptr);
    l.Remove_Current();  // nothing at the cursor: nothing happens
}

TEST_P(Pooled_List_Kinds, RemoveItemFindsTheFirstHolderOrWalksToTheEnd) {
    Pooled_List& l = *Make();
    for (int i : {1, 2, 1}) {
        l.Cursor = l.Last;
        l.Insert_After(&Items[i]);
    }
    EXPECT_TRUE(l.Remove_Item(&Items[1]));
    EXPECT_EQ(Contents(l), (std::vector<int>{2, 1}));
    EXPECT_EQ(Current(l), 2);
    // A miss walks the cursor off the end, so it is null afterwards and the old place is lost,
    // while the list itself stays as it was.
    EXPECT_FALSE(l.Remove_Item(&Items[7]));
    EXPECT_EQ(l.Cursor, nullptr);
    EXPECT_EQ(Contents(l), (std::vector<int>{2, 1}));
}

TEST_P(Pooled_List_Kinds, TakeFirstDetachesAChainOrNothing) {
    Pooled_List& l = *Make();
    l.Insert_After(&Items[0]);
    l.Insert_After(&Items[1]);
    // Asking for 3 of 2 nodes gives nothing rather than a shorter chain.
    EXPECT_EQ(l.Take_First(3), nullptr);
    EXPECT_EQ(l.Take_First(0), nullptr);
    EXPECT_EQ(l.Take_First(-1), nullptr);
    EXPECT_EQ(Contents(l), (std::vector<int>{0, 1}));
    if (!GetParam()) {
        for (int i = 0; i < 2; ++i) EXPECT_EQ(l.Node_Pool[i].In_Use, 1) << "still in use";
    }
    l.Insert_After(&Items[2]);
    Pooled_List_Node* chain = l.Take_First(2);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(*static_cast<int*>(chain->Item), 0);
    EXPECT_EQ(chain->Prev, nullptr);
    ASSERT_NE(chain->Next, nullptr);
    EXPECT_EQ(*static_cast<int*>(chain->Next->Item), 1);
    // Inside a detached chain only Next is linked, so it can be walked forwards only.
    EXPECT_EQ(chain->Next->Prev, nullptr);
    EXPECT_EQ(chain->Next->Next, nullptr);
    // Pool nodes count as free from the moment they are taken, so the chain must be read before
    // the next insertion, which may overwrite it.
    if (!GetParam()) {
        EXPECT_EQ(chain->In_Use + chain->Next->In_Use, 0) << "already free";
    }
    EXPECT_EQ(Contents(l), (std::vector<int>{2}));
    EXPECT_EQ(Current(l), 2);
    l.Free_Chain(chain);
    chain = l.Take_First(1);  // the whole list
    EXPECT_EQ(l.First, nullptr);
    EXPECT_EQ(l.Last, nullptr);
    EXPECT_EQ(l.Cursor, nullptr);
    l.Free_Chain(chain);
}

INSTANTIATE_TEST_SUITE_P(Nodes, Pooled_List_Kinds, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Heap" : "Pool";
                         });

TEST(Pooled_List, APoolOfFourRefusesTheFifthAndChangesNothing) {
    Pooled_List l(4);
    for (int i = 0; i < 4; ++i) ASSERT_NE(l.Insert_After(&Items[i]), nullptr);
    Pooled_List_Node* cursor = l.Cursor;
    EXPECT_EQ(l.Insert_Before(&Items[4]), nullptr);
    EXPECT_EQ(l.Insert_After(&Items[4]), nullptr);
    EXPECT_EQ(l.Cursor, cursor);
    EXPECT_EQ(Contents(l), (std::vector<int>{0, 1, 2, 3}));
    // A removed node is the one the next insertion takes: the scan starts at the pool's start.
    l.Remove_Item(&Items[0]);
    // Item 0 went in first and so held Node_Pool[0]; its removal frees that slot.
    EXPECT_EQ(l.Insert_Before(&Items[5]), &l.Node_Pool[0]);
}

TEST(Pooled_List, TakenPoolNodesAreHandedOutAgainAtOnce) {
    Pooled_List l(2);
    l.Insert_After(&Items[0]);
    l.Insert_After(&Items[1]);
    Pooled_List_Node* chain = l.Take_First(2);
    EXPECT_EQ(chain, &l.Node_Pool[0]);
    // No Free_Chain came before this, yet the insertion succeeds in a full pool of two; chain now
    // points at a node that holds item 2.
    EXPECT_EQ(l.Insert_After(&Items[2]), &l.Node_Pool[0]) << "the chain's first node";
}

}  // namespace
