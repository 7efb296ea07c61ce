// Every compiler message the grammar can reach, from the smallest program that raises it:
// code, text and the line it carries.
#include <gtest/gtest.h>

#include "Codewright/compiler/FILECTL.h"
#include "Codewright/compiler/compiler_heap.h"
#include "script_compile.h"

namespace {

struct Message_Case {
    const char* source;
    std::vector<std::string> messages;
};

using Grammar_Message_Test = Script_Compile_Test;

TEST_F(Grammar_Message_Test, EachMessageFromItsSmallestProgram) {
    const Message_Case cases[] = {
        {"int f() { return x; }", {"1@1: Variable \"x\" not defined"}},
        {"int a; int f() { a.b = 1; return 0; }", {"2@1: \"a\" not a structure."}},
        {"typedef struct { int a; } S; S s; int f() { s.b = 1; return 0; }",
         {"3@1: \"b\" is not a member of \"S\"."}},
        {"int f(T a) { return 0; }", {"4@1: Type \"T\" for argument \"a\" undefined."}},
        {"int f() { return g(); }", {"5@1: Call to non-function."}},
        {"typedef struct { int a; } S; typedef struct { int b; } S;",
         {"7@1: Typename \"S\" already defined."}},
        {"T x;", {"8@1: Type \"T\" unknown or undefined"}},
        {"T f() { }", {"8@1: Type \"T\" unknown or undefined"}},
        {"void x;",
         {"9@1: System Error TYPEDEFS:type_sizeof()",
          "22@1: Variable \"x\" declared as type \"void\""}},
        {"int f() { 1 = 2; return 0; }", {"13@1: L-Value must be variable"}},
        {"string s; int f() { s = 1; return 0; }", {"14@1: Incompatible types in assignment."}},
        {"int f() { return 0 }", {"17@1: parse error"}},
        {"int a; int f() { return g(a + 1); }", {"17@1: parse error"}},
        {"int f() { break; }", {"17@1: parse error"}},
        {"int f() { continue; }", {"17@1: parse error"}},
        {"int a; void f() { switch (a) { case 1: if (a) break; } }", {"17@1: parse error"}},
        {"int a; void f() { while (a) break; }", {"17@1: parse error"}},
        {"int f() { int i; }", {"17@1: parse error"}},
        {"int a; int f() { a[1] = 2; return 0; }", {"17@1: parse error"}},
        {"int f() { switch (3) { case 1: break; } return 0; }",
         {"18@1: Expression in \"switch\" must be variable"}},
        {"int f() { switch (3) { case 1: break; default: ; } return 0; }",
         {"18@1: Expression in \"switch\" must be variable",
          "18@1: Expression in \"switch\" must be variable"}},
        {"int a; int a;", {"19@1: Variable \"a\" already defined"}},
        {"int f(int a) { int a; a = 1; return 0; }", {"19@1: Variable \"a\" already defined"}},
        {"typedef struct { int a; int a; } S;", {"20@1: Duplicate structure member \"a\""}},
        {"int f(int a, int a) { return 0; }", {"21@1: Duplicate variable \"a\" in argument list"}},
        {"void f() { return 1; }",
         {"23@1: \"void\" function cannot return a value",
          "24@1: Return type does not match prototype"}},
        {"int f() { return 1.5; }", {"24@1: Return type does not match prototype"}},
        {"int f() { }", {"25@1: Function must return a value"}},
        {"#include \"nofile.h\"\nint a;", {"28@1: Cannot open file \"nofile.h\""}},
        {"#endif\nint a;", {"29@1: Unmatched #endif directive"}},
        {"state : 1 { } state : 1 { }", {"30@1: State 1 already defined"}},
        {"state : 1 { return 1; }", {"31@1: \"return\" statement in State definition"}},
        {"state : 2.0 { }", {"32@1: Right of ':' must be integer constant"}},
        {"state : 64 { }", {"33@1: Right of ':' cannot exceed 64"}},
        {"fvector v; int f() { switch (v) { case 1: break; } return 0; }",
         {"34@1: Expression to \"switch\" must be scalar."}},
        {"fvector v; int i; int f() { switch (i) { case v: break; } return 0; }",
         {"35@1: Expression to \"case\" must be scalar."}},
        {"int f(); int f();", {"36@1: Duplicate prototype for function \"f()\""}},
        {"int a; \n#define N a\nint b;", {"37@3: Defined value must be constant"}},
        // Reported at the line the comment opens on, whatever it would have swallowed.
        {"int a;\n/* open\nint b;\n", {"38@2: Unterminated comment"}},
    };
    for (const Message_Case& c : cases) {
        ASSERT_TRUE(compiler_reset());
        EXPECT_EQ(compile_script(dir, "m.c", c.source).messages, c.messages) << c.source;
    }
}

TEST_F(Grammar_Message_Test, ASourceIncludingItselfNestsTooDeeply) {
    EXPECT_EQ(compile_script(dir, "m.c", "#include \"m.c\" int a;", {dir.path().string()}).messages,
              (std::vector<std::string>{"27@1: \"include\" directive nested too deeply"}));
}

TEST_F(Grammar_Message_Test, AnIncludeEndingInsideACommentIsReportedAndTheIncluderGoesOn) {
    dir.write("open.h", "int a;\n/* never closed\n");
    EXPECT_EQ(
        compile_script(dir, "m.c", "#include \"open.h\"\nint a;", {dir.path().string()}).messages,
        (std::vector<std::string>{"38@2: Unterminated comment",
                                  "19@2: Variable \"a\" already defined"}));
}

TEST_F(Grammar_Message_Test, MessagesCarryTheLineTheScannerHasReached) {
    const Message_Case cases[] = {
        // The switch head and the case label report at their keyword's line.
        {"int f() {\n switch\n (3) {\n case 1: break;\n }\n return 0;\n}",
         {"18@2: Expression in \"switch\" must be variable"}},
        {"fvector v; int i; int f() { switch (i) {\n\n case\n v: break; } return 0; }",
         {"35@3: Expression to \"case\" must be scalar."}},
        // A missing return value is reported where the body ended.
        {"int f()\n{\n}\n", {"25@3: Function must return a value"}},
        // A parse error carries the line of the token that did not fit.
        {"int f()\n{\n return 0\n\n}", {"17@5: parse error"}},
        // An unknown name is reported once its primary is reduced, at the lookahead's line.
        {"int f() { return\n x\n ; }", {"1@3: Variable \"x\" not defined"}},
    };
    for (const Message_Case& c : cases) {
        ASSERT_TRUE(compiler_reset());
        EXPECT_EQ(compile_script(dir, "m.c", c.source).messages, c.messages) << c.source;
    }
}

TEST_F(Grammar_Message_Test, FatalMessagesEndTheParseAtTheNextStop) {
    // Message 8 is fatal: nothing after it is compiled, so the duplicate goes unreported.
    EXPECT_EQ(compile_script(dir, "m.c", "T x; int a; int a;").messages,
              (std::vector<std::string>{"8@1: Type \"T\" unknown or undefined"}));
    // Errors let the parse go on.
    ASSERT_TRUE(compiler_reset());
    EXPECT_EQ(compile_script(dir, "m.c", "int a; int a; int b; int b;").messages,
              (std::vector<std::string>{"19@1: Variable \"a\" already defined",
                                        "19@1: Variable \"b\" already defined"}));
    // A repeated prototype ends the parse although it is only an error.
    ASSERT_TRUE(compiler_reset());
    EXPECT_EQ(compile_script(dir, "m.c", "int f(); int f(); int a; int a;").messages,
              (std::vector<std::string>{"36@1: Duplicate prototype for function \"f()\""}));
    // So does a member access on an unknown variable.
    ASSERT_TRUE(compiler_reset());
    EXPECT_EQ(compile_script(dir, "m.c", "int f() { x.y = 1; return 0; } int a; int a;").messages,
              (std::vector<std::string>{"1@1: Variable \"x\" not defined"}));
}

TEST_F(Grammar_Message_Test, DeepNestingOverflowsTheParserStack) {
    std::string source = "int a; int f() { a = " + std::string(11000, '(') + "1" +
                         std::string(11000, ')') + "; return 0; }";
    EXPECT_EQ(compile_script(dir, "m.c", source).messages,
              (std::vector<std::string>{"17@1: parser stack overflow"}));
    ASSERT_TRUE(compiler_reset());
    source = "int a; int f() { a = " + std::string(9900, '(') + "1" + std::string(9900, ')') +
             "; return 0; }";
    EXPECT_TRUE(compile_script(dir, "m.c", source).messages.empty());
}

TEST_F(Grammar_Message_Test, RunningOutOfHeapInsideADeepExpressionEndsTheCompileCleanly) {
    // The parser stacks have grown past their first room when the compiler heap runs out.
    std::string source = "int a; int f() { a = " + std::string(300, '(') + "a";
    // Each term takes more than 100 bytes of heap.
    for (size_t n = 0; n < COMPILER_HEAP_MAXIMUM_SIZE / 100; ++n) source += " + a";
    source += std::string(300, ')') + "; return 0; }";
    Compiled_Script r = compile_script(dir, "m.c", source);
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages.back(), "16@1: Out Of Memory");
    // The next compile starts afresh.
    ASSERT_TRUE(compiler_reset());
    EXPECT_TRUE(compile_script(dir, "m.c", "int a;").messages.empty());
}

}  // namespace
