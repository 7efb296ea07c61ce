// The built-ins that act on units, called by a script program compiled by the IDE's compiler,
// linked against the editor's built-in table and run: the unit whose program runs, units found
// by number and by AI name through the unit finder, and a destroyed unit signalling its program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Codewright/compiler/FILECTL.h"
#include "aisystem/script.h"
#include "aisystem/script_linker.h"
#include "aisystem/script_manager.h"
#include "aisystem/script_runner.h"
#include "aisystem/script_unit.h"
#include "objects/ai_controller.h"
#include "objects/geometry_helpers.h"
#include "objects/path_follower.h"
#include "objects/unit.h"
#include "objects/unit_finder.h"
#include "objects/weapon.h"
#include "script_compile.h"
#include "unit_fixture.h"

namespace {

// The built-ins as scripts declare them (arguments are constants or variables); the order of a name's declarations gives its overload
// numbers (0 by unit number, 1 by unit name).
constexpr const char* UNIT_BUILTINS = R"(
void ChangeWeapon(int w);
void ChangeWeapon(string w);
void BestWeapon(int w);
void Compute_Movement(float a, float b);
void SetSpeed(float speed);
void PausePath(int unit, float time);
void PausePath(string unit, float time);
void LockForwardStick(int unit, int flag);
void LockForwardStick(string unit, int flag);
void LockWeapons(int unit, int flag);
void LockWeapons(string unit, int flag);
void SetWeaponConstraints(int unit, float a, float b, float c, float d);
void SetWeaponConstraints(string unit, float a, float b, float c, float d);
void ActivateFreeRange(int unit, float range, int flag);
void ActivateFreeRange(string unit, float range, int flag);
void SetRotation(int unit, float x, float y, float z);
void SetRotation(string unit, float x, float y, float z);
)";

class Unit_Script_Test : public objects_test::Unit_Test {
protected:
    void SetUp() override {
        Unit_Test::SetUp();
        ASSERT_TRUE(compiler_reset());
        manager = new Script_Manager();
        manager->Set_Target_Path(scripts.path().c_str());
        Set_Current_Script_Manager(manager);
        Set_Script_Unit_Finder(&finder);
    }
    void TearDown() override {
        Set_Script_Unit_Finder(nullptr);
        Current_Script_Unit = nullptr;
        for (void** item = placed.First(); item; item = placed.Next())
            static_cast<Unit*>(*item)->Release();
        placed.Clear();
        Set_Current_Script_Manager(nullptr);
        manager->Release();
        compiler_shutdown();
        Unit_Test::TearDown();
    }

    // Compiles NAME.c, writes NAME.O and loads it into the manager.
    Script* Build(const std::string& name, const std::string& source) {
        Compiled_Script compiled = compile_script(scripts, name + ".c", source);
        EXPECT_TRUE(compiled.messages.empty()) << compiled.messages.front();
        std::string error;
        EXPECT_TRUE(
            write_object_file((scripts.path() / (name + ".O")).c_str(), compiled.result, &error))
            << error;
        auto* script = new Script((name + ".O").c_str());
        EXPECT_EQ(script->Load_Into(manager), 1) << script->Load_Error;
        manager->Add_Script(script);
        return script;  // the caller's reference
    }
    void Run_State(Script* script, int32_t number) {
        Prepare_Script_Stack(*script->Data);
        const State_Record* state = script->Data->Get_State(number);
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(Run_Script_At(*script->Data, state->Entry, 100000), Run_Outcome::Ended);
    }
    // A placed unit the finder knows (the list holds the test's reference).
    Unit* Place(Unit* unit) {
        placed.Append(unit);
        return unit;
    }

    test_support::Temp_Dir scripts;
    Script_Manager* manager = nullptr;
    Linked_List placed;
    Unit_List_Finder finder{&placed};
};

TEST_F(Unit_Script_Test, The_Running_Units_Built_Ins_Drive_It) {
    Unit* walker = Place(Sample("walker.stf"));
    Current_Script_Unit = walker;
    Script* script = Build("drive", std::string(UNIT_BUILTINS) + R"(
float back, reverse;
state : 0
{
  back = -0.25;
  ChangeWeapon(3);
  SetSpeed(24.0);
  Compute_Movement(0.5, back);
}
state : 2
{
  reverse = -100.0;
  ChangeWeapon("any");
  BestWeapon(1);
  SetSpeed(reverse);
}
)");
    ASSERT_TRUE(Link_All(*manager).ok());
    Run_State(script, 0);
    EXPECT_EQ(walker->Current_Weapon, 2);  // the argument is not used: the next weapon
    EXPECT_EQ(walker->Weapons[1]->Selected, 1);
    // 24 x 0.278 / 13.344, as the built-in computes it in floats.
    EXPECT_FLOAT_EQ(walker->AI->Throttle, 24.0f * 0.278f / walker->Maximum_Speed);
    // The throttle argument is negated: a quarter of the maximum speed forward.
    EXPECT_FLOAT_EQ(walker->Commanded_Speed, 0.25f * walker->Maximum_Speed);

    Run_State(script, 2);
    EXPECT_EQ(walker->Current_Weapon, 2);  // two more changes of two mounted weapons
    EXPECT_EQ(walker->AI->Throttle, -1.0f);

    // Without a running unit the same program changes nothing.
    Current_Script_Unit = nullptr;
    Run_State(script, 0);
    EXPECT_EQ(walker->Current_Weapon, 2);
    script->Release();
}

TEST_F(Unit_Script_Test, Units_Found_By_Number_And_By_Name_Take_Their_Orders) {
    Unit* by_number = Place(Make("", "scout.stf"));
    Unit* by_name = Place(Make("", "guard.stf"));
    by_name->Set_AI_Name("GUARD");
    by_name->AI->Set_Path_Follower(new Path_Follower);
    Matrix_4x3 pose;
    pose.Set_Euler(0, 0, 0, Vector_3D(12, 3, -40));
    by_number->Set_Pose(pose);
    const std::string number = std::to_string(by_number->Instance_Number);
    Script* script = Build("orders", std::string(UNIT_BUILTINS) + R"(
state : 0
{
  LockForwardStick()" + number + R"(, 1);
  LockWeapons()" + number + R"(, 1);
  ActivateFreeRange()" + number + R"(, 75.0, 1);
  SetRotation()" + number + R"(, 90.0, 0.0, 0.0);
  PausePath("GUARD", 2.5);
  LockWeapons("GUARD", 1);
  SetWeaponConstraints("GUARD", 10.0, 20.0, 30.0, 40.0);
  PausePath("NOBODY", 9.0);
  LockWeapons(99999, 1);
}
state : 1
{
  LockForwardStick()" + number + R"(, 0);
  LockWeapons("GUARD", 0);
  ActivateFreeRange("GUARD", 10.0, 0);
}
)");
    ASSERT_TRUE(Link_All(*manager).ok());
    Run_State(script, 0);
    EXPECT_EQ(by_number->Forward_Stick_Locked, 1);
    EXPECT_EQ(by_number->Pinned, 1);
    EXPECT_EQ(by_number->Pin_Point.z, -40);
    EXPECT_EQ(by_number->Weapons_Locked, 1);
    EXPECT_FALSE(by_number->Start_Firing());
    EXPECT_EQ(by_number->AI->Free_Range, 75.0f);
    EXPECT_EQ(by_number->AI->Free_Range_Flag, 1);
    // The angles in Set_Euler's order, the first about the vertical axis (90 degrees as
    // 90 x 0.01745329): a quarter turn in place.
    Matrix_4x3 turned;
    turned.Set_Euler(90 * 0.01745329f, 0, 0, Vector_3D(12, 3, -40));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(by_number->Matrix.m[r][c], turned.m[r][c], 1e-9) << r << c;
    EXPECT_EQ(by_number->AI->Goal_Point.x, 12);
    EXPECT_EQ(by_name->AI->Follower->Paused, 1);
    EXPECT_EQ(by_name->AI->Follower->Pause_Time, 2.5f);
    EXPECT_EQ(by_name->Weapons_Locked, 1);
    EXPECT_EQ(by_number->AI->Follower, nullptr);  // no follower: nothing to pause

    Run_State(script, 1);
    EXPECT_EQ(by_number->Forward_Stick_Locked, 0);
    EXPECT_EQ(by_number->Pinned, 0);
    EXPECT_EQ(by_name->Weapons_Locked, 0);
    EXPECT_EQ(by_name->AI->Free_Range_Flag, 0);
    EXPECT_EQ(by_name->AI->Free_Range, 0.0f);  // the range is kept only when switched on

    // A destroyed unit is no longer found.
    by_number->Destroy();
    Run_State(script, 0);
    EXPECT_EQ(by_number->Forward_Stick_Locked, 0);
    script->Release();
}

TEST_F(Unit_Script_Test, A_Destroyed_Unit_Signals_State_1_Of_Its_Program) {
    Script* script = Build("life", R"(
int deaths;
state : 0 { deaths = 0; }
state : 1 { deaths = deaths + 1; }
)");
    ASSERT_TRUE(Link_All(*manager).ok());
    Unit* unit = Place(Make("Damages { Hit_Points = 5 }"));
    unit->Program = script;  // the unit takes the test's reference
    State_Record* destroyed = script->Data->Get_State(1);
    ASSERT_NE(destroyed, nullptr);
    destroyed->Flags |= STATE_ENABLED;
    destroyed->Flags &= ~STATE_SIGNALLED;

    unit->Take_Damage(30u << 14, 0, 0, nullptr);
    EXPECT_EQ(unit->Hit_Points, 20);
    EXPECT_FALSE(destroyed->Flags & STATE_SIGNALLED);
    unit->Take_Damage(21u << 14, 0, 0, nullptr);
    EXPECT_FALSE(unit->Is_Active());
    EXPECT_TRUE(destroyed->Flags & STATE_SIGNALLED);
    // The signalled state runs as any state of the program.
    Run_State(script, 1);
    int32_t deaths = 0;
    for (const Variable_Record& v : script->Data->Tables->Globals)
        if (std::strcmp(manager->Get_Master_String(v.Name), "deaths") == 0)
            std::memcpy(&deaths, script->Data->Memory->Resolve(v.Offset, 4), 4);
    EXPECT_EQ(deaths, 1);
}

}  // namespace
