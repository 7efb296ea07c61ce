// What the grammar's actions compile, seen in the listing: evaluation order, the binding of
// else, call arguments, bodies and their stack, and the early ends of a parse.
#include <gtest/gtest.h>

#include "Codewright/compiler/FILECTL.h"
#include "script_compile.h"

namespace {

class Grammar_Test : public Script_Compile_Test {
protected:
    // The instruction lines of the listing (address and tab dropped), for a clean compile.
    std::vector<std::string> code(const std::string& source) {
        Compiled_Script r = compile_script(dir, "g.c", source);
        EXPECT_EQ(r.messages, std::vector<std::string>{}) << source;
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < r.listing.size()) {
            size_t end = r.listing.find('\n', start);
            std::string line = r.listing.substr(start, end - start);
            start = end + 1;
            size_t tab = line.find('\t');
            if (tab != std::string::npos) lines.push_back(line.substr(tab + 1));
        }
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_F(Grammar_Test, AssignmentsRunRightToLeftAndCommaKeepsTheLeftValue) {
    EXPECT_EQ(code("int x, y, a, b; void f() { x = y = 3; if (a, b) x = 1; }"),
              (Lines{"MOV_VC LOS(4)+0[type=QMTYPE_INT],3",
                     "MOV_VV LOS(0)+0[type=QMTYPE_INT],LOS(4)+0[type=QMTYPE_INT]",
                     "JZ LOS(8)+0[type=QMTYPE_INT], addr=20", "MOV_VC LOS(0)+0[type=QMTYPE_INT],1",
                     "FRET (0 bytes)"}));
}

TEST_F(Grammar_Test, IncrementYieldsTheUpdatedVariable) {
    EXPECT_EQ(
        code("int x, y; void f() { y = x++; y = --x; }"),
        (Lines{"ADD_VC  => Param(1),LOS(0)+0[type=QMTYPE_INT],1",
               "MOV_VV LOS(4)+0[type=QMTYPE_INT],LOS(0)+0[type=QMTYPE_INT]",
               "SUB_VC  => Param(1),LOS(0)+0[type=QMTYPE_INT],1",
               "MOV_VV LOS(4)+0[type=QMTYPE_INT],LOS(0)+0[type=QMTYPE_INT]", "FRET (0 bytes)"}));
}

TEST_F(Grammar_Test, ElseBindsToTheNearestIf) {
    // The outer JZ skips the whole inner if/else; the inner JZ skips its then part and the JMP.
    EXPECT_EQ(code("int a, b, x; void f() { if (a) if (b) x = 1; else x = 2; }"),
              (Lines{"JZ LOS(0)+0[type=QMTYPE_INT], addr=64",
                     "JZ LOS(4)+0[type=QMTYPE_INT], addr=28", "MOV_VC LOS(8)+0[type=QMTYPE_INT],1",
                     "JMP  addr=20", "MOV_VC LOS(8)+0[type=QMTYPE_INT],2", "FRET (0 bytes)"}));
}

TEST_F(Grammar_Test, ArgumentsAreConstantsVariablesAndMembers) {
    EXPECT_EQ(code("#define N 5\ntypedef struct { int a; float b; } S; S s;\n"
                   "void g(int a, float b, int c);\nvoid f() { g(N, s.b, s.a); }"),
              (Lines{"QARG 5", "QARG LOS(0)+4[type=QMTYPE_FLOAT]", "QARG LOS(0)+0[type=QMTYPE_INT]",
                     "EGOSUB index=0", "STACK + (-12) bytes", "FRET (0 bytes)"}));
}

TEST_F(Grammar_Test, ABodyWithLocalsReservesThemAndDropsThemOnReturn) {
    EXPECT_EQ(code("int f() { int i; fvector v; i = 0; return i; }"),
              (Lines{"STACK + (16) bytes", "MOV_VC STK(4)+0[type=QMTYPE_INT],0",
                     "FRETACC (-16 bytes),STK(4)+0[type=QMTYPE_INT]", "FRET (-16 bytes)"}));
    ASSERT_TRUE(compiler_reset());
    // A local hides a file-scope variable of the same name.
    EXPECT_EQ(
        code("int i; void f() { int i; i = 1; }"),
        (Lines{"STACK + (4) bytes", "MOV_VC STK(4)+0[type=QMTYPE_INT],1", "FRET (-4 bytes)"}));
}

TEST_F(Grammar_Test, LocalsOfNestedBlocksNeverShareASlot) {
    // Every pass of the loop uses the same slots: the stack is reserved once, at the body.
    EXPECT_EQ(
        code("int n; void f() { int a; a = n; while (a) { int b; b = a; a = b - 1; }"
             " { int c; c = 2; } }"),
        (Lines{"STACK + (12) bytes", "MOV_VV STK(4)+0[type=QMTYPE_INT],LOS(0)+0[type=QMTYPE_INT]",
               "JZ STK(4)+0[type=QMTYPE_INT], addr=69",
               "MOV_VV STK(8)+0[type=QMTYPE_INT],STK(4)+0[type=QMTYPE_INT]",
               "SUB_VC  => ACC(1),STK(8)+0[type=QMTYPE_INT],1",
               "MOV_VV STK(4)+0[type=QMTYPE_INT],ACC(1)+0[type=QMTYPE_INT]", "JMP  addr=-85",
               "MOV_VC STK(12)+0[type=QMTYPE_INT],2", "FRET (-12 bytes)"}));
    ASSERT_TRUE(compiler_reset());
    // Locals declared only in nested blocks are reserved by the body all the same.
    EXPECT_EQ(code("int n; void f() { if (n) { int b; b = 1; return; } }"),
              (Lines{"STACK + (4) bytes", "JZ LOS(0)+0[type=QMTYPE_INT], addr=28",
                     "MOV_VC STK(4)+0[type=QMTYPE_INT],1", "FRET (-4 bytes)", "FRET (-4 bytes)"}));
}

TEST_F(Grammar_Test, ForWithoutAConditionLoopsUntilItReturns) {
    EXPECT_EQ(
        code("int i; void f() { for (i = 0; ; i = i + 1) if (i > 9) return; }"),
        (Lines{"MOV_VC LOS(0)+0[type=QMTYPE_INT],0", "GT_VC  => ACC(1),LOS(0)+0[type=QMTYPE_INT],9",
               "JZ ACC(1)+0[type=QMTYPE_INT], addr=8", "FRET (0 bytes)",
               "ADD_VC  => ACC(1),LOS(0)+0[type=QMTYPE_INT],1",
               "MOV_VV LOS(0)+0[type=QMTYPE_INT],ACC(1)+0[type=QMTYPE_INT]", "JMP  addr=-94",
               "FRET (0 bytes)"}));
}

TEST_F(Grammar_Test, VectorsOfIntegerLiteralsHoldFloats) {
    EXPECT_EQ(code("fvector v; void f() { v = VEC(1, 2.5, 3); }"),
              (Lines{"MOV_VC LOS(0)+0[type=QMTYPE_VECTOR],<1.000,2.500,3.000>", "FRET (0 bytes)"}));
}

TEST_F(Grammar_Test, StatesTakeTheirNumberFromAConstant) {
    Compiled_Script r = compile_script(dir, "s.c", "#define N 3\nstate : N { } state : 63 { }");
    EXPECT_EQ(r.messages, std::vector<std::string>{});
    EXPECT_NE(r.listing.find("DO2 State 3: Address=0\nDO2 State 63: Address=8\n"),
              std::string::npos);
    ASSERT_TRUE(compiler_reset());
    // A value return is refused in a state, a plain one is not.
    EXPECT_EQ(compile_script(dir, "s.c", "state : 1 { return; }").messages,
              std::vector<std::string>{});
}

TEST_F(Grammar_Test, StringLiteralsShareTheirIndex) {
    EXPECT_EQ(code("string s; void abc() { s = \"abc\"; s = \"x\"; s = \"abc\"; }"),
              (Lines{"MOV_VC LOS(0)+0[type=QMTYPE_STRING],string[9]",
                     "MOV_VC LOS(0)+0[type=QMTYPE_STRING],string[10]",
                     "MOV_VC LOS(0)+0[type=QMTYPE_STRING],string[9]", "FRET (0 bytes)"}));
}

TEST_F(Grammar_Test, ConditionsOutliveLongBodies) {
    // A loop's condition is used once its whole body has been read; the body's expression values
    // fill many times the room that the parser's records start with.
    std::string body;
    for (int i = 0; i < 400; ++i) body += "x = x + 1; ";
    const Lines lines =
        code("int a, b, x; void f() { while (a) { while (b) {" + body +
             "} x = 2; } }\n#define N 7\nvoid g() { while (b) {" + body + "} x = N; }");
    Lines loops;  // every line but those of the long bodies
    for (const std::string& line : lines)
        if (line.rfind("ADD_VC", 0) != 0 && line.rfind("MOV_VV", 0) != 0) loops.push_back(line);
    EXPECT_EQ(lines.size(), loops.size() + 2 * 400 * 2);
    EXPECT_EQ(loops,
              (Lines{"JZ LOS(0)+0[type=QMTYPE_INT], addr=16452",
                     "JZ LOS(4)+0[type=QMTYPE_INT], addr=16408", "JMP  addr=-16424",
                     "MOV_VC LOS(8)+0[type=QMTYPE_INT],2", "JMP  addr=-16468", "FRET (0 bytes)",
                     "JZ LOS(4)+0[type=QMTYPE_INT], addr=16408", "JMP  addr=-16424",
                     "MOV_VC LOS(8)+0[type=QMTYPE_INT],7", "FRET (0 bytes)"}));
}

TEST_F(Grammar_Test, ACompileAfterAVeryLongBodyStartsAfresh) {
    // The records of a very long body are given back, but for a few, when the next parse starts.
    std::string body;
    for (int i = 0; i < 3000; ++i) body += "x = x + 1; ";
    EXPECT_EQ(code("int x; void f() {" + body + "}").size(), 2u * 3000 + 1);
    ASSERT_TRUE(compiler_reset());
    EXPECT_EQ(code("int a, x; void g() { while (a) x = 2; }"),
              (Lines{"JZ LOS(0)+0[type=QMTYPE_INT], addr=28", "MOV_VC LOS(4)+0[type=QMTYPE_INT],2",
                     "JMP  addr=-44", "FRET (0 bytes)"}));
}
}  // namespace
