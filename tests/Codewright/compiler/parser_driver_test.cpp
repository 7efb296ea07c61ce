// The parser's driver: the deepest nesting its stacks hold, and the line a parse error carries,
// which is that of the token the parser could not take (read only where the parse needs it).
#include <gtest/gtest.h>

#include "Codewright/compiler/FILECTL.h"
#include "script_compile.h"

namespace {

using Parser_Driver_Test = Script_Compile_Test;

std::string nested_assignment(int depth) {
    return "int a; int f() { a = " + std::string(depth, '(') + "1" + std::string(depth, ')') +
           "; return 0; }";
}

TEST_F(Parser_Driver_Test, StacksHoldTenThousandEntriesAndNoMore) {
    // The stacks grow from 200 entries by doubling to 10000; the parse of an expression nested
    // 9990 deep fills them exactly, one more level overflows.
    EXPECT_TRUE(compile_script(dir, "m.c", nested_assignment(9990)).messages.empty());
    ASSERT_TRUE(compiler_reset());
    EXPECT_EQ(compile_script(dir, "m.c", nested_assignment(9991)).messages,
              (std::vector<std::string>{"17@1: parser stack overflow"}));
}

TEST_F(Parser_Driver_Test, ParseErrorCarriesTheLineOfTheTokenNotTaken) {
    struct Case {
        const char* source;
        const char* message;
    };
    const Case cases[] = {
        {"int a", "17@1: parse error"},  // the end of the file
        {"int a\n", "17@2: parse error"},
        {"int a; int f() { a = 1;\n\n\n a = 2 a = 3; return 0; }", "17@4: parse error"},
        {"int f() {\n", "17@2: parse error"},
        {"int a; int f() { a = (1)); return 0; }", "17@1: parse error"},
        {"int a; int f()\n{ a = 1 +\n;\nreturn 0; }", "17@3: parse error"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(compiler_reset());
        EXPECT_EQ(compile_script(dir, "m.c", c.source).messages,
                  (std::vector<std::string>{c.message}))
            << c.source;
    }
}

}  // namespace
