// The harness every comparative benchmark shares. Each side of a comparison is a Google Benchmark
// run repeated REPETITIONS times, the repetitions of all sides interleaved in random order on
// real time, so that a shared machine's load, which comes and goes within seconds, falls on both
// sides alike; the sides are compared by the medians of their repetitions. The report ends with
// the machine's load average and then, as the last lines and without terminal codes whatever
// the terminal, one "NAME: ours X, peer Y, ratio Z" line per comparison (Z is our speed over the
// peer's, higher is better). A benchmark checks that both sides computed the same result before
// it reports, and fails loudly (Peer_Bench_Fail) when they did not.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace peer_bench {

constexpr int REPETITIONS = 7;

// Registers one side under name (for example "crc32/ours/64KiB") with the shared repetitions,
// on real time. The side reports its speed with SetBytesProcessed, SetItemsProcessed or a rate
// counter of its own.
benchmark::internal::Benchmark* Side(const std::string& name,
                                     std::function<void(benchmark::State&)> run,
                                     double min_seconds = 0.5);

// A copy of the file at from to to by the system's `cp`, as a separate program: true when it
// ran, succeeded and left a copy of size bytes. The peer of the benchmarks of file formats.
bool Copy_With_Cp(const std::string& from, const std::string& to, std::uintmax_t size);

// The cp side of a file format's benchmark: copies from to to with Copy_With_Cp on every
// iteration, checked by the copy's size, and reports the bytes copied.
void Run_Cp_Side(benchmark::State& state, const std::string& from, const std::string& to,
                 std::uintmax_t size);

// The memory bound of work that stores count 16-bit values (heights): a plain loop storing that
// many into one array, other values on every iteration, reported as items.
void Run_Store_Loop(benchmark::State& state, int64_t count);

// Sets the side's counter to its iterations per second (frames, loads).
void Set_Rate(benchmark::State& state, const std::string& counter);

// A directory path for a benchmark's files, "bench_NAME_PID", in memory-backed storage where there
// is one (/dev/shm), else in the temporary directory: the disk (our files are synced before they
// replace the old ones) must not decide a race of two writers. Not made here.
std::filesystem::path Scratch_Directory(const std::string& name);

// Runs the benchmarks selected on the command line, interleaved, and keeps the rate counter of
// every repetition.
class Session {
public:
    Session(int argc, char** argv);
    void Run();
    // The median over the repetitions of a side's counter, 0 when the side did not run or failed.
    double Median(const std::string& name, const std::string& counter) const;

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> Samples;
};

struct Comparison {
    std::string name;  // the NAME of the line
    double ours, peer;
    int precision;  // digits after the point of ours and peer
};

// Prints the load average, then one ratio line per comparison, the last line last; fails when
// a side has no measurement (it did not run, or reported an error).
void Report(const std::vector<Comparison>& comparisons);

// The ratio line of one comparison.
std::string Ratio_Line(const Comparison& c);

// "load average: 1m 5m 15m (N cores)".
std::string Load_Average_Line();

// Reports "NAME: FAILED: why" on standard error and ends the program with status 1.
[[noreturn]] void Fail(const std::string& name, const std::string& why);

}  // namespace peer_bench
