/*
 * Checks the cache that keeps video-memory copies of textures, on a device whose memory is sized
 * for a chosen number of copies. Time is virtual, so frames pass when a test asks for them and the
 * age of a copy is exact. Tests ask textures for handles, then compare the cache's list, byte
 * count and purge request with the state left in each texture. They call Evict_All before
 * releasing their textures, because the cache holds its own reference to a listed texture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/clock.h"
#include "platform/ddraw/d3d.h"
#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/video_texture_cache.h"
#include "support/device_fixture.h"
#include "util/pacing_clock.h"

namespace {

// mip_count includes the full-size level, so 0 and 1 give the same size. For 256 x 256 at 16 bits,
// four levels are 131072 + 32768 + 8192 + 2048 = 174080 bytes. A 15-bit pixel takes two whole
// bytes: 3 x 3 x 2 = 18.
TEST(Video_Texture_Cache_Size, SurfaceBytesCountEveryReducedLevel) {
    struct Case {
        DWORD width, height, bits, mip_count;
        int32_t bytes;
    };
    for (const Case c :
         {Case{256, 256, 16, 4, 174080}, Case{256, 256, 16, 0, 131072},
          Case{256, 256, 16, 1, 131072}, Case{64, 32, 32, 2, 8192 + 2048}, Case{3, 3, 15, 0, 18}}) {
        DDSURFACEDESC2 desc{};
        desc.dwWidth = c.width;
        desc.dwHeight = c.height;
        desc.ddpfPixelFormat.dwRGBBitCount = c.bits;
        desc.dwMipMapCount = c.mip_count;
        EXPECT_EQ(Video_Texture_Cache::Surface_Bytes(desc), c.bytes) << c.width << "x" << c.height;
    }
}

class Video_Cache_Test : public test_support::Device_Test {
protected:
    void SetUp() override {
        Device_Test::SetUp();
        // The virtual clock goes in before Main_Clock starts, so that frames are counted on
        // virtual time; TearDown switches back in the same order.
        Use_Virtual_Clock(1000);
        Main_Clock.Start();
    }
    void TearDown() override {
        Use_Real_Clock();
        Main_Clock.Start();
        Device_Test::TearDown();
    }
    // Room for exactly `copies` video copies of a 16 x 16 16-bit texture.
    void Make_Device_With_Room_For(int copies) {
        // Set before Make_Device, so that the device is made under this limit. One copy is 16 x 16
        // x 2 = 512 bytes, so room for 4 is 2048.
        Dx_Current_Settings().video_memory = static_cast<size_t>(copies) * 16 * 16 * 2;
        ASSERT_NE(Make_Device(), nullptr);
    }
    static void Next_Frames(int count) {
        for (int i = 0; i < count; ++i) Main_Clock.Wait_Frame();
    }
    int Listed() const {
        int count = 0;
        for (List_Node* n = Video_Textures->Textures.Head; n; n = n->Next) ++count;
        return count;
    }
};

TEST_F(Video_Cache_Test, TheFirstHandleUploadsOnceAndLoadsTheTexturesPixels) {
    Make_Device_With_Room_For(4);
    Texture* t = new Texture(16, 16, 0, 0);
    t->Clear(255, 0, 0);
    IDirect3DTexture2* handle = t->Get_Handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle, t->Video_Texture);
    EXPECT_EQ(t->Dirty, 0);
    EXPECT_EQ(t->Get_Ref(), 2u);  // the cache's reference
    EXPECT_EQ(Video_Textures->Bytes_In_Use, 16 * 16 * 2);
    EXPECT_EQ(Video_Textures->Textures.Head->Item, t);
    EXPECT_NE(t->Video_Surface->Caps().dwCaps & DDSCAPS_ALLOCONLOAD, 0u);
    EXPECT_EQ(std::memcmp(t->Video_Surface->Pixels(), t->Surface->Pixels(), 16 * 16 * 2), 0);
    IDirectDrawSurface4* copy = t->Video_Surface;
    Next_Frames(1);
    EXPECT_EQ(t->Get_Handle(), handle);
    EXPECT_EQ(t->Video_Surface, copy);
    EXPECT_EQ(Listed(), 1);
    EXPECT_EQ(t->Last_Used, Main_Clock.Get_Frame_Count());
    // A dirty copy is reloaded from the texture's surface.
    t->Clear(0, 0, 255);
    t->Dirty = 1;
    t->Get_Handle();
    EXPECT_EQ(t->Dirty, 0);
    EXPECT_EQ(std::memcmp(t->Video_Surface->Pixels(), t->Surface->Pixels(), 16 * 16 * 2), 0);
    Video_Textures->Evict_All();
    t->Release();
}

TEST_F(Video_Cache_Test, AnIdleCopyPassesToATextureOfTheSameShapeFromTheThirdFrameOn) {
    Make_Device_With_Room_For(1);
    Texture* a = new Texture(16, 16, 0, 0);
    Texture* b = new Texture(16, 16, 0, 0);
    Texture* smaller = new Texture(8, 8, 0, 0);
    ASSERT_NE(a->Get_Handle(), nullptr);  // drawn in frame f
    IDirectDrawSurface4* copy = a->Video_Surface;
    // The cache is full while a holds its copy. In frames f + 1 and f + 2 that copy is too recent
    // to take, so b gets null, its Last_Used stays 0 and a purge is requested. In f + 3 the same
    // surface changes hands.
    for (int frame = 1; frame <= 2; ++frame) {
        Next_Frames(1);
        EXPECT_EQ(b->Get_Handle(), nullptr) << "frame f + " << frame;
        EXPECT_EQ(b->Last_Used, 0);
        EXPECT_EQ(Video_Textures->Purge_Request, 1);
        EXPECT_EQ(a->Video_Surface, copy);
    }
    Next_Frames(1);
    // The copy of another size is never taken, however long it idles; nor is one of another format.
    ASSERT_NE(b->Get_Handle(), nullptr);
    EXPECT_EQ(b->Video_Surface, copy);
    EXPECT_EQ(b->Dirty, 0);
    // Losing its copy leaves a with no surface and no bound handle, marked dirty so that a later
    // handle uploads again, and without the cache's reference.
    EXPECT_EQ(a->Video_Surface, nullptr);
    EXPECT_EQ(a->Bound_Texture, nullptr);
    EXPECT_EQ(a->Dirty, 1);
    EXPECT_EQ(a->Get_Ref(), 1u);
    EXPECT_EQ(Listed(), 1);
    EXPECT_EQ(Video_Textures->Bytes_In_Use, 16 * 16 * 2);
    Next_Frames(5);
    EXPECT_EQ(smaller->Get_Handle(), nullptr);
    EXPECT_EQ(b->Video_Surface, copy);
    Video_Textures->Evict_All();
    a->Release();
    b->Release();
    smaller->Release();
}

TEST_F(Video_Cache_Test, CopiesWithOtherMipLevelsOrFormatsAreNotTakenOver) {
    Make_Device_With_Room_For(1);
    Texture* plain = new Texture(16, 16, 0, 0);
    ASSERT_NE(plain->Get_Handle(), nullptr);
    // Five frames is longer than the three a copy must idle, so age cannot be what stops the next
    // two textures from taking it.
    Next_Frames(5);
    Texture* with_levels = new Texture(16, 16, 0, 0);
    ASSERT_TRUE(with_levels->Create(16, 16, 0, 1));
    with_levels->Set_State(16, 16, 0, 0);
    with_levels->Mip_Levels = 1;
    EXPECT_EQ(with_levels->Get_Handle(), nullptr);
    Texture* alpha = new Texture(16, 16, 0, 0);
    ASSERT_TRUE(alpha->Create(16, 16, 2, 0));
    alpha->Set_State(16, 16, 0, 0);
    EXPECT_EQ(alpha->Get_Handle(), nullptr);
    EXPECT_EQ(plain->Bound_Texture, plain->Video_Texture);
    Video_Textures->Evict_All();
    for (Texture* t : {plain, with_levels, alpha}) t->Release();
}

TEST_F(Video_Cache_Test, APurgeDropsEveryCopyAndTheNextHandlesUploadAgain) {
    Make_Device_With_Room_For(2);
    Texture* a = new Texture(16, 16, 0, 0);
    Texture* b = new Texture(16, 16, 0, 0);
    a->Clear(255, 255, 255);
    ASSERT_NE(a->Get_Handle(), nullptr);
    ASSERT_NE(b->Get_Handle(), nullptr);
    EXPECT_EQ(Video_Textures->Textures.Head->Item, b);  // most recent first
    EXPECT_EQ(Video_Textures->Bytes_In_Use, 2 * 16 * 16 * 2);
    Video_Textures->Purge_Request = 1;
    // Evict_All clears the pending request itself. The device's own byte count is read too, which
    // shows that surfaces were freed and not just struck off the cache's total.
    Video_Textures->Evict_All();
    EXPECT_EQ(Video_Textures->Bytes_In_Use, 0);
    EXPECT_EQ(Video_Textures->Purge_Request, 0);
    EXPECT_EQ(Listed(), 0);
    EXPECT_EQ(Dx_Video_Bytes_In_Use(), 0u);
    for (Texture* t : {a, b}) {
        EXPECT_EQ(t->Bound_Texture, nullptr);
        EXPECT_EQ(t->Video_Surface, nullptr);
        EXPECT_EQ(t->Dirty, 1);
        EXPECT_EQ(t->Get_Ref(), 1u);
        EXPECT_NE(t->System_Texture, nullptr);
    }
    ASSERT_NE(a->Get_Handle(), nullptr);
    EXPECT_EQ(std::memcmp(a->Video_Surface->Pixels(), a->Surface->Pixels(), 16 * 16 * 2), 0);
    Video_Textures->Evict_All();
    a->Release();
    b->Release();
}

}  // namespace
