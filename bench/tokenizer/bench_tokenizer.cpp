// Tokenizer speed on a 20 MB world-like text that the benchmark writes: our keyword tokenizer
// beside a scanner that flex (-CF) generates at build time from the same keyword table, both in
// this process, each opening the file and reading every token; and beside `wc -w` counting the
// words of the same file, as a second line. Both scanners must find the same tokens, and `wc`
// the words the text has. The last lines read "tokenizer: ours X, peer Y, ratio Z" in MB/s.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peer_bench.h"
#include "platform/format.h"
#include "platform/random.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"

extern char** environ;

// The generated scanner (world_scanner.c).
extern "C" {
extern FILE* world_scan_in;
int world_scan_lex(void);
void world_scan_restart(FILE* input);
}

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

// Tokens found and the sum of their numbers, which both scanners must agree on.
struct Tokens {
    long long count = 0, sum = 0;
    bool operator==(const Tokens&) const = default;
};

Tokens Tokenize_Ours(const Keyword_Table& table) {
    Text_File file;
    if (!file.Open_User_File(World_Path.c_str())) std::abort();
    Tokens tokens;
    while (Keyword_Token token = table.Next_Token(file)) ++tokens.count, tokens.sum += token;
    return tokens;
}

Tokens Tokenize_Flex() {
    FILE* file = std::fopen(World_Path.c_str(), "rb");
    if (!file) std::abort();
    world_scan_restart(file);
    Tokens tokens;
    while (int token = world_scan_lex()) ++tokens.count, tokens.sum += token;
    std::fclose(file);
    return tokens;
}

// One run of `wc -w` on the file in the "C" locale, its output to out (a descriptor).
bool Run_Word_Count(int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    char wc[] = "wc", words[] = "-w";
    char* argv[] = {wc, words, World_Path.data(), nullptr};
    std::vector<char*> env;
    static char locale[] = "LC_ALL=C";
    env.push_back(locale);
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("LC_ALL=", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);
    pid_t child;
    const bool spawned = posix_spawnp(&child, "wc", &actions, nullptr, argv, env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The words of the text as wc counts them: runs of characters that are not white space.
long long Count_Words(const std::string& text) {
    long long words = 0;
    bool in_word = false;
    for (unsigned char c : text) {
        const bool space = c == ' ' || (c >= '\t' && c <= '\r');
        words += !space && !in_word;
        in_word = !space;
    }
    return words;
}

long long Word_Count_Of_Wc() {
    FILE* out = std::tmpfile();
    if (!out || !Run_Word_Count(fileno(out))) return -1;
    std::rewind(out);
    long long words = -1;
    if (std::fscanf(out, "%lld", &words) != 1) words = -1;
    std::fclose(out);
    return words;
}

template <class Scan>
void Scans(benchmark::State& state, Scan scan) {
    for (auto _ : state) benchmark::DoNotOptimize(scan());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Target_Size);
}

}  // namespace

int main(int argc, char** argv) {
    char path[] = "/tmp/bench_tokenizer_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return 1;
    const std::string text = Make_World_Text();
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
    close(fd);
    World_Path = path;

    static const Keyword_Table table(World_Keywords);
    const Tokens ours = Tokenize_Ours(table), flex = Tokenize_Flex();
    std::printf("%zu bytes: %lld tokens (ours), %lld (flex)\n", text.size(), ours.count,
                flex.count);
    if (ours.count == 0 || !(ours == flex)) {
        unlink(path);
        peer_bench::Fail("tokenizer", "the flex scanner finds other tokens");
    }
    if (Word_Count_Of_Wc() != Count_Words(text)) {
        unlink(path);
        peer_bench::Fail("tokenizer", "wc -w counts other words");
    }

    peer_bench::Session session(argc, argv);
    peer_bench::Side("tokenizer/ours", [](benchmark::State& s) {
        Scans(s, [] { return Tokenize_Ours(table); });
    })->Unit(benchmark::kMillisecond);
    peer_bench::Side("tokenizer/flex", [](benchmark::State& s) {
        Scans(s, Tokenize_Flex);
    })->Unit(benchmark::kMillisecond);
    static const int null_out = open("/dev/null", O_WRONLY);
    peer_bench::Side("tokenizer/wc", [](benchmark::State& s) {
        Scans(s, [] {
            if (!Run_Word_Count(null_out)) std::abort();
            return 0;
        });
    })->Unit(benchmark::kMillisecond);
    session.Run();
    unlink(path);
    const double ours_rate = session.Median("tokenizer/ours", "bytes_per_second") / 1e6;
    peer_bench::Report(
        {{"tokenizer (wc -w)", ours_rate, session.Median("tokenizer/wc", "bytes_per_second") / 1e6,
          1},
         {"tokenizer", ours_rate, session.Median("tokenizer/flex", "bytes_per_second") / 1e6, 1}});
    return 0;
}
