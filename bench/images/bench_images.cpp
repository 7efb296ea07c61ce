// Decoding the corpus's true-colour Targa files and 24-bit bitmaps from memory: our readers
// (into the texture's 5-6-5 or 4-4-4-4 pixels) beside stb_image (into 8-bit channels), in the
// same run, in bytes of file per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#include <stb_image.h>

#include "platform/ddraw/ddraw.h"
#include "rate_reporter.h"
#include "render/image_readers.h"

namespace {

namespace fs = std::filesystem;

struct Image_File {
    std::string Bytes;
    bool Targa;
    Image_Header Header;
};

std::vector<Image_File> Files;
size_t Total_Bytes = 0;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const uint8_t* Data(const Image_File& f) {
    return reinterpret_cast<const uint8_t*>(f.Bytes.data());
}

// The files our readers support, found by their own header parsers (which report the others).
void Collect(const fs::path& images) {
    std::vector<fs::path> paths;
    for (const fs::path& dir : {images / "tga", images / "bmp" / "g"})
        if (fs::is_directory(dir))
            for (const auto& entry : fs::directory_iterator(dir)) paths.push_back(entry.path());
    paths.push_back(images / "hopper.bmp");
    std::sort(paths.begin(), paths.end());
    for (const fs::path& path : paths) {
        const bool targa = path.extension() == ".tga";
        if (!targa && path.extension() != ".bmp") continue;
        Image_File file{Read(path), targa, {}};
        const bool ok = targa ? Parse_Targa_Header(Data(file), file.Bytes.size(), "", file.Header)
                              : Parse_Bmp_Header(Data(file), file.Bytes.size(), "", file.Header);
        if (!ok) continue;
        Total_Bytes += file.Bytes.size();
        Files.push_back(std::move(file));
    }
}

void BM_Ours(benchmark::State& state) {
    const DDPIXELFORMAT opaque = Dx_Format_565(), alpha = Dx_Format_4444();
    std::vector<uint16_t> pixels;
    for (auto _ : state) {
        for (const Image_File& f : Files) {
            // A texture's surface is made once per file: the buffer is part of the load.
            pixels.assign(static_cast<size_t>(f.Header.Width) * f.Header.Height, 0);
            Pixel_Target target{pixels.data(), f.Header.Width, f.Header.Width, f.Header.Height,
                                f.Header.Bytes_Per_Pixel == 4 ? &alpha : &opaque};
            const bool ok = f.Targa ? Decode_Targa(Data(f), f.Bytes.size(), "", target)
                                    : Decode_Bmp(Data(f), f.Bytes.size(), "", target);
            benchmark::DoNotOptimize(ok);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Total_Bytes));
}

void BM_Stb(benchmark::State& state) {
    for (auto _ : state) {
        for (const Image_File& f : Files) {
            int w, h, channels;
            stbi_uc* pixels = stbi_load_from_memory(Data(f), static_cast<int>(f.Bytes.size()), &w,
                                                    &h, &channels, 0);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Total_Bytes));
}

BENCHMARK(BM_Ours)->MinTime(1.0);
BENCHMARK(BM_Stb)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    const fs::path images = fs::path(LS_CORPUS_DIR) / "images";
    if (!fs::is_directory(images)) {
        std::printf("images: the shared corpus of images is absent\n");
        return 0;
    }
    Collect(images);
    std::printf("%zu Targa and bitmap files, %zu bytes\n", Files.size(), Total_Bytes);
    benchmark::Initialize(&argc, argv);
    Rate_Reporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.Rate("BM_Ours/min_time:1.000");
    const double peer = reporter.Rate("BM_Stb/min_time:1.000");
    std::printf("images: ours %.0f, peer %.0f, ratio %.2f\n", ours, peer,
                peer > 0 ? ours / peer : 0.0);
    return 0;
}
