// The tokenizer over small tables: keywords, values, quotes, braces, line ends, unknown words
// and files that end in the middle of things.
#include "util/keyword_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "util/fileio.h"

namespace {

// Tokens and texts may repeat. Script_File and ScriptFile: are two spellings of 161, while the
// later path can't be reached, because lookup ignores case and the first entry wins. The entry
// with the null text ends the table.
const Keyword Test_Keywords[] = {
    {"}", 1},
    {"{", 2},
    {"Mission_Name:", 25},
    {"World_Status", 28},
    {"Fog_Min:", 29},
    {"Fog_Max:", 30},
    {"Script_File", 161},
    {"Path", 203},
    {"ScriptFile:", 161},
    {"path", 999},
    {nullptr, 0},
};
// A table that lists the line end, as a line-oriented file kind would.
const Keyword Line_Keywords[] = {{"}", 1}, {"{", 2}, {"\n", 40}, {"Vertex", 205}, {nullptr, 0}};
// The braces numbered as the .x model table numbers them.
const Keyword Model_Keywords[] = {{"}", 1}, {"{", 0}, {"Frame", 4}, {"Mesh", 5}, {nullptr, 0}};

// Runs a script of reads over input: 'T' takes Next_Token, 'V' takes Read_Value, and answers
// what they gave, tokens as numbers and values in brackets.
std::string Run_Script(const Keyword* keywords, const std::string& input, const char* script) {
    // The table and the file are separate: the file holds the reading position, so tokens and
    // values can be read in turn from the same text.
    Keyword_Table table(keywords);
    Text_File file;
    file.Open_Text(input);
    std::string result;
    for (const char* step = script; *step; ++step) {
        if (!result.empty()) result += ' ';
        if (*step == 'T') result += std::to_string(table.Next_Token(file));
        else result += "[" + Keyword_Table::Read_Value(file) + "]";
    }
    return result;
}

// The script has one letter for each read and expected has one item for each letter. A 0 stands
// for the end of the input, as unknown words are passed over without a result.
struct Tokenizer_Case {
    const char* name;
    std::string input;
    const char* script;
    const char* expected;
};

// A brace counts by itself at the start of a word or as the last character of a value, but not at
// the end of a keyword. World_Status{ is thus one unknown word, while 12} gives the value 12 and
// then token 1. Of abc}} only the last brace is split off, which leaves abc} as the value.
TEST(KeywordTable, TokenizerCases) {
    // Letters differ from their other case by 0x20, and so do @ and `, [ and {, and _ and 0x7F.
    // The cases with these characters fail if the comparison folds that bit for anything but
    // letters. The word of 128 characters followed by Fog_Min: checks that a long word is not cut,
    // as its tail would then be taken for a keyword.
    const Tokenizer_Case cases[] = {
        {"keyword then brace", "World_Status {", "TTT", "28 2 0"},
        {"brace attached to keyword is one unknown word", "World_Status{ Fog_Min: 1", "TVT",
         "29 [1] 0"},
        {"case is ignored", "fOG_mIN: 3", "TV", "29 [3]"},
        {"end right after a keyword", "Fog_Min:", "TT", "29 0"},
        {"unknown words are skipped", "hello there Fog_Max: x", "TT", "30 0"},
        {"quoted value", "Mission_Name: \"My Mission\" }", "TVT", "25 [My Mission] 1"},
        {"quote cut short by a brace", "Mission_Name: \"abc}", "TVTT", "25 [abc] 1 0"},
        {"number followed directly by a brace", "Fog_Min: 12}", "TVTT", "29 [12] 1 0"},
        {"value starting with a point is empty", "Fog_Min: .5 Fog_Max:", "TVT", "29 [] 30"},
        {"value starting with plus is empty", "Fog_Min: +5 }", "TVT", "29 [] 1"},
        {"negative number", "Fog_Min: -3.5", "TV", "29 [-3.5]"},
        {"quoted value over two lines joins them", "\"ab\r\ncd\tef\"", "V", "[abcdef]"},
        {"CR LF line ends", "Fog_Min:\r\n5\r\n}\r\n", "TVTT", "29 [5] 1 0"},
        {"LF line ends", "Fog_Min:\n5\n}\n", "TVTT", "29 [5] 1 0"},
        {"end inside a quoted value", "Mission_Name: \"never closed", "TVT", "25 [never closed] 0"},
        {"end inside a word value", "Fog_Min: 12", "TVT", "29 [12] 0"},
        {"value at the end of the file", "Fog_Min:   \r\n ", "TVT", "29 [] 0"},
        {"closing brace starts a word", "}abc Fog_Max:", "TT", "1 30"},
        {"opening brace starts a word", "{World_Status", "TTT", "2 28 0"},
        {"two braces at the end of a value", "Fog_Min: abc}}", "TVTT", "29 [abc}] 1 0"},
        {"braces inside quotes are text", "\"a{b\" }", "VT", "[a{b] 1"},
        {"text after a closing quote is the next word", "\"a\"Fog_Min: Fog_Min:", "VT", "[a] 29"},
        {"first entry of a text wins", "PATH path", "TT", "203 203"},
        {"second spelling of a token", "scriptfile:", "T", "161"},
        {"line ends are white space in other tables", "\n\n Fog_Max:", "T", "30"},
        {"word of 128 characters is skipped whole",
         std::string(128, 'a') + "Fog_Min: Fog_Max:", "T", "30"},
        {"bytes above 127 pass quoted, but start no word value",
         "Mission_Name: \"\xE9t\xE9\" \xC3\xA9 a\xC3\xA9", "TVVTV", "25 [\xE9t\xE9] [] 0 []"},
        {"empty file", "", "TV", "0 []"},
        {"long keyword in capitals", "MISSION_NAME: x", "T", "25"},
        {"only letters fold: bytes next to them differ", "Mission\x7FName: mission_name;", "T",
         "0"},
        {"only letters fold: @ is not `, [ is not {", "Mission_N@me: World[Status", "T", "0"},
        {"bytes above 127 never fold", "Mission_N\xC1me: Mission_Name:", "T", "25"},
        {"control characters belong to the word",
         "Mission_Name:\x01\x1F Fog_Min:\x0B"
         "Fog_Max:",
         "TT", "29 30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run_Script(Test_Keywords, c.input, c.script), c.expected) << c.name;
}

TEST(KeywordTable, LineEndIsATokenWhereListed) {
    // Reading the value 2 stops before the line end, which is then returned as token 40. CR LF
    // gives one token, not two.
    EXPECT_EQ(Run_Script(Line_Keywords, "Vertex 1 2\r\nVertex\n", "TVVTTTT"),
              "205 [1] [2] 40 205 40 0");
}

TEST(KeywordTable, ModelTableNumbersTheOpeningBraceZero) {
    Keyword_Table table(Model_Keywords);
    Text_File file;
    file.Open_Text("Frame Root {\n Mesh {\n } }");
    EXPECT_EQ(table.Next_Token(file), 4);
    // Root is not in the table and is skipped, so this 0 comes from the brace.
    EXPECT_EQ(table.Next_Token(file), 0);
    EXPECT_FALSE(file.At_End()) << "a 0 for the brace is told from the end by the position";
    EXPECT_EQ(table.Next_Token(file), 5);
    EXPECT_EQ(table.Next_Token(file), 0);
    EXPECT_EQ(table.Next_Token(file), 1);
    EXPECT_EQ(table.Next_Token(file), 1);
    EXPECT_EQ(table.Next_Token(file), 0);
    // The same 0 now means the end. A reader of such a table has to ask At_End before it takes 0
    // for a brace.
    EXPECT_TRUE(file.At_End());
}

TEST(KeywordTable, FindKeywordAndKeywordText) {
    Keyword_Table table(Test_Keywords);
    // The closing null entry is not counted.
    EXPECT_EQ(table.Count(), 10);
    const Keyword* entry = nullptr;
    ASSERT_EQ(table.Find_Keyword("fog_max:", &entry), 1);
    EXPECT_EQ(entry, &Test_Keywords[5]);
    ASSERT_EQ(table.Find_Keyword("path", &entry), 1);
    EXPECT_EQ(entry->Token, 203) << "the first of two texts equal but for case";
    // Texts have to match over their whole length: without its colon the word is not Fog_Min:.
    EXPECT_EQ(table.Find_Keyword("Fog_Min", &entry), 0);
    EXPECT_EQ(table.Find_Keyword("", &entry), 0);
    EXPECT_STREQ(table.Keyword_Text(161), "Script_File")
        << "the first entry of a token listed twice";
    EXPECT_STREQ(table.Keyword_Text(2), "{");
    EXPECT_EQ(table.Keyword_Text(12345), nullptr);
}

// Keywords of every length around the eight-character pieces of the lookup, in every letter
// case and with one character changed at each place, are found exactly as comparing the texts
// character by character finds them.
TEST(KeywordTable, LookupAgreesWithCharacterComparison) {
    // The lengths run through 7, 8 and 9 and through 15, 16 and 17, on both sides of one and two
    // full pieces. The last two texts both have 18 characters and share their first seven, so a
    // lookup that compares only the beginning would mix them up.
    const char* texts[] = {"a",
                           "ab",
                           "abc_",
                           "Seven_7",
                           "Eight_8!",
                           "Nine_999:",
                           "Fifteen_chars__",
                           "Sixteen_chars___",
                           "Seventeen_chars__",
                           "x\x80\xc9Z",
                           "Object_World_State",
                           "Object_Quaternion:"};
    std::vector<Keyword> entries;
    // Tokens start at 100, so none can be mistaken for the 0 that means not found.
    for (size_t i = 0; i < std::size(texts); ++i)
        entries.push_back({texts[i], Keyword_Token(100 + i)});
    entries.push_back({nullptr, 0});
    Keyword_Table table(entries.data());
    // The plain reference that the fast lookup is held to: equal length, then character by
    // character without regard to case, and the first match wins. The casts matter because tolower
    // is undefined for negative char values.
    auto expected_entry = [&](const std::string& word) -> const Keyword* {
        for (const Keyword& entry : entries) {
            if (!entry.Text || std::strlen(entry.Text) != word.size()) continue;
            bool same = true;
            for (size_t i = 0; i < word.size(); ++i)
                same = same && std::tolower(static_cast<unsigned char>(word[i])) ==
                                   std::tolower(static_cast<unsigned char>(entry.Text[i]));
            if (same) return &entry;
        }
        return nullptr;
    };
    for (const char* text : texts) {
        std::vector<std::string> words = {text};
        std::string upper = text, lower = text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        words.push_back(upper);
        words.push_back(lower);
        // The replacements are a letter, two pairs that differ only in the case bit, and a control
        // character. Whether the changed word still matches is left to the reference.
        for (size_t at = 0; at < lower.size(); ++at)
            for (char other : {'q', '@', '[', '`', '{', '\x01'}) {
                std::string changed = lower;
                changed[at] = other;
                words.push_back(changed);
            }
        // One character more and one fewer at the front; for the text "a" the shorter word is
        // empty and must not be found.
        words.push_back(lower + "z");
        words.push_back(lower.substr(1));
        for (const std::string& word : words) {
            const Keyword* found = nullptr;
            const int hit = table.Find_Keyword(word.c_str(), &found);
            const Keyword* expected = expected_entry(word);
            ASSERT_EQ(hit, expected ? 1 : 0) << '"' << word << '"';
            if (expected) {
                ASSERT_EQ(found, expected) << '"' << word << '"';
            }
            Text_File file;
            // The space and the tab mark off the word, so the tokenizer has to reach the same
            // answer as the direct lookup when it reads from a file.
            file.Open_Text(" " + word + "\t");
            ASSERT_EQ(table.Next_Token(file), expected ? expected->Token : 0) << '"' << word << '"';
        }
    }
}

TEST(KeywordTable, ValueIsCutToTheBufferButReadWhole) {
    Keyword_Table table(Test_Keywords);
    Text_File file;
    file.Open_Text("abcdefghij Fog_Min:");
    // Room for four characters and the closing null, so abcdefghij is stored as abcd.
    char value[5];
    Keyword_Table::Read_Value(file, value, sizeof value);
    EXPECT_STREQ(value, "abcd");
    EXPECT_EQ(table.Next_Token(file), 29);
}

TEST(KeywordTable, ReadsFilesFromTheDataDirectory) {
    test_support::Temp_Dir dir;
    dir.write("data/world.wld", "World_Status {\r\n Fog_Min: 4.5\r\n}\r\n");
    // The directory needs its closing slash, because joining adds no separator.
    std::string directory = (dir.path() / "data").string() + "/";
    ASSERT_TRUE(Set_Path_Name(directory.c_str()));
    Text_File file;
    ASSERT_TRUE(file.Open("WORLD.WLD")) << "found ignoring case";
    Keyword_Table table(Test_Keywords);
    EXPECT_EQ(table.Next_Token(file), 28);
    EXPECT_EQ(table.Next_Token(file), 2);
    EXPECT_EQ(table.Next_Token(file), 29);
    double value = 0;
    // Scan goes on from where the tokenizer stopped, right after Fog_Min:, and the next token is
    // read from where Scan stopped.
    EXPECT_EQ(file.Scan("%lf", &value), 1);
    EXPECT_EQ(value, 4.5);
    EXPECT_EQ(table.Next_Token(file), 1);
    EXPECT_EQ(table.Next_Token(file), 0);
    Text_File missing;
    EXPECT_FALSE(missing.Open("absent.wld"));
    EXPECT_FALSE(missing.Is_Open());
    // The directory would otherwise still point into the temporary folder after the test.
    Set_Path_Name("");
}

}  // namespace
