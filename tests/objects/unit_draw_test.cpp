/*
 * Exercises what a unit contributes to drawing: overlays for its walk graph and its goal, gauge
 * values that decay as it is drawn, and the copy of those gauges in a linked display unit. The
 * overlay functions append boxes, labels and segments to a Unit_Overlay, so the tests can compare
 * plain numbers without a renderer.
 */
#include <gtest/gtest.h>

#include "objects/ai_controller.h"
#include "objects/unit_overlay.h"
#include "objects/world_lists.h"
#include "unit_fixture.h"

namespace {

using objects_test::Unit_Test;

// Gives the unit a three-node walk graph of its own, nodes 0-1 and 1-2 linked.
void Give_Graph(Unit* unit) {
    // Allocated on the heap because Walk_Graph_Owned hands it to the unit; the tests never delete
    // it themselves.
    auto* graph_owned = new Walk_Graph;
    Walk_Graph& graph = *graph_owned;
    const Vector_3D positions[3] = {{1, 0, 1}, {4, 0, 1}, {4, 2, 6}};
    for (int i = 0; i < 3; ++i) {
        Walk_Node node;
        node.Position = positions[i];
        node.Node_Number = static_cast<uint16_t>(i);
        graph.Nodes.push_back(node);
    }
    graph.Nodes[0].Links = {1};
    graph.Nodes[1].Links = {0, 2};
    graph.Nodes[2].Links = {1};
    unit->Graph = graph_owned;
    unit->Walk_Graph_Owned = 1;
    // Comes last, since it works from the unit's graph and its finished links. Each link is listed
    // at both of its nodes, yet the overlay below shows one segment per pair.
    unit->Build_Link_Pairs();
}

TEST_F(Unit_Test, The_Walk_Graph_Overlay_Marks_Nodes_And_Links) {
    Unit* unit = Make("");
    Unit_Overlay none;
    Add_Walk_Graph_Overlay(*unit, none);
    EXPECT_TRUE(none.Empty());

    Give_Graph(unit);
    Unit_Overlay overlay;
    Add_Walk_Graph_Overlay(*unit, overlay);
    ASSERT_EQ(overlay.Boxes.size(), 3u);
    // Boxes reach 0.3 to each side of the node: 4 - 0.3 = 3.7 here and 1 + 0.3 = 1.3 below. Labels
    // are raised by the same 0.3, so node 2 at height 2 has its label at 2.3.
    EXPECT_DOUBLE_EQ(overlay.Boxes[1].Low.x, 3.7);
    EXPECT_DOUBLE_EQ(overlay.Boxes[1].High.z, 1.3);
    EXPECT_EQ(overlay.Boxes[1].Colour, 0x80ff0000u);
    ASSERT_EQ(overlay.Labels.size(), 3u);
    EXPECT_EQ(overlay.Labels[2].Text, "2");
    EXPECT_DOUBLE_EQ(overlay.Labels[2].Position.y, 2.3);
    EXPECT_EQ(overlay.Labels[2].Colour, 0xffffffffu);
    EXPECT_EQ(overlay.Labels[2].Scale_X, 1.3f);
    ASSERT_EQ(overlay.Segments.size(), 2u);
    EXPECT_EQ(overlay.Segments[1].From.x, 4);
    EXPECT_EQ(overlay.Segments[1].To.z, 6);
    EXPECT_EQ(overlay.Segments[1].Colour, 0x8000ff00u);
    EXPECT_EQ(overlay.Segments[1].Half_Width, 0.3f);
    unit->Release();
}

TEST_F(Unit_Test, The_Goal_Overlay_Needs_A_Goal) {
    Unit* unit = Make("");
    Unit_Overlay none;
    Add_Goal_Overlay(*unit, none);
    EXPECT_TRUE(none.Empty());
    AI_Goal goal{Vector_3D(10, 1, -5), 17};
    unit->AI->Current_Goal = &goal;
    Unit_Overlay overlay;
    Add_Goal_Overlay(*unit, overlay);
    ASSERT_EQ(overlay.Boxes.size(), 1u);
    // The goal's box reaches 1 to each side, from 10 down to 9 and from -5 up to -4. Its label
    // stays at the goal's own height.
    EXPECT_EQ(overlay.Boxes[0].Low.x, 9);
    EXPECT_EQ(overlay.Boxes[0].High.z, -4);
    EXPECT_EQ(overlay.Boxes[0].Colour, 0xff0000ffu);
    ASSERT_EQ(overlay.Labels.size(), 1u);
    EXPECT_EQ(overlay.Labels[0].Text, "test.stf:17");
    EXPECT_EQ(overlay.Labels[0].Position.y, 1);
    // The goal is a local variable, so the AI's pointer to it is cleared before the unit is
    // released.
    unit->AI->Current_Goal = nullptr;
    unit->Release();
}

TEST_F(Unit_Test, Drawing_Decays_The_Level_Gauge_Unless_Hidden) {
    Unit* unit = Make("");
    Give_Graph(unit);
    unit->Level_Gauge_Filter.y1 = 1.0;
    Show_Walkable_Graphs = 1;
    unit->Draw(&unit->Matrix, nullptr);
    EXPECT_DOUBLE_EQ(unit->Level_Gauge_Filter.y1, 0.9375);  // 0.25 x 0.75 + 0.75
    unit->Set_Hidden(true);
    // A hidden unit returns 0 before the gauge is touched, so the value from the last visible draw
    // remains.
    EXPECT_EQ(unit->Draw(&unit->Matrix, nullptr), 0);
    EXPECT_DOUBLE_EQ(unit->Level_Gauge_Filter.y1, 0.9375);
    unit->Draw_List(nullptr, 0, nullptr);
    // This switch is global and would carry over into later tests.
    Show_Walkable_Graphs = 0;
    unit->Release();
}

// The gauges reach the display's record only while the drawn unit is user-controlled. They are
// limited to 0..1 on the way: a level still above 1 after its decay arrives as 1, and the negative
// value as 0. Writing them also clears Refresh.
TEST_F(Unit_Test, The_User_Unit_Fills_Its_Linked_Display) {
    Unit* user = Make("");
    Unit* display = Make("");
    Unit_Display_Record record;
    record.Refresh = 1;
    display->Display_Record = &record;
    user->Linked_Objects[1] = display;
    user->Level_Gauge_Filter.y1 = 1.5;
    user->Value_Gauge_Filter.y1 = -0.5;
    user->Draw(&user->Matrix, nullptr);
    EXPECT_EQ(record.Level_Gauge, 0.0f);  // not user-controlled: untouched
    EXPECT_EQ(record.Refresh, 1);
    user->Set_User_Controlled(1);
    // The first draw already lowered the level, so it is set again.
    user->Level_Gauge_Filter.y1 = 1.5;
    user->Draw(&user->Matrix, nullptr);
    EXPECT_EQ(record.Refresh, 0);
    EXPECT_EQ(record.Level_Gauge, 1.0f);
    EXPECT_EQ(record.Value_Gauge, 0.0f);
    user->Release();
    display->Release();
}

}  // namespace
