// The object, path and path animation brushes in whole editor sessions on a copy of the
// samples: towers placed, picked, cloned, turned, dragged and deleted with the Select brush;
// patches flagged with the Cluster Selection brush and towers scattered over them with a fixed
// seed and density; a path laid with the mouse, given curves, edited and previewed; a tower
// animated along it and its keys saved. Each session saves the world, which is compared with
// a golden text (set LS_UPDATE_GOLDEN=1 to write them afresh, then read them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Landshaper/cluster_flag.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/main_window.h"
#include "Landshaper/terrain_view.h"
#include "platform/random.h"
#include "render/animation_file.h"
#include "render/animation_track.h"
#include "main_window_fixture.h"
#include "session_fixture.h"

namespace {

// Differs from the golden file of that name (or, with LS_UPDATE_GOLDEN=1, writes it afresh).
void Expect_Golden(const std::string& text, const char* name) {
    const std::string path = std::string(LS_SOURCE_DIR) + "/tests/Landshaper/world_golden/" + name;
    if (const char* update = std::getenv("LS_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden text " << path;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << "the text differs from " << path;
}

using test_support::List_Count;

class Object_Brush_Session : public test_support::Landshaper_Session_Test {
protected:
    void SetUp() override {
        Landshaper_Session_Test::SetUp();
        Copy_Samples();
        Force_Rand_Seed(40);
    }
    void TearDown() override {
        Clear_Forced_Rand_Seed();
        Landshaper_Session_Test::TearDown();
    }
    // Runs the script, then saves the world under that name (not the terrain) and quits;
    // answers the saved text. The session ends well, leaves no object behind and shows no
    // message.
    std::string Run_And_Save_World(const std::string& script, const std::string& world) {
        EXPECT_EQ(Run(script + "menu 40061\nchoose \"" + world + "\"\nchoose cancel\nmenu 40064\n"),
                  0);
        EXPECT_EQ(report.Pooled_Objects_Left, 0);
        EXPECT_TRUE(ui->Boxes().empty());
        return dir.read("mission/" + world);
    }
};

// The camera follows the brush: the object under the brush is seen at (320, 260).
TEST_F(Object_Brush_Session, Towers_Are_Placed_Picked_Turned_Cloned_Dragged_And_Deleted) {
    std::vector<const void*> selected;
    Probe = [&] { selected.push_back(Selected_Object); };
    const std::string world = Run_And_Save_World(
        "frames 2\n"
        "key F7\nmenu 40037\nchoose \"tower.stf\"\nkey F7\n"  // the object view's tower
        "menu 40073\n"                                        // the Select brush
        "key down LEFT\nframes 10\nkey up LEFT\n"
        "key F8\nframes 1\n"  // tower A at (21, 10, 10), selected; Place Object closed
        "dialog 131\nescape\n"
        "key P\n"
        // Tower B further on, deleted with the right button at once.
        "key down LEFT\nframes 39\nkey up LEFT\n"
        "key F8\nframes 1\ndialog 131\nescape\n"
        "mouse down right 320 240\nframes 1\nmouse up right 320 240\nframes 1\n"
        "key P\n"
        // Back over A, which Alt+Ctrl picks.
        "key down RIGHT\nframes 39\nkey up RIGHT\n"
        "mouse move 320 260\n"
        "key down MENU\nkey down CONTROL\nframes 1\nkey up CONTROL\nkey up MENU\n"
        "mouse move 320 240\nframes 1\n"
        "key P\n"
        // Ctrl with the pointer 100 pixels left of the centre turns A 1 degree a frame.
        "key down CONTROL\nmouse move 220 240\nframes 9\nkey up CONTROL\n"
        "mouse move 320 240\nframes 1\n"
        // Holding the left button clones A once; the mouse then drags the clone along z.
        "mouse down left 320 240\nframes 3\nmouse up left 320 240\nframes 1\n"
        "key P\n"
        "mouse move 320 140\nframes 4\nmouse move 320 240\nframes 1\n"
        // Shift turns the clone about its second and third angles, 0.5 degree a frame.
        "key down SHIFT\nmouse move 270 190\nframes 3\nkey up SHIFT\n"
        "mouse move 320 240\nframes 1\n",
        "objects.wld");
    ASSERT_EQ(selected.size(), 4u);
    EXPECT_NE(selected[0], nullptr) << "F8 selects the placed tower";
    EXPECT_EQ(selected[1], nullptr) << "the right button deleted the second tower";
    EXPECT_EQ(selected[2], selected[0]) << "Alt+Ctrl picked the first tower again";
    EXPECT_NE(selected[3], nullptr);
    EXPECT_NE(selected[3], selected[0]) << "the clone is selected";
    Expect_Golden(world, "object_brushes_session.wld");
}

// Patch (0, 0) and patch (1, 0) are flagged, patch (1, 1) flagged and unflagged again; three
// towers at most land on each flagged patch per click. Cancel takes back the second scatter.
TEST_F(Object_Brush_Session, Flagged_Patches_Get_A_Seeded_Scatter_That_Ok_Keeps) {
    std::vector<int> flags, objects, drawn;
    Probe = [&] {
        int active = 0;
        for (const List_Node* node = Main_Terrain_View->Cluster_Flags->Head; node;
             node = node->Next)
            active += static_cast<Cluster_Flag*>(node->Item)->Is_Active() ? 1 : 0;
        flags.push_back(active);
        objects.push_back(List_Count(Main_Terrain_View->World_Object_List));
        drawn.push_back(List_Count(Main_Terrain_View->Draw_List));
    };
    const std::string world = Run_And_Save_World(
        "frames 2\n"
        "key F7\nmenu 40037\nchoose \"tower.stf\"\nkey F7\n"
        "menu 40082\n"  // the Cluster Selection brush
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "key down CONTROL\nkey down LEFT\nframes 2\nkey up LEFT\nkey up CONTROL\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "key down CONTROL\nkey down DOWN\nframes 1\nkey up DOWN\nkey up CONTROL\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "key P\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "key P\n"
        "menu 40084\n"  // the Randomized Object Placement brush, with the tower
        "menu 40058\ndialog 143\ntext 1007 \"3\"\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "key P\n"
        "dialog 143\nclick 1\nframes 1\n"
        "key P\n"
        "menu 40058\ndialog 143\ntext 1007 \"2\"\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "dialog 143\nclick 2\nframes 1\n"
        "key P\n",
        "scatter.wld");
    ASSERT_EQ(flags.size(), 5u);
    EXPECT_EQ(flags[0], 3);
    EXPECT_EQ(flags[1], 2) << "the second click on the patch took its flag away";
    EXPECT_EQ(objects[2], 0) << "scattered towers are pending, not in the world";
    EXPECT_GT(drawn[2], drawn[1]) << "but they are drawn";
    EXPECT_GT(objects[3], 0);
    EXPECT_LE(objects[3], 2 * 3);
    EXPECT_EQ(objects[4], objects[3]) << "Cancel took back the second scatter";
    EXPECT_EQ(drawn[4], drawn[3]);
    Expect_Golden(world, "scatter_session.wld");
}

// Four points laid with the mouse (the brush moved by the arrows, since the open Path dialog
// keeps the mouse from moving it), three Bezier curves between them, a handle raised, the first
// point moved, the path turned, previewed and saved; then a tower animated along the path with
// four keys, one after a trackball turn, saved as an .ADT file the animation reader reads back.
TEST_F(Object_Brush_Session, A_Path_Is_Laid_Curved_Edited_And_A_Tower_Animated_Along_It) {
    const std::string world = Run_And_Save_World(
        "frames 2\n"
        "menu 40085\n"  // the Path brush, onto the ground
        "key down LEFT\nframes 1\nkey up LEFT\n"
        "menu 40058\n"
        "dialog 145\nselect 1255 0\ntext 1007 \"ridge.pth\"\nclick 1\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "key down CONTROL\nkey down LEFT\nframes 1\nkey up LEFT\nkey up CONTROL\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "key ADD\nkey ADD\nframes 1\n"  // the laying point 2 higher
        "key down CONTROL\nkey down DOWN\nframes 1\nkey up DOWN\nkey up CONTROL\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "key down CONTROL\nkey down RIGHT\nframes 1\nkey up RIGHT\nkey up CONTROL\n"
        "mouse down left 320 240\nmouse up left 320 240\nframes 1\n"
        "dialog 144\nclick 1\n"  // OK adds the last point
        "key TAB\n"              // curve mode: a curve on each pair
        "key NUMPAD0\nkey SPACE\nkey NUMPAD0\nkey SPACE\nkey NUMPAD0\nkey SPACE\n"
        "key DECIMAL\nkey DECIMAL\n"  // the last curve's first inner handle
        "key down NUMPAD7\nframes 2\nkey up NUMPAD7\n"
        "key TAB\nkey NUMPAD0\n"  // point mode, the first point
        "key down NUMPAD4\nframes 1\nkey up NUMPAD4\n"
        "key down W\nframes 4\nkey up W\n"  // the path turned about the first point
        "key DIVIDE\nframes 70\n"           // the preview over the three curves
        "dialog 144\nclick 1275\n"
        // The tower along the path.
        "menu 40118\n"
        "menu 40058\n"
        "dialog 152\nselect 1284 0\nclick 1008\nchoose \"tower.stf\"\nclick 1\n"
        "dialog 153\nclick 1300\n"
        "key down ADD\nframes 49\nkey up ADD\n"
        "dialog 153\nclick 1300\n"
        "mouse move 320 240\nmouse move 320 240\n"  // the pointer at rest, then a drag
        // of 20 pixels to the right, one frame long
        "mouse down left 320 240\nmouse move 340 240\nmouse up left 340 240\nframes 1\n"
        "dialog 153\nclick 1300\n"
        "key down ADD\nframes 99\nkey up ADD\n"
        "dialog 153\nclick 1300\nclick 1295\nchoose \"ridge.adt\"\nclick 1\n",
        "paths.wld");
    // The animated tower is placed, not one of the world's objects: the world holds the path.
    Expect_Golden(world, "path_session.wld");
    const std::string adt = dir.read("objects/ridge.adt");
    Expect_Golden(adt, "path_animation_session.adt");
    std::vector<Track_Node*> sets;
    ASSERT_EQ(Read_Animation_Text(adt.data(), adt.size(), sets), 1);
    EXPECT_STREQ(sets[0]->Track->Name, "path_anim");
    EXPECT_EQ(sets[0]->Track->Position_Count, 5) << "the four keys and the last one held";
    Release_List(sets[0]);
}

}  // namespace
