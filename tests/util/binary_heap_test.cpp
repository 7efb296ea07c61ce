#include "util/binary_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Int_Heap = Binary_Heap<int64_t, int>;

std::vector<int> Pop_All(Int_Heap& heap) {
    std::vector<int> values;
    while (!heap.Is_Empty()) {
        values.push_back(heap.Top().Value);
        heap.Pop();
    }
    return values;
}

std::vector<int> Array_Order(const Int_Heap& heap) {
    std::vector<int> values;
    for (const auto& item : heap) values.push_back(item.Value);
    return values;
}

struct Push_Case {
    std::vector<int64_t> keys;  // value of each item = its push position
    std::vector<int> array_order;
    std::vector<int> pop_order;
};

}  // namespace

TEST(Binary_Heap, PushAndPopOrder) {
    const Push_Case cases[] = {
        {{5, 1, 9, 3}, {2, 3, 0, 1}, {2, 0, 3, 1}},
        // Equal keys: the newest moves up past an equal parent.
        {{7, 7, 7}, {2, 0, 1}, {2, 1, 0}},
        // Insertion numbers as keys: the newest is always on top.
        {{1, 2, 3, 4, 5}, {4, 3, 1, 0, 2}, {4, 3, 2, 1, 0}},
        // On a pop the left child is kept when the children tie.
        {{9, 4, 4, 1}, {0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    for (const Push_Case& c : cases) {
        Int_Heap heap(8, INT64_MAX);
        for (size_t i = 0; i < c.keys.size(); ++i)
            ASSERT_TRUE(heap.Push(c.keys[i], static_cast<int>(i)));
        EXPECT_EQ(Array_Order(heap), c.array_order);
        EXPECT_EQ(Pop_All(heap), c.pop_order);
    }
}

TEST(Binary_Heap, FullHeapRefusesAndKeepsItsItems) {
    Int_Heap heap(2, INT64_MAX);
    EXPECT_TRUE(heap.Push(1, 10));
    EXPECT_TRUE(heap.Push(2, 20));
    EXPECT_TRUE(heap.Is_Full());
    EXPECT_FALSE(heap.Push(3, 30));
    EXPECT_EQ(heap.Size(), 2);
    EXPECT_EQ(Pop_All(heap), (std::vector<int>{20, 10}));
    heap.Pop();  // empty: nothing happens
    EXPECT_EQ(heap.Size(), 0);
}

TEST(Binary_Heap, SentinelStaysInItemZero) {
    Int_Heap heap(4, 0x7FFFFFFFFFFFFFFF);
    heap.Push(INT64_MAX, 1);  // a key equal to the sentinel's still stops at the top
    heap.Push(3, 2);
    EXPECT_EQ(heap[0].Key, 0x7FFFFFFFFFFFFFFF);
    EXPECT_EQ(heap.Top().Value, 1);
}

TEST(Binary_Heap, CallerStorageIsUsedInPlace) {
    Binary_Heap<double, int>::Item storage[4];
    Binary_Heap<double, int> heap(storage, 3, 1e13);
    heap.Push(0.5, 1);
    heap.Push(2.5, 2);
    EXPECT_EQ(storage[0].Key, 1e13);
    EXPECT_EQ(storage[1].Value, 2);
    EXPECT_EQ(storage[2].Value, 1);
    heap.Clear();
    EXPECT_TRUE(heap.Is_Empty());
}

TEST(Binary_Heap, RemoveAtKeepsTheHeapOrdered) {
    // Keys 100, 50, 90, 10, 20, 80, 85: removing index 4 (key 10) brings 85 from the right
    // branch under 50, where it must move up.
    Int_Heap heap(8, INT64_MAX);
    for (int64_t key : {100, 50, 90, 10, 20, 80, 85}) heap.Push(key, static_cast<int>(key));
    heap.Remove_At(4);
    EXPECT_EQ(heap.Size(), 6);
    EXPECT_EQ(Pop_All(heap), (std::vector<int>{100, 90, 85, 80, 50, 20}));

    Int_Heap small(4, INT64_MAX);
    small.Push(1, 1);
    small.Push(2, 2);
    small.Remove_At(2);  // the last item: nothing moves
    small.Remove_At(0);  // outside 1..count: ignored
    small.Remove_At(5);
    EXPECT_EQ(Array_Order(small), (std::vector<int>{2}));
}

TEST(Binary_Heap, CompositeKeysOrderLexicographically) {
    struct Pair_Key {
        int32_t high;
        uint32_t low;
        bool operator<(const Pair_Key& other) const {
            return high != other.high ? high < other.high : low < other.low;
        }
    };
    Binary_Heap<Pair_Key, int> heap(4, Pair_Key{INT32_MAX, UINT32_MAX});
    heap.Push({1, 0xFFFFFFFF}, 1);
    heap.Push({2, 0}, 2);
    heap.Push({1, 5}, 3);
    EXPECT_EQ(heap.Top().Value, 2);
    heap.Pop();
    EXPECT_EQ(heap.Top().Value, 1);
}

TEST(Binary_Heap, GrowingKeepsTheItemsInPlace) {
    Binary_Heap<double, int>::Item storage[3];
    Binary_Heap<double, int> heap(storage, 2, 1e13);
    heap.Push(1, 1);
    heap.Push(2, 2);
    heap.Grow(4);
    EXPECT_EQ(heap.Limit(), 4);
    EXPECT_TRUE(heap.Push(3, 3));
    EXPECT_TRUE(heap.Push(4, 4));
    EXPECT_EQ(heap[0].Key, 1e13);
    std::vector<int> order;
    for (const auto& item : heap) order.push_back(item.Value);
    EXPECT_EQ(order, (std::vector<int>{4, 3, 2, 1}));
    heap.Grow(3);  // never shrinks
    EXPECT_EQ(heap.Limit(), 4);
    EXPECT_EQ(storage[1].Value, 2);  // the caller's storage is left as it was
}
