// Compiled programs run through the run-time set-up and the slice loop: results of each type,
// calls with several parameters of mixed sizes, calls into another program, switch and loops,
// states entered by number and by signalling, and slices that resume where they stopped.
#include <gtest/gtest.h>

#include <cstring>

#include "aisystem/script_linker.h"
#include "compiled_program_fixture.h"

namespace {

// Scripts are built from source text, linked, set up and run, and their variables are then read
// back by name. The order matters: Build, then Link_And_Set_Up, then Run_State or Run, which both
// return 0 on a script that is not linked. Run_State enters a state and runs its first slice; a
// nonzero Instruction_Pointer afterwards means the run is pending, and Run carries it on. Linking
// covers everything the manager holds, but only the scripts passed in are set up, so other
// instances need their own Init_Runtime.
class Runtime_Test : public Compiled_Program_Fixture {
protected:
    // Links everything loaded and sets the programs up.
    void Link_And_Set_Up(std::initializer_list<Script*> scripts) {
        Link_Report report = Link_All(*manager);
        // An ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_TRUE(report.ok()) << report.errors.front();
        for (Script* s : scripts) s->Init_Runtime();
    }
    // Runs state n to its end through slices.
    void Run_To_End(Script* s, int32_t n) {
        ASSERT_EQ(s->Run_State(n), 1);
        // The cap turns a script that never ends into a failed check below instead of a hang.
        for (int slice = 0; slice < 1000 && s->Data->Instruction_Pointer; ++slice) s->Run();
        EXPECT_EQ(s->Data->Instruction_Pointer, 0u);
        EXPECT_EQ(s->Data->Run_Status, SCRIPT_RUNNING);
        // The stack must be empty again: anything left would mean that a call or a block did not
        // drop what it pushed.
        EXPECT_EQ(s->Data->Stack_Top, 0u);
    }
};

TEST_F(Runtime_Test, ArithmeticOfEachTypeSwitchAndLoops) {
    Script* s = Build("arith", R"(
int i, sum, quotient, rest, bits, shifted, chosen, countdown;
float f, product, ratio;
fvector v, w, scaled, sum_v;
float dot_like;

int classify(int n)
{
  switch (n) {
    case 1: return 10;
    case 2: return 20;
    default: return 99;
  }
}

state : 0
{
  sum = 0;
  for (i = 1; i <= 10; i++) sum += i;
  quotient = 17 / 5;
  rest = 17 % 5;
  bits = (12 & 10) | 1;
  shifted = 3 << 4;
  chosen = classify(2) + classify(7);
  countdown = 5;
  while (countdown > 0) countdown--;
  f = 1.5;
  product = f * 4.0 - 0.5;
  ratio = 7.0 / 2.0;
  v = VEC(1, 2, 3);
  w = VEC(0.5, 0.5, 0.5);
  scaled = v + v;
  sum_v = v + w;
}
)");
    Link_And_Set_Up({s});
    Run_To_End(s, 0);
    // By hand: 1 to 10 add up to 55, (12 & 10) | 1 is 8 | 1 = 9, 3 << 4 is 48, and chosen is 20 +
    // 99 = 119 because classify(7) takes the default. product is 1.5 * 4.0 - 0.5 = 5.5.
    EXPECT_EQ(Int(s, "sum"), 55);
    EXPECT_EQ(Int(s, "quotient"), 3);
    EXPECT_EQ(Int(s, "rest"), 2);
    EXPECT_EQ(Int(s, "bits"), 9);
    EXPECT_EQ(Int(s, "shifted"), 48);
    EXPECT_EQ(Int(s, "chosen"), 119);
    EXPECT_EQ(Int(s, "countdown"), 0);
    EXPECT_FLOAT_EQ(Float(s, "product"), 5.5f);
    EXPECT_FLOAT_EQ(Float(s, "ratio"), 3.5f);
    // Component n of v is n + 1, so scaled holds 2, 4, 6 and sum_v holds 1.5, 2.5, 3.5.
    for (int n = 0; n < 3; ++n) {
        EXPECT_FLOAT_EQ(Float(s, "scaled", n), 2.0f * (n + 1));
        EXPECT_FLOAT_EQ(Float(s, "sum_v", n), n + 1.5f);
    }
}

TEST_F(Runtime_Test, ParametersOfMixedSizesArriveInTheirOwnPlaces) {
    // The functions weight their arguments differently, so a parameter read from the wrong place
    // changes the result. VectorScale and VectorSum have no body here, so linking has to resolve
    // them.
    Script* s = Build("calls", R"(
typedef struct { int x; int y; } Cell;
Cell cell;
int three, nested, local_argument;
float mixed, weighted, struct_first, through_builtin;
fvector moved, moved_twice;
fvector VectorScale(fvector v, float s);
float VectorSum(fvector v);

float mix(int a, fvector b, float c, int d) { return c * 10 + VectorSum(b) * 100 + a * 1000 + d; }
int sub3(int a, int b, int c) { return a - b - c; }
int twice(int x) { return x + x; }
int with_local(int k) { int r; r = 5; return k * 2 + twice(r); }
float weigh(float w, fvector v) { return w * VectorSum(v); }
fvector offset(fvector p, float dx, fvector q) { return p + q + VectorScale(VEC(1, 0, 0), dx); }
float cell_sum(Cell c, int n, float k) { return k + c.x * 100 + c.y * 10 + n; }

state : 0
{
  cell.x = 3;
  cell.y = 4;
  mixed = mix(1, VEC(0, 2, 0), 3.0, 4);
  three = sub3(100, 30, 5);
  nested = sub3(50, 10, 5);
  nested = sub3(nested, 2, 1);
  weighted = weigh(2.0, VEC(1, 7, 3));
  moved = offset(VEC(1, 2, 3), 10.0, VEC(100, 200, 300));
  struct_first = cell_sum(cell, 5, 2.0);
  moved_twice = VectorScale(VEC(1, 2, 3), 3.0);
  through_builtin = VectorSum(moved_twice);
  local_argument = with_local(4);
}
)");
    Link_And_Set_Up({s});
    Run_To_End(s, 0);
    // Each argument of mix fills one decimal digit: 1 * 1000 + 2 * 100 + 3 * 10 + 4.
    EXPECT_FLOAT_EQ(Float(s, "mixed"), 1234.0f);
    EXPECT_EQ(Int(s, "three"), 65);
    // The second call takes the first one's result as its argument: 50 - 10 - 5 = 35, then 35 - 2
    // - 1 = 32.
    EXPECT_EQ(Int(s, "nested"), 32);
    EXPECT_FLOAT_EQ(Float(s, "weighted"), 22.0f);
    // offset adds 1 + 100 and the scaled VEC(10, 0, 0), so dx reaches only the first component.
    EXPECT_FLOAT_EQ(Float(s, "moved", 0), 111.0f);
    EXPECT_FLOAT_EQ(Float(s, "moved", 1), 202.0f);
    EXPECT_FLOAT_EQ(Float(s, "moved", 2), 303.0f);
    // The struct goes first and takes two slots: 2 + 3 * 100 + 4 * 10 + 5 = 347.
    EXPECT_FLOAT_EQ(Float(s, "struct_first"), 347.0f);
    EXPECT_FLOAT_EQ(Float(s, "through_builtin"), 18.0f);
    EXPECT_EQ(Int(s, "local_argument"), 18) << "a local argument read while a result is kept";
}

TEST_F(Runtime_Test, CallsIntoAnotherProgramCarryEveryParameter) {
    Script* lib = Build("lib", R"(
int calls;
float VectorSum(fvector v);
float blend(int n, fvector v, float t) { calls++; return VectorSum(v) * t + n; }
)");
    // blend has no body here, so the calls must be linked to lib's definition, with an int, a
    // vector and a float crossing over.
    Script* user = Build("user", R"(
extern int calls;
float blend(int n, fvector v, float t);
float a, b;
state : 0
{
  a = blend(1, VEC(2, 0, 5), 3.0);
  b = blend(10, VEC(1, 0, 0), 0.5);
}
)");
    Link_And_Set_Up({lib, user});
    Run_To_End(user, 0);
    // a is (2 + 0 + 5) * 3 + 1 = 22, and b is 1 * 0.5 + 10 = 10.5.
    EXPECT_FLOAT_EQ(Float(user, "a"), 22.0f);
    EXPECT_FLOAT_EQ(Float(user, "b"), 10.5f);
    // The counter belongs to lib and rises once for each of the two calls.
    EXPECT_EQ(Int(lib, "calls"), 2);
}

// State 1 never ends and state 2 outlasts one slice, while states 0 and 5 are short. The static
// own lives in each instance's own segment. There is no state 9, which one test relies on.
constexpr const char* LONG_STATES = R"(
int spins, second, fifth;
static int own;
state : 0 { own = 7; }
state : 1 { for (;;) spins++; }
state : 2 { int i; for (i = 0; i < 400; i++) second++; }
state : 5 { fifth = 1; }
)";

TEST_F(Runtime_Test, ASliceMakesAtMostAThousandCallsAndTheNextOneResumes) {
    Script* s = Build("long", LONG_STATES);
    Link_And_Set_Up({s});
    ASSERT_EQ(s->Run_State(1), 1);
    uint32_t stopped = s->Data->Instruction_Pointer;
    ASSERT_NE(stopped, 0u) << "an endless loop is still pending after its slice";
    int32_t after_one = Int(s, "spins");
    EXPECT_GT(after_one, 0);
    // The limit counts handler calls, not rounds of the loop. A round takes several, so spins
    // stays below 1000.
    EXPECT_LT(after_one, 1000);
    EXPECT_EQ(s->Run(), 1);
    // A slice can stop in the middle of a round, so the second count may differ from the first by
    // one.
    int32_t after_two = Int(s, "spins");
    // Every slice makes the same number of handler calls through the same loop.
    EXPECT_NEAR(after_two, 2 * after_one, 1);
    EXPECT_EQ(s->Data->Run_Status, SCRIPT_RUNNING);
}

TEST_F(Runtime_Test, APendingRunFinishesBeforeAnotherStateIsEntered) {
    Script* s = Build("long", LONG_STATES);
    Link_And_Set_Up({s});
    ASSERT_EQ(s->Run_State(2), 1);
    ASSERT_NE(s->Data->Instruction_Pointer, 0u) << "400 rounds take more than one slice";
    int slices = 1;
    while (s->Data->Instruction_Pointer && slices < 100) {
        // While state 2 is pending, this call only carries state 2 on. Even the call in which it
        // ends does not go on into state 5, so state 5 has to be asked for again below.
        s->Run_State(5);
        ++slices;
        EXPECT_EQ(Int(s, "fifth"), 0) << "state 5 waits for state 2 to end";
    }
    EXPECT_EQ(Int(s, "second"), 400);
    EXPECT_GT(slices, 1);
    Run_To_End(s, 5);
    EXPECT_EQ(Int(s, "fifth"), 1);
}

TEST_F(Runtime_Test, RunAndRunStateRefuseWhatTheyCannotRun) {
    Script* s = Build("long", LONG_STATES);
    EXPECT_EQ(s->Run(), 0) << "not linked";
    EXPECT_EQ(s->Run_State(0), 0);
    Link_And_Set_Up({s});
    // 64 and -1 are refused as numbers and return 0, whereas 9 below is a possible number without
    // a state and returns 1.
    EXPECT_EQ(s->Run_State(64), 0);
    EXPECT_EQ(s->Run_State(-1), 0);
    EXPECT_EQ(s->Data->Instruction_Pointer, 0u);
    EXPECT_EQ(s->Run_State(9), 1) << "a state the program lacks: an empty slice";
    EXPECT_EQ(s->Data->Instruction_Pointer, 0u);
}

TEST_F(Runtime_Test, SetUpGivesEachInstanceItsOwnVariablesOnce) {
    Script* s = Build("long", LONG_STATES);
    // A second instance of the same program. It is given up with Release() at the end, not with
    // delete.
    auto* twin = new Script("long.O");
    ASSERT_EQ(twin->Load_Into(manager), 1);
    // This links both instances but sets up only s, hence the separate call for the twin.
    Link_And_Set_Up({s});
    twin->Init_Runtime();
    // After set-up, Offset holds an address inside the instance's segment. Setting up again must
    // not relocate it a second time.
    uint32_t address = s->Data->Instance_Variables.at(0).Offset;
    s->Init_Runtime();
    EXPECT_EQ(s->Data->Instance_Variables.at(0).Offset, address)
        << "a second set-up changes nothing";
    EXPECT_EQ(s->Data->Instance_Variables.at(0).Offset, s->Data->Sdata_Segment->Address_Of(0));
    Run_To_End(s, 0);
    EXPECT_EQ(Instance_Int(s, "own"), 7);
    EXPECT_EQ(Instance_Int(twin, "own"), 0) << "the twin has a segment of its own";
    // A copy made from an instance already set up starts from offsets, not addresses.
    auto* late = new Script("long.O");
    ASSERT_EQ(late->Load_Into(manager), 1);
    // This instance was loaded after the link and is set up without another one.
    late->Init_Runtime();
    EXPECT_EQ(late->Data->Instance_Variables.at(0).Offset,
              late->Data->Sdata_Segment->Address_Of(0));
    s->Clear_Instance_Data();
    EXPECT_EQ(Instance_Int(s, "own"), 0);
    EXPECT_EQ(s->Get_Code_Base(), s->Data->Code->Base);
    twin->Release();
    late->Release();
}

TEST_F(Runtime_Test, StatesSignalEachOtherThroughTheCaller) {
    // Each state names the one to wake next; the test is the scheduler that signals it.
    Script* s = Build("relay", R"(
int next, trail, sleeper;
void DisableState(int n);
state : 0 { next = 3; trail = trail * 10 + 1; DisableState(6); }
state : 3 { next = 6; trail = trail * 10 + 3; }
state : 6 { sleeper = 1; }
)");
    Link_And_Set_Up({s});
    int32_t order[MAX_DO2_STATES] = {};
    order[0] = 1;
    // Round 0 enters state 0, making trail 1 and next 3. Round 1 enters state 3, making trail 13
    // and next 6. In round 2 the disabled state 6 gets no signal, so entered stays -1 and the loop
    // ends.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(s->Signal_States(order), SCRIPT_RUNNING);
        int32_t entered = -1;
        for (State_Record& state : s->Data->States)
            if (state.Flags & STATE_SIGNALLED) {
                // Clearing the flag takes the signal, so that the next search does not pick this
                // state again.
                state.Flags &= uint8_t(~STATE_SIGNALLED);
                entered = state.Number;
                break;
            }
        if (entered < 0) break;
        Run_To_End(s, entered);
        // The old marks must go, or the previous state would be signalled along with the next one.
        std::memset(order, 0, sizeof order);
        order[Int(s, "next")] = 1;
    }
    EXPECT_EQ(Int(s, "trail"), 13);
    EXPECT_EQ(Int(s, "sleeper"), 0) << "state 0 disabled state 6, so its signal is ignored";
}

TEST_F(Runtime_Test, SignalStatesSignalsExactlyTheMarkedStates) {
    Script* s = Build("marks", R"(
int x;
state : 1 { x = 1; }
state : 3 { x = 3; }
state : 4 { x = 4; }
)");
    Link_And_Set_Up({s});
    // The marks are indexed by state number, not by a state's place in the table.
    int32_t marks[MAX_DO2_STATES] = {};
    marks[3] = 1;
    marks[4] = 2;  // only the value 1 signals
    EXPECT_EQ(s->Signal_States(marks), SCRIPT_RUNNING);
    EXPECT_FALSE(s->Data->Get_State(1)->Flags & STATE_SIGNALLED);
    EXPECT_TRUE(s->Data->Get_State(3)->Flags & STATE_SIGNALLED);
    EXPECT_FALSE(s->Data->Get_State(4)->Flags & STATE_SIGNALLED);
    // A state with this flag makes Signal_States return SCRIPT_ABORT once its mark is 1.
    s->Data->Get_State(4)->Flags |= STATE_AUTO_ABORT;
    marks[4] = 1;
    EXPECT_EQ(s->Signal_States(marks), SCRIPT_ABORT);
}

}  // namespace
