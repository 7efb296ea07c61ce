#include "render/collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/bsp_node.h"
#include "render/scene_object.h"
#include "support/mesh_fixtures.h"

namespace {

using test_support::Make_Floor;
using test_support::Make_Mesh;

// The unit square in the plane z = 0, facing +z.
Mesh* Make_Wall() {
    return Make_Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
}

struct Segment_Case {
    const char* What;
    Vector_3D Start, End;
    double Slope_Limit;
    bool Hit;
    double T;
};

TEST(Segment_Hits_Polygons, SegmentsAgainstAFloorAndAWall) {
    Mesh* floor = Make_Floor();
    Mesh* wall = Make_Wall();
    const Segment_Case floor_cases[] = {
        {"straight down through the middle", {0.5, 1, 0.5}, {0.5, -1, 0.5}, 1.0, true, 0.5},
        {"up through the back side", {0.5, -1, 0.5}, {0.5, 1, 0.5}, 1.0, false, 0},
        {"beside the square", {2, 1, 2}, {2, -1, 2}, 1.0, false, 0},
        {"stopping short of the plane", {0.5, 1, 0.5}, {0.5, 0.5, 0.5}, 1.0, false, 0},
        {"starting on the plane, going in", {0.5, 0, 0.5}, {0.5, -1, 0.5}, 1.0, true, 0},
        {"along the plane", {0.5, 0, 0.5}, {0.7, 0, 0.5}, 1.0, false, 0},
        {"in the second triangle of the fan", {0.9, 1, 0.1}, {0.9, -3, 0.1}, 1.0, true, 0.25},
        {"floors are passed over at slope limit 0", {0.5, 1, 0.5}, {0.5, -1, 0.5}, 0.0, false, 0},
    };
    for (const Segment_Case& c : floor_cases) {
        Collision_Result result;
        double t = -1;
        bool hit = Segment_Hits_Polygons(c.Start, c.End, floor->Polygons, floor->Vertices, &t,
                                         &result, c.Slope_Limit);
        EXPECT_EQ(hit, c.Hit) << c.What;
        if (!hit) continue;
        EXPECT_NEAR(t, c.T, 1e-9) << c.What;
        EXPECT_EQ(result.Hit, 1) << c.What;
        EXPECT_NEAR(result.T, c.T, 1e-9) << c.What;
        EXPECT_NEAR(result.Plane[1], 0.9999999, 1e-6) << c.What;
        EXPECT_EQ(result.Plane[3], 0) << c.What;
        EXPECT_NEAR(result.Point.y, 0, 1e-6) << c.What;
    }
    // A wall (normal y 0) is tested at slope limit 0.
    Collision_Result result;
    EXPECT_TRUE(Segment_Hits_Polygons({0.5, 0.5, 1}, {0.5, 0.5, -1}, wall->Polygons, wall->Vertices,
                                      nullptr, &result, 0.0));
    EXPECT_NEAR(result.Point.z, 0, 1e-6);
    floor->Release();
    wall->Release();
}

TEST(Segment_Hits_Polygons, TheFirstPolygonInListOrderWins) {
    // Two floors: the lower one first in the list.
    Mesh* mesh = Make_Mesh({{0, -1, 0}, {0, -1, 1}, {1, -1, 1}, {0, 0, 0}, {0, 0, 1}, {1, 0, 1}},
                           {{0, 1, 2}, {3, 4, 5}});
    Collision_Result result;
    double t = 0;
    ASSERT_TRUE(Segment_Hits_Polygons({0.2, 1, 0.5}, {0.2, -3, 0.5}, mesh->Polygons, mesh->Vertices,
                                      &t, &result, 1.0));
    EXPECT_NEAR(t, 0.5, 1e-9);  // the floor at -1, though the one at 0 comes first on the path
    mesh->Release();
}

// Bytes of 32-bit integers, as the binary model stores a tree.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
    return bytes;
}

// Three floors: at y 0 a small square far from the path, at 0.5 and at -0.5 wide ones.
Mesh* Make_Three_Floors() {
    return Make_Mesh({{5, 0, 5},
                      {5, 0, 6},
                      {6, 0, 6},
                      {-5, 0.5f, -5},
                      {-5, 0.5f, 5},
                      {5, 0.5f, 5},
                      {-5, -0.5f, -5},
                      {-5, -0.5f, 5},
                      {5, -0.5f, 5}},
                     {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
}

TEST(Bsp_Node, TheTreeIsReadInPreorderFrontBeforeBack) {
    Mesh* mesh = Make_Three_Floors();
    std::vector<uint8_t> bytes =
        Ints({1, 0, 1, 1, /* front */ 1, 1, -1, -1, /* back */ 1, 2, -1, -1});
    Stream_Cursor cursor(bytes.data(), bytes.size());
    Bsp_Tree tree = Bsp_Node::Read(cursor, *mesh);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(cursor.At_End());
    ASSERT_EQ(tree->Polygons.size(), 1u);
    EXPECT_EQ(tree->Polygons[0], Mesh_Polygon_At(*mesh, 0));
    ASSERT_NE(tree->Front, nullptr);
    ASSERT_NE(tree->Back, nullptr);
    EXPECT_EQ(tree->Front->Polygons[0], Mesh_Polygon_At(*mesh, 1));
    EXPECT_EQ(tree->Back->Polygons[0], Mesh_Polygon_At(*mesh, 2));
    EXPECT_EQ(tree->Front->Front, nullptr);
    EXPECT_EQ(Mesh_Polygon_At(*mesh, 3), nullptr);

    // A leaf of two polygons.
    bytes = Ints({2, 2, 1, -1, -1});
    cursor = Stream_Cursor(bytes.data(), bytes.size());
    tree = Bsp_Node::Read(cursor, *mesh);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Polygons.size(), 2u);
    EXPECT_EQ(tree->Front, nullptr);
    EXPECT_EQ(tree->Back, nullptr);
    mesh->Release();
}

TEST(Bsp_Node, TreesThatDoNotFitTheMeshAreRefused) {
    Mesh* mesh = Make_Three_Floors();
    const std::vector<uint8_t> cases[] = {
        Ints({1, 3, -1, -1}),       // a polygon index past the mesh's list
        Ints({1, -1, -1, -1}),      // a negative index
        Ints({0, -1, -1}),          // a node without a polygon has no plane
        Ints({1, 0, 1, -1}),        // a front child missing at the end
        Ints({1, 0, -1}),           // truncated markers
        Ints({100000, 0, -1, -1}),  // a count beyond the bytes
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        Stream_Cursor cursor(bytes.data(), bytes.size());
        EXPECT_FALSE(Bsp_Node::Read(cursor, *mesh));
        EXPECT_FALSE(cursor.Ok());
    }
    mesh->Release();
}

TEST(Bsp_Node, ASegmentFindsTheHitNearestItsStart) {
    Mesh* mesh = Make_Three_Floors();
    std::vector<uint8_t> bytes = Ints({1, 0, 1, 1, 1, 1, -1, -1, 1, 2, -1, -1});
    Stream_Cursor cursor(bytes.data(), bytes.size());
    Bsp_Tree tree = Bsp_Node::Read(cursor, *mesh);
    ASSERT_TRUE(tree);
    Collision_Result result;
    // The root's polygon lies beside the path; the floors in front of and behind its plane
    // are both crossed, the one in front first.
    ASSERT_TRUE(tree->Segment_Test(&result, *mesh, 0, {-1, 1, 1}, 1, {-1, -1, 1}));
    EXPECT_NEAR(result.T, 0.25, 1e-6);
    EXPECT_NEAR(result.Point.y, 0.5, 1e-6);
    // Going up, every plane is crossed from behind: no hit.
    Collision_Result none;
    EXPECT_FALSE(tree->Segment_Test(&none, *mesh, 0, {-1, -1, 1}, 1, {-1, 1, 1}));
    EXPECT_EQ(none.Hit, 0);
    // A path wholly behind the root plane only reaches the back floor.
    ASSERT_TRUE(tree->Segment_Test(&result, *mesh, 0, {-1, -0.1, 1}, 1, {-1, -0.9, 1}));
    EXPECT_NEAR(result.Point.y, -0.5, 1e-6);
    // Beside the wide floors, the root's own polygon is hit.
    ASSERT_TRUE(tree->Segment_Test(&result, *mesh, 0, {5.2, 1, 5.7}, 1, {5.2, -0.25, 5.7}));
    EXPECT_NEAR(result.Point.y, 0, 1e-6);
    EXPECT_NEAR(result.T, 0.8, 1e-6);
    mesh->Release();
}

// An object holding a mesh at level 1, tracking its hits.
struct Target : Scene_Object {
    explicit Target(Mesh* mesh) : Scene_Object("target", 0) {
        if (mesh) {
            Set_Geometry(mesh, 1);
            mesh->Release();
        }
    }
    void On_Collide(Scene_Object* other) override {
        Scene_Object::On_Collide(other);
        ++Collisions;
    }
    int Collisions = 0;
};

TEST(Scene_Object_Collide, APathIsTestedInTheObjectsOwnCoordinatesAndAnsweredInTheWorld) {
    Target wall(Make_Wall());
    Target mover(Make_Floor());
    // The wall turned a quarter about y (its face now looks along +x) and moved to (10, 0, 0).
    Matrix_4x3 placement;
    placement.Set_Axis_Angle(std::acos(-1.0) / 2, Vector_3D(0, 1, 0));
    placement.m[3][0] = 10;
    Vector_3D face(0, 0, 1);
    placement.Rotate_Vector(face, face);
    ASSERT_NEAR(std::fabs(face.x), 1, 1e-9);

    // A path through the wall's face, from its front.
    Vector_3D inside(0.5, 0.5, 0);
    placement.Transform_Points(&inside, &inside, 1);
    Matrix_4x3 mover_matrix;
    mover_matrix.m[3][0] = inside.x - face.x;
    mover_matrix.m[3][1] = inside.y;
    mover_matrix.m[3][2] = inside.z - face.z;
    Collision_Result result;
    Collision_Query query;
    query.Other = &mover;
    query.World_Matrix = &placement;
    query.Mover_Matrix = &mover_matrix;
    query.Start = Vector_3D(inside.x + face.x, inside.y, inside.z + face.z);
    query.Result = &result;
    query.Slope_Limit = 1.0;
    double t = -1;
    ASSERT_TRUE(wall.Collide(&query, &t));
    EXPECT_NEAR(t, 0.5, 1e-6);
    EXPECT_EQ(result.Other, &mover);
    EXPECT_NEAR(result.Point.x, inside.x, 1e-6);
    EXPECT_NEAR(result.Point.z, inside.z, 1e-6);
    EXPECT_NEAR(result.Plane[0], face.x * 0.9999999, 1e-6);
    EXPECT_EQ(result.Plane[3], 0);
    EXPECT_EQ(wall.Hit_Flag, 1);
    EXPECT_EQ(mover.Hit_Flag, 1);
    EXPECT_EQ(wall.Collisions + mover.Collisions, 0);  // a geometry hit only sets the flags

    // The same path the other way leaves through the back: no hit.
    std::swap(query.Start.x, mover_matrix.m[3][0]);
    std::swap(query.Start.z, mover_matrix.m[3][2]);
    EXPECT_FALSE(wall.Collide(&query, &t));

    // Without testing, both objects are told at once.
    query.Test = 0;
    EXPECT_TRUE(wall.Collide(&query, &t));
    EXPECT_EQ(wall.Collisions, 1);
    EXPECT_EQ(mover.Collisions, 1);
}

TEST(Scene_Object_Collide, NoBaseMeshMeansNoHit) {
    Target bare(nullptr);
    Target wall(Make_Wall());
    Target mover(nullptr);  // the plane test needs a moving object with a mesh
    Matrix_4x3 end;
    end.m[3][2] = -1;
    Collision_Query query;
    query.Other = &mover;
    query.World_Matrix = const_cast<Matrix_4x3*>(&Identity_Matrix);
    query.Mover_Matrix = &end;
    query.Start = Vector_3D(0.5, 0.5, 1);
    end.m[3][0] = end.m[3][1] = 0.5;
    double t = 0;
    EXPECT_FALSE(bare.Collide(&query, &t));
    query.Test = 0;
    EXPECT_FALSE(bare.Collide(&query, &t));
    query.Test = 1;
    EXPECT_FALSE(wall.Collide(&query, &t));
    Target solid(Make_Floor());
    query.Other = &solid;
    EXPECT_TRUE(wall.Collide(&query, &t));  // no result record: the hit is still answered
    EXPECT_NEAR(t, 0.5, 1e-9);
}

TEST(Scene_Object_Collide, AMeshWithACollisionTreeIsTestedThroughItWhateverTheSlopeLimit) {
    Mesh* floor = Make_Floor();
    std::vector<uint8_t> bytes = Ints({1, 0, -1, -1});
    Stream_Cursor cursor(bytes.data(), bytes.size());
    floor->Collision_Tree = Bsp_Node::Read(cursor, *floor);
    ASSERT_TRUE(floor->Collision_Tree);
    Target ground(floor);
    Target mover(nullptr);  // the tree test does not need the mover's mesh
    Matrix_4x3 end;
    end.m[3][0] = end.m[3][2] = 0.5;
    end.m[3][1] = -1;
    Collision_Result result;
    Collision_Query query;
    query.Other = &mover;
    query.World_Matrix = const_cast<Matrix_4x3*>(&Identity_Matrix);
    query.Mover_Matrix = &end;
    query.Start = Vector_3D(0.5, 3, 0.5);
    query.Result = &result;
    query.Slope_Limit = -1;  // the plane test would pass over every polygon
    double t = 0;
    ASSERT_TRUE(ground.Collide(&query, &t));
    EXPECT_NEAR(t, 0.75, 1e-6);
    EXPECT_EQ(result.Other, &mover);
    EXPECT_EQ(mover.Hit_Flag, 1);
}

}  // namespace
