/*
 * Checks how Scene_Object keeps its state and shares meshes, materials and a controller through
 * reference counts. The tests build a one-triangle mesh, hand it to an object at a numbered level
 * and read the counts back to see who still holds it. Levels are numbered from 1, with level 1 in
 * the first table entry. Material layers form a chain that starts at the triangle's own material.
 * A mesh, material or controller made here starts with one reference, which the test releases
 * itself or passes on to the chain.
 */
#include "render/scene_object.h"

#include <gtest/gtest.h>

namespace {

// A mesh of one triangle with a material, texture coordinates and a unit normal.
Mesh* Make_Triangle_Mesh() {
    // The caller owns the one reference the new mesh starts with. The plane and the bounds are
    // computed last because they depend on the vertices and on the corners that name them. All
    // three corners share normal 0.
    auto* mesh = new Mesh;
    mesh->Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->Normals = {{0, 1, 0}};
    mesh->Texture_Coords[0] = {{0, 0}, {0.5f, 0}, {0, 0.25f}};
    auto* polygon = new Polygon;
    polygon->Allocate_Corners(3);
    for (int k = 0; k < 3; ++k)
        polygon->Corners[k] = {static_cast<uint16_t>(k), 0, static_cast<uint16_t>(k)};
    polygon->Surface = new Material;
    mesh->Append_Polygon(polygon);
    mesh->Compute_Polygon_Plane(polygon);
    mesh->Compute_Bounds();
    return mesh;
}

// The handle is what tells layers apart: two materials made with the same handle count as
// duplicates when added to one chain. The caller holds the first reference.
Material* Layer(uint32_t handle, uint32_t flags = 0) {
    auto* material = new Material;
    material->Texture_Handle = handle;
    material->Material_Flags = flags;
    return material;
}

TEST(Scene_Object, ConstructionGivesTheDefaultFlagsAndNoMesh) {
    Scene_Object object("crate", 0);
    EXPECT_STREQ(object.Name, "crate");
    EXPECT_EQ(object.Flags, SCENE_RESET_SET);
    EXPECT_EQ(object.Layer_Flags, LAYER_CONSTRUCTED);
    EXPECT_EQ(object.Get_Geometry(), nullptr);
    EXPECT_EQ(object.Get_Base_Geometry(), nullptr);
    EXPECT_EQ(object.Draw(&Identity_Matrix, nullptr), 0);
    EXPECT_EQ(object.Hit_Part(), 63);
    EXPECT_EQ(object.Get_Damage_Factor(), 1.0f);
    EXPECT_EQ(object.Get_Range_Max(), 10000000000.0);
    EXPECT_EQ(object.Get_Vector_C()->y, 0.0);
    // A null name is kept as null, and the second argument becomes the level count even though no
    // mesh has been set.
    Scene_Object unnamed(nullptr, 2);
    EXPECT_EQ(unnamed.Name, nullptr);
    EXPECT_EQ(unnamed.Level_Count(), 2);
}

TEST(Scene_Object, MatricesAreSetAndAnsweredThroughTheVirtualOperations) {
    Scene_Object object("o", 0);
    Scene_Object& base = object;
    EXPECT_EQ(base.Get_Matrix()->m[0][0], 1);
    EXPECT_EQ(base.Get_Matrix()->m[3][2], 0);
    Matrix_4x3 placed;
    // The vector ends up in row 3 of the matrix, so m[3][0] reads 1, the x of the position.
    placed.Set_Euler(0.5, 0, 0, Vector_3D(1, 2, 3));
    base.Set_Matrix(placed);
    placed.m[3][0] = 99;  // a copy was stored
    EXPECT_EQ(base.Get_Matrix()->m[3][0], 1);
    EXPECT_EQ(base.Get_Matrix(), &object.Matrix);
    Matrix_4x3 step;
    step.m[3][1] = -4;
    base.Set_Motion_Matrix(step);
    EXPECT_EQ(base.Get_Motion_Matrix()->m[3][1], -4);
    base.Set_Vector_A(1, 2, 3);  // kept by nothing here
    EXPECT_EQ(base.Get_Vector_A()->x, 0);
    base.Set_Bounding_Sphere(1.5f, 0, 0, 2);
    object.Set_World_Sphere(10, 20, 30, 2);
    EXPECT_EQ(object.Local_Sphere[0], 1.5);
    EXPECT_EQ(object.World_Sphere[2], 30);
}

// The factor doubles with each index, from 0.5 at index 0 to 4.0 at index 3. Index 1, which gives
// 1.0, is what a new object starts with.
TEST(Scene_Object, DamageFactorFollowsFlagBitsTwoToFour) {
    Scene_Object object("o", 0);
    const float expected[4] = {0.5f, 1.0f, 2.0f, 4.0f};
    for (uint32_t index = 0; index < 4; ++index) {
        // The old index is masked out before the new one goes in; otherwise the bits of 1 would
        // still be set when 2 is written and the result would be index 3.
        object.Flags =
            (object.Flags & ~SCENE_DAMAGE_FACTOR_MASK) | (index << SCENE_DAMAGE_FACTOR_SHIFT);
        EXPECT_EQ(object.Get_Damage_Factor(), expected[index]) << index;
    }
}

TEST(Scene_Object, ResetRestoresFlagsButKeepsMatrixWorldSphereAndLayerFlags) {
    Scene_Object object("o", 0);
    // Starting with all bits set makes the cleared ones visible. The expected value clears first
    // and sets second, so a bit present in both masks ends up set.
    object.Flags = 0xFFFFFFFF;
    object.Layer_Flags = 0x123;
    object.Matrix.m[3][0] = 7;
    object.Set_World_Sphere(1, 2, 3, 4);
    object.Set_Bounding_Sphere(5, 6, 7, 8);
    object.Motion_Matrix.m[3][1] = 9;
    object.On_Collide(nullptr);
    EXPECT_EQ(object.Hit_Flag, 1);
    object.Reset();
    EXPECT_EQ(object.Flags, (0xFFFFFFFFu & ~SCENE_RESET_CLEAR) | SCENE_RESET_SET);
    EXPECT_EQ(object.Layer_Flags, 0x123u);
    EXPECT_EQ(object.Matrix.m[3][0], 7);
    EXPECT_EQ(object.World_Sphere[3], 4);
    EXPECT_EQ(object.Local_Sphere[3], 0);
    EXPECT_EQ(object.Motion_Matrix.m[3][1], 0);
    EXPECT_EQ(object.Hit_Flag, 0);
}

TEST(Scene_Object, SetGeometryAtLevelTwoMakesATwoEntryTable) {
    Mesh* mesh = Make_Triangle_Mesh();
    {
        // The inner scope destroys the object while the test still holds its own reference, so the
        // count can be read afterwards.
        Scene_Object object("o", 0);
        object.Set_Geometry(mesh, 2);
        EXPECT_EQ(object.Level_Count(), 2);
        EXPECT_EQ(object.Selected_Level(), 2);
        EXPECT_EQ(object.Level_Table[0], nullptr);
        EXPECT_EQ(object.Get_Geometry(), mesh);
        EXPECT_EQ(object.Get_Base_Geometry(), nullptr);
        EXPECT_EQ(mesh->Get_Ref(), 3u);  // ours, the table's, the current mesh's
        object.Select_Level(3);          // above the count: the last level
        EXPECT_EQ(object.Selected_Level(), 2);
        // Level 1 was never filled, so selecting it leaves no current mesh. The current mesh's
        // reference is dropped, taking the count from 3 to 2, while the table keeps its own.
        object.Select_Level(1);
        EXPECT_EQ(object.Get_Geometry(), nullptr);
        EXPECT_EQ(mesh->Get_Ref(), 2u);
    }
    EXPECT_EQ(mesh->Get_Ref(), 1u);  // the destructor released the table
    mesh->Release();
}

TEST(Scene_Object, LevelsAboveThreeAreThreeAndGrowingKeepsTheOldLevels) {
    Mesh* near_mesh = Make_Triangle_Mesh();
    Mesh* far_mesh = Make_Triangle_Mesh();
    Scene_Object object("o", 0);
    object.Set_Geometry(near_mesh, 1);
    // Level 7 is cut to 3, so the table grows from one entry to three and the new mesh becomes
    // current. The near mesh then has two references, the test's and the table's.
    object.Set_Geometry(far_mesh, 7);
    EXPECT_EQ(object.Level_Count(), 3);
    EXPECT_EQ(object.Selected_Level(), 3);
    EXPECT_EQ(object.Get_Base_Geometry(), near_mesh);
    EXPECT_EQ(object.Get_Geometry(), far_mesh);
    EXPECT_EQ(near_mesh->Get_Ref(), 2u);
    object.Set_Geometry(far_mesh, 1);  // replaces level 1, releasing the mesh it held
    EXPECT_EQ(near_mesh->Get_Ref(), 1u);
    // By now the far mesh sits in levels 1 and 3 and may also be the current mesh. All those
    // references are given back, leaving the test's one.
    object.Release_Geometry();
    EXPECT_EQ(object.Get_Geometry(), nullptr);
    EXPECT_EQ(object.Level_Count(), 3);  // the count bits stay
    EXPECT_EQ(far_mesh->Get_Ref(), 1u);
    near_mesh->Release();
    far_mesh->Release();
}

TEST(Scene_Object, ScaleDoublesSphereVerticesAndPlaneDistanceButNotNormals) {
    Mesh* mesh = Make_Triangle_Mesh();
    // The triangle lies in the plane y = 0, so its computed distance is zero and doubling it would
    // show nothing. A distance of 0.5 has to become 1.0.
    mesh->Polygons->D = 0.5f;
    Scene_Object object("o", 0);
    object.Set_Geometry(mesh, 1);
    // The object's references keep the mesh alive, so the pointer stays usable until the object is
    // destroyed.
    mesh->Release();
    object.Set_Bounding_Sphere(1, 2, 3, 4);
    object.Matrix.m[3][2] = 10;
    object.Matrix.m[0][0] = 1;
    double radius = mesh->Radius;
    object.Scale(2.0);
    EXPECT_EQ(object.Local_Sphere[3], 8);
    EXPECT_EQ(object.Local_Sphere[0], 2);
    // The position in row 3 is scaled with the mesh, while the rotation part must stay as it was,
    // or the size would be applied twice when drawing.
    EXPECT_EQ(object.Matrix.m[3][2], 20);
    EXPECT_EQ(object.Matrix.m[0][0], 1);
    EXPECT_DOUBLE_EQ(mesh->Radius, 2 * radius);
    EXPECT_EQ(mesh->Vertices[1].x, 2.0f);
    EXPECT_EQ(mesh->Normals[0].y, 1.0f);
    EXPECT_EQ(mesh->Polygons->D, 1.0f);
    Scene_Object empty("e", 0);
    empty.Set_Bounding_Sphere(0, 0, 0, 3);
    empty.Scale(2.0);  // nothing without a mesh
    EXPECT_EQ(empty.Local_Sphere[3], 3);
}

TEST(Scene_Object, MaterialLayersRefuseDuplicatesAndTheEighth) {
    Mesh* mesh = Make_Triangle_Mesh();
    Scene_Object object("o", 0);
    object.Set_Geometry(mesh, 1);
    mesh->Release();
    Material* first = mesh->Polygons->Surface;

    Material* layer = Layer(5);
    layer->Add_Ref();  // watch it
    object.Add_Material_Layer(layer, false);
    EXPECT_EQ(first->Next_Layer, layer);
    EXPECT_EQ(object.Layer_Count(), 1);
    // Handle 5 is already in the chain. Adding a duplicate uses up the caller's reference, so the
    // extra one taken here is what keeps the material readable.
    Material* duplicate = Layer(5);
    duplicate->Add_Ref();
    object.Add_Material_Layer(duplicate, false);
    EXPECT_EQ(duplicate->Get_Ref(), 1u);  // the chain released the caller's reference
    EXPECT_EQ(object.Layer_Count(), 1);
    duplicate->Release();

    // Handles 6 to 11 add six layers to the one already there, which fills the chain at seven.
    for (uint32_t handle = 6; handle < 12; ++handle)
        object.Add_Material_Layer(Layer(handle), false);
    EXPECT_EQ(object.Layer_Count(), 7);
    Material* eighth = Layer(20);
    object.Add_Material_Layer(eighth, false);
    EXPECT_EQ(object.Layer_Count(), 7);
    EXPECT_EQ(eighth->Get_Ref(), 1u);  // refused: still the caller's
    eighth->Release();

    // Removal joins the chain around the layer, so handle 6 now follows the first material. The
    // chain's reference passes to the caller, which is why two releases are needed below.
    object.Remove_Material_Layer(layer);
    EXPECT_EQ(object.Layer_Count(), 6);
    EXPECT_EQ(layer->Next_Layer, nullptr);
    EXPECT_EQ(first->Next_Layer->Texture_Handle, 6u);
    object.Remove_Material_Layer(first);  // the first material cannot be removed
    EXPECT_EQ(object.Layer_Count(), 6);
    EXPECT_EQ(layer->Get_Ref(), 2u);  // ours and the one the chain gave back
    layer->Release();
    layer->Release();
}

TEST(Scene_Object, NumberedLayersUseTheSecondCoordinateSetOnce) {
    Mesh* mesh = Make_Triangle_Mesh();
    Scene_Object object("o", 0);
    object.Set_Geometry(mesh, 1);
    mesh->Release();
    Material* a = Layer(1);
    Material* b = Layer(2);
    object.Add_Material_Layer(a, true);
    // The second coordinate set is already taken by the first numbered layer, so this one is still
    // added but gets number 0.
    object.Add_Material_Layer(b, true);
    EXPECT_EQ(a->Layer_Number, 1);
    EXPECT_EQ(b->Layer_Number, 0);
    EXPECT_EQ(object.Numbered_Layer_Count(), 1);
    object.Remove_Material_Layer(a);
    EXPECT_EQ(object.Numbered_Layer_Count(), 0);
    a->Release();
}

TEST(Scene_Object, DetailLayerMakesTheSecondSetFiveTimesTheFirst) {
    Mesh* mesh = Make_Triangle_Mesh();
    Scene_Object object("o", 0);
    object.Set_Geometry(mesh, 1);
    mesh->Release();
    Material* detail = Layer(3);
    object.Add_Detail_Layer(detail);
    ASSERT_EQ(mesh->Texture_Coords[1].size(), 3u);
    // The first set holds u = 0.5 at entry 1 and v = 0.25 at entry 2; five times these are 2.5 and
    // 1.25.
    EXPECT_EQ(mesh->Texture_Coords[1][1].u, 2.5f);
    EXPECT_EQ(mesh->Texture_Coords[1][2].v, 1.25f);
    EXPECT_TRUE(object.Layer_Flags & LAYER_DETAIL);
    EXPECT_TRUE(detail->Material_Flags & MATERIAL_FLAG_DETAIL);
    // The same texture again is a duplicate: released, and nothing touches it afterwards.
    object.Add_Detail_Layer(Layer(3, MATERIAL_FLAG_DETAIL));
    EXPECT_EQ(object.Layer_Count(), 1);
}

TEST(Scene_Object, ControllerIsHeldByOneReference) {
    auto* controller = new Ref_Object;
    {
        Scene_Object object("o", 0);
        object.Set_Controller(controller);
        // Setting the same controller again must not add a reference: the count stays at 2, the
        // test's and the object's.
        object.Set_Controller(controller);
        EXPECT_EQ(controller->Get_Ref(), 2u);
    }
    EXPECT_EQ(controller->Get_Ref(), 1u);
    controller->Release();
}

}  // namespace
