/*
 * Builds the display device on a recording DirectDraw layer and checks the order of its set-up
 * calls, the globals it publishes, and how it clears, presents and shuts down. Settings and
 * planned failures have to be in place before Make_Device, because the whole set-up runs inside
 * it. Most failed steps end the set-up with an exception, while a refused clipper window or a
 * missing Z buffer lets it continue. Releasing the device must undo its global effects, including
 * the processor's rounding mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rounding.h"
#include "render/D3DClass.h"
#include "support/device_fixture.h"
#include "util/message_error.h"

namespace {

using Device = test_support::Device_Test;

// A mode must match in width, height and depth, and -1 means that no row does. Each row's
// Identifier equals its index, so the result can serve as either.
TEST(Display_Modes, FindsTheFirstRowOfExactlyThatMode) {
    EXPECT_EQ(Find_Display_Mode(640, 480, 16), 3);
    EXPECT_EQ(Find_Display_Mode(1024, 768, 24), -1);
    EXPECT_EQ(Find_Display_Mode(320, 200, 8), 0);
    EXPECT_EQ(Find_Display_Mode(1600, 1200, 32), 10);
    for (int i = 0; i < DISPLAY_MODE_COUNT; ++i) EXPECT_EQ(Display_Modes[i].Identifier, i);
}

TEST_F(Device, WindowedSetUpMakesTheCallsInOrder) {
    Dx_Start_Recording();
    ASSERT_NE(Make_Device(), nullptr);
    // The three CreateSurface calls are, in order, the primary surface, the 640 x 480 render
    // target and the 16-bit Z buffer. The failure tests below count on these positions. In the
    // viewport call the clip volume is 2 wide and 1.5 high, which matches 480 / 640 = 0.75.
    const std::vector<std::string> expected = {
        "DirectDrawCreate(null)",
        "IDirectDraw::QueryInterface(IID_IDirectDraw4)",
        "IDirectDraw4::GetDeviceIdentifier(0x0)",
        "IDirectDraw4::SetCooperativeLevel(0x8)",
        "IDirectDraw4::SetDisplayMode(640, 480, 16, 0, 0x0)",
        "IDirectDraw4::CreateSurface(0x1, 0, 0, 0x6200, 0x0, 0x0, 0, 0x0, 0)",
        "IDirectDraw4::CreateClipper(0x0)",
        "IDirectDrawClipper::SetHWnd(0x0)",
        "IDirectDrawSurface4::SetClipper(clipper)",
        "IDirectDraw::QueryInterface(IID_IDirect3D3)",
        "IDirectDraw4::GetCaps(driver, null)",
        "IDirect3D3::EnumDevices()",
        "IDirectDraw4::CreateSurface(0x7, 640, 480, 0x6000, 0x0, 0x0, 0, 0x0, 0)",
        "IDirect3D3::CreateDevice(IID_IDirect3DHALDevice, surface)",
        "IDirect3DDevice3::EnumTextureFormats()",
        "IDirect3D3::EnumZBufferFormats(IID_IDirect3DHALDevice)",
        "IDirectDraw4::CreateSurface(0x1007, 640, 480, 0x20000, 0x0, 0x400, 16, 0xFFFF, 0)",
        "IDirectDrawSurface4::AddAttachedSurface(surface)",
        "IDirectDrawSurface4::Blt(null, null, null, 0x1000400, 0x0)",
        "IDirectDrawSurface4::Blt(null, null, null, 0x1000400, 0x0)",
        "IDirectDrawSurface4::GetSurfaceDesc()",
        "IDirectDrawSurface4::Lock(null, 0x0)",
        "IDirectDrawSurface4::Unlock(null)",
        "IDirectDrawSurface4::GetSurfaceDesc()",
        "IDirect3D3::CreateViewport()",
        "IDirect3DDevice3::AddViewport()",
        "IDirect3DDevice3::SetCurrentViewport()",
        "IDirect3DViewport3::SetViewport2(44, 0, 0, 640, 480, -1, 0.75, 2, 1.5, 0, 1)",
        "IDirect3DDevice3::SetRenderTarget(0x0)",
        "IDirect3DDevice3::SetRenderState(7, 1)",            // ZENABLE
        "IDirect3DDevice3::SetRenderState(14, 1)",           // ZWRITEENABLE
        "IDirect3DDevice3::SetRenderState(23, 4)",           // ZFUNC LESSEQUAL
        "IDirect3DDevice3::SetRenderState(9, 2)",            // SHADEMODE GOURAUD
        "IDirect3DDevice3::SetRenderState(4, 1)",            // TEXTUREPERSPECTIVE
        "IDirect3DDevice3::SetRenderState(8, 3)",            // FILLMODE SOLID
        "IDirect3DDevice3::SetRenderState(29, 0)",           // SPECULARENABLE
        "IDirect3DDevice3::SetRenderState(2, 0)",            // ANTIALIAS
        "IDirect3DDevice3::SetRenderState(22, 1)",           // CULLMODE NONE
        "IDirect3DDevice3::SetRenderState(21, 2)",           // TEXTUREMAPBLEND MODULATE
        "IDirect3DDevice3::SetRenderState(27, 1)",           // ALPHABLENDENABLE
        "IDirect3DDevice3::SetRenderState(19, 5)",           // SRCBLEND SRCALPHA
        "IDirect3DDevice3::SetRenderState(20, 6)",           // DESTBLEND INVSRCALPHA
        "IDirect3DDevice3::SetRenderState(25, 5)",           // ALPHAFUNC GREATER
        "IDirect3DDevice3::SetTextureStageState(0, 16, 2)",  // MAGFILTER LINEAR
        "IDirect3DDevice3::SetTextureStageState(0, 17, 2)",  // MINFILTER LINEAR
        "IDirect3DDevice3::SetTextureStageState(0, 18, 2)",  // MIPFILTER POINT
        "IDirect3DDevice3::SetTextureStageState(0, 12, 3)",  // ADDRESS CLAMP
        "IDirect3DDevice3::GetCaps(252, 252)",
    };
    // Comparing the complete list also catches an extra, missing or moved call.
    EXPECT_EQ(Dx_Recorded_Calls(), expected);

    // The published values of the default profile.
    EXPECT_EQ(Vertex_Fog_Flag, 1);
    EXPECT_EQ(W_Fog_Flag, 0);
    EXPECT_FALSE(device->Supports_Table_Fog());
    EXPECT_EQ(Linear_Mip_Flag, 0);
    EXPECT_EQ(Dither_Flag, 0);
    EXPECT_EQ(Alpha_Texture_Blend, 4);
    EXPECT_EQ(Normal_Dest_Blend, 6);
    EXPECT_EQ(Display_Bits, 16);
    EXPECT_EQ(D3D_Device, device->Device);
    EXPECT_EQ(D3D_Viewport, device->Viewport);
    EXPECT_EQ(Direct_Draw, device->DirectDraw4);
    // This has to be an ASSERT, because the following checks index the global list.
    ASSERT_EQ(Texture_Formats, device->Texture_Format_List);
    EXPECT_EQ(Texture_Formats[0].dwGBitMask, 0x07E0u);         // 5-6-5 first (greatest key)
    EXPECT_EQ(Texture_Formats[1].dwRGBAlphaBitMask, 0x8000u);  // then 1-5-5-5
    EXPECT_EQ(Texture_Formats[2].dwRGBAlphaBitMask, 0xF000u);  // 4-4-4-4 stays last
    EXPECT_EQ(Texture_Formats[3].dwFlags, 0u);
    // The list has the software device first and the hardware device second; the recorded
    // CreateDevice call asks for the hardware one.
    EXPECT_EQ(Device_Record_Count, 2);
    EXPECT_EQ(Device_Records[1].Hardware, 1);
    EXPECT_EQ(Device_Records[0].Hardware, 0);
    EXPECT_EQ(Device_Records[1].Z, 1);
    EXPECT_EQ(device->Get_Width(), 640);
    EXPECT_EQ(device->Get_Height(), 480);
    EXPECT_NE(device->Z_Buffer, nullptr);
}

TEST_F(Device, TableFogProfileTurnsOnDeviceFog) {
    // The profile is read during set-up, so it must be chosen before the device is made.
    Dx_Current_Settings().profile = Dx_Profile::Table_Fog;
    Dx_Start_Recording();
    ASSERT_NE(Make_Device(), nullptr);
    EXPECT_TRUE(device->Supports_Table_Fog());
    EXPECT_EQ(Vertex_Fog_Flag, 0);
    EXPECT_EQ(W_Fog_Flag, 1);
    const std::vector<std::string> states =
        Dx_Recorded_Calls_Of("IDirect3DDevice3::SetRenderState");
    const std::vector<std::string> fog = {"IDirect3DDevice3::SetRenderState(28, 1)",
                                          "IDirect3DDevice3::SetRenderState(35, 3)"};
    // The size is checked first because the iterators below would otherwise run past the end. Nine
    // states come before the fog pair, from ZENABLE to CULLMODE, so fog enable and the linear
    // table mode sit at positions 9 and 10.
    ASSERT_GE(states.size(), 11u);
    EXPECT_EQ(std::vector<std::string>(states.begin() + 9, states.begin() + 11), fog);
}

// nth counts the calls of that one method from 1, so 2 lets the first call succeed and fails the
// second.
struct Failure_Case {
    const char* method;
    int nth;
    HRESULT result;
};

class Device_Failure : public test_support::Device_Test,
                       public ::testing::WithParamInterface<Failure_Case> {};

// Whichever step fails, the caller sees the same exception text and the global pointers are null
// again, so no later code can reach a half-built device.
TEST_P(Device_Failure, AFailedStepEndsTheSetUpAsAFailure) {
    const Failure_Case c = GetParam();
    Dx_Fail_Call(c.method, c.result, c.nth);
    try {
        Make_Device();
        FAIL() << "the set-up reported success";
    } catch (const Message_Error& e) {
        EXPECT_STREQ(e.what(), "Error Initializing d3d");
    }
    device = nullptr;
    EXPECT_EQ(D3D_Device, nullptr);
    EXPECT_EQ(Direct_Draw, nullptr);
    EXPECT_EQ(Error_Log(), "");  // these failures are not logged
}

// The first QueryInterface asks for IDirectDraw4 and the second for IDirect3D3; the two
// CreateSurface rows are the primary surface and the render target. The third surface is absent
// here because losing the Z buffer does not end the set-up.
INSTANTIATE_TEST_SUITE_P(
    Steps, Device_Failure,
    ::testing::Values(Failure_Case{"DirectDrawCreate", 1, DDERR_GENERIC},
                      Failure_Case{"IDirectDraw::QueryInterface", 1, E_NOINTERFACE},
                      Failure_Case{"IDirectDraw4::SetCooperativeLevel", 1, DDERR_INVALIDPARAMS},
                      Failure_Case{"IDirectDraw4::SetDisplayMode", 1, DDERR_INVALIDMODE},
                      Failure_Case{"IDirectDraw4::CreateSurface", 1, DDERR_OUTOFVIDEOMEMORY},
                      Failure_Case{"IDirectDraw4::CreateClipper", 1, DDERR_OUTOFMEMORY},
                      Failure_Case{"IDirectDraw::QueryInterface", 2, E_NOINTERFACE},
                      Failure_Case{"IDirectDraw4::CreateSurface", 2, DDERR_OUTOFVIDEOMEMORY},
                      Failure_Case{"IDirect3D3::CreateDevice", 1, DDERR_INVALIDCAPS},
                      Failure_Case{"IDirect3D3::CreateViewport", 1, DDERR_OUTOFMEMORY}));

TEST_F(Device, AClipperThatCannotTakeTheWindowIsLoggedAndTheSetUpGoesOn) {
    Dx_Fail_Call("IDirectDrawClipper::SetHWnd", DDERR_INVALIDOBJECT);
    ASSERT_NE(Make_Device(), nullptr);
    const std::string log = Error_Log();
    // rfind with position 0 tests for a prefix. The line number that follows is left unchecked, so
    // edits to the source do not break the test.
    EXPECT_EQ(log.rfind("File: render\\D3DClass\n Line: ", 0), 0u) << log;
    EXPECT_NE(
        log.find(
            "\n Error: DirectDraw received a pointer that was an invalid DIRECTDRAW object.\n\n"),
        std::string::npos)
        << log;
}

TEST_F(Device, AMissingZBufferLeavesZTestAndWritesOff) {
    // The third surface created is the Z buffer. Without it depth test and depth writes must both
    // be sent as 0, and there is nothing to attach to the render target.
    Dx_Fail_Call("IDirectDraw4::CreateSurface", DDERR_OUTOFVIDEOMEMORY, 3);
    Dx_Start_Recording();
    ASSERT_NE(Make_Device(), nullptr);
    EXPECT_EQ(device->Z_Buffer, nullptr);
    const std::vector<std::string> states =
        Dx_Recorded_Calls_Of("IDirect3DDevice3::SetRenderState");
    EXPECT_EQ(states[0], "IDirect3DDevice3::SetRenderState(7, 0)");
    EXPECT_EQ(states[1], "IDirect3DDevice3::SetRenderState(14, 0)");
    EXPECT_TRUE(Dx_Recorded_Calls_Of("IDirectDrawSurface4::AddAttachedSurface").empty());
}

TEST_F(Device, ClearPacksTheColourAndNeedsColourFill) {
    ASSERT_NE(Make_Device(), nullptr);
    EXPECT_EQ(device->Clear(255, 128, 8), 1);
    // In 5-6-5 form 255 becomes 31 in the top bits (0xF800), 128 becomes 32 (0x0400) and 8 becomes
    // 1, together 0xFC01. The index is the last pixel of the last row, which shows that the fill
    // covers the whole surface.
    EXPECT_EQ(reinterpret_cast<std::uint16_t*>(device->Render_Target->Pixels())[640 * 479 + 639],
              0xFC01);
    device->Colour_Fill_Flag = 0;  // as on a driver without DDCAPS_BLTCOLORFILL
    EXPECT_EQ(device->Clear(0, 0, 0), 0);
    // The refused clear returns 0 and leaves the earlier colour in place.
    EXPECT_EQ(reinterpret_cast<std::uint16_t*>(device->Render_Target->Pixels())[0], 0xFC01);
}

TEST_F(Device, PresentShowsTheRenderTargetAndClearsZ) {
    ASSERT_NE(Make_Device(), nullptr);
    device->Clear(0, 0, 255);
    EXPECT_EQ(device->Present(), 1);
    EXPECT_EQ((*ui)->Frames_Presented(), 1);
    EXPECT_EQ((*ui)->Last_Frame().width, 640);
    // Full blue is 31 in the lowest five bits, 0x001F, so the frame shown is the one just cleared.
    // The Z buffer is then back at 0xFFFF, its farthest value, ready for the next frame.
    EXPECT_EQ((*ui)->Last_Frame().pixels[1234], 0x001F);
    EXPECT_EQ(reinterpret_cast<std::uint16_t*>(device->Z_Buffer->Pixels())[999], 0xFFFF);

    Dx_Fail_Call("IDirectDrawSurface4::Blt", DDERR_SURFACELOST);
    Dx_Start_Recording();
    // A failed copy to the screen returns -1 and stops there, before the viewport clear that would
    // reset Z.
    EXPECT_EQ(device->Present(), -1);
    EXPECT_TRUE(Dx_Recorded_Calls_Of("IDirect3DViewport3::Clear").empty());
}

TEST_F(Device, RoundsTowardMinusInfinityWhileItExists) {
    ASSERT_EQ(Get_Rounding_Mode(), Rounding_Mode::Nearest_Even);
    ASSERT_NE(Make_Device(), nullptr);
    // 2.7 giving 2 rules out rounding to nearest, and -2.3 giving -3 rules out cutting off the
    // fraction. The mode belongs to the running thread and not to the device object, so the
    // release has to restore it.
    EXPECT_EQ(Round_To_Int(2.7), 2);
    EXPECT_EQ(Round_To_Int(-2.3), -3);
    device->Release();
    device = nullptr;
    EXPECT_EQ(Get_Rounding_Mode(), Rounding_Mode::Nearest_Even);
    EXPECT_EQ(Round_To_Int(2.7), 3);
}

TEST_F(Device, DestructionReleasesEveryFacadeObject) {
    // The count is compared with this starting value and not with zero, so objects that existed
    // earlier do not matter.
    const int before = Dx_Live_Objects();
    ASSERT_NE(Make_Device(), nullptr);
    EXPECT_GT(Dx_Live_Objects(), before);
    Dx_Start_Recording();
    device->Release();
    device = nullptr;
    EXPECT_EQ(Dx_Live_Objects(), before);
    // Managed textures must be evicted before anything else is let go, so this has to be the first
    // call recorded.
    EXPECT_EQ(Dx_Recorded_Calls().front(), "IDirect3D3::EvictManagedTextures()");
    EXPECT_EQ(D3D_Device, nullptr);
}

}  // namespace
