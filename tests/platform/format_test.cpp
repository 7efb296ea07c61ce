// The formatter against hand-made cases and against glibc over many values: every result must
// equal glibc's except at exact decimal ties, where ours rounds away from zero.
#include "platform/format.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Fixed_Case {
    const char* format;
    double value;
    const char* expected;
};

TEST(Format, FloatingCases) {
    const Fixed_Case cases[] = {
        {"%3.2f", 0.125, "0.13"},  // tie: away from zero (glibc gives 0.12)
        {"%3.2f", -0.125, "-0.13"},
        {"%.0f", 0.5, "1"},
        {"%.0f", 2.5, "3"},
        {"%.0f", -2.5, "-3"},
        {"%.1f", 0.25, "0.3"},
        {"%.2f", 0.375, "0.38"},
        {"%.3f", 1.0625, "1.063"},
        {"%.1e", 1.25, "1.3e+00"},
        {"%.2g", 0.125, "0.13"},
        {"%.0e", 2.5, "3e+00"},
        {"%.1f", 9.95, "9.9"},  // 9.95 is below the tie in binary
        {"%.0f", 9.5, "10"},
        {"%4.2f", 3.14159, "3.14"},
        {"%8.3f", -1.5, "  -1.500"},
        {"%-8.1f|", 2.0, "2.0     |"},
        {"%08.2f", -3.5, "-0003.50"},
        {"%+.1f", 1.0, "+1.0"},
        {"% .1f", 1.0, " 1.0"},
        {"%#.0f", 3.0, "3."},
        {"%f", 0.0, "0.000000"},
        {"%f", -0.0, "-0.000000"},
        {"%.2f", -0.001, "-0.00"},
        {"%e", 0.0, "0.000000e+00"},
        {"%e", 123456.0, "1.234560e+05"},
        {"%E", 1e-300, "1.000000E-300"},
        {"%g", 100000.0, "100000"},
        {"%g", 1000000.0, "1e+06"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1e-05"},
        {"%#g", 1.0, "1.00000"},
        {"%G", 1e-10, "1E-10"},
        {"%g", 0.0, "0"},
        {"%.3g", 9.9996, "10"},
        {"%f", INFINITY, "inf"},
        {"%5.1f", -INFINITY, " -inf"},
        {"%F", NAN, "NAN"},
        {"%010f", INFINITY, "       inf"},
        {"%.0f", 1e300,
         "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713"
         "75080447864043704443832883878176942523235360430575644792184786706982848387200926575803737"
         "83023379478809005936895323497079994508111903896764088007465274278014249457925878882005684"
         "2838115669472196386865459400540160"},
        {"%.5e", 4.9406564584124654e-324, "4.94066e-324"},
        // Either side of the limits of the fixed conversion worked out in 64-bit integers: an
        // integer part below 2^64, a fraction of at most 60 bits, 20 digits after the point.
        {"%.1f", 9.96875, "10.0"},
        {"%.1f", 9223372036854775808.0, "9223372036854775808.0"},
        {"%.2f", 18446744073709549568.0, "18446744073709549568.00"},
        {"%.0f", 18446744073709551616.0, "18446744073709551616"},
        {"%.8f", 0.00390625, "0.00390625"},
        {"%.5f", 0.00390625, "0.00391"},
        {"%.8f", 0.001953125, "0.00195313"},
        {"%.20f", 0.1, "0.10000000000000000555"},
        {"%.21f", 0.1, "0.100000000000000005551"},
        {"%5.3f", 0.0005, "0.001"},
        {"%7.3f", -0.0, " -0.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format_String(c.format, c.value), c.expected) << c.format << " of " << c.value;
}

TEST(Format, IntegerAndTextCases) {
    EXPECT_EQ(Format_String("%d|%i|%5d|%-5d|%05d", 42, -7, 3, 3, -3), "42|-7|    3|3    |-0003");
    EXPECT_EQ(Format_String("%+d % d %.3d %.0d|", 5, 5, 5, 0), "+5  5 005 |");
    EXPECT_EQ(Format_String("%x %X %#x %#o %o %u", 255u, 255u, 255u, 8u, 0u, 4000000000u),
              "ff FF 0xff 010 0 4000000000");
    EXPECT_EQ(Format_String("%ld %lld %hd %hhd", -1L, -9000000000LL, 70000, 300),
              "-1 -9000000000 4464 44");
    EXPECT_EQ(Format_String("%zu %c%c %%", size_t{12}, 'o', 'k'), "12 ok %");
    EXPECT_EQ(Format_String("[%s][%6s][%-6s][%.2s]", "abc", "abc", "abc", "abc"),
              "[abc][   abc][abc   ][ab]");
    EXPECT_EQ(Format_String("%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 0.25), "   1|2  |0.3");
    EXPECT_EQ(Format_String("%d", INT32_MIN), "-2147483648");
}

TEST(Format, BufferTruncatesAndCountsLikeSnprintf) {
    char buffer[6];
    EXPECT_EQ(Format_Buffer(buffer, sizeof buffer, "%s-%d", "abcd", 123), 8);
    EXPECT_STREQ(buffer, "abcd-");
    EXPECT_EQ(Format_Buffer(nullptr, 0, "%d", 12345), 5);
}

// The exact decimal expansion of a double by glibc (every double has at most 1074 fraction
// digits), used to find out whether a value is a tie at a rounding position.
std::string Exact_Expansion(double magnitude) {
    std::vector<char> text(1500);
    std::snprintf(text.data(), text.size(), "%.1100f", magnitude);
    return text.data();
}

// Whether the digits after the kept ones are exactly 5 followed by zeros. kept counts digits
// after the decimal point (fixed) or significant digits (significant = true).
bool Is_Tie(double value, int kept, bool significant) {
    std::string exact = Exact_Expansion(std::fabs(value));
    std::string digits;
    size_t point = exact.find('.');
    digits = exact.substr(0, point) + exact.substr(point + 1);
    size_t integer_length = point;
    size_t first = 0;
    if (significant) {
        first = digits.find_first_not_of('0');
        if (first == std::string::npos) return false;
    } else {
        first = integer_length;
    }
    size_t next = significant ? first + kept : integer_length + kept;
    if (next >= digits.size() || digits[next] != '5') return false;
    return digits.find_first_not_of('0', next + 1) == std::string::npos;
}

// glibc's result at a tie rounded away from zero: its directed rounding modes round ties the
// way we want (upward for positive values, downward for negative ones).
std::string Glibc_Away(const char* format, double value) {
    int saved = std::fegetround();
    std::fesetround(value < 0 ? FE_DOWNWARD : FE_UPWARD);
    char text[2000];
    std::snprintf(text, sizeof text, format, value);
    std::fesetround(saved);
    return text;
}

struct Golden_Format {
    const char* format;
    int kept;          // digits kept after the point, or significant digits
    bool significant;  // %e / %g
};

const Golden_Format Golden_Formats[] = {
    {"%f", 6, false},     {"%.0f", 0, false},      {"%.1f", 1, false},   {"%.2f", 2, false},
    {"%3.2f", 2, false},  {"%4.2f", 4 - 2, false}, {"%10.4f", 4, false}, {"%-12.3f|", 3, false},
    {"%+.3f", 3, false},  {"%012.5f", 5, false},   {"%.9f", 9, false},   {"%.17f", 17, false},
    {"%.25f", 25, false}, {"%#.0f", 0, false},     {"% f", 6, false},    {"%e", 7, true},
    {"%.0e", 1, true},    {"%.3e", 4, true},       {"%.16e", 17, true},  {"%E", 7, true},
    {"%+15.4e", 5, true}, {"%g", 6, true},         {"%.3g", 3, true},    {"%.10g", 10, true},
    {"%.17g", 17, true},  {"%#g", 6, true},        {"%G", 6, true},      {"%.1g", 1, true},
    {"%12.4g|", 4, true},
};

void Check_Against_Glibc(double value, int& ties) {
    for (const auto& golden : Golden_Formats) {
        char expected[2000];
        std::snprintf(expected, sizeof expected, golden.format, value);
        std::string ours = Format_String(golden.format, value);
        if (ours == expected) continue;
        bool tie = Is_Tie(value, golden.kept, golden.significant);
        ASSERT_TRUE(tie) << golden.format << " of " << Exact_Expansion(value) << ": ours " << ours
                         << ", glibc " << expected;
        ASSERT_EQ(ours, Glibc_Away(golden.format, value)) << golden.format << " tie of " << value;
        ++ties;
    }
}

TEST(Format, AgreesWithGlibcExceptAtTies) {
    std::mt19937_64 random(20261219);
    std::vector<double> values;
    // Random bit patterns: every exponent, subnormals included.
    for (int i = 0; i < 3000; ++i) {
        uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
    }
    // The values text files hold: a few decimals, modest magnitudes; and binary fractions,
    // which are where the ties are.
    for (int i = 0; i < 3000; ++i) {
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) /
                         1000.0);
        values.push_back(static_cast<double>(static_cast<int64_t>(random() % 200001) - 100000) /
                         64.0);
        values.push_back(
            std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 40)));
        values.push_back(std::ldexp(static_cast<double>(random() >> 11),
                                    static_cast<int>(random() % 200) - 100));
    }
    int ties = 0;
    for (double value : values) {
        Check_Against_Glibc(value, ties);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(ties, 100) << "the value set should contain ties";
}

TEST(Format, IntegersAgreeWithGlibc) {
    std::mt19937_64 random(7);
    const char* formats[] = {"%d", "%5d", "%-7d|", "%07d",  "%+d", "% d",     "%.4d",
                             "%x", "%#x", "%X",    "%#10o", "%u",  "%-+8.3d|"};
    for (int i = 0; i < 2000; ++i) {
        int value = static_cast<int>(random());
        if (i % 3 == 0) value %= 1000;
        for (const char* format : formats) {
            char expected[64];
            std::snprintf(expected, sizeof expected, format, value);
            ASSERT_EQ(Format_String(format, value), expected) << format << " of " << value;
        }
    }
}

}  // namespace
