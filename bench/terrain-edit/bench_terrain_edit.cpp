// A pass of height edits over every vertex of a terrain whose patches are all at the finest
// level (128 x 128 patches of 17 x 17 vertices, about 4.7 million edits), each edit with its
// echo to the neighbours that share the vertex, beside a naive store of the same terrain: one
// flat 2049 x 2049 grid of 16-bit heights taking the same edits with the same arithmetic (the
// point turned into a vertex index and clamped into the grid, the height quantised to
// hundredths and clamped into 16 bits). Both must hold the same heights after a pass. A plain
// loop storing the same number of 16-bit values into one array is printed too, as the memory
// bound of the work, not as a peer. The last line reads "terrain-edit: ours X, peer Y, ratio Z"
// in millions of edits per second.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "peer_bench.h"
#include "platform/rounding.h"
#include "terrain/terrain.h"

namespace {

constexpr int64_t EDITS = int64_t(ZONE_PATCH_COUNT) * MAX_PATCH_SIDE * MAX_PATCH_SIDE;
constexpr int FINEST_CELL = Patch_Cell_Size(MAX_PATCH_LEVEL);  // world units
constexpr int GRID_SIDE = ZONE_SIZE / FINEST_CELL + 1;         // vertices per side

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

// Every edit of a pass, patch by patch and row by row, as (x, z, height).
template <class Edit>
void Edit_Pass(int pass, Edit edit) {
    Zone* zone = Finest_Terrain()->Terrain_Zone;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        const Terrain_Patch* patch = zone->Patch(index);
        for (int row = 0; row < patch->Side; ++row)
            for (int column = 0; column < patch->Side; ++column)
                edit(patch, float(patch->X_Min + column * patch->Cell_Size),
                     float(patch->Z_Min + row * patch->Cell_Size), Height_For(column, row, pass));
    }
}

void Ours_Pass(int pass) {
    Edit_Pass(pass, [](const Terrain_Patch* patch, float x, float z, float height) {
        const_cast<Terrain_Patch*>(patch)->Set_Height(x, z, height, 0);
    });
}

// The naive store: index, clamp, quantise, store.
struct Naive_Grid {
    std::vector<uint16_t> heights = std::vector<uint16_t>(size_t(GRID_SIDE) * GRID_SIDE);
    void Set_Height(float x, float z, float height) {
        constexpr float per_unit = 1.0f / FINEST_CELL;
        const int column = std::clamp(int(std::floor(x * per_unit)), 0, GRID_SIDE - 1);
        const int row = std::clamp(int(std::floor(z * per_unit)), 0, GRID_SIDE - 1);
        const int raw = std::clamp(int(double(height) * 100.0), 0, 65535);
        heights[size_t(row) * GRID_SIDE + column] = uint16_t(raw);
    }
};

Naive_Grid& Grid() {
    static Naive_Grid grid;
    return grid;
}

void Naive_Pass(int pass) {
    Naive_Grid& grid = Grid();
    Edit_Pass(pass, [&grid](const Terrain_Patch*, float x, float z, float height) {
        grid.Set_Height(x, z, height);
    });
}

// Every vertex of every patch holds what the grid holds at its place.
std::string Compare_With_Grid() {
    Zone* zone = Finest_Terrain()->Terrain_Zone;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        const Terrain_Patch* patch = zone->Patch(index);
        if (patch->Cell_Size != FINEST_CELL) return "a patch is not at the finest level";
        for (int row = 0; row < patch->Side; ++row)
            for (int column = 0; column < patch->Side; ++column) {
                const size_t at = size_t(patch->Z_Min / FINEST_CELL + row) * GRID_SIDE +
                                  patch->X_Min / FINEST_CELL + column;
                if (patch->Raw_Height(column, row) != Grid().heights[at])
                    return "patch " + std::to_string(index) + " differs at column " +
                           std::to_string(column) + ", row " + std::to_string(row);
            }
    }
    return "";
}

template <class Pass>
void Run_Passes(benchmark::State& state, Pass pass) {
    Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
    int n = 0;
    for (auto _ : state) {
        pass(++n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * EDITS);
}

void Plain_Store_Loop(benchmark::State& state) {
    std::vector<uint16_t> values(EDITS);
    int pass = 0;
    for (auto _ : state) {
        uint16_t* out = values.data();
        for (int64_t i = 0; i < EDITS; ++i) out[i] = uint16_t(2000 + ((i * 7 + pass) & 255) * 25);
        ++pass;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * EDITS);
}

}  // namespace

int main(int argc, char** argv) {
    {
        Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
        Ours_Pass(0);
        Naive_Pass(0);
    }
    if (std::string why = Compare_With_Grid(); !why.empty()) peer_bench::Fail("terrain-edit", why);

    peer_bench::Session session(argc, argv);
    peer_bench::Side("terrain-edit/ours", [](benchmark::State& s) {
        Run_Passes(s, Ours_Pass);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-edit/naive-grid", [](benchmark::State& s) {
        Run_Passes(s, Naive_Pass);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-edit/memory-bound", Plain_Store_Loop)->Unit(benchmark::kMillisecond);
    session.Run();
    std::printf("terrain-edit memory bound (plain store loop): %.1f\n",
                session.Median("terrain-edit/memory-bound", "items_per_second") / 1e6);
    peer_bench::Report(
        {{"terrain-edit", session.Median("terrain-edit/ours", "items_per_second") / 1e6,
          session.Median("terrain-edit/naive-grid", "items_per_second") / 1e6, 1}});
    return 0;
}
