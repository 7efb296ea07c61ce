// The environment dialogs through the terrain window's menu and the headless backend: each
// dialog opened, its controls spun, checked, typed into and clicked by id, and the world's
// values and the dialog's texts checked after each step (fog, sun and clipping; the lights of
// "Light_Object" units; water; sky; the wire frame; the mission description and its script and
// library), with the one-tool-dialog-at-a-time interlock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Landshaper/brush.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/environment_dialog_resources.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/object_lights.h"
#include "Landshaper/world_keywords.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "main_window_fixture.h"
#include "objects/unit.h"
#include "platform/ui/dialog.h"
#include "platform/format.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "render/camera.h"
#include "render/d3d_view.h"
#include "render/Texture.h"
#include "render/light.h"
#include "terrain/sky.h"
#include "terrain/terrain.h"
#include "terrain/water.h"
#include "terrain/zone.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace {

using Lines = std::vector<std::string>;

// A step of a dialog script and the text a control shows after it.
struct Spin_Case {
    // One or more script lines without the leading "dialog" line, which Play_Cases puts in front.
    const char* steps;
    // The id of the control that shows the value, which is not the id of the spin button named in
    // the steps.
    int text;
    const char* shown;
};

// Drives the dialogs by script text and reads the results back from both the controls and the
// world. The water's settings are globals that outlive the fixture, so they are saved before each
// test and restored after it.
class Environment_Dialogs : public test_support::Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        saved_level = Water_Level, saved_tidal = Water_Tidal_Rate, saved_anim = Water_Anim_Rate;
        saved_alpha = Water_Alpha;
    }
    void TearDown() override {
        // Written straight to the globals and not through the Set_Water functions, which can hold
        // something other than the value they are given.
        Water_Level = saved_level, Water_Tidal_Rate = saved_tidal, Water_Anim_Rate = saved_anim;
        Water_Alpha = saved_alpha;
        Main_Window_Test::TearDown();
    }
    // The dialog is looked up by id on each call, so a test holds no window handle across steps
    // that close or reopen it.
    static std::string Text(int dialog, int control) {
        return Get_Dlg_Item_String(Open_Dialog(dialog), control);
    }
    static bool Checked(int dialog, int control) {
        return Is_Dlg_Button_Checked(Open_Dialog(dialog), control) == BST_CHECKED;
    }
    // Plays each case on the open dialog and checks the text it leaves.
    void Play_Cases(int dialog, const std::vector<Spin_Case>& cases) {
        // The cases share one open dialog and are not reset in between, so each starts from the
        // value that the one before it left. Moving or removing a case changes what the later ones
        // on the same control show.
        for (const Spin_Case& c : cases) {
            Play("dialog " + std::to_string(dialog) + "\n" + c.steps + "\n");
            EXPECT_EQ(Text(dialog, c.text), c.shown) << c.steps;
        }
    }
    // A unit of the world's lists at the point, of that type.
    Unit* Place_Unit(double x, double y, double z, Keyword_Token type) {
        // Like a loaded object, the unit is put in the world, unit and draw lists. Each takes its
        // own reference, and after the constructor's is released the lists alone keep the unit
        // alive. The returned pointer is good for as long as they do.
        Set_Path_Name(Object_Directory->Directory());
        auto* unit = new Unit("tower.stf", 0, nullptr, 0);
        unit->Matrix.m[3][0] = x, unit->Matrix.m[3][1] = y, unit->Matrix.m[3][2] = z;
        unit->Unit_Type_Token = type;
        for (Linked_List* list :
             {terrain_view->World_Object_List, terrain_view->Unit_List, terrain_view->Draw_List})
            Append_With_Reference(list, unit);
        unit->Release();
        return unit;
    }
    // Builds the path from the source directory, so a chosen file is found whatever the working
    // directory is.
    static std::string Sample(const char* name) {
        return std::string(LS_SOURCE_DIR) + "/samples/" + name;
    }
    // Reads the list of an open dialog from top to bottom. The dialog has to be open when this is
    // called, since its handle is taken once at the start.
    Lines List_Lines(int dialog, int id) const {
        Lines lines;
        HWND open = Open_Dialog(dialog);
        for (int i = 0; i < List_Get_Count(open, id); ++i)
            lines.push_back(List_Get_Text(open, id, i));
        return lines;
    }

    // The water's globals as they were before the test.
    float saved_level = 0, saved_tidal = 0, saved_anim = 0;
    uint8_t saved_alpha = 0;
};

TEST_F(Environment_Dialogs, Light_Parameters_Spins_Fog_Sun_And_Clipping_With_Their_Limits) {
    Fog_Settings fog;
    // 100.6 shows as "100", so the start distance is cut and not rounded. An intensity of 0.13
    // lies less than 20 steps of 0.01 above 0, so the spin down by 20 reaches the limit.
    fog.Start = 100.6f, fog.End = 900, fog.Intensity = 0.13f;
    // Red starts at the top of its byte, so a single step up shows the wrap.
    fog.Red = 255, fog.Green = 130, fog.Blue = 150, fog.Alpha = 200;
    terrain_view->Set_Fog(&fog);
    terrain_view->Clipping = 600;
    // The sun is set and read through Main_Camera below, which says something about the view only
    // if both are the same camera.
    ASSERT_EQ(Main_Camera, static_cast<Camera*>(terrain_view->Camera));
    // Ambient 0.5, diffuse 0.1, straight up, colour 250, 240, 230. Ambient starts at its upper
    // limit and diffuse at its lower one, so the first spin of each must leave it unchanged.
    Main_Camera->Set_Sun(0.5, 0.1, 0, 1, 0, 250, 240, 230);

    Command(ID_LIGHT_SOURCE);
    ASSERT_NE(Open_Dialog(IDD_LIGHT_PARAMETERS), nullptr);
    // This flag is the interlock: while it is set, the command for another tool dialog opens
    // nothing, as the water command below shows.
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    // The opening texts: the sun's colour and the clipping as decimals; the camera keeps the
    // sun's direction a little shorter than 1, so that straight up reads as 89.97 degrees.
    for (auto [control, shown] :
         std::vector<std::pair<int, const char*>>{{IDC_FOG_START_TEXT, "100"},
                                                  {IDC_FOG_END_TEXT, "900"},
                                                  {IDC_FOG_INTENSITY_TEXT, "0.13"},
                                                  {IDC_FOG_RED_TEXT, "255"},
                                                  {IDC_FOG_ALPHA_TEXT, "200"},
                                                  {IDC_AMBIENT_TEXT, "0.50"},
                                                  {IDC_DIFFUSE_TEXT, "0.10"},
                                                  {IDC_SUN_HORIZONTAL_TEXT, "0.00"},
                                                  {IDC_SUN_VERTICAL_TEXT, "89.97"},
                                                  {IDC_SUN_RED_TEXT, "250.00"},
                                                  {IDC_SUN_BLUE_TEXT, "230.00"},
                                                  {IDC_CLIPPING_TEXT, "600.00"}})
        EXPECT_EQ(Text(IDD_LIGHT_PARAMETERS, control), shown) << control;

    // One tool dialog at a time.
    Command(ID_WATER);
    EXPECT_EQ(Open_Dialog(IDD_WATER), nullptr);

    // The steps differ by control. The sun's angles move by 5 degrees: 0 down one is 355, back up
    // is 0, and 18 more make 90. The vertical angle goes from 89.97 to its limit of 90, and six
    // steps down leave 60. Ambient moves by 0.02, from 0.50 to 0.48. The sun's red goes from 250
    // over 255 to 0 in six steps.
    Play_Cases(IDD_LIGHT_PARAMETERS,
               {
                   {"spin 1007 up", IDC_FOG_RED_TEXT, "0"},  // a colour byte wraps
                   {"spin 1007 down", IDC_FOG_RED_TEXT, "255"},
                   {"spin 1193 down 200", IDC_FOG_START_TEXT, "0"},  // never below 0
                   {"spin 1005 up 3", IDC_FOG_END_TEXT, "903"},
                   {"spin 1006 down 20", IDC_FOG_INTENSITY_TEXT, "0.00"},  // within 0..1
                   {"spin 1006 up 2", IDC_FOG_INTENSITY_TEXT, "0.02"},
                   {"spin 1008 up 2", IDC_FOG_GREEN_TEXT, "132"},
                   {"spin 1009 down", IDC_FOG_BLUE_TEXT, "149"},
                   {"spin 1010 up", IDC_FOG_ALPHA_TEXT, "201"},
                   {"spin 1233 down", IDC_DIFFUSE_TEXT, "0.10"},  // within 0.1..1.0
                   {"spin 1233 up 30", IDC_DIFFUSE_TEXT, "1.00"},
                   {"spin 1232 up", IDC_AMBIENT_TEXT, "0.50"},  // within 0..0.5
                   {"spin 1232 down", IDC_AMBIENT_TEXT, "0.48"},
                   {"spin 1234 down", IDC_SUN_HORIZONTAL_TEXT, "355.00"},  // around the circle
                   {"spin 1234 up", IDC_SUN_HORIZONTAL_TEXT, "0.00"},
                   {"spin 1234 up 18", IDC_SUN_HORIZONTAL_TEXT, "90.00"},
                   {"spin 1235 up", IDC_SUN_VERTICAL_TEXT, "90.00"},  // within 0..90
                   {"spin 1235 down 6", IDC_SUN_VERTICAL_TEXT, "60.00"},
                   {"spin 1011 up 6", IDC_SUN_RED_TEXT, "0"},  // whole numbers once spun
                   {"spin 1013 down", IDC_SUN_BLUE_TEXT, "229"},
                   {"spin 1014 up 2", IDC_CLIPPING_TEXT, "602"},
               });
    // A spin leaves the other texts as they were.
    EXPECT_EQ(Text(IDD_LIGHT_PARAMETERS, IDC_SUN_GREEN_TEXT), "240.00");
    // 240 + 16 is 256, which wraps to 0. The text also changes from the opening form with decimals
    // to a whole number.
    Play_Cases(IDD_LIGHT_PARAMETERS, {{"spin 1012 up 16", IDC_SUN_GREEN_TEXT, "0"}});

    // Every spin reached the world.
    Fog_Settings now;
    // Read back from the view and not from the controls, which proves that the dialog passed its
    // values on.
    terrain_view->Get_Fog(&now);
    EXPECT_EQ(now.Start, 0);
    EXPECT_EQ(now.End, 903);
    EXPECT_NEAR(now.Intensity, 0.02, 1e-6);
    // The bytes are compared as int so that a failure prints numbers and not characters.
    EXPECT_EQ((std::vector<int>{now.Red, now.Green, now.Blue}), (std::vector<int>{255, 132, 149}));
    EXPECT_EQ(now.Alpha, 201);
    EXPECT_EQ(terrain_view->Clipping, 602);
    double ambient, diffuse, x, y, z;
    uint8_t red, green, blue;
    Main_Camera->Get_Sun(ambient, diffuse, x, y, z, red, green, blue);
    EXPECT_NEAR(ambient, 0.48, 1e-6);
    EXPECT_NEAR(diffuse, 1.0, 1e-6);
    // Horizontal 90 and vertical 60 degrees: (cos v cos h, sin v, sin h cos v).
    EXPECT_NEAR(x, 0, 1e-5);
    // With h = 90 and v = 60, y is sin 60 = 0.866 and z is sin 90 * cos 60 = 0.5, while x vanishes
    // with cos 90. The tolerance of 1e-5 also covers the slightly short direction that the camera
    // keeps.
    EXPECT_NEAR(y, std::sin(60 * 0.01745329), 1e-5);
    EXPECT_NEAR(z, std::cos(60 * 0.01745329), 1e-5);
    // Red and green both wrapped to 0, and blue went down one from 230.
    EXPECT_EQ((std::vector<int>{red, green, blue}), (std::vector<int>{0, 0, 229}));

    // Done closes the dialog and frees the interlock: another opens.
    Play("dialog 119\nclick 1\n");
    EXPECT_EQ(Open_Dialog(IDD_LIGHT_PARAMETERS), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    Command(ID_WATER);
    EXPECT_NE(Open_Dialog(IDD_WATER), nullptr);
}

TEST_F(Environment_Dialogs, Lights_Gives_A_Chosen_Light_Object_A_Light_And_Spins_It) {
    Unit* lamp = Place_Unit(10, 20, 30, WORLD_TOKEN_LIGHT_OBJECT);
    Place_Unit(50, 0, 50, WORLD_TOKEN_REGULAR_OBJECT);
    Unit* beacon = Place_Unit(-5.5, 1, 200, WORLD_TOKEN_LIGHT_OBJECT);
    beacon->Deactivate();  // deleted objects are not listed
    Place_Unit(1, 2, 3, WORLD_TOKEN_LIGHT_OBJECT);

    Command(ID_LIGHT_SETTINGS);
    ASSERT_NE(Open_Dialog(IDD_LIGHTS), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    EXPECT_EQ(List_Lines(IDD_LIGHTS, IDC_LIGHTS_LIST),
              (Lines{"( 10.00, 20.00, 30.00)", "(  1.00,  2.00,  3.00)"}));
    // With no line chosen there is no light to show, and the texts stand at zero.
    EXPECT_EQ(Text(IDD_LIGHTS, IDC_LIGHT_RED_TEXT), "0");
    EXPECT_EQ(Text(IDD_LIGHTS, IDC_LIGHT_RADIUS_TEXT), "0.00");
    // Without a chosen object a spin changes nothing.
    Play("dialog 155\nspin 1315 up\n");
    EXPECT_EQ(Text(IDD_LIGHTS, IDC_LIGHT_RED_TEXT), "0");
    // Listing an object does not give it a light, and neither does a spin without a choice. The
    // light is made when the line is selected.
    EXPECT_EQ(Find_Object_Light(lamp), nullptr);

    // Choosing the lamp puts the brush on it and gives it a light of the defaults.
    Play("dialog 155\nselect 1269 0\n");
    Point_Light* light = Find_Object_Light(lamp);
    ASSERT_NE(light, nullptr);
    // The light is tied to its unit through this pointer, by which later selections can find it
    // again.
    EXPECT_EQ(light->Followed, lamp);
    const Matrix_4x3& brush = terrain_view->Current_Brush->Matrix;
    EXPECT_EQ((std::vector<double>{brush.m[3][0], brush.m[3][1], brush.m[3][2]}),
              (std::vector<double>{10, 20, 30}));
    for (auto [control, shown] :
         std::vector<std::pair<int, const char*>>{{IDC_LIGHT_RED_TEXT, "255"},
                                                  {IDC_LIGHT_BLUE_TEXT, "255"},
                                                  {IDC_LIGHT_RADIUS_TEXT, "25.00"},
                                                  {IDC_LIGHT_INTENSITY_TEXT, "1.00"},
                                                  {IDC_LIGHT_UMBRA_TEXT, "45.00"},
                                                  {IDC_LIGHT_PENUMBRA_TEXT, "46.00"},
                                                  {IDC_LIGHT_START_TEXT, "0.00"},
                                                  {IDC_LIGHT_SPIN_TEXT, "0"}})
        EXPECT_EQ(Text(IDD_LIGHTS, control), shown) << control;

    // Most values wrap and do not stop. The radius moves by 0.5: 50 steps down take 25 to 0, one
    // more gives 100, one up gives 1, and three more 2.50. The umbra moves by 1, so 46 steps down
    // from 45 pass 0 and give 90. The penumbra is left at 50 by that and catches up at its own
    // next spin, which puts it one above the umbra, at 91.
    Play_Cases(IDD_LIGHTS,
               {
                   {"spin 1315 down", IDC_LIGHT_RED_TEXT, "254"},
                   {"spin 1306 up", IDC_LIGHT_GREEN_TEXT, "0"},
                   {"spin 1307 down 5", IDC_LIGHT_BLUE_TEXT, "250"},
                   {"spin 1319 down 50", IDC_LIGHT_RADIUS_TEXT, "0.00"},
                   {"spin 1319 down", IDC_LIGHT_RADIUS_TEXT, "100.00"},  // below 0: 100
                   {"spin 1319 up", IDC_LIGHT_RADIUS_TEXT, "1.00"},      // above 100: 1
                   {"spin 1319 up 3", IDC_LIGHT_RADIUS_TEXT, "2.50"},
                   {"spin 1323 up", IDC_LIGHT_INTENSITY_TEXT, "0.00"},    // above 1: 0
                   {"spin 1323 down", IDC_LIGHT_INTENSITY_TEXT, "1.00"},  // below 0: 1
                   {"spin 1323 down 2", IDC_LIGHT_INTENSITY_TEXT, "0.90"},
                   {"spin 1322 down", IDC_LIGHT_PENUMBRA_TEXT, "46.00"},  // wider than umbra
                   {"spin 1322 up 4", IDC_LIGHT_PENUMBRA_TEXT, "50.00"},
                   {"spin 1321 down 46", IDC_LIGHT_UMBRA_TEXT, "90.00"},  // below 0: 90
                   {"spin 1322 up", IDC_LIGHT_PENUMBRA_TEXT, "91.00"},
                   {"spin 1320 down", IDC_LIGHT_START_TEXT, "0.00"},
                   {"spin 1320 up 3", IDC_LIGHT_START_TEXT, "1.50"},
                   {"spin 1311 up 2", IDC_LIGHT_ON_TEXT, "2.00"},
                   {"spin 1312 down", IDC_LIGHT_OFF_TEXT, "0.00"},
                   {"spin 1313 down", IDC_LIGHT_SPIN_TEXT, "359"},  // below 0: 359
                   {"spin 1313 up", IDC_LIGHT_SPIN_TEXT, "0"},      // above 359: 0
                   {"spin 1313 up 7", IDC_LIGHT_SPIN_TEXT, "7"},
               });
    Light_Settings s;
    // The settings are read from the light itself, so they show that each spin was stored and not
    // just displayed.
    Get_Light_Settings(*light, s);
    EXPECT_EQ((std::vector<int>{s.Red, s.Green, s.Blue}), (std::vector<int>{254, 0, 250}));
    EXPECT_FLOAT_EQ(s.Radius, 2.5f);
    // 0.9 is reached in steps of 0.05, which have no exact float form, hence the tolerance.
    EXPECT_NEAR(s.Intensity, 0.9f, 1e-6);
    EXPECT_EQ(s.Umbra, 90.0f);
    EXPECT_EQ(s.Penumbra, 91.0f);
    EXPECT_EQ(s.Start, 1.5f);
    EXPECT_EQ(s.On, 2.0f);
    EXPECT_EQ(s.Spin, 7.0f);

    // A check box writes all three flags.
    Play("dialog 155\ncheck 1317 on\n");
    EXPECT_EQ((std::vector<int>{light->Spotlight, light->Animated, light->Rotation}),
              (std::vector<int>{0, 1, 0}));
    Play("dialog 155\ncheck 1316 on\ncheck 1317 off\ncheck 1318 on\n");
    EXPECT_EQ((std::vector<int>{light->Spotlight, light->Animated, light->Rotation}),
              (std::vector<int>{1, 0, 1}));

    // Choosing the lamp again shows its light and makes no second one.
    int lights = Main_Camera->Light_Count;
    Play("dialog 155\nselect 1269 1\nselect 1269 0\n");
    EXPECT_EQ(Main_Camera->Light_Count, lights + 1) << "one new light for the second lamp";
    EXPECT_EQ(Find_Object_Light(lamp), light);
    // The controls are filled from the chosen light: the radius and the spotlight check are those
    // set earlier, not the defaults that the other lamp has just shown.
    EXPECT_EQ(Text(IDD_LIGHTS, IDC_LIGHT_RADIUS_TEXT), "2.50");
    EXPECT_TRUE(Checked(IDD_LIGHTS, IDC_LIGHT_SPOTLIGHT));

    // The Filter menu's commands change nothing here; Done closes.
    Play("dialog 155\ndmenu 40096\n");
    // Both lamps stay listed, although the same kind of command would narrow an object list
    // elsewhere.
    EXPECT_EQ(List_Lines(IDD_LIGHTS, IDC_LIGHTS_LIST).size(), 2u);
    Play("dialog 155\nclick 1\n");
    EXPECT_EQ(Open_Dialog(IDD_LIGHTS), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
}

TEST_F(Environment_Dialogs,
       Water_Parameters_Passes_Each_Spin_To_The_Water_And_Browses_Its_Texture) {
    ASSERT_NE(Water_Material, nullptr);
    // The test puts its own cache in this global and leaves null behind, so it has to be null on
    // entry or another owner's cache would be lost.
    ASSERT_EQ(Texture_Directory, nullptr);
    std::string textures = Sample("textures/");
    // The cache loads through Load_Texture from the samples, so the texture chosen below can
    // really be found and loaded.
    Texture_Directory = new Directory_Cache(textures.c_str(), Load_Texture);
    // Alpha starts at the top of its range and the tidal rate at 0.5, so one step takes each
    // beyond what the water will hold.
    Set_Water_Level(12.5f), Set_Water_Alpha(255), Set_Water_Tidal_Rate(0.5f);
    Set_Water_Anim_Rate(0.25f);
    Water_Material->Set_Texture_File_Name("qm44sa1.bmp");
    Command(ID_WATER);
    ASSERT_NE(Open_Dialog(IDD_WATER), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    EXPECT_EQ(Text(IDD_WATER, IDC_WATER_LEVEL_TEXT), "12.50");
    EXPECT_EQ(Text(IDD_WATER, IDC_WATER_ALPHA_TEXT), "255");
    EXPECT_EQ(Text(IDD_WATER, IDC_WATER_TIDAL_TEXT), "0.50");
    EXPECT_EQ(Text(IDD_WATER, IDC_WATER_ANIMATION_TEXT), "0.25");
    EXPECT_EQ(Text(IDD_WATER, IDC_WATER_TEXTURE), "qm44sa1.bmp");

    // The text shows the value passed; the water keeps its own limits.
    Play_Cases(IDD_WATER, {
                              {"spin 1009 up 2", IDC_WATER_LEVEL_TEXT, "14.50"},
                              {"spin 1010 up", IDC_WATER_ALPHA_TEXT, "256"},
                              {"spin 1011 down", IDC_WATER_TIDAL_TEXT, "-0.50"},
                              {"spin 1012 up", IDC_WATER_ANIMATION_TEXT, "0.35"},
                          });
    // The level is held as shown, but the text and the water part ways where a limit is passed:
    // alpha shows 256 and is held as 0, and the tidal rate shows -0.50 and is held as 0. The
    // dialog's text is therefore no proof of the water's value.
    EXPECT_EQ(Get_Water_Level(), 14.5f);
    EXPECT_EQ(Get_Water_Alpha(), 0);
    EXPECT_EQ(Get_Water_Tidal_Rate(), 0.0f);
    EXPECT_NEAR(Get_Water_Anim_Rate(), 0.35f, 1e-6);

    // "Browse...": the chosen texture becomes the water's and is loaded.
    Play("dialog 130\nclick 1272\nchoose \"" + Sample("textures/sand.bmp") + "\"\n");
    // The chooser returns a full path, but the material keeps just the file name, which is looked
    // up in the texture directory.
    EXPECT_STREQ(Water_Material->Texture_File_Name, "sand.bmp");
    EXPECT_EQ(Text(IDD_WATER, IDC_WATER_TEXTURE), "sand.bmp");
    EXPECT_NE(Water_Material->Loaded_Texture, nullptr);
    // A cancelled choice keeps the name.
    Play("dialog 130\nclick 1272\nchoose cancel\nclick 1\n");
    // After a cancelled choice the name and the loaded texture both stay, so the dialog must not
    // drop the old texture before it knows that there is a new one.
    EXPECT_STREQ(Water_Material->Texture_File_Name, "sand.bmp");
    EXPECT_NE(Water_Material->Loaded_Texture, nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    // The material is global and outlives the test. Its reference to the texture is given up while
    // the cache that supplied it still exists, and the directory pointer is then set back to the
    // null that the test started with.
    Release_Reference(Water_Material->Loaded_Texture);
    delete Texture_Directory;
    Texture_Directory = nullptr;
}

TEST_F(Environment_Dialogs, Sky_Parameters_Rebuilds_The_Sky_At_OK_Even_Unchanged) {
    Format_Buffer(terrain_view->Sky_Texture_Name, sizeof terrain_view->Sky_Texture_Name, "none");
    Format_Buffer(terrain_view->Sky_Geometry_Name, sizeof terrain_view->Sky_Geometry_Name, "none");
    // Kept for comparison of the address alone: OK replaces the sky, so the object behind this
    // pointer must not be used afterwards.
    Sky* before = terrain_view->World_Sky;
    std::string error;
    // The dialog is modal, so Command returns only after it has closed. Its steps have to be
    // loaded beforehand, whereas the modeless dialogs are driven by Play after they open.
    ASSERT_TRUE((*ui)->Load_Session("dialog 129\nclick 1\n", error)) << error;
    Command(ID_SKY);
    EXPECT_NE(terrain_view->World_Sky, nullptr);
    EXPECT_NE(terrain_view->World_Sky, before);
    EXPECT_STREQ(terrain_view->Sky_Texture_Name, "none");
    const Lines& lines = (*ui)->Transcript();
    // The search starts from the heading of this dialog, so the control line looked for next
    // cannot be one from an earlier part of the transcript.
    auto at = std::find(
        lines.begin(), lines.end(),
        "dialog 129 \"Sky Parameters\" modal owner \"" + std::string(EDITOR_TITLE) + "\"");
    // Stops here if the heading is missing, since the next search begins at this position.
    ASSERT_NE(at, lines.end());
    EXPECT_NE(std::find(at, lines.end(), "  edit 1007 \"none\" read-only"), lines.end());

    // Both choosers name the sky's files.
    ASSERT_TRUE((*ui)->Load_Session("dialog 129\nclick 1194\nchoose \"" +
                                        Sample("textures/sand.bmp") + "\"\nclick 1195\nchoose \"" +
                                        Sample("objects/tower.x") + "\"\nclick 1\n",
                                    error))
        << error;
    Command(ID_SKY);
    // As with the water's texture, the path is cut off and the bare file name is stored.
    EXPECT_STREQ(terrain_view->Sky_Texture_Name, "sand.bmp");
    EXPECT_STREQ(terrain_view->Sky_Geometry_Name, "tower.x");
}

TEST_F(Environment_Dialogs, View_Port_Settings_WireFrame_Inverts_The_Terrain_And_Every_Patch) {
    Terrain* terrain = terrain_view->View_Terrain;
    ASSERT_NE(terrain->Terrain_Zone, nullptr);
    // The first and the last patch stand for the whole zone: a loop that starts late or stops
    // early would miss one of them.
    Terrain_Patch* first = terrain->Terrain_Zone->Patch(0);
    Terrain_Patch* last = terrain->Terrain_Zone->Patch(ZONE_PATCH_COUNT - 1);
    // Taken before the dialog opens, since the box inverts these values and does not set them to a
    // fixed 0 or 1.
    int wire = terrain->Wireframe, flag = first->No_Texture;
    Command(ID_VIEW_EDIT);
    ASSERT_NE(Open_Dialog(IDD_VIEW_PORT), nullptr);
    EXPECT_FALSE(Checked(IDD_VIEW_PORT, IDC_VIEW_ELEVATION_RATINGS));
    Play("dialog 151\ncheck 1276 on\ncheck 1277 on\n");  // these change nothing
    EXPECT_EQ(terrain->Wireframe, wire);
    Play("dialog 151\ncheck 1278 on\n");
    // The inversion is bitwise: 0 becomes -1, not 1. A second inversion gives back the exact
    // starting value, which is why switching the box off restores both flags whatever they were.
    EXPECT_EQ(terrain->Wireframe, ~wire);
    EXPECT_EQ(first->No_Texture, ~flag);
    EXPECT_EQ(last->No_Texture, ~flag);
    Play("dialog 151\ncheck 1278 off\nclick 1\n");
    EXPECT_EQ(terrain->Wireframe, wire);
    EXPECT_EQ(first->No_Texture, flag);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
}

TEST_F(Environment_Dialogs, Mission_Description_Takes_Texts_As_Typed_And_The_Game_Type_Bits) {
    Format_Buffer(terrain_view->Mission_Name, sizeof terrain_view->Mission_Name, "Ridge");
    Format_Buffer(terrain_view->Mission_Description_File,
                  sizeof terrain_view->Mission_Description_File, "ridge_brief.txt");
    // 0x43 in all: the two lowest game types are on, and 0x40 belongs to no check box, so OK has
    // to carry it over.
    terrain_view->Mission_Type = 0x40 | 0x3;  // a bit above the six stays
    std::string error;
    // Opening fills both fields without losing either; Cancel does nothing.
    ASSERT_TRUE((*ui)->Load_Session("dialog 164\nclick 2\nclick 1\n", error)) << error;
    // Blocks until the loaded steps have ended the dialog. The click on 2 leaves it open, so the
    // click on 1 is what ends it, and the transcript records the result 1.
    Command(ID_MISSION_DESCRIPTION);
    EXPECT_STREQ(terrain_view->Mission_Name, "Ridge");
    EXPECT_STREQ(terrain_view->Mission_Description_File, "ridge_brief.txt");
    const Lines& lines = (*ui)->Transcript();
    // The boxes mirror the bits: 0x1 is set and shows "Mass Warfare" checked, while 0x4 is clear
    // and leaves "Duel" unchecked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  check 1340 [x] \"Mass Warfare\""),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  check 1342 [ ] \"Duel\""), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "end dialog 164 -> 1"), lines.end());

    // Longer than the name can be: 70 characters are typed and the first 59 are kept.
    std::string long_name(70, 'n');
    ASSERT_TRUE((*ui)->Load_Session("dialog 164\ntext 1328 \"" + long_name +
                                        "\"\ntext 1329 \"dune.txt\"\n"
                                        "check 1340 off\ncheck 1342 on\ncheck 1339 on\nclick 1\n",
                                    error))
        << error;
    Command(ID_MISSION_DESCRIPTION);
    EXPECT_EQ(std::string(terrain_view->Mission_Name), long_name.substr(0, 59));
    EXPECT_STREQ(terrain_view->Mission_Description_File, "dune.txt");
    // From 0x43, box 1340 clears 0x1, box 1342 sets 0x4 and box 1339 sets 0x20, which gives 0x66.
    // Bits 0x2 and 0x40 were not touched and stay.
    EXPECT_EQ(terrain_view->Mission_Type, 0x40 | 0x2 | 0x4 | 0x20);
}

TEST_F(Environment_Dialogs, Mission_Script_And_Library_Are_Chosen_From_The_Project_Or_Reset) {
    Script_Manager* project = Current_Script_Manager();
    ASSERT_NE(project, nullptr);
    // The order matters: the dialog lists the scripts as they were added, so the steps below
    // select "ridge" as 0, "patrol" as 1 and "1st_wave" as 2.
    for (const char* name : {"ridge", "patrol", "1st_wave"}) {
        auto* script = new Script(name);
        project->Add_Script(script);
        script->Release();
    }
    // This is a separate object from the project's script of the same name, so the dialog can mark
    // the current one only by comparing names.
    terrain_view->Mission_Script = new Script("patrol");
    std::string error;
    ASSERT_TRUE((*ui)->Load_Session("dialog 147\nselect 1265 0\nclick 1\n", error)) << error;
    Command(ID_MISSION_SCRIPT);
    // A reference, not a copy: the search for the library dialog further down also sees the lines
    // that later commands have added.
    const Lines& lines = (*ui)->Transcript();
    auto at = std::find(
        lines.begin(), lines.end(),
        "dialog 147 \"Assign Mission Script\" modal owner \"" + std::string(EDITOR_TITLE) + "\"");
    ASSERT_NE(at, lines.end());
    EXPECT_NE(std::find(at, lines.end(), "    * \"patrol\""), lines.end()) << "the current one";
    ASSERT_NE(terrain_view->Mission_Script, nullptr);
    EXPECT_STREQ(terrain_view->Mission_Script->Name, "ridge");

    // A name that does not begin with a letter is not taken; Cancel keeps what there is.
    ASSERT_TRUE((*ui)->Load_Session("dialog 147\nselect 1265 2\nclick 1\n", error)) << error;
    // The library is chosen in the same dialog 147 as the script, with another caption. The
    // command decides which of the two members receives the choice.
    Command(ID_MISSION_LIBRARY);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "dialog 147 \"Assign Mission Library\" modal owner \"" +
                            std::string(EDITOR_TITLE) + "\""),
              lines.end());
    // OK on "1st_wave" closes the dialog without an assignment, so the library is still null and
    // the Cancel case after it starts from the same state.
    EXPECT_EQ(terrain_view->Mission_Library, nullptr);
    ASSERT_TRUE((*ui)->Load_Session("dialog 147\nselect 1265 1\nclick 2\n", error)) << error;
    Command(ID_MISSION_LIBRARY);
    EXPECT_EQ(terrain_view->Mission_Library, nullptr);
    ASSERT_TRUE((*ui)->Load_Session("dialog 147\nselect 1265 1\nclick 1\n", error)) << error;
    Command(ID_MISSION_LIBRARY);
    // The same line as in the cancelled run, now confirmed with OK, so the button alone makes the
    // difference.
    ASSERT_NE(terrain_view->Mission_Library, nullptr);
    EXPECT_STREQ(terrain_view->Mission_Library->Name, "patrol");

    // Reset clears the mission script at once and leaves the dialog open without a selection.
    ASSERT_TRUE((*ui)->Load_Session("dialog 147\nclick 1008\nclick 1\n", error)) << error;
    Command(ID_MISSION_SCRIPT);
    // The click on 1 that follows Reset finds no selection and assigns nothing, so the script
    // stays null. The library is untouched, which shows that Reset clears just the member its
    // dialog was opened for.
    EXPECT_EQ(terrain_view->Mission_Script, nullptr);
    EXPECT_STREQ(terrain_view->Mission_Library->Name, "patrol");
}

}  // namespace
