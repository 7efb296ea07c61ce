// Helpers of the scanner, grammar and listing tests: compiling a source text in a temporary
// directory and reading back its listing and messages, and the token stream of a text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Codewright/FILECTL.h"
#include "support/temp_dir.h"

// A compiler made fresh for each test and shut down after it, with a directory for the sources.
class Script_Compile_Test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(compiler_reset()); }
    void TearDown() override {
        compiler_free_defines();
        compiler_free_includes();
        compiler_shutdown();
    }
    test_support::Temp_Dir dir;
};

struct Compiled_Script {
    std::string listing;
    // "code@line: text" per message, in the order raised.
    std::vector<std::string> messages;
    std::vector<std::string> message_files;  // the file each message names
    bool has_image = false;
    struct Compile_Result* result = nullptr;  // valid until the next compiler_reset
};

// Writes `source` as `name` below `dir` and compiles it with the include directories given
// (newest last); the define table is the caller's.
Compiled_Script compile_script(const test_support::Temp_Dir& dir, const std::string& name,
                               const std::string& source,
                               const std::vector<std::string>& include_dirs = {});

// The tokens of `text` as one string: names for named tokens with their values
// ("IDENTIFIER(a)", "CONSTANT(i:17)", "CONSTANT(f:1.5)", "ASSIGN_OP(7)", "IF@3"), the
// character itself for character tokens, separated by blanks.
std::string scan_tokens(const test_support::Temp_Dir& dir, const std::string& text);
