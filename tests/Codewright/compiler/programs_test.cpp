// Small complete programs compiled to listings and object files. The golden listings beside
// the sources were checked by hand: jump offsets, stack sizes, operand addresses and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Codewright/compiler/FILECTL.h"
#include "aisystem/object_file.h"
#include "script_compile.h"

namespace {

namespace fs = std::filesystem;

// Each listed program is compiled, its listing compared with the golden text of the same name, and
// its object file written, read back through the loader and summed up in one line for comparison.
// Sources, goldens and object bytes all come through this reader, in binary mode so that line ends
// and zero bytes arrive unchanged. A file that cannot be opened yields an empty string, so a
// missing golden shows up as a listing mismatch. A new program needs a source, a golden listing
// and a Program_Case.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path Programs = fs::path(LS_TEST_DIR) / "programs";

// Functions "name:defined/referenced/overload", states "number:key@entry", then the
// variable tables, imports and types by name.
std::string object_summary(const Object_File& file) {
    std::string s;
    // An index past the string table prints as "?", so a bad name shows up in the comparison
    // instead of reading out of bounds.
    auto name = [&](uint32_t index) {
        return index < file.Strings.size() ? file.Strings[index] : std::string("?");
    };
    // For example, "fn report:0/1/0" is a function that is called but only declared, and "fn
    // twice:1/1/1" is the second overload of twice.
    for (const Function_Record& f : file.Functions)
        s += "fn " + name(f.Name) + ":" + std::to_string(f.Defined) + "/" +
             std::to_string(f.Referenced) + "/" + std::to_string(f.Overload) + "; ";
    // For example, "state 63:1@65" is the override state 63, with Key 1 and entry 65; plain states
    // have Key 0.
    for (const State_Record& st : file.States)
        s += "state " + std::to_string(st.Number) + ":" + std::to_string(st.Key) + "@" +
             std::to_string(st.Entry) + "; ";
    for (const Variable_Record& v : file.Globals) s += "global " + name(v.Name) + "; ";
    for (const Variable_Record& v : file.Instance_Variables) s += "static " + name(v.Name) + "; ";
    for (const Import_Record& i : file.Imports) s += "extern " + name(i.Name) + "; ";
    for (const Type_Record& t : file.Types) s += "type " + name(t.Name) + "; ";
    return s;
}

// The name selects both name.c and name.txt; object is the expected object_summary text, including
// the trailing blank.
struct Program_Case {
    const char* name;
    bool debug;
    const char* object;
};

// googletest finds this through the argument's namespace, so it must stay beside Program_Case.
// Without it, failures would print the raw bytes of the struct.
void PrintTo(const Program_Case& c, std::ostream* os) { *os << c.name; }

class Program_Test : public ::testing::TestWithParam<Program_Case> {
protected:
    void SetUp() override { ASSERT_TRUE(compiler_reset()); }
    void TearDown() override {
        // The debug switch is global to the compiler. The debug case turns it on, and it must not
        // carry over into later tests.
        compiler_set_debug(false);
        compiler_shutdown();
    }
    test_support::Temp_Dir dir;
};

TEST_P(Program_Test, CompilesToItsGoldenListingAndALoadableObject) {
    const Program_Case& c = GetParam();
    compiler_set_debug(c.debug);
    // Only the top level of inc is copied, since directory_iterator does not descend into
    // subfolders.
    for (const auto& entry : fs::directory_iterator(Programs / "inc"))
        dir.write("inc/" + entry.path().filename().string(), read_file(entry.path()));
    const std::string source = std::string(c.name) + ".c";
    Compiled_Script r =
        compile_script(dir, source, read_file(Programs / source), {(dir.path() / "inc").string()});
    EXPECT_EQ(r.messages, std::vector<std::string>{});
    EXPECT_EQ(r.listing, read_file(Programs / (std::string(c.name) + ".txt")));

    // The object file the build writes reads back through the runtime's loader checks.
    Compile_Result* result = r.result;
    const fs::path object = dir.path() / (std::string(c.name) + ".o");
    std::string error;
    ASSERT_TRUE(write_object_file(object.string().c_str(), result, &error)) << error;
    const std::string bytes = read_file(object);
    Object_File file;
    ASSERT_TRUE(Read_Object_File_Bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                       file, error))
        << error;
    EXPECT_EQ(object_summary(file), c.object);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Program_Test,
    ::testing::Values(
        Program_Case{"declarations", false,
                     "fn set_up:1/0/0; global count; global limit; global pose; global up; "
                     "static speed; extern name; type Pose; "},
        Program_Case{"functions", false,
                     "fn twice:1/1/0; fn twice:1/1/1; fn report:0/1/0; fn use:1/0/0; type Cell; "},
        Program_Case{"statements", false, "fn loops:1/0/0; global i; global total; "},
        Program_Case{"switch", false, "fn pick:1/0/0; global mode; global out; "},
        Program_Case{"states", false, "state 0:0@0; state 3:0@28; state 63:1@65; global ticks; "},
        Program_Case{"include", false, "fn clamp:1/0/0; global height; "},
        Program_Case{"nested_locals", false, "fn f:1/0/0; global flag; "},
        Program_Case{"debug", true, "fn step:1/1/0; fn run:1/0/0; global a; "}),
    [](const ::testing::TestParamInfo<Program_Case>& info) {
        // This becomes part of the test's name, so googletest needs it to be unique and made of
        // letters, digits and underscores.
        return std::string(info.param.name);
    });

}  // namespace
