/*
 * These tests cover the packing of colours into pixel formats and the buffers that wrap drawing
 * surfaces. The packing tests need no device, while the surface tests create one first and then
 * check the buffer's size, clipping, locking and clearing. Errors take two routes: a constructor
 * that cannot make its surface throws, while a failed lock returns an image without pixels and
 * writes to the error log. Injected call failures drive both.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/D3DClass.h"
#include "render/graphbuf.h"
#include "support/device_fixture.h"
#include "util/message_error.h"

namespace {

using Graphbuf = test_support::Device_Test;

TEST(Pixel_Formats, MaskShiftAndLoss) {
    struct Case {
        uint32_t mask;
        int shift, loss;
    };
    // The shift is the position of the mask's lowest set bit, and the loss is 8 minus its width.
    // 0x07E0 starts at bit 5 and is 6 bits wide, so its loss is 2. An empty mask gives shift 0 and
    // loses all 8 bits.
    for (const Case c :
         {Case{0xF800, 11, 3}, Case{0x07E0, 5, 2}, Case{0x001F, 0, 3}, Case{0x00FF0000, 16, 0},
          Case{0x0F00, 8, 4}, Case{0, 0, 8}, Case{0x8000, 15, 7}}) {
        int shift = -1, loss = -1;
        Mask_Shift(c.mask, shift, loss);
        EXPECT_EQ(shift, c.shift) << std::hex << c.mask;
        EXPECT_EQ(loss, c.loss) << std::hex << c.mask;
    }
    // Red 255 >> 3 is 31, shifted to 0xF800; green 128 >> 2 is 32, shifted to 0x0400; blue 8 >> 3
    // is 1. Together they make 0xFC01.
    EXPECT_EQ(Pack_RGB(0xF800, 0x07E0, 0x001F, 255, 128, 8), 0xFC01u);
    EXPECT_EQ(Pack_Colour(0xF800, 0x07E0, 0x001F, 0x00FF8008), 0xFC01u);
    EXPECT_EQ(Pack_RGB(0x0F00, 0x00F0, 0x000F, 0x1FF, 0xFF, 0x10),
              0x0FF1u);  // channels cut to 8 bits
}

TEST(Graphic_Buffer_Errors, ASizeBelowOnePixelIsRaised) {
    try {
        Graphic_Buffer buffer(0, 10, 0, nullptr);
        // Reached just when the constructor fails to throw.
        FAIL();
    } catch (const Message_Error& e) {
        EXPECT_STREQ(e.what(), "Graphic Buffer Error: Width or Height <= 0");
    }
}

TEST_F(Graphbuf, TheBackBufferWrapsTheRenderTarget) {
    ASSERT_NE(Make_Device(), nullptr);
    Graphic_Buffer* back = device->Get_Back_Buffer();
    EXPECT_EQ(back->Image.Width, 640);
    EXPECT_EQ(back->Image.Height, 480);
    EXPECT_EQ(back->Image.Bytes_Per_Pixel, 2);
    EXPECT_EQ(device->Render_Target->Pitch(), 1280);
    EXPECT_EQ(back->Format_Index, 0);
    // The device's render target is borrowed, so the buffer must not count itself as the owner.
    EXPECT_EQ(back->Owns_Surface, 0);
    EXPECT_EQ(back->Clip, (Int_Rect{0, 0, 639, 479}));

    // A rectangle wholly to the right of the 640 columns is refused with -1, and the former clip
    // stays in force.
    EXPECT_EQ(back->Set_Clip_Rect(700, 10, 900, 20), -1);
    EXPECT_EQ(back->Clip, (Int_Rect{0, 0, 639, 479}));
    // The corners may come in either order: they are sorted to -5 and 10, then cut at 0, and the
    // result 1 reports the cut. A rectangle already inside gives 0.
    EXPECT_EQ(back->Set_Clip_Rect(10, 10, -5, -5), 1);
    EXPECT_EQ(back->Clip, (Int_Rect{0, 0, 10, 10}));
    EXPECT_EQ(back->Set_Clip_Rect(1, 2, 3, 4), 0);
}

TEST_F(Graphbuf, NewBuffersAreManagedTexturesAndClearTwoPixelsAWord) {
    ASSERT_NE(Make_Device(), nullptr);
    Graphic_Buffer* buffer = new Graphic_Buffer(3, 3, 0, nullptr);
    EXPECT_EQ(buffer->Owns_Surface, 1);
    EXPECT_EQ(buffer->Surface->Caps().dwCaps, DDSCAPS_TEXTURE);
    EXPECT_EQ(buffer->Surface->Caps().dwCaps2, DDSCAPS2_TEXTUREMANAGE);
    Locked_Image* image = buffer->Lock();
    ASSERT_NE(image->Pixels, nullptr);
    auto* pixels = static_cast<std::uint16_t*>(image->Pixels);
    // Nine 16-bit pixels fill four 32-bit words and leave one over. The marker goes into that last
    // pixel to show that the clear does not reach it.
    pixels[8] = 0x1234;
    buffer->Unlock();
    buffer->Clear(255, 255, 255);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pixels[i], 0xFFFF);
    EXPECT_EQ(pixels[8], 0x1234);  // the odd ninth pixel keeps its value
    buffer->Release();

    Graphic_Buffer* mipped = new Graphic_Buffer();
    ASSERT_TRUE(mipped->Create(64, 32, 2, 2));
    EXPECT_TRUE(mipped->Surface->Caps().dwCaps & DDSCAPS_MIPMAP);
    EXPECT_NE(mipped->Surface->Next_Level(), nullptr);
    // Create reports a bad size by returning false, where the constructor throws.
    EXPECT_FALSE(mipped->Create(0, 32, 2, 0));
    mipped->Release();
}

TEST_F(Graphbuf, LockRestoresALostSurfaceAndLogsAFailedLock) {
    ASSERT_NE(Make_Device(), nullptr);
    Graphic_Buffer* back = device->Get_Back_Buffer();
    IDirectDrawSurface4::Lose_All();
    // Lock restores the lost surfaces itself, so the caller gets pixels without doing anything
    // more.
    EXPECT_NE(back->Lock()->Pixels, nullptr);
    back->Unlock();

    Dx_Fail_Call("IDirectDrawSurface4::Lock", DDERR_SURFACEBUSY);
    // Even a failed lock returns an image object, so callers have to test its Pixels.
    EXPECT_EQ(back->Lock()->Pixels, nullptr);
    const std::string log = Error_Log();
    // Searching backwards from position 0 tests for a prefix. The number after it is left
    // unchecked, so edits to the source do not break the test.
    EXPECT_EQ(log.rfind("File: render\\graphbuf\n Line: ", 0), 0u) << log;
    EXPECT_NE(log.find(" Error: Access to this surface is being refused because the surface is "
                       "already locked by another thread.\n\n"),
              std::string::npos);
}

TEST_F(Graphbuf, AFailedSurfaceIsRaised) {
    ASSERT_NE(Make_Device(), nullptr);
    Dx_Fail_Call("IDirectDraw4::CreateSurface", DDERR_OUTOFMEMORY);
    try {
        Graphic_Buffer buffer(8, 8, 0, nullptr);
        FAIL();
    } catch (const Message_Error& e) {
        EXPECT_STREQ(e.what(), "Graphic Buffer Error: Memory allocation fail");
    }
}

}  // namespace
