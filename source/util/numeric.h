// Small numeric helpers of the engine: inverse square root, IEEE remainder and wrapped
// ranges, the sign, integer logarithm, rectangle clipping, the rounding control word and a
// cache warm-up read.
#pragma once

#include <cstdint>

double Inverse_Sqrt(double x);
// a - n b with n the integer nearest to a / b (ties to even).
double IEEE_Remainder(double a, double b);
// IEEE_Remainder(a, b), plus b when negative: a value in [0, b) for b > 0.
double Wrap_Modulo(double a, double b);
// 1.0 when x >= 0, else -1.0.
double Sign(double x);
// A word whose sign bit is clear exactly when x lies in [start, end], or, when end < start,
// in the range that wraps around (x >= start or x <= end).
int32_t In_Wrapped_Range(float start, float end, float x);
// Index of the highest set bit of n (n >= 0); -1 for 0.
int Integer_Log2(int32_t n);

// An inclusive rectangle of 32-bit ints.
struct Int_Rect {
    int32_t left, top, right, bottom;
    bool operator==(const Int_Rect&) const = default;
};

// Clips rect to bounds: -1 (rect unchanged) when both corners lie beyond the same edge, 0
// (unchanged) when both lie inside, else 1 with the edges beyond the bounds clamped.
int Clip_Rect(Int_Rect& rect, const Int_Rect& bounds);

// The x87 control word of the rounding in force: replaces its rounding field (bits 10-11,
// mask 0x0C00) with those bits of mode and answers the previous word, so that a caller can
// restore it. The hardware is never touched: the field sets the process-wide software
// rounding mode (0x0000 to nearest, 0x0400 toward minus infinity; the engine uses no other).
uint32_t Set_FPU_Rounding(uint32_t mode);

// Reads one byte at address and every 32 bytes after it (count / 32 reads, at least one) so
// that the block is in the cache before use; answers the last byte read.
uint8_t Touch_Memory(const void* address, uint32_t count);
