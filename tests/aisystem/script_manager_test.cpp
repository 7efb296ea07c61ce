/*
 * These tests cover the manager and the two stores beneath it: the table that gives each distinct
 * text a number, and the memory that hands out blocks by base address. Scripts, functions and
 * variables are found through the manager by name, and the first one registered under a name keeps
 * its place. Objects are reference counted, so several tests check the counts or hold an extra
 * reference to see what outlives the manager's own. The last test moves the process's working
 * directory and must bring it back for the tests that follow.
 */
#include "aisystem/script_manager.h"

#include <gtest/gtest.h>

#include "aisystem/script.h"
#include "script_fixture.h"

namespace {

TEST(Master_String_Table, InternsExactlyAndGrowsByTwo) {
    Script_Manager manager_holder;
    Script_Manager& m = manager_holder;
    Master_String_Table& t = m.Master_Strings();
    uint32_t base = t.Num_In_Master_String_Table;  // built-in names come first
    // A separate empty table makes the indices start at 0, which the manager's own table cannot do
    // because of its built-in names.
    Master_String_Table fresh;
    EXPECT_EQ(fresh.Add("alpha"), 0);
    EXPECT_EQ(fresh.Add("beta"), 1);
    // A text that is already present returns its old index and takes no new slot, so the capacity
    // is still 2 after three calls.
    EXPECT_EQ(fresh.Add("alpha"), 0);
    EXPECT_EQ(fresh.Capacity, 2u);
    EXPECT_EQ(fresh.Add("gamma"), 2);
    EXPECT_EQ(fresh.Capacity, 4u);
    EXPECT_EQ(fresh.Add("Alpha"), 3);  // letter case matters
    EXPECT_STREQ(fresh.Get(1), "beta");
    EXPECT_STREQ(fresh.Get(0x10001), "beta");  // taken to 16 bits
    // Four texts are stored, so 4 is the first index without one.
    EXPECT_EQ(fresh.Get(4), nullptr);
    // The new text gets the next free index, which is the count taken before the call.
    EXPECT_EQ(m.Add_Master_String("x"), int32_t(base));
    EXPECT_STREQ(m.Get_Master_String(base), "x");
    manager_holder.Add_Ref();  // the stack object must not be deleted by a release
}

TEST(Master_String_Table, RefusesTheText65537) {
    Master_String_Table t;
    const char* first = nullptr;
    for (uint32_t i = 0; i < MAX_MASTER_STRINGS; ++i) {
        ASSERT_EQ(t.Add(std::to_string(i).c_str()), int32_t(i));
        // The pointer is kept from the very first text so that it can be compared after all the
        // growth that follows.
        if (i == 0) first = t.Get(0);
    }
    // The table is full, since the highest index of 65535 is taken. A new text gives -1 and leaves
    // the count unchanged.
    EXPECT_EQ(t.Add("one too many"), -1);
    EXPECT_EQ(t.Add("65535"), 65535);  // existing texts are still found
    EXPECT_EQ(t.Num_In_Master_String_Table, MAX_MASTER_STRINGS);
    EXPECT_EQ(t.Get(0), first);  // texts never move
}

TEST(Script_Manager, ProgramNeedingMoreThanTheMasterTableHoldsIsRefused) {
    Script_Fixture fx;
    Master_String_Table& t = fx.manager->Master_Strings();
    // Fills the table until three places are left. The count is checked again after the failed
    // load: it must not have moved, so the load may not add a few texts before it gives up.
    for (uint32_t i = t.Num_In_Master_String_Table; i < MAX_MASTER_STRINGS - 3; ++i)
        t.Add(("n" + std::to_string(i)).c_str());
    fx.Put("sample.o", Make_Sample_Object());  // ten new texts
    Script* s = new Script("sample.o");
    EXPECT_EQ(s->Load_Into(fx.manager), 0);
    EXPECT_EQ(t.Num_In_Master_String_Table, MAX_MASTER_STRINGS - 3);
    s->Release();
}

TEST(Script_Manager, ConstructorsSetNameFlagsAndStartDirectory) {
    auto* none = new Script_Manager();
    EXPECT_STREQ(none->Name, "None");
    EXPECT_EQ(none->Debug, 1);
    EXPECT_EQ(none->Project, 0);
    EXPECT_EQ(none->String_Relinking, 0);
    // The directory is recorded at construction, so a manager has to be created before the working
    // directory changes if it is to lead back there.
    EXPECT_EQ(none->Start_Directory, std::filesystem::current_path().string());
    auto* project = new Script_Manager("projects/demo.prj");
    EXPECT_STREQ(project->Name, "projects/demo.prj");
    // The two flags swap between the constructors: without a project Debug is on and Project off,
    // with one it is the other way round.
    EXPECT_EQ(project->Debug, 0);
    EXPECT_EQ(project->Project, 1);
    none->Release();
    project->Release();
}

TEST(Script_Manager, MakeScriptPathJoinsTheDirectoriesThatAreSet) {
    auto* m = new Script_Manager();
    EXPECT_EQ(m->Make_Script_Path("A.O"), "A.O");
    m->Set_Target_Path("obj");
    EXPECT_EQ(m->Make_Script_Path("A.O"), "obj/A.O");
    // The base directory already ends in a slash and the target does not. The joined path must
    // have exactly one separator at each place.
    m->Base_Directory = "/home/me/Project/";
    EXPECT_EQ(m->Make_Script_Path("A.O"), "/home/me/Project/obj/A.O");
    m->Set_Target_Path(nullptr);
    EXPECT_EQ(m->Make_Script_Path("A.O"), "/home/me/Project/A.O");
    // A path that would be too long comes back empty instead of cut short, so callers must check
    // for an empty result.
    EXPECT_EQ(m->Make_Script_Path(std::string(600, 'x').c_str()), "");
    m->Release();
}

TEST(Script_Manager, AddScriptKeepsOneEntryPerName) {
    Script_Fixture fx;
    auto* a = new Script("one.o");
    auto* b = new Script("ONE.O");
    fx.manager->Add_Script(a);
    fx.manager->Add_Script(b);
    // One reference is the test's own and one is the manager's. The second script has the same
    // name apart from letter case, is not added, and so keeps a count of 1.
    EXPECT_EQ(a->Get_Ref(), 2u);
    EXPECT_EQ(b->Get_Ref(), 1u);
    char name[] = "one.o";
    EXPECT_EQ(fx.manager->Find_Script(name), a);
    a->Release();
    b->Release();
}

TEST(Script_Manager, FirstRegisteredRecordWinsByNameAndOverload) {
    Script_Fixture fx;
    Function_Record f1, f2, f3;
    // Records hold the index of a name in the master table and not the text, so the name has to be
    // added there first.
    f1.Name = f2.Name = f3.Name = uint32_t(fx.manager->Add_Master_String("Go"));
    f1.Overload = 1;
    f3.Overload = 1;
    fx.manager->Register_Function(&f2);
    fx.manager->Register_Function(&f1);
    // This record has the same name and overload as f1, which was registered earlier, so it must
    // not replace it.
    fx.manager->Register_Function(&f3);
    EXPECT_EQ(fx.manager->Find_Function("Go", 0), &f2);
    EXPECT_EQ(fx.manager->Find_Function("Go", 1), &f1);
    EXPECT_EQ(fx.manager->Find_Function("go", 1), nullptr);
    Variable_Record v1, v2;
    v1.Name = v2.Name = uint32_t(fx.manager->Add_Master_String("Shared"));
    // The differing type shows that variables are matched by name alone, unlike functions, where
    // the overload counts too.
    v2.Type = QMTYPE_FLOAT;
    fx.manager->Register_Variable(&v1);
    fx.manager->Register_Variable(&v2);
    EXPECT_EQ(fx.manager->Find_Variable("Shared"), &v1);
}

TEST(Script_Manager, AddSourceCopiesNamesInOrder) {
    Script_Fixture fx;
    fx.manager->Add_Source("alpha");
    // A null name is ignored and leaves no gap in the list.
    fx.manager->Add_Source(nullptr);
    fx.manager->Add_Source("beta");
    std::vector<std::string> names;
    for (List_Node* n = fx.manager->Source_Names->Head; n; n = n->Next)
        names.push_back(static_cast<char*>(n->Item));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta"}));
}

TEST(Script_Manager, ClearAndInitStartAnEmptySymbolSpace) {
    Script_Fixture fx;
    fx.Put("sample.o", Make_Sample_Object());
    Script* s = fx.Load_And_Add("sample.o");
    // This reference keeps the script alive when Clear drops the manager's own, so its data can
    // still be examined at the end.
    s->Add_Ref();
    fx.manager->Clear();
    EXPECT_EQ(fx.manager->Scripts, nullptr);
    EXPECT_EQ(fx.manager->Memory, nullptr);
    // Clear leaves the lists and the memory null, so Init has to run before the manager is used
    // for lookups again.
    fx.manager->Init();
    char name[] = "SAMPLE.O";
    EXPECT_EQ(fx.manager->Find_Script(name), nullptr);
    EXPECT_EQ(fx.manager->Find_Function("Tick", 0), nullptr);
    // The script still reaches the string table it was loaded with through its own Memory, so its
    // name indices stay valid although the manager has started a new one.
    EXPECT_STREQ(s->Data->Memory->Strings.Get(s->Data->Tables->Functions[0].Name), "Tick");
    s->Release();
}

TEST(Script_Memory, ResolvesOnlyRangesInsideOneBlock) {
    auto* memory = new Script_Memory();
    Memory_Block* a = memory->New_Block(10);
    Memory_Block* b = memory->New_Block(4);
    Memory_Block* empty = memory->New_Block(0);
    // Address 0 never belongs to a block and can serve as null.
    EXPECT_GE(a->Base, 1u);
    // The base is strictly greater than the end of the block before, so at least one unused
    // address lies between two blocks. Running off one block cannot land in the next.
    EXPECT_GT(b->Base, a->Base + a->Size);
    EXPECT_EQ(memory->Resolve(a->Base, 10), a->Data);
    EXPECT_EQ(memory->Resolve(a->Base + 6, 4), a->Data + 6);
    // Four bytes from offset 7 would end at 11 in a block of 10, and a range that fits only in
    // part is refused as a whole.
    EXPECT_EQ(memory->Resolve(a->Base + 7, 4), nullptr);
    EXPECT_EQ(memory->Resolve(a->Base + a->Size, 1), nullptr);
    EXPECT_EQ(memory->Resolve(b->Base - 1, 1), nullptr);
    EXPECT_EQ(memory->Resolve(0, 1), nullptr);
    EXPECT_EQ(memory->Find_Block(b->Base + 3), b);
    // A block of size 0 has a base but contains no address, not even that one.
    EXPECT_EQ(memory->Find_Block(empty->Base), nullptr);
    // New blocks are filled with zeros, checked here at the last byte.
    EXPECT_EQ(a->Data[9], 0);
    memory->Release();
}

}  // namespace

namespace {

TEST(Script_Manager, ChangeDirEntersBaseThenGivenDirectoryAndRestoreReturns) {
    test_support::Temp_Dir dir;
    std::filesystem::create_directories(dir.path() / "base" / "src");
    // Saved before the manager is created, so it is the same directory that the manager records as
    // its start.
    const auto start = std::filesystem::current_path();
    auto* m = new Script_Manager();
    m->Base_Directory = (dir.path() / "base").string();
    EXPECT_TRUE(m->Change_Dir("src"));
    // The expected path is made canonical because the temporary directory may be reached through a
    // symbolic link, while the working directory is reported with links resolved.
    EXPECT_EQ(std::filesystem::current_path(),
              std::filesystem::canonical(dir.path() / "base" / "src"));
    EXPECT_FALSE(m->Change_Dir("missing"));
    // Going back must also work after a failed change, and it has to happen before the temporary
    // directory is removed at the end of the test.
    EXPECT_TRUE(m->Restore_Start_Dir());
    EXPECT_EQ(std::filesystem::current_path(), start);
    m->Release();
}

}  // namespace
