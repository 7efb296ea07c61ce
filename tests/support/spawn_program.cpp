/*
 * Starts a program with posix_spawn, waits for it and collects what it wrote. Both output streams
 * go to files in a Temp_Dir, which are read back after the wait and vanish when the function
 * returns.
 */
#include "support/spawn_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace test_support {

Program_Run Run_Program(const std::string& program, const std::filesystem::path& directory,
                        const std::vector<std::string>& arguments,
                        std::vector<std::string> environment) {
    Temp_Dir logs;
    const std::string out_path = (logs.path() / "out").string();
    const std::string err_path = (logs.path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // Files take any amount of output, so the child cannot block on a full pipe while the parent
    // waits.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT, 0600);
    environment.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> env;
    // The pointers are taken after the last push_back, because growing the vector could move the
    // strings they point into.
    for (auto& text : environment) env.push_back(text.data());
    env.push_back(nullptr);
    std::string path = program;
    std::vector<char*> argv = {path.data()};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    Program_Run run;
    int status = 0;
    // A failed spawn or a death by signal leaves status at -1.
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    run.out = logs.read("out");
    run.err = logs.read("err");
    return run;
}

}  // namespace test_support
