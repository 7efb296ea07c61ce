// The menus of the terrain window and the object view as tables, and their commands: the
// terrain files, the textures of the Texture brush with dialog 135, the normals and walkable-
// graph switches, the brushes, the script project, the object view's object, the views'
// windows, and the commands whose features come later, which do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/menu_commands.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "main_window_fixture.h"
#include "objects/world_lists.h"
#include "platform/keyboard.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "render/material.h"
#include "terrain/terrain.h"
#include "terrain/terrain_file.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// A menu as "Pop-up: item (id), item (id) ..." lines; separators are "-", grayed items "~".
Lines Menu_Outline(int id) {
    // The loaded menu belongs to this function, which destroys it once the text is built. An
    // unknown id yields no lines, so the caller's comparison fails without a null menu being read.
    HMENU menu = Load_Menu(id);
    Lines lines;
    if (!menu) return lines;
    for (const Menu_Item_Template& popup : menu->Items) {
        std::string line = popup.text + ":";
        for (const Menu_Item_Template& item : popup.items) {
            // A separator adds only its dash, without an id. An item adds its text with the
            // ampersands left in, a tilde when grayed, and its id: a grayed "Objectives" with id
            // 40102 becomes " Objectives~ 40102".
            if (item.flags & MF_SEPARATOR) line += " -";
            else
                line += " " + item.text + (item.flags & MF_GRAYED ? "~" : "") + " " +
                        std::to_string(item.id);
        }
        lines.push_back(line);
    }
    Destroy_Menu(menu);
    return lines;
}

TEST(Landshaper_Menus, The_Terrain_Window_Menu_In_Its_Order) {
    // There is no fixture here to register the menus, so the test does it before loading one.
    Register_Landshaper_Resources();
    EXPECT_EQ(
        Menu_Outline(109),
        (Lines{
            "&File: Save Terrain 57603 New Terrain 57600 Load Terrain 40002 Space Terrain 40115 - "
            "&New World 40065 &Load World 40060 &Save World 40061 Export Binary 40132 - Import "
            "40048 E&xit 40064",
            "&Textures: &Load 40047 Load &From List 40076",
            "Te&rrain Features: &Water 40052 &Sky 40053 &Apply Filter 40077 - &Update Normals "
            "40078 Show &Normals 40079 &Reset Normals 40081 - Set &Light Source 40051 - Find "
            "&Object 40093 &View Edit 40116 - Fountain Settings 40124 Mission Description 40133 "
            "Show Walkable Graphs 40140",
            "&Brushes: &Select 40073 &Elevator 40054 &Gaussian 40055 S&mooth 40056 &Texture "
            "40057 &Fixed Height 40072 &Cluster Selection 40082 Surface &Quality 40083 "
            "&Randomized Object Placement 40084 P&ath 40085 Pat&h Animation 40118 Fountain 40125 "
            "Poly 40126 - Brush &Parameters 40058 - Cance&l 40059",
            "&Scripting: Load &Project 40086 Set Mission &Script 40112 Set Mission &Library 40113",
            "T&eams: Strategies 40120 Objectives~ 40102 Lists 40114",
            "&Windows: &Objects 40063 Particle System 40128",
            "Lights: Settings 40121",
        }));
}

TEST(Landshaper_Menus, The_Object_View_Menu_In_Its_Order) {
    Register_Landshaper_Resources();
    // The order is the menu's own and not that of the ids: 40138 stands before 40137.
    EXPECT_EQ(Menu_Outline(128),
              (Lines{"Object: Load 40037 Create New~ 40050",
                     "Walkable: Create From X 40135 Load 40136 Edit Current 40138 Save 40137 "
                     "Clear 40139",
                     "Windows: Terrain Window 40062"}));
}

class Menu_Commands : public test_support::Main_Window_Test {
protected:
    // Textures are read from the samples directory. The base set-up runs first, and TearDown
    // undoes things in the reverse order.
    void SetUp() override {
        Main_Window_Test::SetUp();
        Set_Terrain_Directories("", (std::string(LS_SOURCE_DIR) + "/samples/textures/").c_str());
    }
    // The directories are global settings that outlive a test, so they are emptied for the next
    // one before the views go.
    void TearDown() override {
        Set_Terrain_Directories("", "");
        Set_Script_Project_Directory("");
        Main_Window_Test::TearDown();
    }
    // Looked up on each call, so no test holds a terrain pointer across a command.
    Terrain* terrain() const { return terrain_view->View_Terrain; }
    std::string In_Dir(const char* name) const { return (dir->path() / name).string(); }
    // The boxes add up over the whole test, one "caption: text" line for each, so a later check
    // also sees the earlier ones.
    Lines Box_Texts() const {
        Lines texts;
        for (const Headless_Box& box : (*ui)->Boxes())
            texts.push_back(box.caption + ": " + box.text);
        return texts;
    }
};

// The space terrain comes first so that New Terrain has a flag to clear, and the height of 50
// gives it something to wipe: a fresh zone is flat at 10.
TEST_F(Menu_Commands, New_And_Space_Terrain_Make_A_New_Zone) {
    Zone* before = terrain()->Terrain_Zone;
    terrain()->Set_Height_At(100, 100, 50);
    Command(ID_SPACE_TERRAIN);
    EXPECT_EQ(terrain()->Space, 1);
    Command(ID_NEW_TERRAIN);
    EXPECT_EQ(terrain()->Space, 0);
    EXPECT_NE(terrain()->Terrain_Zone, before);
    EXPECT_FLOAT_EQ(terrain()->Vertex_Height_At(100, 0, 100), 10.0f) << "flat again";
}

TEST_F(Menu_Commands, Save_Terrain_Then_Load_It_Back_Restores_The_Heights) {
    terrain()->Set_Height_At(512, 512, 77);
    (*ui)->Answer_Next_Chooser(In_Dir("hill.mrm"));
    // The chooser's answer is queued before the command because the command asks for the file
    // while it runs.
    Command(ID_SAVE_TERRAIN);
    ASSERT_TRUE(fs::exists(dir->path() / "hill.mrm"));
    // The terrain takes the bare file name, without the directory that was chosen.
    EXPECT_STREQ(terrain()->Name, "hill.mrm");
    Command(ID_NEW_TERRAIN);
    // Without this step the final 77 could simply be the height that was never lost.
    EXPECT_FLOAT_EQ(terrain()->Vertex_Height_At(512, 0, 512), 10.0f);
    (*ui)->Answer_Next_Chooser(In_Dir("hill.mrm"));
    Command(ID_LOAD_TERRAIN);
    EXPECT_FLOAT_EQ(terrain()->Vertex_Height_At(512, 0, 512), 77.0f);
    // The text after << is built only when the check fails, that is when at least one box exists,
    // so index 0 is valid.
    EXPECT_TRUE(Box_Texts().empty()) << Box_Texts()[0];
    // 40038 is the same save without a menu item.
    fs::remove(dir->path() / "hill.mrm");
    (*ui)->Answer_Next_Chooser(In_Dir("hill.mrm"));
    // The first file was removed, so finding it again shows that this command wrote it.
    Command(ID_SAVE_TERRAIN_AGAIN);
    EXPECT_TRUE(fs::exists(dir->path() / "hill.mrm"));
}

TEST_F(Menu_Commands, A_Terrain_That_Cannot_Be_Saved_Is_Reported) {
    // A space terrain is what makes the save fail here. The report gives the file name without its
    // directory.
    Command(ID_SPACE_TERRAIN);
    (*ui)->Answer_Next_Chooser(In_Dir("space.mrm"));
    Command(ID_SAVE_TERRAIN);
    EXPECT_EQ(Box_Texts(),
              (Lines{std::string(EDITOR_TITLE) + ": Unable to open file \"space.mrm\" for save."}));
    EXPECT_FALSE(fs::exists(dir->path() / "space.mrm"));
    // The failing path, too, has to leave no status window behind.
    EXPECT_EQ(Status_Window(), nullptr);
}

TEST_F(Menu_Commands, A_Failed_Load_Or_Import_Leaves_The_Terrain_As_It_Was) {
    terrain()->Set_Name("kept.mrm");
    terrain()->Set_Height_At(64, 64, 33);
    // The zone and the texture list are compared by address: a failed load must not replace them,
    // not even with equal copies. A loader therefore has to know that the file is good before it
    // gives up the old data.
    Zone* zone = terrain()->Terrain_Zone;
    Texture_List* textures = terrain()->Textures;
    // The text is neither a terrain nor an importable file, so the same file serves both commands.
    dir->write("broken.mrm", "not a terrain");
    for (unsigned id : {ID_LOAD_TERRAIN, ID_IMPORT_TERRAIN}) {
        (*ui)->Answer_Next_Chooser(In_Dir("broken.mrm"));
        Command(id);
        EXPECT_EQ(terrain()->Terrain_Zone, zone);
        EXPECT_EQ(terrain()->Textures, textures);
        EXPECT_STREQ(terrain()->Name, "kept.mrm");
        EXPECT_FLOAT_EQ(terrain()->Vertex_Height_At(64, 0, 64), 33.0f);
    }
    // One box for each of the two commands. This has to hold before the first box is read below.
    ASSERT_EQ((*ui)->Boxes().size(), 2u);
    EXPECT_NE((*ui)->Boxes()[0].text.find("broken.mrm"), std::string::npos);
    // Cancelled: nothing at all.
    (*ui)->Cancel_Next_Chooser();
    Command(ID_LOAD_TERRAIN);
    // Still the two boxes from above, so cancelling is not reported as an error.
    EXPECT_EQ((*ui)->Boxes().size(), 2u);
}

TEST_F(Menu_Commands, Loading_A_Texture_Twice_Reuses_Its_Material) {
    for (int i = 0; i < 2; ++i) {
        (*ui)->Answer_Next_Chooser(std::string(LS_SOURCE_DIR) + "/samples/textures/grass.bmp");
        Command(ID_LOAD_TEXTURE);
    }
    // The second load finds the material by its texture name and appends nothing. The brush is
    // still given that material, so loading a known texture also selects it.
    ASSERT_EQ(terrain()->Textures->Count, 1);
    Material* grass = terrain()->Textures->At(0);
    EXPECT_STREQ(grass->Texture_File_Name, "grass.bmp");
    EXPECT_NE(grass->Loaded_Texture, nullptr) << "read from the textures directory";
    EXPECT_EQ(terrain_view->Brush_Of_Type(BRUSH_TEXTURE)->Footprint_Material, grass);
    (*ui)->Answer_Next_Chooser(std::string(LS_SOURCE_DIR) + "/samples/textures/rock.bmp");
    Command(ID_LOAD_TEXTURE);
    EXPECT_EQ(terrain()->Textures->Count, 2);
    EXPECT_STREQ(terrain_view->Brush_Of_Type(BRUSH_TEXTURE)->Footprint_Material->Texture_File_Name,
                 "rock.bmp");
}

// The names t0.bmp, t1.bmp and so on all differ from sand.bmp, so the load cannot reuse a material
// and has to ask for a new place. The refusal must also leave the brush with the material it had.
TEST_F(Menu_Commands, A_Full_Texture_List_Takes_No_New_Texture) {
    for (int i = 0; i < TEXTURE_LIST_MAX; ++i) {
        auto* material = new Material();
        material->Set_Texture_File_Name(("t" + std::to_string(i) + ".bmp").c_str());
        terrain()->Textures->Append(material);
        // The list holds its own reference, so the one from the creation is given up here and the
        // material lives on in the list.
        material->Release();
    }
    Material* before = terrain_view->Brush_Of_Type(BRUSH_TEXTURE)->Footprint_Material;
    (*ui)->Answer_Next_Chooser(std::string(LS_SOURCE_DIR) + "/samples/textures/sand.bmp");
    Command(ID_LOAD_TEXTURE);
    EXPECT_EQ(terrain()->Textures->Count, TEXTURE_LIST_MAX);
    EXPECT_EQ(terrain_view->Brush_Of_Type(BRUSH_TEXTURE)->Footprint_Material, before);
    EXPECT_EQ(Box_Texts(), (Lines{std::string(EDITOR_TITLE) +
                                  ": The terrain holds 56 textures already; \"sand.bmp\" is not "
                                  "added."}));
}

TEST_F(Menu_Commands, Load_From_List_Without_Textures_Says_So) {
    Command(ID_TEXTURE_FROM_LIST);
    EXPECT_EQ(Box_Texts(), (Lines{"Notification: There are no textures loaded"}));
}

TEST_F(Menu_Commands, The_Texture_List_Dialog_Shows_Each_Name_Once_And_Gives_The_Choice) {
    // Returns the material after releasing it; the pointer stays good as long as the list holds
    // its reference.
    auto add = [&](const char* name) {
        auto* material = new Material();
        material->Set_Texture_File_Name(name);
        terrain()->Textures->Append(material);
        material->Release();
        return material;
    };
    add("rock.bmp");
    Material* grass = add("grass.bmp");
    // A second material with the same name: the terrain now holds three textures, but the dialog
    // lists two lines.
    add("rock.bmp");
    std::string error;
    ASSERT_TRUE((*ui)->Load_Session("dialog 135\nselect 1215 1\nclick 1\n", error)) << error;
    Command(ID_TEXTURE_FROM_LIST);
    EXPECT_EQ(terrain_view->Brush_Of_Type(BRUSH_TEXTURE)->Footprint_Material, grass);
    const Lines& lines = (*ui)->Transcript();
    auto at = std::find(lines.begin(), lines.end(),
                        "dialog 135 \"Select Texture From List\" modal owner \"" +
                            std::string(EDITOR_TITLE) + "\"");
    // The four lines after this one are read next, which would run past the end if the heading
    // were missing.
    ASSERT_NE(at, lines.end());
    // This is the dialog as it opens, before the script acts: the first line is selected and the
    // edit field shows its name.
    EXPECT_EQ(Lines(at + 1, at + 5), (Lines{"  list 1215 (2 lines)", "    * \"rock.bmp\"",
                                            "      \"grass.bmp\"", "  edit 1007 \"rock.bmp\""}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "end dialog 135 -> 1"), lines.end());

    // Cancel keeps the brush's texture.
    ASSERT_TRUE((*ui)->Load_Session("dialog 135\nselect 1215 0\nclick 2\n", error)) << error;
    // The script selects rock.bmp before it clicks button 2, so a dialog that applied a selection
    // at once, without waiting for button 1, would fail the next check.
    Command(ID_TEXTURE_FROM_LIST);
    EXPECT_EQ(terrain_view->Brush_Of_Type(BRUSH_TEXTURE)->Footprint_Material, grass);
}

TEST_F(Menu_Commands, Show_Normals_And_Walkable_Graphs_Toggle_With_Their_Check_Marks) {
    HMENU menu = Get_Menu(window);
    Command(ID_SHOW_NORMALS);
    // These switches go between 0 and 1, unlike the wire-frame words, which go between 0 and -1.
    EXPECT_EQ(terrain()->Show_Normals, 1);
    EXPECT_TRUE(Get_Menu_State(menu, ID_SHOW_NORMALS) & MF_CHECKED);
    Command(ID_SHOW_WALKABLE_GRAPHS);
    EXPECT_EQ(Show_Walkable_Graphs, 1);
    EXPECT_TRUE(Get_Menu_State(menu, ID_SHOW_WALKABLE_GRAPHS) & MF_CHECKED);
    // The marks stay while the views take turns.
    Key(VK_F7);
    Key(VK_F7);
    // The menu is asked for again because F7 changes the one the window shows. A mark must survive
    // that exchange, or it would no longer agree with the switch.
    EXPECT_TRUE(Get_Menu_State(Get_Menu(window), ID_SHOW_NORMALS) & MF_CHECKED);
    Command(ID_SHOW_NORMALS);
    Command(ID_SHOW_WALKABLE_GRAPHS);
    EXPECT_EQ(terrain()->Show_Normals, 0);
    EXPECT_EQ(Show_Walkable_Graphs, 0);
    EXPECT_FALSE(Get_Menu_State(Get_Menu(window), ID_SHOW_NORMALS) & MF_CHECKED);
    EXPECT_FALSE(Get_Menu_State(Get_Menu(window), ID_SHOW_WALKABLE_GRAPHS) & MF_CHECKED);
}

TEST_F(Menu_Commands, Each_Brush_Item_Chooses_Its_Brush_Type) {
    const std::pair<unsigned, int> items[] = {
        {ID_BRUSH_SELECT, BRUSH_SELECT},
        {ID_BRUSH_ELEVATOR, BRUSH_ELEVATOR},
        {ID_BRUSH_GAUSSIAN, BRUSH_GAUSSIAN},
        {ID_BRUSH_SMOOTH, BRUSH_SMOOTH},
        {ID_BRUSH_TEXTURE, BRUSH_TEXTURE},
        {ID_BRUSH_FIXED_HEIGHT, BRUSH_FIXED_HEIGHT},
        {ID_BRUSH_CLUSTER_SELECTION, BRUSH_CLUSTER_SELECTION},
        {ID_BRUSH_SURFACE_QUALITY, BRUSH_SURFACE_QUALITY},
        {ID_BRUSH_PATH, BRUSH_PATH},
        {ID_BRUSH_PATH_ANIMATION, BRUSH_PATH_ANIMATION},
        {ID_BRUSH_FOUNTAIN, BRUSH_FOUNTAIN},
        {ID_BRUSH_POLY, BRUSH_POLY},
    };
    // The type and the brush are checked separately because they are two globals that a command
    // has to change together.
    for (auto [id, type] : items) {
        Command(id);
        EXPECT_EQ(Current_Brush_Type, type) << id;
        EXPECT_EQ(terrain_view->Current_Brush, terrain_view->Brush_Of_Type(type)) << id;
    }
    // Object placement needs an object in the object view: the brush stays, the type is kept.
    Command(ID_BRUSH_RANDOM_PLACEMENT);
    EXPECT_EQ(Current_Brush_Type, BRUSH_OBJECT_PLACEMENT);
    // The poly brush is the last row of the table and so is still current. From here on the type
    // and the current brush disagree, so neither may be derived from the other.
    EXPECT_EQ(terrain_view->Current_Brush, terrain_view->Brush_Of_Type(BRUSH_POLY));
    Command(ID_BRUSH_CANCEL);
    EXPECT_EQ(Current_Brush_Type, BRUSH_OBJECT_PLACEMENT);
}

TEST_F(Menu_Commands, Brush_Parameters_Opens_The_Current_Brush_Dialog_In_The_Terrain_View) {
    // The recorder has to be in its slot before the brush is chosen, since choosing makes whatever
    // the slot holds current.
    test_support::Recording_Brush* smooth = Record_Brush(BRUSH_SMOOTH);
    Command(ID_BRUSH_SMOOTH);
    Command(ID_BRUSH_PARAMETERS);
    EXPECT_EQ(smooth->Dialogs, 1);
    Key(VK_F7);
    Command(ID_BRUSH_PARAMETERS);
    EXPECT_EQ(smooth->Dialogs, 1) << "not from the object view";
}

TEST_F(Menu_Commands, Load_Project_Installs_A_New_Manager_And_Drops_The_Mission_Scripts) {
    dir->write("scripts/none.prj", "Source_Files\n{\n}\n");
    // The trailing slash matters: the file name is added straight onto this text, as the path in
    // the error message below shows.
    Set_Script_Project_Directory(In_Dir("scripts/").c_str());
    // Both scripts are handed to the view, and loading a project has to clear the pointers as well
    // as drop the scripts.
    terrain_view->Mission_Script = new Script("mission.o");
    terrain_view->Mission_Library = new Script("library.o");
    Script_Manager* before = terrain_view->Current_Project;
    (*ui)->Answer_Next_Chooser(In_Dir("scripts/none.prj"));
    Command(ID_LOAD_PROJECT);
    ASSERT_NE(terrain_view->Current_Project, before);
    EXPECT_EQ(Current_Script_Manager(), terrain_view->Current_Project);
    // The manager is named after the full path that was chosen, although the file is looked up by
    // its last part only.
    EXPECT_EQ(std::string(terrain_view->Current_Project->Name), In_Dir("scripts/none.prj"));
    EXPECT_EQ(terrain_view->Mission_Script, nullptr);
    EXPECT_EQ(terrain_view->Mission_Library, nullptr);
    EXPECT_TRUE(Box_Texts().empty());
    // The project is looked up by its name in the Script directory: one elsewhere is reported,
    // and its empty manager is current.
    dir->write("elsewhere.prj", "Source_Files\n{\n}\n");
    (*ui)->Answer_Next_Chooser(In_Dir("elsewhere.prj"));
    Command(ID_LOAD_PROJECT);
    EXPECT_EQ(Current_Script_Manager(), terrain_view->Current_Project);
    EXPECT_EQ(std::string(terrain_view->Current_Project->Name), In_Dir("elsewhere.prj"));
    // The chosen file does exist. The message names the path that was tried: the Script directory
    // followed by the last part of the choice.
    EXPECT_EQ(Box_Texts(), (Lines{"Error: " + In_Dir("scripts/elsewhere.prj") + " not found."}));
}

TEST_F(Menu_Commands, Object_Load_Shows_A_Unit_At_The_Origin_Of_The_Object_View) {
    // The walker is loaded second, so its name below shows that a new object replaces the one on
    // view.
    for (const char* name : {"tower.stf", "walker.stf"}) {
        (*ui)->Answer_Next_Chooser(std::string(LS_SOURCE_DIR) + "/samples/objects/" + name);
        Command(ID_OBJECT_LOAD);
    }
    Scene_Object* shown = object_view->Viewed_Object;
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->Name, "walker.stf");
    EXPECT_EQ(test_support::List_Count(object_view->World_Object_List), 1) << "the tower went";
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(shown->Matrix.m[3][axis], 0);
    // With the unit at the origin the centre of its world sphere has the same height as that of
    // its local one. Equality shows that the world sphere was worked out for this position.
    EXPECT_DOUBLE_EQ(shown->World_Sphere[1], shown->Local_Sphere[1]);
}

// These commands change the window and its menu but leave Current_View alone, whereas F7 changes
// them together. The menu on show therefore does not tell which view is current.
TEST_F(Menu_Commands, The_Window_Items_Show_A_View_Without_Making_It_Current) {
    Command(ID_OBJECT_WINDOW);
    EXPECT_EQ(Shown_Menu(), OBJECT_MENU);
    EXPECT_EQ(Current_View, terrain_view);
    Command(ID_TERRAIN_WINDOW);
    EXPECT_EQ(Shown_Menu(), TERRAIN_MENU);
}

TEST_F(Menu_Commands, Exit_Posts_The_Quit_Message) {
    Command(ID_EXIT);
    MSG posted;
    // Exit only queues the message; the program goes on until its message loop takes it.
    ASSERT_TRUE(Take_Queued_Message(posted));
    EXPECT_EQ(posted.message, WM_QUIT);
}

TEST_F(Menu_Commands, Commands_Without_Their_Feature_Yet_Do_Nothing) {
    // Boxes, choosers and dialogs all leave lines in the transcript, so an unchanged length rules
    // them out together. The last id, 12345, stands for a command the program does not know.
    size_t lines = (*ui)->Transcript().size();
    for (unsigned id :
         {ID_NEW_WORLD, ID_TEAM_OBJECTIVES, ID_PARTICLE_SYSTEM, ID_GRAPH_CLEAR, 12345u})
        Command(id);
    EXPECT_EQ((*ui)->Transcript().size(), lines) << "no box, chooser or dialog";
    EXPECT_EQ(Current_View, terrain_view);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    MSG posted;
    // An empty queue shows that an unknown command does not end up as a quit either.
    EXPECT_FALSE(Take_Queued_Message(posted));
}

}  // namespace
