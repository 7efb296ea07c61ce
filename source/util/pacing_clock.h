// The frame pacer of the busy main loop: each frame waits out 1 / rate seconds (rate 10 to 260,
// 25 at start), measures the frame's length for the objects' updates (at most one second), and
// counts frames from 256 as the time stamp of textures and the texture cache.
#pragma once

#include <cstdint>

// The millisecond clock in seconds.
double Get_Seconds();

class Pacing_Clock {
public:
    Pacing_Clock();

    // Restarts the measurement: the next frame is measured from now.
    void Start();
    // Counts a frame and waits, busily, until the minimum frame time has passed since the end of
    // the last one; then records the frame's length, cut to the maximum frame time.
    void Wait_Frame();
    double Get_Elapsed() const { return Elapsed; }
    int32_t Get_Frame_Count() const { return Frame_Count; }
    // The minimum frame time becomes 1 / rate, the rate first clamped to 10..260.
    void Set_Frame_Rate(double frames_per_second);
    double Get_Minimum_Frame_Time() const { return Minimum_Frame_Time; }

private:
    double Start_Time = 0;
    double Elapsed = 0.01;
    double Last = 0;
    double Minimum_Frame_Time = 1.0 / 25;
    double Maximum_Frame_Time = 1.0;
    int32_t Frame_Count = 256;
    // The millisecond time of Last: frame lengths are unsigned differences of these, so that
    // the wrap of the 32-bit timer every 49.7 days costs nothing.
    uint32_t Last_Ms = 0;
};

// The program's one clock, started before main runs.
extern Pacing_Clock Main_Clock;
