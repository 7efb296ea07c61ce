// The process-wide rounding mode of float-to-integer conversions. The hardware mode is never
// changed (the C library's printing and parsing would follow it); instead every conversion
// that rounds "in the current mode" goes through Round_To_Int, which obeys this setting.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum class Rounding_Mode {
    Nearest_Even,  // ties to even, the start mode
    Toward_Minus_Infinity,
};

Rounding_Mode Get_Rounding_Mode();
// Sets the mode and answers the one it replaces.
Rounding_Mode Set_Rounding_Mode(Rounding_Mode mode);

// value rounded to an integral double in the current mode.
double Round_In_Mode(double value);

// value rounded in the current mode to a 32-bit int, as the add-and-subtract-1.5x2^52 trick
// gives it: results beyond the int range wrap modulo 2^32; NaN and values beyond 2^51 give 0.
int32_t Round_To_Int(double value);

// The mode as a variable, for the inline conversion below; set it only through
// Set_Rounding_Mode.
extern Rounding_Mode Current_Rounding_Mode;

// Round_In_Mode for values below 2^51 in magnitude (grid coordinates, heights), inlined for
// the per-vertex loops: adding and removing 1.5 x 2^52 rounds to nearest-even in the hardware
// mode, which is never changed, and one step down gives the floor.
inline double Round_In_Mode_Small(double value) {
    constexpr double shift = 6755399441055744.0;  // 1.5 x 2^52
    double nearest = (value + shift) - shift;
    if (Current_Rounding_Mode == Rounding_Mode::Toward_Minus_Infinity && nearest > value)
        return nearest - 1.0;
    return nearest;
}

// value, known to lie in 0 .. 2^31 - 1, rounded to an int in the given mode without a branch
// on the value: truncation is the floor there, and the low word of value + 1.5 x 2^52 is the
// nearest-even integer. Per-vertex loops test the mode once and call the form they need.
template <Rounding_Mode Mode>
inline int32_t Round_Nonnegative_To_Int(double value) {
    if constexpr (Mode == Rounding_Mode::Toward_Minus_Infinity) {
        return int32_t(value);
    } else {
        constexpr double shift = 6755399441055744.0;  // 1.5 x 2^52
        return int32_t(uint32_t(std::bit_cast<uint64_t>(value + shift)));
    }
}

// The same in the current mode.
inline int32_t Round_Nonnegative_To_Int(double value) {
    if (Current_Rounding_Mode == Rounding_Mode::Toward_Minus_Infinity)
        return Round_Nonnegative_To_Int<Rounding_Mode::Toward_Minus_Infinity>(value);
    return Round_Nonnegative_To_Int<Rounding_Mode::Nearest_Even>(value);
}

// value (float or double) truncated toward zero to an int, or INT32_MIN when it is NaN or
// beyond the int range, as the x86 conversion answers it: a range test can follow the one
// conversion instead of preceding it.
template <class Real>
inline int32_t Truncate_To_Int(Real value) {
#if defined(__SSE2__)
    if constexpr (sizeof(Real) == sizeof(float)) return _mm_cvttss_si32(_mm_set_ss(value));
    else return _mm_cvttsd_si32(_mm_set_sd(value));
#else
    return value > Real(-2147483649.0) && value < Real(2147483648.0) ? int32_t(value) : INT32_MIN;
#endif
}

// value kept within low .. high, NaN giving low: the checks that come before a conversion to
// int.
template <class Real>
inline Real Clamp_Not_NaN(Real value, Real low, Real high) {
    value = value > low ? value : low;
    return value < high ? value : high;
}

// Sets a mode for the life of the scope and restores the previous one.
class Rounding_Mode_Scope {
public:
    explicit Rounding_Mode_Scope(Rounding_Mode mode) : previous(Set_Rounding_Mode(mode)) {}
    ~Rounding_Mode_Scope() { Set_Rounding_Mode(previous); }
    Rounding_Mode_Scope(const Rounding_Mode_Scope&) = delete;
    Rounding_Mode_Scope& operator=(const Rounding_Mode_Scope&) = delete;

private:
    Rounding_Mode previous;
};
