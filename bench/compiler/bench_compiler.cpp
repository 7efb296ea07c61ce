// Compile speed of the script compiler over generated sources of growing size: every
// function declares globals and string literals of its own, so the symbol tables and the
// module string table grow with the source. Reports source lines per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Codewright/compiler/FILECTL.h"

namespace {

std::string generated_source(int functions) {
    std::string text;
    for (int n = 0; n < functions; ++n) {
        std::string id = std::to_string(n);
        text += "int g" + id + ";\nstring s" + id + ";\n";
        text += "int f" + id + "(int a, float b) {\n  int t;\n  t = a * 3 + g" + id + ";\n";
        text += "  s" + id + " = \"text " + id + "\";\n";
        text += "  if (t > 10) t = t - 1; else t++;\n  return t;\n}\n";
    }
    text += "state : 0 {\n";
    for (int n = 0; n < functions; ++n)
        text += "  g" + std::to_string(n) + " = f" + std::to_string(n) + "(g0, 1.5);\n";
    text += "}\n";
    return text;
}

void BM_Compile(benchmark::State& state) {
    const int functions = int(state.range(0));
    auto dir =
        std::filesystem::temp_directory_path() / ("bench_compiler_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string source = (dir / "big.c").string();
    std::string text = generated_source(functions);
    std::ofstream(source) << text;
    int64_t lines = 0;
    for (char c : text) lines += c == '\n';
    for (auto _ : state) {
        compiler_reset();
        Compile_Result* result = compile_file(source.c_str());
        if (result->messages) state.SkipWithError(result->messages->first->text);
        benchmark::DoNotOptimize(result->image);
    }
    compiler_shutdown();
    std::filesystem::remove_all(dir);
    state.counters["lines/s"] =
        benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Compile)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
