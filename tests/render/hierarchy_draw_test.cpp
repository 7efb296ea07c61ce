/*
 * These tests build frame hierarchies from small model trees and check which frames are drawn, at
 * which level of detail and with which matrices. A root that overrides the per-frame drawing
 * counts its calls instead of rendering, while its relatives stay ordinary frames. The trees are
 * built by hand and can be freed once the hierarchy exists. The last test needs no view, since it
 * just combines matrices.
 */
#include <gtest/gtest.h>

#include "render/hierarchy_object.h"
#include "render/light.h"
#include "support/mesh_fixtures.h"
#include "support/view_fixture.h"

namespace {

using test_support::Make_Floor;
using test_support::Make_Node;

// A root frame that counts the frames it is asked to draw.
struct Counting_Root : Hierarchy_Object {
    Counting_Root() : Hierarchy_Object("root") {}
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View*) override {
        ++Drawn;
        // The matrix is copied because the pointer is not assumed to outlive the call.
        Last = *to_world;
        return true;
    }
    int Drawn = 0;
    Matrix_4x3 Last;
};

using Hierarchy_Draw = test_support::View_Test;

TEST_F(Hierarchy_Draw, ATreeOutsideTheViewDrawsNothingAndOneInsideDrawsEachGeometryFrame) {
    Model_Node* tree =
        Make_Node("root", Make_Floor(), Make_Node("bare"), Make_Node("tail", Make_Floor()));
    Counting_Root root;
    root.Build(tree);
    // The frames hold what they need after Build, so the tree can go before anything is drawn.
    Free_Model_Tree(tree);
    root.Flags |= SCENE_SPECULAR;
    Specular_Switch = 0;

    Matrix_4x3 behind;  // the eye looks down -z: +z is behind it
    behind.m[3][2] = 30;
    EXPECT_EQ(root.Draw(&behind, view), 0);
    EXPECT_EQ(root.Drawn, 0);
    // A culled tree leaves the global switch alone, even though its flag asks for specular.
    EXPECT_EQ(Specular_Switch, 0);

    Matrix_4x3 ahead;
    ahead.m[3][2] = -30;
    root.Matrix = ahead;
    EXPECT_EQ(root.Draw(&ahead, view), 2);  // the root and its sibling; the bare frame has no mesh
    EXPECT_EQ(root.Drawn, 1);               // the sibling is a plain frame and draws itself
    EXPECT_EQ(root.Last.m[3][2], -30);      // the entries carry the frames' own matrices
    EXPECT_EQ(Specular_Switch, 1);
    EXPECT_EQ(Render_Entries[1].Object, root.Next_Sibling);

    root.Flags &= ~SCENE_SPECULAR;
    root.Draw(&ahead, view);
    // A drawn tree writes the switch in both directions, so a setting left by an earlier model
    // does not carry over.
    EXPECT_EQ(Specular_Switch, 0);
}

TEST_F(Hierarchy_Draw, DrawWithOptionsReselectsTheLevelAfterDrawing) {
    Model_Node* tree = Make_Node("root", Make_Floor());
    Counting_Root root;
    root.Build(tree);
    Mesh* far_mesh = Make_Floor();
    root.Set_Geometry(far_mesh, 2);
    // The frame keeps its own reference, so the mesh stays valid for the comparison below.
    far_mesh->Release();
    Matrix_4x3 ahead;
    ahead.m[3][2] = -30;
    Draw_Options options;
    options.Flags = DRAW_OPTION_RESELECT_LEVEL;
    root.Draw_With_Options(&ahead, view, &options);
    EXPECT_EQ(root.Drawn, 1);
    EXPECT_EQ(root.Selected_Level(), 2);
    // The frame's current mesh follows the selected level, so the one stored at level 2 is now
    // returned.
    EXPECT_EQ(root.Get_Geometry(), far_mesh);
    root.Draw_With_Options(&ahead, view, nullptr);
    EXPECT_EQ(root.Drawn, 2);
    Free_Model_Tree(tree);
}

TEST(Hierarchy_Lights, ALightFollowsAFramesMatrixUpToItsRoot) {
    Model_Node* tree = Make_Node("root", nullptr, Make_Node("lamp"));
    tree->Matrix.m[3][0] = 100;
    tree->Child->Matrix.m[3][1] = 2;
    Hierarchy_Object root("root");
    root.Build(tree);
    Free_Model_Tree(tree);
    Matrix_4x3 world;
    // The lamp's own shift of 2 in y is combined with its parent's 100 in x. An object outside a
    // hierarchy, tested below, has no parent to add and gives its own matrix.
    Followed_World_Matrix(root.First_Child, world);
    EXPECT_EQ(world.m[3][0], 100);
    EXPECT_EQ(world.m[3][1], 2);
    Scene_Object plain("plain", 0);
    plain.Matrix.m[3][2] = 7;
    Followed_World_Matrix(&plain, world);
    EXPECT_EQ(world.m[3][2], 7);
}

}  // namespace
