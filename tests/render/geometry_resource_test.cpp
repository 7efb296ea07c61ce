#include "render/geometry_resource.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"
#include "util/directory_cache.h"
#include "util/fileio.h"

namespace {

const char* const Cube_Text =
    "xof 0302txt 0032\n"
    "Frame Cube {\n"
    " Mesh {\n  3;\n  0;0;0;, 1;0;0;, 0;0;1;;\n  1;\n  3;0,1,2;;\n }\n"
    "}\n";

// An objects directory holding cube.x (also as CUBE.X) and a file that is not a model.
class Geometry_Test : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("objects/cube.x", Cube_Text);
        dir.write("objects/upper.X", Cube_Text);
        dir.write("objects/hull.xm", Cube_Text);
        objects = (dir.path() / "objects").string() + "/";
        Set_Path_Name(objects.c_str());
    }
    void TearDown() override { Set_Path_Name(""); }

    test_support::Temp_Dir dir;
    std::string objects;
    test_support::Scripted_Ui ui;
};

TEST_F(Geometry_Test, AResourceHoldsTheTreeOfItsFile) {
    auto* resource = new Geometry_Resource("cube.x");
    EXPECT_STREQ(resource->Name, "cube.x");
    ASSERT_NE(resource->Tree, nullptr);
    EXPECT_STREQ(resource->Tree->Name, "Cube");
    Mesh* mesh = resource->Tree->Geometry;
    ASSERT_NE(mesh, nullptr);
    mesh->Add_Ref();  // as a frame built from the tree would
    resource->Release();
    EXPECT_EQ(mesh->Get_Ref(), 1u);  // the tree's reference went with it
    EXPECT_EQ(mesh->Vertex_Count(), 3);
    mesh->Release();
}

TEST_F(Geometry_Test, TheExtensionTestIgnoresCaseAndNamesEndingInMAreBinaryModels) {
    auto* upper = new Geometry_Resource_Six("upper.X");
    EXPECT_NE(upper->Tree, nullptr);
    upper->Release();
    // A .x text under a name ending in "m" goes to the binary reader, which finds no model.
    auto* binary = new Geometry_Resource_Six("hull.xm");
    EXPECT_EQ(binary->Tree, nullptr);
    binary->Release();
    EXPECT_TRUE(ui->Boxes().empty());
    auto* none = new Geometry_Resource(nullptr);
    EXPECT_EQ(none->Tree, nullptr);
    EXPECT_EQ(none->Name, nullptr);
    none->Release();
}

TEST_F(Geometry_Test, TheObjectCacheSharesResourcesAndReportsAMissingFileOnce) {
    auto* cache = new Directory_Cache(objects.c_str(), Load_Geometry_Resource);
    Set_Path_Name("");
    Geometry_Resource_Six* first = Get_Geometry(cache, "cube.x");
    Geometry_Resource_Six* second = Get_Geometry(cache, "cube.x");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Get_Ref(), 3u);
    EXPECT_NE(first->Tree, nullptr);

    Geometry_Resource_Six* missing = Get_Geometry(cache, "gone.x");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Tree, nullptr);
    EXPECT_EQ(Get_Geometry(cache, "gone.x"), missing);
    // The .x reader and then the SIX reader report it, on the first request only.
    ASSERT_EQ(ui->Boxes().size(), 2u);
    EXPECT_EQ(ui->Boxes()[0].text, "gone.x not found.");
    EXPECT_EQ(ui->Boxes()[1].text, "gone.x not found.");

    missing->Release();
    missing->Release();
    second->Release();
    delete cache;  // releases the entries; the caller's reference keeps the cube alive
    EXPECT_EQ(first->Get_Ref(), 1u);
    EXPECT_NE(first->Tree, nullptr);
    first->Release();
}

TEST(Geometry_Cache, AskingAnotherKindOfCacheForGeometryGivesNothing) {
    Directory_Cache textures(
        nullptr, [](const char* name) -> Ref_Object* { return new Named_Object(name); });
    EXPECT_EQ(Get_Geometry(&textures, "rock.tga"), nullptr);
    EXPECT_EQ(textures.Entry_Count(), 1);
    EXPECT_EQ(Get_Geometry(nullptr, "cube.x"), nullptr);
}

}  // namespace
