// DirectDrawCreate, the DirectDraw object (cooperative level, display mode, surface creation,
// capabilities) and the clipper.
#include "platform/ddraw/ddraw.h"

#include <cstring>

#include "platform/ddraw/d3d.h"
#include "platform/ddraw/dx_settings.h"
#include "platform/ddraw/dx_trace.h"

namespace {

// The bit count is fixed at 16, so this serves just the three 16-bit colour layouts.
// Value-initialising f zeroes dwFourCC and the rest, and a is 0 for a layout without alpha.
DDPIXELFORMAT Rgb_Format(DWORD flags, DWORD r, DWORD g, DWORD b, DWORD a) {
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    f.dwFlags = flags;
    f.dwRGBBitCount = 16;
    f.dwRBitMask = r;
    f.dwGBitMask = g;
    f.dwBBitMask = b;
    f.dwRGBAlphaBitMask = a;
    return f;
}

// Inclusive bound for both sides of a display mode: 4096 passes, 4097 answers DDERR_INVALIDMODE.
constexpr DWORD MAX_SIZE = 4096;

}  // namespace

// The zero alpha mask matters beyond description: Texel_Format_Of tells the three layouts apart by
// that mask alone.
DDPIXELFORMAT Dx_Format_565() { return Rgb_Format(DDPF_RGB, 0xF800, 0x07E0, 0x001F, 0); }
// The top bit is alpha: 0xFC00 is full red with alpha set, 0x7C00 the same red with alpha clear.
DDPIXELFORMAT Dx_Format_1555() {
    return Rgb_Format(DDPF_RGB | DDPF_ALPHAPIXELS, 0x7C00, 0x03E0, 0x001F, 0x8000);
}
// Four bits a channel, alpha highest: 0x8F00 is full red at alpha 8 of 15.
DDPIXELFORMAT Dx_Format_4444() {
    return Rgb_Format(DDPF_RGB | DDPF_ALPHAPIXELS, 0x0F00, 0x00F0, 0x000F, 0xF000);
}
// The depth and mask written here share storage with dwRGBBitCount and dwGBitMask, so a reader has
// to test DDPF_ZBUFFER before taking the fields for colour masks.
DDPIXELFORMAT Dx_Format_Z16() {
    DDPIXELFORMAT f{};
    f.dwSize = sizeof f;
    f.dwFlags = DDPF_ZBUFFER;
    f.dwZBufferBitDepth = 16;
    f.dwZBitMask = 0xFFFF;
    return f;
}

// guid is recorded but does not choose an adapter. The object is built as an IDirectDraw4 although
// the caller receives the base pointer, and IDirectDraw::QueryInterface relies on that.
HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, void* outer) {
    // A fault handed back by Dx_Enter becomes the result before arguments are checked or state
    // changes; the other entry points here follow the same order.
    if (auto fault = Dx_Enter("DirectDrawCreate", guid ? "guid" : "null")) return *fault;
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = new IDirectDraw4();
    return DD_OK;
}

HRESULT DirectDrawEnumerate(LPDDENUMCALLBACKA callback, void* context) {
    if (auto fault = Dx_Enter("DirectDrawEnumerate")) return *fault;
    if (!callback) return DDERR_INVALIDPARAMS;
    char description[] = "Primary Display Driver";
    char name[] = "display";
    // The callback runs once, so its answer is not needed. Both strings are local arrays that end
    // with this call; a callback that wants them later has to copy them.
    callback(nullptr, description, name, context);
    return DD_OK;
}

HRESULT IDirectDraw::QueryInterface(const IID& iid, void** out) {
    if (auto fault =
            Dx_Enter("IDirectDraw::QueryInterface", iid == IID_IDirectDraw4 ? "IID_IDirectDraw4"
                                                    : iid == IID_IDirect3D3 ? "IID_IDirect3D3"
                                                                            : "other"))
        return *fault;
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    // This downcast holds because DirectDrawCreate builds an IDirectDraw4.
    auto* self = static_cast<IDirectDraw4*>(this);
    if (iid == IID_IDirectDraw4) {
        // The same object goes out under a second pointer, so it needs a second reference; the
        // caller releases both.
        AddRef();
        *out = self;
        return DD_OK;
    }
    // Two queries give two separate Direct3D objects, unlike the branch above.
    if (iid == IID_IDirect3D3) {
        *out = new IDirect3D3(self);
        return DD_OK;
    }
    return E_NOINTERFACE;
}

HRESULT IDirectDraw4::SetCooperativeLevel(HWND window, DWORD flags) {
    if (auto fault = Dx_Enter("IDirectDraw4::SetCooperativeLevel", Dx_Hex{flags})) return *fault;
    const bool normal = flags & DDSCL_NORMAL;
    const bool exclusive =
        (flags & (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE)) == (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE);
    // Equal flags mean both modes or neither. 0x8 (normal) and 0x11 (full screen with exclusive)
    // pass; 0x1 alone and 0x19 are refused.
    if (normal == exclusive) return DDERR_INVALIDPARAMS;
    // Normal mode may come without a window; exclusive mode may not.
    if (exclusive && !window) return DDERR_NOHWND;
    Window = window;
    // Opens the way for SetDisplayMode and CreateSurface, which refuse to work until this is set.
    Cooperative = true;
    return DD_OK;
}

HRESULT IDirectDraw4::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh,
                                     DWORD flags) {
    if (auto fault =
            Dx_Enter("IDirectDraw4::SetDisplayMode", width, height, bits, refresh, Dx_Hex{flags}))
        return *fault;
    if (!Cooperative) return DDERR_NOCOOPERATIVELEVELSET;
    // The stand-in display shows 16-bit 5-6-5 pixels only.
    if (width == 0 || height == 0 || width > MAX_SIZE || height > MAX_SIZE || bits != 16)
        return DDERR_INVALIDMODE;
    // The mode is just remembered. A primary surface created afterwards takes this size, while one
    // that already exists keeps its own.
    Mode_Width = width;
    Mode_Height = height;
    Mode_Bits = bits;
    return DD_OK;
}

HRESULT IDirectDraw4::RestoreDisplayMode() {
    if (auto fault = Dx_Enter("IDirectDraw4::RestoreDisplayMode")) return *fault;
    return DD_OK;
}

HRESULT IDirectDraw4::GetDisplayMode(DDSURFACEDESC2* desc) {
    if (auto fault = Dx_Enter("IDirectDraw4::GetDisplayMode")) return *fault;
    if (!desc) return DDERR_INVALIDPARAMS;
    // The caller's dwSize is saved across the clearing and put back, so it is the one field that
    // survives.
    const DWORD size = desc->dwSize;
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = size;
    desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = Mode_Width;
    desc->dwHeight = Mode_Height;
    // Two bytes a pixel without row padding: a 640 pixel mode has a pitch of 1280.
    desc->lPitch = static_cast<LONG>(Mode_Width * 2);
    desc->ddpfPixelFormat = Dx_Format_565();
    return DD_OK;
}

HRESULT IDirectDraw4::CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer) {
    if (auto fault = Dx_Enter("IDirectDraw4::CreateClipper", Dx_Hex{flags})) return *fault;
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = new IDirectDrawClipper();
    return DD_OK;
}

HRESULT IDirectDraw4::GetCaps(DDCAPS* driver, DDCAPS* emulation) {
    if (auto fault = Dx_Enter("IDirectDraw4::GetCaps", driver ? "driver" : "null",
                              emulation ? "emulation" : "null"))
        return *fault;
    if (!driver && !emulation) return DDERR_INVALIDPARAMS;
    const Dx_Settings& s = Dx_Current_Settings();
    // Either record may be null, and both receive the same figures.
    for (DDCAPS* caps : {driver, emulation}) {
        if (!caps) continue;
        const DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof *caps);
        caps->dwSize = size;
        caps->dwCaps = DDCAPS_3D | DDCAPS_BLT | DDCAPS_BLTCOLORFILL | DDCAPS_COLORKEY;
        caps->dwVidMemTotal = static_cast<DWORD>(s.video_memory);
        const std::size_t used = Dx_Video_Bytes_In_Use();
        // The comparison keeps the unsigned subtraction from wrapping: with a total of 100 and 120
        // in use, the answer is 0.
        caps->dwVidMemFree = static_cast<DWORD>(used < s.video_memory ? s.video_memory - used : 0);
    }
    return DD_OK;
}

HRESULT IDirectDraw4::GetDeviceIdentifier(DDDEVICEIDENTIFIER* identifier, DWORD flags) {
    if (auto fault = Dx_Enter("IDirectDraw4::GetDeviceIdentifier", Dx_Hex{flags})) return *fault;
    if (!identifier) return DDERR_INVALIDPARAMS;
    // Driver version, subsystem, revision and GUID stay zero; the lines below fill the rest.
    std::memset(identifier, 0, sizeof *identifier);
    std::strcpy(identifier->szDriver, "lsraster");
    std::strcpy(identifier->szDescription, "Software rasteriser");
    identifier->dwVendorId = Dx_Current_Settings().vendor_id;
    identifier->dwDeviceId = Dx_Current_Settings().device_id;
    return DD_OK;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD flags, HWND window) {
    if (auto fault = Dx_Enter("IDirectDrawClipper::SetHWnd", Dx_Hex{flags})) return *fault;
    // Only the handle is stored. Null is accepted and clears it.
    Window = window;
    return DD_OK;
}

// A clipper that was never given a window answers a null handle with DD_OK.
HRESULT IDirectDrawClipper::GetHWnd(HWND* window) {
    if (auto fault = Dx_Enter("IDirectDrawClipper::GetHWnd")) return *fault;
    if (!window) return DDERR_INVALIDPARAMS;
    *window = Window;
    return DD_OK;
}
