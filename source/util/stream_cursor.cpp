/*
 * Reads binary values from a byte range by way of Read_Bytes, which checks the bounds and advances
 * the position. The first failure sticks, so a caller may read a whole record and test the cursor
 * once at the end. The store and load helpers at the end work on raw pointers and check nothing.
 */
#include "util/stream_cursor.h"

#include <cstring>

bool Stream_Cursor::Skip(size_t count) {
    // Compares sizes instead of advancing first, as a huge count could carry the pointer past the
    // end or wrap it.
    if (Failed || count > Remaining()) {
        Fail();
        return false;
    }
    Position += count;
    return true;
}

bool Stream_Cursor::Read_Bytes(void* out, size_t count) {
    if (Failed || count > Remaining()) {
        Fail();
        return false;
    }
    // A default cursor holds null pointers, which memcpy must not get even for zero bytes.
    if (count) std::memcpy(out, Position, count);
    Position += count;
    return true;
}

Stream_Cursor Stream_Cursor::Take(size_t count) {
    Stream_Cursor part;
    if (Failed || count > Remaining()) {
        Fail();
        part.Failed = true;
        return part;
    }
    // The part shares the bytes without copying them, and its own End keeps its reads inside the
    // count.
    part = Stream_Cursor(Position, count);
    Position += count;
    return part;
}

namespace {

// Width is at most 8, the size of the buffer. Going from the last byte down, 34 12 (hex) becomes
// 0x1234 on any machine.
uint64_t Read_Little_Endian(Stream_Cursor& cursor, size_t width) {
    uint8_t bytes[8];
    if (!cursor.Read_Bytes(bytes, width)) return 0;
    uint64_t value = 0;
    for (size_t i = width; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

}  // namespace

uint32_t Read_Uint(Stream_Cursor& cursor) { return uint32_t(Read_Little_Endian(cursor, 4)); }
int32_t Read_Int(Stream_Cursor& cursor) { return int32_t(Read_Uint(cursor)); }
uint16_t Read_Uint16(Stream_Cursor& cursor) { return uint16_t(Read_Little_Endian(cursor, 2)); }
uint8_t Read_Byte(Stream_Cursor& cursor) { return uint8_t(Read_Little_Endian(cursor, 1)); }

float Read_Float(Stream_Cursor& cursor) {
    uint32_t bits = Read_Uint(cursor);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

double Read_Double(Stream_Cursor& cursor) {
    uint64_t bits = Read_Little_Endian(cursor, 8);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

const char* Read_String(Stream_Cursor& cursor) {
    if (cursor.Failed || cursor.At_End()) {
        cursor.Fail();
        return "";
    }
    // The search is bounded by the remaining bytes, so a missing NUL is noticed without reading
    // beyond them.
    const void* nul = std::memchr(cursor.Position, 0, cursor.Remaining());
    if (!nul) {
        cursor.Fail();
        return "";
    }
    const char* text = reinterpret_cast<const char*>(cursor.Position);
    cursor.Position = static_cast<const uint8_t*>(nul) + 1;
    return text;
}

void Store_Uint(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

void Store_Int(uint8_t* at, int32_t value) { Store_Uint(at, uint32_t(value)); }

uint32_t Load_Uint(const uint8_t* at) {
    // Widened before the shift: a byte of 0x80 or more moved up 24 bits as an int would reach the
    // sign bit.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
