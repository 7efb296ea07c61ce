// Whole sessions of the editor in this process through the headless backend: start-up from a
// copy of the samples, frames, keys and menu commands, terrain files written and read back,
// the quit and the shutdown with its object pools empty; and the start-ups that fail, with
// their messages and exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Landshaper/configuration.h"
#include "Landshaper/main_window.h"
#include "Landshaper/object_view.h"
#include "Landshaper/startup.h"
#include "Landshaper/terrain_view.h"
#include "aisystem/script_manager.h"
#include "objects/world_lists.h"
#include "platform/headless/png_565.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "render/camera.h"
#include "render/font.h"
#include "terrain/surface_table.h"
#include "terrain/terrain.h"
#include "terrain/terrain_file.h"
#include "util/directory_cache.h"
#include "util/ref.h"
#include "session_fixture.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Gives these tests their own suite name and serves as the base of the failed-start suite below.
class Landshaper_Session : public test_support::Landshaper_Session_Test {};

// Without a line break at the end, because it is compared with single entries of Program_Lines.
const std::string Start_Up_Popup =
    "popup 139 \"Quillmark II - Landshaper\": \"One Moment, System Initializing\"";

// "key P" is what calls Probe during a session. It is pressed before the first F7, after it and
// after the second, so the menu is recorded once in each state: terrain, object, terrain. The
// terrain is then made new, saved and loaded again under one name.
TEST_F(Landshaper_Session, Frames_The_View_Switch_New_Save_And_Load_Terrain_And_Exit) {
    Copy_Samples();
    std::vector<int> menus;
    Probe = [&] { menus.push_back(Get_Menu(Main_Window())->Template_Id); };
    int status =
        Run("frames 3\n"
            "key P\n"
            "capture \"terrain.png\"\n"
            "key F7\n"
            "frames 2\n"
            "key P\n"
            "capture \"object.png\"\n"
            "key F7\n"
            "key P\n"
            "menu 57600\n"
            "menu 57603\n"
            "choose \"flat.mrm\"\n"
            "menu 40002\n"
            "choose \"flat.mrm\"\n"
            "frames 2\n"
            "menu 40064\n");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(report.Started);
    EXPECT_EQ(report.Pooled_Objects_Left, 0);
    // The script asks for 3 + 2 + 2 = 7 frames, and more are drawn while its other lines are
    // played. The exact number is not fixed, hence a lower bound.
    EXPECT_GE(report.Frames, 10);
    EXPECT_EQ(menus, (std::vector<int>{TERRAIN_MENU, OBJECT_MENU, TERRAIN_MENU}));
    // The save wrote into the configured Terrains directory, and the load read it back.
    ASSERT_TRUE(fs::exists(dir.path() / "terrain" / "flat.mrm"));
    // A lower bound is enough to tell a written terrain from an empty or broken-off file without
    // fixing its exact size.
    EXPECT_GT(fs::file_size(dir.path() / "terrain" / "flat.mrm"), 100000u);
    EXPECT_TRUE(ui->Boxes().empty());
    const std::string owner = " owner \"Terrain Editing Tool - Beta Version 0.9\"";
    const std::string saving =
        "popup 139 \"Quillmark II - Landshaper\": \"One Moment - Saving Terrain...\"";
    // Program_Lines leaves out the script's own "> " lines and keeps what the program showed,
    // along with the answers. Both choosers start at "terrain/TEST.mrm", even after "flat.mrm" was
    // saved. Only the one for loading demands an existing file, and only saving shows a popup.
    EXPECT_EQ(Program_Lines(),
              (Lines{Start_Up_Popup, "close popup 139",
                     "chooser open \"Choose Terrain\" initial \"terrain/TEST.mrm\" filter \"qmt "
                     "file (*.mrm)\" \"*.mrm\" ext \"MRM\" flags OFN_PATHMUSTEXIST" +
                         owner,
                     "  -> \"terrain/flat.mrm\"", saving, "close popup 139",
                     "chooser open \"Choose terrain\" initial \"terrain/TEST.mrm\" filter \"qmt "
                     "file (*.mrm)\" \"*.mrm\" ext \"MSN\" flags "
                     "OFN_PATHMUSTEXIST|OFN_FILEMUSTEXIST" +
                         owner,
                     "  -> \"terrain/flat.mrm\""}));
    // The terrain view's frame and, after F7, the object view's blue ground.
    Rgb_Image object, terrain;
    ASSERT_TRUE(Read_Png_Rgb(Path("object.png"), object));
    ASSERT_TRUE(Read_Png_Rgb(Path("terrain.png"), terrain));
    ASSERT_EQ(object.width, 640);
    ASSERT_EQ(object.height, 480);
    // The pixel at column 10, row 10, with three bytes to a pixel: (10 * 640 + 10) * 3 = 19230 is
    // its red byte, followed by green and blue.
    const size_t corner = (10 * 640 + 10) * 3;
    // Compared as a list of texts, so a failure prints all three colour parts together.
    EXPECT_EQ(Lines({std::to_string(object.rgb[corner]), std::to_string(object.rgb[corner + 1]),
                     std::to_string(object.rgb[corner + 2])}),
              (Lines{"0", "0", "255"}));
    // The same pixel must not be fully blue in the terrain view; otherwise the check above could
    // pass without F7 having switched anything.
    EXPECT_NE(terrain.rgb[corner + 2], 255);
    // Shutdown left nothing behind.
    EXPECT_EQ(Main_Terrain_View, nullptr);
    // These are globals of the test process, so a pointer left behind would reach the next session
    // run in it.
    EXPECT_EQ(Main_Configuration, nullptr);
    EXPECT_EQ(Texture_Directory, nullptr);
    EXPECT_EQ(Main_Font, nullptr);
    EXPECT_EQ(Current_Draw_List, nullptr);
}

TEST_F(Landshaper_Session, Load_World_And_Save_World_Write_The_Sample_World_Back_Unchanged) {
    Copy_Samples();
    int objects = 0, paths = 0;
    // The counters are only ever added to, so the script may press P just once. It does so after
    // the world is loaded and before it is saved.
    Probe = [&] {
        for (const List_Node* node = Main_Terrain_View->World_Object_List->Head; node;
             node = node->Next)
            ++objects;
        for (const List_Node* node = Main_Terrain_View->Path_List->Head; node; node = node->Next)
            ++paths;
    };
    // The world is loaded and saved under a second name, then a file that does not exist is chosen
    // for loading. The session goes on after that to a normal quit with status 0 and, as checked
    // below, without a message box.
    int status =
        Run("menu 40060\n"
            "choose \"ridge.wld\"\n"
            "frames 2\n"
            "key P\n"
            "menu 40061\n"
            "choose \"copy.wld\"\n"
            "menu 40060\n"
            "choose \"absent.wld\"\n"
            "menu 40064\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(report.Pooled_Objects_Left, 0);
    EXPECT_EQ(objects, 3);
    EXPECT_EQ(paths, 1);
    const std::string sample = dir.read("mission/ridge.wld");
    // An empty sample would make the comparison that follows prove nothing.
    ASSERT_FALSE(sample.empty());
    EXPECT_EQ(dir.read("mission/copy.wld"), sample);
    // The world's own terrain is a space terrain: saving asked nothing about it.
    EXPECT_TRUE(ui->Boxes().empty());
    Lines choosers;
    for (const std::string& line : Program_Lines())
        if (line.rfind("chooser", 0) == 0 || line.rfind("  ->", 0) == 0) choosers.push_back(line);
    // Three choosers, each followed by its answer, give six lines; the answers stand at the odd
    // indices.
    ASSERT_EQ(choosers.size(), 6u);
    EXPECT_EQ(choosers[1], "  -> \"mission/ridge.wld\"");
    EXPECT_EQ(choosers[3], "  -> \"mission/copy.wld\"");
}

// The shared state exists only while the session runs, since shutdown clears it, so it has to be
// examined from inside Probe.
TEST_F(Landshaper_Session, Start_Up_Sets_The_Programs_Shared_State_From_The_Configuration) {
    Copy_Samples();
    // If Probe were never called, its checks would be skipped without a failure; the flag shows
    // that it ran.
    bool probed = false;
    Probe = [&] {
        probed = true;
        // A failed ASSERT leaves only the lambda, not the test. It comes first because the lines
        // after it read through the pointer.
        ASSERT_NE(Main_Terrain_View, nullptr);
        EXPECT_EQ(Current_View, Main_Terrain_View);
        EXPECT_EQ(Current_Terrain, Main_Terrain_View->View_Terrain);
        EXPECT_EQ(Current_Draw_List, Main_Terrain_View->Draw_List);
        EXPECT_EQ(Current_Update_List, Main_Terrain_View->Update_List);
        EXPECT_EQ(Current_World_Object_List, Main_Terrain_View->World_Object_List);
        EXPECT_EQ(Main_Surface_Table, Main_Terrain_View->View_Surface_Table);
        EXPECT_EQ(Current_Script_Manager(), Main_Terrain_View->Current_Project);
        EXPECT_NE(Main_Font, nullptr);
        EXPECT_NE(Main_Camera, nullptr);
        EXPECT_STREQ(Texture_Directory->Directory(), "textures/");
        EXPECT_STREQ(Object_Directory->Directory(), "objects/");
        EXPECT_STREQ(Terrains_Directory(), "terrain/");
        EXPECT_STREQ(Textures_Directory(), "textures/");
        EXPECT_EQ(Script_Project_Directory(), "scripts/");
        EXPECT_EQ(Main_Configuration->Loaded, 1);
        EXPECT_TRUE(Is_Window(Main_Window()));
        EXPECT_TRUE(Main_Window()->Visible);
        EXPECT_EQ(Main_Window()->Client_Width, 640);
        EXPECT_EQ(Main_Window()->Client_Height, 480);
    };
    // The script has no quit command: reaching its end also ends the session with status 0.
    EXPECT_EQ(Run("key P\n"), 0);
    EXPECT_TRUE(probed);
    EXPECT_EQ(Current_Script_Manager(), nullptr) << "the project went with the terrain view";
}

TEST_F(Landshaper_Session, Without_A_Path_Block_Files_Are_Looked_Up_In_The_Working_Directory) {
    // The configuration gives the screen mode only, all on one line, and names no directories;
    // they are then empty strings rather than null.
    dir.write("lndshapr.cfg", "ScreenWidth 640 ScreenHeight 480 ScreenBpp 16\n");
    // Start-up loads these brush cursors from the objects directory, which here is the working
    // directory itself.
    for (const char* name : {"walk05.x", "flagpole.x"})
        fs::copy(fs::path(LS_SOURCE_DIR) / "samples" / "objects" / name, dir.path() / name);
    bool probed = false;
    Probe = [&] {
        probed = true;
        EXPECT_STREQ(Texture_Directory->Directory(), "");
        EXPECT_STREQ(Object_Directory->Directory(), "");
        EXPECT_STREQ(Terrains_Directory(), "");
    };
    EXPECT_EQ(Run("frames 2\nkey P\nmenu 57603\nchoose \"" + Path("here.mrm") + "\"\n"), 0);
    EXPECT_TRUE(probed);
    EXPECT_TRUE(fs::exists(dir.path() / "here.mrm"));
}

// Five frames are asked for before the close and a hundred after it. A total under 20 leaves room
// for a few extra frames and still shows that the last hundred were not drawn.
TEST_F(Landshaper_Session, Closing_The_Window_Ends_The_Loop_At_The_Next_Frame) {
    Copy_Samples();
    EXPECT_EQ(Run("frames 5\nclose\nframes 100\n"), 0);
    EXPECT_LT(report.Frames, 20);
    EXPECT_EQ(report.Pooled_Objects_Left, 0);
}

// One start-up that must fail, with the message boxes expected between the opening and the closing
// of the popup. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct Failed_Start {
    const char* name;
    const char* configuration;  // null: no file
    Lines boxes;
};

class Landshaper_Failed_Start : public Landshaper_Session,
                                public ::testing::WithParamInterface<Failed_Start> {};

TEST_P(Landshaper_Failed_Start, Shows_Its_Message_And_Ends_With_Status_1) {
    const Failed_Start& start = GetParam();
    // A null configuration leaves the file out altogether, which differs from writing an empty
    // one.
    if (start.configuration) dir.write("lndshapr.cfg", start.configuration);
    EXPECT_EQ(Run("frames 10\n"), 1);
    // The script asks for ten frames, yet the start-up fails before the first one. The objects
    // made up to that point must still be given back to their pools.
    EXPECT_FALSE(report.Started);
    EXPECT_EQ(report.Frames, 0);
    EXPECT_EQ(report.Pooled_Objects_Left, 0);
    Lines expected = {Start_Up_Popup};
    expected.insert(expected.end(), start.boxes.begin(), start.boxes.end());
    expected.push_back("close popup 139");
    EXPECT_EQ(Program_Lines(), expected);
    EXPECT_EQ(Main_Window(), nullptr) << "no window was shown";
    EXPECT_EQ(Main_Configuration, nullptr);
    EXPECT_EQ(Texture_Directory, nullptr);
}

// The box offers Cancel as well, but the script gives no answer, so the default is recorded.
const std::string Unknown_Mode =
    "box \"Tessel Error\" \"Resolution mode unknown\" MB_OKCANCEL owner none -> IDOK "
    "(unanswered, default)";

// The three mode cases each spoil one value: the width with 700, the depth with 8 bits at an
// otherwise named 1024 by 768, and the height with 500. All three must end in the same single
// message.
INSTANTIATE_TEST_SUITE_P(
    Starts, Landshaper_Failed_Start,
    ::testing::Values(
        Failed_Start{"Missing_Configuration",
                     nullptr,
                     {"box \"Error\" \"lndshapr.cfg not found.\" MB_OK owner none -> IDOK "
                      "(unanswered, default)",
                      "box \"Terrain Editing Tool - Beta Version 0.9\" \"Configuration File is "
                      "Missing\" MB_OK owner none -> IDOK (unanswered, default)"}},
        Failed_Start{"Width_Of_No_Mode", "ScreenWidth 700\n", {Unknown_Mode}},
        Failed_Start{
            "Depth_Of_No_Mode", "ScreenWidth 1024 ScreenHeight 768 ScreenBpp 8\n", {Unknown_Mode}},
        Failed_Start{"Height_Of_No_Mode", "ScreenHeight 500\n", {Unknown_Mode}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
