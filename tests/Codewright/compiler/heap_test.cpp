// The compiler heap: zero-filled blocks, single frees, its ceiling and its lifetime.
#include "Codewright/compiler/compiler_heap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exercises a compiler heap that is reached through free functions without a handle, so its state
// would carry over from one test to the next. The fixture therefore destroys it after every test,
// and a test that depends on its starting state creates or destroys it first. Blocks are filled
// with marker bytes and requested again to show that old contents are cleared, while
// compiler_heap_used() gives the byte counts the tests compare.
class Heap_Test : public ::testing::Test {
protected:
    void TearDown() override { compiler_heap_destroy(); }
};

TEST_F(Heap_Test, BlocksAreZeroFilledAndTheHeapIsCreatedOnDemand) {
    compiler_heap_destroy();
    EXPECT_FALSE(compiler_heap_exists());
    auto* block = static_cast<unsigned char*>(compiler_alloc(64));
    EXPECT_TRUE(compiler_heap_exists());
    for (int n = 0; n < 64; ++n) EXPECT_EQ(block[n], 0);
    EXPECT_EQ(compiler_heap_destroy(), 1);
    EXPECT_EQ(compiler_heap_destroy(), 0) << "no heap left";
}

TEST_F(Heap_Test, FreeReturnsTheBytes) {
    compiler_heap_create();
    size_t before = compiler_heap_used();
    void* block = compiler_alloc(1000);
    // At least the 1000 requested bytes must be counted; the loose bound leaves room for rounding.
    EXPECT_GT(compiler_heap_used(), before + 999);
    std::memset(block, 0xAB, 1000);
    compiler_free(block);
    EXPECT_EQ(compiler_heap_used(), before);
    auto* again = static_cast<unsigned char*>(compiler_alloc(1000));
    EXPECT_EQ(again, block) << "the newest block's room is reused";
    // The bytes were 0xAB before the free, so zeros here show that reused room is cleared and not
    // just fresh memory.
    for (int n = 0; n < 1000; ++n) ASSERT_EQ(again[n], 0);
    compiler_free(nullptr);
}

// The chunks of a destroyed heap serve the next one: what the old heap wrote never shows.
TEST_F(Heap_Test, BlocksOfAReusedHeapAreZeroFilled) {
    // A char followed by a long long leaves padding after tag, which setting the fields alone
    // would not clear.
    struct Record {
        char tag;
        long long value;
        void* link;
    };
    compiler_heap_create();
    // Dirties 160000 bytes, so that the next heap has old contents to expose.
    for (int n = 0; n < 4000; ++n) std::memset(compiler_alloc(40), 0xCD, 40);
    compiler_heap_destroy();
    compiler_heap_create();
    EXPECT_EQ(compiler_heap_used(), 0u);
    for (int n = 0; n < 4000; ++n) {
        auto* block = static_cast<unsigned char*>(compiler_alloc(24));
        Record* record = compiler_new<Record>();
        for (int k = 0; k < 24; ++k) ASSERT_EQ(block[k], 0);
        const auto* bytes = reinterpret_cast<const unsigned char*>(record);
        for (size_t k = 0; k < sizeof(Record); ++k) ASSERT_EQ(bytes[k], 0) << "padding included";
        std::memset(record, 0xCD, sizeof(Record));
    }
    // The count is the exact sum of the requests: with a 24-byte Record it is 4000 * 48 = 192000.
    EXPECT_EQ(compiler_heap_used(), 4000 * (24 + sizeof(Record)));
    compiler_heap_destroy();
    compiler_heap_trim();
    EXPECT_FALSE(compiler_heap_exists());
}

TEST_F(Heap_Test, LargeBlocksLeaveTheCurrentChunksRoom) {
    compiler_heap_create();
    auto* small = static_cast<char*>(compiler_alloc(16));
    compiler_alloc(200000);
    auto* next = static_cast<char*>(compiler_alloc(16));
    // The large block lies elsewhere, so the second small block directly follows the first.
    EXPECT_EQ(next, small + 16);
    // 16 + 200000 + 16 bytes; freeing the last small block then takes off just its own 16.
    EXPECT_EQ(compiler_heap_used(), 200032u);
    compiler_free(next);
    EXPECT_EQ(compiler_heap_used(), 200016u);
}

TEST_F(Heap_Test, StrdupNeedsAHeap) {
    compiler_heap_destroy();
    EXPECT_EQ(compiler_strdup("abc"), nullptr);
    compiler_heap_create();
    char* copy = compiler_strdup("abc");
    EXPECT_STREQ(copy, "abc");
    EXPECT_EQ(compiler_strdup(nullptr), nullptr);
}

TEST_F(Heap_Test, CeilingThrowsInsteadOfReturningNull) {
    compiler_heap_create();
    // The refused request leaves the heap usable, as the loop below goes on allocating from it.
    EXPECT_THROW(compiler_alloc(COMPILER_HEAP_MAXIMUM_SIZE), Compiler_Heap_Exhausted);
    size_t allocated = 0;
    try {
        for (;;) {
            compiler_alloc(100000);
            allocated += 100000;
        }
    } catch (const Compiler_Heap_Exhausted&) {}
    EXPECT_LE(allocated, COMPILER_HEAP_MAXIMUM_SIZE);
    // Blocks of 100000 bytes must fill the heap to within two blocks of the ceiling, so an early
    // refusal fails here.
    EXPECT_GT(allocated, COMPILER_HEAP_MAXIMUM_SIZE - 200000);
    compiler_heap_open_reserve();
    EXPECT_NE(compiler_alloc(1000), nullptr) << "the reserve takes the closing message";
    compiler_heap_destroy();
    compiler_heap_create();
    EXPECT_THROW(compiler_alloc(COMPILER_HEAP_MAXIMUM_SIZE), Compiler_Heap_Exhausted)
        << "a new heap has the plain ceiling again";
}

}  // namespace
