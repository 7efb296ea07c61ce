/*
 * Small numeric helpers, nearly all of them free of state. The exception is Set_FPU_Rounding,
 * which keeps a control word between calls and brings it in line with the platform's rounding
 * mode.
 */
#include "util/numeric.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/rounding.h"

double Inverse_Sqrt(double x) { return 1.0 / std::sqrt(x); }

double IEEE_Remainder(double a, double b) { return std::remainder(a, b); }

double Wrap_Modulo(double a, double b) {
    // The remainder is taken from the nearest multiple, so it can be negative: 350 by 360 gives
    // -10, which the next step lifts to 350. Meant for a positive b.
    double r = IEEE_Remainder(a, b);
    return r < 0 ? r + b : r;
}

double Sign(double x) { return x >= 0 ? 1.0 : -1.0; }

// The answer is in the sign bit: negative means outside. For the wrapped range 350 to 10, x = 5
// gives one negative difference and is inside; x = 180 gives two and is outside.
int32_t In_Wrapped_Range(float start, float end, float x) {
    int32_t after_start = std::bit_cast<int32_t>(x - start);
    int32_t before_end = std::bit_cast<int32_t>(end - x);
    return end >= start ? (after_start | before_end) : (after_start & before_end);
}

// For 8 there are 28 leading zeros, giving 3; zero and negative input give -1.
int Integer_Log2(int32_t n) { return n > 0 ? 31 - std::countl_zero(uint32_t(n)) : -1; }

int Clip_Rect(Int_Rect& rect, const Int_Rect& bounds) {
    auto outcode = [&](int32_t x, int32_t y) {
        return (x < bounds.left ? 1 : 0) | (x > bounds.right ? 2 : 0) | (y < bounds.top ? 4 : 0) |
               (y > bounds.bottom ? 8 : 0);
    };
    int first = outcode(rect.left, rect.top);
    int second = outcode(rect.right, rect.bottom);
    // Both corners lie beyond the same edge, so nothing overlaps and rect stays unchanged. Expects
    // left <= right and top <= bottom.
    if (first & second) return -1;
    if (!(first | second)) return 0;
    if (rect.left < bounds.left) rect.left = bounds.left;
    if (rect.top < bounds.top) rect.top = bounds.top;
    if (rect.right > bounds.right) rect.right = bounds.right;
    if (rect.bottom > bounds.bottom) rect.bottom = bounds.bottom;
    return 1;
}

uint32_t Set_FPU_Rounding(uint32_t mode) {
    constexpr uint32_t ROUNDING_FIELD = 0x0C00;
    constexpr uint32_t TOWARD_MINUS_INFINITY = 0x0400;
    static uint32_t control_word = 0x027F;  // the start word: all exceptions masked, to nearest
    uint32_t previous = control_word;
    // The software mode may have been changed directly since; the word follows it.
    uint32_t field = previous & ROUNDING_FIELD;
    // The other two field values also run as Nearest_Even, so the platform mode could not tell
    // them apart; for those the remembered word stands.
    if (field == 0 || field == TOWARD_MINUS_INFINITY) {
        bool down = Get_Rounding_Mode() == Rounding_Mode::Toward_Minus_Infinity;
        previous = (previous & ~ROUNDING_FIELD) | (down ? TOWARD_MINUS_INFINITY : 0);
    }
    control_word = (previous & ~ROUNDING_FIELD) | (mode & ROUNDING_FIELD);
    Set_Rounding_Mode((mode & ROUNDING_FIELD) == TOWARD_MINUS_INFINITY
                          ? Rounding_Mode::Toward_Minus_Infinity
                          : Rounding_Mode::Nearest_Even);
    return previous;
}

uint8_t Touch_Memory(const void* address, uint32_t count) {
    auto* bytes = static_cast<const volatile uint8_t*>(address);
    // At least one byte is read, even for count 0. A count of 100 reads offsets 0, 32 and 64;
    // volatile keeps the reads from being dropped.
    uint32_t reads = count / 32 ? count / 32 : 1;
    uint8_t last = 0;
    for (uint32_t i = 0; i < reads; ++i) last = bytes[size_t(i) * 32];
    return last;
}
