/*
 * Answers milliseconds from the monotonic clock or from a settable counter, as one file-wide flag
 * decides.
 */
#include "platform/clock.h"

#include <ctime>

namespace {
bool Virtual = false;
uint32_t Virtual_Time = 0;
}  // namespace

uint32_t Time_Get_Time() {
    if (Virtual) return Virtual_Time;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms =
        static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    // Keeping the low 32 bits makes the count wrap after about 49.7 days.
    return static_cast<uint32_t>(ms);
}

void Use_Virtual_Clock(uint32_t start_ms) {
    Virtual = true;
    Virtual_Time = start_ms;
}

// Virtual_Time is kept but no longer read.
void Use_Real_Clock() { Virtual = false; }

bool Clock_Is_Virtual() { return Virtual; }

void Advance_Virtual_Clock(uint32_t ms) {
    if (Virtual) Virtual_Time += ms;
}

void Clock_Busy_Wait_Hint(uint32_t ms) { Advance_Virtual_Clock(ms); }
