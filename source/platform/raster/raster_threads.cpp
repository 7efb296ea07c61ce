// The rasteriser's thread pool: workers sleep on a condition variable between jobs; a job is a
// count of tasks that every thread, the caller included, takes one at a time from a shared
// counter, so that uneven tasks even out.
#include "platform/raster/raster_threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Run publishes a job under Mutex, wakes the workers, takes tasks itself and then waits until Busy
// falls to zero. A worker sleeps until Generation differs from the last job it saw, takes tasks
// until none are left and lowers Busy. Run and Set_Threads use Thread_Count and Workers without
// the lock, so they must not overlap.
class Task_Pool {
public:
    ~Task_Pool() { Stop_Workers(); }

    int Threads() const { return Thread_Count; }

    void Set_Threads(int count) {
        count = std::max(count, 1);
        if (count == Thread_Count) return;
        Stop_Workers();
        Thread_Count = count;
    }

    void Run(int count, const std::function<void(int)>& task) {
        if (count <= 0) return;
        if (Thread_Count == 1 || count == 1) {
            for (int i = 0; i < count; ++i) task(i);
            return;
        }
        // Started by the first job that needs them, and again after Set_Threads has joined the old
        // ones.
        if (Workers.empty()) Start_Workers();
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Job = &task;
            Task_Count = count;
            Next_Task.store(0, std::memory_order_relaxed);
            // Counts workers, not tasks: with 8 threads it starts at 7, and a worker that finds no
            // task left still counts itself out.
            Busy = static_cast<int>(Workers.size());
            ++Generation;
        }
        Start.notify_all();
        Take_Tasks(task, count);
        std::unique_lock<std::mutex> lock(Mutex);
        // Until the last worker is done, one may still be using the caller's task or Next_Task,
        // which the next job resets.
        Done.wait(lock, [this] { return Busy == 0; });
        Job = nullptr;
    }

private:
    void Take_Tasks(const std::function<void(int)>& task, int count) {
        // Each index goes to one thread; relaxed order is enough because the mutex publishes the
        // job's data.
        for (int i; (i = Next_Task.fetch_add(1, std::memory_order_relaxed)) < count;) task(i);
    }

    // seen: the last job the worker has taken part in (or was started after).
    void Work(unsigned long seen) {
        for (;;) {
            const std::function<void(int)>* task;
            int count;
            {
                std::unique_lock<std::mutex> lock(Mutex);
                Start.wait(lock, [&] { return Stopping || Generation != seen; });
                if (Stopping) return;
                seen = Generation;
                task = Job;
                count = Task_Count;
            }
            Take_Tasks(*task, count);
            std::lock_guard<std::mutex> lock(Mutex);
            if (--Busy == 0) Done.notify_one();
        }
    }

    void Start_Workers() {
        Stopping = false;
        // Read before the threads exist: a worker that read Generation itself could start after
        // Run raised it, miss the job and leave Busy above zero.
        const unsigned long current = Generation;
        for (int i = 1; i < Thread_Count; ++i)
            Workers.emplace_back([this, current] { Work(current); });
    }

    void Stop_Workers() {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Stopping = true;
        }
        Start.notify_all();
        for (std::thread& worker : Workers) worker.join();
        Workers.clear();
    }

    int Thread_Count = Raster_Default_Thread_Count(std::getenv("LS_RASTER_THREADS"));
    std::vector<std::thread> Workers;
    std::mutex Mutex;
    std::condition_variable Start, Done;
    const std::function<void(int)>* Job = nullptr;
    int Task_Count = 0;
    std::atomic<int> Next_Task{0};
    int Busy = 0;
    unsigned long Generation = 0;
    bool Stopping = false;
};

Task_Pool& Pool() {
    static Task_Pool pool;
    return pool;
}

}  // namespace

int Raster_Default_Thread_Count(const char* environment) {
    if (environment && *environment) {
        char* end = nullptr;
        const long value = std::strtol(environment, &end, 10);
        // Trailing text is refused, so "8x" falls through to the core count, while "5000" gives
        // 1024.
        if (*end == '\0' && value >= 1) return static_cast<int>(std::min(value, 1024L));
    }
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int Raster_Thread_Count() { return Pool().Threads(); }
void Raster_Set_Thread_Count(int count) { Pool().Set_Threads(count); }
void Raster_Run_Tasks(int count, const std::function<void(int)>& task) { Pool().Run(count, task); }
