// The Direct3D object (device and format enumeration, devices, viewports), texture interfaces
// with their handles, and viewports with their clears.
#include "platform/ddraw/d3d.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/ddraw/dx_settings.h"
#include "platform/ddraw/dx_trace.h"
#include "platform/raster/raster_queue.h"

namespace {

// The map lives inside the function so it is built on first use, whatever the order in which
// statics start up. It holds plain pointers without references: a texture adds itself in its
// constructor and removes itself in its destructor, so an entry exists exactly as long as its
// texture.
std::unordered_map<D3DTEXTUREHANDLE, IDirect3DTexture2*>& Texture_Handles() {
    static std::unordered_map<D3DTEXTUREHANDLE, IDirect3DTexture2*> handles;
    return handles;
}
// Counting starts at 1, which leaves 0 free to mean "no texture": looking it up finds nothing and
// the draw is untextured.
D3DTEXTUREHANDLE Next_Handle = 1;

const char* Device_Name(const GUID& g) {
    return g == IID_IDirect3DHALDevice   ? "IID_IDirect3DHALDevice"
           : g == IID_IDirect3DRGBDevice ? "IID_IDirect3DRGBDevice"
                                         : "other";
}

}  // namespace

// IDirect3D3 ------------------------------------------------------------------------------

IDirect3D3::IDirect3D3(IDirectDraw4* owner) : Owner(owner) { Owner->AddRef(); }
IDirect3D3::~IDirect3D3() { Owner->Release(); }

// Calls the callback once per device. A cancel after the first device skips the second, and the
// result is D3D_OK either way.
HRESULT IDirect3D3::EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context) {
    // Dx_Enter comes first in the interface methods here: when it hands back a result, the call
    // ends with that result before arguments are checked or outputs written.
    if (auto fault = Dx_Enter("IDirect3D3::EnumDevices")) return *fault;
    if (!callback) return DDERR_INVALIDPARAMS;
    // The description for the side a device does not implement: zero apart from its size.
    D3DDEVICEDESC none{};
    none.dwSize = sizeof none;
    // The emulation device reports its capabilities as software ones, the hardware-like device as
    // hardware ones; both draw with the same rasteriser.
    {
        GUID guid = IID_IDirect3DRGBDevice;
        D3DDEVICEDESC hardware = none, software = Dx_Device_Caps();
        hardware.dcmColorModel = 0;
        char description[] = "Software emulation of the Direct3D device";
        char name[] = "RGB Emulation";
        if (callback(&guid, description, name, &hardware, &software, context) == D3DENUMRET_CANCEL)
            return D3D_OK;
    }
    GUID guid = IID_IDirect3DHALDevice;
    D3DDEVICEDESC hardware = Dx_Device_Caps(), software = none;
    char description[] = "Direct3D device of the software rasteriser";
    char name[] = "Direct3D HAL";
    // The answer is ignored because no device follows.
    callback(&guid, description, name, &hardware, &software, context);
    return D3D_OK;
}

// Both accepted GUIDs create the same device class, so the choice does not change how it draws.
// The result holds its own reference to the target.
HRESULT IDirect3D3::CreateDevice(const GUID& device, IDirectDrawSurface4* target,
                                 IDirect3DDevice3** out, void* outer) {
    if (auto fault =
            Dx_Enter("IDirect3D3::CreateDevice", Device_Name(device), target ? "surface" : "null"))
        return *fault;
    // Aggregation (a non-null outer) is refused. A failure here leaves the output untouched, while
    // later failures leave it null.
    if (!out || !target || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(device == IID_IDirect3DHALDevice) && !(device == IID_IDirect3DRGBDevice))
        return DDERR_INVALIDPARAMS;
    // The target needs the 3D capability and pixel memory, because the rasteriser writes straight
    // into it.
    if (!(target->Caps().dwCaps & DDSCAPS_3DDEVICE) || !target->Pixels()) return DDERR_INVALIDCAPS;
    *out = new IDirect3DDevice3(target);
    return D3D_OK;
}

// The new viewport has a zero rectangle and no device. It needs SetViewport2 and AddViewport
// before it is useful; until it is added, Clear fails with DDERR_INVALIDOBJECT.
HRESULT IDirect3D3::CreateViewport(IDirect3DViewport3** out, void* outer) {
    if (auto fault = Dx_Enter("IDirect3D3::CreateViewport")) return *fault;
    if (!out || outer) return DDERR_INVALIDPARAMS;
    *out = new IDirect3DViewport3();
    return D3D_OK;
}

HRESULT IDirect3D3::EnumZBufferFormats(const GUID& device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                                       void* context) {
    if (auto fault = Dx_Enter("IDirect3D3::EnumZBufferFormats", Device_Name(device))) return *fault;
    if (!callback) return DDERR_INVALIDPARAMS;
    // A local copy is passed, so a callback that writes to it changes nothing here. With a single
    // format there is nothing to cancel, and the answer is ignored.
    DDPIXELFORMAT z16 = Dx_Format_Z16();
    callback(&z16, context);
    return D3D_OK;
}

HRESULT IDirect3D3::EvictManagedTextures() {
    if (auto fault = Dx_Enter("IDirect3D3::EvictManagedTextures")) return *fault;
    // Managed textures keep no copy of their own here; the engine's cache holds the video copies.
    return D3D_OK;
}

// IDirect3DTexture2 -----------------------------------------------------------------------

IDirect3DTexture2::IDirect3DTexture2(IDirectDrawSurface4* surface)
    : Owner(surface), Id(Next_Handle++) {
    // The texture keeps its surface alive, while the surface only points back at the texture.
    Owner->AddRef();
    Texture_Handles()[Id] = this;
}

// The handle goes first so that lookups stop finding this object. The surface's back pointer must
// be cleared before Release, which may destroy the surface.
IDirect3DTexture2::~IDirect3DTexture2() {
    Texture_Handles().erase(Id);
    Owner->Texture = nullptr;
    Owner->Release();
}

IDirect3DTexture2* IDirect3DTexture2::From_Handle(D3DTEXTUREHANDLE handle) {
    // Uses find rather than the subscript operator, which would insert a null entry for each
    // unknown handle.
    auto found = Texture_Handles().find(handle);
    return found == Texture_Handles().end() ? nullptr : found->second;
}

HRESULT IDirect3DTexture2::GetHandle(IDirect3DDevice3* device, D3DTEXTUREHANDLE* handle) {
    if (auto fault = Dx_Enter("IDirect3DTexture2::GetHandle")) return *fault;
    // The device is only checked for null; the handle is the same for all devices.
    if (!device || !handle) return DDERR_INVALIDPARAMS;
    *handle = Id;
    return D3D_OK;
}

HRESULT IDirect3DTexture2::Load(IDirect3DTexture2* source) {
    if (auto fault = Dx_Enter("IDirect3DTexture2::Load", Id, source ? source->Id : 0))
        return *fault;
    // Queued draws may still have to read the old pixels of this texture, so they are drawn before
    // the copy overwrites them.
    Raster_Finish();
    if (!source) return DDERR_INVALIDPARAMS;
    IDirectDrawSurface4* to = Owner;
    IDirectDrawSurface4* from = source->Owner;
    // No conversion is done, so the top levels must agree in size and format. The green mask
    // separates formats with equal alpha masks: 5-6-5 and 5-5-5 both have none, but differ in
    // green (0x07E0 against 0x03E0).
    if (to->Width() != from->Width() || to->Height() != from->Height() ||
        to->Format().dwRGBAlphaBitMask != from->Format().dwRGBAlphaBitMask ||
        to->Format().dwGBitMask != from->Format().dwGBitMask)
        return D3DERR_TEXTURE_LOAD_FAILED;
    // Walks both mip chains together and stops at the end of the shorter one, or at the first
    // level whose sizes differ. Levels copied by then stay copied and the call still succeeds.
    for (; to && from; to = to->Next_Level(), from = from->Next_Level()) {
        if (to->Width() != from->Width() || to->Height() != from->Height()) break;
        // Loading a texture into itself skips the copy, since memcpy does not allow overlapping
        // ranges. The byte count uses the destination's pitch, so levels of equal size are
        // expected to have equal pitch: 128 bytes by 64 rows copies 8192 bytes.
        if (to != from)
            std::memcpy(to->Pixels(), from->Pixels(),
                        static_cast<std::size_t>(to->Pitch()) * to->Height());
        to->Touch();
    }
    return D3D_OK;
}

// IDirect3DViewport3 ----------------------------------------------------------------------

HRESULT IDirect3DViewport3::SetViewport2(D3DVIEWPORT2* viewport) {
    if (auto fault =
            viewport ? Dx_Enter("IDirect3DViewport3::SetViewport2", viewport->dwSize, viewport->dwX,
                                viewport->dwY, viewport->dwWidth, viewport->dwHeight,
                                viewport->dvClipX, viewport->dvClipY, viewport->dvClipWidth,
                                viewport->dvClipHeight, viewport->dvMinZ, viewport->dvMaxZ)
                     : Dx_Enter("IDirect3DViewport3::SetViewport2", "null"))
        return *fault;
    // Any non-zero dwSize is accepted. A refused rectangle leaves the previous one in force.
    if (!viewport || viewport->dwSize == 0 || viewport->dwWidth == 0 || viewport->dwHeight == 0)
        return DDERR_INVALIDPARAMS;
    // Stored unclipped, because the target may change later; Target_For clips it on each draw or
    // clear.
    Viewport = *viewport;
    return D3D_OK;
}

HRESULT IDirect3DViewport3::GetViewport2(D3DVIEWPORT2* viewport) {
    if (auto fault = Dx_Enter("IDirect3DViewport3::GetViewport2")) return *fault;
    if (!viewport) return DDERR_INVALIDPARAMS;
    *viewport = Viewport;
    return D3D_OK;
}

// Works on this viewport's own rectangle, whether or not it is the device's current viewport.
HRESULT IDirect3DViewport3::Clear(DWORD count, D3DRECT* rects, DWORD flags) {
    // The arguments are evaluated before the null check below, so each read of the first rectangle
    // has its own guard.
    if (auto fault = Dx_Enter("IDirect3DViewport3::Clear", count, rects && count ? rects[0].x1 : 0,
                              rects && count ? rects[0].y1 : 0, rects && count ? rects[0].x2 : 0,
                              rects && count ? rects[0].y2 : 0, Dx_Hex{flags}))
        return *fault;
    if (!rects || count == 0) return DDERR_INVALIDPARAMS;
    // Earlier queued draws must reach the target first; otherwise they would be drawn over the
    // cleared area.
    Raster_Finish();
    Raster_Target t;
    if (!Device || !Device->Target_For(this, t)) return DDERR_INVALIDOBJECT;
    for (DWORD i = 0; i < count; ++i) {
        // Intersects the rectangle with the clip area. With a clip of 100 to 300, a rectangle from
        // 50 to 400 clears columns 100 to 299, as right and bottom edges are exclusive.
        const int x0 = std::max<int>(rects[i].x1, t.clip_x0),
                  y0 = std::max<int>(rects[i].y1, t.clip_y0);
        const int x1 = std::min<int>(rects[i].x2, t.clip_x1),
                  y1 = std::min<int>(rects[i].y2, t.clip_y1);
        // The x0 < x1 test skips rectangles that miss the clip area, where fill would get a
        // reversed range.
        for (int y = y0; y < y1 && x0 < x1; ++y) {
            if (flags & D3DCLEAR_TARGET) {
                // The pitch is in bytes, so the row offset is added to a byte pointer before going
                // back to 16-bit pixels.
                auto* row = reinterpret_cast<std::uint16_t*>(
                    reinterpret_cast<std::uint8_t*>(t.colour) + y * t.colour_pitch);
                std::fill(row + x0, row + x1, std::uint16_t{0});
            }
            // Asking for a Z clear on a target without a Z buffer is quietly ignored.
            if ((flags & D3DCLEAR_ZBUFFER) && t.depth) {
                auto* row = reinterpret_cast<std::uint16_t*>(
                    reinterpret_cast<std::uint8_t*>(t.depth) + y * t.depth_pitch);
                // 0xFFFF is the largest 16-bit depth and stands for 1.0.
                std::fill(row + x0, row + x1, std::uint16_t{0xFFFF});
            }
        }
    }
    return D3D_OK;
}
