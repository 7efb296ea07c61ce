#include "render/walk_graph.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/hierarchy_object.h"
#include "support/mesh_fixtures.h"

namespace {

using test_support::Make_Floor;
using test_support::Make_Node;

// A reference model: a root at (1, 2, 3) and a child at (0, 0, 5) below it.
Hierarchy_Object* Make_Reference_Model() {
    Model_Node* tree = Make_Node("hall", nullptr, Make_Node("door"));
    tree->Matrix.m[3][0] = 1, tree->Matrix.m[3][1] = 2, tree->Matrix.m[3][2] = 3;
    tree->Child->Matrix.m[3][2] = 5;
    auto* model = new Hierarchy_Object(tree->Name);
    model->Build(tree);
    Free_Model_Tree(tree);
    return model;
}

// A template graph on the model (one reference passes to the graph), with the links given.
Walk_Graph* Make_Template(Hierarchy_Object* model) {
    auto* graph = new Walk_Graph;
    graph->Reference_Model = model;
    graph->File_Name = "hall.grx";
    Build_Walk_Graph(graph);
    return graph;
}

TEST(Walk_Graph, ANodeForEachFrameAtItsOwnTranslation) {
    Walk_Graph graph;
    EXPECT_EQ(Build_Walk_Graph(&graph), 0);  // no reference model
    graph.Reference_Model = Make_Reference_Model();
    ASSERT_EQ(Build_Walk_Graph(&graph), 2);
    EXPECT_EQ(graph.Nodes[0].Position.x, 1);
    EXPECT_EQ(graph.Nodes[0].Position.z, 3);
    EXPECT_EQ(graph.Nodes[1].Position.z, 5);  // relative to its parent, not the world
    EXPECT_EQ(graph.Nodes[1].Node_Number, 1);
    EXPECT_EQ(graph.Nodes[1].Link_Count(), 0);

    Model_Node* single = Make_Node("post");
    single->Matrix.m[3][1] = 4;
    Walk_Graph one;
    one.Reference_Model = new Hierarchy_Object("post");
    one.Reference_Model->Build(single);
    Free_Model_Tree(single);
    ASSERT_EQ(Build_Walk_Graph(&one), 1);
    EXPECT_EQ(one.Nodes[0].Position.y, 4);
}

TEST(Walk_Graph, ModelsWithTooManyFramesAreRefused) {
    // Below a root without mesh, a chain of siblings; all but the last have meshes.
    auto build = [](int frames, bool last_has_mesh) {
        Model_Node* first = nullptr;
        for (int i = frames - 1; i >= 1; --i) {
            bool mesh = i < frames - 1 || last_has_mesh;
            first = Make_Node("f", mesh ? Make_Floor() : nullptr, nullptr, first);
        }
        Model_Node* tree = Make_Node("root", nullptr, first);
        auto* graph = new Walk_Graph;
        graph->Reference_Model = new Hierarchy_Object("root");
        graph->Reference_Model->Build(tree);
        Free_Model_Tree(tree);
        int count = Build_Walk_Graph(graph);
        delete graph;
        return count;
    };
    EXPECT_EQ(build(WALK_GRAPH_MAX_FRAMES, false), WALK_GRAPH_MAX_FRAMES);
    EXPECT_EQ(build(WALK_GRAPH_MAX_FRAMES + 1, false), 0);  // too many frames in all
    // 2047 frames with a mesh and the root: the limit; a root with a mesh makes 2048.
    Model_Node* tree = Make_Node("root", Make_Floor());
    for (int i = 1; i < WALK_GRAPH_MAX_FRAMES; ++i)
        tree->Child = Make_Node("f", Make_Floor(), nullptr, tree->Child);
    Walk_Graph graph;
    graph.Reference_Model = new Hierarchy_Object("root");
    graph.Reference_Model->Build(tree);
    Free_Model_Tree(tree);
    EXPECT_EQ(graph.Reference_Model->Count_Geometry_Frames(), WALK_GRAPH_MAX_FRAMES);
    EXPECT_EQ(Build_Walk_Graph(&graph), 0);
}

TEST(Walk_Graph, ACopyListsEachLinkOnceAndFollowsItsObject) {
    Walk_Graph* shape = Make_Template(Make_Reference_Model());
    shape->Nodes[0].Links = {1};
    shape->Nodes[1].Links = {0, 9};  // 9: a node the model does not have
    Hierarchy_Object placed("placed");
    placed.Copy_Walk_Graph(shape);
    Walk_Graph* graph = placed.Get_Walk_Graph();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph, shape);
    EXPECT_EQ(placed.Walk_Graph_Owned, 1);
    EXPECT_EQ(graph->Reference_Model, shape->Reference_Model);
    EXPECT_EQ(shape->Reference_Model->Get_Ref(), 2u);
    EXPECT_EQ(graph->File_Name, "hall.grx");
    ASSERT_EQ(graph->Node_Count(), 2);
    EXPECT_EQ(graph->Nodes[1].Links, (std::vector<uint16_t>{0}));
    ASSERT_EQ(placed.Link_Pairs.size(), 1u);
    EXPECT_EQ(placed.Link_Pairs[0].Low, 0);
    EXPECT_EQ(placed.Link_Pairs[0].High, 1);

    // Placed at (100, 0, 50), turned a quarter about y.
    placed.Matrix.Set_Axis_Angle(std::acos(-1.0) / 2, Vector_3D(0, 1, 0));
    placed.Matrix.m[3][0] = 100, placed.Matrix.m[3][2] = 50;
    placed.Refresh_Walk_Graph();
    EXPECT_NEAR(graph->Nodes[0].Position.x, 100, 1e-9);
    EXPECT_NEAR(graph->Nodes[0].Position.z, 50, 1e-9);
    Vector_3D turned(0, 0, 5);
    placed.Matrix.Rotate_Vector(turned, turned);
    EXPECT_NEAR(graph->Nodes[1].Position.x, 100 + turned.x, 1e-9);
    EXPECT_NEAR(graph->Nodes[1].Position.z, 50 + turned.z, 1e-9);
    EXPECT_EQ(shape->Nodes[0].Position.x, 1);  // the template stays

    // Copying its own graph again is safe.
    placed.Copy_Walk_Graph(placed.Get_Walk_Graph());
    EXPECT_EQ(placed.Get_Walk_Graph()->Node_Count(), 2);
    placed.Free_Walk_Graph();
    EXPECT_EQ(placed.Get_Walk_Graph(), nullptr);
    EXPECT_EQ(placed.Link_Pairs.size(), 1u);  // the pairs stay until rebuilt or the object goes
    EXPECT_EQ(shape->Reference_Model->Get_Ref(), 1u);
    delete shape;
}

TEST(Walk_Graph, ATemplateWithMoreNodesThanTheModelCopiesOnlyTheModelsNodes) {
    Walk_Graph* shape = Make_Template(Make_Reference_Model());
    shape->Nodes.resize(5);
    shape->Nodes[4].Links = {0};
    shape->Nodes[0].Links = {4};
    Hierarchy_Object placed("placed");
    placed.Copy_Walk_Graph(shape);
    ASSERT_EQ(placed.Get_Walk_Graph()->Node_Count(), 2);
    EXPECT_TRUE(placed.Get_Walk_Graph()->Nodes[0].Links.empty());
    EXPECT_TRUE(placed.Link_Pairs.empty());
    Walk_Graph empty;
    placed.Copy_Walk_Graph(&empty);  // no reference model: nothing happens
    EXPECT_EQ(placed.Get_Walk_Graph()->Node_Count(), 2);
    delete shape;
}

TEST(Walk_Graph, ABorrowedGraphOutlivesItsObject) {
    Walk_Graph* shape = Make_Template(Make_Reference_Model());
    {
        Hierarchy_Object borrower("b");
        borrower.Graph = shape;
        borrower.Refresh_Walk_Graph();  // only an owned graph follows its object
        borrower.Matrix.m[3][0] = 9;
    }
    EXPECT_EQ(shape->Node_Count(), 2);
    EXPECT_EQ(shape->Reference_Model->Get_Ref(), 1u);
    EXPECT_EQ(shape->Nodes[0].Position.x, 1);
    delete shape;
}

}  // namespace
