// The reader of every text definition file: a table of {keyword text, token number} pairs
// ending with a null text, and the tokenizer that turns the file into the tokens of the
// keywords it lists. Words that are not keywords are skipped; letter case is ignored. Token
// numbers are part of the file formats (the binary token streams carry them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "util/text_file.h"

using Keyword_Token = int32_t;

struct Keyword {
    const char* Text;  // null ends a table
    Keyword_Token Token;
};

// The longest word Next_Token reads; a longer word is never a keyword and is skipped whole.
constexpr size_t MAX_KEYWORD_WORD = 127;

class Keyword_Table {
public:
    explicit Keyword_Table(const Keyword* entries);

    // The token of the next keyword in the file, 0 at its end. White space is skipped; a
    // newline, "{" or "}" is a one-character word; any other word runs to the next white space.
    // Words the table does not list are skipped.
    Keyword_Token Next_Token(Text_File& file) const;

    // Reads one value after a keyword: a quoted text (without its quotes and control
    // characters; a "}" ends it and stays to be read), or a word that starts with a letter, a
    // digit or "-" (a "}" at its end stays to be read). Any other character gives an empty value
    // and is left unread. The value is cut to capacity - 1 characters.
    static void Read_Value(Text_File& file, char* out, size_t capacity);
    static std::string Read_Value(Text_File& file);

    // 1 and the first entry whose text equals text ignoring case, else 0.
    int Find_Keyword(const char* text, const Keyword** entry) const;
    // The text of the first entry with that token, or null.
    const char* Keyword_Text(Keyword_Token token) const;

    const Keyword* Entries() const { return Table; }
    int Count() const { return Entry_Count; }

private:
    const Keyword* Lookup(const char* word, size_t length) const;

    const Keyword* Table;
    int Entry_Count = 0;
    // Open-addressed index of the first entry of every distinct text (ignoring case), with
    // filters of the word lengths and of the first characters (folded) that occur, so that most
    // unknown words cost one or two tests.
    struct Slot {
        const Keyword* Entry;  // null: empty
        size_t Length;
        size_t Folded_Text;  // where its text, folded, starts in Folded
    };
    std::vector<Slot> Slots;
    std::string Folded;
    size_t Slot_Mask = 0;
    uint64_t Length_Filter[2] = {0, 0};
    uint64_t First_Filter[4] = {0, 0, 0, 0};
    const Keyword* Brace_Open = nullptr;
    const Keyword* Brace_Close = nullptr;
    const Keyword* Newline = nullptr;
};
