/*
 * One global state drives the sequence; a forced seed replaces only the clock's.
 */
#include "platform/random.h"

#include <optional>

#include "platform/clock.h"

namespace {
uint32_t State = 1;
std::optional<uint32_t> Forced_Seed;
}  // namespace

int Rand() {
    // Unsigned arithmetic wraps modulo 2^32. State 1 becomes 2745024, which yields 41.
    State = State * 214013u + 2531011u;
    return static_cast<int>((State >> 16) & 0x7FFF);
}

void Srand(uint32_t seed) { State = seed; }

void Srand_From_Clock() { Srand(Forced_Seed ? *Forced_Seed : Time_Get_Time()); }

void Force_Rand_Seed(uint32_t seed) { Forced_Seed = seed; }

void Clear_Forced_Rand_Seed() { Forced_Seed.reset(); }

uint32_t Rand_State() { return State; }
