// The configuration file: defaults, every key, blocks, the messages of a missing file, and the
// files that end or close blocks in unexpected places.
#include "Landshaper/configuration.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "util/keyword_tables.h"
#include "util/text_file.h"

namespace {

// A configuration read from text, without a file.
struct Read_Result {
    Configuration config;
    // Calls Read_Keywords directly instead of Load, so no file is searched for and no message box
    // can come up. Keys absent from the text show the defaults that the constructor set.
    explicit Read_Result(const std::string& text) {
        // This object is gone once the constructor returns, while the tests look at config later,
        // so nothing kept in config may depend on it.
        Text_File file;
        file.Open_Text(text);
        config.Read_Keywords(file);
    }
};

// Lets the expected strings tell a directory that was never set from an empty one; building a
// std::string from a null pointer is undefined.
std::string Text_Or_Null(const char* text) { return text ? text : "(null)"; }

TEST(Configuration, EmptyFileKeepsEveryDefault) {
    test_support::Temp_Dir dir;
    auto path = dir.write("lndshapr.cfg", "");
    Configuration config(path.c_str());
    // Spoils the value first, so the token found afterwards must have been set by Load and not
    // left over from the constructor.
    config.Weather = 0;
    ASSERT_EQ(config.Load(), 1);
    EXPECT_EQ(config.Loaded, 1);
    EXPECT_EQ(config.Weather, CONFIGURATION_TOKEN_NO_WEATHER);
    EXPECT_EQ(config.Far_Clipping, 3);
    EXPECT_EQ(config.Detailed_Lighting, 1);
    EXPECT_EQ(config.Unit_Unit_Collision, 0);
    EXPECT_EQ(config.Bullet_Unit_Collision, 1);
    EXPECT_EQ(config.Bullet_Building_Collision, 1);
    EXPECT_EQ(config.Windowed, 1);
    EXPECT_EQ(config.Blit_Fill, 0);
    EXPECT_EQ(config.Screen_Width, 640);
    EXPECT_EQ(config.Screen_Height, 480);
    EXPECT_EQ(config.Screen_Depth, 16);
    // Directories that were not given stay null rather than becoming empty strings; only the Path
    // functions, such as Objects_Path below, turn null into "".
    for (const char* directory :
         {config.Objects_Directory, config.Terrains_Directory, config.Audio_Directory,
          config.Textures_Directory, config.Missions_Directory, config.Ascii_Directory,
          config.Script_Directory})
        EXPECT_EQ(directory, nullptr);
    EXPECT_STREQ(config.Objects_Path(), "") << "a missing directory is the working directory";
    EXPECT_EQ(config.Name, nullptr);
}

TEST(Configuration, MissingFileSaysSoWithoutCaption) {
    // Has to be in place before Load, whose message box it records for the checks below.
    test_support::Scripted_Ui ui;
    Configuration config("no-such-dir/lndshapr.cfg");
    EXPECT_EQ(config.Load(), 0);
    EXPECT_EQ(config.Loaded, 0);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "no-such-dir/lndshapr.cfg not found.");
    EXPECT_EQ(ui->Boxes()[0].caption, "Error") << "the system's caption for a box without one";
}

// Load is not called, so the result does not depend on what lies in the directory the tests run
// in.
TEST(Configuration, DefaultNameIsReadFromTheWorkingDirectory) {
    Configuration config;
    EXPECT_STREQ(config.File_Name, "lndshapr.cfg");
}

TEST(Configuration, FullFileWithCrLf) {
    test_support::Temp_Dir dir;
    auto path = dir.write(
        "LNDSHAPR.CFG",
        "Path {\r\n"
        "  Objects objects/\r\n  Terrains terrains/\r\n  Missions missions/\r\n"
        "  Audio audio/\r\n  Textures textures/\r\n  Ascii ascii/\r\n  Script scripts/\r\n"
        "}\r\n"
        "ScreenWidth 800\r\nScreenHeight 600\r\nScreenBpp 32\r\n"
        "Collision {\r\n  Vorn-Vorn 1\r\n  Bullet-Vorn 0\r\n  Bullet-Building 0\r\n}\r\n"
        "Far_Clipping_Plane 0x10\r\nDetailled_Lighting_Effect 0\r\nFullScreen-Mode 1\r\n"
        "BlitFill 1\r\nSnow_Weather\r\n");
    // The file was written as LNDSHAPR.CFG and is asked for in lower case. The path returned by
    // write would match exactly and leave the search that ignores case untested.
    Configuration config((dir.path() / "lndshapr.cfg").c_str());
    ASSERT_EQ(config.Load(), 1) << "found ignoring case";
    EXPECT_STREQ(config.Objects_Directory, "objects/");
    EXPECT_STREQ(config.Terrains_Directory, "terrains/");
    EXPECT_STREQ(config.Missions_Directory, "missions/");
    EXPECT_STREQ(config.Audio_Directory, "audio/");
    EXPECT_STREQ(config.Textures_Directory, "textures/");
    EXPECT_STREQ(config.Ascii_Directory, "ascii/");
    EXPECT_STREQ(config.Script_Directory, "scripts/");
    EXPECT_STREQ(config.Script_Path(), "scripts/");
    EXPECT_EQ(config.Screen_Width, 800);
    EXPECT_EQ(config.Screen_Height, 600);
    EXPECT_EQ(config.Screen_Depth, 32);
    EXPECT_EQ(config.Unit_Unit_Collision, 1);
    EXPECT_EQ(config.Bullet_Unit_Collision, 0);
    EXPECT_EQ(config.Bullet_Building_Collision, 0);
    EXPECT_EQ(config.Far_Clipping, 16) << "read as %i";
    EXPECT_EQ(config.Detailed_Lighting, 0);
    // The key and the field are opposites: FullScreen-Mode 1 gives Windowed 0.
    EXPECT_EQ(config.Windowed, 0);
    EXPECT_EQ(config.Blit_Fill, 0) << "read and ignored";
    EXPECT_EQ(config.Weather, CONFIGURATION_TOKEN_SNOW_WEATHER);
    (void)path;
}

// One row of the table below. The observe function reduces a configuration to a short string of
// the fields that matter to the row, so rows about quite different keys can share one loop.
struct Config_Case {
    const char* name;
    const char* text;
    std::string (*observe)(const Configuration&);
    const char* expected;
};

// Width, height and depth together show that a key changed its own field and left the others at
// 640x480x16. In the row with no number after ScreenWidth, the next word is still read as a key:
// the width stays 640 and the height becomes 600.
std::string Screen(const Configuration& c) {
    return std::to_string(c.Screen_Width) + "x" + std::to_string(c.Screen_Height) + "x" +
           std::to_string(c.Screen_Depth);
}
// The width comes from a key after the block, so it tells whether the block was closed. In "m/}"
// the brace is cut from the directory and still ends the block, so ScreenWidth 800 counts.
std::string Missions_Then_Width(const Configuration& c) {
    return Text_Or_Null(c.Missions_Directory) + " " + std::to_string(c.Screen_Width);
}
// A directory takes whatever word follows, unlike an integer. In "Missions Audio a/" the missions
// directory becomes "Audio", a/ is then skipped as an unknown word, and the audio directory stays
// null.
std::string Directories(const Configuration& c) {
    return Text_Or_Null(c.Objects_Directory) + " " + Text_Or_Null(c.Missions_Directory) + " " +
           Text_Or_Null(c.Audio_Directory);
}
std::string Windowed(const Configuration& c) { return std::to_string(c.Windowed); }
// Three flag digits, 011 by default, and then the width. Vorn-Vorn 5 is stored as 1 and
// Bullet-Vorn 0 clears the second digit, which gives "101"; the width 700 shows that reading went
// on after the block.
std::string Collisions(const Configuration& c) {
    return std::to_string(c.Unit_Unit_Collision) + std::to_string(c.Bullet_Unit_Collision) +
           std::to_string(c.Bullet_Building_Collision) + " " + std::to_string(c.Screen_Width);
}
// The keyword of the weather token.
std::string Weather(const Configuration& c) {
    // Turns the token back into its keyword, so that the table can state the expected weather as
    // text instead of a number.
    return Text_Or_Null(Keyword_Table(Configuration_Keywords).Keyword_Text(c.Weather));
}

// The rows fall into groups: the screen keys, the ways a path block can end or be cut short, keys
// on the wrong side of a block, and the collision and weather keys. Where the text ends inside a
// block, what was read up to then is kept.
TEST(Configuration, ReadingCases) {
    const Config_Case cases[] = {
        {"full screen 1 is not windowed", "FullScreen-Mode 1", Windowed, "0"},
        {"full screen 0 is windowed", "FullScreen-Mode 0", Windowed, "1"},
        {"a second key overrides the first", "ScreenWidth 800 ScreenWidth 1024", Screen,
         "1024x480x16"},
        {"keys match in any case", "screenwidth 320 SCREENHEIGHT 200 screenBPP 8", Screen,
         "320x200x8"},
        {"a missing integer keeps the default", "ScreenWidth ScreenHeight 600", Screen,
         "640x600x16"},
        {"a brace attached to a directory closes the block",
         "Path {\n Missions m/}\nScreenWidth 800\n", Missions_Then_Width, "m/ 800"},
        {"a brace alone ends the block without a directory", "Path { Missions } ScreenWidth 800",
         Missions_Then_Width, "(null) 800"},
        {"a missing directory takes the next word", "Path {\n Missions\n Audio a/\n}", Directories,
         "(null) Audio (null)"},
        {"file ends inside the path block", "Path {\n Objects o/\n Missions m/", Directories,
         "o/ m/ (null)"},
        {"file ends right after the path keyword", "Path", Directories, "(null) (null) (null)"},
        {"directory keys outside the block are skipped", "Objects o/ Path { Audio a/ }",
         Directories, "(null) (null) a/"},
        {"other keys inside the path block are skipped", "Path { ScreenWidth 999 Objects o/ }",
         Screen, "640x480x16"},
        {"a later path block replaces a directory", "Path { Objects a/ } Path { Objects b/ }",
         Directories, "b/ (null) (null)"},
        {"unknown words and comments are skipped", "; the data\nPath { Objects o/ # here\n }",
         Directories, "o/ (null) (null)"},
        {"collision flags", "Collision { Vorn-Vorn 5 Bullet-Vorn 0 } ScreenWidth 700", Collisions,
         "101 700"},
        {"file ends inside the collision block", "Collision { Vorn-Vorn 1", Collisions, "111 640"},
        {"collision block skips other keys", "Collision { ScreenWidth 1 Bullet-Building 0 }",
         Collisions, "010 640"},
        {"weather keeps the last token", "Rain_Weather No_Weather Rain_Weather", Weather,
         "Rain_Weather"},
    };
    for (const auto& c : cases) {
        // A new configuration for each row, so every row starts from the defaults and nothing
        // carries over from the one before.
        Read_Result result(c.text);
        // A mismatch does not stop the loop, and the row's name in the message tells which text
        // failed.
        EXPECT_EQ(c.observe(result.config), c.expected) << c.name;
    }
}

}  // namespace
