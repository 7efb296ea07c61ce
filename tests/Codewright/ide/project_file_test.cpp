// The project file as Codewright writes it and reads it back: the layout byte for byte, the
// reader's tolerance, the settings, values the format cannot hold, and saving safely.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Codewright/ide/script_project.h"
#include "platform/ui/message_box.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace {

// Owns at most one project, which TearDown releases. A test that makes a second one through Make
// or Load must first release the old one itself, because the pointer is simply overwritten.
class Project_File_Test : public ::testing::Test {
protected:
    // A project named by a file of the temporary directory (not loaded).
    Script_Project* Make(const std::string& name = "game.prj") {
        project = new Script_Project((dir.path() / name).c_str(), nullptr, nullptr);
        return project;
    }
    Script_Project* Load(const std::string& text) {
        // The file has to exist before Load reads it. Load's own result is dropped here; tests
        // that need it call Load directly.
        dir.write("game.prj", text);
        Make()->Load();
        return project;
    }
    void TearDown() override {
        // Null after a test has released the project itself, which keeps it from being released
        // twice.
        if (project) {
            project->Modified = 0;
            project->Release();
        }
    }

    test_support::Scripted_Ui ui;
    test_support::Temp_Dir dir;
    Script_Project* project = nullptr;
};

// The trailing spaces and the spelling "Definess" are part of the format; the comparisons are byte
// for byte, so tidying either one breaks them.
const char* const Empty_Project =
    "Source_Files\n{     \n}        \n\n"
    "Include_Files\n{\n}        \n\n"
    "Definess\n{\n}        \n\n"
    "Settings\n{\n\tDebug\n}        \n\n";

TEST_F(Project_File_Test, EmptyProjectIsWrittenAsFourEmptyBlocksAndDebug) {
    Make();
    // A new project starts with Debug on, which is why the empty layout contains that line.
    EXPECT_EQ(project->Get_Debug(), 1);
    ASSERT_EQ(project->Save(), 1);
    EXPECT_EQ(dir.read("game.prj"), Empty_Project);
    dir.write("empty.prj", "");
    Script_Project* empty =
        new Script_Project((dir.path() / "empty.prj").c_str(), nullptr, nullptr);
    // An empty file is a valid project and loads with 1, unlike a missing file, which gives 0.
    EXPECT_EQ(empty->Load(), 1);
    EXPECT_EQ(empty->Project_File_Text(), Empty_Project);
    empty->Release();
}

TEST_F(Project_File_Test, FullProjectIsWrittenByteForByteAndReadBack) {
    Make();
    // The directory is dropped: the module is written as "tank.c".
    project->Add_Source("/somewhere/else/tank.c");
    project->Add_Source("squad.c");
    project->Add_Include_Dir("include dir");
    project->Add_Define("HARD_MODE");
    project->Add_Define("EASY");
    project->Set_Source_Path("src");
    project->Set_Target_Path("obj files");
    EXPECT_EQ(project->Modified, 1);
    ASSERT_EQ(project->Save(), 1);
    // A successful save clears the flag the edits above had set.
    EXPECT_EQ(project->Modified, 0);
    const std::string expected =
        "Source_Files\n{     \n\t\"tank.c\"\n\t\"squad.c\"\n}        \n\n"
        "Include_Files\n{\n\t\"include dir\"\n}        \n\n"
        "Definess\n{\n\t\"HARD_MODE\"\n\t\"EASY\"\n}        \n\n"
        "Settings\n{\n\tDebug\n\tSource_Path\t\"src\"\n\tTarget_Path\t\"obj files\"\n}        \n\n";
    EXPECT_EQ(dir.read("game.prj"), expected);

    Script_Project* again = new Script_Project((dir.path() / "game.prj").c_str(), nullptr, nullptr);
    ASSERT_EQ(again->Load(), 1);
    EXPECT_EQ(again->Modified, 0);
    EXPECT_EQ(again->Project_File_Text(), expected);
    ASSERT_EQ(again->Modules.size(), 2u);
    // The object name is the module's name with its extension replaced by .o.
    EXPECT_EQ(again->Modules[0].Object_Name, "tank.o");
    again->Release();
}

TEST_F(Project_File_Test, ReaderTakesAnyCaseCrLfAndUnquotedValues) {
    // The brace directly after b.c ends both the unquoted value and the block. Keywords match in
    // any letter case, and the carriage returns are taken as white space.
    Load(
        "source_files\r\n{\r\n\t\"a.c\"\r\n\tb.c}\r\n"
        "INCLUDE_FILES { \"inc\" }\r\n"
        "definess {\r\n\"X\"\r\n}\r\n"
        "settings {\r\n\tdebug\r\n\tsource_path\t\"src\"\r\n\ttarget_path \"obj\"\r\n}\r\n");
    EXPECT_EQ(project->Module_Names(), (std::vector<std::string>{"a.c", "b.c"}));
    EXPECT_EQ(project->Include_Dirs, std::vector<std::string>{"inc"});
    EXPECT_EQ(project->Defines, std::vector<std::string>{"X"});
    EXPECT_EQ(project->Get_Debug(), 1);
    EXPECT_STREQ(project->Get_Source_Path(), "src");
    EXPECT_STREQ(project->Get_Target_Path(), "obj");
    // Saving rewrites the keywords in the table's spelling.
    EXPECT_EQ(project->Project_File_Text().rfind("Source_Files\n{     \n\t\"a.c\"", 0), 0u);
}

TEST_F(Project_File_Test, SettingsDecideDebugAndPaths) {
    // A null path means never set, which is not the same as set to an empty string.
    struct Case {
        const char* text;
        int debug;
        const char* source;
        const char* target;
    };
    // Debug is on when there is no Settings block, but once a block exists it is on only if listed
    // there: the second case gives 0.
    const Case cases[] = {
        {"Source_Files { \"a.c\" }", 1, nullptr, nullptr},    // no Settings block
        {"Settings { Source_Path \"s\" }", 0, "s", nullptr},  // Settings without Debug
        {"Settings { Target_Path \"a\" Target_Path \"b\" Debug }", 1, nullptr,
         "b"},                                                          // the later one wins
        {"Settings { Source_Path \"\" Target_Path \"\" }", 0, "", ""},  // empty but set
        {"Settings { Debug", 1, nullptr, nullptr},                      // never closed
    };
    for (const Case& c : cases) {
        Load(c.text);
        EXPECT_EQ(project->Get_Debug(), c.debug) << c.text;
        EXPECT_EQ(project->Get_Source_Path() ? std::string(project->Get_Source_Path()) : "<none>",
                  c.source ? c.source : "<none>")
            << c.text;
        EXPECT_EQ(project->Get_Target_Path() ? std::string(project->Get_Target_Path()) : "<none>",
                  c.target ? c.target : "<none>")
            << c.text;
        // Load replaces the pointer on the next round, so this round's project is released first.
        project->Release();
        project = nullptr;
    }
    Load("Settings { Source_Path \"\" Target_Path \"\" }");
    // Paths that are set but empty are written out, so the difference from unset paths survives a
    // save.
    EXPECT_NE(project->Project_File_Text().find("\tSource_Path\t\"\"\n\tTarget_Path\t\"\"\n"),
              std::string::npos);
}

TEST_F(Project_File_Test, QuotedBraceEndsTheBlockAndLongValuesAreCut) {
    // Quotes do not protect a closing brace. "A}B" yields A and ends the block there, so "C" is
    // never taken as a define; reading picks up again at Include_Files.
    Load("Definess { \"A}B\" \"C\" } Include_Files { \"" + std::string(700, 'x') + "\" }");
    EXPECT_EQ(project->Defines, std::vector<std::string>{"A"});
    ASSERT_EQ(project->Include_Dirs.size(), 1u);
    // A value of 700 characters comes back cut to 511, without an error.
    EXPECT_EQ(project->Include_Dirs[0].size(), 511u);
}

TEST_F(Project_File_Test, DuplicateModuleIsRefusedWithItsBoxAndFirstKept) {
    // Modules are compared by file name alone, so "x/a.c" collides with "a.c". Letter case counts
    // here, unlike in the keywords, and "A.c" is a module of its own.
    Load("Source_Files { \"a.c\" \"x/a.c\" \"A.c\" }");
    EXPECT_EQ(project->Module_Names(), (std::vector<std::string>{"a.c", "A.c"}));
    ASSERT_EQ(ui->Boxes().size(), 1u);
    // The box quotes the entry as the file has it, directory included.
    EXPECT_EQ(ui->Boxes()[0].text, "Module \"x/a.c\" already exists in project");
    EXPECT_EQ(ui->Boxes()[0].caption, "Project Error");
}

TEST_F(Project_File_Test, EditsSetModifiedOnlyWhenTheyChangeSomething) {
    Make();
    project->Add_Include_Dir("inc");
    // Cleared after the first add, so that only the calls that follow are measured.
    project->Modified = 0;
    project->Add_Include_Dir("inc");
    project->Remove_Define("absent");
    project->Remove_Module("absent.c");
    // The two path setters do change a value here and still leave Modified at 0; only edits of the
    // lists set it.
    project->Set_Source_Path("src");
    project->Set_Target_Path("obj");
    EXPECT_EQ(project->Modified, 0);
    project->Remove_Include_Dir("inc");
    EXPECT_EQ(project->Modified, 1);
    EXPECT_TRUE(project->Include_Dirs.empty());
}

TEST_F(Project_File_Test, ValueTheFormatCannotHoldIsRefusedAndTheOldFileKept) {
    dir.write("game.prj", Empty_Project);
    Make();
    // Values are written between quotes with no escape, so one that contains a quote could not be
    // read back.
    project->Add_Define("A\"B");
    EXPECT_EQ(project->Save(), 0);
    EXPECT_EQ(project->Modified, 1);
    // The old content is intact, so the refusal has to come before the file is opened for writing.
    EXPECT_EQ(dir.read("game.prj"), Empty_Project);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].caption, "Codewright Error");
    EXPECT_NE(ui->Boxes()[0].text.find("A\"B"), std::string::npos);
}

TEST_F(Project_File_Test, FailedWriteIsReportedAndKeepsModified) {
    // The folder does not exist, so the file cannot be created.
    Make("missing folder/game.prj");
    project->Add_Source("a.c");
    EXPECT_EQ(project->Save(), 0);
    // Modified stays set, so the unsaved edit is still known and Release would still ask about it.
    EXPECT_EQ(project->Modified, 1);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].caption, "Codewright Error");
}

TEST_F(Project_File_Test, PathIsMadeAbsoluteSoADirectoryChangeCannotMoveTheSave) {
    auto start = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // The relative name is resolved against the directory current at this moment; the change to
    // "elsewhere" below must not affect it.
    project = new Script_Project("rel.prj", nullptr, nullptr);
    std::filesystem::create_directory(dir.path() / "elsewhere");
    std::filesystem::current_path(dir.path() / "elsewhere");
    EXPECT_EQ(project->Save(), 1);
    // Goes back before the checks, and before the temporary directory is removed at the end of the
    // test.
    std::filesystem::current_path(start);
    EXPECT_EQ(std::string(project->Name), (dir.path() / "rel.prj").string());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "rel.prj"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere" / "rel.prj"));
}

TEST_F(Project_File_Test, ReleasingAModifiedProjectAsksToSaveIt) {
    Make();
    project->Add_Source("a.c");
    // The answer is queued first, because the box comes up inside Release.
    ui->Answer_Next_Box(IDYES);
    project->Release();
    // Keeps TearDown from touching the project that has just been released.
    project = nullptr;
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text,
              "Project \"" + (dir.path() / "game.prj").string() + "\", has changed, Save?");
    EXPECT_EQ(ui->Boxes()[0].caption, "Codewright Warning");
    // Nothing called Save directly, so the module in the file shows that answering yes wrote it.
    EXPECT_NE(dir.read("game.prj").find("\"a.c\""), std::string::npos);
}

TEST_F(Project_File_Test, MissingFileLoadsNothing) {
    Make("absent.prj");
    // The 0 tells a missing file from an empty one, which loads with 1 and has no modules either.
    EXPECT_EQ(project->Load(), 0);
    EXPECT_TRUE(project->Modules.empty());
}

}  // namespace
