// The program's random numbers: the classic 15-bit generator of the Windows C runtime, so that
// every run seeded alike gives the same sequence on every system. The C library's rand is never
// used.
#pragma once

#include <cstdint>

constexpr int RAND_MAX_15 = 0x7FFF;

// The next number, 0 to 32767: state := state * 214013 + 2531011; (state >> 16) & 0x7FFF.
int Rand();
// Sets the state; the start state is 1.
void Srand(uint32_t seed);

// Seeds from the millisecond clock, unless a test has fixed the seed with Force_Rand_Seed.
void Srand_From_Clock();
// Fixes the seed that Srand_From_Clock uses from now on (tests).
void Force_Rand_Seed(uint32_t seed);
void Clear_Forced_Rand_Seed();

// The raw state, to save and restore around a test.
uint32_t Rand_State();
