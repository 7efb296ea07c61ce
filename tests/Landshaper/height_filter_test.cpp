// The height filter over small greyscale Targa images of our own and a corpus image: the pixels
// stretched to 0..255, the mirrored lookup of a world point, the heights the terrain takes, the
// Filter Settings dialog's spins and the "&Apply Filter" command run as the designer runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Landshaper/height_filter.h"
#include "Landshaper/landshaper_resources.h"
#include "support/image_fixtures.h"
#include "main_window_fixture.h"
#include "support/temp_dir.h"
#include "terrain/terrain.h"
#include "terrain/terrain_file.h"
#include "util/fileio.h"

namespace {

using image_fixtures::Bgr;
using image_fixtures::Targa;

// A 24-bit Targa of grey pixels, stored top row first.
std::string Grey_Targa(int width, int height, const std::vector<uint8_t>& greys) {
    std::string data;
    for (uint8_t grey : greys) data += Bgr(grey, grey, grey);
    return Targa(2, width, height, 24, data, 0x20);
}

// The 5-6-5 word a grey pixel is stored as.
uint32_t Grey_Word(uint8_t grey) { return (grey >> 3) << 11 | (grey >> 2) << 5 | grey >> 3; }

class Height_Filter_Test : public test_support::Main_Window_Test {
protected:
    void SetUp() override {
        Main_Window_Test::SetUp();
        terrain = terrain_view->View_Terrain;
        Set_Path_Name("");  // the images are written to the working directory
    }
    // The image written to the working directory (the textures directory of the fixture).
    void Write(const std::string& name, const std::string& bytes) { dir->write(name, bytes); }
    std::vector<uint16_t> Pixels(Height_Filter& filter) {
        Locked_Image* image = filter.Lock();
        auto* words = static_cast<uint16_t*>(image->Pixels);
        std::vector<uint16_t> pixels(words, words + image->Width * image->Height);
        filter.Unlock();
        return pixels;
    }
    float Height(float x, float z) { return terrain->Vertex_Height_At(x, 0, z); }
    void Finest_Level_At(float x, float z) {
        while (terrain->Terrain_Zone->Patch_At(x, z)->Level < MAX_PATCH_LEVEL)
            terrain->Raise_Level_At(x, z);
        terrain->Compute_Stitch_Codes();
    }

    Terrain* terrain = nullptr;
};

TEST_F(Height_Filter_Test, Stretches_The_Pixels_To_0_255_And_Sets_The_Default_Range) {
    Write("ramp.tga", Grey_Targa(3, 1, {0, 128, 255}));
    auto* filter = new Height_Filter("ramp.tga");
    EXPECT_EQ(Pixels(*filter),
              (std::vector<uint16_t>{0, uint16_t(Grey_Word(128) * 255 / 0xFFFF), 255}));
    float low = 0, high = 0;
    filter->Get_Range(low, high);
    EXPECT_EQ(low, 5.0f);
    EXPECT_EQ(high, 50.0f);
    EXPECT_EQ(filter->Span, 45.0f);
    EXPECT_EQ(filter->X_Scale, 2.0f / 4096);
    EXPECT_EQ(filter->Z_Scale, 0.0f);
    filter->Release();

    // All pixels equal: every one becomes 0.
    Write("flat.tga", Grey_Targa(2, 2, {90, 90, 90, 90}));
    filter = new Height_Filter("flat.tga");
    EXPECT_EQ(Pixels(*filter), std::vector<uint16_t>(4, 0));
    filter->Release();
}

TEST_F(Height_Filter_Test, Samples_The_Image_Mirrored_In_X_With_Rows_From_The_First_Stored) {
    // 3 x 3: column c of the world reads image column 2 - c.
    Write("grid.tga", Grey_Targa(3, 3, {0, 10, 20, 30, 40, 50, 60, 70, 255}));
    auto* filter = new Height_Filter("grid.tga");
    const std::vector<uint16_t> pixels = Pixels(*filter);
    struct Case {
        float x, z;
        int index;
    };
    for (const Case& c :
         {Case{0, 0, 2}, Case{2047, 0, 2}, Case{2048, 0, 1}, Case{4094, 0, 1}, Case{0, 2048, 5},
          Case{2048, 4094, 4}, Case{9000, 9000, 6}, Case{-50, -50, 2}}) {
        EXPECT_FLOAT_EQ(filter->Sample(c.x, c.z, pixels.data()),
                        5.0f + 45.0f * float(pixels[size_t(c.index)]) * 0.003921569f)
            << c.x << ", " << c.z;
    }
    // The brightest pixel (the last stored) lies south of the world square: z 4096 and beyond.
    EXPECT_EQ(filter->Sample(100, 4095, pixels.data()), filter->Sample(100, 2048, pixels.data()));
    EXPECT_NEAR(filter->Sample(100, 4096, pixels.data()), 50.0f, 1e-4)
        << "the high height, within float rounding";
    EXPECT_EQ(filter->Sample(4096, 0, pixels.data()), 5.0f)
        << "the darkest, east of it: the low height";
    filter->Release();
}

TEST_F(Height_Filter_Test, Apply_Sets_Every_Grid_Point_And_A_2_By_2_Image_Gives_One_Height) {
    // Mirrored: the western half of the world reads the right column, the eastern the left.
    Write("halves.tga", Grey_Targa(3, 1, {255, 0, 255}));
    auto* filter = new Height_Filter("halves.tga");
    filter->Set_Range(20, 30);
    filter->Apply(terrain);
    filter->Release();
    EXPECT_NEAR(Height(64, 64), 30.0f, 0.01f);
    EXPECT_NEAR(Height(2016, 3008), 30.0f, 0.01f);
    EXPECT_NEAR(Height(2048, 64), 20.0f, 0.01f);
    EXPECT_NEAR(Height(4064, 4064), 20.0f, 0.01f);
    const std::string transcript = (*ui)->Transcript_Text();
    EXPECT_NE(transcript.find(": \"Applying Filter\"\nclose popup 139\n"), std::string::npos)
        << transcript;

    // The second pixel of the first stored row everywhere.
    Write("four.tga", Grey_Targa(2, 2, {0, 255, 100, 200}));
    filter = new Height_Filter("four.tga");
    filter->Apply(terrain);
    filter->Release();
    for (float at : {0.0f, 640.0f, 4064.0f}) EXPECT_NEAR(Height(at, at), 50.0f, 0.01f) << at;
}

TEST_F(Height_Filter_Test, The_Command_Asks_For_An_Image_Then_Runs_Filter_Settings_And_Applies) {
    const float before = Height(64, 64);
    std::string error;
    ASSERT_TRUE((*ui)->Load_Session("choose cancel\n", error)) << error;
    Command(ID_APPLY_FILTER);
    EXPECT_EQ(Height(64, 64), before) << "no image chosen: nothing";
    EXPECT_EQ((*ui)->Transcript_Text().find("dialog 137"), std::string::npos);

    // The chooser starts in TEXTURES and the image is read from the textures directory.
    Write("TEXTURES/halves.tga", Grey_Targa(3, 1, {255, 0, 255}));
    Set_Terrain_Directories("", "TEXTURES/");
    ASSERT_TRUE(
        (*ui)->Load_Session("choose \"halves.tga\"\ndialog 137\ndump\nspin 1193 down 10\n"
                            "dump\nspin 1193 up 50\nspin 1005 down 60\ndump\nclick 1\n",
                            error))
        << error;
    Command(ID_APPLY_FILTER);
    Set_Terrain_Directories("", "");
    EXPECT_TRUE((*ui)->Session_Finished());
    const std::string transcript = (*ui)->Transcript_Text();
    for (const char* shown : {"\"Minimum Height\"\n  static 1218 \"5.00\"",
                              "\"Maximum Height\"\n  static 1219 \"50.00\"", "static 1218 \"0.00\"",
                              "static 1218 \"50.00\"", "static 1219 \"51.00\""})
        EXPECT_NE(transcript.find(shown), std::string::npos) << shown << "\n" << transcript;
    // Raised to 50 while the maximum was 50: the maximum became 51 and stays above it.
    EXPECT_NEAR(Height(64, 64), 51.0f, 0.01f);
    EXPECT_NEAR(Height(3008, 64), 50.0f, 0.01f);
    EXPECT_EQ(Current_Height_Filter, nullptr);
}

TEST_F(Height_Filter_Test, A_Corpus_Image_Sets_The_Heights_Its_Pixels_Give) {
    const std::filesystem::path corpus = test_support::corpus_dir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    const std::filesystem::path image = corpus / "images" / "hopper.bmp";
    if (!std::filesystem::exists(image)) GTEST_SKIP() << image << " is absent";
    Set_Path_Name((image.parent_path().string() + "/").c_str());
    auto* filter = new Height_Filter("hopper.bmp");
    auto* plain = new Texture("hopper.bmp", 0, 0, 0);
    Set_Path_Name("");
    const std::vector<uint16_t> stretched = Pixels(*filter);
    Locked_Image* raw = plain->Lock();
    ASSERT_NE(raw->Pixels, nullptr);
    const int width = raw->Width, height = raw->Height;
    ASSERT_GT(width, 16);
    std::vector<uint16_t> words(static_cast<uint16_t*>(raw->Pixels),
                                static_cast<uint16_t*>(raw->Pixels) + width * height);
    plain->Unlock();
    plain->Release();
    const auto [min, max] = std::minmax_element(words.begin(), words.end());
    ASSERT_LT(*min, *max);
    // Inside patches, away from the borders that neighbouring patches share.
    const std::vector<float> points = {16.0f, 528.0f, 1040.0f, 2064.0f, 3088.0f, 4048.0f};
    // At the finest level every even grid point is a vertex of its own.
    for (float at : points) Finest_Level_At(at, 4064 - at);
    filter->Apply(terrain);
    // Each checked point: the pixel under it, mirrored in x, stretched by the image's own range.
    for (float at : points) {
        const int column = std::min(int(float(width - 1) / 4096 * at), width - 1);
        const int row = std::min(int(float(height - 1) / 4096 * (4064 - at)), height - 1);
        const size_t index = size_t(row + 1) * width - column - 1;
        const uint32_t pixel = uint32_t(words[index] - *min) * 255 / uint32_t(*max - *min);
        EXPECT_EQ(stretched[index], pixel);
        // The terrain stores heights at its own precision: the point holds what setting the
        // pixel's height there stores.
        const float got = Height(at, 4064 - at);
        terrain->Set_Height_At(at, 4064 - at, 5.0f + 45.0f * float(pixel) * 0.003921569f);
        EXPECT_EQ(got, Height(at, 4064 - at)) << at;
    }
    filter->Release();
}

}  // namespace
