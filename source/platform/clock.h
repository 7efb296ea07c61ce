// The millisecond clock of the frame pacer and the random seed: CLOCK_MONOTONIC in 32-bit
// milliseconds that wrap like the Windows multimedia timer (compare times by unsigned
// difference), or a virtual clock that only moves when the headless backend or a test says so.
#pragma once

#include <cstdint>

// Milliseconds, wrapping at 2^32.
uint32_t Time_Get_Time();

// Switches to the virtual clock, standing at start_ms, or back to the real one.
void Use_Virtual_Clock(uint32_t start_ms);
void Use_Real_Clock();
bool Clock_Is_Virtual();

// Moves the virtual clock on (wrapping); nothing happens on the real clock.
void Advance_Virtual_Clock(uint32_t ms);

// Called by a busy wait that still needs ms milliseconds: the virtual clock jumps ahead by that
// much so that a headless frame loop never spins on a clock that cannot move; the real clock
// is left to run.
void Clock_Busy_Wait_Hint(uint32_t ms);
