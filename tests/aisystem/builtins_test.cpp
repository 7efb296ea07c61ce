// The built-in tables, their registration and the handlers with bodies.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "aisystem/builtin_handlers.h"
#include "aisystem/script_log.h"
#include "aisystem/script_unit.h"
#include "machine_fixture.h"
#include "platform/random.h"

namespace {

// Arguments as a script call pushes them: in call order, the last nearest the pointer.
struct Argument_Stack {
    // Grows upward, so the last argument ends at the highest address. Args hands out raw pointers
    // into it, and another append may move the buffer and leave them dangling.
    std::vector<uint8_t> bytes;
    Argument_Stack& Int(int32_t v) { return Raw(&v, 4); }
    Argument_Stack& Float(float v) { return Raw(&v, 4); }
    Argument_Stack& Vector(float x, float y, float z) {
        float v[3] = {x, y, z};
        return Raw(v, 12);
    }
    Argument_Stack& Raw(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    // The first pointer stands just past the last byte, the second marks the bottom. A handler
    // takes its arguments from the top down, last one first, and the bottom tells it when none are
    // left. For Int(7).Float(2) the two are 8 bytes apart.
    Builtin_Arguments Args() const { return {bytes.data() + bytes.size(), bytes.data()}; }
};

// The result starts as QMTYPE_VOID so that a handler which writes no result can be told from one
// that returns zero.
Typed_Value Call(Builtin_Handler h, const Argument_Stack& stack) {
    Typed_Value result;
    result.Type = QMTYPE_VOID;
    h(stack.Args(), &result);
    return result;
}

// Walks to the row whose name is null and keeps order and repeats, so an index into the result is
// also the row number in the table.
std::vector<std::pair<std::string, int>> Rows(const Builtin_Entry* table) {
    std::vector<std::pair<std::string, int>> rows;
    for (; table->name; ++table) rows.emplace_back(table->name, table->overload);
    return rows;
}

// Compares whole names by content, case included, and ignores the overload, so a name with several
// overloads counts once per row.
int Rows_Named(const Builtin_Entry* table, const std::string& name) {
    int n = 0;
    for (; table->name; ++table) n += name == table->name;
    return n;
}

TEST(Builtin_Table, RowCountsOfBothTables) {
    EXPECT_EQ(Builtin_Row_Count(Landshaper_Builtin_Table), 230);
    EXPECT_EQ(Builtin_Row_Count(Codewright_Builtin_Table), 175);
    int stubs = 0;
    for (const Builtin_Entry* r = Landshaper_Builtin_Table; r->name; ++r)
        stubs += r->handler == Builtin_Stub;
    EXPECT_GE(stubs, 158);  // rows without effect here share the stub
}

// Pins positions as well as contents, because order decides which of two equal keys a lookup
// finds. Rows 3 and 4 both read "qm_atan" with overload 0, and only their handlers tell them
// apart.
TEST(Builtin_Table, SampleRowsOfTheEditorsTable) {
    auto rows = Rows(Landshaper_Builtin_Table);
    EXPECT_EQ(rows[0], std::make_pair(std::string("qm_sin"), 0));
    EXPECT_EQ(rows[3], std::make_pair(std::string("qm_atan"), 0));
    EXPECT_EQ(rows[4], std::make_pair(std::string("qm_atan"), 0));
    EXPECT_EQ(Landshaper_Builtin_Table[3].handler, Builtin_Atan);
    EXPECT_EQ(Landshaper_Builtin_Table[4].handler, Builtin_Atan2);
    EXPECT_EQ(rows[220], std::make_pair(std::string("AutoSet "), 0));  // trailing space kept
    EXPECT_EQ(rows[221], std::make_pair(std::string("AutoSet "), 1));
    EXPECT_EQ(rows[222], std::make_pair(std::string("BeginLog"), 0));
    EXPECT_EQ(rows.back(), std::make_pair(std::string("_out_message"), 0));
    // Name and overload together are not a unique key: overload 2 occurs twice and overload 3 four
    // times. The exact sequence is compared, so reordering these rows fails too.
    std::vector<int> teleport;
    for (auto& [name, overload] : rows)
        if (name == "Teleport") teleport.push_back(overload);
    EXPECT_EQ(teleport, (std::vector<int>{0, 1, 2, 3, 2, 3, 3, 3}));
    EXPECT_EQ(Rows_Named(Landshaper_Builtin_Table, "Cantarget"), 1);
    EXPECT_EQ(Rows_Named(Landshaper_Builtin_Table, "CanTarget"), 1);
}

TEST(Builtin_Table, TheIdesOlderTableLacksAndAddsRows) {
    const Builtin_Entry* cw = Codewright_Builtin_Table;
    for (const char* lacking :
         {"GetVectorX", "SetVectorZ", "PausePath", "SetRotation", "ArtilleryStrike"})
        EXPECT_EQ(Rows_Named(cw, lacking), 0) << lacking;
    for (const char* added :
         {"SetMissionDefcon", "GetMissionDefcon", "GetMyDefcon", "UserSquadFormation"})
        EXPECT_EQ(Rows_Named(cw, added), 1) << added;
    EXPECT_EQ(Rows_Named(cw, "Teleport"), 2);
    EXPECT_EQ(Rows_Named(cw, "UnitSignal"), 1);
    EXPECT_EQ(Rows_Named(cw, "SetCinematicControl"), 2);
    // Searched by name, since the positions of these rows are not pinned for this table.
    for (const Builtin_Entry* r = cw; r->name; ++r) {
        if (std::string(r->name) == "qm_rand") {
            EXPECT_EQ(r->handler, Builtin_Rand_Unit_Interval);
        }
        if (std::string(r->name) == "_out_message") {
            EXPECT_EQ(r->handler, Builtin_Out_Message);
        }
    }
}

TEST(Builtin_Table, RegistrationFillsOneRecordPerRowBeforeAnyProgram) {
    // Building the fixture is enough to register the selected table: the lookups below run with no
    // program added.
    Machine_Fixture m;
    const Function_Record* sin = m.manager->Find_Function("qm_sin", 0);
    ASSERT_NE(sin, nullptr);
    EXPECT_EQ(sin->Defined, 1);
    EXPECT_EQ(sin->Referenced, 0);
    EXPECT_EQ(sin->C_Function, 1);
    EXPECT_EQ(Builtin_Handler_At(sin->Address), Builtin_Sin);
    EXPECT_STREQ(m.manager->Get_Master_String(sin->Name), "qm_sin");
    // "qm_atan" 0 binds to the first row.
    EXPECT_EQ(Builtin_Handler_At(m.manager->Find_Function("qm_atan", 0)->Address), Builtin_Atan);
    // The second "qm_atan" row repeats overload 0 rather than using 1, so this key does not exist.
    EXPECT_EQ(m.manager->Find_Function("qm_atan", 1), nullptr);
    EXPECT_NE(m.manager->Find_Function("AutoSet ", 1), nullptr);
    EXPECT_EQ(m.manager->Find_Function("AutoSet", 1), nullptr);
    // Of the two "Teleport" 2 rows, the first registered is found.
    const Function_Record* first = nullptr;
    // Stops at the first match from the head of the list. The record pointers are compared
    // afterwards, because both rows have the same name and overload, which could not show the one
    // that was found.
    for (List_Node* n = m.manager->Registered_Functions->Head; n && !first; n = n->Next) {
        auto* r = static_cast<Function_Record*>(n->Item);
        if (std::string(m.manager->Get_Master_String(r->Name)) == "Teleport" && r->Overload == 2)
            first = r;
    }
    EXPECT_EQ(m.manager->Find_Function("Teleport", 2), first);
}

TEST(Builtin_Table, ABuiltinWinsOverAProgramsFunctionOfTheSameNameAndOverload) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::FRET).Word(0);
    Program_Source p(b);
    // One definition collides with the builtin and the other differs in overload only. The first
    // must lose to the builtin's record, while the second stays reachable as script code.
    p.Defines("qm_sin", 0).Defines("qm_sin", 0, 1);
    m.Add("PROG", p);
    EXPECT_EQ(m.manager->Find_Function("qm_sin", 0)->C_Function, 1);
    EXPECT_EQ(m.manager->Find_Function("qm_sin", 1)->C_Function, 0);
}

TEST(Builtin_Table, TheIdesTableLeavesEditorOnlyBuiltinsUnresolved) {
    // The table must be chosen before the fixture is built, as registration happens during its
    // construction.
    Select_Builtin_Table(Codewright_Builtin_Table);
    {
        Machine_Fixture m;
        Code_Builder b;
        b.Op(Opcode::FRET).Word(0);
        Program_Source p(b);
        p.Calls("GetVectorX").Calls("qm_sin");
        m.Add("PROG", p);
        Link_Report report = m.Link();
        EXPECT_EQ(report.errors, std::vector<std::string>{"GetVectorX"});
    }
    // The selection outlives the fixture, so it is put back for the tests that follow. Null stands
    // for the editor's table.
    Select_Builtin_Table(nullptr);
    EXPECT_EQ(Selected_Builtin_Table(), Landshaper_Builtin_Table);
}

TEST(Builtins, MathAndVectorResults) {
    Typed_Value r = Call(Builtin_Atan, Argument_Stack().Float(1));
    EXPECT_EQ(r.Type, QMTYPE_FLOAT);
    EXPECT_FLOAT_EQ(r.Float(), std::atan2(1.0f, 1.0f));
    // The first argument goes in as x and the second as y: atan2(0, 1) is 0, whereas the other
    // order would give half of pi.
    EXPECT_FLOAT_EQ(Call(Builtin_Atan2, Argument_Stack().Float(1).Float(0)).Float(),
                    0.0f);  // atan2(b, a)
    EXPECT_FLOAT_EQ(Call(Builtin_Cos, Argument_Stack().Float(0)).Float(), 1.0f);
    EXPECT_FLOAT_EQ(
        Call(Builtin_Vector_Ang, Argument_Stack().Vector(1, 0, 0).Vector(0, 0, 1)).Float(),
        float(M_PI / 2));
    r = Call(Builtin_Set_Vector_Y, Argument_Stack().Vector(1, 2, 3).Float(9));
    EXPECT_EQ(r.Type, QMTYPE_VECTOR);
    EXPECT_EQ(r.Component(0), 1.0f);
    EXPECT_EQ(r.Component(1), 9.0f);
    EXPECT_EQ(r.Component(2), 3.0f);
    r = Call(Builtin_Vector_Scale, Argument_Stack().Vector(1, 2, 3).Float(2));
    EXPECT_EQ(r.Component(2), 6.0f);
    EXPECT_FLOAT_EQ(Call(Builtin_Vector_Mag, Argument_Stack().Vector(3, 4, 0)).Float(), 5.0f);
    EXPECT_FLOAT_EQ(Call(Builtin_Vector_Sum, Argument_Stack().Vector(1, 2, 3)).Float(), 6.0f);
    EXPECT_EQ(Call(Builtin_Get_Vector_Z, Argument_Stack().Vector(1, 2, 3)).Float(), 3.0f);
    r = Call(Builtin_Get_Team_Defcon, Argument_Stack().Int(4));
    EXPECT_EQ(r.Type, QMTYPE_INT);
    EXPECT_EQ(r.Int(), 4);
    r = Call(Builtin_Get_Unit_Position, Argument_Stack());
    EXPECT_EQ(r.Type, QMTYPE_VECTOR);
    EXPECT_EQ(Call(Builtin_Result_Zero, Argument_Stack()).Type, QMTYPE_INT);
    EXPECT_EQ(Call(Builtin_Stub, Argument_Stack().Int(1)).Type, QMTYPE_VOID);  // writes nothing
}

TEST(Builtins, RandScalesTheFifteenBitGenerator) {
    // Seeding with 1 before each draw gives the same first number, so each handler can be compared
    // with it. Both scales take 32767 to about 1, one by a rounded reciprocal and the other by
    // division.
    Srand(1);
    int first = Rand();
    Srand(1);
    EXPECT_FLOAT_EQ(Call(Builtin_Rand, Argument_Stack()).Float(), float(first) * 3.0518509e-5f);
    Srand(1);
    EXPECT_FLOAT_EQ(Call(Builtin_Rand_Unit_Interval, Argument_Stack()).Float(),
                    float(first) / 32767.0f);
}

TEST(Builtins, MissingArgumentsReadAsZeroAndEmptyStrings) {
    // Only 4 bytes are there. The float on top is taken first, and the vector below it would need
    // 12 more, so it reads as zero.
    Typed_Value r = Call(Builtin_Set_Vector_Y, Argument_Stack().Float(5));  // no vector below
    EXPECT_EQ(r.Component(0), 0.0f);
    EXPECT_EQ(r.Component(1), 5.0f);
    Machine_Fixture m;  // a current manager
    Builtin_Arguments none{};
    EXPECT_STREQ(Pop_String_Arg(none), "");
    int32_t index = m.manager->Add_Master_String("hello");
    Argument_Stack s;
    s.Int(index | 0x70000);  // only the low 16 bits name the string
    // Popping moves the position held in this variable. The second pop therefore finds the bottom
    // reached and gives an empty string.
    Builtin_Arguments a = s.Args();
    EXPECT_STREQ(Pop_String_Arg(a), "hello");
    EXPECT_STREQ(Pop_String_Arg(a), "");
}

TEST(Builtins, StateFlagsOfTheRunningProgram) {
    Machine_Fixture m;
    Code_Builder b;
    b.Op(Opcode::FRET).Word(0);
    Program_Source p(b);
    p.State(0, 0).State(5, 0);
    Script* s = m.Add("PROG", p);
    Current_Script_Data = s->Data;
    State_Record* five = s->Data->Get_State(5);
    ASSERT_NE(five, nullptr);
    Call(Builtin_Disable_State, Argument_Stack().Int(5));
    EXPECT_FALSE(five->Flags & STATE_ENABLED);
    Call(Builtin_Enable_State, Argument_Stack().Int(5));
    EXPECT_TRUE(five->Flags & STATE_ENABLED);
    // The two flags are separate bits that add up, and Builtin_Auto_Ignore clears both at once.
    Call(Builtin_Auto_Abort, Argument_Stack().Int(5));
    Call(Builtin_Auto_Break, Argument_Stack().Int(5));
    EXPECT_EQ(five->Flags & (STATE_AUTO_ABORT | STATE_AUTO_BREAK),
              STATE_AUTO_ABORT | STATE_AUTO_BREAK);
    Call(Builtin_Auto_Ignore, Argument_Stack().Int(5));
    EXPECT_EQ(five->Flags & (STATE_AUTO_ABORT | STATE_AUTO_BREAK), 0);
    uint8_t before = s->Data->Get_State(0)->Flags;
    // None of these numbers is declared; 3 falls in the gap between 0 and 5. The calls must leave
    // both existing states as they were, and state 5 was last enabled.
    for (int n : {64, -1, 3}) Call(Builtin_Disable_State, Argument_Stack().Int(n));
    EXPECT_EQ(s->Data->Get_State(0)->Flags, before);
    EXPECT_TRUE(five->Flags & STATE_ENABLED);
    // The data belongs to the fixture, which is about to be destroyed, so the global must not keep
    // pointing at it.
    Current_Script_Data = nullptr;
}

// Runs a test inside a temporary working directory.
struct In_Temp_Dir {
    test_support::Temp_Dir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    In_Temp_Dir() { std::filesystem::current_path(dir.path()); }
    // The body runs before the members are destroyed, so the log is closed and the process has
    // left the directory before the Temp_Dir goes.
    ~In_Temp_Dir() {
        End_Script_Log();
        std::filesystem::current_path(previous);
    }
};

TEST(Builtins, DebugLogFormatsEachTypeIntoTheLog) {
    Machine_Fixture m;
    In_Temp_Dir here;
    int32_t name = m.manager->Add_Master_String("run.log");
    int32_t text = m.manager->Add_Master_String("text");
    Call(Builtin_Begin_Log, Argument_Stack().Int(name));
    ASSERT_NE(Script_Log, nullptr);
    Call(Builtin_Debug_Log_Int, Argument_Stack().Int(-3));
    // 0.0625 is exact in binary, so it lies truly halfway between 0.062 and 0.063. The printf of
    // glibc rounds such a tie to the even digit by default and would print 0.062.
    Call(Builtin_Debug_Log_Float, Argument_Stack().Float(0.0625f));  // a tie rounds away from zero
    Call(Builtin_Debug_Log_Vector, Argument_Stack().Vector(1, 2, 3));
    Call(Builtin_Debug_Log_String, Argument_Stack().Int(text));
    Call(Builtin_Debug_Log_Float, Argument_Stack().Float(3.0e38f));  // formatted whole
    Call(Builtin_End_Log, Argument_Stack());
    EXPECT_EQ(Script_Log, nullptr);
    Call(Builtin_Debug_Log_Int, Argument_Stack().Int(1));  // no log: nothing
    std::string log = here.dir.read("run.log");
    // The string is logged without a line end, unlike the numbers and the vector, so the digits of
    // the next float follow "text" directly.
    const std::string head = "-3\n0.063\nVEC<1.000,2.000,3.000>\ntext";
    ASSERT_EQ(log.rfind(head, 0), 0u) << log;
    std::string big = log.substr(head.size());
    EXPECT_EQ(big.size(), 44u) << big;  // 39 digits, the point, 3 decimals, the line end
    EXPECT_EQ(big.substr(big.size() - 5), ".000\n");
}

TEST(Builtins, BeginLogOpensOnlyNamesInsideTheWorkingDirectory) {
    Machine_Fixture m;
    In_Temp_Dir here;
    // An absolute path, a climb written with a backslash, a path that goes down one level and up
    // two, a drive prefix and an empty name. Besides the name check, the handler itself must open
    // no log for them.
    for (const char* bad :
         {"/tmp/escape.log", "..\\escape.log", "a/../../escape.log", "C:log", ""}) {
        EXPECT_FALSE(Is_Safe_Log_Name(bad)) << bad;
        Call(Builtin_Begin_Log, Argument_Stack().Int(m.manager->Add_Master_String(bad)));
        EXPECT_EQ(Script_Log, nullptr) << bad;
    }
    Call(Builtin_Begin_Log, Argument_Stack());  // no argument: an empty name
    EXPECT_EQ(Script_Log, nullptr);
    std::filesystem::create_directory(here.dir.path() / "logs");
    // The backslash is taken as a directory separator: the file appears as a.log inside logs. The
    // log left open here is closed by In_Temp_Dir.
    Call(Builtin_Begin_Log, Argument_Stack().Int(m.manager->Add_Master_String("logs\\a.log")));
    EXPECT_NE(Script_Log, nullptr);
    EXPECT_TRUE(std::filesystem::exists(here.dir.path() / "logs" / "a.log"));
}

// Outlives a single test and Capture only appends, so a test clears it before use.
std::string captured_trace;
void Capture(const std::string& text) { captured_trace += text; }

TEST(Builtins, OutMessageWritesTheTextToTheTraceOutput) {
    Machine_Fixture m;
    captured_trace.clear();
    Set_Debug_Output(Capture);
    Call(Builtin_Out_Message, Argument_Stack().Int(m.manager->Add_Master_String("hi")));
    Set_Debug_Output(nullptr);
    EXPECT_EQ(captured_trace, "hi\n");
}

// Keeps the values that the handlers pass in. Throttle and pause start at -9 and -1, which the
// tests never expect, so a call that did not arrive cannot pass for one that set zero.
struct Fake_Unit : Script_Unit {
    float max_speed = 10, throttle = -9, pause = -1, turn = 0, move = 0;
    bool stick = false, pinned = false, weapons = false, free_range = false;
    float range = 0, angles[4] = {}, rotation[3] = {};
    int weapon_changes = 0;
    void Change_Weapon() override { ++weapon_changes; }
    void Compute_Movement(float t, float m) override {
        turn = t;
        move = m;
    }
    float Max_Speed() const override { return max_speed; }
    void Set_Throttle(float t) override { throttle = t; }
    void Pause_Path(float t) override { pause = t; }
    void Set_Forward_Stick_Lock(bool l) override { stick = l; }
    void Pin_Position() override { pinned = true; }
    void Unpin_Position() override { pinned = false; }
    void Set_Weapons_Locked(bool l) override { weapons = l; }
    void Set_Weapon_Constraints(float a, float b, float c, float d) override {
        angles[0] = a;
        angles[1] = b;
        angles[2] = c;
        angles[3] = d;
    }
    void Set_Free_Range(bool on, float r) override {
        free_range = on;
        if (on) range = r;
    }
    void Set_Rotation(float x, float y, float z) override {
        rotation[0] = x;
        rotation[1] = y;
        rotation[2] = z;
    }
};

// Knows a single unit, by number 7 or by the name "Rex"; other numbers and names give null.
struct Fake_Finder : Script_Unit_Finder {
    Fake_Unit unit;
    Script_Unit* Find_Unit(int32_t number) override { return number == 7 ? &unit : nullptr; }
    Script_Unit* Find_Unit(const char* name) override {
        return std::string(name) == "Rex" ? &unit : nullptr;
    }
};

// Neither a finder nor a current unit is set, so the handlers meet null on both routes. This
// relies on other tests resetting both globals.
TEST(Builtins, WithoutUnitsTheUnitBuiltinsDoNothing) {
    EXPECT_EQ(Find_Unit(7), nullptr);
    EXPECT_EQ(Find_Unit("Rex"), nullptr);
    Call(Builtin_Set_Speed, Argument_Stack().Float(3));
    Call(Builtin_Pause_Path_By_Number, Argument_Stack().Int(7).Float(2));
}

TEST(Builtins, UnitBuiltinsReadTheirArgumentsInCallOrder) {
    Machine_Fixture m;
    Fake_Finder finder;
    Fake_Unit& u = finder.unit;
    // The handlers by number and by name reach the unit through the finder, the others through the
    // current unit. Both lead to the same object here.
    Set_Script_Unit_Finder(&finder);
    Current_Script_Unit = &u;

    Call(Builtin_Set_Speed, Argument_Stack().Float(36));
    EXPECT_EQ(u.throttle, 1.0f);
    // With a maximum speed of 10 this fits -10 * 0.278 / 10 = -0.278. By the same sum 36 gives
    // 1.0008, so the 1 expected above is an upper limit at work.
    Call(Builtin_Set_Speed, Argument_Stack().Float(-10));
    EXPECT_FLOAT_EQ(u.throttle, -0.278f);
    // A maximum speed of zero has to give throttle 0 instead of a division by zero.
    u.max_speed = 0;
    Call(Builtin_Set_Speed, Argument_Stack().Float(36));
    EXPECT_EQ(u.throttle, 0.0f);
    // The second value reaches the unit with its sign turned: 2 becomes -2.
    Call(Builtin_Compute_Movement, Argument_Stack().Float(1).Float(2));
    EXPECT_EQ(u.turn, 1.0f);
    EXPECT_EQ(u.move, -2.0f);
    Call(Builtin_Change_Weapon, Argument_Stack().Int(0));
    EXPECT_EQ(u.weapon_changes, 1);

    Call(Builtin_Pause_Path_By_Number, Argument_Stack().Int(7).Float(2.5f));
    EXPECT_EQ(u.pause, 2.5f);
    // Locking the stick also pins the position, and unlocking it below unpins it.
    Call(Builtin_Lock_Forward_Stick_By_Name,
         Argument_Stack().Int(m.manager->Add_Master_String("Rex")).Int(1));
    EXPECT_TRUE(u.stick);
    EXPECT_TRUE(u.pinned);
    Call(Builtin_Lock_Forward_Stick_By_Number, Argument_Stack().Int(7).Int(0));
    EXPECT_FALSE(u.pinned);
    Call(Builtin_Lock_Weapons_By_Number, Argument_Stack().Int(7).Int(1));
    EXPECT_TRUE(u.weapons);
    // Angles are given in degrees and reach the unit in radians: 10 becomes about 0.1745. Checking
    // the first and the last of four different values shows that the order is kept.
    Call(Builtin_Set_Weapon_Constraints_By_Number,
         Argument_Stack().Int(7).Float(10).Float(20).Float(30).Float(40));
    EXPECT_FLOAT_EQ(u.angles[0], 10 * 0.01745329f);
    EXPECT_FLOAT_EQ(u.angles[3], 40 * 0.01745329f);
    Call(Builtin_Activate_Free_Range_By_Number, Argument_Stack().Int(7).Float(50).Int(1));
    EXPECT_TRUE(u.free_range);
    EXPECT_EQ(u.range, 50.0f);
    Call(Builtin_Activate_Free_Range_By_Number, Argument_Stack().Int(7).Float(80).Int(0));
    EXPECT_FALSE(u.free_range);
    EXPECT_EQ(u.range, 50.0f);
    Call(Builtin_Set_Rotation_By_Number, Argument_Stack().Int(7).Float(90).Float(0).Float(180));
    EXPECT_FLOAT_EQ(u.rotation[0], 90 * 0.01745329f);
    EXPECT_FLOAT_EQ(u.rotation[2], 180 * 0.01745329f);
    // Another unit number finds nothing.
    Call(Builtin_Pause_Path_By_Number, Argument_Stack().Int(8).Float(9));
    EXPECT_EQ(u.pause, 2.5f);

    // Both globals point at objects on this test's stack and would dangle after it returns.
    Current_Script_Unit = nullptr;
    Set_Script_Unit_Finder(nullptr);
}

}  // namespace
