// A temporary directory for one test, removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class Temp_Dir {
public:
    Temp_Dir();
    ~Temp_Dir();
    Temp_Dir(const Temp_Dir&) = delete;
    Temp_Dir& operator=(const Temp_Dir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Writes a file below the directory (creating folders) and answers its full path.
    std::filesystem::path write(const std::string& relative, const std::string& bytes) const;
    // Reads a whole file below the directory; empty when it is missing.
    std::string read(const std::string& relative) const;

private:
    std::filesystem::path root;
};

// The shared corpus of files made by others, or an empty path when it is absent.
std::filesystem::path corpus_dir();

}  // namespace test_support
