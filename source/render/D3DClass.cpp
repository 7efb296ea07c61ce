// The display-mode table, the display device base and the windowed Direct3D device set-up,
// present, clear and tear-down.
#include "render/D3DClass.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "render/dxerror.h"
#include "render/video_texture_cache.h"
#include "util/message_error.h"

// The first number of each row equals its position, and mode_index is such a position, so
// inserting a row in the middle would change the meaning of the later indices.
const Display_Mode Display_Modes[DISPLAY_MODE_COUNT] = {
    {0, 0, 320, 200, 8},  {1, 0, 640, 480, 8},   {2, 0, 800, 600, 8},     {3, 0, 640, 480, 16},
    {4, 0, 800, 600, 16}, {5, 0, 1024, 768, 16}, {6, 0, 1600, 1200, 16},  {7, 0, 640, 480, 32},
    {8, 0, 800, 600, 32}, {9, 0, 1024, 768, 32}, {10, 0, 1600, 1200, 32},
};

// Refilled by Record_Device for each new D3DClass. Only entries below Device_Record_Count belong
// to the latest enumeration.
Device_Record Device_Records[DEVICE_RECORD_SLOTS];
int32_t Device_Record_Count = 0;

// These globals borrow the objects of the current D3DClass. Its set-up fills them in and
// Release_All nulls them, so code that uses them must not release them and must expect null when
// no device exists.
IDirectDraw4* Direct_Draw = nullptr;
DDPIXELFORMAT* Texture_Formats = nullptr;
Video_Texture_Cache* Video_Textures = nullptr;
IDirect3DDevice3* D3D_Device = nullptr;
IDirect3DViewport3* D3D_Viewport = nullptr;
int32_t Display_Bits = 0;
uint8_t Linear_Mip_Flag = 0;
uint8_t Vertex_Fog_Flag = 0;
uint8_t W_Fog_Flag = 0;
uint8_t Dither_Flag = 0;
int32_t Alpha_Texture_Blend = D3DTBLEND_MODULATEALPHA;
int32_t Normal_Dest_Blend = D3DBLEND_INVSRCALPHA;

namespace {

constexpr const char* UNIT = "render\\D3DClass";
// The stand-in display has no desktop beyond the editor's frame: its size is the frame's.
constexpr int32_t DESKTOP_WIDTH = 640;
constexpr int32_t DESKTOP_HEIGHT = 480;
constexpr uint32_t ROUND_DOWN = 0x0400;

// Called back by EnumDevices once per device. It fills the next free record and derives the
// perspective and Z flags from whichever capability set it chose.
HRESULT Record_Device(GUID* guid, char* text, char* name, D3DDEVICEDESC* hardware,
                      D3DDEVICEDESC* software, void*) {
    Device_Record& r = Device_Records[Device_Record_Count];
    r = Device_Record{};
    if (guid) r.Guid = *guid;
    // At most size - 1 bytes are copied, so the terminating zero comes from the reset of the
    // record above.
    std::strncpy(r.Name, name ? name : "", sizeof r.Name - 1);
    std::strncpy(r.Text, text ? text : "", sizeof r.Text - 1);
    // A colour model of zero means that the driver offers no hardware side for this device; the
    // software description is used then and Hardware stays 0.
    if (hardware && hardware->dcmColorModel != 0) {
        r.Caps = *hardware;
        r.Hardware = 1;
    } else if (software) {
        r.Caps = *software;
    }
    r.Perspective = (r.Caps.dpcTriCaps.dwTextureCaps & D3DPTEXTURECAPS_PERSPECTIVE) != 0;
    r.Z = r.Caps.dwDeviceZBufferBitDepth != 0;
    ++Device_Record_Count;
    // Stops the enumeration once the last slot is filled, as another call would write past the
    // table.
    return Device_Record_Count >= DEVICE_RECORD_SLOTS ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

// The list ends at the first entry with zero dwFlags, so it must be zeroed before it is filled. A
// full list has no such entry, and the slot limit ends the count instead.
int List_Count(const DDPIXELFORMAT* list) {
    int n = 0;
    while (n < TEXTURE_FORMAT_SLOTS && list[n].dwFlags) ++n;
    return n;
}

HRESULT Append_Texture_Format(DDPIXELFORMAT* format, void* context) {
    auto* list = static_cast<DDPIXELFORMAT*>(context);
    const int n = List_Count(list);
    // Formats of another depth than the display's are passed over without stopping the
    // enumeration. Display_Bits must therefore be set before this runs.
    if (format->dwRGBBitCount == static_cast<DWORD>(Display_Bits) && n < TEXTURE_FORMAT_SLOTS)
        list[n] = *format;
    return D3DENUMRET_OK;
}

HRESULT Append_Z_Format(DDPIXELFORMAT* format, void* context) {
    auto* list = static_cast<DDPIXELFORMAT*>(context);
    const int n = List_Count(list);
    if (n < TEXTURE_FORMAT_SLOTS) list[n] = *format;
    return D3DENUMRET_OK;
}

// Sort key for texture formats: twice the sum of the colour masks, plus one when there is no
// alpha. 5-6-5 gives 2 * 0xFFFF + 1 = 131071, 1-5-5-5 with alpha gives 2 * 0x7FFF = 65534 and
// 4-4-4-4 gives 2 * 0x0FFF = 8190. More colour bits come first, and with equal masks the opaque
// format wins.
int32_t Texture_Format_Key(const DDPIXELFORMAT& f) {
    const uint32_t key =
        2 * (f.dwRBitMask + f.dwGBitMask + f.dwBBitMask) + ((f.dwFlags & DDPF_ALPHAPIXELS) ? 0 : 1);
    return static_cast<int32_t>(key);
}

}  // namespace

// Answers an index into Display_Modes, or -1 when no row matches all three values; 800 x 600 at 16
// bits gives 4.
int Find_Display_Mode(int width, int height, int bits) {
    for (int i = 0; i < DISPLAY_MODE_COUNT; ++i)
        if (Display_Modes[i].Width == width && Display_Modes[i].Height == height &&
            Display_Modes[i].Bits == bits)
            return i;
    return -1;
}

// Display_Device ----------------------------------------------------------------------------

Display_Device::Display_Device(HWND window) {
    // The rounding mode outlives this constructor: it stays changed for the life of the device,
    // and the destructor hands the saved word back.
    Saved_FPU_Word = Set_FPU_Rounding(ROUND_DOWN);
    Window = window;
    Screen_Width = DESKTOP_WIDTH;
    Screen_Height = DESKTOP_HEIGHT;
    std::copy(Display_Modes, Display_Modes + DISPLAY_MODE_COUNT, Modes);
}

Display_Device::~Display_Device() { Set_FPU_Rounding(Saved_FPU_Word); }

int Display_Device::Set_Option(int) { return 0; }
Graphic_Buffer* Display_Device::Get_Back_Buffer() { return Back_Buffer; }
void Display_Device::Finish_Init() {}
int Display_Device::Get_Width() { return Back_Buffer ? Back_Buffer->Image.Width : 0; }
int Display_Device::Get_Height() { return Back_Buffer ? Back_Buffer->Image.Height : 0; }
bool Display_Device::Supports_Table_Fog() { return false; }

// D3DClass ----------------------------------------------------------------------------------

D3DClass* Create_D3DClass(HWND window, bool windowed, int mode_index) {
    // nothrow covers the allocation alone, which gives null on failure. A failed set-up still
    // throws Message_Error out of the constructor, so a caller has both outcomes to handle.
    return new (std::nothrow) D3DClass(window, 1, windowed ? 1 : 0, mode_index);
}

D3DClass::D3DClass(HWND window, int32_t hardware, int32_t windowed, int32_t mode_index)
    : Display_Device(window), Hardware_Flag(hardware), Windowed_Flag(windowed) {
    Mode_Index = mode_index;
    // Enumeration appends at this count, so it restarts at zero for each device.
    Device_Record_Count = 0;
    Texture_Cache = new Video_Texture_Cache();
    Show_Window(window, SW_SHOWNORMAL);
    Update_Window(window);
    // Only the windowed set-up exists; a failed one leaves no half-built device behind.
    const bool valid_mode = mode_index >= 0 && mode_index < DISPLAY_MODE_COUNT;
    // The order of the tests matters: set-up indexes the mode table and must not run with an index
    // outside it. Release_All is called by hand because the destructor of a class whose
    // constructor throws does not run; the base destructor does, and restores the rounding mode.
    if (!Windowed_Flag || !valid_mode || Setup_Windowed() != 1) {
        Release_All();
        throw Message_Error("Error Initializing d3d");
    }
}

D3DClass::~D3DClass() { Release_All(); }

// Runs from the destructor and also after a set-up that stopped at any step, so the members may be
// only partly filled. Things go in reverse of their making: textures and back buffer, then device,
// viewport and surfaces, and the DirectDraw interfaces last.
void D3DClass::Release_All() {
    if (Direct3D) Direct3D->EvictManagedTextures();
    // Here and below, a global is nulled only if it still points at this object's own part, so
    // that tearing down an old device leaves a newer one's globals alone. The comparison has to
    // come before the member is released.
    if (Video_Textures == Texture_Cache) Video_Textures = nullptr;
    Video_Texture_Cache::Destroy(Texture_Cache);
    Texture_Cache = nullptr;
    if (Back_Buffer) Back_Buffer->Release();
    Back_Buffer = nullptr;
    if (D3D_Device == Device) D3D_Device = nullptr;
    if (D3D_Viewport == Viewport) D3D_Viewport = nullptr;
    Dx_Release(Device);
    Dx_Release(Viewport);
    Dx_Release(Z_Buffer);
    Dx_Release(Render_Target);
    Dx_Release(Primary_Surface);
    Dx_Release(Clipper);
    Dx_Release(Direct3D);
    if (DirectDraw4) {
        DirectDraw4->SetCooperativeLevel(Window, DDSCL_NORMAL);
        // Texture_Formats points into a member array of this object, so it must not outlive it.
        if (Direct_Draw == DirectDraw4) Direct_Draw = nullptr, Texture_Formats = nullptr;
        Dx_Release(DirectDraw4);
    }
    Dx_Release(DirectDraw);
}

// Answers 1, or -1 at the first step that the device cannot do without; whatever was made by then
// stays in the members for Release_All. Results that are only stored in Last_Result do not stop
// the set-up.
int D3DClass::Setup_Windowed() {
    const Display_Mode& mode = Mode();
    std::memset(Texture_Format_List, 0, sizeof Texture_Format_List);

    if ((Last_Result = DirectDrawCreate(nullptr, &DirectDraw, nullptr)) != DD_OK) return -1;
    if ((Last_Result = DirectDraw->QueryInterface(IID_IDirectDraw4,
                                                  reinterpret_cast<void**>(&DirectDraw4))) != DD_OK)
        return -1;

    DDDEVICEIDENTIFIER identifier{};
    Last_Result = DirectDraw4->GetDeviceIdentifier(&identifier, 0);
    // True for one vendor and device pair alone; Init_Viewport_And_States then filters linearly
    // between mip levels on stage 0.
    Linear_Mip_Flag =
        Last_Result == DD_OK && identifier.dwVendorId == 0x102B && identifier.dwDeviceId == 0x0521;

    if ((Last_Result = DirectDraw4->SetCooperativeLevel(Window, DDSCL_NORMAL)) != DD_OK) return -1;

    // The size is the desktop's and only the depth comes from the chosen mode; the mode's own size
    // is used for the render target and the Z buffer.
    Last_Result = DirectDraw4->SetDisplayMode(static_cast<DWORD>(Screen_Width),
                                              static_cast<DWORD>(Screen_Height),
                                              static_cast<DWORD>(mode.Bits), 0, 0);
    // Needed before Create_Device, whose texture enumeration keeps only formats of this depth.
    Display_Bits = mode.Bits;
    if (Last_Result != DD_OK) return -1;

    Surface_Request = DDSURFACEDESC2{};
    Surface_Request.dwSize = sizeof Surface_Request;
    Surface_Request.dwFlags = DDSD_CAPS;
    Surface_Request.ddsCaps.dwCaps =
        Hardware_Flag ? DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                      : DDSCAPS_PRIMARYSURFACE | DDSCAPS_3DDEVICE;
    if ((Last_Result = DirectDraw4->CreateSurface(&Surface_Request, &Primary_Surface, nullptr)) !=
        DD_OK)
        return -1;

    // Without a clipper nothing can be presented, so its creation counts like the steps above.
    if ((Last_Result = DirectDraw4->CreateClipper(0, &Clipper, nullptr)) != DD_OK) return -1;
    // A failure is reported but not fatal, as Present attaches the window again before each blit.
    if ((Last_Result = Clipper->SetHWnd(0, Window)) != DD_OK)
        Report_DX_Error(Last_Result, UNIT, __LINE__);
    Last_Result = Primary_Surface->SetClipper(Clipper);

    if ((Last_Result = DirectDraw->QueryInterface(IID_IDirect3D3,
                                                  reinterpret_cast<void**>(&Direct3D))) != DD_OK)
        return -1;

    DDCAPS caps{};
    caps.dwSize = 380;
    Last_Result = DirectDraw4->GetCaps(&caps, nullptr);
    // Zero when the driver lacks colour fill or its capabilities cannot be read; Fill_Surface then
    // draws nothing and answers 0.
    Colour_Fill_Flag =
        Last_Result == DD_OK ? static_cast<int32_t>(caps.dwCaps & DDCAPS_BLTCOLORFILL) : 0;

    Last_Result = Direct3D->EnumDevices(Record_Device, nullptr);
    // Picks the record by its place in the enumeration, the second for hardware and the first for
    // software, without looking at the record's own Hardware field.
    Device_Record_Index = Hardware_Flag ? 1 : 0;

    Surface_Request = DDSURFACEDESC2{};
    Surface_Request.dwSize = sizeof Surface_Request;
    Surface_Request.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    Surface_Request.dwWidth = static_cast<DWORD>(mode.Width);
    Surface_Request.dwHeight = static_cast<DWORD>(mode.Height);
    Surface_Request.ddsCaps.dwCaps =
        Hardware_Flag ? DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY
                      : DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
    if ((Last_Result = DirectDraw4->CreateSurface(&Surface_Request, &Render_Target, nullptr)) !=
        DD_OK)
        return -1;

    // Comes before the Z buffer because, for a hardware device, it also fills the Z format list
    // whose first mask is used below.
    if (Create_Device(Render_Target) != DD_OK) return -1;

    // A device index past the records found (a driver that reported fewer devices) has no Z.
    const Device_Record* record =
        Device_Record_Index < Device_Record_Count ? &Device_Records[Device_Record_Index] : nullptr;
    if (record && record->Z) {
        Surface_Request = DDSURFACEDESC2{};
        Surface_Request.dwSize = sizeof Surface_Request;
        Surface_Request.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
        Surface_Request.dwWidth = static_cast<DWORD>(mode.Width);
        Surface_Request.dwHeight = static_cast<DWORD>(mode.Height);
        Surface_Request.ddpfPixelFormat.dwSize = 32;
        Surface_Request.ddpfPixelFormat.dwFlags = DDPF_ZBUFFER;
        // The 16-bit depth the device offers, with the mask of the first listed Z format.
        Surface_Request.ddpfPixelFormat.dwZBufferBitDepth = 16;
        Surface_Request.ddpfPixelFormat.dwZBitMask = Z_Format_List[0].dwZBitMask;
        Surface_Request.ddsCaps.dwCaps = DDSCAPS_ZBUFFER;
        // Going without a Z buffer is allowed: the null pointer makes Init_Viewport_And_States
        // turn depth testing and depth writing off.
        if ((Last_Result = DirectDraw4->CreateSurface(&Surface_Request, &Z_Buffer, nullptr)) !=
            DD_OK)
            Z_Buffer = nullptr;
    }
    if (Z_Buffer) Last_Result = Render_Target->AddAttachedSurface(Z_Buffer);

    Fill_Surface(Render_Target, 0);
    if (Z_Buffer) Fill_Surface(Z_Buffer, 0);

    const DWORD raster = record ? record->Caps.dpcTriCaps.dwRasterCaps : 0;
    // Table fog needs FOGTABLE together with WFOG or WBUFFER. A driver with FOGTABLE alone sets
    // Table_Fog here, loses it two statements later and ends up with vertex fog.
    Table_Fog = (raster & D3DPRASTERCAPS_FOGTABLE) != 0;
    W_Fog_Flag = (raster & D3DPRASTERCAPS_WFOG) ? 1 : (raster & D3DPRASTERCAPS_WBUFFER) ? 1 : 0;
    if (!(raster & (D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_WBUFFER))) Table_Fog = 0;
    // Set afresh by every device, so that a second device does not inherit the first one's.
    Vertex_Fog_Flag = Table_Fog ? 0 : 1;
    Dither_Flag = (raster & D3DPRASTERCAPS_DITHER) != 0;
    const bool modulate_alpha =
        record && (record->Caps.dpcTriCaps.dwTextureBlendCaps & D3DPTBLENDCAPS_MODULATEALPHA);
    // The two blends change together. Without MODULATEALPHA the texture blend falls back to plain
    // MODULATE and the destination factor to ONE, which adds the source to the picture instead of
    // fading the picture out beneath it.
    Alpha_Texture_Blend = modulate_alpha ? D3DTBLEND_MODULATEALPHA : D3DTBLEND_MODULATE;
    Normal_Dest_Blend = modulate_alpha ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE;

    // From here on the globals name this device, replacing those of any earlier one. D3D_Viewport
    // and D3D_Device follow only at the end of Init_Viewport_And_States.
    Direct_Draw = DirectDraw4;
    Texture_Formats = Texture_Format_List;
    Video_Textures = Texture_Cache;
    Texture_Cache->Init(DirectDraw4, Device);

    // Turns the exception into the -1 of the other steps, so that the constructor does the
    // clean-up in one place.
    try {
        Back_Buffer = new Graphic_Buffer(1, 1, 1, Render_Target);
    } catch (const Message_Error&) {
        return -1;
    }
    // The far edges are inclusive: a 640 x 480 mode clips to 0..639 and 0..479.
    Back_Buffer->Set_Clip_Rect(0, 0, mode.Width - 1, mode.Height - 1);

    return Init_Viewport_And_States() == 1 ? 1 : -1;
}

// Zeroes both lists first, because the append callbacks find the end by a zero entry. Only a
// failed CreateDevice is returned as an error; a failed enumeration leaves a shorter or empty
// list. The software device enumerates nothing, so its lists stay empty.
int D3DClass::Create_Device(IDirectDrawSurface4* target) {
    std::memset(Texture_Format_List, 0, sizeof Texture_Format_List);
    std::memset(Z_Format_List, 0, sizeof Z_Format_List);
    if (!Hardware_Flag)
        return Last_Result =
                   Direct3D->CreateDevice(IID_IDirect3DRGBDevice, target, &Device, nullptr);

    if ((Last_Result = Direct3D->CreateDevice(IID_IDirect3DHALDevice, target, &Device, nullptr)) !=
        D3D_OK)
        return Last_Result;
    // The order of this list matters beyond texture choice: Clear packs its colour with the masks
    // of entry 0.
    Last_Result = Device->EnumTextureFormats(Append_Texture_Format, Texture_Format_List);
    // Every entry but the last is ordered, greatest key first; the last stays where it is.
    if (const int n = List_Count(Texture_Format_List); n > 1)
        std::stable_sort(Texture_Format_List, Texture_Format_List + n - 1,
                         [](const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
                             return Texture_Format_Key(a) > Texture_Format_Key(b);
                         });
    Last_Result =
        Direct3D->EnumZBufferFormats(IID_IDirect3DHALDevice, Append_Z_Format, Z_Format_List);
    // Deepest first, again without moving the last entry: depths 16, 24, 32 become 24, 16, 32.
    if (const int n = List_Count(Z_Format_List); n > 1)
        std::stable_sort(Z_Format_List, Z_Format_List + n - 1,
                         [](const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
                             return a.dwZBufferBitDepth > b.dwZBufferBitDepth;
                         });
    return D3D_OK;
}

int D3DClass::Init_Viewport_And_States() {
    const int32_t w = Mode().Width, h = Mode().Height;
    if ((Last_Result = Direct3D->CreateViewport(&Viewport, nullptr)) != D3D_OK) return -1;
    Last_Result = Device->AddViewport(Viewport);
    Last_Result = Device->SetCurrentViewport(Viewport);
    D3DVIEWPORT2 v{};
    v.dwSize = 44;
    v.dwWidth = static_cast<DWORD>(w);
    v.dwHeight = static_cast<DWORD>(h);
    // The clip volume keeps the picture's proportions. At 640 x 480 x runs from -1 to 1, while y
    // starts at 0.75 and spans 1.5, down to -0.75, so a unit is equally long both ways.
    v.dvClipX = -1.0f;
    v.dvClipY = static_cast<float>(h) / static_cast<float>(w);
    v.dvClipWidth = 2.0f;
    v.dvClipHeight = 2.0f * static_cast<float>(h) / static_cast<float>(w);
    v.dvMinZ = 0.0f;
    v.dvMaxZ = 1.0f;
    Last_Result = Viewport->SetViewport2(&v);
    // The device was made on this surface before the Z buffer was attached to it; setting the
    // target again lets the device take the Z buffer up.
    Last_Result = Device->SetRenderTarget(Render_Target, 0);

    auto state = [this](D3DRENDERSTATETYPE s, DWORD value) {
        Last_Result = Device->SetRenderState(s, value);
    };
    state(D3DRENDERSTATE_ZENABLE, Z_Buffer ? 1 : 0);
    state(D3DRENDERSTATE_ZWRITEENABLE, Z_Buffer ? 1 : 0);
    state(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
    state(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
    state(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
    state(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
    state(D3DRENDERSTATE_SPECULARENABLE, 0);
    state(D3DRENDERSTATE_ANTIALIAS, 0);
    state(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    if (Dither_Flag) state(D3DRENDERSTATE_DITHERENABLE, 1);
    // Only devices with table fog get here, since set-up makes Vertex_Fog_Flag the opposite of
    // Table_Fog.
    if (!Vertex_Fog_Flag) {
        state(D3DRENDERSTATE_FOGENABLE, 1);
        state(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
    }
    state(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
    state(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    state(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    state(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    state(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);

    auto stage = [this](DWORD n) {
        Last_Result = Device->SetTextureStageState(n, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        Last_Result = Device->SetTextureStageState(n, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        if (n == 0)
            Last_Result = Device->SetTextureStageState(
                n, D3DTSS_MIPFILTER, Linear_Mip_Flag ? D3DTFP_LINEAR : D3DTFP_POINT);
        else Last_Result = Device->SetTextureStageState(n, D3DTSS_MIPFILTER, D3DTFP_LINEAR);
        // Coordinates outside 0..1 repeat the edge texels instead of tiling the texture.
        Last_Result = Device->SetTextureStageState(n, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
    };
    stage(0);
    D3DDEVICEDESC hardware{}, software{};
    hardware.dwSize = software.dwSize = 252;
    Last_Result = Device->GetCaps(&hardware, &software);
    // The second stage is set up only where the device can apply more than one texture at once; if
    // the capabilities cannot be read, it is left alone.
    if (Last_Result == D3D_OK && hardware.wMaxSimultaneousTextures > 1) stage(1);

    D3D_Viewport = Viewport;
    D3D_Device = Device;
    return 1;
}

// Copies the whole render target to the window and answers 1, or -1 when a part is missing, the
// window is gone or the blit fails. The colours stay in the target afterwards, so a caller that
// wants an empty frame must call Clear.
int D3DClass::Present() {
    if (!Primary_Surface || !Render_Target || !Clipper) return -1;
    const int32_t w = Mode().Width, h = Mode().Height;
    // The stand-in windows have no screen position apart from their client area.
    if (!Is_Window(Window)) return -1;
    RECT screen{0, 0, w, h};
    // Attached anew for every frame, which also makes up for a failed attempt during set-up.
    Last_Result = Clipper->SetHWnd(0, Window);
    Last_Result = Primary_Surface->SetClipper(Clipper);
    Last_Result = Primary_Surface->Blt(&screen, Render_Target, nullptr, DDBLT_WAIT, nullptr);
    if (Last_Result != DD_OK) return -1;
    D3DRECT rect{0, 0, w, h};
    // Resets depth only, after the blit, so that the next frame is not tested against this one's
    // depths. The result does not affect the answer.
    if (Viewport) Last_Result = Viewport->Clear(1, &rect, D3DCLEAR_ZBUFFER);
    return 1;
}

// Answers 1 when the target was filled, and 0 without a target, without colour fill support or on
// a failed blit.
int D3DClass::Clear(int red, int green, int blue) {
    if (!Render_Target) return 0;
    const DDPIXELFORMAT& f = Texture_Format_List[0];
    return Fill_Surface(Render_Target,
                        Pack_RGB(f.dwRBitMask, f.dwGBitMask, f.dwBBitMask, red, green, blue));
}

int D3DClass::Fill_Surface(IDirectDrawSurface4* surface, uint32_t value) {
    if (!Colour_Fill_Flag || !surface) return 0;
    DDBLTFX fx{};
    fx.dwSize = 100;
    // The fill value is one 16-bit pixel; higher bits are dropped.
    fx.dwFillColor = value & 0xFFFF;
    // Null rectangles mean the whole surface, and DDBLT_WAIT retries while the blitter is busy.
    Last_Result = surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    return Last_Result == DD_OK ? 1 : 0;
}

void D3DClass::Refresh() {}
// This and the other constant answers check and change nothing: any mode is accepted, and a true
// result does not mean that a resolution was switched or a palette loaded.
bool D3DClass::Query_Mode(int32_t, int32_t, int32_t) { return true; }
bool D3DClass::Activate(int) { return true; }
bool D3DClass::Set_Resolution_Mode(int) { return true; }
bool D3DClass::Supports_Table_Fog() { return Table_Fog != 0; }
bool D3DClass::Load_Palette(const char*) { return true; }
