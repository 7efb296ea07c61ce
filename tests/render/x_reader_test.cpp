/*
 * Feeds small .x texts to the reader and checks the model tree that comes back, along with any
 * message box shown on the way. Most tests go through Read_Text, which puts the header in front,
 * reads from memory and stores tree and messages in a Read_Result that frees the tree. Three
 * outcomes are told apart: a tree, a silent null for a foreign header or a text without a model,
 * and a null with one "not found" message for a malformed body. The last test reads from disk
 * through the shared data directory.
 */
#include "render/x_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "util/fileio.h"

namespace {

const char* const Header = "xof 0302txt 0032\n";

// Reads a .x text held in memory, recording any message box.
struct Read_Result {
    Model_Node* Tree = nullptr;
    std::vector<std::string> Boxes;
    // Frees the tree on every way out of a test, including an ASSERT that returns early. Copying a
    // Read_Result would free the same tree twice, which is why Read_Text fills one by reference.
    ~Read_Result() { Free_Model_Tree(Tree); }
};

void Read_Text(Read_Result& result, const std::string& text, bool with_header = true) {
    // The scripted interface lasts only for this call, so the message texts are copied into the
    // result before it goes.
    test_support::Scripted_Ui ui;
    std::string file = with_header ? Header + text : text;
    result.Tree = Read_X_Text(file.data(), file.size(), "model.x");
    for (const Headless_Box& box : ui->Boxes()) result.Boxes.push_back(box.text);
}

// One triangle in the plane y = 0, without normals, texture coordinates or materials, so that
// whatever else the mesh has comes from the reader.
const char* const Triangle_Mesh =
    "Mesh tri {\n"
    " 3;\n"
    " 0.0;0.0;0.0;,\n"
    " 1.0;0.0;0.0;,\n"
    " 0.0;0.0;1.0;;\n"
    " 1;\n"
    " 3;0,1,2;;\n"
    "}\n";

// Walks the linked list, so a test can hold the stored Polygon_Count against what is really
// linked.
int Count_Polygons(const Mesh* mesh) {
    int n = 0;
    for (Polygon* p = mesh->Polygons; p; p = p->Next) ++n;
    return n;
}

// A tree has a single root, so two top-level frames are hung below an added one. They keep their
// file order as first child and next sibling.
TEST(X_Reader, TwoTopLevelFramesGetANamelessRoot) {
    Read_Result r;
    Read_Text(r, "Frame First {\n}\nFrame Second {\n}\n");
    ASSERT_NE(r.Tree, nullptr);
    EXPECT_STREQ(r.Tree->Name, "");
    EXPECT_EQ(r.Tree->Geometry, nullptr);
    ASSERT_NE(r.Tree->Child, nullptr);
    EXPECT_STREQ(r.Tree->Child->Name, "First");
    ASSERT_NE(r.Tree->Child->Next, nullptr);
    EXPECT_STREQ(r.Tree->Child->Next->Name, "Second");
    EXPECT_EQ(r.Tree->Next, nullptr);
}

TEST(X_Reader, ATopLevelMeshIsTheRootWithAnEmptyNameAndTheDefaultMaterial) {
    Read_Result r;
    Read_Text(r, Triangle_Mesh);
    ASSERT_NE(r.Tree, nullptr);
    EXPECT_STREQ(r.Tree->Name, "");
    EXPECT_EQ(r.Tree->Kind, MODEL_NODE_FRAME);
    Mesh* mesh = r.Tree->Geometry;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Vertex_Count(), 3);
    EXPECT_EQ(mesh->Polygon_Count, 1);
    EXPECT_TRUE(mesh->Mesh_Flags & MESH_SINGLE_MATERIAL);
    Material* material = mesh->Polygons->Surface;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->Power, 50.0f);
    EXPECT_EQ(material->Diffuse[0], 1.0f);
    EXPECT_EQ(material->Get_Ref(), 1u);  // only the polygon keeps the reader's default
    // Planes are computed when the tree is read.
    EXPECT_NEAR(mesh->Polygons->B, -0.9999999, 1e-6);
    // The middle of the triangle's bounds is (0.5, 0, 0.5), and each corner lies sqrt(0.5) =
    // 0.7071 from it. The expected radius is 5 percent larger, about 0.7425.
    EXPECT_NEAR(mesh->Radius, 1.05 * std::sqrt(0.5), 1e-6);
}

TEST(X_Reader, WindowsLineEndsAndLongFrameNamesRead) {
    std::string text = "Frame " + std::string(40, 'L') + " {\n" + Triangle_Mesh + "}\n";
    std::string crlf;
    // Every newline becomes a carriage return and newline, so one read covers both the line ends
    // and the long name. Of the 40 letters, 31 are kept.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Read_Result r;
    Read_Text(r, crlf);
    ASSERT_NE(r.Tree, nullptr);
    EXPECT_EQ(std::string(r.Tree->Name), std::string(31, 'L'));  // cut to the field
    ASSERT_NE(r.Tree->Geometry, nullptr);
    EXPECT_EQ(r.Tree->Geometry->Vertex_Count(), 3);
}

TEST(X_Reader, FrameKindsFollowTheCaseOfComAndCol) {
    // Upper-case COM or COL gives kind 1, at the start of a name as in COM_point or at its end as
    // in HullCOL. The lower-case form gives 0.
    struct Case {
        const char* Name;
        int32_t Kind;
    } cases[] = {{"HullCOL", 1}, {"hullcol", 0}, {"COM_point", 1}, {"Turret", 0}};
    for (const Case& c : cases) {
        Read_Result r;
        Read_Text(r, std::string("Frame ") + c.Name + " {\n}\n");
        ASSERT_NE(r.Tree, nullptr) << c.Name;
        EXPECT_EQ(r.Tree->Kind, c.Kind) << c.Name;
    }
}

TEST(X_Reader, FramesNestWithTheirMatrixMeshAndChildren) {
    Read_Result r;
    // The template, Header, ObjectMatrixComment and AnimationSet blocks add nothing to the tree
    // and raise no message. They stand around and between the frame's real parts to show that the
    // reader finds its place again after each.
    Read_Text(r,
              "template Frame {\n <3d82ab46-62da-11cf-ab39-0020af71e433>\n [...]\n}\n"
              "Header {\n 1;\n 0;\n 1;\n}\n"
              "Frame Body {\n"
              " FrameTransformMatrix relative {\n"
              "  2.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,-1.0,0.0,0.0, 5.0,6.0,7.0,1.0;;\n"
              " }\n"
              " ObjectMatrixComment {\n  1.0,0.0;;\n }\n" +
                  std::string(Triangle_Mesh) +
                  " Frame Arm {\n  Frame Hand {\n  }\n }\n"
                  " Frame Leg {\n }\n"
                  "}\n"
                  "AnimationSet {\n Animation {\n { Body }\n }\n}\n");
    ASSERT_NE(r.Tree, nullptr);
    Model_Node* body = r.Tree;
    EXPECT_STREQ(body->Name, "Body");
    EXPECT_EQ(body->Next, nullptr);
    // Rebuilt from the third row (direction 0,-1,0) and the second (up 0,0,1); the first row's
    // scale is not used.
    const double expected[4][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {5, 6, 7}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(body->Matrix.m[i][j], expected[i][j], 1e-12) << i << j;
    ASSERT_NE(body->Geometry, nullptr);
    // A mesh inside a frame takes the frame's name; the "tri" written in the text is not kept.
    EXPECT_STREQ(body->Geometry->Name, "Body");
    ASSERT_NE(body->Child, nullptr);
    EXPECT_STREQ(body->Child->Name, "Arm");
    ASSERT_NE(body->Child->Child, nullptr);
    EXPECT_STREQ(body->Child->Child->Name, "Hand");
    ASSERT_NE(body->Child->Next, nullptr);
    EXPECT_STREQ(body->Child->Next->Name, "Leg");
    EXPECT_TRUE(r.Boxes.empty());
}

TEST(X_Reader, NormalsTextureCoordinatesAndUnusedObjectsOfAMesh) {
    Read_Result r;
    Read_Text(r,
              "Mesh quad {\n 4;\n 0;0;0;, 1;0;0;, 1;0;1;, 0;0;1;;\n 1;\n 4;0,1,2,3;;\n"
              " VertexDuplicationIndices {\n  4;\n  4;\n  0,\n  1,\n  2,\n  3;\n }\n"
              " MeshNormals {\n  2;\n  0;1;0;, 0;-1;0;;\n  1;\n  4;1,0,1,0;;\n }\n"
              " MeshTextureCoords {\n  4;\n  0;0;, 1;0;, 1;1;, 0;1;;\n }\n"
              "}\n");
    ASSERT_NE(r.Tree, nullptr);
    Mesh* mesh = r.Tree->Geometry;
    ASSERT_EQ(mesh->Normal_Count(), 2);
    EXPECT_EQ(mesh->Normals[1].y, -1.0f);
    ASSERT_EQ(mesh->Texture_Coord_Count(), 4);
    EXPECT_EQ(mesh->Texture_Coords[0][2].v, 1.0f);
    Polygon* quad = mesh->Polygons;
    ASSERT_EQ(quad->Corner_Count, 4);
    // Normals have their own index list per face, here 1,0,1,0, so corner 0 uses the second normal
    // and corner 1 the first. Texture coordinates have no such list: they are given per vertex,
    // and a corner's index equals its vertex index.
    EXPECT_EQ(quad->Corners[0].Normal, 1);
    EXPECT_EQ(quad->Corners[1].Normal, 0);
    EXPECT_EQ(quad->Corners[3].Vertex, 3);
    EXPECT_EQ(quad->Corners[3].Texture_Coord, 3);
}

// Leaves the mesh open after its two faces, so each test adds a material list and must write the
// closing brace itself.
const char* const Two_Face_Mesh_Head =
    "Mesh m {\n 4;\n 0;0;0;, 1;0;0;, 0;0;1;, 1;0;1;;\n 2;\n 3;0,1,2;, 3;1,3,2;;\n";

TEST(X_Reader, InlineMaterialsGoToTheFacesTheirIndicesName) {
    Read_Result r;
    Read_Text(
        r,
        std::string(Two_Face_Mesh_Head) +
            " MeshMaterialList mtls {\n  2;\n  2;\n  1,\n  0;\n"
            "  Material Red {\n   1.0;0.0;0.0;1.0;;\n   12.5;\n   0.1;0.2;0.3;;\n   0;0;0;;\n  }\n"
            "  Material Green {\n   0.0;1.0;0.0;1.0;;\n   3.0;\n   0;0;0;;\n   0;0;0;;\n"
            "   TextureFilename Diffuse {\n    \"Grass.TGA\";\n   }\n  }\n"
            " }\n}\n");
    ASSERT_NE(r.Tree, nullptr);
    Polygon* first = r.Tree->Geometry->Polygons;
    Polygon* second = first->Next;
    ASSERT_NE(second, nullptr);
    // The face indices are 1, 0, so the first face gets the second material in the list, Green,
    // and the second face gets Red. In a material block the numbers are four of diffuse colour,
    // the power, then three of specular colour.
    EXPECT_STREQ(first->Surface->Name, "Green");
    EXPECT_STREQ(first->Surface->Texture_File_Name, "Grass.TGA");  // letter case kept
    EXPECT_STREQ(second->Surface->Name, "Red");
    EXPECT_EQ(second->Surface->Power, 12.5f);
    EXPECT_EQ(second->Surface->Specular[2], 0.3f);
    EXPECT_EQ(second->Surface->Diffuse[1], 0.0f);
    EXPECT_EQ(second->Surface->Get_Ref(), 1u);
}

TEST(X_Reader, MaterialReferencesFindTopLevelMaterialsByExactName) {
    Read_Result r;
    Read_Text(r,
              std::string("Material Stone {\n 0.5;0.5;0.5;1.0;;\n 7.0;\n 0;0;0;;\n 0;0;0;;\n}\n"
                          "Material stone {\n 0.1;0.1;0.1;1.0;;\n 1.0;\n 0;0;0;;\n 0;0;0;;\n}\n") +
                  Two_Face_Mesh_Head +
                  " MeshMaterialList {\n  2;\n  2;\n  0,\n  1;\n  { stone }\n  {Unknown}\n }\n}\n");
    ASSERT_NE(r.Tree, nullptr);
    Polygon* first = r.Tree->Geometry->Polygons;
    // Stone and stone differ only in the case of one letter and have powers 7 and 1. Getting 1
    // shows that the reference matched the exact name and not just the first similar material.
    EXPECT_EQ(first->Surface->Power, 1.0f);
    EXPECT_EQ(first->Next->Surface->Power, 50.0f);  // an unknown name leaves the default
}

TEST(X_Reader, OneFaceIndexGivesEveryFaceTheFirstMaterial) {
    Read_Result r;
    Read_Text(
        r, std::string(Two_Face_Mesh_Head) +
               " MeshMaterialList {\n  1;\n  1;\n  0;;\n"
               "  Material {\n   0.2;0.2;0.2;1.0;;\n   9.0;\n   0;0;0;;\n   0;0;0;;\n  }\n }\n}\n");
    ASSERT_NE(r.Tree, nullptr);
    Polygon* first = r.Tree->Geometry->Polygons;
    // The list has one index for two faces. Both polygons point to the same material object, not
    // to equal copies.
    EXPECT_EQ(first->Surface, first->Next->Surface);
    EXPECT_EQ(first->Surface->Power, 9.0f);
}

TEST(X_Reader, UnnamedMaterialsAreNumberedAcrossFiles) {
    const std::string unnamed = "Material {\n 1;1;1;1;;\n 1;\n 0;0;0;;\n 0;0;0;;\n}\n";
    auto read_name = [&]() {
        Read_Result r;
        Read_Text(r, unnamed + Two_Face_Mesh_Head +
                         " MeshMaterialList {\n  1;\n  1;\n  0;;\n  Material {\n"
                         "   1;1;1;1;;\n   1;\n   0;0;0;;\n   0;0;0;;\n  }\n }\n}\n");
        // EXPECT is used because ASSERT cannot leave a lambda that returns a value; the null check
        // below then keeps a failed read from being followed. The name is copied into the returned
        // string before r frees the tree.
        EXPECT_NE(r.Tree, nullptr);
        return std::string(r.Tree ? r.Tree->Geometry->Polygons->Surface->Name : "");
    };
    std::string first = read_name();
    std::string second = read_name();
    // The starting number depends on what was read earlier in the process, so only the distance
    // between the two names is checked.
    ASSERT_EQ(first.rfind("Mat", 0), 0u);
    int n = std::stoi(first.substr(3));
    // The top-level material took n - 1 and the inline one n; the next file goes on from there.
    EXPECT_EQ(second, "Mat" + std::to_string(n + 2));
}

TEST(X_Reader, NonPlanarFacesAreSplitWhenRead) {
    Read_Result r;
    // Three corners lie at y = 0 and the fourth at y = 0.3, so no single plane holds the quad and
    // it becomes two triangles. The stored count and the list must both show the split.
    Read_Text(r, "Mesh bent {\n 4;\n 0;0;0;, 1;0;0;, 1;0;1;, 0;0.3;1;;\n 1;\n 4;0,1,2,3;;\n}\n");
    ASSERT_NE(r.Tree, nullptr);
    EXPECT_EQ(r.Tree->Geometry->Polygon_Count, 2);
    EXPECT_EQ(Count_Polygons(r.Tree->Geometry), 2);
}

TEST(X_Reader, TextureNamesAreCutOrRefusedWhenUnsafe) {
    // The literals put two backslashes in the text, and both are stored, so the reader does not
    // unescape them. A name of 204 characters is cut to 127 without a message, losing its
    // extension. A path that climbs upwards or names a drive is stored empty and reported as
    // written, yet the model is still returned.
    struct Case {
        std::string Written;
        std::string Stored;
        bool Reported;
    } cases[] = {
        {"tex\\\\Rock.tga", "tex\\\\Rock.tga", false},
        {std::string(200, 'a') + ".tga", std::string(127, 'a'), false},
        {"..\\\\..\\\\secret.tga", "", true},
        {"C:\\\\art\\\\rock.tga", "", true},
    };
    for (const Case& c : cases) {
        Read_Result r;
        Read_Text(r, "Material M {\n 1;1;1;1;;\n 1;\n 0;0;0;;\n 0;0;0;;\n TextureFilename {\n  \"" +
                         c.Written + "\";\n }\n}\n" + Two_Face_Mesh_Head +
                         " MeshMaterialList {\n  1;\n  1;\n  0;;\n  { M }\n }\n}\n");
        ASSERT_NE(r.Tree, nullptr) << c.Written;
        EXPECT_EQ(r.Tree->Geometry->Polygons->Surface->Texture_File_Name, c.Stored);
        if (c.Reported) {
            ASSERT_EQ(r.Boxes.size(), 1u);
            EXPECT_EQ(r.Boxes[0], c.Written + " not found.");
        } else {
            EXPECT_TRUE(r.Boxes.empty());
        }
    }
}

// A refused header raises no message, unlike a malformed body behind a good header. Each case is
// followed by a valid frame, so the header alone decides whether a tree comes back.
TEST(X_Reader, HeadersOtherThanTextVersion0302AreRefusedSilently) {
    const char* headers[] = {"xof 0303txt 0032\n", "xof 0302bin 0032\n", "XOF 0302TXT 0032\n",
                             "xof 03", ""};
    for (const char* header : headers) {
        Read_Result r;
        Read_Text(r, std::string(header) + "Frame F {\n}\n", false);
        bool accepted = std::string(header).rfind("XOF 0302TXT", 0) == 0;  // letter case is ignored
        EXPECT_EQ(r.Tree != nullptr, accepted) << header;
        EXPECT_TRUE(r.Boxes.empty()) << header;
    }
}

TEST(X_Reader, FilesThatLieAboutTheirCountsAreRefused) {
    // Each text has one fault behind a good header and must give no tree and exactly one message.
    // The null entry stands for the text that depends on X_MAX_FRAME_DEPTH and is built in the
    // loop.
    const char* cases[] = {
        // more vertices claimed than follow
        "Mesh m {\n 9;\n 0;0;0;, 1;0;0;;\n 0;\n}\n",
        // a corner naming a vertex that does not exist
        "Mesh m {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 1;\n 3;0,1,3;;\n}\n",
        // a negative count
        "Mesh m {\n -1;\n}\n",
        // more vertices than a mesh may have
        "Mesh m {\n 4097;\n}\n",
        // a normal index beyond the normals
        "Mesh m {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n"
        " MeshNormals {\n  1;\n  0;1;0;;\n  1;\n  3;0,0,1;;\n }\n}\n",
        // normals of a face with another corner count
        "Mesh m {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n"
        " MeshNormals {\n  1;\n  0;1;0;;\n  1;\n  4;0,0,0,0;;\n }\n}\n",
        // fewer texture coordinates than the vertices they follow
        "Mesh m {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n"
        " MeshTextureCoords {\n  2;\n  0;0;, 1;1;;\n }\n}\n",
        // a face index beyond the material count
        "Mesh m {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 2;\n 3;0,1,2;, 3;0,2,1;;\n"
        " MeshMaterialList {\n  1;\n  2;\n  0,\n  1;\n  Material {\n 1;1;1;1;;\n 1;\n 0;0;0;;\n "
        "0;0;0;;\n }\n }\n}\n",
        // fewer materials than the count
        "Mesh m {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 2;\n 3;0,1,2;, 3;0,2,1;;\n"
        " MeshMaterialList {\n  2;\n  2;\n  0,\n  1;\n  Material {\n 1;1;1;1;;\n 1;\n 0;0;0;;\n "
        "0;0;0;;\n }\n }\n}\n",
        // skin weights naming a vertex that does not exist
        "Mesh m {\n 3;\n 0;0;0;, 1;0;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n"
        " SkinWeights {\n  \"Bone\";\n  2;\n  0,\n  7;\n  1.0,\n  1.0;\n }\n}\n",
        // cut short inside a frame
        "Frame F {\n Frame G {\n",
        // a number where a brace belongs
        "Frame F 12 }\n",
        // frames nested beyond the reader's depth
        nullptr,
    };
    for (const char* text : cases) {
        std::string file = text ? text : "";
        if (!text) {
            // Both loops run X_MAX_FRAME_DEPTH + 1 times, one level past the limit. All frames are
            // closed, so depth is the only thing wrong with the text.
            for (int i = 0; i <= X_MAX_FRAME_DEPTH; ++i) file += "Frame F {\n";
            for (int i = 0; i <= X_MAX_FRAME_DEPTH; ++i) file += "}\n";
        }
        Read_Result r;
        Read_Text(r, file);
        EXPECT_EQ(r.Tree, nullptr) << file.substr(0, 200);
        ASSERT_EQ(r.Boxes.size(), 1u) << file.substr(0, 200);
        EXPECT_EQ(r.Boxes[0], "model.x not found.");
    }
}

// A text with nothing but a template is well formed but holds no model, so the null comes without
// a message.
TEST(X_Reader, FileOnlyAndNoModelAreNull) {
    Read_Result r;
    Read_Text(r, "template Mesh {\n <3d82ab44-62da-11cf-ab39-0020af71e433>\n}\n");
    EXPECT_EQ(r.Tree, nullptr);
    EXPECT_TRUE(r.Boxes.empty());
}

TEST(X_Reader, FilesAreReadFromTheCurrentDataDirectoryByExtension) {
    test_support::Temp_Dir dir;
    dir.write("models/Tank.X", std::string(Header) + "Frame Tank {\n}\n");
    std::string directory = (dir.path() / "models").string() + "/";
    // The data directory is shared by the whole process, so the test sets it again at its end.
    Set_Path_Name(directory.c_str());
    test_support::Scripted_Ui ui;
    Model_Node* tree = Read_X_File("Tank.X");
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(tree->Name, "Tank");
    Free_Model_Tree(tree);
    EXPECT_EQ(Read_X_File("Tank.bin"), nullptr);
    EXPECT_EQ(Read_X_File("Tank"), nullptr);
    // Names with another extension or none are turned down without a message. Checking this before
    // the missing file is read means that the one box found afterwards belongs to that file.
    EXPECT_TRUE(ui->Boxes().empty());
    EXPECT_EQ(Read_X_File("Missing.x"), nullptr);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "Missing.x not found.");
    Set_Path_Name("");
}

}  // namespace
