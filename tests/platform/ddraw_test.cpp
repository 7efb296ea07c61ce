/*
 * Exercises a DirectDraw and Direct3D layer through its COM-style interfaces and checks result
 * codes, reference counts, call logs and the 16-bit pixels that end up in memory. Small helpers
 * create the DirectDraw object, descriptors, surfaces and textures; the drawing tests build on a
 * struct that owns a complete device with target, Z buffer and viewport. Objects are counted by
 * hand, so each reference a test obtains has to be given back. Settings, injected failures and the
 * recorder are reached through free functions, not through an object, and so must be set before
 * the calls they are meant to affect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ddraw/d3d.h"
#include "support/dx_fixture.h"
#include "support/raster_canvas.h"
#include "support/scripted_ui.h"

namespace {

using Facade = test_support::Dx_Test;

// DirectDraw 4 with the normal cooperative level and the 640x480x16 mode.
IDirectDraw4* Open_Direct_Draw() {
    // The caller gets the one remaining reference and has to release it. Failures are reported as
    // test expectations, not returned.
    IDirectDraw* dd = nullptr;
    EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    IDirectDraw4* dd4 = nullptr;
    EXPECT_EQ(dd->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&dd4)), DD_OK);
    // The queried interface holds its own reference, so the first one can go; the object lives on
    // with a count of 1.
    dd->Release();
    EXPECT_EQ(dd4->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(dd4->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    return dd4;
}

// Everything not named here is zero. The flags tell which fields count, so width and height matter
// only when DDSD_WIDTH and DDSD_HEIGHT are passed.
DDSURFACEDESC2 Desc(DWORD flags, DWORD caps, DWORD w = 0, DWORD h = 0) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    d.ddsCaps.dwCaps = caps;
    d.dwWidth = w;
    d.dwHeight = h;
    return d;
}

// The descriptor is taken by value, so the caller's copy stays as it was. The caller owns the
// returned reference.
IDirectDrawSurface4* Make_Surface(IDirectDraw4* dd, DDSURFACEDESC2 d) {
    IDirectDrawSurface4* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
}

// Unlike Make_Surface, a refused request gives null without failing the test, so it also serves
// where a refusal is expected. Pass DDSCAPS_ALLOCONLOAD as an extra cap for a copy that counts
// against video memory.
IDirectDrawSurface4* Make_Texture(IDirectDraw4* dd, DWORD w, DWORD h, const DDPIXELFORMAT& format,
                                  DWORD extra_caps = 0, DWORD mip_count = 0) {
    DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                            DDSCAPS_TEXTURE | extra_caps, w, h);
    d.ddpfPixelFormat = format;
    d.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    // A count of 0 means no mip chain: neither the flag nor the complex caps are set.
    if (mip_count) {
        d.dwFlags |= DDSD_MIPMAPCOUNT;
        d.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
        d.dwMipMapCount = mip_count;
    }
    IDirectDrawSurface4* s = nullptr;
    if (dd->CreateSurface(&d, &s, nullptr) != DD_OK) return nullptr;
    return s;
}

TEST_F(Facade, ObjectsAreReferenceCounted) {
    IDirectDraw4* dd = Open_Direct_Draw();
    EXPECT_EQ(dd->Ref_Count(), 1u);
    IDirect3D3* d3d = nullptr;
    ASSERT_EQ(dd->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&d3d)), DD_OK);
    EXPECT_EQ(dd->Ref_Count(), 2u);  // Direct3D keeps its DirectDraw alive
    EXPECT_EQ(dd->AddRef(), 3u);
    EXPECT_EQ(dd->Release(), 2u);
    // Starts as a non-null value so that the check below proves the failed query wrote null.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(dd->QueryInterface(IID_IDirect3DTexture2, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // The last Direct3D release also gives up its hold on DirectDraw, which is why the next
    // release reaches 0 and not 1.
    EXPECT_EQ(d3d->Release(), 0u);
    EXPECT_EQ(dd->Release(), 0u);
}

TEST_F(Facade, EnumerationReportsOneDriverAndTwoDevicesHardwareSecond) {
    int drivers = 0;
    DirectDrawEnumerate(
        [](GUID* guid, char*, char*, void* count) -> BOOL {
            EXPECT_EQ(guid, nullptr);
            ++*static_cast<int*>(count);
            return DDENUMRET_OK;
        },
        &drivers);
    EXPECT_EQ(drivers, 1);

    IDirectDraw4* dd = Open_Direct_Draw();
    IDirect3D3* d3d = nullptr;
    dd->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&d3d));
    // The callbacks are plain function pointers and cannot capture, so results travel through the
    // context pointer into this struct.
    struct Seen {
        std::vector<GUID> guids;
        std::vector<DWORD> hardware_models;
    } seen;
    d3d->EnumDevices(
        [](GUID* g, char*, char*, D3DDEVICEDESC* hw, D3DDEVICEDESC*, void* ctx) -> HRESULT {
            auto* s = static_cast<Seen*>(ctx);
            s->guids.push_back(*g);
            s->hardware_models.push_back(hw->dcmColorModel);
            return D3DENUMRET_OK;
        },
        &seen);
    ASSERT_EQ(seen.guids.size(), 2u);
    EXPECT_TRUE(seen.guids[0] == IID_IDirect3DRGBDevice);
    EXPECT_TRUE(seen.guids[1] == IID_IDirect3DHALDevice);
    // The hardware description tells the two devices apart: a colour model of 0 for the RGB
    // device, D3DCOLOR_RGB for the HAL device.
    EXPECT_EQ(seen.hardware_models, (std::vector<DWORD>{0, D3DCOLOR_RGB}));

    std::vector<DDPIXELFORMAT> z;
    d3d->EnumZBufferFormats(
        IID_IDirect3DHALDevice,
        [](DDPIXELFORMAT* f, void* ctx) -> HRESULT {
            static_cast<std::vector<DDPIXELFORMAT>*>(ctx)->push_back(*f);
            return D3DENUMRET_OK;
        },
        &z);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].dwFlags, DDPF_ZBUFFER);
    EXPECT_EQ(z[0].dwZBufferBitDepth, 16u);
    EXPECT_EQ(z[0].dwZBitMask, 0xFFFFu);
    d3d->Release();
    dd->Release();
}

TEST_F(Facade, CapabilityProfiles) {
    D3DDEVICEDESC caps = Dx_Device_Caps();
    EXPECT_FALSE(caps.dpcTriCaps.dwRasterCaps &
                 (D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_DITHER));
    EXPECT_TRUE(caps.dpcTriCaps.dwTextureBlendCaps & D3DPTBLENDCAPS_MODULATEALPHA);
    EXPECT_EQ(caps.wMaxSimultaneousTextures, 1);
    EXPECT_EQ(caps.dwDeviceZBufferBitDepth, DDBD_16);
    // The profile is read again on each caps query, so a change shows up without creating a new
    // object.
    Dx_Current_Settings().profile = Dx_Profile::Table_Fog;
    caps = Dx_Device_Caps();
    EXPECT_TRUE(caps.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_FOGTABLE);
    EXPECT_TRUE(caps.dpcTriCaps.dwRasterCaps & D3DPRASTERCAPS_WFOG);

    IDirectDraw4* dd = Open_Direct_Draw();
    DDCAPS dd_caps{};
    dd_caps.dwSize = 380;
    ASSERT_EQ(dd->GetCaps(&dd_caps, nullptr), DD_OK);
    EXPECT_TRUE(dd_caps.dwCaps & DDCAPS_BLTCOLORFILL);
    DDDEVICEIDENTIFIER id;
    ASSERT_EQ(dd->GetDeviceIdentifier(&id, 0), DD_OK);
    EXPECT_NE(id.dwVendorId, 0x102Bu);
    dd->Release();
}

TEST_F(Facade, SurfacesLockAtAStableAddressWithPitchOfTheirWidth) {
    IDirectDraw4* dd = Open_Direct_Draw();
    IDirectDrawSurface4* s =
        Make_Surface(dd, Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                              DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY, 640, 480));
    DDSURFACEDESC2 a{}, b{};
    a.dwSize = b.dwSize = sizeof a;
    ASSERT_EQ(s->Lock(nullptr, &a, 0, nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    // The first unlock used up the only lock, so a second one is an error.
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    ASSERT_EQ(s->Lock(nullptr, &b, 0, nullptr), DD_OK);
    s->Unlock(nullptr);
    EXPECT_EQ(a.lpSurface, b.lpSurface);
    // 640 pixels of 2 bytes give 1280. The 3-pixel surface below gives 6, so rows are not padded
    // to a multiple of 4 or 8.
    EXPECT_EQ(a.lPitch, 1280);
    EXPECT_EQ(a.ddpfPixelFormat.dwRGBBitCount, 16u);
    EXPECT_EQ(a.ddpfPixelFormat.dwGBitMask, 0x07E0u);
    DDSURFACEDESC2 odd = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 3, 3);
    IDirectDrawSurface4* small = Make_Surface(dd, odd);
    // The request descriptor is reused for the answer, which fills in the pitch.
    small->GetSurfaceDesc(&odd);
    EXPECT_EQ(odd.lPitch, 6);
    // Lost surfaces refuse locks until restored.
    IDirectDrawSurface4::Lose_All();
    EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(s->Lock(nullptr, &a, 0, nullptr), DDERR_SURFACELOST);
    // Loss is reported per surface until restored; only this one is restored, and the small one is
    // released while still lost.
    EXPECT_EQ(s->Restore(), DD_OK);
    EXPECT_EQ(s->IsLost(), DD_OK);
    small->Release();
    s->Release();
    dd->Release();
}

TEST_F(Facade, SurfaceRequestsAreChecked) {
    IDirectDraw4* dd = Open_Direct_Draw();
    IDirectDrawSurface4* s = nullptr;
    DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_TEXTURE, 0, 10);
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPARAMS);
    d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_TEXTURE, 8192, 8);
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_TOOBIGSIZE);
    DDPIXELFORMAT rgb32 = Dx_Format_565();
    // The 565 format with just its bit count changed to 32 is enough to be refused.
    rgb32.dwRGBBitCount = 32;
    EXPECT_EQ(Make_Texture(dd, 8, 8, rgb32), nullptr);
    d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_ZBUFFER, 8, 8);
    d.ddpfPixelFormat = Dx_Format_Z16();
    d.ddpfPixelFormat.dwZBufferBitDepth = 24;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 32, 0, 0), DDERR_INVALIDMODE);
    // The refused requests above were given this pointer, and none of them may leave a surface in
    // it.
    EXPECT_EQ(s, nullptr);
    dd->Release();
}

TEST_F(Facade, MipChainsAreAttachedLevelByLevel) {
    IDirectDraw4* dd = Open_Direct_Draw();
    // Four levels, each half the size of the one before: 256x64, 128x32, 64x16 and 32x8.
    IDirectDrawSurface4* top = Make_Texture(dd, 256, 64, Dx_Format_565(), 0, 4);
    ASSERT_NE(top, nullptr);
    std::vector<DWORD> widths;
    IDirectDrawSurface4* level = top;
    // The extra reference lets the loop release each level in the same way, the top included,
    // while the test's own reference lasts until the end.
    level->AddRef();
    while (level) {
        DDSURFACEDESC2 d{};
        d.dwSize = sizeof d;
        level->GetSurfaceDesc(&d);
        widths.push_back(d.dwWidth);
        // Stays null when a level has nothing attached, which ends the loop after the smallest
        // level.
        IDirectDrawSurface4* next = nullptr;
        level->EnumAttachedSurfaces(
            &next, [](IDirectDrawSurface4* s, DDSURFACEDESC2*, void* ctx) -> HRESULT {
                *static_cast<IDirectDrawSurface4**>(ctx) = s;  // keeps the reference handed over
                // Stops after the first attached surface, so one reference at most is taken over
                // per level.
                return DDENUMRET_CANCEL;
            });
        level->Release();
        level = next;
    }
    EXPECT_EQ(widths, (std::vector<DWORD>{256, 128, 64, 32}));
    top->Release();
    dd->Release();
}

TEST_F(Facade, VideoCopiesFailOnceTheBudgetIsSpent) {
    // Room for exactly three textures: 64 x 64 pixels of 2 bytes are 8192 bytes, three make 24576,
    // and a fourth finds nothing left.
    Dx_Current_Settings().video_memory = 3 * 64 * 64 * 2;
    IDirectDraw4* dd = Open_Direct_Draw();
    std::vector<IDirectDrawSurface4*> copies;
    for (int i = 0; i < 3; ++i)
        copies.push_back(Make_Texture(dd, 64, 64, Dx_Format_565(), DDSCAPS_ALLOCONLOAD));
    for (auto* c : copies) ASSERT_NE(c, nullptr);
    DDSURFACEDESC2 d =
        Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD, 64, 64);
    IDirectDrawSurface4* more = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &more, nullptr), DDERR_OUTOFVIDEOMEMORY);
    // Managed (system) textures take no video memory.
    IDirectDrawSurface4* managed = Make_Texture(dd, 64, 64, Dx_Format_565());
    ASSERT_NE(managed, nullptr);
    // Releasing one copy returns its 8192 bytes, so the same request that just failed now
    // succeeds.
    copies.back()->Release();
    copies.pop_back();
    EXPECT_EQ(dd->CreateSurface(&d, &more, nullptr), DD_OK);
    more->Release();
    managed->Release();
    for (auto* c : copies) c->Release();
    // Releases must bring the count back to zero, or the budget would shrink with each texture
    // made.
    EXPECT_EQ(Dx_Video_Bytes_In_Use(), 0u);
    dd->Release();
}

TEST_F(Facade, ColourFillAndPresentingThroughThePrimary) {
    test_support::Scripted_Ui ui;
    IDirectDraw4* dd = Open_Direct_Draw();
    IDirectDrawSurface4* primary =
        Make_Surface(dd, Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE));
    // Four by two pixels, so the presented frame can be compared as eight values, row by row.
    IDirectDrawSurface4* target =
        Make_Surface(dd, Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_3DDEVICE, 4, 2));
    DDBLTFX fx{};
    fx.dwSize = 100;
    fx.dwFillColor = 0x1234F800;  // only the low 16 bits count
    ASSERT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    // Right and bottom are exclusive, so this covers the single pixel (3, 1). It is the last of
    // the eight expected values: 1 * 4 + 3 = 7.
    RECT corner{3, 1, 4, 2};
    fx.dwFillColor = 0x001F;
    ASSERT_EQ(target->Blt(&corner, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    // The same 4x2 size as the target, so the copy does not scale.
    RECT screen{100, 100, 104, 102};
    // Copying to the primary surface is what presents a frame; the two fills before it present
    // nothing.
    ASSERT_EQ(primary->Blt(&screen, target, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(ui->Frames_Presented(), 1);
    EXPECT_EQ(ui->Last_Frame().pixels,
              (std::vector<std::uint16_t>{0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800, 0xF800,
                                          0x001F}));
    target->Release();
    primary->Release();
    dd->Release();
}

TEST_F(Facade, InjectedFailuresAnswerTheChosenResultAndTheRecorderLogsCalls) {
    Dx_Start_Recording();
    // The 2 picks the second call from here on. The failure is used up by it, so the third call
    // succeeds again.
    Dx_Fail_Call("IDirectDraw4::SetDisplayMode", DDERR_INVALIDMODE, 2);
    IDirectDraw4* dd = Open_Direct_Draw();  // first SetDisplayMode succeeds
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    // The refused call is logged as well, which makes three entries and not two.
    EXPECT_EQ(Dx_Recorded_Calls_Of("IDirectDraw4::SetDisplayMode"),
              (std::vector<std::string>(3, "IDirectDraw4::SetDisplayMode(640, 480, 16, 0, 0x0)")));
    EXPECT_EQ(Dx_Recorded_Calls().front(), "DirectDrawCreate(null)");
    // DDSCL_NORMAL has the value 0x8, and the log prints flags in hexadecimal.
    EXPECT_EQ(Dx_Recorded_Calls()[2], "IDirectDraw4::SetCooperativeLevel(0x8)");
    dd->Release();
}

// A device on a small render target with a Z buffer and a viewport over all of it.
struct Small_Device {
    // Each of the six pointers holds one reference, given back in the destructor.
    IDirectDraw4* dd;
    IDirect3D3* d3d;
    IDirectDrawSurface4* target;
    IDirectDrawSurface4* z;
    IDirect3DDevice3* device;
    IDirect3DViewport3* viewport;

    // The Z buffer has to be attached before the device is created, because the device turns its Z
    // test on when it finds one at that point.
    explicit Small_Device(DWORD w = 8, DWORD h = 8) {
        dd = Open_Direct_Draw();
        dd->QueryInterface(IID_IDirect3D3, reinterpret_cast<void**>(&d3d));
        target =
            Make_Surface(dd, Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_3DDEVICE, w, h));
        DDSURFACEDESC2 zd =
            Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_ZBUFFER, w, h);
        zd.ddpfPixelFormat = Dx_Format_Z16();
        z = Make_Surface(dd, zd);
        target->AddAttachedSurface(z);
        EXPECT_EQ(Dx_Create_Device_With_Viewport(d3d, target, &device, &viewport), D3D_OK);
        // Without culling the quad is drawn whichever way its triangles wind.
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        D3DRECT all{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
        // Depth starts at its farthest value, so a first quad at 0.5 or 0.25 passes the Z test.
        viewport->Clear(1, &all, D3DCLEAR_ZBUFFER);
    }
    // Releases in the reverse order of creation, so what an object was built on outlives it.
    ~Small_Device() {
        viewport->Release();
        device->Release();
        z->Release();
        target->Release();
        d3d->Release();
        dd->Release();
    }
    // Reads the surface memory directly, without a lock. Indexing by width works because rows are
    // unpadded; x and y are not checked.
    std::uint16_t Pixel(int x, int y) {
        return reinterpret_cast<std::uint16_t*>(target->Pixels())[y * target->Width() + x];
    }
    std::uint16_t Depth(int x, int y) {
        return reinterpret_cast<std::uint16_t*>(z->Pixels())[y * z->Width() + x];
    }
    // Corners are given in screen pixels and fixed at 8 by 8, which fills the default target
    // whatever size the constructor was told. Diffuse is opaque white, so an untextured pixel
    // reads 0xFFFF in 565 format.
    HRESULT Draw_Quad(float z_value = 0.5f) {
        std::vector<test_support::Tl_Vertex> v = {{0, 0, z_value, 1, 0xFFFFFFFF, 0xFF000000, 0, 0},
                                                  {8, 0, z_value, 1, 0xFFFFFFFF, 0xFF000000, 1, 0},
                                                  {8, 8, z_value, 1, 0xFFFFFFFF, 0xFF000000, 1, 1},
                                                  {0, 8, z_value, 1, 0xFFFFFFFF, 0xFF000000, 0, 1}};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        WORD indices[6] = {0, 1, 2, 0, 2, 3};
        return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_TLVERTEX, v.data(), 4,
                                            indices, 6, D3DDP_DONOTCLIP | D3DDP_DONOTUPDATEEXTENTS);
    }
};

TEST_F(Facade, ViewportClearsTargetToBlackAndZToFar) {
    Small_Device d;
    EXPECT_EQ(d.Draw_Quad(0.25f), D3D_OK);
    EXPECT_EQ(d.Pixel(3, 3), 0xFFFF);
    // Covers columns 0 to 3, so pixel (3, 3) is inside and (4, 3) just outside.
    D3DRECT rect{0, 0, 4, 8};
    ASSERT_EQ(d.viewport->Clear(1, &rect, D3DCLEAR_TARGET), D3D_OK);
    EXPECT_EQ(d.Pixel(3, 3), 0);
    EXPECT_EQ(d.Pixel(4, 3), 0xFFFF);
    // Clearing the colour leaves depth alone: 0.25 is stored as 16384, a quarter of the 16-bit
    // range.
    EXPECT_EQ(d.Depth(3, 3), 16384);
    ASSERT_EQ(d.viewport->Clear(1, &rect, D3DCLEAR_ZBUFFER), D3D_OK);
    EXPECT_EQ(d.Depth(3, 3), 0xFFFF);
    EXPECT_EQ(d.Depth(4, 3), 16384);
}

TEST_F(Facade, DrawingInASceneIsThereForALockAndAfterTheScene) {
    Small_Device d;
    ASSERT_EQ(d.device->BeginScene(), D3D_OK);
    EXPECT_EQ(d.Draw_Quad(0.25f), D3D_OK);
    DDSURFACEDESC2 lock{};
    lock.dwSize = sizeof lock;
    // The lock comes while the scene is still open, so the quad must already be in memory and not
    // wait for EndScene.
    ASSERT_EQ(d.target->Lock(nullptr, &lock, 0, nullptr), DD_OK);
    // Row 3 of 8 pixels, column 3, is element 27.
    EXPECT_EQ(static_cast<std::uint16_t*>(lock.lpSurface)[3 * 8 + 3], 0xFFFF);
    d.target->Unlock(nullptr);
    D3DRECT all{0, 0, 8, 8};
    ASSERT_EQ(d.viewport->Clear(1, &all, D3DCLEAR_TARGET), D3D_OK);
    // Depth was not cleared, so this quad meets an equal 0.25 in the Z buffer and must still pass.
    // As the colour was cleared to black, the white pixel below can come only from this draw.
    EXPECT_EQ(d.Draw_Quad(0.25f), D3D_OK);
    ASSERT_EQ(d.device->EndScene(), D3D_OK);
    EXPECT_EQ(d.Pixel(5, 6), 0xFFFF);
    EXPECT_EQ(d.Depth(5, 6), 16384);
}

TEST_F(Facade, TextureHandlesAreSequentialAndStaleHandlesDrawUntextured) {
    Small_Device d;
    IDirectDrawSurface4* surface = Make_Texture(d.dd, 2, 2, Dx_Format_565());
    DDSURFACEDESC2 lock{};
    lock.dwSize = sizeof lock;
    surface->Lock(nullptr, &lock, 0, nullptr);
    std::uint16_t* texels = static_cast<std::uint16_t*>(lock.lpSurface);
    // One colour in all four texels makes the result independent of coordinates and filtering.
    texels[0] = texels[1] = texels[2] = texels[3] = 0x07E0;  // green
    surface->Unlock(nullptr);
    IDirect3DTexture2* texture = nullptr;
    ASSERT_EQ(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture)),
              DD_OK);
    IDirectDrawSurface4* other = Make_Texture(d.dd, 2, 2, Dx_Format_565());
    IDirect3DTexture2* other_texture = nullptr;
    other->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&other_texture));
    D3DTEXTUREHANDLE h1 = 0, h2 = 0;
    texture->GetHandle(d.device, &h1);
    other_texture->GetHandle(d.device, &h2);
    EXPECT_EQ(h2, h1 + 1);

    d.device->SetTexture(0, h1);
    d.Draw_Quad();
    // White diffuse leaves the texture's green unchanged.
    EXPECT_EQ(d.Pixel(2, 2), 0x07E0);
    // Loading copies the pixels into another texture.
    ASSERT_EQ(other_texture->Load(texture), D3D_OK);
    d.device->SetTexture(0, h2);
    // The target goes back to black first, so the green checked next must come from the loaded
    // copy. The temporary vector lives until the end of the full call, which keeps its data
    // pointer valid.
    d.viewport->Clear(1, std::vector<D3DRECT>{{0, 0, 8, 8}}.data(),
                      D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    d.Draw_Quad();
    EXPECT_EQ(d.Pixel(2, 2), 0x07E0);

    // The texture interface and the surface each hold a reference, so both must go before the
    // handle becomes stale. The device still has h2 selected, which shows that selecting a handle
    // does not keep its texture alive.
    other_texture->Release();
    other->Release();
    d.viewport->Clear(1, std::vector<D3DRECT>{{0, 0, 8, 8}}.data(),
                      D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    d.Draw_Quad();  // handle h2 is stale now
    EXPECT_EQ(d.Pixel(2, 2), 0xFFFF);
    // A number that was not handed out is accepted too, and drawing with it still succeeds.
    d.device->SetTexture(0, 999);
    EXPECT_EQ(d.Draw_Quad(), D3D_OK);
    texture->Release();
    surface->Release();
}

TEST_F(Facade, DrawingChecksItsArgumentsAndIsRecorded) {
    Small_Device d;
    // Starts after the device is built, so its setup calls stay out of the log.
    Dx_Start_Recording();
    WORD indices[3] = {0, 1, 2};
    float dummy[8 * 3] = {};
    EXPECT_EQ(d.device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, dummy, 3,
                                             indices, 3, 0),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(
        d.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZ, dummy, 3, indices, 3, 0),
        DDERR_INVALIDPARAMS);
    EXPECT_EQ(d.Draw_Quad(), D3D_OK);
    // In order: triangle list 4, vertex format 0x1C4, 4 vertices, 6 indices, and flags 0xC, which
    // is 0x4 for no clipping plus 0x8 for no extents update.
    EXPECT_EQ(Dx_Recorded_Calls().back(),
              "IDirect3DDevice3::DrawIndexedPrimitive(4, 0x1C4, 4, 6, 0xC)");
    // The two refused draws leave no entry here; only the quad counts.
    ASSERT_EQ(Dx_Recorded_Draws().size(), 1u);
    EXPECT_EQ(Dx_Recorded_Draws()[0].indices, (std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}));
    // Vertices are kept as raw bytes, 32 for each of the four.
    EXPECT_EQ(Dx_Recorded_Draws()[0].vertices.size(), 4u * 32);
    // Two texture coordinate sets: stage 0 reads the set TEXCOORDINDEX names.
    EXPECT_EQ(d.device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1), D3D_OK);
    // With zero vertices nothing is drawn and the buffer is not needed; what is tested is that the
    // format with two coordinate sets is accepted.
    EXPECT_EQ(d.device->DrawPrimitive(
                  D3DPT_TRIANGLELIST,
                  D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2, dummy, 0, 0),
              D3D_OK);
}

TEST_F(Facade, OlderTextureStatesDriveStageZero) {
    Small_Device d;
    DWORD value = 0;
    d.device->SetRenderState(D3DRENDERSTATE_TEXTUREADDRESS, D3DTADDRESS_CLAMP);
    // The state was set through the older render state and is read back through stage 0, so both
    // must share one value.
    d.device->GetTextureStageState(0, D3DTSS_ADDRESSU, &value);
    EXPECT_EQ(value, D3DTADDRESS_CLAMP);
    // No texture has handle 7; the number is stored and returned as given, without a check.
    d.device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 7);
    d.device->GetTexture(0, &value);
    EXPECT_EQ(value, 7u);
    d.device->GetRenderState(D3DRENDERSTATE_ZENABLE, &value);
    EXPECT_EQ(value, 1u);  // a Z buffer was attached when the device was made
    EXPECT_EQ(d.device->BeginScene(), D3D_OK);
    // Scenes do not nest. The refused call leaves the first scene open, so the single EndScene
    // below still succeeds.
    EXPECT_EQ(d.device->BeginScene(), DDERR_GENERIC);
    EXPECT_EQ(d.device->EndScene(), D3D_OK);
}

}  // namespace
