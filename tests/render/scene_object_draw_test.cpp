// Scene_Object::Draw against the recording view: what each emit variant hands the view (batch,
// clip kind, layout group, vertices), the render flags of single-material meshes, colours and
// fog, levels of detail, the hit marker, and the draw calls the device receives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/light.h"
#include "render/scene_object.h"
#include "support/view_fixture.h"

namespace {

using test_support::Recorded_Polygon;

// Two quads facing +z (x from -1 to 0 and from 0 to 1) and one behind them facing -z, each of
// its own material; corner indices name vertex, normal and texture coordinate alike. Set 0 runs
// u = x, v = y; set 1 is set 0 times 5.
Mesh* Make_Test_Mesh(int sets, Material* const materials[3]) {
    auto* mesh = new Mesh;
    const float quads[3][4][2] = {{{-1, -1}, {0, -1}, {0, 1}, {-1, 1}},
                                  {{0, -1}, {1, -1}, {1, 1}, {0, 1}},
                                  {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    for (int q = 0; q < 3; ++q) {
        auto* polygon = new Polygon;
        polygon->Allocate_Corners(4);
        for (int k = 0; k < 4; ++k) {
            const auto index = static_cast<uint16_t>(mesh->Vertex_Count());
            const float x = quads[q][k][0], y = quads[q][k][1];
            mesh->Vertices.push_back({x, y, 0});
            mesh->Normals.push_back({0, 0, q == 2 ? -1.0f : 1.0f});
            if (sets >= 1) mesh->Texture_Coords[0].push_back({x, y});
            if (sets >= 2) mesh->Texture_Coords[1].push_back({5 * x, 5 * y});
            polygon->Corners[k] = {index, index, index};
        }
        materials[q]->Add_Ref();
        polygon->Surface = materials[q];
        mesh->Append_Polygon(polygon);
        mesh->Compute_Polygon_Plane(polygon);
    }
    mesh->Compute_Bounds();
    return mesh;
}

// Where the object stands: wholly inside the view, or crossing its left edge. The eye sits at
// the origin looking down -z, so world and camera space coincide.
constexpr double INSIDE_X = 0, CROSSING_X = 6.8, OBJECT_Z = -5;

class Mesh_Draw : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        recording = Make_Recording_View();
        Set_Linear_Fog(0, 300);
        for (auto& m : materials) m = new Material;
        object = new Scene_Object("object", 0);
        Specular_Switch = 0;
        recording->Begin_Scene();
    }
    void TearDown() override {
        recording->End_Scene();
        object->Release();
        for (auto* m : materials) m->Release();
        View_Test::TearDown();
    }
    // Gives the object a test mesh of that many texture-coordinate sets (and its sphere).
    Mesh* Use_Mesh(int sets, uint32_t mesh_flags = 0) {
        Mesh* mesh = Make_Test_Mesh(sets, materials);
        mesh->Mesh_Flags = mesh_flags;
        object->Set_Geometry(mesh, 1);
        mesh->Release();
        object->Set_Bounding_Sphere(0, 0, 0, static_cast<float>(mesh->Radius));
        return mesh;
    }
    int Draw_At(double x, double z = OBJECT_Z) {
        Matrix_4x3 at;
        at.m[3][0] = x, at.m[3][2] = z;
        return object->Draw(&at, view);
    }
    const std::vector<Recorded_Polygon>& Polygons() const { return recording->Polygons; }

    test_support::Recording_View* recording = nullptr;
    Material* materials[3] = {};
    Scene_Object* object = nullptr;
};

struct Variant {
    const char* name;
    bool single;
    bool inside;
    int sets;
    bool near_detail;  // a near object whose layer flags ask for the detail layer
    int kind, group;
    int material;  // -1 none, 0 the first polygon's, 3 each polygon's own
    uint32_t flags;
    int pairs;  // texture-coordinate pairs filled from the mesh
};

TEST_F(Mesh_Draw, EachEmitVariantHandsTheViewItsBatchKindGroupAndCorners) {
    for (auto* m : materials) m->Kind_Flags = MATERIAL_SIX;
    materials[1]->Kind_Flags = 0;
    const uint32_t detail = RENDER_LAYER_2 | RENDER_LAYOUT_1;
    const Variant variants[] = {
        {"per-polygon inside set 0", false, true, 1, false, 3, 1, 3, 0, 1},
        {"per-polygon inside no set", false, true, 0, false, 3, 1, 0, MATERIAL_SIX, 0},
        {"per-polygon crossing set 0", false, false, 1, false, 0, 1, 3, 0, 1},
        {"per-polygon crossing no set", false, false, 0, false, 0, 1, -1, 0, 0},
        {"single crossing set 0", true, false, 1, false, 0, 1, 0, 0, 1},
        {"single crossing sets 0 and 1", true, false, 2, true, 0, 2, 0, detail, 2},
        {"single crossing no set", true, false, 0, false, 0, 1, -1, 0, 0},
        {"single inside set 0", true, true, 1, false, 3, 1, 0, 0, 1},
        {"single inside sets 0 and 1", true, true, 2, true, 3, 2, 0, detail, 2},
        {"single inside no set", true, true, 0, false, 3, 1, 0, 0, 0},
    };
    object->Flags &= ~SCENE_LIT;
    for (const Variant& c : variants) {
        SCOPED_TRACE(c.name);
        Use_Mesh(c.sets, c.single ? MESH_SINGLE_MATERIAL : 0);
        object->Layer_Flags = LAYER_CONSTRUCTED | (c.near_detail ? LAYER_DETAIL | LAYER_NEAR : 0);
        recording->Polygons.clear();
        const double x = c.inside ? INSIDE_X : CROSSING_X;
        EXPECT_EQ(Draw_At(x), 2);  // the quad facing away is skipped
        ASSERT_EQ(Polygons().size(), 2u);
        for (int q = 0; q < 2; ++q) {
            const Recorded_Polygon& p = Polygons()[q];
            EXPECT_EQ(p.Kind, c.kind);
            EXPECT_EQ(p.Group, c.group);
            const Material* want =
                c.material < 0 ? nullptr : materials[c.material == 3 ? q : c.material];
            EXPECT_EQ(p.Material_Used, want) << q;
            const uint32_t flags = c.material == 3 ? materials[q]->Kind_Flags : c.flags;
            EXPECT_EQ(p.Render_Flags, flags) << q;
            ASSERT_EQ(p.Vertices.size(), 4u);
            const Mesh_Point corner = object->Get_Geometry()->Vertices[4 * q + 1];
            const Vertex_40& v = p.Vertices[1];
            const float cx = static_cast<float>(corner.x + x), cy = corner.y,
                        cz = static_cast<float>(OBJECT_Z);
            if (c.kind == 3) {  // projected here: screen x, y and 1/z
                const float w = 1 / cz;
                EXPECT_FLOAT_EQ(v.x, view->Centre_X - view->Scale_X * cx * w);
                EXPECT_FLOAT_EQ(v.y, view->Centre_Y - view->Scale_Y * cy * w);
                EXPECT_FLOAT_EQ(v.z, w);
            } else {
                EXPECT_FLOAT_EQ(v.x, cx);
                EXPECT_FLOAT_EQ(v.y, cy);
                EXPECT_FLOAT_EQ(v.z, cz);
            }
            EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
            EXPECT_EQ(v.uv[0], c.pairs >= 1 ? corner.x : 0.0f);
            EXPECT_EQ(v.uv[1], c.pairs >= 1 ? corner.y : 0.0f);
            EXPECT_EQ(v.uv[2], c.pairs == 2 ? 5 * corner.x : 0.0f);
            EXPECT_GT(p.Kept, 0);
        }
    }
}

TEST_F(Mesh_Draw, InsideTheViewEachVertexIsProjectedOnce) {
    // Two quads sharing an edge: the shared vertices must not be projected twice.
    Mesh* mesh = Use_Mesh(1);
    mesh->Polygons->Next->Corners[0] = mesh->Polygons->Corners[1];
    mesh->Polygons->Next->Corners[3] = mesh->Polygons->Corners[2];
    Draw_At(INSIDE_X);
    ASSERT_EQ(Polygons().size(), 2u);
    EXPECT_EQ(Polygons()[1].Vertices[0].x, Polygons()[0].Vertices[1].x);
    EXPECT_EQ(Polygons()[1].Vertices[3].y, Polygons()[0].Vertices[2].y);
    EXPECT_EQ(Polygons()[1].Vertices[0].z, Polygons()[0].Vertices[1].z);
}

struct Flag_Case {
    const char* name;
    uint32_t layer_flags;
    bool near_object;
    bool specular;
    uint32_t flags;
    int group;
};

TEST_F(Mesh_Draw, RenderFlagsOfSingleMaterialMeshes) {
    const Flag_Case cases[] = {
        {"plain", LAYER_CONSTRUCTED, false, false, 0, 1},
        {"specular switch", 0, false, true, RENDER_SPECULAR, 1},
        {"translucent", LAYER_TRANSLUCENT | LAYER_NEAR | LAYER_SINGLE_MATERIAL_FLAG, true, false,
         0x20002, 1},
        {"one layer", LAYER_NEAR | LAYER_SINGLE_MATERIAL_FLAG, false, false, 0x20000, 1},
        {"bit 17 alone", LAYER_SINGLE_MATERIAL_FLAG, false, false, 0, 1},
        {"near, no detail", 0, true, false, 0x20000, 1},
        {"far detail", LAYER_DETAIL | LAYER_NEAR, false, false, 0, 1},
        {"near detail", LAYER_DETAIL | LAYER_NEAR, true, false, 0x240000, 2},
        {"near detail and one layer", LAYER_DETAIL | LAYER_NEAR | LAYER_SINGLE_MATERIAL_FLAG, true,
         true, 0x260040, 2},
    };
    for (const Flag_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use_Mesh(2, MESH_SINGLE_MATERIAL);
        object->Layer_Flags = c.layer_flags;
        Specular_Switch = c.specular ? 1 : 0;
        recording->Polygons.clear();
        // Near: the origin at camera z -5; far: at -12 (both crossing the left edge).
        const double z = c.near_object ? -5 : -12;
        Draw_At(c.near_object ? CROSSING_X : 16.5, z);
        ASSERT_FALSE(Polygons().empty());
        EXPECT_EQ(Polygons()[0].Kind, 0);
        EXPECT_EQ(Polygons()[0].Render_Flags, c.flags);
        EXPECT_EQ(Polygons()[0].Group, c.group);
    }
    // Without a second set nothing is near, whatever the distance.
    Use_Mesh(1, MESH_SINGLE_MATERIAL);
    object->Layer_Flags = LAYER_DETAIL | LAYER_NEAR;
    Specular_Switch = 0;
    recording->Polygons.clear();
    Draw_At(CROSSING_X);
    EXPECT_EQ(Polygons()[0].Render_Flags, 0u);
}

TEST_F(Mesh_Draw, OverrideMaterialTwoSidedMeshesAndAlphaTextures) {
    Use_Mesh(1, MESH_SINGLE_MATERIAL | MESH_TWO_SIDED);
    auto* override_material = new Material;
    object->Override_Material = override_material;  // the object's reference
    object->Flags &= ~SCENE_LIT;
    Draw_At(CROSSING_X);
    ASSERT_EQ(Polygons().size(), 3u);  // two-sided: the back face too
    for (const auto& p : Polygons()) EXPECT_EQ(p.Material_Used, override_material);

    // The first material's texture has alpha: alpha test, and the vertices are not fogged.
    auto* texture = new Texture(8, 8, 0, 0);
    texture->Flags |= TEXTURE_HAS_ALPHA;
    materials[0]->Loaded_Texture = texture;
    recording->Polygons.clear();
    recording->Polygon_Fog = 1;
    Draw_At(CROSSING_X);
    ASSERT_FALSE(Polygons().empty());
    EXPECT_EQ(Polygons()[0].Render_Flags, RENDER_ALPHA_TEST);
    EXPECT_EQ(Polygons()[0].Vertices[0].specular, 0xFF000000u);
    EXPECT_EQ(recording->Polygon_Fog, 1);  // given back afterwards
    // A translucent object keeps its fog and flags.
    object->Layer_Flags |= LAYER_TRANSLUCENT;
    recording->Polygons.clear();
    Draw_At(CROSSING_X);
    EXPECT_EQ(Polygons()[0].Render_Flags, 0x20002u);
    EXPECT_EQ(Polygons()[0].Vertices[0].specular, Camera::Fog_Alpha(static_cast<float>(OBJECT_Z)));
}

TEST_F(Mesh_Draw, ColoursFogAndConstantAlpha) {
    view->Set_Sun(0.3, 1.0, 0, 0.6, 0.8, 200, 180, 160);
    Use_Mesh(1);
    recording->Polygon_Fog = 0;
    Draw_At(INSIDE_X);
    ASSERT_EQ(Polygons().size(), 2u);
    // Lit: the colour and specular of the corner's normal, as the camera lights the mesh.
    Matrix_4x3 at;
    at.m[3][2] = OBJECT_Z;
    const float eye[3] = {0, 0, 5};
    const Light_Accumulator* lit = view->Light_Vertices(object->Get_Geometry(), &at, eye, 1);
    EXPECT_EQ(Polygons()[0].Vertices[2].diffuse, lit[2].Packed_Colour());
    EXPECT_EQ(Polygons()[0].Vertices[2].specular, lit[2].Specular);
    EXPECT_NE(lit[2].Packed_Colour(), 0xFFFFFFFFu);

    // Per-polygon fog: a material not fogged keeps the lit specular, the others take the fog of
    // their depth (1/z on the projected path, z on the clipped one); constant alpha replaces the
    // colour, and on the clipped path keeps only the specular's alpha.
    materials[0]->Kind_Flags = MATERIAL_NOT_FOGGED_ALT | MATERIAL_CONSTANT_ALPHA;
    materials[0]->Alpha = 0.5f;
    recording->Polygon_Fog = 1;
    for (const bool inside : {true, false}) {
        SCOPED_TRACE(inside ? "inside" : "crossing");
        recording->Polygons.clear();
        Draw_At(inside ? INSIDE_X : CROSSING_X);
        ASSERT_EQ(Polygons().size(), 2u);
        const Vertex_40& a = Polygons()[0].Vertices[0];
        const Vertex_40& b = Polygons()[1].Vertices[0];
        EXPECT_EQ(a.diffuse, 0x7FFFFFFFu);
        EXPECT_EQ(a.specular, inside ? lit[0].Specular : lit[0].Specular & 0xFF000000u);
        EXPECT_EQ(b.diffuse, lit[4].Packed_Colour());
        EXPECT_EQ(b.specular, inside ? Camera::Fog_Alpha_W(b.z) : Camera::Fog_Alpha(b.z));
        EXPECT_EQ(recording->Polygon_Fog, 1);
    }
}

TEST_F(Mesh_Draw, CornersOutsideTheirListsAndMeshesLargerThanTheScratchArea) {
    Mesh* mesh = Use_Mesh(1);
    mesh->Normals.clear();  // a model without normals: drawn unlit
    mesh->Polygons->Corners[0].Texture_Coord = 999;
    mesh->Polygons->Next->Corners[0].Vertex = 999;  // refused: this polygon is not drawn
    Draw_At(INSIDE_X);
    ASSERT_EQ(Polygons().size(), 1u);
    EXPECT_EQ(Polygons()[0].Vertices[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(Polygons()[0].Vertices[0].uv[0], 0.0f);

    // 4,000 vertices (48,000 bytes of camera-space points) with the quads on the last ones.
    mesh = Use_Mesh(1);
    std::vector<Mesh_Point> vertices(4000 - 12, Mesh_Point{0, 0, 0});
    mesh->Vertices.insert(mesh->Vertices.begin(), vertices.begin(), vertices.end());
    for (Polygon* p = mesh->Polygons; p; p = p->Next)
        for (int k = 0; k < 4; ++k) p->Corners[k].Vertex += static_cast<uint16_t>(vertices.size());
    recording->Polygons.clear();
    Draw_At(INSIDE_X);
    ASSERT_EQ(Polygons().size(), 2u);
    EXPECT_FLOAT_EQ(Polygons()[0].Vertices[1].z, static_cast<float>(1 / OBJECT_Z));
}

TEST_F(Mesh_Draw, NoMeshOrASphereOutsideTheViewDrawsNothingButPlacesTheWorldSphere) {
    object->Set_Bounding_Sphere(1, 2, 3, 4);
    EXPECT_EQ(Draw_At(10, 20), 0);
    EXPECT_EQ(object->World_Sphere[0], 11);
    EXPECT_EQ(object->World_Sphere[2], 23);
    EXPECT_EQ(object->World_Sphere[3], 4);
    Use_Mesh(1);
    EXPECT_EQ(Draw_At(3, 30), 0);  // behind the eye
    EXPECT_EQ(object->World_Sphere[0], 3);
    EXPECT_EQ(object->World_Sphere[2], 30);
    EXPECT_TRUE(Polygons().empty());
}

TEST_F(Mesh_Draw, TheSelectedLevelIsDrawn) {
    Use_Mesh(1);
    Mesh* far_mesh = Make_Test_Mesh(1, materials);
    far_mesh->Polygons->Next->Corner_Count = 0;  // one visible polygon at this level
    object->Set_Geometry(far_mesh, 2);
    far_mesh->Release();
    EXPECT_EQ(Draw_At(INSIDE_X), 1);
    object->Select_Level(1);
    EXPECT_EQ(Draw_At(INSIDE_X), 2);
}

TEST_F(Mesh_Draw, AHitObjectShowsAWireframeCubeOnce) {
    Mesh* mesh = Use_Mesh(1);
    Scene_Object other("other", 0);
    object->On_Collide(&other);
    ASSERT_EQ(object->Hit_Flag, 1);
    Draw_At(INSIDE_X);
    ASSERT_EQ(Polygons().size(), 2u + 6u);
    EXPECT_EQ(object->Hit_Flag, 0);
    const double r = mesh->Radius;
    for (size_t i = 2; i < Polygons().size(); ++i) {
        const Recorded_Polygon& p = Polygons()[i];
        EXPECT_EQ(p.Material_Used, nullptr);
        EXPECT_EQ(p.Render_Flags, RENDER_WIREFRAME);
        EXPECT_EQ(p.Kind, 0);
        EXPECT_EQ(p.Vertices[0].diffuse, 0x000000FFu);
    }
    // The first face's first corner: the low corner of the cube around the sphere's centre.
    EXPECT_FLOAT_EQ(Polygons()[2].Vertices[0].x, static_cast<float>(-r));
    EXPECT_FLOAT_EQ(Polygons()[2].Vertices[0].z, static_cast<float>(OBJECT_Z - r));
    recording->Polygons.clear();
    Draw_At(INSIDE_X);
    EXPECT_EQ(Polygons().size(), 2u);
}

TEST_F(Mesh_Draw, TheDeviceReceivesTheFansInOrder) {
    Use_Mesh(2, MESH_SINGLE_MATERIAL);
    object->Layer_Flags = LAYER_DETAIL | LAYER_NEAR;
    Draw_At(INSIDE_X);
    Start();
    recording->End_Scene();
    ASSERT_EQ(Dx_Recorded_Draws().size(), 1u);
    const Dx_Draw_Record& draw = Dx_Recorded_Draws()[0];
    EXPECT_EQ(draw.fvf, DWORD{0x2C4});  // two texture-coordinate pairs
    EXPECT_EQ(draw.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    ASSERT_EQ(draw.vertices.size(), 8 * sizeof(Vertex_40));
    Vertex_40 v;
    std::memcpy(&v, draw.vertices.data() + sizeof(Vertex_40), sizeof v);
    EXPECT_FLOAT_EQ(v.w, static_cast<float>(-1 / OBJECT_Z));
    EXPECT_FLOAT_EQ(v.uv[2], 0.0f);  // corner 1 of the first quad lies at x = 0
    recording->Begin_Scene();        // TearDown ends a scene
}

}  // namespace
