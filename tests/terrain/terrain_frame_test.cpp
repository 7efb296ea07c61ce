// Frames of the terrain drawn through the whole engine path (the terrain's frame, the view,
// the batches, the rasteriser with mip chains), presented to the headless backend and compared
// with small golden images: flat textured ground, ground of mixed levels (which must show no
// crack), water, and a sky.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "render/D3DClass.h"
#include "render/Texture.h"
#include "sky_fixture.h"
#include "support/image_fixtures.h"
#include "support/raster_canvas.h"
#include "support/view_fixture.h"
#include "terrain/sky.h"
#include "terrain/terrain.h"
#include "terrain/water.h"
#include "util/fileio.h"

namespace {

constexpr int W = 160, H = 120;
constexpr uint16_t BACKGROUND = 0xF81F;  // magenta: no ground or sky pixel has it

// A w x h 24-bit Targa whose pixel (x, y) (y from the bottom) is colour(x, y) as 0xRRGGBB.
template <class Colour>
std::string Targa_Of(int w, int h, Colour colour) {
    std::string data;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            data += image_fixtures::Bgr(uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16));
        }
    return image_fixtures::Targa(2, w, h, 24, data);
}

uint32_t Hash(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Grass with darker tufts, a brown band along its first row and a pale one down its first
// column, so that each quadrant's orientation shows.
uint32_t Grass(int x, int y) {
    if (y < 3) return 0x8A5A2A;
    if (x < 3) return 0xD8D890;
    const uint32_t n = Hash(x, y) & 63;
    return (0x30 + n / 2) << 16 | (0x80 + n) << 8 | 0x28;
}

class Terrain_Frame : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        Reset_Water();
        ASSERT_EQ(view->Set_Viewport_Offset(0, 0, W - 1, H - 1), 0);
        Fog_Settings fog;
        fog.Start = 90, fog.End = 190, fog.Intensity = 1;
        fog.Red = 0xA0, fog.Green = 0xB0, fog.Blue = 0xC8, fog.Alpha = 0xFF;
        view->Set_Fog(fog);
        view->Set_Sun(0.3, 0.8, 0.4, 1.0, 0.3, 255, 245, 225);
        std::ofstream("ground.tga", std::ios::binary) << Targa_Of(32, 32, Grass);
        Set_Path_Name("");  // the textures are read from the working directory
        ground = new Material();
        ground->Loaded_Texture = new Texture("ground.tga", 0, 0, 3);
        terrain->Create_Zone(false);
        Current_Terrain = terrain;
    }
    void TearDown() override {
        Current_Terrain = nullptr;
        terrain->Release();
        ground->Release();
        Reset_Water();
        View_Test::TearDown();
    }
    // The ground texture on every quadrant of the patches within the square, turned and
    // mirrored patch by patch.
    void Paint(int x0, int z0, int x1, int z1) {
        for (int z = z0; z < z1; z += 32)
            for (int x = x0; x < x1; x += 32) {
                Terrain_Patch* patch = terrain->Terrain_Zone->Patch_At(float(x), float(z));
                for (int q = 0; q < 4; ++q) {
                    const float qx = float(x + 8 + 16 * (q & 1)), qz = float(z + 8 + 8 * (q & 2));
                    patch->Set_Quadrant_Texture(qx, qz, ground);
                    for (uint32_t r = Hash(x, z) % 4; r; --r) patch->Rotate_Quadrant(qx, qz);
                    if (Hash(z, x) & 1) patch->Cycle_Quadrant_Mirror(qx, qz);
                }
            }
    }
    void Look(const Vector_3D& eye, const Vector_3D& target, const Vector_3D& up = {0, 1, 0}) {
        Matrix_4x3 frame;
        frame.Set_Frame(eye, Vector_Subtract(eye, target), up);
        view->Set_View_Matrix(frame);
    }
    // Draws the frame (the sky first, when there is one) and presents it.
    const Headless_Frame& Frame(Sky* sky = nullptr) {
        device->Clear(255, 0, 255);
        D3DRECT all{0, 0, 640, 480};
        D3D_Viewport->Clear(1, &all, D3DCLEAR_ZBUFFER);
        view->Begin_Scene();
        if (sky) sky->Draw(&sky->Matrix, view);
        terrain->Draw(&Identity_Matrix, view);
        view->End_Scene();
        EXPECT_EQ(device->Present(), 1);
        return (*ui)->Last_Frame();
    }
    void Expect_Golden(const Headless_Frame& shown, const std::string& name) {
        EXPECT_EQ(test_support::Compare_Pixels_With_Golden(
                      std::string(LS_TEST_DIR) + "/frame_golden/" + name + ".png",
                      shown.pixels.data(), W, H, shown.width),
                  "");
    }
    int Background_Pixels(const Headless_Frame& shown) const {
        int count = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                count += shown.pixels[size_t(y) * shown.width + x] == BACKGROUND;
        return count;
    }

    Terrain* terrain = new Terrain();
    Material* ground = nullptr;
    Rounding_Mode_Scope rounding{Rounding_Mode::Toward_Minus_Infinity};
};

TEST_F(Terrain_Frame, Flat_Textured_Ground) {
    Paint(0, 0, 320, 320);
    Look(Vector_3D(96, 24, 150), Vector_3D(96, 10, 100));
    const Headless_Frame& shown = Frame();
    Expect_Golden(shown, "flat_textured");
    // The horizon lies beyond the far plane's reach: the background shows only above it.
    EXPECT_GT(Background_Pixels(shown), 0);
    EXPECT_EQ(shown.pixels[size_t(H - 1) * shown.width + W / 2] == BACKGROUND, false);
}

TEST_F(Terrain_Frame, Mixed_Levels_Leave_No_Crack) {
    Paint(0, 0, 256, 256);
    // Patches of levels 1 to 4 side by side, on rolling ground.
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            const int level = 1 + int(Hash(column, row) % 4);
            for (int i = 1; i < level; ++i)
                terrain->Raise_Level_At(float(32 * column + 1), float(32 * row + 1));
        }
    for (int z = 0; z <= 256; z += 2)
        for (int x = 0; x <= 256; x += 2)
            terrain->Set_Height_At(float(x), float(z),
                                   float(18 + 6 * std::sin(x * 0.09) * std::cos(z * 0.1)));
    terrain->Refresh_Region(0, 0, 256, 256);
    terrain->Compute_Stitch_Codes();
    terrain->Update_Normals();
    // Looking straight down where patches of levels 2, 3 and 4 meet, the ground fills the
    // whole view with cells of several pixels (the pipeline drops polygons under a pixel):
    // any background pixel is a crack.
    Look(Vector_3D(32, 36, 64), Vector_3D(32, 0, 64), Vector_3D(0, 0, -1));
    const Headless_Frame& shown = Frame();
    EXPECT_EQ(Background_Pixels(shown), 0);
    Expect_Golden(shown, "mixed_levels");
}

TEST_F(Terrain_Frame, Water_Over_A_Basin) {
    Paint(0, 0, 256, 256);
    for (int z = 64; z <= 160; z += 16)
        for (int x = 48; x <= 176; x += 16) terrain->Set_Height_At(float(x), float(z), 7.0f);
    terrain->Refresh_Region(48, 64, 176, 160);
    terrain->Refresh_Water_Flags();
    std::ofstream("water.tga", std::ios::binary) << Targa_Of(16, 16, [](int x, int y) {
        return 0x1040A0u + ((Hash(x / 2, y / 2) & 31) << 9) + ((x + y) % 8 == 0 ? 0x303030u : 0);
    });
    Water_Material->Loaded_Texture = new Texture("water.tga", 0, 0, 0);
    Water_Step(1.0);
    Look(Vector_3D(112, 40, 200), Vector_3D(112, 8, 110));
    Expect_Golden(Frame(), "water");
    Release_Reference(Water_Material->Loaded_Texture);
}

TEST_F(Terrain_Frame, Sky_Around_The_Eye) {
    terrain_test::Sky_Caches caches;
    caches.Write_Texture("sky.tga", Targa_Of(32, 32, [](int x, int y) {
                             // y from the bottom: the horizon (v = 1) is pale, the top deep blue.
                             const int t = 255 - y * 8;
                             const bool cloud = (Hash(x / 4, y / 3) & 7) == 0 && y > 6;
                             return cloud ? 0xF0F0F0u
                                          : uint32_t(60 + t / 3) << 16 |
                                                uint32_t(110 + t / 3) << 8 | 235u;
                         }));
    const terrain_test::X_Mesh dome = terrain_test::Dome(150, 16, 6, "sky.tga");
    caches.Write_Object("dome.x",
                        terrain_test::X_File(terrain_test::X_Frame_Text("Dome", &dome, 0, 0, 0)));
    Paint(0, 0, 256, 256);
    auto* sky = new Sky("dome.x", "none", 1.0);
    Look(Vector_3D(128, 30, 200), Vector_3D(128, 32, 100));
    const Headless_Frame& shown = Frame(sky);
    EXPECT_EQ(Background_Pixels(shown), 0);
    Expect_Golden(shown, "sky");
    sky->Release();
}

}  // namespace
