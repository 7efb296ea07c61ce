/*
 * Checks the binary model reader by describing a small model in memory, turning it into bytes with
 * the support writer and reading those bytes back into a node tree. Sample_Model supplies the
 * description that is compared field by field, damaged row by row and written to disk for the
 * resource test. Damage goes in at one of two points: into the description before writing, or into
 * the finished bytes, where checksums may then have to be renewed. Tree owns what the reader
 * returns and frees it when it goes out of scope.
 */
#include "render/binary_model_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/bsp_node.h"
#include "render/geometry_resource.h"
#include "support/binary_model_writer.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "util/fileio.h"

namespace {

using namespace test_support;

// A root with a textured triangle and a collision tree, a hidden helper frame below it, and a
// turned arm after the helper whose mesh has no polygons.
Binary_Model Sample_Model() {
    Binary_Model model;
    Binary_Material plain;
    plain.Name = "plain";
    plain.Kind_Flags = 0x104;  // constant alpha, and not fogged as the file writes it
    plain.Alpha = 0.5f;
    Binary_Material hull;
    hull.Name = "hull";
    hull.Texture_File_Name = "Hull.TGA";
    hull.Power = 12;
    hull.Specular[1] = 0.25f;
    hull.Diffuse[2] = 0.75f;
    // Polygons name a material by its position in this list counted from 1, so plain is 1 and hull
    // is 2.
    model.Materials = {plain, hull};

    Binary_Frame root;
    root.Name = "root";
    // Links between frames are record numbers counted from 1, and 0 ends a chain: 2 means
    // Frames[1], the helper, whose Next of 3 then leads to the arm.
    root.Child = 2;
    // Elements 9 to 11 hold the position and come back as row 3 of the node's matrix.
    root.Rows[9] = 1, root.Rows[10] = 2, root.Rows[11] = 3;
    Binary_Mesh triangle;
    triangle.Name = "tri";
    triangle.Flags = 3;
    // The vertices are at most sqrt 2 = 1.41 apart, so a tight sphere computed from them would not
    // have this radius.
    triangle.Radius = 1.5;
    triangle.Centre[0] = 0.5;
    triangle.Half_Extents[2] = 0.5f;
    triangle.Texture_Coords = {{0, 0}, {1, 0}, {0, 1}};
    triangle.Vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    triangle.Normals = {{0, 1, 0}};
    Binary_Polygon face;
    face.Spare = 77;
    // The vertices lie in the plane y = 0, for which a computed D would be 0, so -0.25 can come
    // back only if the stored plane is used.
    face.Plane[3] = -0.25f;
    // A corner is a vertex, a normal and a texture coordinate index, counted from 0; the three
    // corners share the single normal.
    face.Corners = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}};
    face.Material = 2;
    // A polygon without corners is valid input. It keeps the default material number, which the
    // reader resolves to plain.
    Binary_Polygon degenerate;
    degenerate.Corners = {};
    triangle.Polygons = {face, degenerate};
    // The 0 in second place names a polygon by its index from 0, here face. Naming polygon 5
    // instead is one of the refused cases below.
    triangle.Tree = std::vector<int32_t>{1, 0, -1, -1};
    root.Mesh = triangle;

    Binary_Frame helper;
    helper.Name = "COLbox";
    helper.Kind = 1;
    helper.Next = 3;

    Binary_Frame arm;
    // Names are cut to 31 characters, so this one comes back ending in "thirty".
    arm.Name = "a_frame_name_longer_than_thirty_one_characters";
    // Direction along +x, up +y: the frame looks down x.
    arm.Rows[6] = 1, arm.Rows[7] = 0, arm.Rows[8] = 0;
    Binary_Mesh empty;
    empty.Name = "bare";
    // One vertex and no polygon: the node must still get a mesh, with a polygon count of 0 and no
    // collision tree.
    empty.Vertices = {{1, 1, 1}};
    arm.Mesh = empty;
    model.Frames = {root, helper, arm};
    return model;
}

// Reads in the constructor and frees in the destructor. Tests pass temporary byte vectors, so the
// nodes must not point into the bytes. After a refusal Root is null, and Free_Model_Tree is called
// with that null.
struct Tree {
    Model_Node* Root = nullptr;
    explicit Tree(const std::vector<uint8_t>& bytes)
        : Root(Read_Binary_Model_Bytes(bytes.data(), bytes.size())) {}
    ~Tree() { Free_Model_Tree(Root); }
};

TEST(Binary_Model, AWrittenModelReadsBackFieldByField) {
    Tree tree(Write_Binary_Model(Sample_Model()));
    Model_Node* root = tree.Root;
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name, "root");
    EXPECT_EQ(root->Kind, MODEL_NODE_FRAME);
    EXPECT_EQ(root->Next, nullptr);
    EXPECT_EQ(root->Matrix.m[3][0], 1);
    EXPECT_EQ(root->Matrix.m[3][2], 3);
    EXPECT_EQ(root->Matrix.m[0][0], 1);  // direction +z, up +y: no turn

    Mesh* mesh = root->Geometry;
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->Name, "tri");
    EXPECT_EQ(mesh->Mesh_Flags, 3u);
    EXPECT_EQ(mesh->Radius, 1.5);  // bounds come from the file, not recomputed
    EXPECT_EQ(mesh->Sphere_Centre[0], 0.5);
    EXPECT_EQ(mesh->Half_Extents[2], 0.5f);
    EXPECT_EQ(mesh->Texture_Coord_Count(), 3);
    EXPECT_EQ(mesh->Texture_Coords[0][1].u, 1);
    EXPECT_EQ(mesh->Vertex_Count(), 3);
    EXPECT_EQ(mesh->Vertices[1].z, 1);
    EXPECT_EQ(mesh->Normal_Count(), 1);
    ASSERT_EQ(mesh->Polygon_Count, 2);
    Polygon* face = mesh->Polygons;
    EXPECT_EQ(face->Spare, 77);
    EXPECT_EQ(face->B, 1);
    EXPECT_EQ(face->D, -0.25f);  // the plane as stored
    ASSERT_EQ(face->Corner_Count, 3);
    EXPECT_EQ(face->Corners[2].Vertex, 2);
    EXPECT_EQ(face->Corners[2].Texture_Coord, 2);
    ASSERT_NE(face->Surface, nullptr);
    EXPECT_STREQ(face->Surface->Name, "hull");
    EXPECT_STREQ(face->Surface->Texture_File_Name, "Hull.TGA");
    EXPECT_EQ(face->Surface->Power, 12);
    EXPECT_EQ(face->Surface->Specular[1], 0.25f);
    EXPECT_EQ(face->Surface->Diffuse[2], 0.75f);
    EXPECT_EQ(face->Surface->Get_Ref(), 1u);  // the reader's own reference is gone
    Polygon* degenerate = face->Next;
    EXPECT_EQ(degenerate->Corner_Count, 0);
    Material* plain = degenerate->Surface;
    EXPECT_STREQ(plain->Name, "plain");
    // The file's 0x104 becomes 0x101: 0x100 is kept, while the 4 is turned into bit 0.
    EXPECT_EQ(plain->Kind_Flags, 0x101u);  // the not-fogged flag is kept in bit 0
    EXPECT_EQ(plain->Alpha, 0.5f);
    ASSERT_TRUE(mesh->Collision_Tree);
    ASSERT_EQ(mesh->Collision_Tree->Polygons.size(), 1u);
    EXPECT_EQ(mesh->Collision_Tree->Polygons[0], face);

    Model_Node* helper = root->Child;
    ASSERT_NE(helper, nullptr);
    EXPECT_STREQ(helper->Name, "COLbox");
    EXPECT_EQ(helper->Kind, MODEL_NODE_HIDDEN);
    EXPECT_EQ(helper->Geometry, nullptr);
    Model_Node* arm = helper->Next;
    ASSERT_NE(arm, nullptr);
    EXPECT_STREQ(arm->Name, "a_frame_name_longer_than_thirty");
    EXPECT_EQ(arm->Next, nullptr);
    EXPECT_EQ(arm->Child, nullptr);
    EXPECT_NEAR(arm->Matrix.m[2][0], 1, 1e-12);  // row 2 is the direction
    ASSERT_NE(arm->Geometry, nullptr);
    EXPECT_EQ(arm->Geometry->Polygon_Count, 0);
    EXPECT_FALSE(arm->Geometry->Collision_Tree);
}

// Each case damages the sample model; every one is refused with null and leaves nothing behind.
struct Damage_Case {
    const char* What;
    // Runs before writing, so the writer seals the damaged content and the refusal has to come
    // from a check of the content itself.
    std::function<void(Binary_Model&)> Describe;
    // Runs on the written bytes. A row that is meant to get past a checksum has to renew it here.
    std::function<void(std::vector<uint8_t>&)> Bytes;
};

// These do-nothing steps let a row fill both members, because calling an empty std::function would
// throw.
void No_Change(Binary_Model&) {}
void Keep_Bytes(std::vector<uint8_t>&) {}

TEST(Binary_Model, DamagedModelsAreRefused) {
    const Damage_Case cases[] = {
        {"one byte of the body changed", No_Change,
         [](std::vector<uint8_t>& b) { b[b.size() - 3] ^= 1; }},
        {"the frames section's CRC wrong", No_Change,
         [](std::vector<uint8_t>& b) {
             // The file is sealed again after the change, so its outer checksum agrees and the
             // section's own CRC is left to refuse it.
             b[12] ^= 1;
             Seal_File(b);
         }},
        {"cut short", No_Change,
         [](std::vector<uint8_t>& b) {
             // Resealing the shortened bytes keeps the outer checksum from being the reason for
             // the refusal.
             b.resize(b.size() - 10);
             Seal_File(b);
         }},
        {"a size beyond the file", No_Change,
         [](std::vector<uint8_t>& b) { Put_Int(b, 4, static_cast<int32_t>(b.size())); }},
        {"no frame", No_Change,
         [](std::vector<uint8_t>& b) {
             // The section is sealed before the file, because the file's seal covers the section's
             // CRC as well. The other order would leave the outer checksum stale.
             Put_Int(b, BINARY_FRAME_COUNT_OFFSET, 0);
             Seal_Frames_Section(b);
             Seal_File(b);
         }},
        {"more frames than records", No_Change,
         [](std::vector<uint8_t>& b) {
             // One more than the three records the sample holds.
             Put_Int(b, BINARY_FRAME_COUNT_OFFSET, 4);
             Seal_Frames_Section(b);
             Seal_File(b);
         }},
        {"a negative frame count", No_Change,
         [](std::vector<uint8_t>& b) {
             Put_Int(b, BINARY_FRAME_COUNT_OFFSET, -1);
             Seal_Frames_Section(b);
             Seal_File(b);
         }},
        {"more than 4096 frames", No_Change,
         [](std::vector<uint8_t>& b) {
             Put_Int(b, BINARY_FRAME_COUNT_OFFSET, 4097);
             Seal_Frames_Section(b);
             Seal_File(b);
         }},
        {"a material count beyond the bytes", No_Change,
         [](std::vector<uint8_t>& b) {
             // This count lies outside the frames section, so renewing the file's seal is enough.
             Put_Int(b, Binary_Material_Count_Offset(b), 1000);
             Seal_File(b);
         }},
        {"a material offset beyond the body", No_Change,
         [](std::vector<uint8_t>& b) {
             Put_Int(b, 8, static_cast<int32_t>(b.size()));
             Seal_File(b);
         }},
        {"material number 0", [](Binary_Model& m) { m.Frames[0].Mesh->Polygons[0].Material = 0; },
         Keep_Bytes},
        {"a material number past the list",
         [](Binary_Model& m) { m.Frames[0].Mesh->Polygons[0].Material = 3; }, Keep_Bytes},
        {"a vertex index past the vertices",
         [](Binary_Model& m) { m.Frames[0].Mesh->Polygons[0].Corners[1][0] = 3; }, Keep_Bytes},
        {"a normal index past the normals",
         [](Binary_Model& m) { m.Frames[0].Mesh->Polygons[0].Corners[1][1] = 1; }, Keep_Bytes},
        {"a texture index past the coordinates",
         [](Binary_Model& m) { m.Frames[0].Mesh->Polygons[0].Corners[1][2] = 3; }, Keep_Bytes},
        {"a negative corner count",
         [](Binary_Model& m) { m.Frames[0].Mesh->Polygons[1].Corner_Count = -2; }, Keep_Bytes},
        {"a corner count beyond the bytes",
         [](Binary_Model& m) { m.Frames[0].Mesh->Polygons[0].Corner_Count = 1 << 28; }, Keep_Bytes},
        {"a vertex count beyond the bytes",
         [](Binary_Model& m) { m.Frames[0].Mesh->Vertex_Count = 1 << 29; }, Keep_Bytes},
        {"a negative vertex count", [](Binary_Model& m) { m.Frames[0].Mesh->Vertex_Count = -1; },
         Keep_Bytes},
        {"a collision tree naming a polygon the mesh lacks",
         [](Binary_Model& m) {
             m.Frames[0].Mesh->Tree = std::vector<int32_t>{1, 5, -1, -1};
         },
         Keep_Bytes},
        {"a frame that is its own child", [](Binary_Model& m) { m.Frames[2].Child = 3; },
         Keep_Bytes},
        {"siblings linked in a circle",
         [](Binary_Model& m) {
             m.Frames[2].Next = 2;  // the helper's next is the arm, the arm's next the helper
         },
         Keep_Bytes},
        {"the root named as a child", [](Binary_Model& m) { m.Frames[2].Child = 1; }, Keep_Bytes},
        {"two frames naming one child", [](Binary_Model& m) { m.Frames[0].Next = 3; }, Keep_Bytes},
        {"a frame no link reaches", [](Binary_Model& m) { m.Frames[1].Next = 0; }, Keep_Bytes},
        {"a link past the records", [](Binary_Model& m) { m.Frames[1].Next = 4; }, Keep_Bytes},
        {"a negative link", [](Binary_Model& m) { m.Frames[1].Next = -3; }, Keep_Bytes},
        {"the smallest link", [](Binary_Model& m) { m.Frames[1].Child = INT32_MIN; }, Keep_Bytes},
    };
    for (const Damage_Case& c : cases) {
        // Each row starts from a fresh sample, so damage does not carry over to the next one.
        Binary_Model model = Sample_Model();
        c.Describe(model);
        std::vector<uint8_t> bytes = Write_Binary_Model(model);
        c.Bytes(bytes);
        Tree tree(bytes);
        EXPECT_EQ(tree.Root, nullptr) << c.What;
    }
}

TEST(Binary_Model, FramesNestedDeeperThanTheLimitAreRefused) {
    Binary_Model model;
    model.Materials.resize(1);
    model.Frames.resize(MODEL_MAX_FRAME_DEPTH + 1);
    // Builds one chain with a frame per level. Frames[i + 1] has record number i + 2, so Frames[0]
    // gets child 2, and the last frame keeps no child.
    for (size_t i = 0; i + 1 < model.Frames.size(); ++i)
        model.Frames[i].Child = static_cast<int32_t>(i + 2);
    // The temporary Tree lives to the end of the full expression, so Root is compared before the
    // nodes are freed.
    EXPECT_EQ(Tree(Write_Binary_Model(model)).Root, nullptr);
    model.Frames.pop_back();
    // The new last frame still names the record just removed. Without this reset the model would
    // be refused for a link past the records, not accepted at exactly the depth limit.
    model.Frames.back().Child = 0;
    EXPECT_NE(Tree(Write_Binary_Model(model)).Root, nullptr);
}

TEST(Binary_Model, GeometryResourcesReadNamesEndingInMAndReportAMissingFile) {
    // Collects message boxes, so the test can check that a good file raises none and a missing one
    // raises exactly one.
    Scripted_Ui ui;
    Temp_Dir dir;
    std::vector<uint8_t> bytes = Write_Binary_Model(Sample_Model());
    dir.write("objects/ship.m", std::string(bytes.begin(), bytes.end()));
    std::string objects = (dir.path() / "objects").string() + "/";
    Set_Path_Name(objects.c_str());
    auto* ship = new Geometry_Resource("ship.m");
    ASSERT_NE(ship->Tree, nullptr);
    EXPECT_STREQ(ship->Tree->Name, "root");
    ship->Release();
    EXPECT_TRUE(ui->Boxes().empty());

    EXPECT_EQ(Read_Binary_Model("gone.m"), nullptr);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "gone.m not found.");
    // The path name outlasts this test, so it is replaced before the temporary directory goes out
    // of scope.
    Set_Path_Name("");
}

}  // namespace
