/*
 * Exercises a list of item pointers that carries its own walk position in Cursor. First and Next
 * hand out the slot holding an item pointer, or null at the end, and Next starts at the head when
 * Cursor is null. Remove sets Cursor to the node before the removed one, or to null when there is
 * none, which lets a walk remove its current item and go on. Because the position belongs to the
 * list, two walks over the same list cannot be nested.
 */
#include "util/linked_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each value equals its index, so the values seen tell which items a walk met. The lists hold
// addresses of these statics, so freeing a list must not free its items.
int items[6] = {0, 1, 2, 3, 4, 5};

std::vector<int> Walk(Linked_List& list) {
    std::vector<int> seen;
    for (void** slot = list.First(); slot; slot = list.Next())
        seen.push_back(*static_cast<int*>(*slot));
    return seen;
}

void Fill(Linked_List& list, std::initializer_list<int> values) {
    for (int v : values) list.Append(&items[v]);
}

}  // namespace

TEST(Linked_List, NewListWalksNothing) {
    Linked_List list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Remove(&items[0]), nullptr);
}

TEST(Linked_List, SingleItemThenNullTwice) {
    Linked_List list;
    List_Node* node = list.Append(&items[1]);
    EXPECT_EQ(list.Head, node);
    EXPECT_EQ(list.Tail, node);
    EXPECT_EQ(list.Cursor, node);
    void** first = list.First();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, &items[1]);
    EXPECT_EQ(list.Next(), nullptr);
    // A cursor set to null at the end would make this second call start over at the head.
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Cursor, node) << "the cursor stays on the last node";
}

TEST(Linked_List, NextWithoutFirstStartsAtHead) {
    Linked_List list;
    Fill(list, {1, 2});
    list.Cursor = nullptr;
    void** slot = list.Next();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(*slot, &items[1]);
}

TEST(Linked_List, PushFrontOnEmptyListIsHeadTailAndCursor) {
    Linked_List list;
    List_Node* node = List_Push_Front(&list, &items[3]);
    EXPECT_EQ(list.Head, node);
    EXPECT_EQ(list.Tail, node);
    EXPECT_EQ(list.Cursor, node);
    List_Push_Front(&list, &items[2]);
    list.Append(&items[4]);
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 3, 4}));
}

// Removing the current item during a walk continues with the item that followed it.
struct Walk_Removal_Case {
    const char* name;
    int remove;
    std::vector<int> walked;     // items seen by the walk that removes `remove` when seen
    std::vector<int> remaining;  // the list afterwards
    friend void PrintTo(const Walk_Removal_Case& c, std::ostream* os) { *os << c.name; }
};

class Linked_List_Walk_Removal : public ::testing::TestWithParam<Walk_Removal_Case> {};

TEST_P(Linked_List_Walk_Removal, ContinuesWithTheFollower) {
    const auto& c = GetParam();
    Linked_List list;
    Fill(list, {1, 2, 3, 4});
    std::vector<int> seen;
    for (void** slot = list.First(); slot; slot = list.Next()) {
        int v = *static_cast<int*>(*slot);
        seen.push_back(v);
        // Next replaces slot before it is used again. Removing 2 puts the cursor back on 1, so
        // Next gives 3; removing 1 leaves the cursor null, so Next starts at the new head, 2.
        if (v == c.remove) list.Remove(*slot);
    }
    EXPECT_EQ(seen, c.walked);
    EXPECT_EQ(Walk(list), c.remaining);
    list.Append(&items[5]);
    std::vector<int> appended = c.remaining;
    appended.push_back(5);
    EXPECT_EQ(Walk(list), appended) << "append links after the (possibly moved) tail";
}

INSTANTIATE_TEST_SUITE_P(Cases, Linked_List_Walk_Removal,
                         ::testing::Values(Walk_Removal_Case{"Head", 1, {1, 2, 3, 4}, {2, 3, 4}},
                                           Walk_Removal_Case{"Middle", 2, {1, 2, 3, 4}, {1, 3, 4}},
                                           Walk_Removal_Case{"Tail", 4, {1, 2, 3, 4}, {1, 2, 3}},
                                           Walk_Removal_Case{
                                               "Absent", 0, {1, 2, 3, 4}, {1, 2, 3, 4}}),
                         [](const auto& info) { return info.param.name; });

TEST(Linked_List, RemoveAnswersTheNodeBefore) {
    Linked_List list;
    Fill(list, {1, 2, 3});
    List_Node* first = list.Head;
    EXPECT_EQ(list.Remove(&items[2]), first);
    EXPECT_EQ(list.Cursor, first);
    // Null here means that the head was removed. An absent item gives the same answer, so the
    // result alone does not tell whether anything was removed.
    EXPECT_EQ(list.Remove(&items[1]), nullptr);
    EXPECT_EQ(list.Cursor, nullptr);
    EXPECT_EQ(Walk(list), (std::vector<int>{3}));
}

TEST(Linked_List, RemoveOfAbsentItemChangesNothingButTheCursor) {
    Linked_List list;
    Fill(list, {1, 2});
    List_Node* head = list.Head;
    List_Node* tail = list.Tail;
    EXPECT_EQ(list.Remove(&items[5]), nullptr);
    // A Next after a failed removal therefore starts again at the head.
    EXPECT_EQ(list.Cursor, nullptr);
    EXPECT_EQ(list.Head, head);
    EXPECT_EQ(list.Tail, tail);
}

TEST(Linked_List, RemoveTakesOnlyTheFirstOfDuplicates) {
    Linked_List list;
    Fill(list, {1, 2, 1});
    list.Remove(&items[1]);
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 1}));
}

TEST(Linked_List, RemovingTheLastItemEmptiesTheList) {
    Linked_List list;
    Fill(list, {1});
    list.Remove(&items[1]);
    EXPECT_TRUE(list.Is_Empty());
    EXPECT_EQ(list.Tail, nullptr);
    // This needs Tail to be null by now: a stale Tail would link the new node behind the removed
    // one, out of reach of Head.
    list.Append(&items[2]);
    EXPECT_EQ(Walk(list), (std::vector<int>{2}));
}

TEST(Linked_List, ClearAndDelete) {
    Linked_List list;
    Fill(list, {1, 2, 3});
    list.First();
    list.Clear();
    EXPECT_EQ(list.Head, nullptr);
    EXPECT_EQ(list.Tail, nullptr);
    EXPECT_EQ(list.Cursor, nullptr);
    EXPECT_EQ(list.First(), nullptr);

    auto* heap = new Linked_List;
    Fill(*heap, {1, 2});
    // With 0 the list is emptied but the object stays usable, as the next Append shows; after the
    // call with 1 heap must not be used.
    heap->Delete(0);
    EXPECT_TRUE(heap->Is_Empty());
    heap->Append(&items[4]);
    heap->Delete(1);  // frees the list itself (checked by the address sanitizer)
    EXPECT_EQ(Delete_List(nullptr), 0);
    auto* other = new Linked_List;
    Fill(*other, {3});
    Delete_List(other);
}
