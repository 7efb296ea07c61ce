/*
 * Checks how file names written with backslashes and loose letter case are resolved to real files,
 * and how files are replaced. Each test builds its own tree in a temporary directory and compares
 * full result paths, where an empty string means not found or refused. Data names are resolved
 * relative to a given directory and may not leave it, while user paths may be absolute. The
 * writing half covers a writer that replaces its target at commit, and a rewrite that opens the
 * target itself and must leave no old tail.
 */
#include "platform/data_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/temp_dir.h"

using test_support::Temp_Dir;

namespace {

// The trailing slash lets tests append a relative name directly, both for arguments and for
// expected results.
std::string Dir(const Temp_Dir& dir) { return dir.path().string() + "/"; }

}  // namespace

TEST(Data_Files, PortablePathMapsBackslashes) {
    EXPECT_EQ(Portable_Path("data\\objects\\tank.stf"), "data/objects/tank.stf");
    EXPECT_EQ(Portable_Path(nullptr), "");
}

struct Name_Case {
    const char* name;
    bool safe;
};

class Data_Name_Safety : public ::testing::TestWithParam<Name_Case> {};

TEST_P(Data_Name_Safety, RefusesNamesThatLeaveTheDirectory) {
    EXPECT_EQ(Is_Safe_Data_Name(GetParam().name), GetParam().safe) << GetParam().name;
}

// A parent step is accepted while the path stays at or below its start: "sub/../tank.stf" goes
// down one and back to zero, but "sub/../../tank.stf" ends one above. Backslashes count as
// separators, so "\\etc\\passwd" is refused as absolute just like the slash form.
INSTANTIATE_TEST_SUITE_P(
    Cases, Data_Name_Safety,
    ::testing::Values(Name_Case{"tank.stf", true}, Name_Case{"sub\\tank.stf", true},
                      Name_Case{"sub/../tank.stf", true}, Name_Case{"./tank.stf", true},
                      Name_Case{"", false}, Name_Case{"/etc/passwd", false},
                      Name_Case{"\\etc\\passwd", false}, Name_Case{"C:\\data\\tank.stf", false},
                      Name_Case{"..\\tank.stf", false}, Name_Case{"sub/../../tank.stf", false},
                      Name_Case{"..", false}, Name_Case{"\\\\server\\share\\x", false}));

TEST(Data_Files, FindsExactNameInTheDirectory) {
    Temp_Dir dir;
    dir.write("objects/tank.stf", "x");
    // The directory itself comes with backslashes, and the result must still use slashes.
    std::string directory = dir.path().string() + "\\objects\\";
    EXPECT_EQ(Find_Data_File(directory.c_str(), "tank.stf"), Dir(dir) + "objects/tank.stf");
}

TEST(Data_Files, FallsBackToTheSingleCaseInsensitiveMatch) {
    Temp_Dir dir;
    dir.write("Objects/Tank.STF", "x");
    dir.write("Objects/Models/Hull.X", "y");
    std::string directory = Dir(dir) + "objects\\";
    EXPECT_EQ(Find_Data_File(directory.c_str(), "TANK.stf"), Dir(dir) + "Objects/Tank.STF");
    // Folders inside the name are matched without regard to case too, not just the last part.
    EXPECT_EQ(Find_Data_File(directory.c_str(), "models\\hull.x"),
              Dir(dir) + "Objects/Models/Hull.X");
}

TEST(Data_Files, AmbiguousOrMissingNamesAreNotFound) {
    Temp_Dir dir;
    dir.write("Tank.stf", "a");
    // The two names differ in case alone, so this needs a file system that keeps them as separate
    // files.
    dir.write("TANK.STF", "b");
    EXPECT_EQ(Find_Data_File(Dir(dir).c_str(), "tank.stf"), "") << "two matches, no exact one";
    // An exact match wins, even though a second file would match when case is ignored.
    EXPECT_EQ(Find_Data_File(Dir(dir).c_str(), "Tank.stf"), Dir(dir) + "Tank.stf");
    EXPECT_EQ(Find_Data_File(Dir(dir).c_str(), "jeep.stf"), "");
    EXPECT_EQ(Open_Data_File(Dir(dir).c_str(), "jeep.stf"), nullptr);
}

TEST(Data_Files, RefusedNamesAreNotOpenedEvenWhenTheFileExists) {
    Temp_Dir dir;
    dir.write("secret.txt", "s");
    dir.write("data/inside.txt", "i");
    std::string data = Dir(dir) + "data/";
    // The file does exist one level up, so the empty result comes from refusing the name and not
    // from a failed search.
    EXPECT_EQ(Find_Data_File(data.c_str(), "..\\secret.txt"), "");
    std::string absolute = Dir(dir) + "secret.txt";
    EXPECT_EQ(Find_Data_File(data.c_str(), absolute.c_str()), "");
    EXPECT_EQ(Open_Data_File(data.c_str(), "../secret.txt"), nullptr);
}

TEST(Data_Files, FoldersAreNotFiles) {
    Temp_Dir dir;
    dir.write("sub/x.txt", "x");
    EXPECT_EQ(Find_Data_File(Dir(dir).c_str(), "sub"), "");
}

TEST(Data_Files, ReadsAWholeFile) {
    Temp_Dir dir;
    // The explicit length 6 keeps the embedded zero byte; without it the string would end after
    // "a". The "\r\n" pair shows that no line-end translation takes place.
    std::string bytes("a\0b\r\nc", 6);
    dir.write("Blob.BIN", bytes);
    std::vector<uint8_t> read;
    ASSERT_TRUE(Read_Data_File(Dir(dir).c_str(), "blob.bin", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
    // The vector still holds six bytes from the first read, and a failed read must empty it.
    EXPECT_FALSE(Read_Data_File(Dir(dir).c_str(), "none.bin", read));
    EXPECT_TRUE(read.empty());
}

TEST(Data_Files, WriteTargetKeepsTheExistingCaseOrTheGivenName) {
    Temp_Dir dir;
    dir.write("Missions/Old.WLD", "x");
    std::string directory = Dir(dir) + "missions\\";
    EXPECT_EQ(Data_File_Target(directory.c_str(), "old.wld"), Dir(dir) + "Missions/Old.WLD");
    // The folder takes its case from disk, while the new file keeps the case it was given.
    EXPECT_EQ(Data_File_Target(directory.c_str(), "New.wld"), Dir(dir) + "Missions/New.wld");
    // A target in a folder that does not exist is refused, so callers get no path to open.
    EXPECT_EQ(Data_File_Target(directory.c_str(), "nofolder\\New.wld"), "");
    EXPECT_EQ(Data_File_Target(directory.c_str(), "..\\New.wld"), "");
}

TEST(Data_Files, UserFilesMayBeAbsolute) {
    Temp_Dir dir;
    dir.write("Scripts/Game.PRJ", "p");
    std::string path = Dir(dir) + "scripts\\game.prj";
    EXPECT_EQ(Find_User_File(path.c_str()), Dir(dir) + "Scripts/Game.PRJ");
}

TEST(Data_Files, UserDirectoriesAreMatchedLikeFilesAndFilesAreNoDirectories) {
    Temp_Dir dir;
    dir.write("Scripts/Src/a.c", "a");
    EXPECT_EQ(Find_User_Directory((Dir(dir) + "scripts\\SRC").c_str()), Dir(dir) + "Scripts/Src");
    // The path matches an existing entry, but that entry is a file; the last check below is the
    // reverse case.
    EXPECT_EQ(Find_User_Directory((Dir(dir) + "scripts/src/a.c").c_str()), "");
    EXPECT_EQ(Find_User_Directory((Dir(dir) + "scripts/none").c_str()), "");
    EXPECT_EQ(Find_User_File((Dir(dir) + "scripts/src").c_str()), "");
}

TEST(Safe_File_Writer, ReplacesTheTargetOnlyOnCommit) {
    Temp_Dir dir;
    std::string target = dir.write("world.wld", "old").string();
    {
        // The inner scope ends the writer's life before the target is read, so its destructor has
        // already dropped the uncommitted text.
        Safe_File_Writer writer(target);
        ASSERT_NE(writer.File(), nullptr);
        std::fputs("half", writer.File());
        // no commit: abandoned
    }
    EXPECT_EQ(dir.read("world.wld"), "old");
    EXPECT_TRUE(Write_File_Safely(target, "new", 3));
    EXPECT_EQ(dir.read("world.wld"), "new");
    // Counts the regular files left after one abandoned and one committed write; just the target
    // may remain.
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST(Safe_File_Writer, KeepsTheModeOfTheReplacedFile) {
    Temp_Dir dir;
    std::string target = dir.write("terrain.mrm", "old").string();
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(Write_File_Safely(target, "new", 3));
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask strips the file-type bits that st_mode also carries, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(Safe_File_Writer, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
    Temp_Dir dir;
    std::string target = (dir.path() / "missing" / "x.wld").string();
    Safe_File_Writer writer(target);
    EXPECT_EQ(writer.File(), nullptr);
    // Committing a writer that never got a file reports failure, so a caller may check the commit
    // result alone.
    EXPECT_FALSE(writer.Commit());
    EXPECT_FALSE(Write_File_Safely(target, "x", 1));
    EXPECT_FALSE(Write_File_Safely("", "x", 1));
}

TEST(Rewritten_File, EndsWithExactlyWhatWasWritten) {
    Temp_Dir dir;
    struct Case {
        const char* old_text;  // null: no file yet
        const char* new_text;
    };
    // The pairs cover no old file, shrinking, growing, equal length and emptying. In the second,
    // 22 old characters become 5, so the other 17 must be cut off.
    for (const Case& c :
         {Case{nullptr, "fresh"}, Case{"a much longer old text", "short"},
          Case{"old", "longer new text"}, Case{"same!", "equal"}, Case{"something", ""}}) {
        // Removing a file that is not there is no error, so the first round passes through here as
        // well.
        std::filesystem::remove(dir.path() / "out.txt");
        if (c.old_text) dir.write("out.txt", c.old_text);
        FILE* file = Open_File_For_Rewrite((dir.path() / "out.txt").string());
        ASSERT_NE(file, nullptr);
        std::fputs(c.new_text, file);
        // Closing comes before the read because buffered text may not have reached the disk until
        // then.
        EXPECT_TRUE(Close_Rewritten_File(file));
        EXPECT_EQ(dir.read("out.txt"), c.new_text) << (c.old_text ? c.old_text : "(none)");
    }
}

TEST(Rewritten_File, CannotBeOpenedInAMissingFolderOrOverAFolder) {
    Temp_Dir dir;
    std::filesystem::create_directory(dir.path() / "folder.txt");
    EXPECT_EQ(Open_File_For_Rewrite((dir.path() / "missing" / "out.txt").string()), nullptr);
    EXPECT_EQ(Open_File_For_Rewrite((dir.path() / "folder.txt").string()), nullptr);
    // Null is accepted and reported as failure, so the result of a failed open can be passed
    // straight on.
    EXPECT_FALSE(Close_Rewritten_File(nullptr));
}
