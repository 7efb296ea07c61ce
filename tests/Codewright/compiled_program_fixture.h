// Programs compiled from source by the compiler, loaded into a fresh current manager from a
// temporary directory, for the tests that link and run them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Codewright/FILECTL.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "aisystem/script_runner.h"
#include "script_compile.h"
#include "support/temp_dir.h"

class Compiled_Program_Fixture : public ::testing::Test {
protected:
    test_support::Temp_Dir dir;
    Script_Manager* manager = nullptr;

    void SetUp() override {
        ASSERT_TRUE(compiler_reset());
        New_Manager();
    }
    // A fresh current manager loading from the test's directory; it registers the built-in
    // table selected now.
    void New_Manager() {
        if (manager) {
            Set_Current_Script_Manager(nullptr);
            manager->Release();
        }
        manager = new Script_Manager();
        manager->Set_Target_Path(dir.path().c_str());
        Set_Current_Script_Manager(manager);
    }
    void TearDown() override {
        Set_Current_Script_Manager(nullptr);
        manager->Release();
        compiler_shutdown();
    }

    // Compiles NAME.c into NAME.O and loads it into the manager.
    Script* Build(const std::string& name, const std::string& source) {
        Compiled_Script compiled = compile_script(dir, name + ".c", source);
        EXPECT_TRUE(compiled.messages.empty()) << compiled.messages.front() << "\n"
                                               << compiled.listing;
        std::string error;
        EXPECT_TRUE(
            write_object_file((dir.path() / (name + ".O")).c_str(), compiled.result, &error))
            << error;
        auto* script = new Script((name + ".O").c_str());
        EXPECT_EQ(script->Load_Into(manager), 1) << script->Load_Error;
        manager->Add_Script(script);
        script->Release();
        return script;
    }

    // Runs state 0 of a linked program to its end.
    void Run_State_Zero(Script* s) {
        Prepare_Script_Stack(*s->Data);
        const State_Record* state = s->Data->Get_State(0);
        ASSERT_NE(state, nullptr);
        ASSERT_EQ(Run_Script_At(*s->Data, state->Entry, 100000), Run_Outcome::Ended);
        EXPECT_EQ(s->Data->Stack_Top, 0u);
    }

    const uint8_t* Global(Script* s, const char* name, uint32_t size) {
        for (const Variable_Record& v : s->Data->Tables->Globals)
            if (std::strcmp(manager->Get_Master_String(v.Name), name) == 0)
                return s->Data->Memory->Resolve(v.Offset, size);
        return nullptr;
    }
    // A per-instance variable of a set-up instance (its table holds addresses by then).
    const uint8_t* Instance(Script* s, const char* name, uint32_t size) {
        for (const Variable_Record& v : s->Data->Instance_Variables)
            if (std::strcmp(manager->Get_Master_String(v.Name), name) == 0)
                return s->Data->Memory->Resolve(v.Offset, size);
        return nullptr;
    }
    int32_t Instance_Int(Script* s, const char* name) {
        int32_t v = -999;
        if (const uint8_t* p = Instance(s, name, 4)) std::memcpy(&v, p, 4);
        return v;
    }
    int32_t Int(Script* s, const char* name) {
        int32_t v = -999;
        if (const uint8_t* p = Global(s, name, 4)) std::memcpy(&v, p, 4);
        return v;
    }
    float Float(Script* s, const char* name, int component = 0) {
        float v = -999;
        if (const uint8_t* p = Global(s, name, 4 * (component + 1)))
            std::memcpy(&v, p + 4 * component, 4);
        return v;
    }
};
