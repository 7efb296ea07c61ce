// The frame pacer on the virtual clock, the keyboard snapshot, the second-order filter and the
// guarded virtual-memory buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/virtual_memory.h"
#include "util/key_state.h"
#include "util/message_error.h"
#include "util/pacing_clock.h"
#include "util/second_order_filter.h"
#include "util/virtual_mem_buffer.h"

namespace {

class PacingClock : public ::testing::Test {
protected:
    // The clock is set by hand in milliseconds, so the waits are exact and take no real time. The
    // choice of clock is global, which is why TearDown puts the real one back.
    void SetUp() override { Use_Virtual_Clock(100000); }
    void TearDown() override { Use_Real_Clock(); }
};

// Rates are held between 10 and 260 frames a second: 5 becomes 10, or 0.1 seconds, and 1000
// becomes 260. The default of 0.04 is 25 frames a second.
TEST_F(PacingClock, FrameRateIsClamped) {
    Pacing_Clock clock;
    EXPECT_DOUBLE_EQ(clock.Get_Minimum_Frame_Time(), 0.04);
    clock.Set_Frame_Rate(5);
    EXPECT_DOUBLE_EQ(clock.Get_Minimum_Frame_Time(), 0.1);
    clock.Set_Frame_Rate(1000);
    EXPECT_DOUBLE_EQ(clock.Get_Minimum_Frame_Time(), 1.0 / 260);
    clock.Set_Frame_Rate(50);
    EXPECT_DOUBLE_EQ(clock.Get_Minimum_Frame_Time(), 0.02);
}

TEST_F(PacingClock, WaitsOutTheMinimumFrameTimeAndCountsFrames) {
    Pacing_Clock clock;
    EXPECT_EQ(clock.Get_Frame_Count(), 256);
    // Before the first wait there is no frame to measure, and the clock reports a small fixed
    // 0.01.
    EXPECT_DOUBLE_EQ(clock.Get_Elapsed(), 0.01);
    clock.Wait_Frame();  // the virtual clock does not move by itself: the wait moves it
    EXPECT_EQ(clock.Get_Frame_Count(), 257);
    EXPECT_GE(clock.Get_Elapsed(), 0.04 - 1e-12);
    // The clock moves in whole milliseconds, so a wait may end up to one millisecond late.
    EXPECT_LE(clock.Get_Elapsed(), 0.041 + 1e-12);
    Advance_Virtual_Clock(70);
    clock.Wait_Frame();
    EXPECT_NEAR(clock.Get_Elapsed(), 0.07, 1e-9) << "a long frame is not waited for";
    EXPECT_EQ(clock.Get_Frame_Count(), 258);
}

TEST_F(PacingClock, LongFrameIsCutToOneSecond) {
    Pacing_Clock clock;
    Advance_Virtual_Clock(3000);
    clock.Wait_Frame();
    EXPECT_EQ(clock.Get_Elapsed(), 1.0);
}

TEST_F(PacingClock, SurvivesTheWrapOfTheMillisecondTimer) {
    // The timer starts at 4294967275 and 50 ms later reads 29. Unsigned subtraction across the
    // wrap still gives 50, whereas comparing the two times directly would put the new one before
    // the old.
    Use_Virtual_Clock(0xFFFFFFFFu - 20);
    Pacing_Clock clock;
    Advance_Virtual_Clock(50);  // now past the wrap
    ASSERT_LT(Time_Get_Time(), 100u);
    clock.Wait_Frame();
    EXPECT_NEAR(clock.Get_Elapsed(), 0.05, 1e-9);
    clock.Wait_Frame();
    EXPECT_NEAR(clock.Get_Elapsed(), 0.04, 0.0011);
}

TEST_F(PacingClock, StartRestartsTheMeasurement) {
    Pacing_Clock clock;
    Advance_Virtual_Clock(500);
    // Start drops the 500 ms that have passed; without it the next frame would measure 0.56
    // seconds instead of 0.06.
    clock.Start();
    EXPECT_DOUBLE_EQ(clock.Get_Elapsed(), 0.01);
    Advance_Virtual_Clock(60);
    clock.Wait_Frame();
    EXPECT_NEAR(clock.Get_Elapsed(), 0.06, 1e-9);
}

TEST(KeyState, SnapshotHoldsUntilTheNextOne) {
    Clear_Keyboard();
    Set_Key_Down(VK_UP);
    Snapshot_Keyboard();
    Set_Key_Up(VK_UP);
    // Pressed after the snapshot, so it must not show until the next one. A frame that reads the
    // snapshot therefore sees one steady keyboard state.
    Set_Key_Down('W');
    EXPECT_TRUE(Key_Down_In_Snapshot(VK_UP));
    EXPECT_FALSE(Key_Down_In_Snapshot('W'));
    Snapshot_Keyboard();
    EXPECT_FALSE(Key_Down_In_Snapshot(VK_UP));
    EXPECT_EQ(Key_State['W'] & KEY_DOWN_BIT, KEY_DOWN_BIT);
    // The keyboard state is global; clearing it and taking a new snapshot leaves no key down for
    // later tests.
    Clear_Keyboard();
    Snapshot_Keyboard();
}

TEST(SecondOrderFilter, CameraSettingsOvershootAndSettle) {
    Second_Order_Filter filter;
    filter.Init(0.1, 32);
    // The first argument sets the pole radius as 1 - 0.1 = 0.9, and 0.9 squared is 0.81. The
    // second is the period in steps, so the angle per step is a full turn divided by 32.
    EXPECT_DOUBLE_EQ(filter.a2, 0.81);
    EXPECT_DOUBLE_EQ(filter.a1, -2 * 0.9 * std::cos(6.2831853 / 32));
    EXPECT_EQ(filter.y1, 0);
    EXPECT_EQ(filter.y2, 0);
    double previous = 0, peak = 0, y = 0;
    bool rising = true;
    for (int i = 0; i < 200; ++i) {
        y = filter.Step(1.0);
        if (i < 5) {
            EXPECT_GT(y, previous) << "rises at first";
        }
        // One falling step is enough to clear this, which shows that the response turns back after
        // its peak.
        if (y < previous) rising = false;
        peak = std::max(peak, y);
        previous = y;
    }
    EXPECT_FALSE(rising);
    EXPECT_GT(peak, 1.05) << "overshoots";
    EXPECT_NEAR(y, 1.0, 1e-9) << "settled on the input";
}

TEST(SecondOrderFilter, RadiusAndPeriodAreClamped) {
    Second_Order_Filter no_damping, heavy, short_period, shortest;
    no_damping.Init(0, 16);
    // A damping of 0 would put the radius at 1, where the ringing never dies away; it is held at
    // 0.995. At the other end 0.5 is held at a radius of 0.7, whose square is 0.49.
    EXPECT_DOUBLE_EQ(no_damping.a2, 0.995 * 0.995);
    heavy.Init(0.5, 16);
    EXPECT_DOUBLE_EQ(heavy.a2, 0.49);
    short_period.Init(0.2, 2);
    shortest.Init(0.2, 4);
    // A period of 2 is raised to 4, so both filters have to come out identical.
    EXPECT_EQ(short_period.a1, shortest.a1);
    EXPECT_EQ(short_period.gain, shortest.gain);
}

TEST(SecondOrderFilter, NormalisedToTheResponseAfterTwoHundredSteps) {
    // With the radius at 0.995 the response has not settled after 200 steps; the gain makes the
    // 200th output exactly the input all the same.
    Second_Order_Filter filter;
    // With a radius of 0.995 the ringing has shrunk only to about 0.37 of its start after 200
    // steps, since 0.995 to the power 200 is about 0.37.
    filter.Init(0, 100);
    double y = 0;
    for (int i = 0; i < 200; ++i) y = filter.Step(1.0);
    EXPECT_NEAR(y, 1.0, 1e-12);
    double later = y;
    for (int i = 0; i < 50; ++i) later = filter.Step(1.0);
    EXPECT_GT(std::fabs(later - 1.0), 1e-3) << "still ringing";
}

TEST(VirtualMemBuffer, OneByteAndOneGuardByteTakeThreePages) {
    size_t page = Virtual_Memory_Page_Size();
    auto* buffer = new Virtual_Mem_Buffer(1, 1);
    // Both sizes are rounded up to whole pages, and the guard is placed on both sides: one page
    // before, one of data and one after.
    EXPECT_EQ(buffer->Reservation_Size(), 3 * page);
    EXPECT_EQ(buffer->Data_Size(), page);
    EXPECT_EQ(buffer->Data(), buffer->Reservation() + page);
    for (size_t i = 0; i < page; ++i) buffer->Data()[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(buffer->Data()[page - 1], static_cast<uint8_t>(page - 1));
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST(VirtualMemBuffer, FailuresRaiseTheirMessages) {
    // Makes the next reservation fail, so the constructor has to throw before there is an object
    // to release.
    Virtual_Memory_Fail_Next_Reserve();
    try {
        Virtual_Mem_Buffer buffer(4096, 4096);
        FAIL() << "no exception";
    } catch (const Message_Error& error) {
        EXPECT_STREQ(error.what(), "Virtual_Mem_Buffer: Unable to allocate Virtual Memory");
    }
    Virtual_Memory_Fail_Next_Open();
    try {
        Virtual_Mem_Buffer buffer(4096, 4096);
        FAIL() << "no exception";
    } catch (const Message_Error& error) {
        EXPECT_STREQ(error.what(), "Virtual_Mem_Buffer: Unable to commit Virtual Memory");
    }
    EXPECT_THROW(Virtual_Mem_Buffer(std::numeric_limits<size_t>::max(), 1), Message_Error);
    // On a 64-bit system the guard rounds up to 2^63, and two of them add up to 2^64, which wraps
    // to 0. Without an overflow check the reservation would be one page with no guards.
    EXPECT_THROW(Virtual_Mem_Buffer(1, std::numeric_limits<size_t>::max() / 2), Message_Error);
}

// Volatile keeps the compiler from dropping a store whose value is never read.
void Write_Byte(uint8_t* address) { *reinterpret_cast<volatile uint8_t*>(address) = 7; }

TEST(VirtualMemBufferDeathTest, WritesPastEitherEndFault) {
    // This style starts the test program afresh for each death check, which is the reliable way
    // when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* buffer = new Virtual_Mem_Buffer(10000, 1);
    uint8_t* data = buffer->Data();
    size_t size = buffer->Data_Size();
    // The last byte of the rounded size is still writable. With 4096-byte pages 10000 bytes become
    // 12288, so an overrun inside that rest does not fault; only one past Data_Size does.
    Write_Byte(data + size - 1);
    EXPECT_DEATH(Write_Byte(data + size), "");
    EXPECT_DEATH(Write_Byte(data - 1), "");
    buffer->Release();
}

}  // namespace
