// A unit's drawing through a recording view: the walkable-graph and goal markers as the gizmos
// emit them.
#include <gtest/gtest.h>

#include <map>

#include "objects/ai_controller.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "render/gizmo.h"
#include "support/view_fixture.h"

namespace {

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
        graph->Nodes[0].Links = {1};
        graph->Nodes[1].Links = {0};
        unit->Graph = graph;
        unit->Walk_Graph_Owned = 1;
        unit->Build_Link_Pairs();
    }
    void TearDown() override {
        Show_Walkable_Graphs = 0;
        unit->Release();
        View_Test::TearDown();
    }
    // Polygons by colour.
    std::map<uint32_t, int> Draw() {
        recording->Polygons.clear();
        recording->Begin_Scene();
        unit->Draw(&unit->Matrix, recording);
        recording->End_Scene();
        std::map<uint32_t, int> colours;
        for (const auto& polygon : recording->Polygons) {
            EXPECT_EQ(polygon.Render_Flags, RENDER_FLAGS_GIZMO);
            ++colours[polygon.Vertices.at(0).diffuse];
        }
        return colours;
    }
    test_support::Recording_View* recording = nullptr;
    Unit* unit = nullptr;
};

TEST_F(Unit_View, Markers_Show_Only_While_Walkable_Graphs_Are_Shown) {
    EXPECT_TRUE(Draw().empty());
    Show_Walkable_Graphs = 1;
    // Two node boxes of six quads, one link of four.
    EXPECT_EQ(Draw(), (std::map<uint32_t, int>{{0x80ff0000, 12}, {0x8000ff00, 4}}));
    AI_Goal goal{Vector_3D(0, 0, -30), 3};
    unit->AI->Current_Goal = &goal;
    EXPECT_EQ(Draw(),
              (std::map<uint32_t, int>{{0x80ff0000, 12}, {0x8000ff00, 4}, {0xff0000ff, 6}}));
    unit->Set_Hidden(true);
    EXPECT_TRUE(Draw().empty());
    unit->AI->Current_Goal = nullptr;
}

TEST_F(Unit_View, A_Unit_Without_Graph_Still_Shows_Its_Goal) {
    unit->Free_Walk_Graph();
    unit->Link_Pairs.clear();
    Show_Walkable_Graphs = 1;
    AI_Goal goal{Vector_3D(0, 0, -30), 3};
    unit->AI->Current_Goal = &goal;
    EXPECT_EQ(Draw(), (std::map<uint32_t, int>{{0xff0000ff, 6}}));
    unit->AI->Current_Goal = nullptr;
}

}  // namespace
