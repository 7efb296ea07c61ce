/*
 * Pins down the edge cases of small numeric helpers: ties, wrapping, inclusive bounds, empty
 * lengths and the rounding mode. Most helpers are checked by value alone, but the rounding mode is
 * state that outlasts a call, so its test has to restore it.
 */
#include "util/numeric.h"

#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Numeric, InverseSqrtAndSign) {
    EXPECT_EQ(Inverse_Sqrt(4.0), 0.5);
    EXPECT_EQ(Sign(0.0), 1.0);
    EXPECT_EQ(Sign(-0.0), 1.0) << "-0 is not negative";
    EXPECT_EQ(Sign(-1e-300), -1.0);
}

struct Remainder_Case {
    double a, b, remainder, wrapped;
};

TEST(Numeric, RemainderAndWrap) {
    // For 190 the nearest multiple of 360 is 360 itself, so the remainder is -170; wrapping adds
    // 360 to a negative remainder and gives 190.
    const Remainder_Case cases[] = {
        {-1.0, 360.0, -1.0, 359.0},    {190.0, 360.0, -170.0, 190.0},
        {180.0, 360.0, 180.0, 180.0},   // tie: n = 0 (even)
        {540.0, 360.0, -180.0, 180.0},  // tie: n = 2 (even)
        {720.0, 360.0, 0.0, 0.0},      {-725.0, 360.0, -5.0, 355.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IEEE_Remainder(c.a, c.b), c.remainder) << c.a;
        EXPECT_EQ(Wrap_Modulo(c.a, c.b), c.wrapped) << c.a;
    }
}

struct Range_Case {
    float start, end, x;
    bool inside;
};

TEST(Numeric, InWrappedRange) {
    // A start above the end means the range passes through 0: 350 to 10 holds 355 and 5 but not
    // 180. Equal ends hold that one value, not the full circle.
    const Range_Case cases[] = {
        {350, 10, 5, true},  {350, 10, 355, true}, {350, 10, 180, false}, {10, 350, 180, true},
        {10, 350, 5, false}, {10, 350, 10, true},  {10, 350, 350, true},  {350, 10, 350, true},
        {350, 10, 10, true}, {350, 10, 11, false}, {20, 20, 20, true},    {20, 20, 21, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(In_Wrapped_Range(c.start, c.end, c.x) >= 0, c.inside)
            << c.start << " " << c.end << " " << c.x;
}

TEST(Numeric, IntegerLog2) {
    EXPECT_EQ(Integer_Log2(0), -1);
    EXPECT_EQ(Integer_Log2(1), 0);
    EXPECT_EQ(Integer_Log2(3), 1);
    EXPECT_EQ(Integer_Log2(1024), 10);
    EXPECT_EQ(Integer_Log2(1025), 10);
    EXPECT_EQ(Integer_Log2(0x7FFFFFFF), 30);
}

struct Clip_Case {
    Int_Rect rect;
    int result;
    Int_Rect clipped;
};

TEST(Numeric, ClipRect) {
    const Int_Rect screen{0, 0, 639, 479};
    const Clip_Case cases[] = {
        {{-5, -5, 5, 5}, 1, {0, 0, 5, 5}},
        {{700, 10, 800, 20}, -1, {700, 10, 800, 20}},
        {{1, 1, 2, 2}, 0, {1, 1, 2, 2}},
        {{0, 0, 639, 479}, 0, {0, 0, 639, 479}},  // bounds are inclusive
        {{-10, -10, 700, 500}, 1, {0, 0, 639, 479}},
        {{-20, 5, -1, 9}, -1, {-20, 5, -1, 9}},  // both left of the screen
        {{600, 400, 640, 480}, 1, {600, 400, 639, 479}},
    };
    for (const auto& c : cases) {
        // Clip_Rect changes its argument in place. It answers 1 after a cut, 0 if nothing needed
        // cutting, and -1 for a rectangle fully outside, which stays as it was.
        Int_Rect rect = c.rect;
        EXPECT_EQ(Clip_Rect(rect, screen), c.result);
        EXPECT_EQ(rect, c.clipped);
    }
}

TEST(Numeric, TouchMemoryReadsEvery32Bytes) {
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
    // Offset 96 is not read although it lies within the 100 bytes, as 100 / 32 gives 3 reads. Even
    // a length of 0 reads one byte, so the pointer must be readable.
    EXPECT_EQ(Touch_Memory(bytes.data(), 100), 64) << "reads at 0, 32, 64";
    EXPECT_EQ(Touch_Memory(bytes.data() + 5, 10), 5) << "at least one read";
    EXPECT_EQ(Touch_Memory(bytes.data() + 7, 0), 7);
}

TEST(Numeric, FpuRoundingSetsTheSoftwareModeAndRestores) {
    uint32_t start = Set_FPU_Rounding(0x0400);
    EXPECT_EQ(start & 0x0C00, 0u) << "the program starts rounding to nearest";
    EXPECT_EQ(Round_To_Int(2.7), 2);
    EXPECT_EQ(Round_To_Int(-2.3), -3);
    uint32_t down = Set_FPU_Rounding(0x300);  // the brushes' "nearest"
    EXPECT_EQ(down, (start & ~0x0C00u) | 0x0400);
    EXPECT_EQ(Round_To_Int(2.5), 2) << "ties to even";
    EXPECT_EQ(Round_To_Int(2.7), 3);
    // The returned word equals start because 0x300 has no bit in the rounding field 0x0C00, which
    // means nearest, and its other bits are ignored.
    EXPECT_EQ(Set_FPU_Rounding(down), start);
    EXPECT_EQ(Round_To_Int(2.7), 2);
    Set_FPU_Rounding(start);
    EXPECT_EQ(Get_Rounding_Mode(), Rounding_Mode::Nearest_Even);
}
