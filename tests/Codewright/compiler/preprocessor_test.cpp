// #include search and nesting, conditional skipping and the define table, seen through
// whole compiles.
#include <gtest/gtest.h>

#include <filesystem>

#include "Codewright/compiler/EVAL.h"
#include "Codewright/compiler/FILECTL.h"
#include "Codewright/compiler/preprocessor.h"
#include "script_compile.h"

namespace {

using Messages = std::vector<std::string>;

// Headers and sources are written into the fixture's temporary directory, compiled as main.c, and
// the full message list is compared, so an extra message fails a test just as a missing one does.
// A message reads "code@line: text", and whether a variable counts as defined shows which header
// was opened or which region was skipped. The define table outlives a single compile, so the last
// tests also change and query it directly, and the order of compiles within a test matters.
class Preprocessor_Test : public Script_Compile_Test {
protected:
    // Include directories and expected paths are both formed here, so the two compare equal as
    // text.
    std::string in_dir(const std::string& relative) { return (dir.path() / relative).string(); }
    Compiled_Script compile(const std::string& source,
                            const std::vector<std::string>& includes = {}) {
        return compile_script(dir, "main.c", source, includes);
    }
};

TEST_F(Preprocessor_Test, NewestIncludeDirectoryIsSearchedFirst) {
    dir.write("A/x.h", "int from_a;\n");
    dir.write("B/x.h", "int from_b;\n");
    const std::string uses_b = "#include \"x.h\"\nint f() { return from_b; }\n";
    EXPECT_EQ(compile(uses_b, {in_dir("A"), in_dir("B")}).messages, Messages{});
    EXPECT_EQ(compile(uses_b, {in_dir("B"), in_dir("A")}).messages,
              Messages{"1@2: Variable \"from_b\" not defined"});
}

TEST_F(Preprocessor_Test, OnlyTheFilePartOfTheNameIsSearched) {
    dir.write("A/x.h", "int x;\n");
    // Neither a folder sub nor a drive prefix leads to A/x.h. These names compile because
    // everything up to the last separator or colon is dropped before the search.
    for (const char* name : {"sub\\x.h", "sub/x.h", "C:x.h", "<x.h>"}) {
        // The angle-bracket form already carries its delimiters; the others still need quotes.
        std::string quoted = name[0] == '<' ? name : "\"" + std::string(name) + "\"";
        EXPECT_EQ(
            compile("#include " + quoted + "\nint f() { return x; }\n", {in_dir("A")}).messages,
            Messages{})
            << name;
    }
    // The current directory is not searched unless it is listed.
    dir.write("here.h", "int h;\n");
    // here.h lies beside main.c, so this also shows that the including file's own directory is not
    // searched.
    EXPECT_EQ(compile("#include \"here.h\"\nint a;\n", {in_dir("A")}).messages,
              Messages{"28@1: Cannot open file \"here.h\""});
    // A name that ends in a separator has an empty file part. The message still quotes the name as
    // it was written.
    EXPECT_EQ(compile("#include \"A/\"\nint a;\n", {in_dir("A")}).messages,
              Messages{"28@1: Cannot open file \"A/\""});
}

TEST_F(Preprocessor_Test, IncludeNamesMatchWithoutRegardToCaseAndSeparators) {
    dir.write("inc/Sub/Defs.h", "int defs;\n");
    // The directory is passed as inc\sub while the disk has inc/Sub, so both the case and the
    // separator differ, and the file name differs in case too.
    Compiled_Script r =
        compile("#include \"DEFS.H\"\nint f() { return defs; }\n", {in_dir("inc") + "\\sub"});
    EXPECT_EQ(r.messages, Messages{});
    // The path the module string table records is the one the search formed.
    dir.write("inc/Sub/bad.h", "int a; int a;\n");
    // The duplicate variable is there to provoke a message, because message_files is read from the
    // messages.
    r = compile("#include \"bad.h\"\n", {in_dir("inc") + "\\sub"});
    EXPECT_EQ(r.message_files, std::vector<std::string>{in_dir("inc") + "\\sub/bad.h"});
}

TEST_F(Preprocessor_Test, IncludePathsTooLongForTheStringTableAreNotOpened) {
    // Common file systems allow at most 255 characters in a name, so the header on disk gets only
    // the first 200. The message must still quote the name at full length.
    const std::string long_name(260, 'n');
    dir.write("A/" + long_name.substr(0, 200) + ".h", "int x;\n");
    EXPECT_EQ(compile("#include \"" + long_name + ".h\"\nint a;\n", {in_dir("A")}).messages,
              Messages{"28@1: Cannot open file \"" + long_name + ".h\""});
}

TEST_F(Preprocessor_Test, AFileThatCannotBeReadIsAFatalMessage) {
    // A folder of the name is no include file.
    std::filesystem::create_directories(dir.path() / "A" / "d.h");
    EXPECT_EQ(compile("#include \"d.h\"\nint a;\n", {in_dir("A")}).messages,
              Messages{"28@1: Cannot open file \"d.h\""});
    std::filesystem::create_directories(dir.path() / "dir.c");
    Compile_Result* r = compile_file(in_dir("dir.c").c_str());
    ASSERT_NE(r->messages, nullptr);
    EXPECT_EQ(r->messages->count, 1);
    EXPECT_EQ(r->messages->first->code, 28);
    EXPECT_EQ(r->messages->first->line, 0);
}

TEST_F(Preprocessor_Test, TheEleventhNestedIncludeIsRefused) {
    for (int n = 1; n <= 11; ++n)
        dir.write("inc/n" + std::to_string(n) + ".h",
                  "\n#include \"n" + std::to_string(n + 1) + ".h\"\n");
    // This ends the chain, so that without a limit the compile would give no message at all rather
    // than one about a missing file.
    dir.write("inc/n12.h", "int deep;\n");
    Compiled_Script r = compile("#include \"n1.h\"\nint a;\n", {in_dir("inc")});
    EXPECT_EQ(r.messages, Messages{"27@2: \"include\" directive nested too deeply"});
}

TEST_F(Preprocessor_Test, IncludedFilesKeepTheirOwnLinesAndName) {
    dir.write("inc/a.h", "int a;\n\nint a;\n");
    Compiled_Script r = compile("#include \"a.h\"\nint b;\nint b;\n", {in_dir("inc")});
    EXPECT_EQ(r.messages, (Messages{"19@3: Variable \"a\" already defined",
                                    "19@3: Variable \"b\" already defined"}));
    EXPECT_EQ(r.message_files,
              (std::vector<std::string>{in_dir("inc") + "/a.h", in_dir("main.c")}));
}

TEST_F(Preprocessor_Test, TextAfterIncludeWithoutANameIsSkippedUpToTheNextName) {
    dir.write("inc/a.h", "int a;\n");
    // The search for a name runs on across line ends. If the junk line were compiled instead, it
    // would give a parse error.
    EXPECT_EQ(
        compile("#include \nint junk junk;\n \"a.h\"\nint f() { return a; }\n", {in_dir("inc")})
            .messages,
        Messages{});
}

TEST_F(Preprocessor_Test, FalseConditionalsAreSkippedAndNestCorrectly) {
    // The undefined y is the probe: a region that is compiled reports it, a skipped one stays
    // silent.
    const struct {
        const char* source;
        Messages messages;
    } cases[] = {
        {"#ifdef X\nint f() { return y; }\n#endif\nint a;\n", {}},
        {"#ifndef X\nint f() { return y; }\n#endif\nint a;\n", {"1@2: Variable \"y\" not defined"}},
        {"#define X 1\n#ifdef X\nint f() { return y; }\n#endif\nint a;\n",
         {"1@3: Variable \"y\" not defined"}},
        {"#define X 1\n#ifndef X\nint f() { return y; }\n#endif\nint a;\n", {}},
        {"#define X 1\n#undef X\n#ifdef X\nint f() { return y; }\n#endif\nint a;\n", {}},
        // A nested conditional inside a skipped one does not end the skip at its own #endif.
        {"#ifdef X\n#ifndef X\nint b;\n#endif\nint f() { return y; }\n#endif\nint a;\n", {}},
        // Includes inside a skipped region are not opened.
        {"#ifdef X\n#include \"missing.h\"\n#endif\nint a;\n", {}},
        // After the skip the depth is back to 0.
        {"#ifdef X\nint b;\n#endif\n#endif\nint a;\n", {"29@4: Unmatched #endif directive"}},
        // A missing #endif is not reported: the rest of the module is skipped.
        {"int a;\n#ifdef X\nint f() { return y; }\n", {}},
        // A #define with a computed constant.
        {"#define N (2 * 3)\nstate : N { }\n", {}},
    };
    // The cases share one define table, so their order matters. X stays defined from the third
    // case until the #undef in the fifth, and the later cases rely on X being undefined again.
    for (const auto& c : cases) EXPECT_EQ(compile(c.source).messages, c.messages) << c.source;
}

TEST_F(Preprocessor_Test, DefinesLastForTheWholeBuild) {
    EXPECT_EQ(compile("#define N 5\nint a;\n").messages, Messages{});
    EXPECT_EQ(compile("int f() { return N; }\n").messages, Messages{});
    // N survived the compile before this one, so it takes this call to remove it.
    compiler_free_defines();
    EXPECT_EQ(compile("int f() { return N; }\n").messages,
              Messages{"1@1: Variable \"N\" not defined"});
    // The project's symbols are the int 0 and keep an earlier value.
    compiler_define("P");
    EXPECT_EQ(compile("#ifdef P\nint f() { return P; }\n#endif\nint a;\n").messages, Messages{});
    EXPECT_EQ(find_define("P")->value.value[0], 0u);
    compiler_define("P");
    ASSERT_NE(find_define("P"), nullptr);
}

// Names are looked up by their whole text, whatever the table's first characters and after
// every change of the table.
TEST_F(Preprocessor_Test, DefineLookupsFollowEveryChangeOfTheTable) {
    compiler_define("Alpha");
    compiler_define("beta");
    EXPECT_NE(find_define("Alpha"), nullptr);
    EXPECT_NE(find_define("beta"), nullptr);
    // Near misses: a prefix and an extension of Alpha, its lower-case form, a prefix of beta, the
    // empty name, and a name whose first byte is above 0x7F, which is negative where char is
    // signed.
    for (const char* absent : {"Alph", "Alphas", "alpha", "b", "", "gamma", "\xE9t\xE9"})
        EXPECT_EQ(find_define(absent), nullptr) << absent;
    // The name that was just absent must be found once it is added, so an earlier failed lookup
    // may not be remembered.
    set_define("\xE9t\xE9", int_constant(3));
    ASSERT_NE(find_define("\xE9t\xE9"), nullptr);
    EXPECT_EQ(find_define("\xE9t\xE9")->value.value[0], 3u);
    // Removing one entry must not lose its neighbour: beta is looked up again right after Alpha is
    // gone.
    undefine_symbol("Alpha");
    EXPECT_EQ(find_define("Alpha"), nullptr);
    EXPECT_NE(find_define("beta"), nullptr);
    compiler_free_defines();
    EXPECT_EQ(find_define("beta"), nullptr);
    EXPECT_EQ(find_define("\xE9t\xE9"), nullptr);
}

}  // namespace
