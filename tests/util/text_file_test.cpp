// The formatted reads that readers use between keywords.
#include "util/text_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The shared scans, eight bytes at a time, against the same scans byte by byte: from every
// position of texts whose runs of spaces, other white space, control characters and high bytes
// fall on every place of an eight-byte piece.
TEST(TextScans, SkipAndFindAnswerAsByteByByteScans) {
    // The text with NULs inside is given its length of 14, as it would otherwise end at the first
    // one. The scans are bounded by the end pointer and must pass over a NUL like another
    // character.
    const std::string texts[] = {
        "",
        " ",
        "a",
        "        x",
        "       \tx",
        "          \n\n  \r\n\v\f y",
        "word\x01with\x7f controls\x1f end",
        "\xff\xa0\x85 high\x80\211bytes  ",  // \211 is 0x89: a hex escape would take the b
        "exactly8  exactly16exactly16       ",
        std::string("nul\0inside  \0 ", 14),
        "Object_position:\t3960.000;10.000;0.000;\n      Object_Rotation:",
        std::string(40, ' ') + "z" + std::string(17, '\t') + "long_word_without_any_space_at_all",
    };
    // The start runs up to and including the size of the text, so the empty range is tried for
    // each text as well.
    for (const std::string& text : texts)
        for (size_t from = 0; from <= text.size(); ++from) {
            const char* begin = text.data() + from;
            const char* end = text.data() + text.size();
            const char* spaces = begin;
            while (spaces != end && *spaces == ' ') ++spaces;
            // The cast matters where char is signed: a high byte such as 0xFF would otherwise
            // reach the test as a negative number.
            const char* blank = begin;
            while (blank != end && Is_Text_Space(static_cast<unsigned char>(*blank))) ++blank;
            const char* word = begin;
            while (word != end && !Is_Text_Space(static_cast<unsigned char>(*word))) ++word;
            // All three answer the end pointer when the range runs out first, so a caller has to
            // compare with the end before reading the character there.
            ASSERT_EQ(Skip_Spaces(begin, end), spaces) << '"' << text << "\" from " << from;
            ASSERT_EQ(Skip_Text_Space(begin, end), blank) << '"' << text << "\" from " << from;
            ASSERT_EQ(Find_Text_Space(begin, end), word) << '"' << text << "\" from " << from;
        }
}

TEST(TextFileScan, TriplesWithSeparators) {
    Text_File file;
    file.Open_Text("  1.5;2;-3e1; rest");
    double x = 0, y = 0, z = 0;
    // The third separator is part of the format and is consumed too, so the next read starts at
    // the space before "rest".
    EXPECT_EQ(file.Scan("%lf;%lf;%lf;", &x, &y, &z), 3);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(z, -30.0);
    char word[16];
    // The width leaves one of the 16 places for the NUL.
    EXPECT_EQ(file.Scan("%15s", word), 1);
    EXPECT_STREQ(word, "rest");
    EXPECT_EQ(file.Scan("%15s", word), -1) << "end of file before the first conversion";
}

// The format-free reads of a word and of numbers with separators read as Scan does: the same
// values stored, the same count answered and the same place reached, whole or cut short.
TEST(TextFileScan, WordAndNumberReadsAnswerAsTheFormats) {
    // Besides whole triples, the texts stop early in different ways: at the end, at a letter, at a
    // wrong separator or at a missing one. "1;x;3;", for example, gives one value and leaves the
    // others untouched.
    const std::string texts[] = {
        "",
        "   ",
        "1;2;3;",
        " 1.5 ;2;3;",
        "\t3960.000;10.000;0.000;\n  next",
        "-0.5;+7.25;1e3;4;5;",
        "1;2",
        "1;2;",
        "1;x;3;",
        "1,2,3,",
        "nan;inf;-0;",
        "0x10;.5;5.;",
        "Object_position:\t40.000;11.000;0.000;",
        "label",
        "label   ",
        "label 1;2;3;4;",
        "12345678901234567890;0.1000000000000000055511151231257827;7;",
    };
    for (const std::string& text : texts) {
        // Three and four values are tried on the same text, so a triple is read once in full and
        // once cut short by the end.
        for (int count : {3, 4}) {
            Text_File formatted, direct;
            formatted.Open_Text(text);
            direct.Open_Text(text);
            // Both arrays start at -1, so a value stored by only one of the two reads stands out.
            double expected[4] = {-1, -1, -1, -1}, values[4] = {-1, -1, -1, -1};
            const int answer =
                count == 3
                    ? formatted.Scan("%lf;%lf;%lf;", &expected[0], &expected[1], &expected[2])
                    : formatted.Scan("%lf;%lf;%lf;%lf;", &expected[0], &expected[1], &expected[2],
                                     &expected[3]);
            EXPECT_EQ(direct.Scan_Doubles(values, count, ';'), answer) << '"' << text << '"';
            EXPECT_EQ(direct.Position(), formatted.Position()) << '"' << text << '"';
            // The bits are compared because nan is not equal to itself and -0 equals 0 under ==.
            // All four places are checked even for three values, to catch a write past the count.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(std::memcmp(&values[i], &expected[i], sizeof(double)), 0)
                    << '"' << text << "\" value " << i;
        }
        Text_File formatted, direct;
        formatted.Open_Text(text);
        direct.Open_Text(text);
        double expected[3] = {-1, -1, -1}, values[3] = {-1, -1, -1};
        formatted.Scan("%*s%lf;%lf;%lf;", &expected[0], &expected[1], &expected[2]);
        // A format stops at its first failed conversion, so without a word to skip the numbers
        // must not be tried either.
        if (direct.Skip_Word()) direct.Scan_Doubles(values, 3, ';');
        EXPECT_EQ(direct.Position(), formatted.Position()) << '"' << text << '"';
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::memcmp(&values[i], &expected[i], sizeof(double)), 0)
                << '"' << text << "\" value " << i;
    }
}

TEST(TextFileScan, IntegersAndFailures) {
    Text_File file;
    file.Open_Text("0x10 017 -8 12abc x 7");
    int a = 0, b = 0, c = 0, d = 0;
    // %i takes the base from the prefix, so 0x10 is 16 and 017 is octal 15, while %d reads decimal
    // only.
    EXPECT_EQ(file.Scan("%i %i %d", &a, &b, &c), 3);
    EXPECT_EQ(a, 16);
    EXPECT_EQ(b, 15);
    EXPECT_EQ(c, -8);
    EXPECT_EQ(file.Scan("%d", &d), 1);
    EXPECT_EQ(d, 12);
    d = 99;
    // The failed conversion consumes none of the letters and leaves the variable alone, so the
    // word read further down still gets all of "abc".
    EXPECT_EQ(file.Scan("%d", &d), 0) << "letters are no number";
    EXPECT_EQ(d, 99);
    char word[8];
    EXPECT_EQ(file.Scan("%7s", word), 1);
    EXPECT_STREQ(word, "abc");
    // The suppressed word "x" is skipped but not counted, so the answer is 1.
    EXPECT_EQ(file.Scan("%*s %d", &d), 1);
    EXPECT_EQ(d, 7);
}

TEST(TextFileScan, FloatsWidthsLiteralsAndCharacters) {
    Text_File file;
    file.Open_Text("2.25 123456 ab;cd 99999999999");
    float f = 0;
    int whole = 0, rest = 0;
    // The width of 3 splits 123456 into 123 and 456 with no separator between them.
    EXPECT_EQ(file.Scan("%f %3d%d", &f, &whole, &rest), 3);
    EXPECT_EQ(f, 2.25f);
    EXPECT_EQ(whole, 123);
    EXPECT_EQ(rest, 456);
    char two[2];
    // %c does not skip white space, so the format needs its leading space. It also writes no NUL,
    // which is why two places are enough and the text is built with an explicit length.
    EXPECT_EQ(file.Scan(" %2c;", two), 1);
    EXPECT_EQ(std::string(two, 2), "ab");
    char word[4];
    EXPECT_EQ(file.Scan("%3s", word), 1);
    EXPECT_STREQ(word, "cd");
    int big = 0;
    EXPECT_EQ(file.Scan("%d", &big), 1);
    EXPECT_EQ(big, 2147483647) << "beyond the int range the value is clamped";
}

TEST(TextFileScan, LiteralMismatchStopsAndWordNeedsAWidth) {
    Text_File file;
    file.Open_Text("1,2 word");
    int a = 0, b = 0;
    // The comma does not match the semicolon, so scanning ends with one value stored and the comma
    // still unread.
    EXPECT_EQ(file.Scan("%d;%d", &a, &b), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(file.Peek(), ',');
    file.Get();
    int used = 0;
    // %n stores the characters consumed by this call, not the position in the text, and does not
    // add to the count answered.
    EXPECT_EQ(file.Scan("%d%n", &b, &used), 1);
    EXPECT_EQ(used, 1);
    char word[8];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    EXPECT_EQ(file.Scan("%s", word), 0) << "a word without a width could overrun the buffer";
#pragma GCC diagnostic pop
}

TEST(TextFile, CharacterReadsStopAtTheEnds) {
    Text_File file("ab", 2);
    file.Unget();
    EXPECT_EQ(file.Get(), 'a');
    EXPECT_EQ(file.Get(), 'b');
    EXPECT_EQ(file.Get(), -1);
    EXPECT_TRUE(file.At_End());
    // The read that answered -1 did not move the position, so one step back lands on 'b'. Likewise
    // the Unget at the very start had nothing to undo.
    file.Unget();
    EXPECT_EQ(file.Peek(), 'b');
}

}  // namespace
