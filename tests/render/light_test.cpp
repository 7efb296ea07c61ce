#include "render/light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "render/mesh.h"

namespace {

using Mesh_Ptr = std::unique_ptr<Mesh, void (*)(Mesh*)>;

// One polygon over the vertices, every corner using the normal of the same index.
Mesh_Ptr Mesh_Of(std::vector<Mesh_Point> vertices, std::vector<Mesh_Point> normals,
                 std::vector<std::vector<Polygon_Corner>> polygons) {
    Mesh_Ptr mesh(new Mesh(), [](Mesh* m) { m->Release(); });
    mesh->Vertices = std::move(vertices);
    mesh->Normals = std::move(normals);
    for (const auto& corners : polygons) {
        auto* polygon = new Polygon();
        polygon->Allocate_Corners(static_cast<int>(corners.size()));
        for (size_t i = 0; i < corners.size(); ++i) polygon->Corners[i] = corners[i];
        mesh->Append_Polygon(polygon);
    }
    return mesh;
}

struct Sun_Fixture : ::testing::Test {
    Sun_Fixture() {
        sun->Set_Ambient(0.3);
        sun->Set_Diffuse(1.0);
        sun->Direction = Vector_3D(0, 1, 0);
    }
    ~Sun_Fixture() override {
        sun->Release();
        Specular_Switch = 0;
        Night_Vision_Flag = 0;
    }
    Directional_Light* sun = new Directional_Light("Sun");
};

// A 32-byte vertex at a world position with a packed colour.
struct Tl_Vertex {
    float x, y, z, spare;
    uint32_t colour, specular;
    float u, v;
};

}  // namespace

using Directional_Lights = Sun_Fixture;

TEST_F(Directional_Lights, BaseColourSpecularAndNightVision) {
    auto mesh = Mesh_Of({{0, 0, 0}}, {{0, -1, 0}, {0, 1, 0}, {0.6f, 0.8f, 0}}, {});
    Light_Accumulator out[3];
    const float far_eye[3] = {0, 10, 0}, near_eye[3] = {0, 0.5f, 0};
    sun->Light_Vertices(mesh.get(), &Identity_Matrix, far_eye, out, 0, 1, 1);
    EXPECT_FLOAT_EQ(out[0].Red, 76.5f);  // facing away: exactly the ambient
    EXPECT_FLOAT_EQ(out[1].Green, 255 + 76.5f);
    EXPECT_FLOAT_EQ(out[2].Blue, 255 * 0.8f + 76.5f);
    EXPECT_EQ(out[1].Specular, 0u);

    // Specular: the half vector of eye and light is (0, 1, 0); 16 x 1.0 x I^70.
    Specular_Switch = 1;
    sun->Light_Vertices(mesh.get(), &Identity_Matrix, far_eye, out, 0, 1, 1);
    EXPECT_EQ(out[1].Specular, 0xFF101010u);
    EXPECT_EQ(out[2].Specular, 0xFF000000u);  // I = 0.8 is not above 0.95
    EXPECT_EQ(out[0].Specular, 0xFF000000u);
    sun->Light_Vertices(mesh.get(), &Identity_Matrix, near_eye, out, 0, 1, 1);
    EXPECT_EQ(out[1].Specular, 0u);  // the eye within 1 unit: no specular set-up

    Night_Vision_Flag = 1;
    sun->Light_Vertices(mesh.get(), &Identity_Matrix, far_eye, out, 0, 1, 1);
    EXPECT_FLOAT_EQ(out[2].Green, (255 * 0.8f) * (255 * 0.8f) + 76.5f);
    EXPECT_FLOAT_EQ(out[2].Red, 255 * 0.8f + 76.5f);
    EXPECT_EQ(out[2].Specular, 0xFF000000u | uint32_t(96 + 32 * 0.8) << 8);
}

TEST_F(Directional_Lights, TheDirectionTurnsIntoTheObjectsAxes) {
    auto mesh = Mesh_Of({{0, 0, 0}}, {{1, 0, 0}}, {});
    Matrix_4x3 turned;  // the object's x axis points along world y
    turned.m[0][0] = 0, turned.m[0][1] = 1;
    turned.m[1][0] = -1, turned.m[1][1] = 0;
    Light_Accumulator out[1];
    const float eye[3] = {0, 0, 5};
    sun->Light_Vertices(mesh.get(), &turned, eye, out, 0, 1, 1);
    EXPECT_FLOAT_EQ(out[0].Red, 255 + 76.5f);
}

TEST(Point_Lights, FalloffForTheWholeObjectAndPerVertex) {
    // A light of radius 10, 11 units from an object of bounding radius 2: it runs (12^2 >=
    // 11^2) but one distance for the whole object gives 100 - 121 < 0, nothing.
    auto* light = new Point_Light("light", nullptr, 10.0f, 0);
    light->World_Position = Vector_3D(0, 11, 0);
    auto quad = Mesh_Of({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 0}},
                        {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                         {{0, 0, 0}, {3, 0, 0}, {2, 0, 0}},
                         {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}});
    quad->Radius = 2;
    Light_Accumulator out[1] = {{1, 2, 3, 0x12345678}};
    const float eye[3] = {0, 0, 0};
    light->Light_Vertices(quad.get(), &Identity_Matrix, eye, out, 0, 0, 1);
    EXPECT_FLOAT_EQ(out[0].Red, 1.0f);

    // Per vertex at distance 5: each corner adds 2.55 x 75 x 1; nine corners share normal 0.
    light->World_Position = Vector_3D(0, 5, 0);
    light->Light_Vertices(quad.get(), &Identity_Matrix, eye, out, 0, 1, 1);
    EXPECT_FLOAT_EQ(out[0].Red, 1722.25f);
    EXPECT_EQ(out[0].Specular, 0x12345678u);

    // The same distance for the whole object: once per normal.
    out[0] = {0, 0, 0, 0};
    light->Light_Vertices(quad.get(), &Identity_Matrix, eye, out, 0, 0, 1);
    EXPECT_FLOAT_EQ(out[0].Green, 191.25f);

    // Radius 0 lights nothing.
    light->Set_Radius(0);
    light->World_Position = Vector_3D(0, 0, 0);
    light->Light_Vertices(quad.get(), &Identity_Matrix, eye, out, 0, 1, 1);
    EXPECT_FLOAT_EQ(out[0].Green, 191.25f);
    EXPECT_TRUE(std::isfinite(out[0].Blue));
    light->Release();
}

TEST(Point_Lights, TransformedVerticesOnlyBrighten) {
    auto* light = new Point_Light("light", nullptr, 10.0f, 0);
    light->Set_Colour(255, 128, 0);
    light->World_Position = Vector_3D(0, 5, 0);
    const float normals[2][3] = {{0, 1, 0}, {0, -1, 0}};
    const uint16_t indices[3] = {0, 0x100, 1};  // masked with 0xFF
    Tl_Vertex vertices[3] = {{0, 0, 0, 0, 0x80FA0A00u, 0, 0, 0},
                             {0, 0, 0, 0, 0x01000000u, 0, 0, 0},
                             {0, 0, 0, 0, 0x00000000u, 0, 0, 0}};
    light->Light_TL_Vertices(vertices, &normals[0][0], indices, 0xFF, 0, 0, 0, 1, 3, 1);
    // C = (2.55, 1.28, 0) x 75: red 191.25, green 96.
    EXPECT_EQ(vertices[0].colour, 0x80FF6A00u);  // 250 + 191 stays 255; alpha kept
    EXPECT_EQ(vertices[1].colour, 0x01BF6000u);
    EXPECT_EQ(vertices[2].colour, 0u);  // facing away

    // One distance for all (per_vertex 0), and a sphere out of reach.
    Tl_Vertex one[1] = {{0, 0, 0, 0, 0xFF000000u, 0, 0, 0}};
    light->Light_TL_Vertices(one, &normals[0][0], indices, 0xFF, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(one[0].colour, 0xFFBF6000u);
    light->Light_TL_Vertices(one, &normals[0][0], indices, 0xFF, 100, 0, 0, 1, 1, 0);
    EXPECT_EQ(one[0].colour, 0xFFBF6000u);
    light->Release();
}

TEST(Point_Lights, ReachAndFollowedObjects) {
    auto* target = new Scene_Object("target", 0);
    target->Matrix.m[3][0] = 20;
    auto* light = new Point_Light("light", target, 5.0f, 7);
    EXPECT_EQ(target->Get_Ref(), 2u);
    EXPECT_EQ(light->Parameter_Block, &light->Intensity);
    EXPECT_FLOAT_EQ(light->Umbra, 45.0f);
    EXPECT_FLOAT_EQ(light->Penumbra, 46.0f);
    EXPECT_EQ(light->Get_Radius(), 5.0);
    EXPECT_EQ(light->Get_Ambient(), 1.0);
    EXPECT_EQ(light->Get_Value_B(), 0.0);
    EXPECT_TRUE(light->Reaches_Sphere(20, 0, 6, 1));  // at the followed object's position
    EXPECT_FALSE(light->Reaches_Sphere(20, 0, 6.1, 1));
    light->Enabled = 0;
    EXPECT_FALSE(light->Reaches_Sphere(20, 0, 0, 1));

    EXPECT_TRUE(light->Is_Active());
    target->Deactivate();
    EXPECT_FALSE(light->Is_Active());
    EXPECT_FALSE(light->Ref_Object::Is_Active());  // it deactivated itself
    light->Release();
    EXPECT_EQ(target->Get_Ref(), 1u);
    target->Release();
}
