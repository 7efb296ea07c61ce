/*
 * The tests build small meshes by hand and check their bounds, their polygon planes and the
 * splitting of polygons that are not flat. A polygon is cut as a fan from its first corner: it
 * keeps the first triangle itself and the others become new polygons. Split_Non_Planar links these
 * into the mesh, while a direct call of Compute_Polygon_Plane returns them as a chain the caller
 * must link. Degenerate polygons stay in the list with a corner count of zero.
 */
#include "render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

// Every corner uses normal 0 and takes its vertex number as its third index as well. With a
// material, the polygon gets a reference of its own, separate from the caller's.
Polygon* Add_Face(Mesh& mesh, std::initializer_list<int> vertices, Material* material = nullptr) {
    auto* polygon = new Polygon;
    polygon->Allocate_Corners(static_cast<int>(vertices.size()));
    int k = 0;
    for (int v : vertices)
        polygon->Corners[k++] = {static_cast<uint16_t>(v), 0, static_cast<uint16_t>(v)};
    if (material) {
        material->Add_Ref();
        polygon->Surface = material;
    }
    mesh.Append_Polygon(polygon);
    return polygon;
}

int List_Length(const Mesh& mesh) {
    int n = 0;
    for (Polygon* p = mesh.Polygons; p; p = p->Next) ++n;
    return n;
}

// The box starts inverted, at 1e10 and -1e10, so the first vertex replaces both limits; with no
// vertices it stays that way. For a single point the half extents are kept just above zero.
TEST(Mesh, BoundsOfASingleVertexAndOfNoVertices) {
    Mesh mesh;
    Vector_3D lo, hi;
    mesh.Get_Box(lo, hi);
    EXPECT_EQ(lo.x, 1e10);
    EXPECT_EQ(hi.z, -1e10);
    mesh.Vertices = {{2, 3, 4}};
    mesh.Compute_Bounds();
    EXPECT_EQ(mesh.Radius, 0);
    EXPECT_EQ(mesh.Sphere_Centre[1], 3);
    for (float h : mesh.Half_Extents) EXPECT_FLOAT_EQ(h, 0.00001f);
}

// The centre is the middle of the box, (1, 1, 2). The first two vertices are farthest from it at
// distance 3, so the radius is 3.15.
TEST(Mesh, BoundsAreTheBoxCentreAndFivePercentOverTheFarthestVertex) {
    Mesh mesh;
    mesh.Vertices = {{-1, 0, 0}, {3, 2, 0}, {1, 0, 4}};
    mesh.Compute_Bounds();
    EXPECT_DOUBLE_EQ(mesh.Sphere_Centre[0], 1);
    EXPECT_DOUBLE_EQ(mesh.Sphere_Centre[1], 1);
    EXPECT_DOUBLE_EQ(mesh.Sphere_Centre[2], 2);
    EXPECT_DOUBLE_EQ(mesh.Radius, 1.05 * std::sqrt(4.0 + 1.0 + 4.0));
    EXPECT_FLOAT_EQ(mesh.Half_Extents[0], 2);
    EXPECT_FLOAT_EQ(mesh.Half_Extents[2], 2);
}

TEST(Mesh, PlaneOfATriangleIsScaledJustBelowUnitLength) {
    Mesh mesh;
    mesh.Vertices = {{0, 1, 0}, {0, 1, 2}, {2, 1, 0}};
    Polygon* triangle = Add_Face(mesh, {0, 1, 2});
    // Null means that no extra triangles were made.
    EXPECT_EQ(mesh.Compute_Polygon_Plane(triangle), nullptr);
    EXPECT_NEAR(triangle->A, 0, 1e-7);
    EXPECT_NEAR(triangle->B, 0.9999999, 1e-6);
    // The triangle lies at y = 1, so D is -B times 1.
    EXPECT_NEAR(triangle->D, -0.9999999, 1e-6);
}

// The three cases are too few corners, a repeated vertex that leaves no area, and vertex index 9
// in a mesh of three.
TEST(Mesh, DegeneratePolygonsGetCornerCountZero) {
    Mesh mesh;
    mesh.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Polygon* two = Add_Face(mesh, {0, 1});
    Polygon* same = Add_Face(mesh, {1, 1, 1});
    Polygon* outside = Add_Face(mesh, {0, 1, 9});
    mesh.Split_Non_Planar();
    EXPECT_EQ(two->Corner_Count, 0);
    EXPECT_EQ(same->Corner_Count, 0);
    EXPECT_EQ(outside->Corner_Count, 0);
}

// The flat quad is left whole. The bent one, over vertices 0, 1, 2, 4, shrinks to 0, 1, 2 and its
// rest becomes a new triangle 0, 2, 4 at the head of the list.
TEST(Mesh, PlanarQuadStaysAndBentQuadSplitsWithTheNewTriangleInFront) {
    auto* material = new Material;
    Mesh mesh;
    // A flat unit square, and the same square with its last corner lifted by 0.2 (about 11 deg).
    mesh.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0.2f, 1}};
    Polygon* flat = Add_Face(mesh, {0, 1, 2, 3}, material);
    Polygon* bent = Add_Face(mesh, {0, 1, 2, 4}, material);
    mesh.Split_Non_Planar();
    EXPECT_EQ(flat->Corner_Count, 4);
    EXPECT_EQ(bent->Corner_Count, 3);
    EXPECT_EQ(mesh.Polygon_Count, 3);
    ASSERT_EQ(List_Length(mesh), 3);
    Polygon* made = mesh.Polygons;
    EXPECT_EQ(made->Next, flat);
    ASSERT_EQ(made->Corner_Count, 3);
    EXPECT_EQ(made->Corners[0].Vertex, 0);
    EXPECT_EQ(made->Corners[1].Vertex, 2);
    EXPECT_EQ(made->Corners[2].Vertex, 4);
    // The new triangle shares the surface and must count its own reference, or the material would
    // be released once too often.
    EXPECT_EQ(made->Surface, material);
    EXPECT_EQ(material->Get_Ref(), 4u);  // ours and three polygons'
    material->Release();
}

// Cut from corner 0 to corner 2, this quad would give two triangles whose normals differ by about
// 4 degrees.
TEST(Mesh, SlightlyBentQuadStaysOnePolygon) {
    Mesh mesh;
    mesh.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0.05f, 1}};  // under 5.7 degrees
    Polygon* quad = Add_Face(mesh, {0, 1, 2, 3});
    mesh.Split_Non_Planar();
    EXPECT_EQ(quad->Corner_Count, 4);
    EXPECT_EQ(mesh.Polygon_Count, 1);
}

// The hexagon keeps corners 0, 1, 2, and the fan adds 0, 2, 3, then 0, 3, 4, then 0, 4, 5. Each
// goes in front of the one before, so the third corners read 5, 4, 3.
TEST(Mesh, AFanOfSixCornersChainsItsTrianglesNewestFirst) {
    Mesh mesh;
    mesh.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 1, 1}, {-1, 0, 1}, {-1, 1, 0}};
    Polygon* hexagon = Add_Face(mesh, {0, 1, 2, 3, 4, 5});
    Polygon* chain = mesh.Compute_Polygon_Plane(hexagon);
    ASSERT_NE(chain, nullptr);
    int last_corner[3] = {5, 4, 3};
    int n = 0;
    for (Polygon* p = chain; p; p = p->Next, ++n) EXPECT_EQ(p->Corners[2].Vertex, last_corner[n]);
    EXPECT_EQ(n, 3);
    // Hand the chain to the mesh so that it frees it.
    Polygon* tail = chain;
    while (tail->Next) tail = tail->Next;
    // The tail has to take the old list before the head is replaced, or the hexagon would be lost.
    tail->Next = mesh.Polygons;
    mesh.Polygons = chain;
}

// Nine corners are written and the last is read back, on a polygon that belongs to no mesh.
TEST(Mesh, LargePolygonsKeepTheirCornersInABlockOfTheirOwn) {
    Polygon polygon;
    polygon.Allocate_Corners(9);
    for (int k = 0; k < 9; ++k) polygon.Corners[k].Vertex = static_cast<uint16_t>(k);
    EXPECT_EQ(polygon.Corners[8].Vertex, 8);
    EXPECT_EQ(polygon.Corner_Count, 9);
}

}  // namespace
