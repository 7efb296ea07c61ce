// Height edits on a terrain whose patches are all at the finest level (128 x 128 patches of
// 17 x 17 vertices), beside a naive store of the same ground: one flat 2049 x 2049 grid of 16-bit
// heights taking the same edits with the same arithmetic (the point turned into a vertex index
// and clamped into the grid, the height quantised to hundredths and clamped into 16 bits).
//
// The user's case, measured last: brush strokes over rolling ground as the editor makes them.
// Each frame of a stroke moves the brush, computes its footprint and applies it (the footprint
// edit, then the region's corners and edges matched and its bounds refreshed), with the
// Elevator, Gaussian, Smooth and Fixed Height brushes at sizes 8 to 32. The grid applies the
// same brush arithmetic to the same footprint rectangle. Before it, the same strokes as
// footprint edits alone (Terrain::Edit_Heights with the brushes' arithmetic, no footprint list
// or refresh) against the same grid. The terrain must hold the grid's heights at every vertex
// after each kind of stroke.
//
// First, a pass of per-point edits over every vertex (Set_Height with its echo) of another
// terrain against another grid, and a plain loop storing as many 16-bit values into one array,
// printed as the memory bound of that pass, not as a peer. The last line reads
// "terrain-edit: ours X, peer Y, ratio Z" in millions of edited points per second.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Landshaper/brush.h"
#include "Landshaper/elevation_brushes.h"
#include "finest_terrain.h"
#include "peer_bench.h"
#include "platform/rounding.h"
#include "terrain/footprint_edit.h"
#include "terrain/terrain.h"
#include "terrain/terrain_patch.h"
#include "terrain/zone.h"

namespace {

constexpr int64_t PASS_EDITS = int64_t(ZONE_PATCH_COUNT) * MAX_PATCH_SIDE * MAX_PATCH_SIDE;
// The naive store: index, clamp, quantise, store.
struct Naive_Grid {
    std::vector<uint16_t> heights =
        std::vector<uint16_t>(size_t(FINEST_GRID_SIDE) * FINEST_GRID_SIDE);

    static int Index(int column, int row) {
        return std::clamp(row, 0, FINEST_GRID_SIDE - 1) * FINEST_GRID_SIDE +
               std::clamp(column, 0, FINEST_GRID_SIDE - 1);
    }
    template <Rounding_Mode Mode>
    static uint16_t Quantised(float height) {
        const double hundredths = std::clamp(double(height) * 100.0, 0.0, 65535.0);
        if constexpr (Mode == Rounding_Mode::Toward_Minus_Infinity)
            return uint16_t(Truncate_To_Int(hundredths));
        else return uint16_t(Round_Nonnegative_To_Int<Mode>(hundredths));
    }

    void Set_Height(float x, float z, float height) {
        constexpr float per_unit = 1.0f / FINEST_CELL;
        heights[size_t(Index(int(std::floor(x * per_unit)), int(std::floor(z * per_unit))))] =
            Quantised<Rounding_Mode::Toward_Minus_Infinity>(height);
    }

    // new_height(old, row, column) at every point of the footprint, in footprint order.
    template <Rounding_Mode Mode, class New_Height>
    void Edit(const Footprint_Grid& grid, New_Height new_height) {
        const int first_column = grid.X_First / FINEST_CELL, first_row = grid.Z_First / FINEST_CELL;
        for (int row = 0; row < grid.Rows(); ++row)
            for (int column = 0; column < grid.Columns(); ++column) {
                uint16_t& raw = heights[size_t(Index(first_column + column, first_row + row))];
                raw = Quantised<Mode>(new_height(Raw_Height_Units(raw), row, column));
            }
    }
    // The single-precision sum of the footprint's heights, in footprint order.
    float Sum(const Footprint_Grid& grid) const {
        const int first_column = grid.X_First / FINEST_CELL, first_row = grid.Z_First / FINEST_CELL;
        float sum = 0;
        for (int row = 0; row < grid.Rows(); ++row)
            for (int column = 0; column < grid.Columns(); ++column)
                sum += Raw_Height_Units(
                    heights[size_t(Index(first_column + column, first_row + row))]);
        return sum;
    }
};

// A finest terrain and its grid (kept for the program's life).
struct Ground {
    Terrain* terrain = New_Finest_Terrain();
    Naive_Grid grid;
};

// Every vertex of every patch holds what the grid holds at its place.
std::string Compare_With_Grid(const Ground& ground) {
    Zone* zone = ground.terrain->Terrain_Zone;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        const Terrain_Patch* patch = zone->Patch(index);
        if (patch->Cell_Size != FINEST_CELL) return "a patch is not at the finest level";
        for (int row = 0; row < patch->Side; ++row)
            for (int column = 0; column < patch->Side; ++column) {
                const size_t at = size_t(patch->Z_Min / FINEST_CELL + row) * FINEST_GRID_SIDE +
                                  patch->X_Min / FINEST_CELL + column;
                if (patch->Raw_Height(column, row) != ground.grid.heights[at])
                    return "patch " + std::to_string(index) + " differs at column " +
                           std::to_string(column) + ", row " + std::to_string(row);
            }
    }
    return "";
}

// ---- The per-point pass.

Ground& Pass_Ground() {
    static Ground* ground = new Ground;
    return *ground;
}

// The height written at a vertex: a gentle ripple, different on each pass.
float Height_For(int column, int row, int pass) {
    return 20.0f + float((column * 7 + row * 3 + pass) & 255) * 0.25f;
}

// Every vertex of the ground patch by patch and row by row, as (patch, x, z, column, row).
template <class Visit>
void For_Each_Vertex(const Ground& ground, Visit visit) {
    Zone* zone = ground.terrain->Terrain_Zone;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        Terrain_Patch* patch = zone->Patch(index);
        for (int row = 0; row < patch->Side; ++row)
            for (int column = 0; column < patch->Side; ++column)
                visit(patch, float(patch->X_Min + column * patch->Cell_Size),
                      float(patch->Z_Min + row * patch->Cell_Size), column, row);
    }
}

void Ours_Pass(int pass) {
    For_Each_Vertex(Pass_Ground(), [pass](Terrain_Patch* patch, float x, float z, int c, int r) {
        patch->Set_Height(x, z, Height_For(c, r, pass), 0);
    });
}

void Naive_Pass(int pass) {
    Naive_Grid& grid = Pass_Ground().grid;
    For_Each_Vertex(Pass_Ground(), [&grid, pass](Terrain_Patch*, float x, float z, int c, int r) {
        grid.Set_Height(x, z, Height_For(c, r, pass));
    });
}

template <class Pass>
void Run_Passes(benchmark::State& state, Pass pass) {
    Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
    int n = 0;
    for (auto _ : state) {
        pass(++n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * PASS_EDITS);
}

// ---- Brush strokes.

// Rolling ground: hills about 20 units high a few hundred units apart, in whole hundredths.
float Rolling_Height(float x, float z) {
    return float(int(4000 + 1000 * std::sin(x / 310.0) * std::cos(z / 270.0)) * 0.01);
}

Ground& Stroke_Ground() {
    static Ground* ground = [] {
        auto* g = new Ground;
        For_Each_Vertex(*g, [g](Terrain_Patch* patch, float x, float z, int, int) {
            patch->Set_Height(x, z, Rolling_Height(x, z), 0);
            g->grid.Set_Height(x, z, Rolling_Height(x, z));
        });
        return g;
    }();
    return *ground;
}

enum Stroke_Kind { RAISE, LOWER, GAUSSIAN_RAISE, GAUSSIAN_LOWER, SMOOTH, FIXED_HEIGHT, KIND_COUNT };
constexpr int STROKE_COUNT = 96, STROKE_FRAMES = 32;
constexpr int BRUSH_SIZES[] = {8, 16, 24, 32};
constexpr int SIZE_COUNT = int(std::size(BRUSH_SIZES));

struct Stroke {
    Stroke_Kind kind;
    int size;     // index into BRUSH_SIZES
    float value;  // the brush's value: delta, smoothing factor or fixed height
    double x, z, step_x, step_z;
};

// The strokes: kind, size, value, start and direction drawn from a fixed seed, each stroke
// moving 1 to 4 units a frame and staying well inside the zone.
std::vector<Stroke> Plan_Strokes() {
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    auto uniform = [&](double low, double high) { return low + (high - low) * next() / 65535.0; };
    std::vector<Stroke> strokes;
    for (int i = 0; i < STROKE_COUNT; ++i) {
        Stroke s{Stroke_Kind(next() % KIND_COUNT), int(next() % SIZE_COUNT), 0, 0, 0, 0, 0};
        s.value = s.kind == SMOOTH         ? float(uniform(0.1, 0.5))
                  : s.kind == FIXED_HEIGHT ? float(uniform(30, 50))
                                           : float(uniform(0.05, 0.4));
        s.x = uniform(200, ZONE_SIZE - 200), s.z = uniform(200, ZONE_SIZE - 200);
        const double angle = uniform(0, 6.283), speed = uniform(1, 4);
        s.step_x = speed * std::cos(angle), s.step_z = speed * std::sin(angle);
        strokes.push_back(s);
    }
    return strokes;
}

const std::vector<Stroke>& Strokes() {
    static const std::vector<Stroke> strokes = Plan_Strokes();
    return strokes;
}

// Footprint points edited by one run of the strokes.
int64_t Stroke_Points() {
    int64_t points = 0;
    for (const Stroke& s : Strokes()) {
        const int side = BRUSH_SIZES[s.size] / FOOTPRINT_GRID_STEP + 1;
        points += int64_t(STROKE_FRAMES) * side * side;
    }
    return points;
}

// The editor's brushes of every kind and size, on the stroke ground.
class Editor_Brushes {
public:
    Editor_Brushes() {
        Terrain* terrain = Stroke_Ground().terrain;
        for (int size = 0; size < SIZE_COUNT; ++size) {
            const int32_t side = BRUSH_SIZES[size];
            Brush* elevator = new Brush(nullptr, terrain, side, side, 0, 0);
            Brush* gaussian = new Gaussian_Brush(nullptr, terrain, side, side, 0);
            Brush* of_kind[KIND_COUNT] = {
                elevator,
                elevator,
                gaussian,
                gaussian,
                new Smooth_Brush(nullptr, terrain, side, side, 0),
                new Fixed_Height_Brush(nullptr, terrain, side, side, 0, 0, nullptr)};
            for (int kind = 0; kind < KIND_COUNT; ++kind) Brushes[kind][size] = of_kind[kind];
        }
    }
    Brush* Of(Stroke_Kind kind, int size) const { return Brushes[kind][size]; }
    const Gaussian_Brush* Gaussian(int size) const {
        return static_cast<const Gaussian_Brush*>(Brushes[GAUSSIAN_RAISE][size]);
    }

private:
    Brush* Brushes[KIND_COUNT][SIZE_COUNT] = {};  // kept for the program's life
};

const Editor_Brushes& Brushes() {
    static const Editor_Brushes brushes;
    return brushes;
}

// A frame of the brush as the editor's frame step makes it: the brush moved, its footprint
// computed, then applied (raising or lowering, or the brush's one kind of edit).
void Brush_Strokes() {
    for (const Stroke& s : Strokes()) {
        Brush* brush = Brushes().Of(s.kind, s.size);
        brush->Value = s.value;
        const int mode = s.kind == LOWER || s.kind == GAUSSIAN_LOWER ? 0 : 1;
        for (int frame = 0; frame < STROKE_FRAMES; ++frame) {
            brush->Matrix.m[3][0] = s.x + frame * s.step_x;
            brush->Matrix.m[3][2] = s.z + frame * s.step_z;
            brush->Compute_Footprint();
            brush->Apply(mode);
        }
    }
}

// The footprint of a brush of the size at (x, z), as the brush finds it.
Footprint_Grid Footprint_At(double x, double z, int size) {
    const int column = Truncate_To_Int(x), row = Truncate_To_Int(z), half = size >> 1;
    return {(column - half) & 0xFFFE, (row - half) & 0xFFFE, (column + half) & 0xFFFE,
            (row + half) & 0xFFFE};
}

// The terrain's footprint edits and reads, in the rounding mode the brush edits in.
struct Footprint_Edits {
    Terrain* terrain;
    template <Rounding_Mode Mode, class New_Height>
    void Edit(const Footprint_Grid& grid, New_Height new_height) {
        Rounding_Mode_Scope mode(Mode);
        terrain->Edit_Heights(grid, nullptr, new_height);
    }
    float Sum(const Footprint_Grid& grid) {
        float sum = 0;
        terrain->Read_Heights(grid, [&sum](float h) { sum += h; });
        return sum;
    }
};

// The strokes' edits with the brushes' arithmetic and rounding modes (the Elevator rounds to
// nearest, the others in the editor's mode, down), each frame's footprint found as the brush
// finds it.
template <class Store>
void Edit_Strokes(Store& store) {
    constexpr Rounding_Mode nearest = Rounding_Mode::Nearest_Even,
                            down = Rounding_Mode::Toward_Minus_Infinity;
    for (const Stroke& s : Strokes()) {
        const double delta = s.value;
        const auto& weights = Brushes().Gaussian(s.size)->Weights;
        for (int frame = 0; frame < STROKE_FRAMES; ++frame) {
            const Footprint_Grid at =
                Footprint_At(s.x + frame * s.step_x, s.z + frame * s.step_z, BRUSH_SIZES[s.size]);
            switch (s.kind) {
            case RAISE:
                store.template Edit<nearest>(
                    at, [=](float h, int, int) { return Raised_Height(h, delta); });
                break;
            case LOWER:
                store.template Edit<nearest>(
                    at, [=](float h, int, int) { return Lowered_Height(h, delta); });
                break;
            case GAUSSIAN_RAISE:
                store.template Edit<down>(at, [&](float h, int r, int c) {
                    return Raised_Height(h, delta * double(weights[r][c]));
                });
                break;
            case GAUSSIAN_LOWER:
                store.template Edit<down>(at, [&](float h, int r, int c) {
                    return Lowered_Height(h, delta * double(weights[r][c]));
                });
                break;
            case SMOOTH: {
                const float mean = store.Sum(at) / float(at.Points()), factor = s.value;
                store.template Edit<down>(
                    at, [=](float h, int, int) { return h + factor * (mean - h); });
                break;
            }
            default: {
                const float height = Whole_Hundredths(s.value);
                store.template Edit<down>(at, [=](float, int, int) { return height; });
            }
            }
        }
    }
}

void Footprint_Strokes() {
    Footprint_Edits edits{Stroke_Ground().terrain};
    Edit_Strokes(edits);
}

void Naive_Strokes() { Edit_Strokes(Stroke_Ground().grid); }

void Run_Strokes(benchmark::State& state, void (*strokes)()) {
    Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
    for (auto _ : state) {
        strokes();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * Stroke_Points());
}

}  // namespace

int main(int argc, char** argv) {
    {
        Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
        Ours_Pass(0);
        Naive_Pass(0);
        if (std::string why = Compare_With_Grid(Pass_Ground()); !why.empty())
            peer_bench::Fail("terrain-edit per-point pass", why);
        if (std::string why = Compare_With_Grid(Stroke_Ground()); !why.empty())
            peer_bench::Fail("terrain-edit", "the rolling ground: " + why);
        Footprint_Strokes();
        Naive_Strokes();
        if (std::string why = Compare_With_Grid(Stroke_Ground()); !why.empty())
            peer_bench::Fail("terrain-edit footprint edits", why);
        Brush_Strokes();
        Naive_Strokes();
        if (std::string why = Compare_With_Grid(Stroke_Ground()); !why.empty())
            peer_bench::Fail("terrain-edit", "after the brush strokes, " + why);
    }

    peer_bench::Session session(argc, argv);
    peer_bench::Side("terrain-edit/pass/ours", [](benchmark::State& s) {
        Run_Passes(s, Ours_Pass);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-edit/pass/naive-grid", [](benchmark::State& s) {
        Run_Passes(s, Naive_Pass);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-edit/pass/memory-bound", [](benchmark::State& s) {
        peer_bench::Run_Store_Loop(s, PASS_EDITS);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-edit/footprint-edits/ours", [](benchmark::State& s) {
        Run_Strokes(s, Footprint_Strokes);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-edit/brush-strokes/ours", [](benchmark::State& s) {
        Run_Strokes(s, Brush_Strokes);
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-edit/strokes/naive-grid", [](benchmark::State& s) {
        Run_Strokes(s, Naive_Strokes);
    })->Unit(benchmark::kMillisecond);
    session.Run();
    auto millions = [&session](const std::string& side) {
        return session.Median("terrain-edit/" + side, "items_per_second") / 1e6;
    };
    std::printf("terrain-edit per-point pass, memory bound (plain store loop): %.1f\n",
                millions("pass/memory-bound"));
    const double naive_strokes = millions("strokes/naive-grid");
    peer_bench::Report(
        {{"terrain-edit per-point pass", millions("pass/ours"), millions("pass/naive-grid"), 1},
         {"terrain-edit footprint edits alone", millions("footprint-edits/ours"), naive_strokes, 1},
         {"terrain-edit", millions("brush-strokes/ours"), naive_strokes, 1}});
    return 0;
}
