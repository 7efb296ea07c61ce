// Tokenizer speed on a 20 MB world-like text that the benchmark writes, against `wc -w` on the
// same file in the same run. Both sides read the file from the page cache and scan every word.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/format.h"
#include "platform/random.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"

extern char** environ;

namespace {

constexpr size_t Target_Size = 20u << 20;

double Uniform(double low, double high) { return low + (high - low) * Rand() / 32767.0; }

// A world file as the editor writes it: a header, environment sections, then placed objects
// and paths until the text reaches the target size.
std::string Make_World_Text() {
    Srand(1);
    std::string text;
    text.reserve(Target_Size + 4096);
    Format_Append(
        text,
        "Mission_Description:\n{\n\tMission_Name:\t\"Benchmark Mission\"\n\tMission_Type:\t%d\n}\n",
        3);
    Format_Append(
        text,
        "World_Status\n{\n\tFog_Min:\t%f\n\tFog_Max:\t%f\n\tFog_Red:\t%d\n\tClipping:\t%f\n"
        "\tLight_Ambiant:\t%f\n\tLight_X:\t%f\n}\n",
        100.0, 900.0, 128, 2000.0, 0.25, -0.5);
    const char* kinds[] = {"Regular_Object", "Tree_Object", "Building_Object", "HoverTank_Object",
                           "Light_Object"};
    const char* teams[] = {"No_Team", "Team_1", "Team_2", "Team_3"};
    int object = 0;
    text += "Object_Header\n{\n";
    while (text.size() < Target_Size) {
        ++object;
        if (object % 50 == 0) {
            Format_Append(text, "Path\n{\n\tName:\t\"route%d\"\n", object);
            for (int point = 0; point < 6; ++point)
                Format_Append(text, "\tControl_Point:\t%f %f %f\n", Uniform(0, 4096),
                              Uniform(0, 200), Uniform(0, 4096));
            text += "\tBezier\n}\n";
            continue;
        }
        Format_Append(text, "%s\n{\n", kinds[Rand() % 5]);
        Format_Append(text, "\tObject_definition_file\t\"unit%02d.stf\"\n", Rand() % 40);
        Format_Append(text, "\tObject_Name:\t\"Object_%d\"\n", object);
        Format_Append(text, "\tObject_position:\t%f;%f;%f;\n", Uniform(0, 4096), Uniform(0, 300),
                      Uniform(0, 4096));
        Format_Append(text, "\tObject_Rotation:\t%f;%f;%f;\n", 0.0, Uniform(0, 360), 0.0);
        if (Rand() % 3 == 0) Format_Append(text, "\tScript_File\t\"ai_unit%d.o\"\n", Rand() % 10);
        Format_Append(text, "\t%s\n}\n", teams[Rand() % 4]);
    }
    text += "}\n";
    return text;
}

std::string World_Path;

long long Tokenize_File(const Keyword_Table& table) {
    Text_File file;
    if (!file.Open_User_File(World_Path.c_str())) std::abort();
    long long tokens = 0;
    while (table.Next_Token(file)) ++tokens;
    return tokens;
}

void BM_Tokenize_World(benchmark::State& state) {
    Keyword_Table table(World_Keywords);
    long long tokens = 0;
    for (auto _ : state) tokens = Tokenize_File(table);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Target_Size);
    state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_Tokenize_World)->Unit(benchmark::kMillisecond);

// Tokens and their values, as a reader takes them.
void BM_Tokenize_World_With_Values(benchmark::State& state) {
    Keyword_Table table(World_Keywords);
    for (auto _ : state) {
        Text_File file;
        file.Open_User_File(World_Path.c_str());
        char value[128];
        while (Keyword_Token token = table.Next_Token(file))
            if (token > 2) Keyword_Table::Read_Value(file, value, sizeof value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Target_Size);
}
BENCHMARK(BM_Tokenize_World_With_Values)->Unit(benchmark::kMillisecond);

double Seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of `wc -w` on the file, with its output thrown away: wall seconds.
double Time_Word_Count() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char wc[] = "wc", words[] = "-w";
    char* argv[] = {wc, words, World_Path.data(), nullptr};
    std::vector<char*> env;
    static char locale[] = "LC_ALL=C";
    env.push_back(locale);
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LC_ALL=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (posix_spawnp(&child, "wc", &actions, nullptr, argv, env.data()) != 0) std::abort();
    int status;
    waitpid(child, &status, 0);
    double seconds = Seconds_Since(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    char path[] = "/tmp/bench_tokenizer_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 1;
    std::string text = Make_World_Text();
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
    close(fd);
    World_Path = path;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The comparison: best of seven runs of each, alternating, so both see the same machine.
    Keyword_Table table(World_Keywords);
    double ours = 1e9, peer = 1e9;
    for (int run = 0; run < 7; ++run) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Tokenize_File(table));
        ours = std::min(ours, Seconds_Since(start));
        peer = std::min(peer, Time_Word_Count());
    }
    unlink(path);
    double megabytes = static_cast<double>(text.size()) / 1e6;
    std::printf("tokenizer: ours %.1f, peer %.1f, ratio %.2f\n", megabytes / ours, megabytes / peer,
                peer / ours);
    return 0;
}
