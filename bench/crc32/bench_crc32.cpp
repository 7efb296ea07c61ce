// Throughput of Compute_CRC32 beside Intel's ISA-L crc32_ieee, which computes the same CRC
// (polynomial 0x04C11DB7 most significant bit first, complemented at both ends), over the same
// random bytes: 64 KiB, which stays in the processor's cache, and 64 MiB, which streams from
// memory. The last lines read "crc32 SIZE: ours X, peer Y, ratio Z" in GB/s.
#include <isa-l/crc.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "peer_bench.h"
#include "util/crc32.h"

namespace {

struct Size {
    const char* label;
    size_t bytes;
};
constexpr Size SIZES[] = {{"64KiB", size_t(64) << 10}, {"64MiB", size_t(64) << 20}};

const std::vector<uint8_t>& Buffer() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(SIZES[1].bytes);
        std::mt19937_64 random(42);
        for (auto& x : b) x = uint8_t(random());
        return b;
    }();
    return bytes;
}

template <class Crc>
void Run(benchmark::State& state, size_t bytes, Crc crc) {
    const uint8_t* data = Buffer().data();
    for (auto _ : state) benchmark::DoNotOptimize(crc(data, bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

uint32_t Ours(const uint8_t* data, size_t bytes) { return Compute_CRC32(data, bytes); }
uint32_t Isa_L(const uint8_t* data, size_t bytes) { return crc32_ieee(0, data, bytes); }

}  // namespace

int main(int argc, char** argv) {
    for (const Size& size : SIZES) {
        const uint32_t ours = Ours(Buffer().data(), size.bytes);
        const uint32_t peer = Isa_L(Buffer().data(), size.bytes);
        if (ours != peer) {
            char why[96];
            std::snprintf(why, sizeof why, "over %s ours gives %08X, ISA-L %08X", size.label, ours,
                          peer);
            peer_bench::Fail("crc32", why);
        }
    }
    peer_bench::Session session(argc, argv);
    for (const Size& size : SIZES) {
        const std::string label = size.label;
        const size_t bytes = size.bytes;
        peer_bench::Side("crc32/ours/" + label,
                         [bytes](benchmark::State& s) { Run(s, bytes, Ours); });
        peer_bench::Side("crc32/isa-l/" + label,
                         [bytes](benchmark::State& s) { Run(s, bytes, Isa_L); });
    }
    session.Run();
    std::vector<peer_bench::Comparison> lines;
    for (const Size& size : SIZES) {
        const std::string label = size.label;
        lines.push_back({"crc32 " + label,
                         session.Median("crc32/ours/" + label, "bytes_per_second") / 1e9,
                         session.Median("crc32/isa-l/" + label, "bytes_per_second") / 1e9, 2});
    }
    peer_bench::Report(lines);
    return 0;
}
