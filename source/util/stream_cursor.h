// A bounded read position over bytes in memory. Values are little-endian and unaligned. A read
// that would pass the end reads nothing, answers zero (or an empty text) and marks the cursor
// failed, so a lying count, offset or length in a file becomes an error, never an overrun.
#pragma once

#include <cstddef>
#include <cstdint>

struct Stream_Cursor {
    const uint8_t* Position = nullptr;
    const uint8_t* End = nullptr;
    bool Failed = false;

    Stream_Cursor() = default;
    Stream_Cursor(const void* data, size_t size)
        : Position(static_cast<const uint8_t*>(data)), End(Position + size) {}

    size_t Remaining() const { return size_t(End - Position); }
    bool At_End() const { return Position == End; }
    bool Ok() const { return !Failed; }

    // Marks the cursor failed and moves it to the end, so that every later read fails too.
    void Fail() {
        Failed = true;
        Position = End;
    }
    // Advances count bytes; fails when fewer remain.
    bool Skip(size_t count);
    // Copies count bytes out and advances; fails (copying nothing) when fewer remain.
    bool Read_Bytes(void* out, size_t count);
    // A cursor over the next count bytes, which this one then skips; when fewer remain, both
    // fail and the answer is empty.
    Stream_Cursor Take(size_t count);
};

// Each reads one little-endian value at the cursor and advances past it.
int32_t Read_Int(Stream_Cursor& cursor);
uint32_t Read_Uint(Stream_Cursor& cursor);
uint16_t Read_Uint16(Stream_Cursor& cursor);
uint8_t Read_Byte(Stream_Cursor& cursor);
float Read_Float(Stream_Cursor& cursor);
double Read_Double(Stream_Cursor& cursor);
// The NUL-terminated text at the cursor (not copied; valid while the bytes are), advancing
// past its NUL. A text without its NUL before the end fails and answers "".
const char* Read_String(Stream_Cursor& cursor);

// Little-endian stores for writers that build binary records field by field.
void Store_Int(uint8_t* at, int32_t value);
void Store_Uint(uint8_t* at, uint32_t value);
uint32_t Load_Uint(const uint8_t* at);
