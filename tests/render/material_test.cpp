/*
 * The tests check a material's defaults, its name copying, the lazy loading of its texture through
 * the global directory, and the release of layer chains. A fake texture type numbers itself on
 * creation, so a handle tells which texture was made and a counter tells how many. The directory
 * and the handle function are globals, so each test that installs a directory has to remove it
 * again before the next one runs.
 */
#include "render/material.h"

#include <gtest/gtest.h>

#include <string>

#include "util/directory_cache.h"

namespace {

struct Fake_Texture : Named_Object {
    explicit Fake_Texture(const char* name) : Named_Object(name) {}
    uint32_t Id = 0;
};

// Numbers start at 1, which leaves handle 0 to mean no texture.
int Textures_Made = 0;

Ref_Object* Make_Fake_Texture(const char* name) {
    auto* texture = new Fake_Texture(name);
    texture->Id = static_cast<uint32_t>(++Textures_Made);
    return texture;
}

uint32_t Fake_Handle(Ref_Object* texture) { return static_cast<Fake_Texture*>(texture)->Id; }

// Installs a texture directory of fake textures and their handles for one test.
class Material_Texture_Test : public ::testing::Test {
protected:
    // The counter restarts for each test, so the first texture made has handle 1.
    void SetUp() override {
        Textures_Made = 0;
        Texture_Directory = new Directory_Cache("tex/", Make_Fake_Texture);
        Texture_Handle_Of = Fake_Handle;
    }
    // The pointer is cleared after the delete because other tests rely on finding no directory.
    void TearDown() override {
        delete Texture_Directory;
        Texture_Directory = nullptr;
        Texture_Handle_Of = Saved_Handle;
    }
    // This is initialised when the fixture is constructed, before SetUp replaces the function, so
    // it holds the value to restore.
    Texture_Handle_Function Saved_Handle = Texture_Handle_Of;
};

TEST(Material, DefaultsAreWhiteWithPowerFifty) {
    Material material;
    EXPECT_EQ(material.Power, 50.0f);
    EXPECT_EQ(material.Diffuse[2], 1.0f);
    EXPECT_EQ(material.Specular[0], 1.0f);
    EXPECT_EQ(material.Alpha, 0.0f);
    EXPECT_EQ(material.Texture_Animation[3], 1.0f);
    EXPECT_EQ(material.Texture_Animation[4], 1.0f);
    EXPECT_STREQ(material.Name, "");
}

// A name of 300 characters keeps one character less than the buffer size, leaving room for the
// terminator. A null name counts as an empty one.
TEST(Material, NamesAreCutWithTheirTerminator) {
    Material material;
    std::string long_name(300, 'n');
    material.Set_Texture_File_Name(long_name.c_str());
    EXPECT_EQ(std::string(material.Texture_File_Name), std::string(MATERIAL_NAME_SIZE - 1, 'n'));
    material.Set_Name(nullptr);
    EXPECT_STREQ(material.Name, "");
}

TEST_F(Material_Texture_Test, EmptyTextureNameNeverTouchesTheDirectory) {
    Material material;
    EXPECT_EQ(material.Get_Texture_Handle(), 0u);
    EXPECT_EQ(Texture_Directory->Entry_Count(), 0);
}

TEST_F(Material_Texture_Test, TwoMaterialsNamingOneFileShareItsTexture) {
    auto* a = new Material;
    auto* b = new Material;
    a->Set_Texture_File_Name("rock.tga");
    b->Set_Texture_File_Name("rock.tga");
    EXPECT_EQ(a->Get_Texture_Handle(), 1u);
    EXPECT_EQ(b->Get_Texture_Handle(), 1u);
    EXPECT_EQ(a->Loaded_Texture, b->Loaded_Texture);
    // One reference is the directory's and one belongs to each material, so releasing the first
    // material leaves 2.
    EXPECT_EQ(a->Loaded_Texture->Get_Ref(), 3u);
    EXPECT_EQ(Textures_Made, 1);
    EXPECT_EQ(a->Texture_Handle, 1u);
    a->Get_Texture_Handle();  // a later call keeps the texture it has
    EXPECT_EQ(a->Loaded_Texture->Get_Ref(), 3u);
    // The pointer is copied first because the material may no longer be read after its release.
    Ref_Object* texture = a->Loaded_Texture;
    a->Release();
    EXPECT_EQ(texture->Get_Ref(), 2u);
    b->Release();
}

// A failed request must not be remembered: the same material loads its texture once a directory
// exists.
TEST(Material, WithoutATextureDirectoryTheNameIsAskedAgainLater) {
    Material material;
    material.Set_Texture_File_Name("late.tga");
    EXPECT_EQ(material.Get_Texture_Handle(), 0u);
    EXPECT_EQ(material.Loaded_Texture, nullptr);
    Texture_Directory = new Directory_Cache("tex/", Make_Fake_Texture);
    material.Get_Texture_Handle();
    EXPECT_NE(material.Loaded_Texture, nullptr);
    // The test drops the material's reference by hand, while the directory still exists.
    material.Loaded_Texture->Release();
    material.Loaded_Texture = nullptr;
    delete Texture_Directory;
    Texture_Directory = nullptr;
}

// Each layer's only reference is the one from new, and it passes to the layer above. The shared
// layer has a second one, held by the test, so it alone survives with a count of 1.
TEST(Material, ReleasingTheHeadOfALayerChainReleasesTheLayers) {
    auto* base = new Material;
    auto* shared = new Material;
    Material* layer = base;
    for (int i = 0; i < 1000; ++i) {  // a long chain costs no stack
        layer->Next_Layer = new Material;
        layer = layer->Next_Layer;
    }
    layer->Next_Layer = shared;
    shared->Add_Ref();
    base->Release();
    EXPECT_EQ(shared->Get_Ref(), 1u);
    shared->Release();
}

}  // namespace
