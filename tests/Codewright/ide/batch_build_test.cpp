// The built program from the command line, run as a subprocess on copies of the sample projects
// and on projects made here: what a script writer sees in a shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/spawn_program.h"
#include "support/temp_dir.h"

#ifdef CODEWRIGHT_PROGRAM

namespace fs = std::filesystem;

namespace {

using Run_Result = test_support::Program_Run;

// Runs the program with the arguments in the directory, without a display or session script;
// `environment` adds variables to a bare PATH.
Run_Result Run_Codewright(const fs::path& directory, const std::vector<std::string>& arguments,
                          std::vector<std::string> environment = {}) {
    // The environment vector is taken by value so that it can be moved on. The result carries the
    // exit status and the texts of standard output and standard error, which the tests compare.
    return test_support::Run_Program(CODEWRIGHT_PROGRAM, directory, arguments,
                                     std::move(environment));
}

// gtest makes a new fixture object for each test, so each one has its own temporary folder and
// builds in one test cannot leave objects for another.
class Batch_Build_Test : public ::testing::Test {
protected:
    // The sample projects' files as the repository holds them (the placeholders keep the
    // empty object folders), never what a build in the source tree may have left beside them.
    void SetUp() override {
        static const char* const tracked[] = {
            "game.prj",       "src/tank.c",        "src/squad.c",
            "src/scout.c",    "src/.gitignore",    "include/tactics.h",
            "obj/.gitignore", "broken/broken.prj", "broken/obj/.gitignore",
        };
        const fs::path source = fs::path(LS_SOURCE_DIR) / "samples" / "scripts";
        for (const char* file : tracked) {
            // copy_file does not create missing folders, so the parent is made first. Repeating
            // this for files in the same folder does no harm.
            fs::create_directories((samples() / file).parent_path());
            fs::copy_file(source / file, samples() / file);
        }
    }
    fs::path samples() const { return dir.path() / "scripts"; }
    // A one-module project in its own folder.
    fs::path Single_Module(const std::string& name, const std::string& source) const {
        // The project has no Settings block, so the object lands beside the source in the project
        // folder, where the tests look for it.
        dir.write(name + "/" + name + ".c", source);
        dir.write(name + "/" + name + ".prj", "Source_Files\n{\n\t\"" + name + ".c\"\n}\n");
        return dir.path() / name;
    }

    test_support::Temp_Dir dir;
};

TEST_F(Batch_Build_Test, CleanSampleBuildsItsObjectsAndListingsSilently) {
    // Objects go to obj and listings beside the sources. None of these files is in the copied
    // list, so finding them proves that this run wrote them. A successful build prints nothing on
    // either stream.
    Run_Result run = Run_Codewright(samples(), {"game.prj"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* file : {"obj/tank.o", "obj/squad.o", "src/tank.txt", "src/squad.txt"})
        EXPECT_TRUE(fs::exists(samples() / file)) << file;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
}

TEST_F(Batch_Build_Test, FailingModuleStopsTheBuildAndLosesItsOldObject) {
    fs::path broken = samples() / "broken";
    // Old objects are planted for the module that fails and for the one after it. The first must
    // vanish, so that no outdated object passes for a fresh one; the second must keep its 12
    // bytes, because the build stops before reaching it.
    std::string stale = "stale object";
    for (const char* old : {"obj/scout.o", "obj/tank.o"})
        dir.write("scripts/broken/" + std::string(old), stale);
    Run_Result run = Run_Codewright(broken, {"broken.prj"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(fs::exists(broken / "obj/squad.o"));
    EXPECT_FALSE(fs::exists(broken / "obj/scout.o"));
    EXPECT_EQ(fs::file_size(broken / "obj/tank.o"), stale.size());  // tank.c is never compiled
    // The listing would be written beside the source, so its absence is a second sign that tank.c
    // was not compiled.
    EXPECT_FALSE(fs::exists(samples() / "src/tank.txt"));
    // A compiler's message: one plain line, nothing escaped, no dialog, no beep.
    EXPECT_EQ(run.err, "../src/scout.c(6) : Error:: Variable \"range\" not defined\n");
}

TEST_F(Batch_Build_Test, MissingProjectShowsItsPathAndFails) {
    Run_Result run = Run_Codewright(samples(), {"nothing/here.prj"});
    EXPECT_EQ(run.status, 1);
    // The path appears just as it was typed, not made absolute.
    EXPECT_EQ(run.err, "File Not Found: nothing/here.prj\n");
}

TEST_F(Batch_Build_Test, UnresolvedCallIsALinkError) {
    fs::path project = Single_Module(
        "caller", "void nowhere_to_be_found();\nstate : 0\n{\n  nowhere_to_be_found();\n}\n");
    Run_Result run = Run_Codewright(project, {"caller.prj"});
    EXPECT_EQ(run.status, 1) << run.err;
    // The module itself compiles, so its object is written and kept; only the link afterwards
    // fails. The message therefore names the project rather than a source file and has no line
    // number.
    EXPECT_TRUE(fs::exists(project / "caller.o"));
    EXPECT_EQ(run.err, "caller.prj : Link Error: nowhere_to_be_found\n");
}

TEST_F(Batch_Build_Test, ScriptsLinkAgainstCodewrightsOwnBuiltInTable) {
    // GetVectorX is the editor's alone; SetMissionDefcon and GetMyDefcon are Codewright's alone;
    // qm_sin is in both.
    fs::path project = Single_Module("calls",
                                     "float GetVectorX(fvector v);\n"
                                     "void SetMissionDefcon(int level);\n"
                                     "int GetMyDefcon();\n"
                                     "float qm_sin(float a);\n"
                                     "fvector v;\nfloat x;\nint level;\n"
                                     "state : 0\n{\n"
                                     "  x = GetVectorX(v);\n"
                                     "  level = GetMyDefcon();\n"
                                     "  SetMissionDefcon(level);\n"
                                     "  x = qm_sin(x);\n"
                                     "}\n");
    Run_Result run = Run_Codewright(project, {"calls.prj"});
    EXPECT_EQ(run.status, 1);
    // Comparing the whole of standard error also checks the other three calls: had one of them
    // failed to resolve, its name would appear here too.
    EXPECT_EQ(run.err, "calls.prj : Link Error: GetVectorX\n");
}

TEST_F(Batch_Build_Test, HelpAndWrongCommandLinesAnswerLikeACompiler) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* out;  // what standard output begins with
        const char* err;  // what standard error holds
    };
    // Status 0 answers a request for help on standard output; status 2 marks a wrong command line,
    // answered on standard error. Help wins even when a project is given as well.
    const Case cases[] = {
        {{"--help"}, 0, "Usage: codewright [-v] [PROJECT.prj]\n", ""},
        {{"-h", "game.prj"}, 0, "Usage: codewright [-v] [PROJECT.prj]\n", ""},
        {{"-q", "game.prj"}, 2, "", "codewright: unknown option \"-q\""},
        {{"--verbose"}, 2, "", "codewright: unknown option \"--verbose\""},
        {{"game.prj", "other.prj"}, 2, "", "codewright: one project at a time"},
    };
    for (const Case& c : cases) {
        Run_Result run = Run_Codewright(samples(), c.arguments);
        std::string what = c.arguments[0];
        EXPECT_EQ(run.status, c.status) << what;
        // rfind with position 0 finds the text only at the very start, so this is a prefix test.
        // An empty expected text matches any output.
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << what << ": " << run.out;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << what << ": " << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("Usage: codewright"), std::string::npos) << what;
        }
    }
    // Several rows name the real game.prj, so this shows that neither a help request nor a wrong
    // option goes on to build it.
    EXPECT_FALSE(fs::exists(samples() / "obj/tank.o")) << "none of them builds";
}

TEST_F(Batch_Build_Test, LinkerProgressLinesOnlyWithTheVerboseFlag) {
    Run_Result quiet = Run_Codewright(samples(), {"game.prj"});
    EXPECT_EQ(quiet.err, "");
    // The same project is built a second time over its existing objects, and the linker still
    // reports its work. The progress lines go to standard error.
    Run_Result verbose = Run_Codewright(samples(), {"-v", "game.prj"});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_NE(verbose.err.find("Linking string constant \"tank\"\n"), std::string::npos)
        << verbose.err;
    // The "--" ends the options, so what follows is taken as the project name; the flag before it
    // stays accepted.
    Run_Result ended = Run_Codewright(samples(), {"-v", "--", "game.prj"});
    EXPECT_EQ(ended.status, 0) << ended.err;
}

TEST_F(Batch_Build_Test, PathsAreTakenFromTheProjectFolderWhateverTheWorkingDirectory) {
    fs::remove_all(samples() / "broken");
    // Started one folder above the project. Source_Path and Target_Path must still be applied to
    // the folder of game.prj, which is why the objects turn up under scripts and no obj folder
    // appears here.
    Run_Result relative = Run_Codewright(dir.path(), {"scripts/game.prj"});
    EXPECT_EQ(relative.status, 0) << relative.err;
    EXPECT_TRUE(fs::exists(samples() / "obj/tank.o"));
    EXPECT_TRUE(fs::exists(samples() / "src/squad.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "obj")) << "nothing is written where the build ran";
    // Removed so that finding it again can only be the work of the second run, which starts in the
    // root folder with an absolute project path.
    fs::remove(samples() / "obj/tank.o");
    Run_Result absolute = Run_Codewright("/", {(samples() / "game.prj").string()});
    EXPECT_EQ(absolute.status, 0) << absolute.err;
    EXPECT_TRUE(fs::exists(samples() / "obj/tank.o"));
}

TEST_F(Batch_Build_Test, MessagesNameTheirFilesFromTheWorkingDirectory) {
    Run_Result run = Run_Codewright(dir.path(), {"scripts/broken/broken.prj"});
    EXPECT_EQ(run.status, 1);
    // The same error reads ../src/scout.c when the build starts in the broken folder. From one
    // level further up, the path through broken and back out is shortened to scripts/src/scout.c.
    EXPECT_EQ(run.err, "scripts/src/scout.c(6) : Error:: Variable \"range\" not defined\n");
    EXPECT_TRUE(fs::exists(samples() / "broken/obj/squad.o"));
}

TEST_F(Batch_Build_Test, BackslashesAndLetterCaseAreMatchedAsInDataFiles) {
    // Nearly every path here differs in letter case from the real files, and the separators are
    // backslashes. The folders src, obj and include must be found all the same, also through the
    // mixed-case project path on the command line.
    dir.write("scripts/Mixed/MIXED.PRJ",
              "Source_Files\n{\n\t\"TANK.C\"\n\t\"Squad.c\"\n}\n"
              "Include_Files\n{\n\t\"..\\INCLUDE\"\n}\n"
              "Definess\n{\n\t\"HARD_MODE\"\n}\n"
              "Settings\n{\n\tSource_Path\t\"..\\SRC\"\n\tTarget_Path\t\"..\\Obj\"\n}\n");
    Run_Result run = Run_Codewright(dir.path(), {"Scripts\\mixed\\mixed.prj"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Listings and objects are named from the files found.
    for (const char* file : {"obj/tank.o", "obj/squad.o", "src/tank.txt", "src/squad.txt"})
        EXPECT_TRUE(fs::exists(samples() / file)) << file;
    // The project says TANK.C but the file is tank.c, and the object takes its name from the
    // latter. On a case-sensitive file system a wrongly named object would be a separate file.
    EXPECT_FALSE(fs::exists(samples() / "obj/TANK.o"));
}

TEST_F(Batch_Build_Test, FilesThatAreNoProjectFilesAreRefusedAndLeftAlone) {
    // The length is given explicitly because the third byte is zero; built from the literal alone,
    // the string would end there after two bytes.
    const std::string random_bytes("\x7f\x01\x00\xfe{Settings\x00}", 12);
    const struct {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"random.prj", random_bytes},
        {"source.prj", "// a script, not a project\nint a;\nstate : 0 { a = 1; }\n"},
        {"words.prj", "Sources { \"a.c\" }\n"},
    };
    for (const auto& c : cases) {
        dir.write(c.name, c.bytes);
        Run_Result run = Run_Codewright(dir.path(), {c.name});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, "Codewright Error: \"" + c.name + "\" is not a project file.\n");
        // The file is read back to make sure that refusing it did not rewrite it.
        EXPECT_EQ(dir.read(c.name), c.bytes) << c.name;
    }
    // The program's own executable serves as a large binary file. Only part of the message is
    // compared, since the rest holds the path of the build.
    Run_Result program = Run_Codewright(dir.path(), {CODEWRIGHT_PROGRAM});
    EXPECT_EQ(program.status, 1);
    EXPECT_NE(program.err.find("is not a project file."), std::string::npos) << program.err;
}

TEST_F(Batch_Build_Test, EmptyProjectBuildsNothingAndSaysSo) {
    dir.write("blank.prj", "\n  \n");
    dir.write("blocks.prj", "Source_Files\n{\n}\nSettings\n{\n}\n");
    for (const char* name : {"blank.prj", "blocks.prj"}) {
        Run_Result run = Run_Codewright(dir.path(), {name});
        EXPECT_EQ(run.status, 0) << name;
        // An empty project is not a failure: the status is 0, yet a note on standard error keeps
        // the user from taking the silence for a finished build. A file of blank lines and one
        // with empty blocks are treated alike.
        EXPECT_EQ(run.err,
                  std::string(name) + ": the project lists no source files; nothing to build\n");
    }
}

TEST_F(Batch_Build_Test, CommentLeftOpenAtTheEndOfASourceFailsItsModule) {
    fs::path project = Single_Module("open", "int a;\n/* the rest is never read\nint b;\n");
    Run_Result run = Run_Codewright(project, {"open.prj"});
    EXPECT_EQ(run.status, 1);
    // The line reported is 2, where the comment opens, and not the last line of the file, where
    // the compiler notices that it never closed.
    EXPECT_EQ(run.err, "open.c(2) : Error:: Unterminated comment\n");
    EXPECT_FALSE(fs::exists(project / "open.o"));
}

TEST_F(Batch_Build_Test, TranscriptOfBoxesAndDialogsOnlyWhenAFileIsAskedFor) {
    fs::path transcript = dir.path() / "transcript.txt";
    Run_Result run = Run_Codewright(samples() / "broken", {"broken.prj"},
                                    {"CODEWRIGHT_TRANSCRIPT=" + transcript.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "../src/scout.c(6) : Error:: Variable \"range\" not defined\n");
    std::string text = dir.read("transcript.txt");
    EXPECT_NE(text.find("dialog 113 \"Compilation Errors\""), std::string::npos) << text;
    EXPECT_NE(text.find("beep"), std::string::npos) << text;
}

TEST_F(Batch_Build_Test, ErrorLineOpensInTheEditorOfTheSettingWithItsPlaceholdersFilled) {
    // A session in the window (headless, no display): open the broken project, build it and
    // double-click the error line. The "editor" copies the file to a name holding the line.
    fs::path opened = dir.path() / "opened";
    fs::create_directories(opened);
    // The session is a list of steps: a menu command, the file chosen in its box, the build
    // command, and then the error dialog, where the first row of list 1027 is double-clicked
    // before the dialog and the program are closed.
    dir.write("session.txt", "menu 40002\nchoose \"" + (samples() / "broken/broken.prj").string() +
                                 "\"\nmenu 40014\ndialog 113\ndblclick 1027 0\nclick 1\n"
                                 "menu 2\n");
    const std::vector<std::string> session = {
        "CODEWRIGHT_SESSION=" + (dir.path() / "session.txt").string(),
        "CODEWRIGHT_TRANSCRIPT=" + (dir.path() / "transcript.txt").string()};
    std::vector<std::string> environment = session;
    environment.push_back("CODEWRIGHT_EDITOR=cp {file} " + opened.string() + "/at-line-{line}.c");
    Run_Result run = Run_Codewright(dir.path(), {}, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    fs::path copy = opened / "at-line-6.c";
    // The program may end before the editor it started has finished, so the copy is awaited in
    // steps of 10 ms, for 5 seconds at most.
    for (int wait = 0; wait < 500 && !fs::exists(copy); ++wait) usleep(10000);
    EXPECT_EQ(dir.read("opened/at-line-6.c"), dir.read("scripts/src/scout.c"));

    // No editor to start: the box says which variable to set.
    environment = session;
    environment.push_back("CODEWRIGHT_EDITOR=no-such-editor {file}");
    run = Run_Codewright(dir.path(), {}, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(dir.read("transcript.txt")
                  .find("Couldn't start the editor \\\"no-such-editor {file}\\\". Set "
                        "CODEWRIGHT_EDITOR to the command"),
              std::string::npos)
        << dir.read("transcript.txt");
}

// A module of exactly 500 lines: globals, then functions with locals, loops, conditions, calls
// of a built-in and string constants, then a state that calls them.
std::string Module_Of_500_Lines(int module) {
    // The module number is part of every global and function name. Without it the fifty modules of
    // one project would define the same names and clash when linked.
    const std::string m = std::to_string(module);
    std::string text = "// Module " + m + " of a large project.\nfloat qm_sin(float a);\n";
    text += "int count_" + m + ";\nfloat level_" + m + ";\nfvector heading_" + m + ";\n";
    text += "string name_" + m + ";\n";
    // Lines written so far; it must match the text above and the 16 lines each function adds,
    // because the rest of the count depends on it.
    int lines = 6;
    int functions = 0;
    // Functions are added while at least 6 lines remain for the state. Starting at 6, thirty
    // functions of 16 lines bring the count to 486.
    for (; lines + 16 <= 500 - 6; lines += 16, ++functions) {
        const std::string f = "step_" + m + "_" + std::to_string(functions);
        text += "int " + f + "(int a, float b)\n{\n  int i;\n  float sum;\n";
        text += "  sum = b * 2.0 + level_" + m + ";\n";
        text += "  for (i = 0; i < a; i++)\n  {\n";
        text += "    if (sum > 100.0) sum = sum - 50.0;\n";
        text += "    else sum = sum + qm_sin(b);\n  }\n";
        text += "  if (a == 3) name_" + m + " = \"three " + f + "\";\n";
        text += "  while (a > 10) a = a - 1;\n";
        text += "  count_" + m + " = count_" + m + " + i;\n";
        text += "  level_" + m + " = sum;\n  return i + 1;\n}\n";
    }
    text += "state : 0\n{\n";
    lines += 2;
    // With the two opening lines the count is 488, so 11 calls fill it to 499 and the closing
    // brace makes 500. The remainder keeps the called function within those that exist, however
    // many lines are left.
    for (int f = 0; lines < 500 - 1; ++f, ++lines)
        text += "  count_" + m + " = step_" + m + "_" + std::to_string(f % functions) + "(" +
                std::to_string(f) + ", 1.5);\n";
    text += "}\n";
    return text;
}

// Writes a project of that many 500-line modules into the folder.
void Write_Large_Project(const test_support::Temp_Dir& dir, const std::string& folder,
                         int modules) {
    std::string project = "Source_Files\n{\n";
    for (int m = 0; m < modules; ++m) {
        std::string name = "m" + std::to_string(m) + ".c";
        dir.write(folder + "/src/" + name, Module_Of_500_Lines(m));
        project += "\t\"" + name + "\"\n";
    }
    project += "}\nSettings\n{\n\tSource_Path\t\"src\"\n\tTarget_Path\t\"obj\"\n}\n";
    dir.write(folder + "/" + folder + ".prj", project);
    // The object folder is made before the build, as the sample projects also come with theirs.
    fs::create_directories(dir.path() / folder / "obj");
}

TEST_F(Batch_Build_Test, ProjectOfFiftyModulesOfFiveHundredLinesBuilds) {
    const std::string sample = Module_Of_500_Lines(7);
    // Guards the line arithmetic of the generator: if a line is added to its text without
    // adjusting the count, this fails before the large build starts.
    ASSERT_EQ(std::count(sample.begin(), sample.end(), '\n'), 500);
    Write_Large_Project(dir, "big", 50);
    Run_Result run = Run_Codewright(dir.path() / "big", {"big.prj"});
    // Fifty modules are 25,000 lines, a size that must fit into memory. On failure only the first
    // 2000 characters are shown, as there may be very many messages.
    EXPECT_EQ(run.status, 0) << run.err.substr(0, 2000);
    EXPECT_EQ(run.err, "");
    for (int m : {0, 49})
        EXPECT_TRUE(fs::exists(dir.path() / "big/obj" / ("m" + std::to_string(m) + ".o")));
}

TEST_F(Batch_Build_Test, BuildPastTheMemoryCeilingEndsWithOutOfMemory) {
    // At 120 modules the project has 60,000 lines of the same kind that succeed with 25,000, so
    // the ceiling has to lie between the two. Raising it means raising this number as well.
    Write_Large_Project(dir, "huge", 120);
    Run_Result run = Run_Codewright(dir.path() / "huge", {"huge.prj"});
    EXPECT_EQ(run.status, 1);
    // Which module runs out of memory is not fixed, so only the end of the line is matched. The
    // missing object of the last module shows that the build stopped there instead of carrying on.
    EXPECT_NE(run.err.find(" : Fatal:: Out Of Memory\n"), std::string::npos)
        << run.err.substr(0, 2000);
    EXPECT_FALSE(fs::exists(dir.path() / "huge/obj/m119.o"));
}

}  // namespace

#endif
