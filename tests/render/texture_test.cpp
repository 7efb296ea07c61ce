/*
 * Loads small images from a temporary folder into Texture objects on a test device and compares
 * the resulting 16-bit pixels, formats, mip levels and colour keys. The fixture creates the device
 * and points the program's file path at the folder before a test runs, since textures need both.
 * Two tests call the mip filter directly on arrays to check its weights by hand. The last ones
 * cover sharing through the directory cache and the device handle that materials use.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/image_fixtures.h"
#include "platform/clock.h"
#include "platform/ddraw/d3d.h"
#include "platform/ui/message_box.h"
#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/material.h"
#include "render/video_texture_cache.h"
#include "support/device_fixture.h"
#include "util/fileio.h"
#include "util/pacing_clock.h"

namespace {

using namespace image_fixtures;

class Texture_Test : public test_support::Device_Test {
protected:
    void SetUp() override {
        Device_Test::SetUp();
        // When this fails, the test body is skipped, so no texture is built without a device.
        ASSERT_NE(Make_Device(), nullptr);
        Set_Path_Name((dir->path().string() + "/").c_str());
    }
    void TearDown() override {
        // The path is program-wide state and is cleared before the base class takes its own set-up
        // down.
        Set_Path_Name("");
        Device_Test::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) { dir->write(name, bytes); }

    // The 16-bit pixels of a surface level, row by row.
    static std::vector<uint16_t> Pixels_Of(IDirectDrawSurface4* surface) {
        std::vector<uint16_t> out;
        for (DWORD y = 0; y < surface->Height(); ++y)
            for (DWORD x = 0; x < surface->Width(); ++x) {
                uint16_t v;
                // Rows are stepped by the pitch, because a surface row can be longer than its
                // pixels. Copying the two bytes avoids reading through a pointer that may not be
                // aligned.
                std::memcpy(&v, surface->Pixels() + y * surface->Pitch() + 2 * x, 2);
                out.push_back(v);
            }
        return out;
    }
    static std::vector<std::pair<DWORD, DWORD>> Level_Sizes(Texture& t) {
        // The walk starts at the level after the full-size surface, so the number of sizes can be
        // compared with Mip_Levels.
        std::vector<std::pair<DWORD, DWORD>> sizes;
        for (IDirectDrawSurface4* s = t.Surface->Next_Level(); s; s = s->Next_Level())
            sizes.emplace_back(s->Width(), s->Height());
        return sizes;
    }
    static std::string Solid_Targa(int width, int height, const std::string& pixel,
                                   uint8_t depth = 24) {
        // The pixel string has to be depth / 8 bytes long, three for 24 bits and four for 32, or
        // the data will not match the header.
        std::string data;
        for (int i = 0; i < width * height; ++i) data += pixel;
        return Targa(2, width, height, depth, data);
    }
};

TEST_F(Texture_Test, AnOpaqueTargaBecomesA565TextureWithItsPixels) {
    // Packed as 5, 6 and 5 bits, red 255 gives 31, green 128 gives 32 and blue 8 gives 1: 0xF800 +
    // 0x0400 + 0x0001 = 0xFC01.
    Write("wall.tga", Targa(2, 2, 1, 24, Bgr(8, 128, 255) + Bgr(255, 0, 0)));
    Texture* t = new Texture("wall.tga", 0, 0, 0);
    EXPECT_EQ(t->Format_Index, 0);
    EXPECT_EQ(t->Flags, 0);
    EXPECT_EQ(t->Mip_Levels, 0);
    EXPECT_EQ(t->Dirty, 1);
    EXPECT_EQ(t->Last_Used, Main_Clock.Get_Frame_Count());
    EXPECT_NE(t->System_Texture, nullptr);
    // Loading makes the system copy alone; the video copy appears once a device handle is asked
    // for.
    EXPECT_EQ(t->Bound_Texture, nullptr);
    EXPECT_EQ(Pixels_Of(t->Surface), (std::vector<uint16_t>{0xFC01, 0x001F}));
    t->Release();
}

TEST_F(Texture_Test, AnImageWithAlphaTakesThe4444FormatAndFlagsIt) {
    // The bytes are blue, green, red and alpha. The upper four bits of each are kept, with alpha
    // on top, which gives 0x4321.
    Write("glass.tga", Targa(2, 1, 1, 32, std::string{0x10, 0x20, 0x30, 0x40}));
    Texture* t = new Texture("glass.tga", 0, 0, 0);
    EXPECT_EQ(t->Format_Index, 2);
    EXPECT_EQ(t->Flags, TEXTURE_HAS_ALPHA);
    EXPECT_EQ(Pixels_Of(t->Surface), (std::vector<uint16_t>{0x4321}));
    t->Release();
}

TEST_F(Texture_Test, UnreadableNamesGiveABlack32By32Texture) {
    Write("odd.tga", Targa(3, 4, 4, 8, std::string(16, 'x')));  // grey image
    for (const char* name : {"wall", "wall.png", "missing.tga", "missing.PPM", "odd.tga"}) {
        testing::internal::CaptureStdout();
        // A colour key and two mip levels are asked for on purpose: the black replacement must
        // ignore both.
        Texture* t = new Texture(name, 1, 0xFFFFFF, 2);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(t->Image.Width, 32) << name;
        EXPECT_EQ(t->Image.Height, 32) << name;
        EXPECT_EQ(t->Mip_Levels, 0) << name;
        EXPECT_EQ(t->Colour_Key_On, 0) << name;
        EXPECT_EQ(Pixels_Of(t->Surface), std::vector<uint16_t>(32 * 32, 0)) << name;
        t->Release();
    }
    // Missing Targa and bitmap files are reported; missing pixmaps are not.
    ASSERT_EQ((*ui)->Boxes().size(), 1u);
    EXPECT_EQ((*ui)->Boxes()[0].text, dir->path().string() + "/missing.tga not found.");
    EXPECT_EQ((*ui)->Boxes()[0].caption, "Error");
    EXPECT_EQ((*ui)->Boxes()[0].type, MB_OK);
}

TEST_F(Texture_Test, APixmapNameIsReadFromTheTargaOfTheSameName) {
    Write("wall.tga", Targa(2, 1, 1, 24, Bgr(0, 0, 255)));
    // The two files hold different colours, so the pixels tell which was read. The lower-case name
    // leads to the red Targa, 0xF800, and the upper-case one to the green pixmap, 0x07E0.
    Write("wall.PPM", "P6\n1 1\n255\n" + std::string{0, char(255), 0});
    const std::string name = "wall.ppm";
    Texture* from_targa = new Texture(name.c_str(), 0, 0, 0);
    // The extension must be exchanged in a copy, leaving the caller's string as it was.
    EXPECT_EQ(name, "wall.ppm");
    EXPECT_EQ(Pixels_Of(from_targa->Surface), (std::vector<uint16_t>{0xF800}));
    Texture* from_pixmap = new Texture("wall.PPM", 0, 0, 0);
    EXPECT_EQ(Pixels_Of(from_pixmap->Surface), (std::vector<uint16_t>{0x07E0}));
    from_targa->Release();
    from_pixmap->Release();
}

TEST_F(Texture_Test, ARunAcrossARowEndKeepsTheSizeAndShowsBlack) {
    // The high bit of 0x83 marks a run and the low bits hold its length less one, so this is a run
    // of four pixels in an image two pixels wide.
    const std::string run = std::string(1, char(0x83)) + Bgr(255, 255, 255);
    Write("bad.tga", Targa(10, 2, 2, 24, run + run));
    testing::internal::CaptureStdout();
    Texture* t = new Texture("bad.tga", 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error decoding file \"" + dir->path().string() + "/bad.tga\"\n");
    EXPECT_EQ(t->Image.Width, 2);
    EXPECT_EQ(t->Image.Height, 2);
    EXPECT_EQ(Pixels_Of(t->Surface), std::vector<uint16_t>(4, 0));
    t->Release();
}

TEST_F(Texture_Test, MipLevelsAreCutToThreeAndToTheSmallerSide) {
    struct Case {
        int width, height, wanted;
        std::vector<std::pair<DWORD, DWORD>> levels;
    };
    // Three is the most a texture gets, so a wish for five is cut. A side of 4 can be halved
    // twice, to 2 and 1, which leaves the 256 x 4 image with two levels.
    const Case cases[] = {
        {256, 64, 3, {{128, 32}, {64, 16}, {32, 8}}},
        {256, 4, 3, {{128, 2}, {64, 1}}},
        {256, 64, 5, {{128, 32}, {64, 16}, {32, 8}}},
        {16, 16, 0, {}},
    };
    for (const Case& c : cases) {
        Write("mip.tga", Solid_Targa(c.width, c.height, Bgr(255, 255, 255)));
        Texture* t = new Texture("mip.tga", 0, 0, c.wanted);
        EXPECT_EQ(t->Mip_Levels, static_cast<int32_t>(c.levels.size()))
            << c.width << "x" << c.height;
        EXPECT_EQ(Level_Sizes(*t), c.levels) << c.width << "x" << c.height;
        // A white image stays white on every level, interior and edges alike.
        for (IDirectDrawSurface4* s = t->Surface->Next_Level(); s; s = s->Next_Level())
            EXPECT_EQ(Pixels_Of(s), std::vector<uint16_t>(s->Width() * s->Height(), 0xFFFF));
        t->Release();
    }
}

TEST_F(Texture_Test, ReducedLevelsOfAn4444TextureKeepTheirAlpha) {
    // Red 255 and alpha 0x80 become 0x8F00. The average of equal pixels must be the same value, so
    // a filter that dropped the alpha bits would show at once.
    Write("alpha.tga", Solid_Targa(4, 4, std::string{0, 0, char(255), char(0x80)}, 32));
    Texture* t = new Texture("alpha.tga", 0, 0, 2);
    ASSERT_EQ(t->Mip_Levels, 2);
    for (IDirectDrawSurface4* s = t->Surface->Next_Level(); s; s = s->Next_Level())
        EXPECT_EQ(Pixels_Of(s), std::vector<uint16_t>(s->Width() * s->Height(), 0x8F00));
    t->Release();
}

TEST(Mip_Filter, ATwoByTwoLevelWeighsItsPixelsOneTwoTwoFour) {
    // Red channel only (5 bits): top-left 0, top-right 9, bottom-left 18, bottom-right 27.
    const uint32_t masks[4] = {0xF800, 0x07E0, 0x001F, 0};
    const uint16_t source[4] = {0 << 11, 9 << 11, 18 << 11, 27 << 11};
    // The starting value differs from the expected result, so a filter that wrote nothing would
    // fail the test.
    uint16_t dest = 0xFFFF;
    Reduce_Mip_Level(reinterpret_cast<const uint8_t*>(source), 2, 2, 4,
                     reinterpret_cast<uint8_t*>(&dest), 2, 2, masks);
    // Channel values are scaled to 8 bits (<< 3) before weighing: (0 + 2*72 + 2*144 + 4*216) / 9 = 144.
    EXPECT_EQ(dest, 18 << 11);
}

TEST(Mip_Filter, InteriorPixelsWeighTheirNeighbourhoodOneTwoOne) {
    // A 4 x 4 level of blue values; the destination's first pixel uses columns and rows 0..2.
    const uint32_t masks[4] = {0xF800, 0x07E0, 0x001F, 0};
    uint16_t source[16] = {};
    source[1 * 4 + 1] = 16;  // centre of the first 3 x 3 window, weight 4 of 16
    uint16_t dest[4] = {};
    Reduce_Mip_Level(reinterpret_cast<const uint8_t*>(source), 4, 4, 8,
                     reinterpret_cast<uint8_t*>(dest), 4, 2, masks);
    EXPECT_EQ(dest[0], 4);  // 16*8*4/16 >> 3
    EXPECT_EQ(dest[1], 0);  // last column: columns 2 and 3 only
    // The lower destination row begins at source row 2, below the one lit pixel in row 1, so
    // nothing of it arrives here.
    EXPECT_EQ(dest[2], 0);
    EXPECT_EQ(dest[3], 0);
}

TEST_F(Texture_Test, AColourKeyIsPackedIntoTheFormatAndSetOnTheSurface) {
    // This constructor takes a size and no file. The key is given as 8-bit red, green and blue:
    // FF, 80 and 08 pack to 0xFC01, and the equal low and high values make the key a single
    // colour.
    Texture* t = new Texture(8, 8, 1, 0x00FF8008);
    EXPECT_EQ(t->Colour_Key_On, 1);
    EXPECT_EQ(t->Colour_Key, 0xFC01u);
    DDCOLORKEY key{};
    ASSERT_EQ(t->Surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0xFC01u);
    EXPECT_EQ(key.dwColorSpaceHighValue, 0xFC01u);
    t->Release();
}

TEST_F(Texture_Test, TheTextureCacheSharesOneTextureByExactName) {
    Write("a.tga", Targa(2, 1, 1, 24, Bgr(0, 0, 255)));
    Directory_Cache cache((dir->path().string() + "/").c_str(), Load_Texture);
    Texture* a = Get_Texture(&cache, "a.tga");
    Texture* again = Get_Texture(&cache, "a.tga");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, again);
    // The three references are the two handed out here and the one the cache keeps. Each caller
    // releases its own.
    EXPECT_EQ(a->Get_Ref(), 3u);
    EXPECT_EQ(Pixels_Of(a->Surface), (std::vector<uint16_t>{0xF800}));
    // Names are compared with case, so this makes a second entry instead of returning the first
    // texture.
    Texture* other_case = Get_Texture(&cache, "A.tga");
    EXPECT_NE(other_case, a);
    EXPECT_EQ(Get_Texture(nullptr, "a.tga"), nullptr);
    a->Release();
    again->Release();
    other_case->Release();
}

TEST_F(Texture_Test, MaterialsGetTheDeviceHandleOfTheVideoCopy) {
    Texture* t = new Texture(4, 4, 0, 0);
    EXPECT_EQ(Texture_Handle_Of, &Texture_Device_Handle);
    // Asking for the handle is what creates the video copy, and the handle belongs to that copy,
    // not to the system texture.
    const uint32_t handle = Texture_Handle_Of(t);
    ASSERT_NE(t->Bound_Texture, nullptr);
    EXPECT_EQ(handle, t->Bound_Texture->Handle());
    EXPECT_NE(handle, t->System_Texture->Handle());
    // An object that is not a texture gives handle 0. It lives on the stack, so it must not be
    // released.
    Ref_Object other;
    EXPECT_EQ(Texture_Device_Handle(&other), 0u);
    // The video copy is evicted while its texture still exists, so the cache is empty before the
    // texture is released.
    Video_Textures->Evict_All();
    t->Release();
}

}  // namespace
