// The random generator's classic sequence and the software rounding mode.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/random.h"
#include "platform/rounding.h"

namespace {

TEST(Random, ClassicSequenceFromSeedOne) {
    Srand(1);
    // One step from seed 1 gives 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41, the
    // first value.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(Rand(), value);
}

TEST(Random, SeedSetsTheStateAndStaysInFifteenBits) {
    Srand(12345);
    int first = Rand();
    Srand(12345);
    EXPECT_EQ(Rand(), first);
    // Exactly one Rand has run since the second Srand, so the state is one step from the seed. The
    // unsigned arithmetic wraps modulo 2^32.
    EXPECT_EQ(Rand_State(), 12345u * 214013u + 2531011u);
    for (int i = 0; i < 100000; ++i) {
        int value = Rand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, RAND_MAX_15);
    }
}

TEST(Random, ClockSeedCanBeForced) {
    Force_Rand_Seed(1);
    Srand_From_Clock();
    EXPECT_EQ(Rand(), 41);
    // The forced seed wins over the clock, so it has to be cleared before the virtual clock's 77
    // can become the seed.
    Clear_Forced_Rand_Seed();
    Use_Virtual_Clock(77);
    Srand_From_Clock();
    EXPECT_EQ(Rand_State(), 77u);
    Use_Real_Clock();
}

struct Rounding_Case {
    double value;
    int32_t nearest_even;
    int32_t toward_minus_infinity;
};

TEST(Rounding, HelperFollowsTheSoftwareMode) {
    // 0.49999999999999994 is the largest double below one half; adding 0.5 and truncating would
    // wrongly give 1. 4294967301 is 2^32 + 5, hence 5.
    const Rounding_Case cases[] = {
        {2.7, 3, 2},
        {-2.3, -2, -3},
        {2.5, 2, 2},
        {3.5, 4, 3},
        {-2.5, -2, -3},
        {-3.5, -4, -4},
        {0.49999999999999994, 0, 0},
        {-0.0, 0, 0},
        {7.0, 7, 7},
        {1e9 + 0.5, 1000000000, 1000000000},
        {4294967301.0, 5, 5},  // beyond the int range: wraps modulo 2^32
        {-2147483649.0, 2147483647, 2147483647},
    };
    ASSERT_EQ(Get_Rounding_Mode(), Rounding_Mode::Nearest_Even);
    for (const auto& c : cases) {
        EXPECT_EQ(Round_To_Int(c.value), c.nearest_even) << c.value;
        // Lives until the end of the iteration, so the next case starts in nearest-even mode
        // again.
        Rounding_Mode_Scope down(Rounding_Mode::Toward_Minus_Infinity);
        EXPECT_EQ(Round_To_Int(c.value), c.toward_minus_infinity) << c.value;
    }
    EXPECT_EQ(Get_Rounding_Mode(), Rounding_Mode::Nearest_Even) << "the scope restores the mode";
}

TEST(Rounding, ScopesNest) {
    Rounding_Mode_Scope device(Rounding_Mode::Toward_Minus_Infinity);
    {
        Rounding_Mode_Scope brush(Rounding_Mode::Nearest_Even);
        EXPECT_EQ(Round_To_Int(2.7), 3);
    }
    // The inner scope has ended, so the outer mode applies again: 2.7 goes down to 2 and -0.5 to
    // -1.
    EXPECT_EQ(Round_To_Int(2.7), 2);
    EXPECT_EQ(Round_In_Mode(-0.5), -1.0);
}

TEST(Rounding, InlineFormAgreesBelowTwoToThe51) {
    // -2251799813685247.5 lies just inside 2^51, where doubles still have a fraction of one half
    // to round.
    for (double v : {0.0, -0.0, 0.5, 1.5, 2.5, -0.5, -1.5, -2.3, 2.7, 15.999999, 1234.59999,
                     -65535.5, 1e15 + 0.5, -2251799813685247.5, 123456789.25}) {
        EXPECT_EQ(Round_In_Mode_Small(v), Round_In_Mode(v)) << v;
        Rounding_Mode_Scope down(Rounding_Mode::Toward_Minus_Infinity);
        EXPECT_EQ(Round_In_Mode_Small(v), Round_In_Mode(v)) << v;
    }
}

}  // namespace
