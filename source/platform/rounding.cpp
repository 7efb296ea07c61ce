/*
 * Keeps one rounding mode for the process and applies it in software, working from the floor of a
 * value and the remainder above it.
 */
#include "platform/rounding.h"

#include <cmath>

Rounding_Mode Current_Rounding_Mode = Rounding_Mode::Nearest_Even;

Rounding_Mode Get_Rounding_Mode() { return Current_Rounding_Mode; }

Rounding_Mode Set_Rounding_Mode(Rounding_Mode mode) {
    Rounding_Mode previous = Current_Rounding_Mode;
    Current_Rounding_Mode = mode;
    return previous;
}

double Round_In_Mode(double value) {
    double below = std::floor(value);
    if (Current_Rounding_Mode == Rounding_Mode::Toward_Minus_Infinity) return below;
    double rest = value - below;
    // A tie goes up only from an odd floor: 2.5 stays 2, 3.5 becomes 4.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) return below + 1.0;
    return below;
}

int32_t Round_To_Int(double value) {
    constexpr double limit = 2251799813685248.0;  // 2^51
    // Written as a negated less-than so that NaN also takes this exit.
    if (!(std::fabs(value) < limit)) return 0;
    auto whole = static_cast<int64_t>(Round_In_Mode(value));
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}
