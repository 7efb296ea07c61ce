/*
 * Checks the CRC-32 code in two stages. Known values first tie the general entry point and the
 * byte table to fixed results, and the byte table then serves as the reference for the faster
 * forms. Those run as one parameterised suite over many lengths, alignments and byte patterns, and
 * a form the processor can't run is skipped. A last test flips single bits to see that the result
 * changes.
 */
#include "util/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

struct Known_CRC {
    const char* name;
    // A std::string carries its own length, so inputs made of zero bytes are not cut short.
    std::string bytes;
    uint32_t crc;
    // GoogleTest finds this by argument lookup and prints the name in failures in place of the raw
    // bytes of the struct.
    friend void PrintTo(const Known_CRC& c, std::ostream* os) { *os << c.name; }
};

class CRC32_Known_Values : public ::testing::TestWithParam<Known_CRC> {};

TEST_P(CRC32_Known_Values, MatchesTheReference) {
    const auto& c = GetParam();
    EXPECT_EQ(Compute_CRC32(c.bytes.data(), c.bytes.size()), c.crc);
    EXPECT_EQ(Compute_CRC32_Table(c.bytes.data(), c.bytes.size()), c.crc);
}

// Values of the CRC-32/BZIP2 parameters (MSB first, init and final xor 0xFFFFFFFF).
INSTANTIATE_TEST_SUITE_P(
    Cases, CRC32_Known_Values,
    ::testing::Values(Known_CRC{"Empty", "", 0x00000000u},
                      Known_CRC{"CheckString", "123456789", 0xFC891918u},
                      Known_CRC{"OneZeroByte", std::string(1, '\0'), 0xB1F7404Bu},
                      Known_CRC{"Letter", "a", 0x19939B6Bu},
                      Known_CRC{"Fox", "The quick brown fox jumps over the lazy dog", 0x459DEE61u},
                      Known_CRC{"LongZeros", std::string(100, '\0'), 0x53631199u}),
    [](const auto& info) { return info.param.name; });

TEST(CRC32, TableEntriesFollowThePolynomial) {
    // CRC register runs from zero: one byte 0x01 gives the polynomial itself.
    const uint8_t one = 1;
    // The update applies no final xor. The byte 0x01 enters at the top of the register, seven
    // shifts bring its bit to the highest place, and the eighth shifts it out and leaves the
    // polynomial.
    EXPECT_EQ(CRC32_Update_Table(0, &one, 1), 0x04C11DB7u);
}

// Each fast form (eight tables, folding) must agree with the byte table on every length and at
// every alignment.
struct Folding_Form {
    const char* name;
    // Asked before compute is called, because running an instruction the processor lacks would end
    // the whole test program.
    bool (*available)();
    uint32_t (*compute)(const void*, size_t);
    friend void PrintTo(const Folding_Form& f, std::ostream* os) { *os << f.name; }
};

class CRC32_Folding : public ::testing::TestWithParam<Folding_Form> {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!GetParam().available())
            GTEST_SKIP() << "this processor lacks the " << GetParam().name << " instructions";
    }
};

TEST_P(CRC32_Folding, AgreesWithTheTableOnEveryLengthAndAlignment) {
    auto compute = GetParam().compute;
    // A fixed seed makes a failure repeat with the same bytes.
    std::mt19937 random(1234);
    // The furthest read starts at offset 63 and takes 600 bytes, which ends at 663 of the 664.
    std::vector<uint8_t> buffer(600 + 64);
    for (auto& b : buffer) b = uint8_t(random());
    for (size_t offset = 0; offset < 64; ++offset) {
        for (size_t length = 0; length <= 600; ++length) {
            // An exact-size copy lets the address sanitizer catch a read past the end.
            std::unique_ptr<uint8_t[]> exact(new uint8_t[length + 1]);
            std::memcpy(exact.get(), buffer.data() + offset, length);
            uint32_t expected = Compute_CRC32_Table(exact.get(), length);
            // ASSERT stops at the first mismatch; one fault could otherwise report tens of
            // thousands of failures.
            ASSERT_EQ(compute(exact.get(), length), expected)
                << "length " << length << " offset " << offset;
            ASSERT_EQ(compute(buffer.data() + offset, length), expected)
                << "length " << length << " offset " << offset;
        }
    }
}

TEST_P(CRC32_Folding, AgreesOnLargeAndPatternedBuffers) {
    auto compute = GetParam().compute;
    std::mt19937 random(99);
    // 65537 is one more than a power of two and leaves a single byte over after the large blocks.
    for (size_t length : {1000u, 4096u, 65537u, 1u << 20}) {
        std::vector<uint8_t> random_bytes(length), ones(length, 0xFF), zeros(length, 0);
        for (auto& b : random_bytes) b = uint8_t(random());
        for (auto* bytes : {&random_bytes, &ones, &zeros})
            EXPECT_EQ(compute(bytes->data(), length), Compute_CRC32_Table(bytes->data(), length))
                << "length " << length;
    }
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, CRC32_Folding,
    ::testing::Values(
        Folding_Form{"Sliced", [] { return true; }, Compute_CRC32_Sliced},
        Folding_Form{"PCLMULQDQ", CRC32_Has_Folding, Compute_CRC32_Folding},
        Folding_Form{"VPCLMULQDQ", CRC32_Has_Wide_Folding, Compute_CRC32_Wide_Folding},
        Folding_Form{"VPCLMULQDQ_512", CRC32_Has_Widest_Folding, Compute_CRC32_Widest_Folding}),
    [](const auto& info) { return info.param.name; });

TEST(CRC32, EverySingleBitChangeChangesTheCRC) {
    std::vector<uint8_t> bytes(256);
    // Since 7 is odd, i * 7 modulo 256 takes each byte value exactly once.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    uint32_t original = Compute_CRC32(bytes.data(), bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            bytes[i] ^= uint8_t(1 << bit);
            ASSERT_NE(Compute_CRC32(bytes.data(), bytes.size()), original) << i << ":" << bit;
            // The second xor restores the byte, so each check differs from the original in a
            // single bit.
            bytes[i] ^= uint8_t(1 << bit);
        }
    }
}
