// The number parser against strtoll and strtod (the process runs in the "C" locale).
#include "platform/number_parse.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Reads the same text with both parsers and compares how far each got and what it returned.
// strtoll reports "no number" by leaving c_end at the start of the text; Parse_Integer must then
// return its begin pointer and leave the output alone.
void Expect_Integer_Like_Strtoll(const std::string& text, int base) {
    char* c_end;
    long long expected = std::strtoll(text.c_str(), &c_end, base);
    // A sentinel that none of the texts parses to, so a write on failure shows up.
    int64_t value = -12345;
    const char* end = Parse_Integer(text.data(), text.data() + text.size(), base, &value);
    EXPECT_EQ(end - text.data(), c_end - text.c_str()) << '"' << text << "\" base " << base;
    if (c_end != text.c_str()) EXPECT_EQ(value, expected) << '"' << text << "\" base " << base;
    else EXPECT_EQ(value, -12345) << "untouched when nothing is read";
}

TEST(NumberParse, IntegersAsScanfPercentI) {
    // Mixes signs, blanks, prefixes and overflow. "0x" and "0xg" hold no hexadecimal digit, so
    // just the 0 is read and the end lies before the x. The twenty nines do not fit 64 bits and
    // must give the same limit as strtoll.
    const char* texts[] = {"0",
                           "42",
                           "-42",
                           "+7",
                           "  \t 19 rest",
                           "0x1F",
                           "0X1f",
                           "-0x10",
                           "017",
                           "08",
                           "0x",
                           "0xg",
                           "- 5",
                           "",
                           "abc",
                           "99999999999999999999",
                           "-99999999999999999999",
                           "0777777",
                           "12abc",
                           "0x7fffffffffffffff",
                           "-9223372036854775808",
                           "\n-3"};
    // Base 0 takes the base from the prefix: "017" is 15 and "0x1F" is 31. In base 10 the same
    // texts give 17, and 0 with the end before the x. "08" in base 0 is octal and stops after the
    // 0.
    for (const char* text : texts)
        for (int base : {0, 10, 16, 8}) Expect_Integer_Like_Strtoll(text, base);
}

TEST(NumberParse, StopsAtTheEndOfTheRange) {
    const char text[] = "12345";
    int64_t value = 0;
    // More digits follow in the same array, so a parser that looked for the terminating zero
    // instead of the end pointer would return 12345.
    EXPECT_EQ(Parse_Integer(text, text + 3, 10, &value), text + 3);
    EXPECT_EQ(value, 123);
    double real = 0;
    const char number[] = "1.25e3";
    // The four characters in range are "1.25"; reading the e3 behind them would give 1250.
    EXPECT_EQ(Parse_Double(number, number + 4, &real), number + 4);
    EXPECT_EQ(real, 1.25);
}

TEST(NumberParse, ClampsToInt32) {
    EXPECT_EQ(Clamp_To_Int32(5000000000LL), 2147483647);
    // The lowest int32 is written as a difference because 2147483648 does not fit an int.
    EXPECT_EQ(Clamp_To_Int32(-5000000000LL), -2147483647 - 1);
    EXPECT_EQ(Clamp_To_Int32(-5), -5);
}

// The ASSERT below leaves this helper but not the test that called it, so a caller that wants to
// stop at the first mismatch has to ask HasFatalFailure.
void Expect_Double_Like_Strtod(const std::string& text) {
    char* c_end;
    double expected = std::strtod(text.c_str(), &c_end);
    double value = -12345;
    const char* end = Parse_Double(text.data(), text.data() + text.size(), &value);
    ASSERT_EQ(end - text.data(), c_end - text.c_str()) << '"' << text << '"';
    if (c_end == text.c_str()) {
        EXPECT_EQ(value, -12345);
    } else if (std::isnan(expected)) {
        // A NaN equals nothing, itself included, and its payload bits are not compared.
        EXPECT_TRUE(std::isnan(value)) << text;
    } else {
        // Comparing bytes tells -0.0 from 0.0, which == takes as equal, and catches an error in
        // the last bit.
        EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0)
            << '"' << text << "\": " << value << " vs " << expected;
    }
}

TEST(NumberParse, DoublesAsStrtod) {
    // Several texts sit on rounding limits. 9007199254740993 is 2^53 + 1, halfway between two
    // doubles, and goes to the even one, 9007199254740992. 0x1p-1075 is half the smallest
    // subnormal and ties to zero. "1e+" ends after the 1, and "nan(" after the nan.
    const char* texts[] = {
        "0", "-0", "1.5", "  -2.25x", "+.5", ".5", "5.", ".", "-.", "1e10", "1E-5", "1e", "1e+",
        "1.5e+3;", "0x1p3", "0x1.8p1", "-0x.8", "0x", "0xg", "inf", "-Infinity", "INFINITE", "nan",
        "NaN(123)", "nan(", "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308",
        "123456789012345678901234567890", "0.000000000000000000000000000001e330", "100000e-330",
        "abc", "", "- 1", "12,5", "0.1;0.2;0.3;",
        // What the plain decimals take and what they leave to the general path:
        "000123.4500", "-0000.0000001", "+3960.000;", "9007199254740992", "9007199254740993",
        "9007199254740993.0", "1.00000000000000011102230246251565404236316680908203125",
        "0.1000000000000000055511151231257827", "1234567890123456789", "12345678901234567890",
        "0.0000000000000000000001", "0.00000000000000000000001", "1.5e0", "7.E3", "2.", "0x10",
        "0X1P-1074", "0x1p-1075", "1e-320", "1.7976931348623157e308", "1.7976931348623159e308",
        "\t\n 42", "Inf", "i", "n", "nano", "-NAN", "+infinity!"};
    for (const char* text : texts) Expect_Double_Like_Strtod(text);
}

// An exponent letter followed by two signs is no exponent: the number ends before the letter,
// in hexadecimal text as in decimal.
TEST(NumberParse, ASignAfterASignEndsTheNumberBeforeTheExponent) {
    // length is the count of characters read: "0x8p+" stops after "0x8" because no digit follows
    // the sign, while "0x8p-44" is read to its end.
    struct Case {
        const char* text;
        int length;
        double value;
    } cases[] = {{"0x8p+-44", 3, 8.0}, {"0x1.8p+-1", 5, 1.5},   {"0x8p-+4", 3, 8.0},
                 {"0x8p--4", 3, 8.0},  {"0x8p++4", 3, 8.0},     {"0x.8p+-1", 4, 0.5},
                 {"0x8p+", 3, 8.0},    {"0x8p-44", 7, 0x8p-44}, {"1e+-5", 1, 1.0},
                 {"-2.5E-+3", 4, -2.5}};
    for (const Case& c : cases) {
        double value = 0;
        const char* end = Parse_Double(c.text, c.text + std::strlen(c.text), &value);
        EXPECT_EQ(end - c.text, c.length) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        Expect_Double_Like_Strtod(c.text);
    }
}

TEST(NumberParse, RandomDoublesRoundTripAsStrtod) {
    // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937_64 random(3);
    for (int i = 0; i < 5000; ++i) {
        // Random bit patterns spread the values over the whole exponent range, subnormals
        // included. Patterns that are infinities or NaNs are skipped.
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        char text[64];
        // Odd rounds print 17 significant digits, enough to identify a double exactly; even rounds
        // print 7, which gives shorter texts.
        std::snprintf(text, sizeof text, i % 2 ? "%.17g" : "%.6e", value);
        Expect_Double_Like_Strtod(text);
        if (HasFatalFailure()) return;
    }
}

// Plain decimals of every length and point position, in the ranges the shortcut takes and
// beyond them: whatever it takes gives from_chars' value and stop, bit for bit.
template <class Real>
void Expect_Plain_Decimals_Like_From_Chars(uint64_t seed) {
    std::mt19937_64 random(seed);
    int taken = 0;
    for (int i = 0; i < 20000; ++i) {
        // 1 to 21 digits, which goes past the 19 that a 64-bit unsigned integer can hold whatever
        // they are.
        const int digits = 1 + static_cast<int>(random() % 21);
        std::string text;
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        // Three texts in four get a point, anywhere from before the first digit to after the last.
        if (random() % 4) text.insert(random() % (text.size() + 1), ".");
        // Some tails end the number, others such as "e5" carry it on, and "." may add a second
        // point.
        const char* tails[] = {"", ";", ",", " 1", "e5", "E-2", "x", "."};
        text += tails[random() % 8];
        // The texts have no minus sign, so -7 can't be a parsed result and shows that nothing was
        // written.
        Real value = -7, expected = -7;
        const char* begin = text.data();
        const char* end = begin + text.size();
        const char* stop = Parse_Plain_Decimal(begin, end, &value);
        if (stop == begin) {
            EXPECT_EQ(value, Real(-7)) << "untouched when not taken: " << text;
            continue;
        }
        ++taken;
        const auto parsed = std::from_chars(begin, end, expected);
        ASSERT_EQ(stop, parsed.ptr) << text;
        ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
    }
    // Without this, a shortcut that declined nearly every text would pass, since declined texts
    // skip the comparison.
    EXPECT_GT(taken, 5000);
}

TEST(NumberParse, PlainDecimalsReadAsFromCharsReadsThem) {
    Expect_Plain_Decimals_Like_From_Chars<double>(11);
    Expect_Plain_Decimals_Like_From_Chars<float>(12);
    // Signs, exponents and twenty digits are declined by returning the start. "0x10" is the
    // exception, because its leading 0 is a complete plain decimal.
    const char* refused[] = {"", ".", "-1", "+1", "1e3", "12345678901234567890", "0x10"};
    for (const char* text : refused) {
        double value = 0;
        const char* end = text + std::strlen(text);
        const char* stop = Parse_Plain_Decimal(text, end, &value);
        if (std::strcmp(text, "0x10") == 0) EXPECT_EQ(stop, text + 1) << "0, then the x";
        else EXPECT_EQ(stop, text) << text;
    }
}

}  // namespace
