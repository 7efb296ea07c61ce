// Scripted sessions of the whole window: menu commands, the project dialogs, the build with
// its boxes and error window, and the editor started from an error line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Codewright/ide/codewright_resources.h"
#include "Codewright/ide/codewright_shell.h"
#include "platform/ui/current_directory.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "support/recording_editor.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

// Every test runs in a fresh temporary directory made current, so the relative names a session
// uses, such as New.prj, land there. The members are destroyed after TearDown, so the process has
// left the directory by the time dir goes.
class Shell_Session_Test : public ::testing::Test {
protected:
    // Directory and editor variable belong to the whole process and outlive the fixture, so both
    // are noted before they are changed. Resetting the interface state here as well as in TearDown
    // gives each test a start without earlier boxes or window classes.
    void SetUp() override {
        previous_directory = Get_Current_Directory();
        Set_Current_Directory(dir.path().string());
        const char* editor = std::getenv("CODEWRIGHT_EDITOR");
        if (editor) previous_editor = editor;
        setenv("CODEWRIGHT_EDITOR", "vim", 1);
        Reset_Ui_State();
    }
    void TearDown() override {
        Reset_Ui_State();
        Set_Current_Directory(previous_directory);
        // A variable that was set but empty is treated like one that was absent and ends up unset.
        if (previous_editor.empty()) unsetenv("CODEWRIGHT_EDITOR");
        else setenv("CODEWRIGHT_EDITOR", previous_editor.c_str(), 1);
    }
    // Plays the script against the whole program and returns its exit code. A script that does not
    // load is reported, but the program is still run.
    int Run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(ui->Load_Session(script, error)) << error;
        return Codewright_Run(nullptr);
    }
    std::string Path(const char* name) const { return (dir.path() / name).string(); }
    std::vector<std::string> Box_Texts() const {
        std::vector<std::string> texts;
        for (const Headless_Box& box : ui->Boxes()) texts.push_back(box.caption + ": " + box.text);
        return texts;
    }

    test_support::Temp_Dir dir;
    test_support::Scripted_Ui ui;
    test_support::Recording_Editor editor;
    std::string previous_directory;
    std::string previous_editor;
};

TEST_F(Shell_Session_Test, NewProjectFilesSaveBuildAndAnErrorLineOpenedInTheEditor) {
    dir.write("good.c", "int count;\nvoid tick()\n{\n  count++;\n}\n");
    dir.write("bad.c", "void run()\n{\n\n  missing = 1;\n}\n");
    // The order of the steps matters: 40011 writes the project while good.c is its sole source,
    // and bad.c is added only after the first build has succeeded. The box that follows menu 2 is
    // answered NO, so bad.c never reaches mine.prj.
    int code =
        Run("menu 40003\n"
            "choose \"" +
            Path("mine.prj") +
            "\"\n"
            "menu 40009\n"
            "dialog 109\n"
            "click 1028\n"
            "choose \"" +
            Path("good.c") +
            "\"\n"
            "click 1\n"
            "menu 40011\n"
            "menu 40014\n"
            "box OK\n"
            "menu 40009\n"
            "dialog 109\n"
            "click 1028\n"
            "choose \"" +
            Path("bad.c") +
            "\"\n"
            "click 1\n"
            "menu 40014\n"
            "dialog 113\n"
            "dblclick 1027 0\n"
            "click 1\n"
            "menu 2\n"
            "box NO\n");
    EXPECT_EQ(code, 0);
    // The text is compared byte for byte, including the blanks after the braces, so any change to
    // how a project is written shows up here.
    EXPECT_EQ(dir.read("mine.prj"),
              "Source_Files\n{     \n\t\"good.c\"\n}        \n\n"
              "Include_Files\n{\n}        \n\n"
              "Definess\n{\n}        \n\n"
              "Settings\n{\n\tDebug\n}        \n\n");
    EXPECT_FALSE(dir.read("good.o").empty());
    // Later steps may raise boxes too, so only the first one, from the first build, is compared.
    ASSERT_GE(ui->Boxes().size(), 1u);
    EXPECT_EQ(Box_Texts()[0], "Codewright Message: Build Successful!");
    ASSERT_EQ(editor.launches.size(), 1u);
    // The assignment to missing stands on the fourth line of bad.c, counting the empty line after
    // the brace, hence +4.
    EXPECT_EQ(editor.launches[0], (std::vector<std::string>{"vim", "+4", Path("bad.c")}));
    // The transcript writes quotes inside a text with a backslash before them, so the searched
    // text carries them too.
    EXPECT_NE(ui->Transcript_Text().find("bad.c(4) : Error:: Variable \\\"missing\\\" not defined"),
              std::string::npos)
        << ui->Transcript_Text();
}

TEST_F(Shell_Session_Test, OpenedProjectBuildsFromItsOwnFolderWithCodewrightsBuiltIns) {
    // The folder the program started in has a module of the same name that does not compile.
    dir.write("src/a.c", "state : 0\n{\n  undeclared = 1;\n}\n");
    dir.write("other/src/a.c",
              "void SetMissionDefcon(int level);\nstate : 0\n{\n  SetMissionDefcon(2);\n}\n");
    // An empty file puts the target folder obj in place before the build writes to it.
    dir.write("other/obj/.keep", "");
    dir.write("other/game.prj",
              "Source_Files { \"a.c\" }\nSettings { Source_Path \"src\" Target_Path \"obj\" }\n");
    int code = Run("menu 40002\nchoose \"" + Path("other/game.prj") +
                   "\"\n"
                   "menu 40014\n"
                   "box OK\n"
                   "menu 2\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Box_Texts(), (std::vector<std::string>{"Codewright Message: Build Successful!"}))
        << ui->Transcript_Text();
    // The object goes to Target_Path and the listing beside its source. The last check shows that
    // the module in the starting folder was not compiled.
    EXPECT_FALSE(dir.read("other/obj/a.o").empty());
    EXPECT_FALSE(dir.read("other/src/a.txt").empty());
    EXPECT_TRUE(dir.read("src/a.txt").empty());
}

TEST_F(Shell_Session_Test, OpeningAFileThatIsNoProjectKeepsTheOpenProject) {
    dir.write("notes.prj", "Shopping: eggs, flour\n");
    // The save after the refused open goes to New.prj in the current directory, which shows which
    // project is still open.
    Run("menu 40002\nchoose \"" + Path("notes.prj") +
        "\"\n"
        "box OK\n"
        "menu 40011\n"
        "menu 2\n");
    EXPECT_EQ(Box_Texts(), (std::vector<std::string>{"Codewright Error: \"" + Path("notes.prj") +
                                                     "\" is not a project file."}));
    EXPECT_EQ(dir.read("notes.prj"), "Shopping: eggs, flour\n") << "saving cannot reach it";
    EXPECT_FALSE(dir.read("New.prj").empty()) << "the untitled project stayed open";
    EXPECT_EQ(ui->Transcript_Text().find("Codewright: " + Path("notes.prj")), std::string::npos);
}

TEST_F(Shell_Session_Test, TitleFollowsTheProjectAndACancelledOpenKeepsIt) {
    dir.write("old.prj", "Source_Files { \"x.c\" }");
    // The second cancelled open is there for its transcript line: a file chooser records its
    // owner's title, and by then the title must name copy.prj.
    Run("menu 40002\n"
        "choose \"" +
        Path("old.prj") +
        "\"\n"
        "echo \"opened\"\n"
        "menu 40002\n"
        "choose cancel\n"
        "menu 40015\n"
        "choose \"" +
        Path("copy.prj") +
        "\"\n"
        "menu 40002\n"
        "choose cancel\n"
        "menu 2\n");
    EXPECT_EQ(ui->Boxes().size(), 0u) << ui->Transcript_Text();
    EXPECT_NE(dir.read("copy.prj").find("\t\"x.c\"\n"), std::string::npos);
    EXPECT_NE(ui->Transcript_Text().find("owner \"Codewright: " + Path("copy.prj") + "\""),
              std::string::npos)
        << ui->Transcript_Text();
}

TEST_F(Shell_Session_Test, CommandsThatNeedAProjectRefuseWithoutOne) {
    // Codewright_Run is bypassed here, so the test does its setup by hand: the class has to be
    // registered before the window can be created from it.
    Register_Codewright_Resources();
    ASSERT_TRUE(Register_Main_Window_Class());
    Main_Window_Handle = Create_Window("DO2 Codewright", "DO2 Script Compiler", 640, 480, nullptr);
    Current_Project = nullptr;
    for (unsigned command : {40009u, 40011u, 40012u, 40013u, 40014u, 40016u, 40017u, 40018u})
        Main_Window_Proc(Main_Window_Handle, WM_COMMAND, command, 0);
    ASSERT_EQ(ui->Boxes().size(), 8u);
    for (const Headless_Box& box : ui->Boxes()) {
        EXPECT_EQ(box.text, "You must first load or create a Project");
        EXPECT_EQ(box.caption, "Codewright Error");
        EXPECT_EQ(box.owner, Describe_Owner(Main_Window_Handle));
    }
    // The handle is a global and would otherwise still name this window in later tests.
    Main_Window_Handle = nullptr;
}

TEST_F(Shell_Session_Test, WindowClassThatCannotBeRegisteredEndsTheProgram) {
    // Registering the class beforehand takes its name, so the program's own registration fails and
    // the run ends with 1.
    ASSERT_TRUE(Register_Main_Window_Class());
    EXPECT_EQ(Codewright_Run(nullptr), 1);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "Unable Register Window Class(es)");
    EXPECT_EQ(ui->Boxes()[0].caption, "Error");
}

TEST_F(Shell_Session_Test, CommandLineProjectNeedsThreeCharacters) {
    EXPECT_FALSE(Get_Command_Line_Project(nullptr));
    EXPECT_FALSE(Get_Command_Line_Project("ab"));
    // The quotes count toward the length and are kept: "a" with its quotes has three characters
    // and passes, while ab has two and is refused.
    EXPECT_EQ(Get_Command_Line_Project("\"a\""), std::optional<std::string>("\"a\""));
}

}  // namespace
