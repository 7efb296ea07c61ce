// A pass of height edits over every vertex of a terrain whose patches are all at the finest
// level (128 x 128 patches of 17 x 17 vertices, about 4.7 million vertices), each edit with
// its echo to the neighbours that share the vertex, beside a plain loop that stores the same
// number of 16-bit values into one array: the memory-bound limit of the same work. The last
// line reads "terrain-edit: ours X, peer Y, ratio Z" in millions of vertices per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/rounding.h"
#include "rate_reporter.h"
#include "terrain/terrain.h"

namespace {

constexpr int64_t VERTICES = int64_t(ZONE_PATCH_COUNT) * MAX_PATCH_SIDE * MAX_PATCH_SIDE;

Terrain* Finest_Terrain() {
    static Terrain* terrain = [] {
        auto* t = new Terrain();
        t->Create_Zone(false);
        for (int level = 1; level < MAX_PATCH_LEVEL; ++level)
            for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
                t->Terrain_Zone->Patch(index)->Raise_Level(0);
        return t;
    }();
    return terrain;
}

// The height written at a vertex: a gentle ripple, different on each pass.
float Height_For(int column, int row, int pass) {
    return 20.0f + float((column * 7 + row * 3 + pass) & 255) * 0.25f;
}

void BM_Set_Height_Pass(benchmark::State& state) {
    Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
    Zone* zone = Finest_Terrain()->Terrain_Zone;
    int pass = 0;
    for (auto _ : state) {
        for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
            Terrain_Patch* patch = zone->Patch(index);
            for (int row = 0; row < patch->Side; ++row)
                for (int column = 0; column < patch->Side; ++column)
                    patch->Set_Height(float(patch->X_Min + column * patch->Cell_Size),
                                      float(patch->Z_Min + row * patch->Cell_Size),
                                      Height_For(column, row, pass), 0);
        }
        ++pass;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VERTICES);
}

void BM_Plain_Store_Loop(benchmark::State& state) {
    std::vector<uint16_t> values(VERTICES);
    int pass = 0;
    for (auto _ : state) {
        uint16_t* out = values.data();
        for (int64_t i = 0; i < VERTICES; ++i)
            out[i] = uint16_t(2000 + ((i * 7 + pass) & 255) * 25);
        ++pass;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VERTICES);
}

BENCHMARK(BM_Set_Height_Pass)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Plain_Store_Loop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Rate_Reporter reporter("items_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double ours = reporter.Rate("BM_Set_Height_Pass/min_time:1.000") / 1e6;
    double peer = reporter.Rate("BM_Plain_Store_Loop/min_time:1.000") / 1e6;
    std::printf("terrain-edit: ours %.1f, peer %.1f, ratio %.2f\n", ours, peer,
                peer > 0 ? ours / peer : 0.0);
    return 0;
}
