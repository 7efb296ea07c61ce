// The script debugger and the watch window, driven through the headless backend: breakpoints
// and single steps on the LINENO positions of a debug build, the variable lines, and a watched
// variable that follows the running program.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "Codewright/ide/debugger_dialogs.h"
#include "Codewright/ide/script_debugger.h"
#include "Codewright/ide/script_watch.h"
#include "aisystem/script_debug_hooks.h"
#include "aisystem/script_linker.h"
#include "compiled_program_fixture.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/scripted_ui.h"

namespace {

constexpr const char* STEPS = R"(int a, b;
state : 0
{
  a = 1;
  b = 2;
  a = a + b;
  b = b - 1;
}
)";

class Debugger_Test : public Compiled_Program_Fixture {
protected:
    test_support::Scripted_Ui ui;

    void TearDown() override {
        // The debug switch, the hooks and the watch window are global and would carry over into
        // the next test. The watch is freed and the hooks cleared before the base fixture takes
        // down the programs they may refer to.
        compiler_set_debug(false);
        Free_Script_Watch();
        Line_Hook = nullptr;
        Operand_Hook = nullptr;
        Reset_Ui_State();
        Compiled_Program_Fixture::TearDown();
    }
    Script* Build_Linked(const char* source, bool debug) {
        // The switch is on only while this one script compiles. It decides whether line positions
        // are built in, and so whether the debugger can stop at all.
        compiler_set_debug(debug);
        Script* s = Build("steps", source);
        compiler_set_debug(false);
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns a pointer.
        EXPECT_TRUE(Link_All(*manager).ok());
        s->Init_Runtime();
        return s;
    }
    void Session(const char* steps) {
        std::string error;
        ASSERT_TRUE(ui->Load_Session(steps, error)) << error;
    }
    int Debugger_Shown() const {
        int count = 0;
        // Each showing of the dialog leaves one transcript line with this beginning; the
        // comparison yields 1 or 0 and is added up.
        for (const std::string& line : ui->Transcript())
            count += line.rfind("dialog 101 \"DO2 Script Debugger\" modal", 0) == 0;
        return count;
    }
    Script_Debugger* Debugger(Script* s) {
        // The script data holds the debugger through a more general type. The cast gives null when
        // none is attached or it is of another kind.
        return dynamic_cast<Script_Debugger*>(s->Data->Debugger);
    }
};

TEST_F(Debugger_Test, StopsAtABreakpointAndAfterASingleStep) {
    Script* s = Build_Linked(STEPS, true);
    // The three dialog steps are the opening, the stop at the breakpoint and the stop after one
    // step. Button 1007 lets the program run on, 1008 runs a single statement.
    Session(R"(dialog 101
toggle 1001 4
click 1007
dialog 101
click 1008
dialog 101
click 1007
)");
    Open_Script_Debugger(*s);
    ASSERT_NE(Debugger(s), nullptr);
    EXPECT_EQ(Debugger(s)->Line_Count, 8);
    EXPECT_EQ(Debugger(s)->Breakpoints[4], 1) << "the selected line carries a breakpoint";
    ASSERT_EQ(s->Run_State(0), 1);
    EXPECT_EQ(s->Data->Instruction_Pointer, 0u);
    EXPECT_EQ(Int(s, "a"), 3);
    EXPECT_EQ(Debugger_Shown(), 3) << ui->Transcript_Text();
    std::string transcript = ui->Transcript_Text();
    size_t breakpoint = transcript.find(">>\\t  b = 2;");
    ASSERT_NE(breakpoint, std::string::npos) << transcript;
    // Searching from the position of the first stop also checks the order: the line after the
    // breakpoint must be marked later, not earlier.
    EXPECT_NE(transcript.find(">>\\t  a = a + b;", breakpoint), std::string::npos)
        << "the step stopped at the next statement";
    EXPECT_TRUE(ui->Session_Finished());
}

TEST_F(Debugger_Test, TheDialogMarksTheCurrentLineAndListsTheVariables) {
    Script* s = Build_Linked(STEPS, true);
    // The breakpoint is on "a = a + b;". The program stops before executing that line, so the list
    // must show a as 1 and b as 2, not yet 3.
    Session("dialog 101\ntoggle 1001 5\nclick 1007\ndialog 101\ndump\nclick 1007\n");
    Open_Script_Debugger(*s);
    s->Run_State(0);
    std::string transcript = ui->Transcript_Text();
    EXPECT_NE(transcript.find(">>\\t  a = a + b;"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("\\tLocal\\ta\\t1"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("\\tLocal\\tb\\t2"), std::string::npos) << transcript;
    EXPECT_EQ(ui->Beeps(), 2);
}

TEST_F(Debugger_Test, AProgramWithoutDebugInformationNeverStops) {
    Script* s = Build_Linked(STEPS, false);
    // Asks for a single step, the request most likely to stop the program. Without line positions
    // in the code there is no place to stop, so the script runs through.
    Session("dialog 101\nclick 1008\n");
    Open_Script_Debugger(*s);
    s->Run_State(0);
    EXPECT_EQ(Int(s, "a"), 3);
    EXPECT_EQ(Debugger_Shown(), 1) << "only the opening";
}

TEST_F(Debugger_Test, AWatchedVariableFollowsTheProgram) {
    Script* s = Build_Linked(STEPS, true);
    // The first variable, a, is double-clicked while the program waits at "b = 2;", when a is
    // still 1. The watch line must then read 3 once the rest has run.
    Session(R"(dialog 101
toggle 1001 4
click 1007
dialog 101
dblclick 1002 0
click 1007
)");
    Open_Script_Debugger(*s);
    s->Run_State(0);
    ASSERT_NE(Script_Watch_Object, nullptr);
    HWND watch = Script_Watch_Object->Window;
    ASSERT_NE(watch, nullptr) << "double-clicking a variable opens the watch window";
    ASSERT_EQ(List_Get_Count(watch, ID_DEBUG_VARIABLE_LIST), 1);
    std::string line = List_Get_Text(watch, ID_DEBUG_VARIABLE_LIST, 0);
    // The first 8 characters are the variable's address in hexadecimal, which the test does not
    // fix, so they are cut off.
    EXPECT_EQ(line.substr(8), "\tLocal\ta\t3") << "refreshed as the program ran on";
    // The same variable again adds no line; closing forgets the window.
    Script_Watch_Object->Add_Variable(&s->Data->Tables->Globals[0], s->Data->Memory);
    EXPECT_EQ(List_Get_Count(watch, ID_DEBUG_VARIABLE_LIST), 1);
    // Command 2 is the standard cancel id. The watch object itself stays and only gives up its
    // window, so its Window must be checked before use.
    Send_Message(watch, WM_COMMAND, 2, 0);
    EXPECT_EQ(Script_Watch_Object->Window, nullptr);
}

TEST_F(Debugger_Test, SourceLinesAreSplitAndControlCharactersBlanked) {
    std::string path = (dir.path() / "lines.c").string();
    // Written in binary so that the carriage return reaches the debugger. The tab and the control
    // character each become one blank, the line end is dropped, and a last line without a newline
    // still counts.
    std::ofstream(path, std::ios::binary) << "a\tb\r\nsecond\n\x01x";
    auto* debugger = new Script_Debugger(path.c_str());
    ASSERT_EQ(debugger->Line_Count, 3);
    EXPECT_STREQ(debugger->Lines[0], "a b");
    EXPECT_STREQ(debugger->Lines[1], "second");
    EXPECT_STREQ(debugger->Lines[2], " x");
    EXPECT_EQ(debugger->Load(), 0) << "a text already read stays";
    debugger->Release();
    auto* missing = new Script_Debugger((dir.path() / "none.c").string().c_str());
    EXPECT_EQ(missing->Line_Count, 0);
    // With no text loaded, a line event must be harmless even with a null argument.
    missing->On_Line(nullptr);
    missing->Release();
}

TEST_F(Debugger_Test, VariableLinesShowEachType) {
    // 16 bytes hold the int at offset 0 and three floats from offset 4. The rows below read the
    // same bytes as different types: offset 4 gives 1.500 as a float and all three values as a
    // vector.
    Memory_Block* block = manager->Memory->New_Block(16);
    int32_t number = -7;
    float values[3] = {1.5f, 2.0f, -0.25f};
    std::memcpy(block->Data, &number, 4);
    std::memcpy(block->Data + 4, values, 12);
    uint32_t name = uint32_t(manager->Add_Master_String("v"));
    struct Case {
        uint32_t offset;
        uint16_t type;
        bool hex;
        const char* value;
    };
    const Case cases[] = {
        {0, QMTYPE_INT, false, "-7"},      {0, QMTYPE_INT, true, "0xfffffff9"},
        {4, QMTYPE_FLOAT, false, "1.500"}, {4, QMTYPE_VECTOR, false, "<1.500,2.000,-0.250>"},
        {0, 6, false, "<struct>"},
    };
    for (const Case& c : cases) {
        std::string expected =
            Format_String("%8.8X\tStatic\tv\t%s", block->Address_Of(c.offset), c.value);
        EXPECT_EQ(Variable_Line(manager->Memory, block->Address_Of(c.offset), "Static", name,
                                c.type, c.hex),
                  expected);
    }
    // Address 0 stands for a variable without storage: the value column stays empty and no memory
    // is read for it, but the tab before it remains.
    EXPECT_EQ(Variable_Line(manager->Memory, 0, "Extern", name, QMTYPE_INT, false),
              "00000000\tExtern\tv\t");
}

}  // namespace
