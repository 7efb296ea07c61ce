// The exporter's value readers and the names it derives: binary model names, side-file and .ann
// endings, and words with and without quotes.
#include "Landshaper/export/value_readers.h"

#include <gtest/gtest.h>

#include "stream_fixture.h"
#include "util/text_file.h"
#include "util/token_stream.h"

namespace {

TEST(Export_Names, BinaryModelNames) {
    struct Case {
        const char* mesh;
        const char* model;
    };
    // Only a dot after the last slash or backslash starts an ending: v1.2\tank has none there, so
    // .m is appended and the folder name stays whole. With several dots the last one counts, and a
    // bare dot at the end is replaced too. An empty name stays empty instead of becoming ".m".
    const Case cases[] = {
        {"tank.x", "tank.m"},
        {"TANK.X", "TANK.m"},
        {"tank.lod1.x", "tank.lod1.m"},
        {"tank", "tank.m"},
        {"parts\\tank", "parts\\tank.m"},
        {"v1.2\\tank", "v1.2\\tank.m"},
        {"v1.2/tank.x", "v1.2/tank.m"},
        {"tank.", "tank.m"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Binary_Model_Name(c.mesh), c.model) << c.mesh;
}

TEST(Export_Names, EndingsReplaceTheLastCharacters) {
    EXPECT_EQ(Replace_Ending("outpost.wld", 3, "ANN"), "outpost.ANN");
    EXPECT_EQ(Replace_Ending("walk05.x", 1, "B"), "walk05.B");
    EXPECT_EQ(Replace_Ending("tank.ani", 3, "ECY"), "tank.ECY");
    // The count is taken from the end without looking for a dot. A name shorter than the count is
    // replaced whole.
    EXPECT_EQ(Replace_Ending("ab", 3, "ANN"), "ANN");
}

TEST(Export_Values, WordsAndTheirQuotes) {
    struct Case {
        const char* text;
        const char* word;
        const char* unquoted;
    };
    // A word ends at white space even inside quotes, so "two words" gives only its first half.
    // Unquoting depends on an opening quote: tail" has none and keeps its last character.
    const Case cases[] = {
        {"  plain rest", "plain", "plain"},
        {"\"quoted\" rest", "\"quoted\"", "quoted"},
        {"\"two words\"", "\"two", "two"},
        {"\"\"", "\"\"", ""},
        {"\"", "\"", ""},
        {"tail\"", "tail\"", "tail\""},
        {"\n\t", "", ""},
    };
    for (const Case& c : cases) {
        Text_File file;
        file.Open_Text(c.text);
        EXPECT_EQ(Read_Word(file), c.word) << c.text;
        // Opened again because the first read has moved past the word.
        file.Open_Text(c.text);
        EXPECT_EQ(Read_Unquoted_Word(file), c.unquoted) << c.text;
    }
}

TEST(Export_Values, NumbersAsTheirConversionsReadThem) {
    Text_File file;
    // The readers below take these values in turn from one position, so their order must match the
    // text. Integers follow their prefix: 0x10 is 16 and 010 is octal 8. The hexadecimal readers
    // need no prefix.
    file.Open_Text(" = 2.5 0x10 010 = ff 1F = -7 junk");
    Token_Stream out;
    EXPECT_EQ(Read_Float_After_Equals(file, out), 4u);
    Read_Int(file, out);
    Read_Int(file, out);
    Read_Hex_After_Equals(file, out);
    Read_Hex(file, out);
    Read_Int_After_Equals(file, out);
    Read_Float(file, out);  // "junk" is no number: 0
    EXPECT_EQ(
        export_test::Hex_Words(out.Bytes()),
        export_test::Hex_Words(export_test::Stream_Fixture("f:2.5 16 8 0xFF 0x1F -7 f:0", {})));
}

}  // namespace
