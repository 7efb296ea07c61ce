/*
 * Checks the writer of token streams against the cursor that reads them back. A section is a
 * token, a CRC, a length and its content, where the length counts its own four bytes and the CRC
 * covers the length and what follows it. Because both are known only at the end, beginning a block
 * gives a mark that has to be handed to the matching end call. Reading tests the length and the
 * CRC before it hands out the content as a cursor of its own, and a refused block leaves the
 * reading position where it was.
 */
#include "util/token_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "util/crc32.h"

namespace {

constexpr int32_t SURFACES = 210;  // any section token
constexpr int32_t COUNT = 211;
constexpr int32_t NAME = 215;
constexpr int32_t OBJECT_HEADER = 53;

// Builds the smallest section used here, 20 bytes: token, CRC, length, open token, and the close
// token that End_Section adds. The tests below damage or cut copies of it.
std::vector<uint8_t> Open_Brace_Section() {
    Token_Stream stream;
    size_t mark = stream.Begin_Section(SURFACES);
    stream.Write_Int(TOKEN_OPEN_BLOCK);
    stream.End_Section(mark);
    return stream.Bytes();
}

}  // namespace

// Writes of every size, short ones into the room made ahead and long ones appended whole, give
// the bytes written in order, also after the bytes were looked at or taken in between.
TEST(Token_Stream, WritesOfEverySizeKeepTheirOrder) {
    Token_Stream stream;
    std::vector<uint8_t> expected;
    // Builds the expected bytes by shifting, lowest byte first, so they depend neither on the
    // stream's own code nor on the byte order of the machine.
    auto little_endian = [&](uint64_t bits, int size) {
        for (int i = 0; i < size; ++i) expected.push_back(uint8_t(bits >> (8 * i)));
    };
    for (int round = 0; round < 300; ++round) {
        stream.Write_Int(-round);
        little_endian(uint32_t(-round), 4);
        stream.Write_Double(round + 0.25);
        double value = round + 0.25;
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        little_endian(bits, 8);
        stream.Write_Float(0.5f);
        // 0x3F000000 is the bit pattern of 0.5f.
        little_endian(0x3F000000u, 4);
        // The length walks through the range from 0 to 599: round 0 gives an empty run, round 1
        // gives 7 bytes and round 86 wraps round to 2. An empty vector may answer null from
        // data(), which the stream has to accept with a size of 0.
        std::vector<uint8_t> run(size_t(round * 7 % 600), uint8_t(round));
        stream.Write_Bytes(run.data(), run.size());
        expected.insert(expected.end(), run.begin(), run.end());
        stream.Write_String("ab");
        expected.insert(expected.end(), {'a', 'b', 0});
        ASSERT_EQ(stream.Size(), expected.size());
        // The bytes are looked at only in rounds 7, 57 and so on, so that many writes pile up in
        // between and a look in the middle is followed by more writes.
        if (round % 50 == 7) {
            ASSERT_EQ(stream.Bytes(), expected) << round;
        }
    }
    EXPECT_EQ(stream.Bytes(), expected);
    EXPECT_EQ(stream.Take_Bytes(), expected);
    EXPECT_EQ(stream.Size(), 0u);
    // Taking the bytes leaves an empty stream that can be written again, starting at its first
    // byte.
    stream.Write_Int(5);
    EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{5, 0, 0, 0}));
    stream.Clear();
    EXPECT_TRUE(stream.Bytes().empty());
}

// A stream of the size reserved grows once: short writes up to its very end stay in the
// reserved bytes, and the bytes are the ones written.
TEST(Token_Stream, ReservedStreamIsNeverMoved) {
    for (size_t words : {1u, 63u, 64u, 65u, 1000u}) {
        Token_Stream stream;
        stream.Reserve(4 * words);
        // The address is taken before the first write. If it is still the same after the last one,
        // the buffer was not reallocated on the way.
        const uint8_t* start = stream.Bytes().data();
        for (size_t i = 0; i < words; ++i) stream.Write_Int(int32_t(i));
        const std::vector<uint8_t>& bytes = stream.Bytes();
        EXPECT_EQ(bytes.data(), start) << words;
        ASSERT_EQ(bytes.size(), 4 * words);
        for (size_t i = 0; i < words; ++i) EXPECT_EQ(Load_Uint(bytes.data() + 4 * i), uint32_t(i));
    }
}

TEST(Token_Stream, SectionOfOnlyAnOpenBraceHasLengthTwelve) {
    std::vector<uint8_t> bytes = Open_Brace_Section();
    ASSERT_EQ(bytes.size(), 4u + 4u + 12u);
    Stream_Cursor cursor(bytes.data(), bytes.size());
    EXPECT_EQ(Read_Int(cursor), SURFACES);
    uint32_t crc = Read_Uint(cursor);
    // After token and CRC the cursor stands on the length field. The checks use that position
    // directly and must come before the next read moves it.
    EXPECT_EQ(Load_Uint(cursor.Position), 12u);
    EXPECT_EQ(crc, Compute_CRC32(cursor.Position, 12)) << "the CRC covers the length field";
    // The length is 4 for itself, 4 for the open token and 4 for the close token.
    EXPECT_EQ(Read_Int(cursor), 12);
    EXPECT_EQ(Read_Int(cursor), TOKEN_OPEN_BLOCK);
    EXPECT_EQ(Read_Int(cursor), TOKEN_CLOSE_BLOCK);
}

TEST(Token_Stream, ValuesAreUnpaddedAndReadBack) {
    Token_Stream stream;
    size_t mark = stream.Begin_Section(SURFACES);
    stream.Write_Int(TOKEN_OPEN_BLOCK);
    stream.Write_Int(NAME);
    stream.Write_String("Mud");
    stream.Write_Int(COUNT);
    stream.Write_Int(3);
    // A colour is written as three ints, which are read back one by one below.
    stream.Write_Colour(10, 20, 30);
    stream.Write_Float(0.5f);
    stream.Write_Double(2.25);
    stream.End_Section(mark);
    stream.End_Stream();

    const std::vector<uint8_t>& bytes = stream.Bytes();
    Stream_Cursor cursor(bytes.data(), bytes.size());
    ASSERT_EQ(Read_Int(cursor), SURFACES);
    Stream_Cursor content;
    // On success content covers what follows the length field up to and including the close token,
    // here 48 bytes for a length of 52. The outer cursor moves past the whole block, which puts it
    // on the end token.
    ASSERT_TRUE(Read_Checked_Block(cursor, content));
    EXPECT_EQ(Read_Int(content), TOKEN_OPEN_BLOCK);
    EXPECT_EQ(Read_Int(content), NAME);
    EXPECT_STREQ(Read_String(content), "Mud");
    EXPECT_EQ(Read_Int(content), COUNT) << "the int right after the text's NUL";
    EXPECT_EQ(Read_Int(content), 3);
    EXPECT_EQ(Read_Int(content), 10);
    EXPECT_EQ(Read_Int(content), 20);
    EXPECT_EQ(Read_Int(content), 30);
    EXPECT_EQ(Read_Float(content), 0.5f);
    EXPECT_EQ(Read_Double(content), 2.25);
    EXPECT_EQ(Read_Int(content), TOKEN_CLOSE_BLOCK);
    EXPECT_TRUE(content.At_End());
    EXPECT_TRUE(content.Ok());
    EXPECT_EQ(Read_Int(cursor), TOKEN_END_OF_STREAM);
    EXPECT_TRUE(cursor.At_End());
}

// Every byte from the length field to the closing token is guarded; the section token is not.
TEST(Token_Stream, AnyChangeInsideTheCheckedBytesRefusesTheSection) {
    std::vector<uint8_t> good = Open_Brace_Section();
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> bytes = good;
        // Flips one bit. In the CRC or the content this makes the two disagree; in the length
        // field it gives a larger number, such as 12 becoming 28, which no longer fits the 16
        // bytes left.
        bytes[i] ^= 0x10;
        Stream_Cursor cursor(bytes.data(), bytes.size());
        // Steps over the section token, which the reader of the block does not look at. That is
        // why changes in bytes 0 to 3 are accepted.
        Read_Int(cursor);
        Stream_Cursor before = cursor;
        Stream_Cursor content;
        bool accepted = Read_Checked_Block(cursor, content);
        EXPECT_EQ(accepted, i < 4) << "byte " << i;
        if (!accepted) {
            EXPECT_EQ(cursor.Position, before.Position) << "a refused section reads nothing";
        }
    }
}

struct Bad_Length_Case {
    const char* name;
    uint32_t length;
    friend void PrintTo(const Bad_Length_Case& c, std::ostream* os) { *os << c.name; }
};

class Token_Stream_Bad_Length : public ::testing::TestWithParam<Bad_Length_Case> {};

// A length that lies is refused even when the CRC is made to match what it claims.
TEST_P(Token_Stream_Bad_Length, IsRefusedWithoutOverrun) {
    const uint32_t length = GetParam().length;
    std::vector<uint8_t> bytes(8 + 8);  // CRC, length and 8 content bytes
    Store_Uint(bytes.data() + 4, length);
    // The CRC is made over as many bytes as claimed but at most the 12 that exist, so the test
    // itself stays inside the buffer. For 0 and 3 the CRC fits the claim exactly, and only a check
    // of the length can refuse it.
    size_t covered = std::min<size_t>(length, bytes.size() - 4);
    Store_Uint(bytes.data(), Compute_CRC32(bytes.data() + 4, covered));
    Stream_Cursor cursor(bytes.data(), bytes.size());
    Stream_Cursor content;
    EXPECT_FALSE(Read_Checked_Block(cursor, content));
    EXPECT_EQ(cursor.Position, bytes.data());
}

// The true length would be 12. Zero and 3 are shorter than the length field itself, 13 is one more
// than there is, and the last two are very large unsigned numbers that turn negative when taken as
// signed.
INSTANTIATE_TEST_SUITE_P(Cases, Token_Stream_Bad_Length,
                         ::testing::Values(Bad_Length_Case{"Zero", 0}, Bad_Length_Case{"Three", 3},
                                           Bad_Length_Case{"OneTooLong", 13},
                                           Bad_Length_Case{"Huge", 0xFFFFFFF0u},
                                           Bad_Length_Case{"Negative", 0x80000000u}),
                         [](const auto& info) { return info.param.name; });

TEST(Token_Stream, TruncatedHeadersAreRefused) {
    std::vector<uint8_t> good = Open_Brace_Section();
    for (size_t size = 4; size < good.size(); ++size) {
        // The section token is left out, so the pieces run from 0 to 15 of the block's 16 bytes
        // and end inside the CRC, the length or the content.
        std::vector<uint8_t> bytes(good.begin() + 4, good.begin() + size);
        Stream_Cursor cursor(bytes.data(), bytes.size());
        Stream_Cursor content;
        EXPECT_FALSE(Read_Checked_Block(cursor, content)) << size;
    }
}

TEST(Token_Stream, PlacedObjectSectionCarriesMinusOneThenItsOwnBlock) {
    Token_Stream stream;
    size_t mark = stream.Begin_Placed_Object(OBJECT_HEADER);
    stream.Write_Int(TOKEN_OPEN_BLOCK);
    stream.Write_Int(NAME);
    stream.Write_String("tank.stf");
    stream.End_Section(mark);

    std::vector<uint8_t> bytes = stream.Bytes();
    Stream_Cursor cursor(bytes.data(), bytes.size());
    EXPECT_EQ(Read_Int(cursor), OBJECT_HEADER);
    // Looks ahead on a copy, because Read_Placed_Object_Block expects the cursor in front of the
    // two -1 words and steps over them itself.
    Stream_Cursor peek = cursor;
    EXPECT_EQ(Read_Int(peek), -1);
    EXPECT_EQ(Read_Int(peek), -1);
    Stream_Cursor content;
    ASSERT_TRUE(Read_Placed_Object_Block(cursor, content));
    EXPECT_EQ(Read_Int(content), TOKEN_OPEN_BLOCK);
    EXPECT_EQ(Read_Int(content), NAME);
    EXPECT_STREQ(Read_String(content), "tank.stf");
    EXPECT_EQ(Read_Int(content), TOKEN_CLOSE_BLOCK);
    EXPECT_TRUE(cursor.At_End());

    // The two -1 words are not tested; the block after them is.
    bytes[4] = 0;
    Stream_Cursor again(bytes.data() + 4, bytes.size() - 4);
    EXPECT_TRUE(Read_Placed_Object_Block(again, content));
    // Changes the close token, the last thing the CRC covers. The refusal must also take back the
    // step over the two words, so the position is again the one before them.
    bytes.back() ^= 1;
    Stream_Cursor broken(bytes.data() + 4, bytes.size() - 4);
    EXPECT_FALSE(Read_Placed_Object_Block(broken, content));
    EXPECT_EQ(broken.Position, bytes.data() + 4);
}

TEST(Token_Stream, FileBlockCoversLengthAndPayload) {
    // The binary model and animation files: {CRC, L, L - 4 payload bytes}, no closing token.
    Token_Stream stream;
    size_t mark = stream.Begin_Checked_Block();
    stream.Write_String("hull.m");
    stream.End_Checked_Block(mark);
    const std::vector<uint8_t>& bytes = stream.Bytes();
    // The length field counts itself, 4 bytes, and "hull.m" with its NUL, 7 bytes.
    EXPECT_EQ(Load_Uint(bytes.data() + 4), 4u + 7u);
    Stream_Cursor cursor(bytes.data(), bytes.size());
    Stream_Cursor payload;
    ASSERT_TRUE(Read_Checked_Block(cursor, payload));
    EXPECT_STREQ(Read_String(payload), "hull.m");
    // No close token is added to such a block, so the payload ends right after the text.
    EXPECT_TRUE(payload.At_End());
}

TEST(Token_Stream, NullTextIsWrittenEmpty) {
    Token_Stream stream;
    // A null text becomes a lone NUL, the same byte as for "", so a reader still finds a
    // terminated text in its place.
    stream.Write_String(nullptr);
    ASSERT_EQ(stream.Size(), 1u);
    EXPECT_EQ(stream.Bytes()[0], 0);
}
