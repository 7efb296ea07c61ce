// A console reporter that also keeps one rate counter ("bytes_per_second",
// "items_per_second") of every benchmark run, by the run's full name, for the summary line that
// compares us with a peer.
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
