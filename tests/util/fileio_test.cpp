/*
 * Checks how file names are joined to the current data directory and opened there. The directory
 * is kept per thread, and a join puts its result in a shared buffer, so a returned path lasts only
 * until the next join. Lengths are limited, and a path that does not fit comes back empty instead
 * of cut.
 */
#include "util/fileio.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

// Restores the current data directory after a test.
class Fileio_Test : public ::testing::Test {
protected:
    // Copied into a string, because keeping the pointer would follow the buffer as the test
    // changes it.
    void SetUp() override { Saved = Path_Name; }
    void TearDown() override { Set_Path_Name(Saved.c_str()); }
    std::string Saved;
};

}  // namespace

TEST_F(Fileio_Test, FullPathJoinsByConcatenation) {
    Set_Path_Name("Data\\Objects\\");
    EXPECT_STREQ(Full_Path_Name("tank.stf"), "Data\\Objects\\tank.stf");
    // Compares addresses: the returned path is the shared buffer itself.
    EXPECT_EQ(Full_Path_Name("x"), Path_Result);
    Set_Path_Name(nullptr);
    EXPECT_STREQ(Path_Name, "Data\\Objects\\") << "null leaves the directory";
    Set_Path_Name("objects");
    EXPECT_STREQ(Full_Path_Name("tank.stf"), "objectstank.stf") << "no separator is inserted";
}

TEST_F(Fileio_Test, JoinPath) {
    EXPECT_STREQ(Join_Path("Textures/", "font.met"), "Textures/font.met");
    EXPECT_STREQ(Join_Path(nullptr, "font.met"), "font.met");
    // A join of the previous result reads it before overwriting it.
    EXPECT_STREQ(Join_Path(Join_Path("a/", "b/"), "c"), "a/b/c");
}

TEST_F(Fileio_Test, LengthLimits) {
    // 254 characters is the longest directory accepted; 255 is refused.
    std::string longest(254, 'd');
    EXPECT_TRUE(Set_Path_Name(longest.c_str()));
    EXPECT_EQ(std::string(Path_Name), longest);
    EXPECT_FALSE(Set_Path_Name(std::string(255, 'e').c_str()));
    EXPECT_EQ(std::string(Path_Name), longest) << "a refused directory leaves the old one";
    EXPECT_STREQ(Full_Path_Name("x"), "") << "a join that does not fit opens nothing";

    Set_Path_Name(std::string(250, 'd').c_str());
    // The limit holds for the joined path too: 250 + 4 = 254 fits, 250 + 5 = 255 does not.
    EXPECT_EQ(std::string(Full_Path_Name("abcd")).size(), 254u);
    EXPECT_STREQ(Full_Path_Name("abcde"), "");
}

TEST_F(Fileio_Test, EachThreadHasItsOwnDirectory) {
    Set_Path_Name("main/");
    std::string seen_by_thread = "unset";
    std::thread worker([&] {
        // The worker only stores what it sees; the check waits until after the join, so no two
        // threads touch the string at once.
        seen_by_thread = Path_Name;
        Set_Path_Name("worker/");
    });
    worker.join();
    EXPECT_EQ(seen_by_thread, "") << "a new thread starts empty";
    EXPECT_STREQ(Path_Name, "main/");
}

TEST_F(Fileio_Test, OpensInsideTheCurrentDirectory) {
    test_support::Temp_Dir dir;
    dir.write("Objects/Tank.stf", "definition");
    std::string directory = dir.path().string() + "\\Objects\\";
    Set_Path_Name(directory.c_str());
    // The file was written as Tank.stf, so this name matches only when case is ignored.
    FILE* file = Open_Path_File("tank.STF");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Read_Path_File("Tank.stf", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "definition");
    // The path leads back to a file that exists, yet it is refused because it steps out of the
    // directory.
    EXPECT_EQ(Open_Path_File("..\\Objects\\Tank.stf"), nullptr);
    EXPECT_FALSE(Read_Path_File("jeep.stf", bytes));
}
