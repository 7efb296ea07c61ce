// The millisecond clock, the key-state array and guarded virtual memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/virtual_memory.h"

namespace {

// Drives a millisecond clock, a 256-entry key array and page-wise memory through free functions.
// Each keeps state between calls, so the tests put back what they change: the virtual clock is
// switched off, the keys are cleared and reserved blocks are released. Memory goes through
// reserve, open, optional close and release, and release gets the size that was reserved.
TEST(Clock, VirtualClockMovesOnlyWhenToldAndWraps) {
    Use_Virtual_Clock(0xFFFFFFF0u);
    EXPECT_TRUE(Clock_Is_Virtual());
    EXPECT_EQ(Time_Get_Time(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, which 32 bits cut to 0x10.
    Advance_Virtual_Clock(0x20);
    EXPECT_EQ(Time_Get_Time(), 0x10u);
    EXPECT_EQ(static_cast<uint32_t>(Time_Get_Time() - 0xFFFFFFF0u), 0x20u)
        << "unsigned differences span the wrap";
    // On the virtual clock the hint moves time by its argument: 0x10 + 5 = 0x15.
    Clock_Busy_Wait_Hint(5);
    EXPECT_EQ(Time_Get_Time(), 0x15u);
    Use_Real_Clock();
    EXPECT_FALSE(Clock_Is_Virtual());
}

TEST(Clock, RealClockNeverRunsBackwards) {
    uint32_t first = Time_Get_Time();
    Clock_Busy_Wait_Hint(1000);  // has no effect on the real clock
    uint32_t second = Time_Get_Time();
    // A step back by 1 would become 0xFFFFFFFF here and fail, while a wrap between the two
    // readings does no harm.
    EXPECT_LT(static_cast<uint32_t>(second - first), 1000u);
}

TEST(Keyboard, DownUpAndToggleBits) {
    Clear_Keyboard();
    Set_Key_Down(VK_SHIFT);
    Set_Key_Down(VK_SHIFT);  // auto-repeat does not toggle again
    Set_Key_Down('A');
    uint8_t state[256];
    Get_Keyboard_State(state);
    EXPECT_EQ(state[VK_SHIFT], KEY_DOWN_BIT | KEY_TOGGLE_BIT);
    EXPECT_EQ(state['A'], KEY_DOWN_BIT | KEY_TOGGLE_BIT);
    EXPECT_EQ(state['B'], 0);
    Set_Key_Up(VK_SHIFT);
    EXPECT_FALSE(Is_Key_Down(VK_SHIFT));
    Set_Key_Down(VK_SHIFT);
    Get_Keyboard_State(state);
    EXPECT_EQ(state[VK_SHIFT], KEY_DOWN_BIT) << "the second press toggles back";
    Clear_Keyboard();
    Get_Keyboard_State(state);
    for (int key = 0; key < 256; ++key) ASSERT_EQ(state[key], 0);
}

TEST(VirtualMemory, OpenedPagesHoldData) {
    size_t page = Virtual_Memory_Page_Size();
    ASSERT_GE(page, 4096u);
    auto* block = static_cast<uint8_t*>(Virtual_Memory_Reserve(3 * page));
    ASSERT_NE(block, nullptr);
    // Opens the middle page and leaves its neighbours closed.
    ASSERT_TRUE(Virtual_Memory_Open(block + page, page));
    std::memset(block + page, 0xAB, page);
    EXPECT_EQ(block[page + page - 1], 0xAB);
    Virtual_Memory_Release(block, 3 * page);
}

TEST(VirtualMemory, FailuresCanBeInjected) {
    Virtual_Memory_Fail_Next_Reserve();
    EXPECT_EQ(Virtual_Memory_Reserve(Virtual_Memory_Page_Size()), nullptr);
    void* block = Virtual_Memory_Reserve(Virtual_Memory_Page_Size());
    ASSERT_NE(block, nullptr);
    Virtual_Memory_Fail_Next_Open();
    EXPECT_FALSE(Virtual_Memory_Open(block, Virtual_Memory_Page_Size()));
    EXPECT_TRUE(Virtual_Memory_Open(block, Virtual_Memory_Page_Size()));
    Virtual_Memory_Release(block, Virtual_Memory_Page_Size());
}

// The volatile write cannot be optimised away, so the access really happens.
void Touch(volatile uint8_t* address) { *address = 1; }

TEST(VirtualMemoryDeathTest, ClosedPagesFault) {
    // This style runs the test again in a fresh process for each death check, so the block is
    // reserved and opened there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    size_t page = Virtual_Memory_Page_Size();
    auto* block = static_cast<uint8_t*>(Virtual_Memory_Reserve(3 * page));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(Virtual_Memory_Open(block + page, page));
    EXPECT_DEATH(Touch(block + 2 * page), "");
    // The last byte before the open page checks the lower guard, as the line above checks the
    // upper one.
    EXPECT_DEATH(Touch(block + page - 1), "");
    ASSERT_TRUE(Virtual_Memory_Close(block + page, page));
    EXPECT_DEATH(Touch(block + page), "");
    Virtual_Memory_Release(block, 3 * page);
}

}  // namespace
