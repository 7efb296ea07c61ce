/*
 * Loads object files through Script::Load_Into against a manager and checks what each load leaves
 * in the script, the manager's lists and its string table. A successful load fills the script's
 * Data and registers the program's functions and globals with the manager. A refused one must
 * leave the manager as it was. Once a loaded script has been added to the manager, later scripts
 * of the same name share its code, data and tables but get their own states and instance
 * variables. Release ends each script, even after a failed load.
 */
#include "aisystem/script.h"

#include <gtest/gtest.h>

#include <cstring>

#include "aisystem/builtin_table.h"
#include "aisystem/script_manager.h"
#include "script_fixture.h"

namespace {

// A null list counts as empty, so a manager that has registered nothing of a kind yields 0 here.
int List_Count(Linked_List* list) {
    int n = 0;
    for (List_Node* node = list ? list->Head : nullptr; node; node = node->Next) ++n;
    return n;
}

const char* Text(Script_Manager* m, uint32_t index) { return m->Get_Master_String(index); }

// Functions a program registers come after the built-ins.
int Builtin_Functions() { return Builtin_Row_Count(Selected_Builtin_Table()); }

TEST(Script, LoadInternsNamesRelocatesAndRegistersExports) {
    Script_Fixture fx;
    fx.Put("sample.o", Make_Sample_Object());
    Script* s = new Script("sample.o");
    ASSERT_EQ(s->Load_Into(fx.manager), 1) << s->Load_Error;
    EXPECT_STREQ(s->Name, "SAMPLE.O");
    EXPECT_EQ(s->Version, 1);
    // Zero means the program was read from its file; a script that shares a loaded program has 1
    // here.
    EXPECT_EQ(s->linked, 0);
    Script_Data& d = *s->Data;
    ASSERT_NE(d.Code, nullptr);
    EXPECT_EQ(d.Code->Size, Make_Sample_Object().Code.size());
    EXPECT_EQ(0, std::memcmp(d.Code->Data, Make_Sample_Object().Code.data(), d.Code->Size));
    ASSERT_NE(d.Data_Segment, nullptr);
    EXPECT_EQ(d.Data_Segment->Size, 16u);
    EXPECT_EQ(d.String_Count, 10u);
    EXPECT_EQ(d.Sdata_Size, 4u);

    // Names are master indices of the manager's table.
    const Program_Tables& t = *d.Tables;
    EXPECT_STREQ(Text(fx.manager, t.String_Index_Map[0]), "c:\\scripts\\sample.c");
    EXPECT_STREQ(Text(fx.manager, t.Types[0].Name), "Pair");
    EXPECT_STREQ(Text(fx.manager, t.Imports[0].Name), "Shared");
    EXPECT_STREQ(Text(fx.manager, t.Functions[0].Name), "Tick");
    EXPECT_STREQ(Text(fx.manager, t.Functions[1].Name), "qm_sin");
    EXPECT_STREQ(Text(fx.manager, d.Instance_Variables[0].Name), "Hits");
    EXPECT_EQ(d.Instance_Variables[0].Offset, 0u);  // stays a segment offset

    // Defined functions and globals are registered with script addresses.
    EXPECT_EQ(List_Count(fx.manager->Registered_Functions), Builtin_Functions() + 1);
    Function_Record* tick = fx.manager->Find_Function("Tick", 0);
    ASSERT_EQ(tick, &t.Functions[0]);
    EXPECT_EQ(tick->Address, d.Code->Base);
    // The import has a row in the program's function table, as Functions[1] shows, but is not
    // registered, so the list above grew by one and not by two.
    EXPECT_EQ(fx.manager->Find_Function("qm_sin", 2), nullptr);
    Variable_Record* where = fx.manager->Find_Variable("Where");
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->Offset, d.Data_Segment->Base + 4);
    // Where starts at byte 4 and 12 bytes are asked for, so the range ends exactly at the
    // segment's 16 bytes.
    EXPECT_EQ(fx.manager->Memory->Resolve(where->Offset, 12), d.Data_Segment->Data + 4);
    // Instance variables belong to one script, so the manager cannot find them by name.
    EXPECT_EQ(fx.manager->Find_Variable("Hits"), nullptr);

    // States are chained in file order and bound to their slots.
    ASSERT_EQ(d.States.size(), 2u);
    EXPECT_EQ(d.First_State, &d.States[0]);
    // Next is an index into States and not a pointer, so a copied state list keeps its chain
    // without any patching.
    EXPECT_EQ(d.States[0].Next, 1u);
    EXPECT_EQ(d.States[1].Next, NO_NEXT_STATE);
    // Get_State takes a slot number, not a position in the file: slot 5 holds the second record.
    // Slot 1 is empty and 64 lies past the last slot, so both give null.
    EXPECT_EQ(d.Get_State(5), &d.States[1]);
    EXPECT_EQ(d.Get_State(5)->Entry, 80u);
    EXPECT_EQ(d.Get_State(5)->Flags, STATE_DEFINED | STATE_ENABLED);
    EXPECT_EQ(d.Get_State(1), nullptr);
    EXPECT_EQ(d.Get_State(64), nullptr);
    s->Release();
}

TEST(Script, RefusedFilesRegisterNothing) {
    const std::vector<uint8_t> good = Sample_Bytes();
    for (const auto& c : Malformed_Sample_Patches()) {
        SCOPED_TRACE(c.label);
        // A fresh manager for each patch keeps one refused load from hiding or adding to the
        // effects of another.
        Script_Fixture fx;
        std::vector<uint8_t> bytes = good;
        c.patch(bytes);
        fx.Put("SAMPLE.O", bytes);
        // The manager already holds built-in functions before the load, so strings and functions
        // are compared with counts taken here, while variables can be compared with zero.
        uint32_t strings_before = fx.manager->Master_Strings().Num_In_Master_String_Table;
        int functions_before = List_Count(fx.manager->Registered_Functions);
        Script* s = new Script("sample.o");
        EXPECT_EQ(s->Load_Into(fx.manager), 0);
        EXPECT_FALSE(s->Load_Error.empty());
        EXPECT_FALSE(s->Is_Loaded());
        // Data itself still exists after a refusal and can be read; its tables and state chain are
        // null.
        EXPECT_EQ(s->Data->Tables, nullptr);
        EXPECT_EQ(s->Data->First_State, nullptr);
        EXPECT_EQ(fx.manager->Master_Strings().Num_In_Master_String_Table, strings_before);
        EXPECT_EQ(List_Count(fx.manager->Registered_Functions), functions_before);
        EXPECT_EQ(List_Count(fx.manager->Registered_Variables), 0);
        EXPECT_EQ(fx.manager->Memory->Find_Block(0x10000), nullptr);
        s->Release();
    }
}

TEST(Script, MissingFileFailsAndLeavesTheScriptEmpty) {
    Script_Fixture fx;
    Script* s = new Script("nothing.o");
    EXPECT_EQ(s->Load_Into(fx.manager), 0);
    // The message carries the upper-cased name and not the spelling passed to the constructor.
    EXPECT_NE(s->Load_Error.find("NOTHING.O"), std::string::npos);
    EXPECT_FALSE(s->Is_Loaded());
    s->Release();
}

TEST(Script, UpperCasedNameFindsTheLowerCaseFile) {
    Script_Fixture fx;
    fx.Put("mixed.o", Make_Sample_Object());
    Script* s = new Script("Mixed.o");
    EXPECT_EQ(s->Load_Into(fx.manager), 1) << s->Load_Error;
    s->Release();
}

TEST(Script, SecondScriptOfALoadedProgramSharesItWithoutReadingTheFile) {
    Script_Fixture fx;
    fx.Put("sample.o", Make_Sample_Object());
    Script* first = fx.Load_And_Add("sample.o");
    ASSERT_TRUE(first->Is_Loaded());
    // Signalled before the second load, so that the copied flags can be told apart from the flags
    // a fresh read of the file would give.
    first->Signal_State(5);
    // With the file gone, the second load can succeed only by finding the program in the manager,
    // whatever the case of the name.
    std::filesystem::remove(fx.dir.path() / "sample.o");

    Script* second = new Script("SaMpLe.O");
    ASSERT_EQ(second->Load_Into(fx.manager), 1);
    EXPECT_EQ(second->linked, 1);
    Script_Data& a = *first->Data;
    Script_Data& b = *second->Data;
    EXPECT_EQ(b.Code, a.Code);
    EXPECT_EQ(b.Data_Segment, a.Data_Segment);
    EXPECT_EQ(b.Tables, a.Tables);
    EXPECT_EQ(b.Sdata_Segment, nullptr);
    ASSERT_EQ(b.Instance_Variables.size(), 1u);
    EXPECT_NE(b.Instance_Variables.data(), a.Instance_Variables.data());
    ASSERT_EQ(b.States.size(), 2u);
    EXPECT_NE(b.Get_State(5), a.Get_State(5));
    // States are copied as they stand at the moment of sharing, so the signal raised on the first
    // script's slot 5 comes along.
    EXPECT_EQ(b.Get_State(5)->Flags, STATE_DEFINED | STATE_ENABLED | STATE_SIGNALLED);
    EXPECT_EQ(b.Get_State(0)->Flags, STATE_DEFINED | STATE_ENABLED);
    // First_State has to point into the script's own copy; left pointing at the first script's
    // list, the two would run on the same flags.
    EXPECT_EQ(b.First_State, b.Get_State(0));
    EXPECT_EQ(b.First_State->Next, 1u);
    for (const Typed_Value& r : b.Registers) EXPECT_EQ(r.Type, QMTYPE_INT);
    // Sharing registers nothing new.
    EXPECT_EQ(List_Count(fx.manager->Registered_Functions), Builtin_Functions() + 1);
    fx.manager->Add_Script(second);
    // A second script of a listed program does not get an entry of its own.
    EXPECT_EQ(List_Count(fx.manager->Scripts), 1);
    second->Release();
}

TEST(Script, ProgramNotAddedToTheManagerIsNotShared) {
    Script_Fixture fx;
    fx.Put("sample.o", Make_Sample_Object());
    Script* loose = new Script("sample.o");
    ASSERT_EQ(loose->Load_Into(fx.manager), 1);
    Script* again = new Script("sample.o");
    ASSERT_EQ(again->Load_Into(fx.manager), 1);
    EXPECT_EQ(again->linked, 0);
    // Sharing looks only at added scripts, so this load reads the file again and gets a separate
    // code block.
    EXPECT_NE(again->Data->Code, loose->Data->Code);
    // Both programs registered their function under one interned name.
    EXPECT_EQ(List_Count(fx.manager->Registered_Functions), Builtin_Functions() + 2);
    EXPECT_EQ(again->Data->Tables->Functions[0].Name, loose->Data->Tables->Functions[0].Name);
    // With two functions of the same name registered, the lookup returns the one registered first.
    EXPECT_EQ(fx.manager->Find_Function("Tick", 0), &loose->Data->Tables->Functions[0]);
    loose->Release();
    again->Release();
}

TEST(Script, ProgramWithoutGlobalsHasNoDataSegment) {
    Script_Fixture fx;
    Object_File f;
    f.Code = Code_Builder().Op(Opcode::FRET).Word(0).code;
    // The state sits in slot 63, the highest one, as slot 64 gives null.
    f.States = {{0, 0, 63, 0, 0}};
    f.Strings = {"x.c"};
    fx.Put("bare.o", f);
    Script* s = new Script("bare.o");
    ASSERT_EQ(s->Load_Into(fx.manager), 1) << s->Load_Error;
    EXPECT_EQ(s->Data->Data_Segment, nullptr);
    EXPECT_NE(s->Data->Get_State(63), nullptr);
    s->Release();
}

TEST(Script, SignallingFollowsTheStateFlags) {
    Script_Fixture fx;
    fx.Put("sample.o", Make_Sample_Object());
    Script* s = new Script("sample.o");
    ASSERT_EQ(s->Load_Into(fx.manager), 1);
    State_Record* zero = s->Data->Get_State(0);
    State_Record* five = s->Data->Get_State(5);

    zero->Flags &= uint8_t(~STATE_ENABLED);  // a disabled plain state is not marked
    s->Signal_State(0);
    EXPECT_EQ(zero->Flags & STATE_SIGNALLED, 0);
    zero->Flags |= STATE_ENABLED;
    s->Signal_State(0);
    EXPECT_NE(zero->Flags & STATE_SIGNALLED, 0);

    five->Flags = STATE_DEFINED | STATE_AUTO_BREAK;  // break while running, even disabled
    s->Signal_State(5);
    EXPECT_EQ(s->Data->Run_Status, SCRIPT_BREAK);
    // Signalling an auto-break state also enables it: the flags were set above without the enabled
    // bit.
    EXPECT_EQ(five->Flags & (STATE_SIGNALLED | STATE_ENABLED), STATE_SIGNALLED | STATE_ENABLED);

    five->Flags = STATE_DEFINED | STATE_AUTO_ABORT;
    s->Signal_State(5);
    EXPECT_EQ(s->Data->Run_Status, SCRIPT_ABORT);
    five->Flags = STATE_DEFINED | STATE_AUTO_BREAK;  // an abort is not lowered to a break
    s->Signal_State(5);
    EXPECT_EQ(s->Data->Run_Status, SCRIPT_ABORT);

    s->Signal_State(64);  // ignored
    s->Signal_State(-1);
    // Slot 3 is in range but has no state, unlike 64 and -1, which are out of range; none of the
    // three may touch memory.
    s->Signal_State(3);
    s->Release();
}

TEST(Script, OutlivesItsManagerWithItsTablesIntact) {
    auto* manager = new Script_Manager();
    test_support::Temp_Dir dir;
    manager->Set_Target_Path(dir.path().c_str());
    std::vector<uint8_t> bytes = Sample_Bytes();
    dir.write("sample.o", std::string(bytes.begin(), bytes.end()));
    Script* s = new Script("sample.o");
    ASSERT_EQ(s->Load_Into(manager), 1);
    manager->Add_Script(s);
    // Taken while the manager still exists; afterwards the strings are reached through the
    // script's own memory pointer, which has to stay valid until the script is released.
    Script_Memory* memory = s->Data->Memory;
    manager->Release();  // replaced as the current project, say
    EXPECT_STREQ(memory->Strings.Get(s->Data->Tables->Functions[0].Name), "Tick");
    // The code begins at byte 100 of the sample file, so this reads the block itself after the
    // manager has let go of it.
    EXPECT_EQ(s->Data->Code->Data[0], bytes[100]);
    s->Release();
}

}  // namespace
