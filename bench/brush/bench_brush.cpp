// The Elevator and the Smooth brush at their largest size (32 units, 17 x 17 points) applied
// over a terrain whose patches are all at the finest level: one stroke is the brush set down at
// 120 x 120 places that tile the terrain, each place its footprint computed and the brush
// applied once, as a frame with the button down does (about 4.2 million point edits). Beside
// it, the same stroke on a naive flat 2049 x 2049 grid of 16-bit heights with the same edit
// arithmetic per point (the Smooth brush's mean first), and a plain loop storing as many 16-bit
// values. Both strokes must leave the same heights. The last lines read "brush-elevator: ours
// X, peer Y, ratio Z" and "brush-smooth: ..." against the naive grid, and "brush-elevator-
// memory-bound: ..." against the store loop, in millions of point edits per second.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Landshaper/brush.h"
#include "Landshaper/elevation_brushes.h"
#include "finest_terrain.h"
#include "peer_bench.h"
#include "platform/rounding.h"
#include "terrain/terrain.h"

namespace {

constexpr int FOOTPRINT_SIDE = BRUSH_LARGEST_SIZE / FINEST_CELL + 1;  // 17 points
// Footprints 34 units apart tile the terrain's even points without overlapping.
constexpr int PLACE_STRIDE = BRUSH_LARGEST_SIZE + FINEST_CELL;
constexpr int PLACES_PER_SIDE = 120;
constexpr int64_t EDITS =
    int64_t(PLACES_PER_SIDE) * PLACES_PER_SIDE * FOOTPRINT_SIDE * FOOTPRINT_SIDE;
constexpr float ELEVATOR_DELTA = 0.1f;
constexpr float SMOOTH_FACTOR = 0.5f;

// The brush's centre at a place: its footprint runs from centre - 16 to centre + 16.
int Centre_Of(int place) { return BRUSH_LARGEST_SIZE / 2 + PLACE_STRIDE * place; }

// The finest terrain with ridges, so that smoothing has work to do.
Terrain* Finest_Terrain() {
    static Terrain* terrain = [] {
        Terrain* t = New_Finest_Terrain();
        For_Each_Finest_Vertex(t, [](Terrain_Patch* patch, int column, int row, size_t) {
            const int gx = patch->X_Min / FINEST_CELL + column,
                      gz = patch->Z_Min / FINEST_CELL + row;
            patch->Set_Grid_Height(column, row, 1000 + ((gx * 37 + gz * 11) % 97) * 13);
        });
        return t;
    }();
    return terrain;
}

template <class Kind>
Kind* Largest(Kind* brush) {
    while (brush->Width < BRUSH_LARGEST_SIZE) brush->Resize(1);
    return brush;
}

Brush* Elevator() {
    static Brush* brush = Largest(new Brush(nullptr, Finest_Terrain(), 4, 4, ELEVATOR_DELTA, 1));
    return brush;
}

Brush* Smoother() {
    static Brush* brush = Largest(new Smooth_Brush(nullptr, Finest_Terrain(), 4, 4, SMOOTH_FACTOR));
    return brush;
}

// One stroke of a brush: set down at every place, footprint, apply.
void Stroke(Brush* brush) {
    for (int pz = 0; pz < PLACES_PER_SIDE; ++pz)
        for (int px = 0; px < PLACES_PER_SIDE; ++px) {
            brush->Matrix.m[3][0] = Centre_Of(px);
            brush->Matrix.m[3][2] = Centre_Of(pz);
            brush->Compute_Footprint();
            brush->Apply(1);
        }
}

// The naive grid: one height per even point, the same arithmetic as the brushes and the patches'
// stores (a raise stored to the nearest hundredth, as the Elevator runs; a smoothed height
// truncated, as the device's rounding leaves it).
struct Naive_Grid {
    std::vector<uint16_t> heights;

    static int Nearest(double hundredths) {
        return Round_Nonnegative_To_Int<Rounding_Mode::Nearest_Even>(
            Clamp_Not_NaN(hundredths, 0.0, 65535.0));
    }
    static int Truncated(double hundredths) { return int(Clamp_Not_NaN(hundredths, 0.0, 65535.0)); }
    uint16_t* Row(int place_z, int row) {
        return &heights[size_t(Centre_Of(place_z) / FINEST_CELL - FOOTPRINT_SIDE / 2 + row) *
                        FINEST_GRID_SIDE];
    }
    void Elevator_Stroke() {
        for (int pz = 0; pz < PLACES_PER_SIDE; ++pz)
            for (int px = 0; px < PLACES_PER_SIDE; ++px) {
                const int first = Centre_Of(px) / FINEST_CELL - FOOTPRINT_SIDE / 2;
                for (int row = 0; row < FOOTPRINT_SIDE; ++row) {
                    uint16_t* at = Row(pz, row) + first;
                    for (int k = 0; k < FOOTPRINT_SIDE; ++k) {
                        float raised = Raised_Height(Raw_Height_Units(at[k]), ELEVATOR_DELTA);
                        at[k] = uint16_t(Nearest(double(raised) * 100.0));
                    }
                }
            }
    }
    void Smooth_Stroke() {
        for (int pz = 0; pz < PLACES_PER_SIDE; ++pz)
            for (int px = 0; px < PLACES_PER_SIDE; ++px) {
                const int first = Centre_Of(px) / FINEST_CELL - FOOTPRINT_SIDE / 2;
                float sum = 0;
                for (int row = 0; row < FOOTPRINT_SIDE; ++row) {
                    const uint16_t* at = Row(pz, row) + first;
                    for (int k = 0; k < FOOTPRINT_SIDE; ++k) sum += Raw_Height_Units(at[k]);
                }
                const float mean = sum / float(FOOTPRINT_SIDE * FOOTPRINT_SIDE);
                for (int row = 0; row < FOOTPRINT_SIDE; ++row) {
                    uint16_t* at = Row(pz, row) + first;
                    for (int k = 0; k < FOOTPRINT_SIDE; ++k) {
                        const float h = Raw_Height_Units(at[k]);
                        at[k] = uint16_t(Truncated(double(h + SMOOTH_FACTOR * (mean - h)) * 100.0));
                    }
                }
            }
    }
};

// The grid holding the terrain's heights as they stand.
Naive_Grid Copy_Of_Terrain() {
    Naive_Grid grid;
    grid.heights.assign(size_t(FINEST_GRID_SIDE) * FINEST_GRID_SIDE, 0);
    For_Each_Finest_Vertex(Finest_Terrain(),
                           [&](const Terrain_Patch* patch, int column, int row, size_t at) {
                               grid.heights[at] = uint16_t(patch->Raw_Height(column, row));
                           });
    return grid;
}

Naive_Grid& Grid() {
    static Naive_Grid grid = Copy_Of_Terrain();
    return grid;
}

// Each brush stroked once on the terrain and on a copy of it must leave the same heights.
void Check_Alike(const char* name, void (*ours)(), void (Naive_Grid::*peer)()) {
    Naive_Grid before = Copy_Of_Terrain();
    ours();
    (before.*peer)();
    if (Copy_Of_Terrain().heights != before.heights)
        peer_bench::Fail(name, "the brush and the naive grid left different heights");
}

template <class Pass>
void Run_Strokes(benchmark::State& state, Pass pass) {
    Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);  // the device's mode
    for (auto _ : state) {
        pass();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * EDITS);
}

}  // namespace

int main(int argc, char** argv) {
    {
        Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
        Check_Alike(
            "brush-elevator", [] { Stroke(Elevator()); }, &Naive_Grid::Elevator_Stroke);
        Check_Alike(
            "brush-smooth", [] { Stroke(Smoother()); }, &Naive_Grid::Smooth_Stroke);
    }
    peer_bench::Session session(argc, argv);
    auto side = [](const char* name, auto pass) {
        peer_bench::Side(name, [pass](benchmark::State& s) {
            Run_Strokes(s, pass);
        })->Unit(benchmark::kMillisecond);
    };
    side("brush/elevator/ours", [] { Stroke(Elevator()); });
    side("brush/elevator/naive-grid", [] { Grid().Elevator_Stroke(); });
    side("brush/smooth/ours", [] { Stroke(Smoother()); });
    side("brush/smooth/naive-grid", [] { Grid().Smooth_Stroke(); });
    peer_bench::Side("brush/memory-bound", [](benchmark::State& s) {
        peer_bench::Run_Store_Loop(s, EDITS);
    })->Unit(benchmark::kMillisecond);
    session.Run();
    auto rate = [&](const char* name) { return session.Median(name, "items_per_second") / 1e6; };
    peer_bench::Report({
        {"brush-smooth", rate("brush/smooth/ours"), rate("brush/smooth/naive-grid"), 1},
        {"brush-elevator-memory-bound", rate("brush/elevator/ours"), rate("brush/memory-bound"), 1},
        {"brush-elevator", rate("brush/elevator/ours"), rate("brush/elevator/naive-grid"), 1},
    });
    return 0;
}
