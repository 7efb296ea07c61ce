// Throughput of Compute_CRC32 beside zlib's crc32 over the same 64 MiB buffer. zlib computes
// the reflected CRC-32 and ours is taken most significant bit first, so only the speeds are
// compared. The last line reads "crc32: ours X, peer Y, ratio Z" in GB/s.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "rate_reporter.h"
#include "util/crc32.h"

namespace {

const std::vector<uint8_t>& Buffer() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(64u << 20);
        std::mt19937_64 random(42);
        for (auto& x : b) x = uint8_t(random());
        return b;
    }();
    return bytes;
}

void BM_Ours(benchmark::State& state) {
    const auto& bytes = Buffer();
    for (auto _ : state) benchmark::DoNotOptimize(Compute_CRC32(bytes.data(), bytes.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_Zlib(benchmark::State& state) {
    const auto& bytes = Buffer();
    for (auto _ : state) benchmark::DoNotOptimize(crc32_z(0, bytes.data(), bytes.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_Ours_Table(benchmark::State& state) {
    const auto& bytes = Buffer();
    for (auto _ : state) benchmark::DoNotOptimize(Compute_CRC32_Table(bytes.data(), bytes.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Zlib)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Ours_Table)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Rate_Reporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double ours = reporter.Rate("BM_Ours/min_time:1.000") / 1e9;
    double peer = reporter.Rate("BM_Zlib/min_time:1.000") / 1e9;
    std::printf("crc32: ours %.2f, peer %.2f, ratio %.2f\n", ours, peer,
                peer > 0 ? ours / peer : 0.0);
    return 0;
}
