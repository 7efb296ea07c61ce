// Compile speed of a large generated script (20,000 functions) in lines per second: our
// compiler (listings and object files included) beside `tcc -c` on C code of the same shape,
// generated in the same run. The script language is a subset of C, so both compilers read the
// same text. The compiler heap holds at most COMPILER_HEAP_MAXIMUM_SIZE bytes per build, which a
// single module of 20,000 such functions exceeds by far, so ours compiles the functions as
// modules of 800 functions, each in a build of its own, while tcc compiles them as one file. The
// last line reads "compile: ours X, peer Y, ratio Z" in lines per second (medians of the
// repetitions).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Codewright/compiler/FILECTL.h"
#include "peer_bench.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int FUNCTIONS = 20000;
constexpr int FUNCTIONS_PER_MODULE = 800;

struct Workload {
    fs::path dir;
    std::vector<std::string> modules;  // compiled by us
    fs::path c_file;                   // the same text in one file, compiled by tcc
    int64_t lines = 0;
};

// Every function: parameters, a local, arithmetic, a branch, a loop, a call of the function
// before it and a return: ten lines.
std::string function_text(int n) {
    const std::string id = std::to_string(n);
    std::string text = "int f" + id + "(int a, int b)\n{\n  int t;\n  t = a + b * " + id +
                       ";\n"
                       "  if (t > 10) t = t - 1; else t = t + 2;\n"
                       "  while (t > 100) t = t / 2;\n";
    if (n % FUNCTIONS_PER_MODULE != 0)
        text += "  total = total + f" + std::to_string(n - 1) + "(t, b);\n";
    else text += "  total = total + t;\n";
    return text + "  return t;\n}\n";
}

const Workload& workload() {
    static const Workload w = [] {
        Workload w;
        w.dir = peer_bench::Scratch_Directory("compile");
        fs::create_directories(w.dir);
        std::string all = "int total;\n";
        std::string module;
        w.lines = 1;
        for (int n = 0; n < FUNCTIONS; ++n) {
            if (n % FUNCTIONS_PER_MODULE == 0) module = "extern int total;\n";
            const std::string f = function_text(n);
            module += f;
            all += f;
            w.lines += 10;
            if (n % FUNCTIONS_PER_MODULE == FUNCTIONS_PER_MODULE - 1 || n == FUNCTIONS - 1) {
                const fs::path path = w.dir / ("module" + std::to_string(w.modules.size()) + ".c");
                std::ofstream(path, std::ios::binary) << module;
                w.modules.push_back(path.string());
            }
        }
        w.c_file = w.dir / "peer.c";
        std::ofstream(w.c_file, std::ios::binary) << all;
        return w;
    }();
    return w;
}

void BM_Ours(benchmark::State& state) {
    const Workload& w = workload();
    for (auto _ : state) {
        for (const std::string& source : w.modules) {
            compiler_reset();
            Compile_Result* result = compile_file(source.c_str());
            if (result->messages) {
                state.SkipWithError(result->messages->first->text);
                break;
            }
            std::string error;
            if (!write_object_file((source + ".o").c_str(), result, &error)) {
                state.SkipWithError(error.c_str());
                break;
            }
        }
    }
    compiler_shutdown();
    state.SetItemsProcessed(int64_t(state.iterations()) * w.lines);
}

bool run_tcc(const Workload& w) {
    const std::string input = w.c_file.string();
    const std::string output = (w.dir / "peer.o").string();
    const char* argv[] = {"tcc", "-c", input.c_str(), "-o", output.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "tcc", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Tcc(benchmark::State& state) {
    const Workload& w = workload();
    for (auto _ : state) {
        if (!run_tcc(w)) {
            state.SkipWithError("tcc is not installed or failed");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * w.lines);
}

}  // namespace

int main(int argc, char** argv) {
    const Workload& w = workload();
    // Both sides must compile the text: ours without messages, tcc with status 0.
    compiler_reset();
    Compile_Result* check = compile_file(w.modules.front().c_str());
    if (check->messages) peer_bench::Fail("compile", check->messages->first->text);
    if (!run_tcc(w)) peer_bench::Fail("compile", "tcc is not installed or failed");

    peer_bench::Session session(argc, argv);
    peer_bench::Side("compile/ours", BM_Ours, 1.0)->Unit(benchmark::kMillisecond);
    peer_bench::Side("compile/tcc", BM_Tcc, 1.0)->Unit(benchmark::kMillisecond);
    session.Run();
    std::error_code ignored;
    fs::remove_all(w.dir, ignored);
    peer_bench::Report({{"compile", session.Median("compile/ours", "items_per_second"),
                         session.Median("compile/tcc", "items_per_second"), 0}});
    return 0;
}
