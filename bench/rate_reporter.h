// A console reporter that also keeps one rate counter ("bytes_per_second",
// "items_per_second") of every benchmark run, by the run's full name, for the summary line that
// compares us with a peer, and the runner that interleaves the repetitions of both sides.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class Rate_Reporter : public benchmark::ConsoleReporter {
public:
    explicit Rate_Reporter(std::string counter) : Counter(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto rate = run.counters.find(Counter);
            if (rate != run.counters.end() && !run.error_occurred)
                Rates[run.benchmark_name()] = rate->second.value;
        }
    }

    // The rate of a run, 0 when it did not run or failed.
    double Rate(const std::string& name) const {
        auto it = Rates.find(name);
        return it == Rates.end() ? 0.0 : it->second;
    }

private:
    std::string Counter;
    std::map<std::string, double> Rates;
};

// Runs the registered benchmarks with their repetitions interleaved in random order (a shared
// machine's load comes and goes within seconds), reporting through reporter.
inline void Run_Interleaved(int argc, char** argv, Rate_Reporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&argc, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
