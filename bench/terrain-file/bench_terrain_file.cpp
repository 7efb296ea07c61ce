// Saving and loading a terrain whose patches are all at the finest level (a 20.8 MB terrain
// file of 16384 level-4 patches, rolling hills with painted surfaces and textures), beside `cp`
// copying the same file in the same run. Each save follows a small brush stroke and includes
// what every save does first (edges matched, normals updated, texture list rebuilt) and the
// safe write (temporary file, sync, rename); loading includes the checks, the texture images
// and the derived state. The files lie on memory-backed storage where there is one, so that
// the disk does not decide the race. The last line reads "terrain-file: ours X, peer Y,
// ratio Z" in megabytes per second of a save and a load together against two copies.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/rounding.h"
#include "peer_bench.h"
#include "terrain/terrain.h"

namespace {

namespace fs = std::filesystem;

struct Workload {
    fs::path dir;
    Terrain* terrain = nullptr;  // the one saved
    Terrain* loaded = nullptr;   // the one loading
    int64_t file_bytes = 0;
};

// Hills of a few hundred units across, up to about 60 units high.
double Hill_Height(double x, double z) {
    return 80 + 30 * std::sin(x / 190) * std::cos(z / 230) + 12 * std::sin((x + 2 * z) / 67) +
           2 * std::sin(x / 7.3) * std::sin(z / 9.1);
}

Workload& workload() {
    static Workload w = [] {
        Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
        Workload w;
        w.dir = peer_bench::Scratch_Directory("terrain_file");
        fs::create_directories(w.dir / "textures");
        const std::string terrains = w.dir.string() + "/", textures = terrains + "textures/";
        Set_Terrain_Directories(terrains.c_str(), textures.c_str());
        auto* t = new Terrain();
        t->Create_Zone(false);
        for (int level = 1; level < MAX_PATCH_LEVEL; ++level)
            for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
                t->Terrain_Zone->Patch(index)->Raise_Level(0);
        Material* paints[8];
        for (int i = 0; i < 8; ++i) {
            paints[i] = new Material();
            std::string name = "ground" + std::to_string(i) + ".bmp";
            paints[i]->Set_Texture_File_Name(name.c_str());
            t->Textures->Append(paints[i]);
        }
        for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
            Terrain_Patch* patch = t->Terrain_Zone->Patch(index);
            for (int row = 0; row < patch->Side; ++row)
                for (int column = 0; column < patch->Side; ++column) {
                    double x = patch->X_Min + column * patch->Cell_Size,
                           z = patch->Z_Min + row * patch->Cell_Size;
                    patch->Set_Grid_Height(column, row, int(Hill_Height(x, z) * 100));
                }
            for (int quadrant = 0; quadrant < 4; ++quadrant) {
                Material*& slot = patch->Quadrant_Textures[quadrant];
                slot = paints[(index * 5 + quadrant) % 8];
                slot->Add_Ref();
            }
        }
        for (Material* paint : paints) paint->Release();
        for (int x = 0; x < 4096; x += 6) t->Set_Surface_Type_At(float(x), float(x), 3);
        t->Compute_Stitch_Codes();
        t->Set_Name("hills.mrm");
        w.terrain = t;
        w.loaded = new Terrain();
        w.loaded->Set_Name("hills.mrm");
        if (t->Save()) w.file_bytes = int64_t(fs::file_size(w.dir / "hills.mrm"));
        return w;
    }();
    return w;
}

// Each save follows a brush stroke across a few patches, as a designer's save follows edits.
void BM_Save(benchmark::State& state) {
    Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
    Workload& w = workload();
    int stroke = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (float x = 1000; x < 1100; x += 2)
            w.terrain->Set_Height_At(x, 2000 + float(stroke % 7), 70.0f + float(stroke % 5));
        ++stroke;
        state.ResumeTiming();
        if (!w.terrain->Save() || int64_t(fs::file_size(w.dir / "hills.mrm")) != w.file_bytes) {
            state.SkipWithError("the terrain was not saved whole");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * w.file_bytes);
}

void BM_Load(benchmark::State& state) {
    Rounding_Mode_Scope rounding(Rounding_Mode::Toward_Minus_Infinity);
    Workload& w = workload();
    for (auto _ : state)
        if (!w.loaded->Load() || w.loaded->Terrain_Zone->Patch(9000)->Get_Grid_Height(5, 7) !=
                                     w.terrain->Terrain_Zone->Patch(9000)->Get_Grid_Height(5, 7)) {
            state.SkipWithError("the terrain was not loaded as saved");
            break;
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * w.file_bytes);
}

// cp of the saved file to another name, checked by the copy's size.
void BM_Copy(benchmark::State& state) {
    Workload& w = workload();
    peer_bench::Run_Cp_Side(state, (w.dir / "hills.mrm").string(), (w.dir / "copy.mrm").string(),
                            uintmax_t(w.file_bytes));
}

}  // namespace

int main(int argc, char** argv) {
    peer_bench::Session session(argc, argv);
    peer_bench::Side("terrain-file/save", BM_Save, 1.0)->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-file/load", BM_Load, 1.0)->Unit(benchmark::kMillisecond);
    peer_bench::Side("terrain-file/cp", BM_Copy, 1.0)->Unit(benchmark::kMillisecond);
    session.Run();
    std::error_code ignored;
    fs::remove_all(workload().dir, ignored);
    const double save = session.Median("terrain-file/save", "bytes_per_second") / 1e6;
    const double load = session.Median("terrain-file/load", "bytes_per_second") / 1e6;
    const double copy = session.Median("terrain-file/cp", "bytes_per_second") / 1e6;
    // A save and a load against two copies: the rate of doing both, one after the other.
    const double both = save > 0 && load > 0 ? 2 / (1 / save + 1 / load) : 0;
    peer_bench::Report({{"terrain-file save", save, copy, 1},
                        {"terrain-file load", load, copy, 1},
                        {"terrain-file", both, copy, 1}});
    return 0;
}
