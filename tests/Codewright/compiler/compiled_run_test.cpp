// Compiled programs loaded, linked and run: the compiler's calling and addressing conventions
// agree with the runtime's handlers, linker and built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "aisystem/builtin_table.h"
#include "aisystem/script.h"
#include "aisystem/script_linker.h"
#include "aisystem/script_manager.h"
#include "aisystem/script_runner.h"
#include "compiled_program_fixture.h"

namespace {

using Compiled_Run_Test = Compiled_Program_Fixture;

// Factorial recursion needs each frame to keep its own n while fact(m) runs: 5 * 4 * 3 * 2 * 1
// gives 120. The loop adds 0 + 1 + 2 + 3 = 6. The switch then takes case 120, and its break keeps
// picked at 1 instead of falling into the default's 3. VectorScale returns a vector through the
// built-in call, so (1, 2, 3) becomes (2, 4, 6).
TEST_F(Compiled_Run_Test, RecursionLoopsSwitchAndBuiltinsComputeTheirResults) {
    Script* s = Build("main", R"(
int result, total, picked;
float wave;
fvector where;
float qm_sin(float a);
fvector VectorScale(fvector v, float s);

int fact(int n)
{
  int m;
  if (n <= 1) return 1;
  m = n - 1;
  return n * fact(m);
}

state : 0
{
  int i;
  result = fact(5);
  total = 0;
  for (i = 0; i < 4; i = i + 1) total += i;
  switch (result) {
    case 6: picked = 2; break;
    case 120: picked = 1; break;
    default: picked = 3;
  }
  wave = qm_sin(0.5);
  where = VEC(1, 2, 3);
  where = VectorScale(where, 2.0);
}
)");
    // Linking has to come before the run, because the calls to qm_sin and VectorScale are bound to
    // the manager's built-ins here.
    Link_Report report = Link_All(*manager);
    ASSERT_TRUE(report.ok()) << report.errors.front();
    Run_State_Zero(s);
    EXPECT_EQ(Int(s, "result"), 120);
    EXPECT_EQ(Int(s, "total"), 6);
    EXPECT_EQ(Int(s, "picked"), 1);
    EXPECT_FLOAT_EQ(Float(s, "wave"), std::sin(0.5f));
    EXPECT_EQ(Float(s, "where", 0), 2.0f);
    EXPECT_EQ(Float(s, "where", 2), 6.0f);
}

// Subtraction shows up a swapped argument order: sub(10, 3) is 7, while reversed operands would
// give -7. In pick, a two-int struct passed by value stands before n, so n is found correctly only
// if the whole struct is counted: 4 * 10 + 3 - 1 = 42.
TEST_F(Compiled_Run_Test, ParametersAreReadWhereTheCallerPushedThem) {
    Script* s = Build("params", R"(
typedef struct { int x; int y; } Cell;
Cell cell;
int difference, mixed;

int sub(int a, int b) { return a - b; }
int pick(Cell c, int n) { return c.y * 10 + n - c.x; }

state : 0
{
  cell.x = 1;
  cell.y = 4;
  difference = sub(10, 3);
  mixed = pick(cell, 3);
}
)");
    Link_Report report = Link_All(*manager);
    ASSERT_TRUE(report.ok()) << report.errors.front();
    Run_State_Zero(s);
    EXPECT_EQ(Int(s, "difference"), 7);
    EXPECT_EQ(Int(s, "mixed"), 42);
}

// A left operand already computed must outlive a call whose body computes in accumulators too. For
// product, a + b = 5 waits while twice(4) makes 8, giving 40; nested is 6 - (4 + 4) = -2, with two
// values waiting; scaled does the same with floats, 3.0 * 2.0.
TEST_F(Compiled_Run_Test, PendingResultsSurviveACallThatComputesInTheAccumulators) {
    Script* s = Build("pending", R"(
int a, b, c, product, nested;
float f, g, scaled;
int twice(int x) { return x + x; }
float half(float f) { return f * 0.5; }

state : 0
{
  a = 2;
  b = 3;
  c = 4;
  product = (a + b) * twice(c);
  nested = (a * b) - (c + twice(a));
  f = 4.0;
  g = 1.5;
  scaled = (g + g) * half(f);
}
)");
    Link_Report report = Link_All(*manager);
    ASSERT_TRUE(report.ok()) << report.errors.front();
    Run_State_Zero(s);
    EXPECT_EQ(Int(s, "product"), 40);
    EXPECT_EQ(Int(s, "nested"), 6 - (4 + 4));
    EXPECT_EQ(Float(s, "scaled"), 6.0f);
}

// Literal operands are folded by the compiler, while the variable forms are computed by the
// running program, and both must follow the left operand's type. So 3 == 3.9 is true either way,
// as 3.9 becomes the int 3, and -8 >> 1 keeps its sign and gives -4.
TEST_F(Compiled_Run_Test, FoldedExpressionsAgreeWithTheMachine) {
    Script* s = Build("folding", R"(
float f, g, folded_less, computed_less, folded_product, computed_product;
int i, folded_equal, computed_equal, folded_shift, computed_shift;
fvector v, folded_vector, computed_vector;

state : 0
{
  f = 2.7;
  g = 2.9;
  folded_less = 2.7 < 2.9;
  computed_less = f < g;
  folded_product = 2.5 * 2;
  i = 2;
  computed_product = f * i;
  i = 3;
  folded_equal = 3 == 3.9;
  computed_equal = i == 3.9;
  folded_shift = -8 >> 1;
  i = -8;
  computed_shift = i >> 1;
  v = VEC(1, 2, 3);
  folded_vector = -VEC(1, 2, 3);
  computed_vector = -v;
}
)");
    ASSERT_TRUE(Link_All(*manager).ok());
    Run_State_Zero(s);
    EXPECT_EQ(Float(s, "folded_less"), 1.0f);
    EXPECT_EQ(Float(s, "computed_less"), 1.0f);
    EXPECT_EQ(Float(s, "folded_product"), 5.0f);
    EXPECT_FLOAT_EQ(Float(s, "computed_product"), 5.4f);
    EXPECT_EQ(Int(s, "folded_equal"), 1);
    EXPECT_EQ(Int(s, "computed_equal"), 1);
    EXPECT_EQ(Int(s, "folded_shift"), -4);
    EXPECT_EQ(Int(s, "computed_shift"), -4);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(Float(s, "folded_vector", n), -(n + 1.0f));
        EXPECT_EQ(Float(s, "computed_vector", n), -(n + 1.0f));
    }
}

// The extern in user refers to lib's storage: 5 written by user is read back through lib, and
// twice_shared computes 5 * 2 + 1 = 11 from it.
TEST_F(Compiled_Run_Test, TwoModulesShareAVariableAndAFunction) {
    Script* lib = Build("lib", R"(
int shared;
int twice_shared(int extra) { return shared * 2 + extra; }
)");
    Script* user = Build("user", R"(
extern int shared;
int twice_shared(int extra);
int result;
state : 0
{
  shared = 5;
  result = twice_shared(1);
}
)");
    Link_Report report = Link_All(*manager);
    ASSERT_TRUE(report.ok()) << report.errors.front();
    Run_State_Zero(user);
    EXPECT_EQ(Int(lib, "shared"), 5);
    EXPECT_EQ(Int(user, "result"), 11);
}

TEST_F(Compiled_Run_Test, TheIdesTableReportsEditorOnlyBuiltinsAsUnresolved) {
    const char* source = R"(
float GetVectorX(fvector v);
float qm_cos(float a);
float x;
state : 0 { x = GetVectorX(VEC(1, 2, 3)) + qm_cos(0.0); }
)";
    Script* s = Build("user", source);
    ASSERT_TRUE(Link_All(*manager).ok());  // the editor's table has both
    Run_State_Zero(s);
    EXPECT_EQ(Float(s, "x"), 2.0f);

    // The manager registers the selected table when it is constructed, so the table is chosen
    // before New_Manager and can be deselected straight after it, leaving no selection behind for
    // later tests. New_Manager also releases the first manager, so s is not used from here on.
    Select_Builtin_Table(Codewright_Builtin_Table);
    New_Manager();
    Select_Builtin_Table(nullptr);
    Build("user", source);
    EXPECT_EQ(Link_All(*manager).errors, std::vector<std::string>{"GetVectorX"});
}

}  // namespace
