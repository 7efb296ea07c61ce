// The shared comparison harness: registration, the interleaved session, medians and the report.
#include "peer_bench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace peer_bench {

namespace {

// Console output without colour (the ratio lines must read plainly in a log or a pipe), keeping
// every repetition's counters by the side's name.
class Sample_Reporter : public benchmark::ConsoleReporter {
public:
    using Samples_By_Side = std::map<std::string, std::map<std::string, std::vector<double>>>;
    // Keeps a reference, so the map must outlive the reporter.
    explicit Sample_Reporter(Samples_By_Side& samples)
        : ConsoleReporter(OO_Tabular), Samples(samples) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The library also reports means, medians and deviations as runs; counted as samples
            // they would distort our own median.
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            for (const auto& [counter, value] : run.counters)
                Samples[run.run_name.function_name][counter].push_back(value.value);
        }
    }

private:
    Samples_By_Side& Samples;
};

// Sorts its own copy: 3, 1, 2 gives 2, and 4, 1, 3, 2 gives 2.5.
double Median_Of(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// Only registers the side, so it must be called before Session::Run. Real time is measured so that
// work done in other threads or processes counts; the returned pointer lets the caller set the
// unit.
benchmark::internal::Benchmark* Side(const std::string& name,
                                     std::function<void(benchmark::State&)> run,
                                     double min_seconds) {
    return benchmark::RegisterBenchmark(name.c_str(),
                                        [run](benchmark::State& state) { run(state); })
        ->Repetitions(REPETITIONS)
        ->MinTime(min_seconds)
        ->UseRealTime();
}

// Call it after the timing loop, when the iteration count is final: 300 iterations in 2 seconds
// give 150.
void Set_Rate(benchmark::State& state, const std::string& counter) {
    state.counters[counter] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Only builds the path and creates nothing. The process id keeps runs at the same time apart, and
// /dev/shm, where it exists, keeps the files in memory.
std::filesystem::path Scratch_Directory(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("bench_" + name + "_" + std::to_string(getpid()));
}

Session::Session(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, ahead of the user's flags, so that a later flag on the
    // command line can override it.
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    // Ends the array as argv ends, without being counted.
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

// Runs everything registered so far and fills Samples; Median has nothing to answer before this.
void Session::Run() {
    Sample_Reporter reporter(Samples);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
}

// An unknown side or counter gives 0, which Report treats as a failure.
double Session::Median(const std::string& name, const std::string& counter) const {
    auto side = Samples.find(name);
    if (side == Samples.end()) return 0.0;
    auto values = side->second.find(counter);
    return values == side->second.end() ? 0.0 : Median_Of(values->second);
}

// The ratio comes from the unrounded figures: 150 against 100 with precision 1 reads "ours 150.0,
// peer 100.0, ratio 1.50". A peer of 0 gives ratio 0 instead of a division by zero.
std::string Ratio_Line(const Comparison& c) {
    char line[256];
    std::snprintf(line, sizeof line, "%s: ours %.*f, peer %.*f, ratio %.2f", c.name.c_str(),
                  c.precision, c.ours, c.precision, c.peer, c.peer > 0 ? c.ours / c.peer : 0.0);
    return line;
}

std::string Load_Average_Line() {
    double load[3] = {0, 0, 0};
    // getloadavg answers how many averages it filled in, or -1.
    if (getloadavg(load, 3) != 3) return "load average: unknown";
    char line[128];
    std::snprintf(line, sizeof line, "load average: %.2f %.2f %.2f (%u cores)", load[0], load[1],
                  load[2], std::thread::hardware_concurrency());
    return line;
}

void Report(const std::vector<Comparison>& comparisons) {
    // All comparisons are checked before any line is printed, so a failed run leaves no ratios.
    // The negated test also catches NaN.
    for (const Comparison& c : comparisons)
        if (!(c.ours > 0) || !(c.peer > 0)) Fail(c.name, "a side did not run or failed");
    std::fflush(stdout);
    std::printf("%s\n", Load_Average_Line().c_str());
    for (const Comparison& c : comparisons) std::printf("%s\n", Ratio_Line(c).c_str());
    std::fflush(stdout);
}

void Run_Store_Loop(benchmark::State& state, int64_t count) {
    std::vector<uint16_t> values(static_cast<size_t>(count));
    int pass = 0;
    for (auto _ : state) {
        uint16_t* out = values.data();
        // Values run from 2000 to 2000 + 255 * 25 = 8375, well within 16 bits; pass shifts the
        // pattern so that successive passes store different values.
        for (int64_t i = 0; i < count; ++i) out[i] = uint16_t(2000 + ((i * 7 + pass) & 255) * 25);
        ++pass;
        // These two make the compiler treat the buffer as read, or it could drop the stores.
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

// Does not return, so callers need no path after it. Flushing first keeps earlier output ahead of
// the message.
void Fail(const std::string& name, const std::string& why) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: FAILED: %s\n", name.c_str(), why.c_str());
    std::exit(1);
}

bool Copy_With_Cp(const std::string& from, const std::string& to, std::uintmax_t size) {
    // No shell is involved, so spaces in the paths need no quoting.
    const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
    pid_t pid;
    int status = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    // With an error code a missing target answers false instead of throwing; only the size is
    // compared, not the contents.
    std::error_code error;
    return std::filesystem::file_size(to, error) == size && !error;
}

// Each iteration copies over the same target, and the time includes starting the cp process.
void Run_Cp_Side(benchmark::State& state, const std::string& from, const std::string& to,
                 std::uintmax_t size) {
    for (auto _ : state)
        if (!Copy_With_Cp(from, to, size)) {
            state.SkipWithError("cp failed");
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

}  // namespace peer_bench
