/*
 * These tests run a project file through Script_Manager::Load and look at what the manager holds
 * afterwards. The fixture writes the project text and sample object files into a temporary
 * directory, creates a manager for that project and loads it. Source names from the text lose
 * directory and extension, and the modules are then looked up as object files in the target
 * directory. A module that cannot be loaded goes into Failed_Modules with a reason, while Load
 * itself still returns 1; it returns 0 when the project file is missing.
 */
#include <gtest/gtest.h>

#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "script_fixture.h"

namespace {

// A null list gives an empty result. The items are untyped, so the cast holds just for lists of
// Named_Object, such as Scripts.
std::vector<std::string> Names(Linked_List* list) {
    std::vector<std::string> names;
    for (List_Node* n = list ? list->Head : nullptr; n; n = n->Next)
        names.push_back(static_cast<Named_Object*>(n->Item)->Name);
    return names;
}

// Here the items are plain C strings, so Names must not be used on this list.
std::vector<std::string> Sources(Script_Manager* m) {
    std::vector<std::string> names;
    for (List_Node* n = m->Source_Names->Head; n; n = n->Next)
        names.push_back(static_cast<char*>(n->Item));
    return names;
}

struct Project_Fixture {
    test_support::Temp_Dir dir;
    Script_Manager* manager = nullptr;

    // The project directory is a global setting and is cleared so that it cannot reach the next
    // test. The body runs before the members are destroyed, so the manager is released while the
    // temporary directory still exists.
    ~Project_Fixture() {
        Set_Script_Project_Directory(nullptr);
        if (manager) manager->Release();
    }
    std::string Target() const { return (dir.path() / "obj").string(); }
    // Each module gets the same sample bytes, so modules differ by name alone.
    void Put_Object(const std::string& name) const {
        std::vector<uint8_t> bytes = Sample_Bytes();
        dir.write("obj/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // Call this once per fixture: it stores a new manager, and the destructor releases just the
    // one stored last.
    int Load(const std::string& project_text, const char* file_name = "game.prj") {
        dir.write(file_name, project_text);
        manager = new Script_Manager((dir.path() / file_name).c_str());
        return manager->Load();
    }
};

TEST(Project_Reader, ReadsSectionsAndLoadsEveryModule) {
    Project_Fixture fx;
    fx.Put_Object("tank.o");
    fx.Put_Object("scout.o");
    // The text mixes a quoted path with a bare name whose closing brace follows without a space.
    // Both forms must end up as plain module names.
    std::string text =
        "Source_Files\n{\n  \"src\\\\AI\\\\Tank.c\"\n  scout.c}\n"
        "Include_Files { \"inc\" }\n"
        "Definess { DEBUG_AI }\n"
        "Settings\n{\n  Source_Path \"src\"\n  Target_Path \"" +
        fx.Target() + "\"\n  Debug\n}\n";
    ASSERT_EQ(fx.Load(text), 1);
    EXPECT_EQ(Sources(fx.manager), (std::vector<std::string>{"Tank", "scout"}));
    EXPECT_EQ(fx.manager->Target_Path, fx.Target());
    EXPECT_EQ(fx.manager->Debug, 1);
    // Script names are in upper case with the object extension, while the files on disk are in
    // lower case. The lookup therefore has to ignore letter case.
    EXPECT_EQ(Names(fx.manager->Scripts), (std::vector<std::string>{"TANK.O", "SCOUT.O"}));
    EXPECT_TRUE(fx.manager->Failed_Modules.empty());
    auto* tank = static_cast<Script*>(fx.manager->Scripts->Head->Item);
    auto* scout = static_cast<Script*>(fx.manager->Scripts->Head->Next->Item);
    // Both modules were loaded from identical bytes, yet each must have code of its own.
    EXPECT_NE(tank->Data->Code, scout->Data->Code);
    // The manager's list holds the single reference, so releasing the manager also frees the
    // script.
    EXPECT_EQ(tank->Get_Ref(), 1u);
}

TEST(Project_Reader, SettingsWithoutDebugClearTheFlag) {
    Project_Fixture fx;
    // A manager made for a project starts with Debug at 0, and a Settings block without the
    // keyword leaves it there.
    ASSERT_EQ(fx.Load("Settings { Target_Path obj }"), 1);
    EXPECT_EQ(fx.manager->Debug, 0);
    EXPECT_EQ(fx.manager->Target_Path, "obj");
}

TEST(Project_Reader, MissingModuleIsReportedAndNotListed) {
    Project_Fixture fx;
    fx.Put_Object("here.o");
    std::string text =
        "Source_Files { here.c gone.c }\nSettings { Target_Path \"" + fx.Target() + "\" }";
    ASSERT_EQ(fx.Load(text), 1);
    EXPECT_EQ(Names(fx.manager->Scripts), (std::vector<std::string>{"HERE.O"}));
    ASSERT_EQ(fx.manager->Failed_Modules.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // report begins with the module name.
    EXPECT_EQ(fx.manager->Failed_Modules[0].rfind("GONE.O: ", 0), 0u);
}

TEST(Project_Reader, RefusedObjectFileIsReportedAndNotListed) {
    Project_Fixture fx;
    // The file exists, but its 50 bytes are fewer than the 100 of the header, so the reader
    // refuses it before looking at any table.
    fx.dir.write("obj/bad.o", std::string(50, '\0'));
    ASSERT_EQ(fx.Load("Source_Files { bad.c }\nSettings { Target_Path \"" + fx.Target() + "\" }"),
              1);
    EXPECT_TRUE(Names(fx.manager->Scripts).empty());
    ASSERT_EQ(fx.manager->Failed_Modules.size(), 1u);
    EXPECT_NE(fx.manager->Failed_Modules[0].find("shorter than its header"), std::string::npos);
}

TEST(Project_Reader, FileEndingInsideSettingsStillLoadsTheModulesRead) {
    Project_Fixture fx;
    fx.Put_Object("one.o");
    // The text ends without a closing brace. Settings read up to that point still count, and a
    // source name without an extension gives a module name like any other.
    ASSERT_EQ(
        fx.Load("Source_Files { one }\nSettings { Target_Path \"" + fx.Target() + "\"\nDebug"), 1);
    EXPECT_EQ(fx.manager->Debug, 1);
    EXPECT_EQ(Names(fx.manager->Scripts), (std::vector<std::string>{"ONE.O"}));
}

TEST(Project_Reader, MissingProjectFileLeavesTheListsEmpty) {
    auto* manager = new Script_Manager("/nonexistent/dir/none.prj");
    EXPECT_EQ(manager->Load(), 0);
    // After the failed load both lists exist and are empty, so callers can walk them without a
    // null check.
    EXPECT_TRUE(manager->Source_Names->Is_Empty());
    EXPECT_TRUE(manager->Scripts->Is_Empty());
    manager->Release();
}

TEST(Project_Reader, ConfiguredScriptDirectoryFindsTheProjectByItsFileName) {
    Project_Fixture fx;
    fx.dir.write("scripts/Mission.PRJ", "Source_Files { a.c }");
    Set_Script_Project_Directory((fx.dir.path() / "scripts").c_str());
    // The directory in the given path is dropped, and the file name alone is searched for in the
    // configured directory, ignoring case: mission.prj finds Mission.PRJ.
    fx.manager = new Script_Manager("c:\\elsewhere\\mission.prj");
    // Load succeeds and the source is listed even though no object file for it was written.
    ASSERT_EQ(fx.manager->Load(), 1);
    EXPECT_EQ(Sources(fx.manager), (std::vector<std::string>{"a"}));
}

TEST(Project_Reader, OverlongSourceNameIsRefused) {
    Project_Fixture fx;
    // The name of more than 300 characters is dropped, and reading goes on with the next one.
    ASSERT_EQ(fx.Load("Source_Files { " + std::string(300, 'n') + ".c short.c }"), 1);
    EXPECT_EQ(Sources(fx.manager), (std::vector<std::string>{"short"}));
    EXPECT_FALSE(fx.manager->Failed_Modules.empty());
}

}  // namespace
