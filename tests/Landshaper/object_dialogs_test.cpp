// The object and team dialogs run as the designer runs them, through the menu and the headless
// backend: Find Object and Team List (148, 149) with their team and filter choices and the brush
// jumping onto the chosen object, Place Object (131) with its spins, resets, attributes and the
// end of the selection, Snap To Walkable Graph (166), and Team Strategies (154).
#include <gtest/gtest.h>

#include <string>

#include "Landshaper/brush.h"
#include "Landshaper/configuration.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/main_window.h"
#include "Landshaper/object_list_dialog.h"
#include "Landshaper/place_object_dialog.h"
#include "Landshaper/snap_to_graph_dialog.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/walk_graph_file.h"
#include "main_window_fixture.h"
#include "objects/unit.h"
#include "render/walk_graph.h"
#include "terrain/terrain.h"
#include "util/fileio.h"

namespace {

// Drives the object and team dialogs by scripted sessions and checks the units, the brush and the
// selection they act on. A test places units, opens a dialog by menu command or directly, feeds it
// steps, and reads the result from the transcript or from the live objects. The tests share editor
// state: the current brush's matrix, which Place overwrites, Selected_Object with its matrix copy,
// and Modeless_Dialog_Open. A unit must therefore be placed before the brush is given a position
// that matters, and selected before the Place Object dialog opens. Modeless dialogs are played
// after they open, while the Team Strategies answers are loaded beforehand.
class Object_Dialogs : public test_support::Main_Window_Test {
protected:
    // A unit of the sample definition placed on the ground at (x, z), of the team.
    Unit* Place(const char* definition, double x, double z, Keyword_Token team) {
        // The definition is a bare file name, so the search path is pointed at the objects
        // directory before the unit is constructed.
        Set_Path_Name(Main_Configuration->Objects_Path());
        auto* unit = new Unit(definition, 0, nullptr, 0);
        Matrix_4x3& brush = terrain_view->Current_Brush->Matrix;
        // Drop_Object is given no position, so the brush has to carry it. Only x and z are set;
        // the brush's height stays as it was.
        brush.m[3][0] = x, brush.m[3][2] = z;
        terrain_view->Drop_Object(unit);
        unit->Set_Team(team);
        unit->Release();  // the world's lists hold it
        // The caller gets a borrowed pointer: the creator's reference is already gone, so a test
        // that releases the unit would take away one belonging to the world's lists.
        return unit;
    }
    void Select(Unit* unit) {
        Release_Selected_Object();
        // The selection holds a reference of its own. It is taken here because ending the
        // selection, which the dialog does on closing, gives one back.
        unit->Add_Ref();
        Selected_Object = unit;
        // This copy is the pose the dialog's reset buttons return to, so it has to be taken before
        // the unit is moved.
        Selected_Object_Matrix = unit->Matrix;
    }
    bool Shows(const std::string& text) const {
        return (*ui)->Transcript_Text().find(text) != std::string::npos;
    }
    const Matrix_4x3& Brush_Matrix() const { return terrain_view->Current_Brush->Matrix; }
};

TEST_F(Object_Dialogs, Find_Object_Lists_A_Teams_Objects_By_Each_Filter_And_Moves_The_Brush) {
    Unit* walker = Place("walker.stf", 100, 50, WORLD_TOKEN_TEAM_1);
    Unit* tower = Place("tower.stf", 200, 60, WORLD_TOKEN_TEAM_2);
    Unit* lamp = Place("lamp.stf", 300, 70, WORLD_TOKEN_TEAM_2);
    walker->Set_AI_Name("Alpha");
    // The leading digit matters: the filter by AI name passes over such a name, so with Team_2
    // chosen neither the lamp nor the unnamed tower is listed.
    lamp->Set_AI_Name("9lives");
    lamp->Unit_Type_Token = WORLD_TOKEN_LIGHT_OBJECT;
    walker->User_Controlled = lamp->User_Controlled = 1;
    Matrix_4x3& brush = terrain_view->Current_Brush->Matrix;
    // Set after the three placements, which moved this same matrix. The position differs from the
    // tower's (200, 60), so a brush found there later must have been moved by the dialog.
    brush.m[3][0] = 10, brush.m[3][1] = 1, brush.m[3][2] = 20;
    Command(ID_FIND_OBJECT);
    EXPECT_EQ(Modeless_Dialog_Open, 1);
    // Each echo leaves a mark in the transcript ahead of a dump, which lets the checks below tell
    // the dumps apart. No_Team is chosen before the user controlled dump, so that list holds units
    // of both teams. The last steps choose row 1, counted from 0, which is the tower.
    Play(
        "dialog 148\ndump\nselect 1273 \"Team_2\"\necho \"team 2\"\ndump\n"
        "dmenu 40098\necho \"by AI name\"\ndump\nselect 1273 \"No_Team\"\n"
        "dmenu 40100\necho \"user controlled\"\ndump\ndmenu 40119\necho \"lights\"\ndump\n"
        "dmenu 40097\necho \"positions\"\ndump\nselect 1269 1\nclick 1\n");
    const std::string transcript = (*ui)->Transcript_Text();
    // True when the text begins after the mark and before the command that follows the mark's next
    // dump, so a match in a later dump does not count.
    auto after = [&](const std::string& mark, const std::string& text) {
        const size_t at = transcript.find(mark);
        // The 7 skips "> dump" and its line end, so the search finds the next command's prompt and
        // not the dump's own. When no command follows, find gives npos, the largest value, and the
        // window runs to the end.
        return at != std::string::npos && transcript.find(text, at) != std::string::npos &&
               transcript.find(text, at) < transcript.find("> ", transcript.find("> dump", at) + 7);
    };
    // The first dump precedes every mark, so the whole transcript is searched. The rows stand in
    // the order the units were placed.
    EXPECT_TRUE(
        Shows("list 1269 (3 lines)\n      \"walker.stf\"\n      \"tower.stf\"\n      "
              "\"lamp.stf\""))
        << transcript;
    EXPECT_TRUE(after("team 2", "list 1269 (2 lines)\n      \"tower.stf\"\n      \"lamp.stf\""))
        << transcript;
    EXPECT_TRUE(after("by AI name", "list 1269 (0 lines)")) << "no AI name of team 2 is a word";
    EXPECT_TRUE(after("user controlled", "list 1269 (2 lines)\n      \"User 0\"\n      \"User 1\""))
        << transcript;
    EXPECT_TRUE(after("lights", "list 1269 (1 lines)\n      \"(300.00,")) << transcript;
    EXPECT_TRUE(after("positions", "\"(200.00,")) << transcript;
    // "Move To": the brush stays on the chosen object.
    EXPECT_EQ(Open_Dialog(IDD_FIND_OBJECT), nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    // The brush takes the whole pose, the three axis rows as well as the position in row 3. The
    // values are copied, so they are compared exactly.
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Brush_Matrix().m[row][i], tower->Matrix.m[row][i]);

    // Cancel puts the brush back where it was when the dialog opened.
    Command(ID_TEAM_LISTS);
    // Move To left the brush at the tower, so that is the position remembered when this dialog
    // opens, and Escape must return there after another row was chosen.
    Play("dialog 149\nselect 1269 2\nescape\n");
    EXPECT_EQ(Brush_Matrix().m[3][0], tower->Matrix.m[3][0]);
    EXPECT_EQ(Brush_Matrix().m[3][2], tower->Matrix.m[3][2]);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
    Command(ID_TEAM_LISTS);
    Play("dialog 149\nselect 1269 2\ndump\nclick 2\n");
    EXPECT_EQ(Brush_Matrix().m[3][0], tower->Matrix.m[3][0]) << "the remembered position";
}

TEST_F(Object_Dialogs, Grab_And_Attributes_Hand_The_Object_To_The_Select_Brush) {
    Place("walker.stf", 100, 50, WORLD_TOKEN_TEAM_1);
    Unit* tower = Place("tower.stf", 200, 60, WORLD_TOKEN_TEAM_2);
    Command(ID_FIND_OBJECT);
    // The first click on 1008 comes before a row is chosen and must leave the dialog open, or the
    // select and the second click would have no dialog to act on.
    Play("dialog 148\nclick 1008\nselect 1269 1\nclick 1008\n");
    EXPECT_EQ(Open_Dialog(IDD_FIND_OBJECT), nullptr);
    EXPECT_EQ(terrain_view->Current_Brush, terrain_view->Brush_Of_Type(BRUSH_SELECT));
    EXPECT_EQ(Selected_Object, tower);
    EXPECT_EQ(Open_Dialog(IDD_PLACE_OBJECT), nullptr);

    // Grab left the tower selected. It is let go so that the second route, through the attributes
    // button, starts with nothing selected.
    Release_Selected_Object();
    Command(ID_FIND_OBJECT);
    // One session runs through two dialogs: button 1278 opens Place Object, and the steps after
    // "dialog 131" are answered there.
    Play("dialog 148\nselect 1269 1\nclick 1278\ndialog 131\ndump\nclick 1\n");
    EXPECT_TRUE(Shows("dialog 131 \"Place Object\"")) << (*ui)->Transcript_Text();
    EXPECT_EQ(Selected_Object, nullptr) << "the Place Object dialog ends the selection";
    EXPECT_EQ(Modeless_Dialog_Open, 0);
}

TEST_F(Object_Dialogs, Place_Object_Spins_The_Pose_In_Coarse_And_Fine_Steps_And_Resets_It) {
    Unit* walker = Place("walker.stf", 100, 50, WORLD_TOKEN_TEAM_1);
    Select(walker);
    // A copy, not a reference, since the unit's own matrix changes with the spins below.
    const Matrix_4x3 picked = walker->Matrix;
    Open_Place_Object_Dialog(window);
    // A coarse step is 0.1 and a fine one 0.01. Two coarse steps and one fine step on 1193 give 2
    // * 0.1 + 0.01 = 0.21 in x, and one fine step down on 1006 gives -0.01 in z. Box 1279 makes
    // the turning steps fine in the same way, 0.01 for 1008 and -0.01 for 1007.
    Play(
        "dialog 131\nspin 1193 up 2\ncheck 1280 on\nspin 1193 up\nspin 1006 down\n"
        "echo \"moved\"\ncheck 1279 on\nspin 1008 up\nspin 1007 down\n");
    EXPECT_NEAR(walker->Matrix.m[3][0], picked.m[3][0] + 0.21, 1e-9);
    EXPECT_NEAR(walker->Matrix.m[3][2], picked.m[3][2] - 0.01, 1e-9);
    double a = 0, b = 0, c = 0;
    walker->Get_Rotation_Angles(&a, &b, &c);
    EXPECT_NEAR(a, -0.01, 1e-12);
    EXPECT_NEAR(b, 0.01, 1e-12);
    // The turn is in the object's own frame and keeps its position.
    Matrix_4x3 turn, expected;
    turn.Set_Euler(0, 0.01, 0, Vector_3D{0, 0, 0});
    Matrix_4x3 before_turn = walker->Matrix;
    Play("spin 1008 up\n");
    // The turn comes first in the product, so it applies in the object's frame before the old
    // pose. With the old pose first, the turn would go about the world's axes and would also swing
    // the position around the origin.
    Matrix_Multiply(expected, turn, before_turn);
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(walker->Matrix.m[row][i], expected.m[row][i], 1e-12) << row << i;

    // The resets take the copy made when the object was picked; Set to Floor the ground.
    walker->Matrix.m[3][1] += 7;
    // Both buttons are needed: 1200 brings back the position, including the height raised by 7,
    // and 1199 the rotation.
    Play("click 1199\nclick 1200\n");
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(walker->Matrix.m[row][i], picked.m[row][i]);
    walker->Get_Rotation_Angles(&a, &b, &c);
    EXPECT_EQ(a + b + c, 0);
    walker->Matrix.m[3][1] = 99;
    Play("click 1201\nclick 1\n");
    double plane[4];
    // The reset has just restored x and z, so the ground is looked up at the picked position. The
    // plane is a result the call fills in and the test does not use.
    EXPECT_EQ(walker->Matrix.m[3][1],
              terrain_view->View_Terrain->Ground_Height(picked.m[3][0], 99, picked.m[3][2], plane));
    EXPECT_EQ(Selected_Object, nullptr);
}

TEST_F(Object_Dialogs, Place_Object_Stores_The_Attributes_On_OK) {
    Unit* walker = Place("walker.stf", 100, 50, WORLD_TOKEN_TEAM_1);
    walker->Set_AI_Name("Alpha");
    struct Case {
        const char* typed;
        const char* stored;
    };
    // The cases run in order on one unit and build on each other. "9lives" is refused and leaves
    // "Alpha", "Bravocharlie" is cut to its first eight characters, and an empty text leaves the
    // name stored by the case before.
    for (const Case& c :
         {Case{"9lives", "Alpha"}, Case{"Bravocharlie", "Bravocha"}, Case{"", "Bravocha"}}) {
        // OK ends the selection, so the unit has to be selected again for each round.
        Select(walker);
        Open_Place_Object_Dialog(window);
        Play(std::string("dialog 131\ntext 1266 \"") + c.typed + "\"\nclick 1\n");
        EXPECT_EQ(walker->Get_AI_Name(), c.stored) << c.typed;
    }
    Select(walker);
    Open_Place_Object_Dialog(window);
    Play(
        "dialog 131\ncheck 1222 on\nselect 1273 \"Team_3\"\nselect 1226 \"Turret_Object\"\n"
        "check 1263 on\ntext 1268 \"tower.grx\"\nclick 1\n");
    EXPECT_EQ(walker->User_Controlled, 1);
    EXPECT_EQ(walker->Team, WORLD_TOKEN_TEAM_3);
    EXPECT_EQ(walker->Unit_Type_Token, WORLD_TOKEN_TURRET_OBJECT);
    EXPECT_EQ(Selected_Object, nullptr);
    EXPECT_EQ(Modeless_Dialog_Open, 0);
}

TEST_F(Object_Dialogs, Snap_To_Graph_Moves_The_Object_Onto_A_Node_And_Cancel_Puts_It_Back) {
    Unit* walker = Place("walker.stf", 100, 50, WORLD_TOKEN_TEAM_1);
    // Without another object with a graph the dialog says so and closes.
    Select(walker);
    // This Place Object dialog stays open until the last click of the test, which is why the later
    // steps go on without another "dialog 131".
    Open_Place_Object_Dialog(window);
    Play("dialog 131\nclick 1217\nbox OK\n");
    ASSERT_EQ((*ui)->Boxes().size(), 1u);
    EXPECT_EQ((*ui)->Boxes()[0].text, "No Units with Walkable Graphs");
    EXPECT_EQ((*ui)->Boxes()[0].caption, "Snap To Graph");
    EXPECT_EQ(Open_Dialog(IDD_SNAP_TO_GRAPH), nullptr);
    EXPECT_EQ(Snap_Target(), nullptr);

    Unit* tower = Place("tower.stf", 300, 300, WORLD_TOKEN_TEAM_2);
    Walk_Graph graph;
    Set_Path_Name(Main_Configuration->Objects_Path());
    ASSERT_TRUE(Read_Walk_Graph_File("tower.grx", &graph));
    tower->Copy_Walk_Graph(&graph);
    // The tower has its copy by now, so the reference the local graph got from reading the file is
    // given back by hand, and the pointer is cleared so that it does not outlive that reference.
    if (graph.Reference_Model) graph.Reference_Model->Release();
    graph.Reference_Model = nullptr;
    // Node 1 is used below, so a graph with a single node has to stop the test here.
    ASSERT_GT(tower->Get_Walk_Graph()->Node_Count(), 1);

    // Moved a little, then snapped: the snap begins where it stands now.
    Play("spin 1193 up 3\nclick 1217\ndialog 166\nselect 1226 0\ndump\nselect 1273 1\n");
    // Three coarse steps took x from 100 to 100.3. The copy shows that opening the snap renews the
    // reset pose, which until then was the one from the selection.
    const Matrix_4x3 at_snap = Selected_Object_Matrix;
    EXPECT_NEAR(at_snap.m[3][0], 100.3, 1e-9);
    // The node's position is compared as it stands, without applying the tower's matrix.
    const Vector_3D node = tower->Get_Walk_Graph()->Nodes[1].Position;
    EXPECT_EQ(walker->Matrix.m[3][0], node.x);
    EXPECT_EQ(walker->Matrix.m[3][2], node.z);
    EXPECT_EQ(Brush_Matrix().m[3][0], node.x) << "the brush follows";
    EXPECT_TRUE(
        Shows("combo 1273 (" + std::to_string(tower->Get_Walk_Graph()->Node_Count()) + " lines)"))
        << (*ui)->Transcript_Text();
    Play("click 2\n");
    EXPECT_EQ(walker->Matrix.m[3][0], at_snap.m[3][0]) << "Cancel puts it back";
    EXPECT_EQ(Open_Dialog(IDD_SNAP_TO_GRAPH), nullptr);

    // After a snap with OK, Reset Position goes back to where the snap began.
    Play("click 1217\ndialog 166\nselect 1226 0\nselect 1273 0\nclick 1\nclick 1200\n");
    EXPECT_EQ(walker->Matrix.m[3][0], at_snap.m[3][0]);
    Play("click 1\n");
    EXPECT_EQ(Snap_Target(), nullptr);
}

TEST_F(Object_Dialogs, Team_Strategies_Store_Each_Shown_Team_And_Mark_Its_Slot) {
    Team_Slot* slot0 = terrain_view->Team_Config(0);
    Team_Slot* slot2 = terrain_view->Team_Config(2);
    slot0->Team_Number = -1;
    std::string error;
    // Dialog 154 runs inside the command, so its answers must be loaded first. Button 1221 and box
    // 1222 set strategy 2 and auto squad for team 0, the team shown at the start. Choosing Team_2
    // stores them, and OK stores strategy 1 for team 2.
    ASSERT_TRUE(
        (*ui)->Load_Session("dialog 154\ndump\nclick 1221\ncheck 1222 on\n"
                            "select 1273 \"Team_2\"\nclick 1220\nclick 1\n",
                            error));
    Command(ID_TEAM_STRATEGIES);
    EXPECT_EQ(slot0->Team_Number, 0) << "shown, so written to the world file";
    EXPECT_EQ(slot0->Strategy, 2);
    EXPECT_EQ(slot0->Auto_Squad, 1);
    EXPECT_EQ(slot2->Team_Number, 2);
    EXPECT_EQ(slot2->Strategy, 1);
    // Team 2 does not inherit the tick made for team 0: the box shows the values of the team
    // chosen.
    EXPECT_EQ(slot2->Auto_Squad, 0);
    EXPECT_TRUE(Shows("radio 1006 (o) \"Offensive\"")) << (*ui)->Transcript_Text();

    // Cancel keeps what the shown team had; a team left for another is stored.
    ASSERT_TRUE((*ui)->Load_Session("dialog 154\nclick 1006\nescape\n", error));
    Command(ID_TEAM_STRATEGIES);
    EXPECT_EQ(slot0->Strategy, 2);
    // Only while no tool dialog is open.
    const size_t lines = (*ui)->Transcript().size();
    // The flag alone stands for an open tool dialog. The command must then add no line to the
    // transcript.
    Modeless_Dialog_Open = 1;
    Command(ID_TEAM_STRATEGIES);
    EXPECT_EQ((*ui)->Transcript().size(), lines);
}

}  // namespace
