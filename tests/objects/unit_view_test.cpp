// A unit's drawing through a recording view: the walkable-graph and goal markers as the gizmos
// emit them.
#include <gtest/gtest.h>

#include <map>

#include "objects/ai_controller.h"
#include "objects/unit.h"
#include "objects/unit_overlay.h"
#include "objects/world_lists.h"
#include "render/Texture.h"
#include "render/font.h"
#include "render/geometry_resource.h"
#include "render/gizmo.h"
#include "support/raster_canvas.h"
#include "support/sample_font.h"
#include "support/view_fixture.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace {

// The trailing slash lets a folder such as "objects/" be appended directly.
const std::string Samples = std::string(LS_SOURCE_DIR) + "/samples/";

using test_support::Sample_Font;

// Builds one unit without frames but with a two-node graph, so the polygons it draws are its
// overlay markers, which Draw() tallies by colour for the tests to compare.
class Unit_View : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        recording = Make_Recording_View();
        unit = new Unit("none.stf", 0, nullptr, 0);  // reset values, no frames
        auto* graph = new Walk_Graph;
        for (const Vector_3D& p : {Vector_3D(1, 0, -20), Vector_3D(4, 0, -20)}) {
            Walk_Node node;
            node.Position = p;
            graph->Nodes.push_back(node);
        }
        // Both nodes name the other, yet the pair is drawn as one link: the tests expect four link
        // quads, not eight.
        graph->Nodes[0].Links = {1};
        graph->Nodes[1].Links = {0};
        unit->Graph = graph;
        // The graph comes from new and is not deleted by the tests, so the unit is marked as its
        // owner.
        unit->Walk_Graph_Owned = 1;
        // The link pairs are a list of their own beside the graph, so they are built once the
        // nodes have their links.
        unit->Build_Link_Pairs();
    }
    void TearDown() override {
        // The switch is a global, so it is put back here or the next test would start with the
        // overlay on.
        Show_Walkable_Graphs = 0;
        unit->Release();
        View_Test::TearDown();
    }
    // Polygons by colour.
    std::map<uint32_t, int> Draw() {
        // A test draws several times; without this the tally would add up the polygons of earlier
        // frames.
        recording->Polygons.clear();
        recording->Begin_Scene();
        unit->Draw(&unit->Matrix, recording);
        recording->End_Scene();
        std::map<uint32_t, int> colours;
        for (const auto& polygon : recording->Polygons) {
            // The first vertex stands for the whole polygon. A polygon without vertices makes at()
            // throw, which fails the test.
            uint32_t colour = polygon.Vertices.at(0).diffuse;
            EXPECT_EQ(polygon.Render_Flags,
                      colour == OVERLAY_TEXT_COLOUR ? RENDER_FLAGS_TEXT : RENDER_FLAGS_GIZMO);
            ++colours[colour];
        }
        return colours;
    }
    test_support::Recording_View* recording = nullptr;
    Unit* unit = nullptr;
};

// No font is set up here, so the tallies hold boxes and links but no label quads.
TEST_F(Unit_View, Markers_Show_Only_While_Walkable_Graphs_Are_Shown) {
    EXPECT_TRUE(Draw().empty());
    Show_Walkable_Graphs = 1;
    // Two node boxes of six quads, one link of four.
    EXPECT_EQ(Draw(), (std::map<uint32_t, int>{{0x80ff0000, 12}, {0x8000ff00, 4}}));
    AI_Goal goal{Vector_3D(0, 0, -30), 3};
    unit->AI->Current_Goal = &goal;
    EXPECT_EQ(Draw(),
              (std::map<uint32_t, int>{{0x80ff0000, 12}, {0x8000ff00, 4}, {0xff0000ff, 6}}));
    // The switch, the graph and the goal all stay set, so hiding alone must suppress the markers.
    unit->Set_Hidden(true);
    EXPECT_TRUE(Draw().empty());
    // The goal is a local of the test, while the unit lives until TearDown; the pointer is cleared
    // before it would dangle.
    unit->AI->Current_Goal = nullptr;
}

// The twelve white quads are 1 + 1 for the two node numbers and 10 for the characters of the
// goal's label, whose last digit is the goal's second value.
TEST_F(Unit_View, Labels_Are_Drawn_In_The_Main_Font) {
    Sample_Font font;
    Show_Walkable_Graphs = 1;
    AI_Goal goal{Vector_3D(0, 0, -30), 3};
    unit->AI->Current_Goal = &goal;
    // Node numbers "0" and "1" and the goal's "none.stf:3", one white quad per character.
    EXPECT_EQ(Draw(), (std::map<uint32_t, int>{
                          {0x80ff0000, 12}, {0x8000ff00, 4}, {0xff0000ff, 6}, {0xffffffff, 12}}));
    unit->AI->Current_Goal = nullptr;
}

TEST_F(Unit_View, A_Unit_Without_Graph_Still_Shows_Its_Goal) {
    // The pairs are cleared separately from the graph, so neither nodes nor links remain and the
    // goal's six quads stand alone.
    unit->Free_Walk_Graph();
    unit->Link_Pairs.clear();
    Show_Walkable_Graphs = 1;
    AI_Goal goal{Vector_3D(0, 0, -30), 3};
    unit->AI->Current_Goal = &goal;
    EXPECT_EQ(Draw(), (std::map<uint32_t, int>{{0xff0000ff, 6}}));
    unit->AI->Current_Goal = nullptr;
}

// A frame of the sample units built from their definitions, with the walkable-graph overlay of
// the tower and the walker's goal, labels in the sample font.
class Sample_Units_Frame : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        // Must exist before Place builds a unit, since the models are loaded through it.
        Object_Directory =
            new Directory_Cache((Samples + "objects/").c_str(), Load_Geometry_Resource);
    }
    void TearDown() override {
        Show_Walkable_Graphs = 0;
        // Cleared after the delete, so that nothing later reaches the freed cache through the
        // global.
        delete Object_Directory;
        Object_Directory = nullptr;
        Set_Path_Name("");
        View_Test::TearDown();
    }
    // Builds a unit standing at height 0. The yaw is given twice, in the pose matrix and as an
    // angle, so that both agree.
    Unit* Place(const char* definition, double x, double z, double yaw) {
        Set_Path_Name((Samples + "objects/").c_str());
        auto* unit = new Unit(definition, 0, nullptr, 0);
        Matrix_4x3 pose;
        pose.Set_Euler(yaw, 0, 0, Vector_3D(x, 0, z));
        unit->Set_Pose(pose);
        unit->Set_Rotation_Angles(yaw, 0, 0);
        return unit;
    }
};

TEST_F(Sample_Units_Frame, Walker_Tower_And_Lamp_With_Graph_And_Goal) {
    Sample_Font font;
    // The viewport's far corner is inclusive: 320 by 240 pixels end at 319, 239. The same size is
    // compared with the golden image.
    constexpr int W = 320, H = 240;
    ASSERT_EQ(view->Set_Viewport_Offset(0, 0, W - 1, H - 1), 0);
    Fog_Settings fog;
    fog.Start = 60, fog.End = 120, fog.Intensity = 1;
    view->Set_Fog(fog);
    view->Set_Sun(0.3, 0.9, 0.4, 1.0, 0.7, 255, 240, 220);
    Matrix_4x3 eye;
    eye.Set_Frame(Vector_3D(-1, 7, 12), Vector_3D(-1, 5, 14), Vector_3D(0, 1, 0));
    view->Set_View_Matrix(eye);

    Unit* walker = Place("walker.stf", -3.5, -1, 0.6);
    Unit* tower = Place("tower.stf", 3.5, -4, 0);
    Unit* lamp = Place("lamp.stf", 0.5, 2, 0);
    // The message after the assertion is evaluated only on failure, so the first box is not
    // indexed when there is none.
    ASSERT_TRUE((*ui)->Boxes().empty()) << (*ui)->Boxes()[0].text;
    // The tower's walkable graph: its base corners and the top of its mast, in the world.
    auto* graph = new Walk_Graph;
    for (const Vector_3D& p : {Vector_3D(1.5, 1, -6), Vector_3D(5.5, 1, -6), Vector_3D(5.5, 1, -2),
                               Vector_3D(1.5, 1, -2), Vector_3D(3.5, 9, -4)}) {
        Walk_Node node;
        node.Position = p;
        graph->Nodes.push_back(node);
    }
    // The corners form a ring, and corner 2 also leads to the mast top. Ten entries name five
    // links, each from both ends.
    graph->Nodes[0].Links = {1, 3};
    graph->Nodes[1].Links = {0, 2};
    graph->Nodes[2].Links = {1, 3, 4};
    graph->Nodes[3].Links = {2, 0};
    graph->Nodes[4].Links = {2};
    tower->Graph = graph;
    tower->Walk_Graph_Owned = 1;
    tower->Build_Link_Pairs();
    AI_Goal goal{Vector_3D(2.5, 0.5, 4), 4};
    walker->AI->Current_Goal = &goal;
    Show_Walkable_Graphs = 1;

    D3DRECT all{0, 0, 640, 480};
    // Colour and depth are both cleared, so nothing left from before can show through or hide the
    // units.
    D3D_Viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    view->Begin_Scene();
    for (Unit* unit : {walker, tower, lamp})
        EXPECT_GT(unit->Draw(&unit->Matrix, view), 0) << unit->Name;
    view->End_Scene();
    ASSERT_EQ(device->Present(), 1);
    const Headless_Frame& shown = (*ui)->Last_Frame();
    EXPECT_EQ(test_support::Compare_Pixels_With_Golden(
                  std::string(LS_TEST_DIR) + "/view_golden/sample_units.png", shown.pixels.data(),
                  W, H, shown.width),
              "");
    // Cleared before the units are released, because the goal is a local that the walker does not
    // own.
    walker->AI->Current_Goal = nullptr;
    for (Unit* unit : {walker, tower, lamp}) unit->Release();
}

}  // namespace
