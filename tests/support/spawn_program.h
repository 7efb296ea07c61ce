// Runs a built program as a subprocess, as a person runs it from a shell: in a chosen folder,
// with standard input empty and a bare environment, its exit status and its two output streams
// kept for the test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct Program_Run {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// `environment` adds variables ("NAME=value") to PATH=/usr/bin:/bin; nothing else is passed.
Program_Run Run_Program(const std::string& program, const std::filesystem::path& directory,
                        const std::vector<std::string>& arguments,
                        std::vector<std::string> environment = {});

}  // namespace test_support
