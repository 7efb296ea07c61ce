// Export speed in bytes of binary world file per second: our whole export (reading the text
// world and every definition it names, compiling them, writing the .ann and its side files
// through the safe writer) beside writing the same output bytes (the .ann and the animation
// side files) with plain buffered writes, in the same run. Two worlds: the outpost sample of samples/worlds, and a world of 10,000 placed
// objects of the same definitions, generated in the same run. Every output is checked against
// the bytes of the first export. The last line reads "export: ours X, peer Y, ratio Z" for the
// 10,000-object world (medians of the repetitions); the line before it gives the sample world.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Landshaper/export/export_directories.h"
#include "Landshaper/export/world_blob.h"
#include "peer_bench.h"

namespace {

namespace fs = std::filesystem;

constexpr int PLACED_OBJECTS = 10000;

std::string Read_All(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// One world to export, in a folder of its own, and the files one export writes.
struct Workload {
    fs::path root;  // missions/ and objects/ below
    std::string world;
    std::string list;
    std::vector<std::pair<fs::path, std::string>> outputs;  // path, bytes of the first export
    size_t ann_bytes = 0;

    void Export() const {
        Set_Export_Directories((root / "missions/").c_str(), (root / "objects/").c_str());
        (new World_Blob(world.c_str(), list.c_str()))->Release();
    }
    bool Outputs_Match() const {
        for (const auto& [path, bytes] : outputs)
            if (Read_All(path) != bytes) return false;
        return true;
    }
};

// A placed object as the editor writes it.
std::string Placed_Object(int n, const char* kind, const char* definition, const char* team) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Object_Header\n{      \n  Object_Name:  \"U%d\" \n"
                  "  Object_definition_file\n  {  \n      %s    \n      %s    \n\t\t %s\t   \n"
                  "  }        \n  Object_World_State\n  {                  \n"
                  "      Object_position:\t%5.3f;%5.3f;%5.3f;\n"
                  "      Object_Rotation:\t%5.3f;%5.3f;%5.3f;\n"
                  "      Object_Quaternion:\t%5.3f;%5.3f;%5.3f;%5.3f;\n"
                  "  }                        \n"
                  "  Script_File\n  {                  \n      unit%d                    \n"
                  "  }                        \n}        \n\n",
                  n % 100000, kind, definition, team, (n % 100) * 40.0, 10.0 + n % 7,
                  (n / 100) * 40.0, 0.0, double(n % 360), 0.0, 1.0, 0.0, 0.0, 0.0, n % 20);
    return text;
}

Workload Make_Workload(const fs::path& root, const std::string& world_text) {
    const fs::path sample = fs::path(LS_SOURCE_DIR) / "samples" / "worlds" / "outpost";
    Workload w;
    w.root = root;
    fs::create_directories(root / "missions");
    fs::copy(sample / "objects", root / "objects", fs::copy_options::recursive);
    w.world = "world.wld";
    w.list = (sample / "Allwpns.lst").string();
    std::ofstream(root / "missions" / w.world, std::ios::binary) << world_text;
    w.Export();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (name == "world.ANN" || name.ends_with(".ECY") || name.ends_with(".B"))
            w.outputs.emplace_back(entry.path(), Read_All(entry.path()));
    }
    w.ann_bytes = Read_All(root / "missions" / "world.ANN").size();
    return w;
}

struct Workloads {
    fs::path dir;
    Workload sample, big;
};

const Workloads& workloads() {
    static const Workloads all = [] {
        Workloads all;
        all.dir = peer_bench::Scratch_Directory("export");
        const fs::path sample = fs::path(LS_SOURCE_DIR) / "samples" / "worlds" / "outpost";
        all.sample = Make_Workload(all.dir / "sample", Read_All(sample / "missions/outpost.wld"));
        std::string big = "Mission_Description:\n{     \n  Mission_Name:  \"Big\" \n}     \n\n";
        const char* kinds[][3] = {{"HoverTank_Object", "tank.stf", "Team_2"},
                                  {"Turret_Object", "turret.stf", "Team_2"},
                                  {"Bipeded_Object", "mech.stf", "Team_1"},
                                  {"Building_Object", "depot.stf", "No_Team"},
                                  {"Regular_Object", "lamp.stf", "No_Team"}};
        for (int n = 0; n < PLACED_OBJECTS; ++n) {
            const auto& kind = kinds[n % 5];
            big += Placed_Object(n, kind[0], kind[1], kind[2]);
        }
        all.big = Make_Workload(all.dir / "big", big);
        return all;
    }();
    return all;
}

void Ours(benchmark::State& state, const Workload& w) {
    for (auto _ : state) w.Export();
    if (!w.Outputs_Match()) state.SkipWithError("the export wrote other bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.ann_bytes));
}

void Plain(benchmark::State& state, const Workload& w) {
    for (auto _ : state) {
        for (const auto& [path, bytes] : w.outputs) {
            FILE* file = std::fopen(path.c_str(), "wb");
            if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
                state.SkipWithError("plain write failed");
                break;
            }
            std::fclose(file);
        }
    }
    if (!w.Outputs_Match()) state.SkipWithError("the plain write wrote other bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.ann_bytes));
}

void BM_Ours_Sample(benchmark::State& state) { Ours(state, workloads().sample); }
void BM_Plain_Sample(benchmark::State& state) { Plain(state, workloads().sample); }
void BM_Ours_Big(benchmark::State& state) { Ours(state, workloads().big); }
void BM_Plain_Big(benchmark::State& state) { Plain(state, workloads().big); }

}  // namespace

int main(int argc, char** argv) {
    peer_bench::Session session(argc, argv);
    const struct {
        const char* name;
        void (*ours)(benchmark::State&);
        void (*plain)(benchmark::State&);
    } sides[] = {{"sample", BM_Ours_Sample, BM_Plain_Sample}, {"big", BM_Ours_Big, BM_Plain_Big}};
    for (const auto& side : sides) {
        peer_bench::Side(std::string("export/ours/") + side.name, side.ours)
            ->Unit(benchmark::kMillisecond);
        peer_bench::Side(std::string("export/plain/") + side.name, side.plain)
            ->Unit(benchmark::kMillisecond);
    }
    session.Run();
    std::error_code ignored;
    fs::remove_all(workloads().dir, ignored);
    auto line = [&](const char* label, const char* name) {
        return peer_bench::Comparison{
            label, session.Median(std::string("export/ours/") + name, "bytes_per_second"),
            session.Median(std::string("export/plain/") + name, "bytes_per_second"), 0};
    };
    peer_bench::Report({line("export (sample world)", "sample"), line("export", "big")});
    return 0;
}
