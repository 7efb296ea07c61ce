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

}  // namespace
