/*
 * Checks that Temp_Dir keeps file bytes unchanged, reads a missing file as empty and removes its
 * folder on destruction.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using test_support::Temp_Dir;

TEST(Temp_Dir, WritesReadsAndRemovesItsTree) {
    std::filesystem::path kept;
    {
        Temp_Dir dir;
        kept = dir.path();
        dir.write("a/b/c.txt", "hello\r\n");
        EXPECT_EQ(dir.read("a/b/c.txt"), "hello\r\n");
        EXPECT_EQ(dir.read("missing"), "");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
