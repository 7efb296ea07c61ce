/*
 * Turns lines of typed text into a run of little-endian bytes. Read_Six_Values pulls in one line
 * at a time; Decode_Line cuts it into words, and each word either changes the current type or is
 * converted and appended to Scratch. The position in the text and the current type carry over from
 * one read to the next, while Scratch and Length start afresh, so a read must be finished with
 * before the next begins. Once Broken is set, no further text is consumed.
 */
#include "render/six_values.h"

#include <cstring>

#include "platform/number_parse.h"

namespace {

bool Is_Separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '"';
}

// Folds the case of word alone, so name must be written in lower case.
bool Equals_Ignoring_Case(std::string_view word, const char* name) {
    if (word.size() != std::strlen(name)) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != name[i]) return false;
    }
    return true;
}

// The type words, compared ignoring case.
struct Six_Type_Word {
    const char* Text;
    Six_Value_Type Type;
};
constexpr Six_Type_Word Six_Type_Words[] = {
    {"byte", Six_Value_Type::Byte},     {"word", Six_Value_Type::Word},
    {"long", Six_Value_Type::Long},     {"float", Six_Value_Type::Float},
    {"string", Six_Value_Type::String},
};

// The type a word names, or None.
Six_Value_Type Type_Named(std::string_view word) {
    for (const Six_Type_Word& entry : Six_Type_Words)
        if (Equals_Ignoring_Case(word, entry.Text)) return entry.Type;
    return Six_Value_Type::None;
}

}  // namespace

std::string Six_Text(const uint8_t* bytes, size_t size) {
    const void* zero = std::memchr(bytes, 0, size);
    size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : size;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

bool Six_Decoder::Read_Six_Line(std::string_view& line) {
    if (Next_Line >= Text.size()) return false;
    size_t end = Text.find('\n', Next_Line);
    if (end == std::string_view::npos) end = Text.size();
    line = Text.substr(Next_Line, end - Next_Line);
    // Steps over the line feed. A last line without one leaves Next_Line at size + 1, which the
    // test at the top still takes as the end.
    Next_Line = end + 1;
    size_t characters = 0;
    // Carriage returns stay in the line and merely go uncounted; Decode_Line passes over them as
    // separators.
    for (char c : line)
        if (c != '\r') ++characters;
    return characters <= SIX_LINE_LIMIT;
}

// Appends the low bytes of value, lowest first: 0x1234 in 2 bytes becomes 34 12. The extra byte
// past Length is kept zero, because the cursor handed out reaches one byte beyond the values.
void Six_Decoder::Put(uint64_t value, int bytes) {
    Scratch.resize(Length + bytes + 1);
    for (int i = 0; i < bytes; ++i) Scratch[Length + i] = static_cast<uint8_t>(value >> (8 * i));
    Length += bytes;
    Scratch[Length] = 0;
}

bool Six_Decoder::Store(std::string_view word) {
    const char* begin = word.data();
    const char* end = begin + word.size();
    switch (Current) {
    case Type::None: return true;
    case Type::Byte:
    case Type::Word:
    case Type::Long: {
        int64_t value = 0;
        if (Parse_Integer(begin, end, 16, &value) == begin) return false;
        Put(static_cast<uint64_t>(value), Current == Type::Byte   ? 1
                                          : Current == Type::Word ? 2
                                                                  : 4);
        return true;
    }
    case Type::Float: {
        double value = 0;
        if (Parse_Double(begin, end, &value) == begin) return false;
        float single = static_cast<float>(value);
        uint32_t bits;
        // Takes the bit pattern, not the numeric value: 1.0 is 0x3F800000 and is stored as 00 00
        // 80 3F.
        std::memcpy(&bits, &single, sizeof bits);
        Put(bits, 4);
        return true;
    }
    case Type::String:
        // The characters, then a terminator that the next value writes over.
        Scratch.resize(Length + word.size() + 1);
        std::memcpy(Scratch.data() + Length, word.data(), word.size());
        Length += word.size();
        Scratch[Length] = 0;
        Current = Type::None;
        return true;
    }
    return true;
}

bool Six_Decoder::Decode_Line(std::string_view line) {
    size_t i = 0;
    while (i < line.size()) {
        if (Is_Separator(line[i])) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i < line.size() && !Is_Separator(line[i])) ++i;
        std::string_view word = line.substr(start, i - start);
        // A ";" ends the line's values; the part of its word before it is still a value.
        size_t stop = word.find(';');
        std::string_view value = word.substr(0, stop);
        if (value.empty()) {
            if (stop != std::string_view::npos && Current == Type::String && Length == 0) {
                // Unlike the terminator Store writes, this zero is counted in Length. Otherwise a
                // read of one byte would go on to the next line.
                Put(0, 1);  // an empty string
                Current = Type::None;
            }
            if (stop != std::string_view::npos) return true;
            continue;
        }
        // The type words are tried first, so "float" changes the type even while a string is
        // expected.
        if (Type named = Type_Named(value); named != Type::None) Current = named;
        else if (!Store(value)) return false;
        if (stop != std::string_view::npos) return true;
    }
    return true;
}

Stream_Cursor Six_Decoder::Read_Six_Values(size_t count) {
    // One zero byte from the start, so that Length + 1 bytes exist even when count is 0 and no
    // line is read.
    Scratch.assign(1, 0);
    Length = 0;
    // Lines are decoded whole, so Length may end above count; the surplus stays in this read's
    // cursor and is not carried to the next.
    while (!Broken && Length < count) {
        std::string_view line;
        if (!Read_Six_Line(line) || !Decode_Line(line)) Broken = true;
    }
    if (Broken) {
        Stream_Cursor failed;
        failed.Fail();
        return failed;
    }
    // The terminator of a string that ends the values is within reach of the caller.
    return Stream_Cursor(Scratch.data(), Length + 1);
}
