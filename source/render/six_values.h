// The typed-value text encoding of SIX model files. The text is read line by line (a line ends
// at a line feed, carriage returns are dropped, at most 255 characters); its words, separated by
// blanks, tabs, commas and double quotes, are values of the type last named by a type word:
// "byte", "word" and "long" hexadecimal integers of 1, 2 and 4 bytes, "float" 4-byte floats,
// "string" the characters of one word (after which no type is set until a type word comes).
// Words while no type is set are passed over; a ";" ends the values of its line. Multi-byte
// values are stored little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/stream_cursor.h"

constexpr size_t SIX_LINE_LIMIT = 255;

enum class Six_Value_Type { None, Byte, Word, Long, Float, String };

class Six_Decoder {
public:
    Six_Decoder(const char* text, size_t size) : Text(text, size) {}

    // Decodes whole lines until at least count bytes are written, and answers a cursor over
    // them (valid until the next read); the last string's terminating zero follows them, within
    // the cursor. A ";" that comes before any value of the read while the type is string makes
    // an empty string (one zero byte). Fails (an empty, failed cursor; every later read fails
    // too) when the text ends first, a line is too long or a value is not a number of its type.
    Stream_Cursor Read_Six_Values(size_t count);

    bool Failed() const { return Broken; }

private:
    using Type = Six_Value_Type;

    bool Read_Six_Line(std::string_view& line);
    bool Decode_Line(std::string_view line);
    bool Store(std::string_view word);
    void Put(uint64_t value, int bytes);

    std::string_view Text;
    size_t Next_Line = 0;
    Type Current = Type::None;
    bool Broken = false;
    std::vector<uint8_t> Scratch;  // the values of the current read, grown as they come
    size_t Length = 0;             // bytes written; a string's terminator is kept past it
};

// The text of a zero-terminated field: the bytes before the first zero, or all of them.
std::string Six_Text(const uint8_t* bytes, size_t size);
