// Loading the largest .x model of the shared corpus: our reader on a copy whose first line says
// "xof 0302txt 0032", beside the Open Asset Import Library loading the original file (no
// post-processing), both from disk in the same run.
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "render/x_reader.h"
#include "util/fileio.h"

namespace {

namespace fs = std::filesystem;

fs::path Original;  // the corpus file
fs::path Copy_Dir;  // holds the rewritten copy
std::string Copy_Name = "model.x";
size_t File_Bytes = 0;

int Load_Ours() {
    Model_Node* tree = Read_X_File(Copy_Name.c_str());
    int loaded = tree != nullptr;
    Free_Model_Tree(tree);
    return loaded;
}

int Load_Peer() {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(Original.string(), 0);
    return scene && scene->mRootNode;
}

void BM_Ours(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Load_Ours());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File_Bytes));
}
BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond);

void BM_Assimp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Load_Peer());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File_Bytes));
}
BENCHMARK(BM_Assimp)->Unit(benchmark::kMillisecond);

double Seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // LS_CORPUS_DIR in the environment names another corpus (a worktree beside the shared one).
    const char* corpus = std::getenv("LS_CORPUS_DIR");
    fs::path dir = fs::path(corpus ? corpus : LS_CORPUS_DIR) / "x";
    if (!fs::is_directory(dir)) {
        std::printf("xload: the shared corpus of .x files is absent\n");
        return 1;
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        if ((ext == ".x" || ext == ".X") && entry.file_size() > File_Bytes) {
            Original = entry.path();
            File_Bytes = entry.file_size();
        }
    }
    std::ifstream in(Original, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    text = "xof 0302txt 0032" + text.substr(std::min(text.find('\n'), text.size()));
    Copy_Dir = fs::temp_directory_path() / ("bench_xload_" + std::to_string(getpid()));
    fs::create_directories(Copy_Dir);
    std::ofstream(Copy_Dir / Copy_Name, std::ios::binary) << text;
    std::string prefix = Copy_Dir.string() + "/";
    Set_Path_Name(prefix.c_str());
    if (!Load_Ours() || !Load_Peer()) {
        std::printf("xload: %s did not load\n", Original.filename().c_str());
        fs::remove_all(Copy_Dir);
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The comparison: best of nine loads of each, alternating, so both see the same machine.
    double ours = 1e9, peer = 1e9;
    for (int run = 0; run < 9; ++run) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Load_Ours());
        ours = std::min(ours, Seconds_Since(start));
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Load_Peer());
        peer = std::min(peer, Seconds_Since(start));
    }
    fs::remove_all(Copy_Dir);
    std::printf("%s, %zu bytes: loads per second\n", Original.filename().c_str(), File_Bytes);
    std::printf("xload: ours %.1f, peer %.1f, ratio %.2f\n", 1 / ours, 1 / peer, peer / ours);
    return 0;
}
