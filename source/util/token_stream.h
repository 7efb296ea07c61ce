// The binary twin of a text definition file. Each keyword is its int32 token followed directly
// by its value (an int32, a float32, three int32 for a colour, a NUL-terminated text without
// padding, or nothing); blocks end with token 1 and a stream ends with the word 0.
//
// Checked blocks guard the content with a CRC-32: {CRC, length L, L - 4 bytes}, where L counts
// from the first byte of the length field to the end of the block and the CRC covers exactly
// those L bytes. A top-level section is its token followed by a checked block whose content
// ends with token 1; a placed-object section is its token, -1, -1, then such a checked block.
// Binary model and animation files are one checked block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "util/stream_cursor.h"

constexpr int32_t TOKEN_END_OF_STREAM = 0;
constexpr int32_t TOKEN_CLOSE_BLOCK = 1;  // "}"
constexpr int32_t TOKEN_OPEN_BLOCK = 2;   // "{"
constexpr int32_t TOKEN_UNCHECKED = -1;   // CRC and length words of a placed-object section

// Reads the checked block at the cursor (at its CRC word). On success content covers the
// L - 4 bytes after the length field and the cursor moves past the block. A length that is
// below 4 or beyond the bytes left, or a CRC that differs, refuses the block: false, the
// cursor unchanged.
bool Read_Checked_Block(Stream_Cursor& cursor, Stream_Cursor& content);

// Reads a placed-object section after its token: the two -1 words (not tested) and then its
// checked block, as Read_Checked_Block. False, cursor unchanged, when refused.
bool Read_Placed_Object_Block(Stream_Cursor& cursor, Stream_Cursor& content);

// Builds a token stream in memory, field by field in little-endian order.
class Token_Stream {
public:
    void Write_Int(int32_t value);
    void Write_Float(float value);
    void Write_Double(double value);
    void Write_Colour(int32_t red, int32_t green, int32_t blue);
    // The text's bytes and its NUL (null writes an empty text).
    void Write_String(const char* text);
    void Write_Bytes(const void* data, size_t size);

    // A count written before what it counts: Reserve_Word writes 0 and answers its mark, and
    // Fill_Word stores the value there once it is known.
    size_t Reserve_Word();
    void Fill_Word(size_t mark, int32_t value);

    // Opens a checked block: writes the CRC and length words to be filled in, and answers the
    // mark that End_Checked_Block needs.
    size_t Begin_Checked_Block();
    // Fills in the length and CRC of the block opened at mark, which ends here.
    void End_Checked_Block(size_t mark);

    // A top-level section: its token and a checked block, closed with token 1.
    size_t Begin_Section(int32_t token);
    void End_Section(size_t mark);
    // A placed-object section: its token, -1, -1 and a checked block, closed with token 1.
    size_t Begin_Placed_Object(int32_t token);

    // Ends the stream with the word 0.
    void End_Stream() { Write_Int(TOKEN_END_OF_STREAM); }

    const std::vector<uint8_t>& Bytes() const {
        Data.resize(Used);
        return Data;
    }
    // Hands the bytes over, leaving the stream empty.
    std::vector<uint8_t> Take_Bytes() {
        Data.resize(Used);
        std::vector<uint8_t> bytes = std::move(Data);
        Data.clear();
        Used = 0;
        return bytes;
    }
    // Makes room for size bytes in all, so that a stream of about known size grows once.
    void Reserve(size_t size) { Data.reserve(size); }
    size_t Size() const { return Used; }
    void Clear() {
        Data.clear();
        Used = 0;
    }

private:
    // Room for the next writes, made ROOM bytes or more at a time: Data holds the Used bytes
    // of the stream and then zeros to be written over; Bytes cuts it to the stream.
    static constexpr size_t ROOM = 256;
    uint8_t* Extend(size_t size) {
        if (Data.size() - Used < size) Make_Room(size);
        uint8_t* at = Data.data() + Used;
        Used += size;
        return at;
    }
    void Make_Room(size_t size);

    mutable std::vector<uint8_t> Data;
    size_t Used = 0;
};
