// Building a project in process, and the dialogs that edit it, driven by a headless session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Codewright/compiler/FILECTL.h"
#include "Codewright/ide/codewright_resources.h"
#include "Codewright/ide/codewright_shell.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "support/recording_editor.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a project in a temporary directory of its own and a scripted user interface that
// records boxes, dialogs and beeps in place of a person.
class Project_Build_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // A build leaves the process in the project's base directory, so the starting place is
        // kept for TearDown.
        previous_directory = Get_Current_Directory();
        Reset_Ui_State();
        Register_Codewright_Resources();
        project = new Script_Project((dir.path() / "game.prj").c_str(), nullptr, nullptr);
        project->Set_Base_Dir(dir.path().c_str());
        Current_Project = project;
    }
    void TearDown() override {
        // With Modified set, Release would ask whether to save the project.
        project->Modified = 0;
        project->Release();
        // The global would otherwise still point at the released project.
        Current_Project = nullptr;
        compiler_shutdown();
        Reset_Ui_State();
        // Done here because the temporary directory is removed only later, when the fixture's
        // members are destroyed; the process should not be standing in it then.
        Set_Current_Directory(previous_directory);
    }
    // The script must be loaded before the call that opens the dialog. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void Session(const std::string& script) {
        std::string error;
        ASSERT_TRUE(ui->Load_Session(script, error)) << error;
    }
    bool Has(const std::string& text) const {
        return ui->Transcript_Text().find(text) != std::string::npos;
    }

    test_support::Temp_Dir dir;
    test_support::Scripted_Ui ui;
    Script_Project* project = nullptr;
    std::string previous_directory;
};

// Nothing to compile still counts as a success, and it is announced like any other.
TEST_F(Project_Build_Test, ProjectWithoutModulesBuildsSuccessfully) {
    EXPECT_EQ(project->Build(), 1);
    EXPECT_EQ(project->Build_Failed, 0);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "Build Successful!");
    EXPECT_EQ(ui->Boxes()[0].caption, "Codewright Message");
}

TEST_F(Project_Build_Test, SecondModuleFailingStopsTheBuildBeforeTheThird) {
    dir.write("src/one.c", "int a;\n");
    dir.write("src/two.c", "void f()\n{\n  b = 1;\n  c = 2;\n}\n");
    dir.write("src/three.c", "int d;\n");
    fs::create_directory(dir.path() / "obj");
    // An object left from an earlier build; it must be gone after the failed compile, so that it
    // cannot pass for a current one.
    dir.write("obj/two.o", "old");
    for (const char* name : {"one.c", "two.c", "three.c"}) project->Add_Source(name);
    project->Set_Source_Path("src");
    project->Set_Target_Path("obj");
    // Starting somewhere else shows that the build finds "src" and "obj" from the base directory
    // and not from where the process happens to be.
    fs::current_path("/");
    EXPECT_EQ(project->Build(), 0);
    EXPECT_EQ(fs::current_path(), dir.path());  // the build returns in the base directory
    EXPECT_EQ(project->Build_Failed, 1);
    EXPECT_TRUE(fs::exists(dir.path() / "obj/one.o"));
    EXPECT_FALSE(fs::exists(dir.path() / "obj/two.o"));
    // The missing output of the third module is the sign that the build never reached it; the
    // empty link errors below say the same of the linker.
    EXPECT_FALSE(fs::exists(dir.path() / "src/three.txt"));
    EXPECT_TRUE(project->Link_Errors.empty());
    // Both errors of the failing module are kept, because the compiler goes on after the first;
    // the paths stay relative to the base directory.
    EXPECT_EQ(project->Compile_Error_Lines(),
              (std::vector<std::string>{"src/two.c(3) : Error:: Variable \"b\" not defined",
                                        "src/two.c(4) : Error:: Variable \"c\" not defined"}));
    EXPECT_TRUE(Has("dialog 113 \"Compilation Errors\" modal owner none"));
    EXPECT_EQ(ui->Beeps(), 1);
}

TEST_F(Project_Build_Test, ErrorWindowSortsItsLinesByTextNotByLine) {
    dir.write("b.c", "void f()\n{\n  zz = 1;\n\n\n\n\n\n\n  yy = 1;\n}\n");
    project->Add_Source("b.c");
    Session("dialog 113\ndump\nclick 1\n");
    ASSERT_EQ(project->Build(), 0);
    const std::string text = ui->Transcript_Text();
    // The search starts at the dump, so that only the list as displayed is compared.
    size_t dump = text.find("> dump");
    ASSERT_NE(dump, std::string::npos) << text;
    size_t ten = text.find("b.c(10) : Error::", dump), three = text.find("b.c(3) : Error::", dump);
    ASSERT_NE(three, std::string::npos) << text;
    // If the line for 10 were missing, ten would be npos, which is not below three, so this check
    // fails then too.
    EXPECT_LT(ten, three) << text;
}

TEST_F(Project_Build_Test, MissingObjectDirectoryFailsTheModule) {
    dir.write("a.c", "int a;\n");
    project->Add_Source("a.c");
    project->Set_Target_Path("no such dir");
    EXPECT_EQ(project->Build(), 0);
    ASSERT_EQ(project->Compile_Error_Lines().size(), 1u);
    EXPECT_EQ(project->Compile_Error_Lines()[0],
              "a.c(0) : Error:: Cannot enter the object directory \"no such dir\"");
    // The object must not end up in the base directory instead.
    EXPECT_FALSE(fs::exists(dir.path() / "a.o"));
}

TEST_F(Project_Build_Test, NextBuildStartsWithEmptyErrorLists) {
    dir.write("a.c", "void f()\n{\n  q = 1;\n}\n");
    project->Add_Source("a.c");
    EXPECT_EQ(project->Build(), 0);
    // Overwrites the source with one that declares q, so the second build can fail only through
    // errors left over from the first.
    dir.write("a.c", "int q;\n");
    EXPECT_EQ(project->Build(), 1);
    EXPECT_EQ(project->Build_Failed, 0);
    EXPECT_TRUE(project->Compile_Errors.empty());
    EXPECT_TRUE(fs::exists(dir.path() / "a.o"));
}

TEST_F(Project_Build_Test, CallsBetweenModulesAndToBuiltInsLinkAndADoubleDefinitionIsNoError) {
    // qm_sin is declared here but defined in none of the three modules, so the linker has to know
    // it as a built-in. twin comes from b.c and again from c.c, and the second definition is
    // accepted silently.
    dir.write("a.c",
              "float qm_sin(float a);\nint twin();\nfloat x;\nstate : 0\n{\n  x = qm_sin(x);\n  "
              "twin();\n}\n");
    dir.write("b.c", "int twin() { return 1; }\n");
    dir.write("c.c", "int twin() { return 2; }\n");
    for (const char* name : {"a.c", "b.c", "c.c"}) project->Add_Source(name);
    EXPECT_EQ(project->Build(), 1);
    // The streamed element is evaluated only when the check fails, so indexing the list does no
    // harm while it is empty.
    EXPECT_TRUE(project->Link_Errors.empty()) << project->Link_Errors[0];
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "Build Successful!");
}

TEST_F(Project_Build_Test, LinkErrorsAreShownAndTheObjectsStay) {
    // gone is declared and called but defined nowhere: the compiler accepts that and only the
    // linker can object.
    dir.write("a.c", "void gone(int n);\nstate : 0\n{\n  gone(1);\n}\n");
    project->Add_Source("a.c");
    Session("dialog 113\ndump\nclick 1\n");
    EXPECT_EQ(project->Build(), 1);  // compiled cleanly, whatever the link found
    EXPECT_EQ(project->Build_Failed, 1);
    ASSERT_EQ(project->Link_Errors.size(), 1u);
    EXPECT_NE(project->Link_Errors[0].find("gone"), std::string::npos);
    // Link errors use the same dialog template as compile errors, told apart by the title; no
    // success box may appear beside it.
    EXPECT_TRUE(Has("dialog 113 \"Link Errors\""));
    EXPECT_TRUE(ui->Boxes().empty());
    EXPECT_TRUE(fs::exists(dir.path() / "a.o"));
}

TEST_F(Project_Build_Test, SourceOpensInTheEditorOnlyFromTheSourceDirectory) {
    test_support::Recording_Editor editor;
    dir.write("src/a.c", "int a;\n");
    project->Set_Source_Path("src");
    // Only the file name counts: "elsewhere/a.c" is looked up as a.c in the source directory, and
    // the launch's last argument is the full path found there.
    project->Open_In_Msdev("elsewhere/a.c", 0, 1);
    ASSERT_EQ(editor.launches.size(), 1u);
    EXPECT_EQ(editor.launches[0].back(), (dir.path() / "src/a.c").string());

    // b.h does not exist under src, so a box names the path that was tried and no editor is
    // launched.
    project->Open_In_Msdev("include/b.h", 3, 1);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text,
              "File\"" + (dir.path() / "src/b.h").string() + "\" does not exist.");
    EXPECT_EQ(ui->Boxes()[0].caption, "Codewright Error");

    // Names are matched as data-file names are: '\\' separates, letter case may differ.
    project->Set_Source_Path("SRC");
    // The backslash splits off "..", then A.C finds a.c and "SRC" finds src.
    project->Open_In_Msdev("..\\A.C", 2, 1);
    ASSERT_EQ(editor.launches.size(), 2u);
    EXPECT_EQ(editor.launches[1].back(), (dir.path() / "src/a.c").string());

    // From here on the recorder reports that the editor could not be started.
    editor.starts = false;
    const char* setting = std::getenv("CODEWRIGHT_EDITOR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string previous_setting = setting ? setting : "";
    setenv("CODEWRIGHT_EDITOR", "msdev", 1);
    project->Open_In_Msdev("a.c", 1, 1);
    // A variable that was not set before is removed rather than left empty, so later tests see the
    // same environment.
    if (setting) setenv("CODEWRIGHT_EDITOR", previous_setting.c_str(), 1);
    else unsetenv("CODEWRIGHT_EDITOR");
    ASSERT_EQ(ui->Boxes().size(), 2u);
    EXPECT_EQ(ui->Boxes()[1].text,
              "Couldn't start the editor \"msdev\". Set CODEWRIGHT_EDITOR to the command that "
              "opens a source, for example \"gedit +{line} {file}\".");
    EXPECT_EQ(ui->Boxes()[1].caption, "Message");
}

TEST_F(Project_Build_Test, FilesDialogListsSortedWhileTheProjectKeepsItsOrder) {
    for (const char* name : {"c.c", "a.c", "b.c"}) dir.write(name, "int x;\n");
    // Adds c.c, a.c and b.c, then b.c once more, which is refused with the one box counted below.
    // After a.c is deleted, the second click on 1031 finds no selection and removes nothing.
    Session(
        "dialog 109\n"
        "click 1028\nchoose \"" +
        (dir.path() / "c.c").string() +
        "\"\n"
        "click 1028\nchoose \"" +
        (dir.path() / "a.c").string() +
        "\"\n"
        "click 1028\nchoose \"" +
        (dir.path() / "b.c").string() +
        "\"\n"
        "click 1028\nchoose \"" +
        (dir.path() / "b.c").string() +
        "\"\n"
        "dump\n"
        "select 1027 \"a.c\"\nclick 1031\n"
        "click 1031\n"
        "click 1\n");
    project->Show_Files();
    // The project keeps the order of adding, c.c before b.c, although the list shows them sorted.
    EXPECT_EQ(project->Module_Names(), (std::vector<std::string>{"c.c", "b.c"}));
    const std::string text = ui->Transcript_Text();
    size_t dump = text.find("> dump");
    size_t a = text.find("\"a.c\"", dump), b = text.find("\"b.c\"", dump),
           c = text.find("\"c.c\"", dump);
    EXPECT_TRUE(a < b && b < c) << text;
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].caption, "Project Error");
}

TEST_F(Project_Build_Test, DefinesDialogIgnoresEmptyAndBlankEntries) {
    // LEVEL is added with two clicks but deleted with one. Only ALPHA remains, so the second click
    // made no duplicate.
    Session(
        "dialog 114\n"
        "text 1036 \"\"\nclick 1037\n"
        "text 1036 \" X\"\nclick 1037\n"
        "text 1036 \"LEVEL\"\nclick 1037\nclick 1037\n"
        "text 1036 \"ALPHA\"\nclick 1037\n"
        "select 1027 \"LEVEL\"\nclick 1031\n"
        "click 1\n");
    project->Show_Defines();
    EXPECT_EQ(project->Defines, std::vector<std::string>{"ALPHA"});
    EXPECT_TRUE(Has("\"Defined Symbols\"")) << ui->Transcript_Text();
    // The same dialog template edits the include directories; only the title and the list behind
    // it differ.
    Session("dialog 114\ntext 1036 \"inc\"\nclick 1037\nclick 1\n");
    project->Show_Include_Dirs();
    EXPECT_EQ(project->Include_Dirs, std::vector<std::string>{"inc"});
    EXPECT_TRUE(Has("\"Include Directories\""));
}

TEST_F(Project_Build_Test, SettingsDialogStoresOnOkAndNothingOnCancel) {
    Session("dialog 112\ncheck 1032 off\ntext 1033 \"\"\ntext 1034 \"\"\nclick 1\n");
    project->Show_Settings();
    EXPECT_EQ(project->Get_Debug(), 0);
    // EXPECT_STREQ tells an empty string from null, so this also shows that an emptied field is
    // stored as set.
    EXPECT_STREQ(project->Get_Source_Path(), "");
    EXPECT_STREQ(project->Get_Target_Path(), "");
    // Changing the settings does not mark the project as modified.
    EXPECT_EQ(project->Modified, 0);
    // Escape drops both edits: debug stays off and the path stays empty, as the first session left
    // them.
    Session("dialog 112\ncheck 1032 on\ntext 1033 \"src\"\nescape\n");
    project->Show_Settings();
    EXPECT_EQ(project->Get_Debug(), 0);
    EXPECT_STREQ(project->Get_Source_Path(), "");
}

}  // namespace
