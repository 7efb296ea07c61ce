// The texts of data files kept for the length of a load.
#include "util/text_file_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "util/text_file.h"

namespace {

using test_support::Temp_Dir;

std::string Text_Of(Text_File& file) {
    return std::string(file.Read_Position(), file.End_Position());
}

struct Text_File_Cache_Test : ::testing::Test {
    Temp_Dir dir;
    std::string folder = dir.path().string() + "/";
    // Opens name in the folder: its text, or "(missing)" when it did not open (and then the
    // file must be empty).
    std::string Open(const char* name) {
        Text_File file;
        if (file.Open_In(folder.c_str(), name)) return Text_Of(file);
        EXPECT_FALSE(file.Is_Open());
        EXPECT_EQ(file.Size(), 0u);
        return "(missing)";
    }
};

TEST_F(Text_File_Cache_Test, A_File_Is_Read_Once_While_The_Cache_Is_Open_And_Again_After) {
    dir.write("unit.stf", "Damages { HitPoints = 1 }");
    {
        Text_File_Cache cache;
        EXPECT_EQ(Open("unit.stf"), "Damages { HitPoints = 1 }");
        dir.write("unit.stf", "edited");
        EXPECT_EQ(Open("unit.stf"), "Damages { HitPoints = 1 }");
        // Each open has its own copy to read through.
        Text_File first, second;
        ASSERT_TRUE(first.Open_In(folder.c_str(), "unit.stf"));
        ASSERT_TRUE(second.Open_In(folder.c_str(), "unit.stf"));
        int hit_points = 0;
        EXPECT_EQ(first.Scan("Damages { HitPoints = %d", &hit_points), 1);
        EXPECT_EQ(Text_Of(second), "Damages { HitPoints = 1 }");
    }
    EXPECT_EQ(Open("unit.stf"), "edited");
}

TEST_F(Text_File_Cache_Test, Missing_Refused_And_Case_Matched_Names_Answer_As_Without_It) {
    dir.write("Objects/Walker.STF", "walker");
    dir.write("empty.stf", "");
    const char* names[] = {"objects\\walker.stf",
                           "OBJECTS/WALKER.STF",
                           "absent.stf",
                           "../unit.stf",
                           "empty.stf",
                           "Objects",
                           ""};
    std::string uncached[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i) uncached[i] = Open(names[i]);
    Text_File_Cache cache;
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(names); ++i)
            EXPECT_EQ(Open(names[i]), uncached[i]) << names[i] << ", round " << round;
    // A file that was missing stays missing for the cache's life.
    dir.write("absent.stf", "late");
    EXPECT_EQ(Open("absent.stf"), "(missing)");
}

TEST_F(Text_File_Cache_Test, An_Inner_Cache_Serves_While_It_Lives) {
    dir.write("a.stf", "one");
    Text_File_Cache outer;
    EXPECT_EQ(Open("a.stf"), "one");
    dir.write("a.stf", "two");
    {
        Text_File_Cache inner;
        EXPECT_EQ(Text_File_Cache::Current(), &inner);
        EXPECT_EQ(Open("a.stf"), "two");
    }
    EXPECT_EQ(Text_File_Cache::Current(), &outer);
    EXPECT_EQ(Open("a.stf"), "one");
}

}  // namespace
