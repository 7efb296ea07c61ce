// Tokens, values and lines as the scanner reads them.
#include <gtest/gtest.h>

#include "Codewright/compiler/FILECTL.h"
#include "Codewright/compiler/compiler_position.h"
#include "script_compile.h"

namespace {

// Short texts are scanned and the tokens compared as one line of names, so a wrong split, value or
// order shows up as a text difference. Payloads stand in parentheses, with i: for int and f: for
// float constants. Statement keywords add @ and their line, which also makes them the probe for
// line counting. The last tests use very long inputs, to check running time and the line count.
class Scanner_Test : public Script_Compile_Test {
protected:
    std::string tokens(const std::string& text) { return scan_tokens(dir, text); }
};

struct Token_Case {
    const char* text;
    const char* tokens;
};

TEST_F(Scanner_Test, ReadsNumbersAsThePatternsMatchThem) {
    // The longest match wins and the rest is scanned anew, so "0x" becomes 0 and the name x. A
    // leading zero does not mean octal: 017 is 17. Values that are too large differ by base:
    // 0x1FFFFFFFF keeps its low 32 bits and becomes -1, while a decimal number stops at
    // 2147483647.
    const Token_Case cases[] = {
        {"0x1F 0XfF", "CONSTANT(i:31) CONSTANT(i:255)"},
        {"0x", "CONSTANT(i:0) IDENTIFIER(x)"},
        {"0xg", "CONSTANT(i:0) IDENTIFIER(xg)"},
        {"017", "CONSTANT(i:17)"},
        {"0 42", "CONSTANT(i:0) CONSTANT(i:42)"},
        {"1.5 0.25 017.5", "CONSTANT(f:1.5) CONSTANT(f:0.25) CONSTANT(f:17.5)"},
        {"1.", "CONSTANT(i:1) ."},
        {".5", ". CONSTANT(i:5)"},
        {"1e5", "CONSTANT(i:1) IDENTIFIER(e5)"},
        {"1.5f", "CONSTANT(f:1.5) IDENTIFIER(f)"},
        {"-1", "- CONSTANT(i:1)"},
        {"0x1.5", "CONSTANT(i:1) . CONSTANT(i:5)"},
        {"0x1FFFFFFFF", "CONSTANT(i:-1)"},
        {"99999999999", "CONSTANT(i:2147483647)"},
    };
    for (const Token_Case& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST_F(Scanner_Test, ReadsOperatorsWithTheirCodes) {
    // ASSIGN_OP numbers follow the order of the first case, so >>= is 7. "a+++b" splits into ++
    // and + because the longest operator is taken first. Characters that start no token are
    // dropped silently, as the last case shows.
    const Token_Case cases[] = {
        {"= *= /= %= += -= <<= >>= &= ^= |=",
         "ASSIGN_OP(0) ASSIGN_OP(1) ASSIGN_OP(2) ASSIGN_OP(3) ASSIGN_OP(4) ASSIGN_OP(5) "
         "ASSIGN_OP(6) ASSIGN_OP(7) ASSIGN_OP(8) ASSIGN_OP(9) ASSIGN_OP(10)"},
        {">> << ++ -- -> && || <= >= == !=",
         "SHIFT_RIGHT SHIFT_LEFT INC(i:1) DEC(i:1) ARROW LOGICAL_AND LOGICAL_OR LESS_EQUAL "
         "GREATER_EQUAL EQUAL NOT_EQUAL"},
        {". ; { } , : ( ) [ ] & ! ~ - + * / % < > ^ | ?",
         ". ; { } , : ( ) [ ] & ! ~ - + * / % < > ^ | ?"},
        {"a>>=b", "IDENTIFIER(a) ASSIGN_OP(7) IDENTIFIER(b)"},
        {"a+++b", "IDENTIFIER(a) INC(i:1) + IDENTIFIER(b)"},
        {"@ $ ` \\ \x01 \xff", ""},
    };
    for (const Token_Case& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST_F(Scanner_Test, KeywordsAreCaseSensitiveAndWinOnlyOnEqualLength) {
    EXPECT_EQ(
        tokens("extern static int float fvector void string VEC typedef struct override state"),
        "EXTERN STATIC INT FLOAT FVECTOR VOID STRING VEC TYPEDEF STRUCT OVERRIDE STATE");
    EXPECT_EQ(tokens("define ifdef ifndef undef"), "DEFINE IFDEF IFNDEF UNDEF");
    // intx and if2 begin with a keyword, but the longer identifier match wins.
    EXPECT_EQ(tokens("vec Int intx _if if2"),
              "IDENTIFIER(vec) IDENTIFIER(Int) IDENTIFIER(intx) IDENTIFIER(_if) IDENTIFIER(if2)");
    // Statement keywords carry the line they stand on.
    EXPECT_EQ(tokens("break case\ncontinue default\ndo else for\nif return switch while"),
              "BREAK@1 CASE@1 CONTINUE@2 DEFAULT@2 DO@3 ELSE@3 FOR@3 IF@4 RETURN@4 SWITCH@4 "
              "WHILE@4");
}

TEST_F(Scanner_Test, ReadsStringLiteralsAsWritten) {
    // Escapes stay undecoded, backslash included. A bare newline may stand inside a literal, but a
    // backslash right before a newline makes the match fail.
    const Token_Case cases[] = {
        {"\"abc\"", "STRING_LITERAL(abc)"},
        {"\"a\\\"b\"", "STRING_LITERAL(a\\\"b)"},
        {"\"\"", "STRING_LITERAL()"},
        {"\"two\nlines\" x", "STRING_LITERAL(two\nlines) IDENTIFIER(x)"},
        // No closing quote: the quote is skipped and the rest scanned as text.
        {"\"a", "IDENTIFIER(a)"},
        {"\"a\\\n\" b", "IDENTIFIER(a) IDENTIFIER(b)"},
    };
    for (const Token_Case& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST_F(Scanner_Test, SkipsCommentsAndCountsEveryNewline) {
    EXPECT_EQ(tokens("a /* x\n y */ b // c\n d"), "IDENTIFIER(a) IDENTIFIER(b) IDENTIFIER(d)");
    // Comments do not nest: the first closing mark ends the comment.
    EXPECT_EQ(tokens("a /* /* */ b"), "IDENTIFIER(a) IDENTIFIER(b)");
    EXPECT_EQ(tokens("a // end"), "IDENTIFIER(a)");
    // An unclosed comment swallows the rest of the text without a token.
    EXPECT_EQ(tokens("a /* open"), "IDENTIFIER(a)");
    EXPECT_EQ(tokens("/*\n\n*/ if \"\n\" // x\n\n if /* \n */ if"),
              "IF@3 STRING_LITERAL(\n) IF@6 IF@7");
    // The carriage return neither makes a token nor counts as a line.
    EXPECT_EQ(tokens("a\r\nif"), "IDENTIFIER(a) IF@2");
}

TEST_F(Scanner_Test, DirectiveWordsAreSeparateTokensButIncludeAndEndifAreNot) {
    EXPECT_EQ(tokens("# define X 1"), "# DEFINE IDENTIFIER(X) CONSTANT(i:1)");
    // With a blank after the #, endif and include are plain names, not directives.
    EXPECT_EQ(tokens("# endif"), "# IDENTIFIER(endif)");
    EXPECT_EQ(tokens("# include"), "# IDENTIFIER(include)");
}

TEST_F(Scanner_Test, UnclosedStringsAndIncludeNamesAreScannedOnce) {
    // Each quote of an escape starts a string that fails at the same backslash-newline; each '<'
    // an include name that fails at the same blank. Rescanning them would take hours.
    std::string escapes = "\"";
    for (int n = 0; n < 200000; ++n) escapes += "\\\"";
    EXPECT_EQ(tokens(escapes + "\\\nif"), "IF@2");
    // The scanner is still looking for an include name when the text ends, so even the if is
    // skipped.
    EXPECT_EQ(tokens("#include " + std::string(200000, '<') + " \nif"), "");
}

TEST_F(Scanner_Test, LongSourcesKeepTheirLineCount) {
    // 70000 newlines are more than a 16-bit counter can hold.
    std::string text(70000, '\n');
    text += "if";
    // Only the line count left in the global compiler_line matters here, not the tokens.
    tokens(text);
    EXPECT_EQ(compiler_line, 70001);
}

}  // namespace
