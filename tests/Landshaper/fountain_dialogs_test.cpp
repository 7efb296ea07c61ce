// The Fountain brush and the fountain dialogs as the designer uses them: a click on free ground
// places a fountain (the first with its dialog, later ones copying it), a click near one opens
// its dialog, a right click removes one (closing its dialog first); Fountain Object (157) fills
// and stores a fountain and turns it; Add Unit To Fountain (161) with its limits and messages;
// Fountain Settings (156) and Define Fountain Unit (158).
#include <gtest/gtest.h>

#include <string>

#include "Landshaper/editor_input.h"
#include "Landshaper/fountain_brush.h"
#include "Landshaper/fountain_settings_dialog.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/terrain_view.h"
#include "main_window_fixture.h"
#include "objects/fountain.h"
#include "objects/fountain_system.h"
#include "platform/ui/dialog.h"
#include "render/d3d_view.h"
#include "util/keyword_tables.h"

namespace {

class Fountain_Dialogs : public test_support::Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        Command(ID_BRUSH_FOUNTAIN);
        brush = dynamic_cast<Fountain_Brush*>(terrain_view->Current_Brush);
        system = terrain_view->Fountains;
        Mouse_Held = Mouse_Pressed = 0;
    }
    void TearDown() override {
        Close_Fountain_Dialog();
        Mouse_Held = Mouse_Pressed = 0;
        Main_Window_Test::TearDown();
    }
    void Step() { brush->Handle_Input(0, terrain_view->View_Terrain, terrain_view->Camera); }
    // The brush at (x, z), then a press of the button for two frames and a frame after it.
    void Click_At(double x, double z, uint32_t button = MOUSE_LEFT_BIT) {
        brush->Matrix.m[3][0] = x, brush->Matrix.m[3][2] = z;
        Mouse_Held |= button;
        Step(), Step();
        Mouse_Held &= ~button;
        Step();
    }
    int Count() const { return test_support::List_Count(&system->Fountains); }
    Fountain* Fountain_At(int i) const {
        List_Node* node = system->Fountains.Head;
        while (node && i--) node = node->Next;
        return node ? static_cast<Fountain*>(node->Item) : nullptr;
    }

    Fountain_Brush* brush = nullptr;
    FountainSystem* system = nullptr;
};

TEST_F(Fountain_Dialogs, Clicks_Place_Open_And_Remove_Fountains) {
    ASSERT_NE(brush, nullptr);
    Step();  // the latches clear in the first frame with the buttons up
    Click_At(100, 100);
    ASSERT_EQ(Count(), 1) << "one fountain for a held button";
    Fountain* first = Fountain_At(0);
    EXPECT_EQ(first->Get_Team(), WORLD_TOKEN_NO_TEAM);
    EXPECT_EQ(brush->Last_Fountain, first);
    EXPECT_EQ(Fountain_Dialog_Fountain, first);
    ASSERT_NE(Open_Dialog(IDD_FOUNTAIN_OBJECT), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    Play(
        "dialog 157\ntext 1007 \"7\"\ntext 1325 \"North gate\"\nselect 1273 \"Team_1\"\n"
        "click 1220\nclick 1\n");
    EXPECT_EQ(Open_Dialog(IDD_FOUNTAIN_OBJECT), nullptr);
    EXPECT_EQ(Fountain_Dialog_Fountain, nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    EXPECT_EQ(first->Get_Max_Output(), 7);

    // Less than 4 units away (the larger of the two distances) opens its dialog...
    Click_At(103.9, 97);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(Fountain_Dialog_Fountain, first);
    Play("dialog 157\nescape\n");
    // ...at 4 units a new fountain takes the first one's settings, with no dialog.
    Click_At(104, 100);
    ASSERT_EQ(Count(), 2);
    Fountain* copy = Fountain_At(1);
    EXPECT_EQ(Fountain_Dialog_Fountain, nullptr);
    EXPECT_STREQ(copy->Get_Name(), "North gate");
    EXPECT_EQ(copy->Get_Team(), WORLD_TOKEN_TEAM_1);
    EXPECT_EQ(copy->Get_Spawn_Mode(), 1);
    EXPECT_EQ(copy->Get_Position().x, 104);
    EXPECT_EQ(brush->Last_Fountain, first);

    // A right click must be less than 2 units away.
    Click_At(106, 100, MOUSE_RIGHT_BIT);
    EXPECT_EQ(Count(), 2);
    Click_At(105.5, 100, MOUSE_RIGHT_BIT);
    EXPECT_EQ(Count(), 1);
    // Removing the fountain whose dialog is open closes the dialog first.
    Click_At(100, 100);
    ASSERT_EQ(Fountain_Dialog_Fountain, first);
    Click_At(100, 101, MOUSE_RIGHT_BIT);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Fountain_Dialog_Fountain, nullptr);
    EXPECT_EQ(Open_Dialog(IDD_FOUNTAIN_OBJECT), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    EXPECT_STREQ(brush->Last_Fountain->Get_Name(), "North gate") << "still readable";
    // Later clicks on free ground still copy the first fountain.
    Click_At(500, 500);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(Fountain_At(0)->Get_Max_Output(), 7);
}

TEST_F(Fountain_Dialogs, Fountain_Object_Fills_Stores_And_Turns_The_Fountain) {
    Step();
    Click_At(200, 200);
    Fountain* fountain = Fountain_At(0);
    ASSERT_NE(fountain, nullptr);
    Play("dialog 157\ndump\nspin 1009 up\nspin 1010 up 2\nspin 1011 down\n");
    const std::string transcript = (*ui)->Transcript_Text();
    for (const char* shown :
         {"edit 1007 \"0\"", "edit 1324 \"1\"", "edit 1326 \"4\"", "edit 1012 \"400.0000\"",
          "edit 1014 \"580.0000\"", "check 1222 [x] \"Homogeneous\"",
          "check 1276 [x] \"Invisible Spawn\"", "radio 1006 (o) \"Smart\"",
          "check 1262 [ ] \"Scripted\""})
        EXPECT_NE(transcript.find(shown), std::string::npos) << shown << "\n" << transcript;
    // Rot X (1009) turns the second angle, Rot Y (1010) the first, at once.
    double a = 0, b = 0, c = 0;
    fountain->Get_Rotation(&a, &b, &c);
    EXPECT_NEAR(a, 0.2, 1e-12);
    EXPECT_NEAR(b, 0.1, 1e-12);
    EXPECT_NEAR(c, -0.1, 1e-12);
    Play("click 1199\n");
    fountain->Get_Rotation(&a, &b, &c);
    EXPECT_EQ(a + b + c, 0);
    // Scripted without a script chosen: everything but the script is stored.
    Play(
        "text 1324 \"3\"\ntext 1326 \"40\"\ntext 1012 \"12.5\"\ntext 1014 \"9x\"\n"
        "check 1222 off\nclick 1221\ntext 1325 \"\"\ncheck 1262 on\nclick 1\n");
    EXPECT_EQ(fountain->Get_Batch_Size(), 3);
    EXPECT_EQ(fountain->Get_Max_Living(), 16) << "the setter's limit";
    EXPECT_EQ(fountain->Min_Magic, 12.5f);
    EXPECT_EQ(fountain->Kill_Distance, 9.0f);
    uint32_t flags = 0;
    EXPECT_EQ(*fountain->Get_Flags(&flags), FOUNTAIN_FLAG_INVISIBLE_SPAWN);
    EXPECT_EQ(fountain->Get_Spawn_Mode(), 2);
    EXPECT_EQ(fountain->Get_Name(), nullptr);
    EXPECT_EQ(fountain->Get_Script(), nullptr);
}

TEST_F(Fountain_Dialogs, Add_Unit_To_Fountain_Lists_The_Loadables_And_Keeps_Its_Limits) {
    ASSERT_TRUE(system->Add_Loadable(false, "walker.stf", nullptr, WORLD_TOKEN_REGULAR_OBJECT));
    ASSERT_TRUE(system->Add_Loadable(false, "tower.stf", "guard", WORLD_TOKEN_TURRET_OBJECT));
    Step();
    Click_At(200, 200);
    Fountain* fountain = Fountain_At(0);
    Play(
        "dialog 157\nclick 1008\ndialog 161\nclick 1278\nbox OK\nclick 1008\nbox OK\n"
        "select 1327 1\nclick 1278\nselect 1327 0\nclick 1278\nselect 1327 1\nclick 1278\n"
        "dump\nselect 1328 0\nclick 1008\ndump\nclick 1\nclick 1\n");
    const std::vector<Headless_Box>& boxes = (*ui)->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "You must first select a unit from the \"Defined Units\" List");
    EXPECT_EQ(boxes[0].caption, "Fountain System Error");
    EXPECT_EQ(boxes[1].text, "You must first select a unit from the \"Currently Selected\" List");
    const std::string transcript = (*ui)->Transcript_Text();
    EXPECT_NE(transcript.find("list 1327 (2 lines)\n      \"walker.stf\\tRegular_Object\\t\"\n"
                              "      \"tower.stf\\tTurret_Object\\tguard\""),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("list 1328 (2 lines)\n      \"tower.stf"), std::string::npos)
        << "an index already held is not added again\n"
        << transcript;
    // Deleting the first moved the last into its place.
    ASSERT_EQ(fountain->Get_Load_Index_Count(), 1);
    EXPECT_EQ(fountain->Get_Load_Index(0), 0);

    // The seventeenth unit is refused with the limit in the message.
    for (int i = 2; i < 17; ++i) system->Add_Loadable(false, "walker.stf", nullptr, 70);
    for (int i = 1; i < 16; ++i) fountain->Add_Load_Index(i);
    ASSERT_EQ(fountain->Get_Load_Index_Count(), 16);
    Click_At(200, 200);
    Play(
        "dialog 157\nclick 1008\ndialog 161\nselect 1327 16\nclick 1278\nbox OK\nclick 1\n"
        "escape\n");
    ASSERT_EQ((*ui)->Boxes().size(), 3u);
    EXPECT_EQ((*ui)->Boxes()[2].text, "Number of units exceeds max value of 16");
    EXPECT_EQ(fountain->Get_Load_Index_Count(), 16);
}

TEST_F(Fountain_Dialogs, Fountain_Settings_And_Define_Fountain_Unit) {
    std::string error;
    ASSERT_TRUE(
        (*ui)->Load_Session("dialog 156\ndump\ncheck 1222 on\ntext 1007 \"0\"\n"
                            "text 1324 \"12.7\"\nclick 1\n",
                            error));
    Command(ID_FOUNTAIN_SETTINGS);
    EXPECT_TRUE(system->Active);
    EXPECT_EQ(system->Max_Living, 1) << "0 is stored as 1";
    EXPECT_EQ(system->Pop_Limit, 12);
    EXPECT_NE((*ui)->Transcript_Text().find("edit 1007 \"4\""), std::string::npos);
    ASSERT_TRUE((*ui)->Load_Session("dialog 156\ntext 1007 \"40\"\nclick 1\n", error));
    Command(ID_FOUNTAIN_SETTINGS);
    EXPECT_EQ(system->Max_Living, 16);
    EXPECT_EQ(Modeless_Dialog_Open, 0);

    ASSERT_TRUE((*ui)->Load_Session(
        "dialog 156\nclick 1008\ndialog 158\ndump\ntext 1007 \"walker.stf\"\n"
        "select 1226 \"Turret_Object\"\nclick 1278\ntext 1007 \"\"\nclick 1278\nbox OK\n"
        "click 1\nclick 1\n",
        error));
    Command(ID_FOUNTAIN_SETTINGS);
    ASSERT_EQ(system->Get_Loadable_Count(), 1);
    EXPECT_STREQ(system->Get_Loadable(0)->Definition_File, "walker.stf");
    EXPECT_EQ(system->Get_Loadable(0)->Object_Type, WORLD_TOKEN_TURRET_OBJECT);
    EXPECT_FALSE(system->Get_Loadable(0)->Script_File.has_value());
    ASSERT_EQ((*ui)->Boxes().size(), 1u) << "no file: refused";
    EXPECT_EQ((*ui)->Boxes()[0].text, "Max Limit Reached");
    EXPECT_EQ((*ui)->Boxes()[0].caption, "Fountain System Error");

    // The 65th unit type.
    for (int i = 1; i < FOUNTAIN_MAX_LOADABLES; ++i)
        system->Add_Loadable(false, "x.stf", nullptr, 70);
    ASSERT_TRUE(
        (*ui)->Load_Session("dialog 156\nclick 1008\ndialog 158\n"
                            "text 1007 \"walker.stf\"\nclick 1278\nbox OK\nclick 1\nclick 1\n",
                            error));
    Command(ID_FOUNTAIN_SETTINGS);
    EXPECT_EQ(system->Get_Loadable_Count(), FOUNTAIN_MAX_LOADABLES);
    ASSERT_EQ((*ui)->Boxes().size(), 2u);
    EXPECT_EQ((*ui)->Boxes()[1].text, "Max Limit Reached");
}

}  // namespace
