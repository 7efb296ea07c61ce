// The built program in batch mode, run as a subprocess on copies of the sample projects.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

#ifdef CODEWRIGHT_PROGRAM

namespace fs = std::filesystem;

namespace {

// The status stays -1 unless the child was started, waited for and exited by itself. A failed pipe
// or spawn, or a death by signal, thus cannot pass for the 0 or 1 that the tests expect.
struct Run_Result {
    int status = -1;
    std::string output;  // standard output and standard error together
};

// Runs the program with one argument in the directory, without a session script.
Run_Result Run_Codewright(const fs::path& directory, const std::string& argument) {
    Run_Result result;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child changes directory, so relative project paths resolve there while the test
    // process stays where it is.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // Both output streams share one pipe, so a test can search a single text whichever stream a
    // message went to.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    // The child gets these two variables alone; nothing else from the environment of the test run
    // reaches it.
    std::vector<std::string> env_texts = {"PATH=/usr/bin:/bin", "CODEWRIGHT_EDITOR=true"};
    std::vector<char*> env;
    for (auto& text : env_texts) env.push_back(text.data());
    env.push_back(nullptr);
    std::string program = CODEWRIGHT_PROGRAM;
    std::vector<char*> argv = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must be closed before reading, or the loop below would
    // never see the end of the output.
    close(pipe_ends[1]);
    char buffer[4096];
    // The pipe is drained before waitpid: a child that filled it would block on its write and
    // never exit.
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, size_t(n));
    close(pipe_ends[0]);
    int status = 0;
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

class Batch_Build_Test : public ::testing::Test {
protected:
    // Each test works on its own copy of the sample scripts, because builds create and remove
    // files among them.
    void SetUp() override {
        fs::copy(fs::path(LS_SOURCE_DIR) / "samples" / "scripts", samples(),
                 fs::copy_options::recursive);
    }
    fs::path samples() const { return dir.path() / "scripts"; }

    test_support::Temp_Dir dir;
};

TEST_F(Batch_Build_Test, CleanSampleBuildsItsObjectsAndListingsSilently) {
    Run_Result run = Run_Codewright(samples(), "game.prj");
    EXPECT_EQ(run.status, 0) << run.output;
    // Objects are expected in obj, and listings beside the sources in src.
    for (const char* file : {"obj/tank.o", "obj/squad.o", "src/tank.txt", "src/squad.txt"})
        EXPECT_TRUE(fs::exists(samples() / file)) << file;
    EXPECT_EQ(run.output.find("dialog 113"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Build Successful!"), std::string::npos) << run.output;
}

// Plants old objects for scout and tank, then builds a project in which scout.c has an error. The
// outcome pins the order of the build: squad has its object, scout loses its old one, and tank is
// not reached.
TEST_F(Batch_Build_Test, FailingModuleStopsTheBuildAndLosesItsOldObject) {
    fs::path broken = samples() / "broken";
    std::string stale = "stale object";
    for (const char* old : {"obj/scout.o", "obj/tank.o"}) {
        std::FILE* f = std::fopen((broken / old).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(stale.c_str(), f);
        std::fclose(f);
    }
    Run_Result run = Run_Codewright(broken, "broken.prj");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(fs::exists(broken / "obj/squad.o"));
    EXPECT_FALSE(fs::exists(broken / "obj/scout.o"));
    // The planted text is 12 bytes long, so an unchanged size shows that the old object was left
    // in place.
    EXPECT_EQ(fs::file_size(broken / "obj/tank.o"), stale.size());  // tank.c is never compiled
    // The sources lie in src beside the project directory, so a listing of tank would appear
    // there.
    EXPECT_FALSE(fs::exists(samples() / "src/tank.txt"));
    EXPECT_NE(run.output.find("dialog 113 \"Compilation Errors\""), std::string::npos)
        << run.output;
    // The escapes in this literal stand for a backslash before each quote, so the output must show
    // the quotes of the message in escaped form.
    EXPECT_NE(run.output.find("../src/scout.c(6) : Error:: Variable \\\"range\\\" not defined"),
              std::string::npos)
        << run.output;
}

// The path must appear in the output as it was given on the command line, next to the message.
TEST_F(Batch_Build_Test, MissingProjectShowsItsPathAndFails) {
    Run_Result run = Run_Codewright(samples(), "nothing/here.prj");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("File Not Found"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("nothing/here.prj"), std::string::npos) << run.output;
}

TEST_F(Batch_Build_Test, UnresolvedCallIsALinkError) {
    fs::path project = dir.path() / "unresolved";
    fs::create_directories(project);
    std::FILE* source = std::fopen((project / "caller.c").c_str(), "w");
    ASSERT_TRUE(source);
    // The function is declared but defined nowhere, so the module compiles and only the link can
    // fail.
    std::fputs("void nowhere_to_be_found();\nstate : 0\n{\n  nowhere_to_be_found();\n}\n", source);
    std::fclose(source);
    std::FILE* prj = std::fopen((project / "caller.prj").c_str(), "w");
    ASSERT_TRUE(prj);
    std::fputs("Source_Files\n{\n\t\"caller.c\"\n}\n", prj);
    std::fclose(prj);
    Run_Result run = Run_Codewright(project, "caller.prj");
    EXPECT_EQ(run.status, 1) << run.output;
    // The object file shows that compilation succeeded and that status 1 came from the later link
    // step.
    EXPECT_TRUE(fs::exists(project / "caller.o"));
    EXPECT_NE(run.output.find("dialog 113 \"Link Errors\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("nowhere_to_be_found"), std::string::npos) << run.output;
}

}  // namespace

#endif
