/*
 * Creates a uniquely named directory, writes and reads files below it, and deletes the whole tree
 * in the destructor. It also locates the shared corpus.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

Temp_Dir::Temp_Dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ls-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

Temp_Dir::~Temp_Dir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::filesystem::path Temp_Dir::write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path full = root / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << bytes;
    return full;
}

std::string Temp_Dir::read(const std::string& relative) const {
    std::ifstream in(root / relative, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::filesystem::path corpus_dir() {
    std::filesystem::path dir = LS_CORPUS_DIR;
    return std::filesystem::is_directory(dir) ? dir : std::filesystem::path();
}

}  // namespace test_support
