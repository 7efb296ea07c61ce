// Compiles arbitrary text as a script source: scanner, preprocessor, grammar, code generator,
// listing and object image. The source's own directory is the include directory, so the input
// can include itself (nesting stops at ten) and the helper file beside it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Codewright/compiler/FILECTL.h"

namespace {

const std::string& work_dir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/fuzz_compile_XXXXXX";
        const char* made = mkdtemp(pattern);
        std::string d = made ? made : ".";
        if (FILE* f = std::fopen((d + "/x.h").c_str(), "w")) {
            std::fputs("int from_header;\n#define SIZE 4\n", f);
            std::fclose(f);
        }
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = work_dir();
    const std::string source = dir + "/main.c";
    FILE* f = std::fopen(source.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    compiler_reset();
    compiler_set_debug(size > 0 && (data[0] & 1));
    compiler_add_include(dir.c_str());
    compiler_define("FUZZ");
    Compile_Result* result = compile_file(source.c_str());
    if (result && !result->messages) write_object_file((dir + "/main.o").c_str(), result, nullptr);
    compiler_shutdown();
    return 0;
}
