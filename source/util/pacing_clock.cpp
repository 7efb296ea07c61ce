/*
 * Paces the main loop from a millisecond timer: Wait_Frame loops until the minimum frame time is
 * over, then moves the reference point on for the next frame.
 */
#include "util/pacing_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"

Pacing_Clock Main_Clock;

double Get_Seconds() { return Time_Get_Time() * 0.001; }

Pacing_Clock::Pacing_Clock() { Start(); }

void Pacing_Clock::Start() {
    Elapsed = 0.01;
    Last_Ms = Time_Get_Time();
    Start_Time = Last = Last_Ms * 0.001;
}

void Pacing_Clock::Wait_Frame() {
    ++Frame_Count;
    uint32_t now;
    for (;;) {
        now = Time_Get_Time();
        Elapsed = static_cast<uint32_t>(now - Last_Ms) * 0.001;
        if (Elapsed >= Minimum_Frame_Time) break;
        // Rounded up so that the hint covers the whole rest: at rate 25, 33 ms in, it is 7 ms.
        double missing_ms = std::ceil((Minimum_Frame_Time - Elapsed) * 1000.0);
        Clock_Busy_Wait_Hint(static_cast<uint32_t>(std::max(1.0, missing_ms)));
    }
    // Cuts only the recorded length; the next frame still counts from now, so a long stall is not
    // carried over.
    if (Elapsed > Maximum_Frame_Time) Elapsed = Maximum_Frame_Time;
    Last_Ms = now;
    Last = now * 0.001;
}

void Pacing_Clock::Set_Frame_Rate(double frames_per_second) {
    Minimum_Frame_Time = 1.0 / std::clamp(frames_per_second, 10.0, 260.0);
}
