/*
 * Checks a bounded reader over bytes in memory, together with the functions that load and store
 * little-endian numbers. Each read moves the cursor past what it took, so the order of the reads
 * must match the layout of the bytes. A read that does not fit puts the cursor into a failed state
 * that lasts, which lets a caller do a series of reads and test for failure once at the end.
 */
#include "util/stream_cursor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

TEST(Stream_Cursor, ReadsLittleEndianValuesAtAnyAddress) {
    // A leading byte puts every later value at an odd address.
    const uint8_t bytes[] = {0xEE, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00, 0xF0, 0xBF, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12};
    // The 23 bytes are one byte, an int, a float, a double, an int and a 16-bit value: 1 + 4 + 4 +
    // 8 + 4 + 2. Using up the last byte exactly must leave the cursor at its end but not failed.
    Stream_Cursor cursor(bytes, sizeof bytes);
    EXPECT_EQ(Read_Byte(cursor), 0xEE);
    EXPECT_EQ(Read_Int(cursor), 0x12345678);
    EXPECT_EQ(Read_Float(cursor), 1.0f);
    EXPECT_EQ(Read_Double(cursor), -1.0);
    EXPECT_EQ(Read_Int(cursor), -2);
    EXPECT_EQ(Read_Uint16(cursor), 0x1234);
    EXPECT_TRUE(cursor.At_End());
    EXPECT_TRUE(cursor.Ok());
}

TEST(Stream_Cursor, ReadStringLeavesTheCursorAfterTheNul) {
    const uint8_t bytes[] = {'a', 'b', 0, 7, 0, 0, 0};
    Stream_Cursor cursor(bytes, sizeof bytes);
    const char* text = Read_String(cursor);
    EXPECT_STREQ(text, "ab");
    // The text points into the buffer, so it is valid only as long as the buffer is.
    EXPECT_EQ(static_cast<const void*>(text), static_cast<const void*>(bytes)) << "not copied";
    EXPECT_EQ(cursor.Position, bytes + 3);
    EXPECT_EQ(Read_Int(cursor), 7);
}

// Every reader refuses to pass the end: it answers zero or "", fails the cursor, and every
// later read fails as well.
struct Short_Read_Case {
    const char* name;
    size_t available;
    // Does one read and answers true when the result was the empty one for its type or, for the
    // calls that report success, a failure.
    std::function<bool(Stream_Cursor&)> read_is_empty;
    friend void PrintTo(const Short_Read_Case& c, std::ostream* os) { *os << c.name; }
};

class Stream_Cursor_Short_Read : public ::testing::TestWithParam<Short_Read_Case> {};

TEST_P(Stream_Cursor_Short_Read, FailsWithoutOverrun) {
    const auto& c = GetParam();
    // The bytes live in a heap block of exactly the available size so that the address
    // sanitizer catches a read past the end.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[c.available ? c.available : 1]);
    // The fill is not zero, so a zero answer cannot come from the data, and the text case finds no
    // NUL to stop at.
    std::memset(bytes.get(), 0x41, c.available);
    Stream_Cursor cursor(bytes.get(), c.available);
    EXPECT_TRUE(c.read_is_empty(cursor));
    EXPECT_TRUE(cursor.Failed);
    // A failed cursor counts as at its end even when bytes were left over, as with an int asked of
    // 3 bytes. Loops that run until the end therefore stop.
    EXPECT_TRUE(cursor.At_End());
    EXPECT_EQ(Read_Byte(cursor), 0) << "a failed cursor reads nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stream_Cursor_Short_Read,
    ::testing::Values(
        Short_Read_Case{"Int", 3, [](Stream_Cursor& c) { return Read_Int(c) == 0; }},
        Short_Read_Case{"Uint16", 1, [](Stream_Cursor& c) { return Read_Uint16(c) == 0; }},
        Short_Read_Case{"Byte", 0, [](Stream_Cursor& c) { return Read_Byte(c) == 0; }},
        Short_Read_Case{"Float", 2, [](Stream_Cursor& c) { return Read_Float(c) == 0.0f; }},
        Short_Read_Case{"Double", 7, [](Stream_Cursor& c) { return Read_Double(c) == 0.0; }},
        Short_Read_Case{"StringWithoutNul", 5,
                        [](Stream_Cursor& c) { return *Read_String(c) == 0; }},
        Short_Read_Case{"StringAtEnd", 0, [](Stream_Cursor& c) { return *Read_String(c) == 0; }},
        Short_Read_Case{"Skip", 4, [](Stream_Cursor& c) { return !c.Skip(5); }},
        Short_Read_Case{"Take", 4, [](Stream_Cursor& c) { return c.Take(5).Failed; }},
        Short_Read_Case{"Bytes", 4,
                        [](Stream_Cursor& c) {
                            // The target starts as zeros and the source holds 0x41, so a zero
                            // first byte shows that nothing was copied before the refusal.
                            uint8_t out[5] = {};
                            return !c.Read_Bytes(out, 5) && out[0] == 0;
                        }}),
    [](const auto& info) { return info.param.name; });

TEST(Stream_Cursor, TakeHandsOutABoundedPart) {
    const uint8_t bytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    Stream_Cursor cursor(bytes, sizeof bytes);
    // The part gets bytes 0 to 5 and the cursor moves on to byte 6. The first int uses 4 of the
    // part's bytes and leaves 2, too few for another. That failure stays with the part, since the
    // two cursors share bytes but no state.
    Stream_Cursor part = cursor.Take(6);
    EXPECT_EQ(Read_Int(part), 1);
    EXPECT_EQ(Read_Int(part), 0) << "the part ends inside the second int";
    EXPECT_TRUE(part.Failed);
    EXPECT_FALSE(cursor.Failed);
    EXPECT_EQ(cursor.Remaining(), 6u);
}

TEST(Stream_Cursor, EmptyCursorIsAtEnd) {
    Stream_Cursor cursor;
    EXPECT_TRUE(cursor.At_End());
    // A cursor without a buffer has to refuse on its bounds alone, before it touches an address.
    EXPECT_EQ(Read_Int(cursor), 0);
    EXPECT_TRUE(cursor.Failed);
}

TEST(Stream_Cursor, StoresAreLittleEndian) {
    uint8_t bytes[4];
    Store_Int(bytes, -2);
    // As 32 bits, -2 is 0xFFFFFFFE, so the lowest byte 0xFE comes first.
    EXPECT_EQ(bytes[0], 0xFE);
    EXPECT_EQ(bytes[3], 0xFF);
    Store_Uint(bytes, 0x01020304);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(Load_Uint(bytes), 0x01020304u);
}
