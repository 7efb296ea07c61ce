// The process-wide rounding mode of float-to-integer conversions. The hardware mode is never
// changed (the C library's printing and parsing would follow it); instead every conversion
// that rounds "in the current mode" goes through Round_To_Int, which obeys this setting.
#pragma once

#include <cstdint>

enum class Rounding_Mode {
    Nearest_Even,    // ties to even, the start mode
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
    if (Current_Rounding_Mode == Rounding_Mode::Toward_Minus_Infinity && nearest > value) return nearest - 1.0;
    return nearest;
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
