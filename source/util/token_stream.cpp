/*
 * Builds token streams in a growing byte vector and reads back their CRC-guarded blocks. Each
 * Begin call writes zero words and answers an offset, through which the matching End call stores
 * the length and then the CRC. Nested blocks must therefore be closed innermost first, since the
 * outer CRC covers the inner words. The readers work on a copy of the cursor and move the caller's
 * only on success.
 */
#include "util/token_stream.h"

#include <algorithm>
#include <cstring>

#include "util/crc32.h"

bool Read_Checked_Block(Stream_Cursor& cursor, Stream_Cursor& content) {
    Stream_Cursor reader = cursor;
    uint32_t stored_crc = Read_Uint(reader);
    if (reader.Failed || reader.Remaining() < 4) return false;
    const uint8_t* checked = reader.Position;
    // The length is looked at without being consumed, because both L and the CRC count its own
    // four bytes.
    uint32_t length = Load_Uint(checked);
    if (length < 4 || length > reader.Remaining()) return false;
    if (Compute_CRC32(checked, length) != stored_crc) return false;
    reader.Skip(4);
    content = reader.Take(length - 4);
    cursor = reader;
    return true;
}

bool Read_Placed_Object_Block(Stream_Cursor& cursor, Stream_Cursor& content) {
    Stream_Cursor reader = cursor;
    if (!reader.Skip(8)) return false;
    if (!Read_Checked_Block(reader, content)) return false;
    cursor = reader;
    return true;
}

// Room made ahead stays within what was reserved while the writes fit it, so that a stream of
// reserved size is never moved for the last few words.
void Token_Stream::Make_Room(size_t size) {
    size_t wanted = Used + std::max(size, ROOM);
    // With Used 1000, capacity 1100 and size 4, wanted falls from 1256 to 1100, so the resize does
    // not reallocate.
    if (Used + size <= Data.capacity()) wanted = std::min(wanted, Data.capacity());
    Data.resize(wanted);
}

// Long runs (grids, names) are appended to the bytes as they stand, without room made first.
void Token_Stream::Write_Bytes(const void* data, size_t size) {
    if (size < ROOM) {
        if (size) std::memcpy(Extend(size), data, size);
        return;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Drops the zeros made ahead, so that the insert lands directly after the last written byte.
    Data.resize(Used);
    Data.insert(Data.end(), bytes, bytes + size);
    Used = Data.size();
}

void Token_Stream::Write_Int(int32_t value) { Store_Int(Extend(4), value); }

void Token_Stream::Write_Float(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Store_Uint(Extend(4), bits);
}

void Token_Stream::Write_Double(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    uint8_t* at = Extend(8);
    Store_Uint(at, uint32_t(bits));
    Store_Uint(at + 4, uint32_t(bits >> 32));
}

void Token_Stream::Write_Colour(int32_t red, int32_t green, int32_t blue) {
    Write_Int(red);
    Write_Int(green);
    Write_Int(blue);
}

void Token_Stream::Write_String(const char* text) {
    if (!text) text = "";
    Write_Bytes(text, std::strlen(text) + 1);
}

size_t Token_Stream::Reserve_Word() {
    // An offset rather than a pointer, since later writes may move the bytes.
    size_t mark = Used;
    Write_Int(0);
    return mark;
}

void Token_Stream::Fill_Word(size_t mark, int32_t value) { Store_Int(Data.data() + mark, value); }

size_t Token_Stream::Begin_Checked_Block() {
    size_t mark = Used;
    Write_Int(0);  // CRC, filled in at the end
    Write_Int(0);  // length, likewise
    return mark;
}

void Token_Stream::End_Checked_Block(size_t mark) {
    uint8_t* length_field = Data.data() + mark + 4;
    // With mark 0 and 12 content bytes, Used is 20 and the length is 16. It must be stored before
    // the CRC is computed over it.
    uint32_t length = uint32_t(Used - (mark + 4));
    Store_Uint(length_field, length);
    Store_Uint(Data.data() + mark, Compute_CRC32(length_field, length));
}

size_t Token_Stream::Begin_Section(int32_t token) {
    Write_Int(token);
    return Begin_Checked_Block();
}

void Token_Stream::End_Section(size_t mark) {
    Write_Int(TOKEN_CLOSE_BLOCK);
    End_Checked_Block(mark);
}

size_t Token_Stream::Begin_Placed_Object(int32_t token) {
    Write_Int(token);
    Write_Int(TOKEN_UNCHECKED);
    Write_Int(TOKEN_UNCHECKED);
    return Begin_Checked_Block();
}
