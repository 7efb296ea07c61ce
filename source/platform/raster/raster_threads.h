// The threads the rasteriser draws a frame with: one per core by default, LS_RASTER_THREADS in
// the environment overriding it (1 draws everything on the calling thread), and a pool that runs
// numbered tasks on them, the calling thread taking its share.
#pragma once

#include <functional>

// How many threads draw; at least 1.
int Raster_Thread_Count();
// Sets how many threads draw from now on (values below 1 count as 1).
void Raster_Set_Thread_Count(int count);
// The count a process starts with: LS_RASTER_THREADS when it holds a number from 1 up, else the
// number of cores (environment: the value of LS_RASTER_THREADS, or null).
int Raster_Default_Thread_Count(const char* environment);

// Runs task(0) .. task(count - 1), each once, spread over the threads; returns when all have
// finished. Tasks must not start other tasks.
void Raster_Run_Tasks(int count, const std::function<void(int)>& task);
