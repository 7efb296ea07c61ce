// The DirectDraw 6 facade: DirectDrawCreate and DirectDrawEnumerate, and the IDirectDraw,
// IDirectDraw4, IDirectDrawSurface4 and IDirectDrawClipper objects over plain memory. Surfaces
// keep their pixel memory and pitch for life (a lock always answers the same address). Blitting a
// surface onto the primary surface presents its pixels as the frame. Every call passes through the
// recorder and fault injector (dx_trace.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ddraw/dx_object.h"
#include "platform/raster/raster.h"

class IDirectDrawSurface4;
class IDirectDrawClipper;
class IDirect3DTexture2;

using LPDDENUMCALLBACKA = BOOL (*)(GUID* guid, char* description, char* name, void* context);
using LPDDENUMSURFACESCALLBACK2 = HRESULT (*)(IDirectDrawSurface4* surface, DDSURFACEDESC2* desc,
                                              void* context);

// The one pixel format of the display, the render target and the 5-6-5 textures.
DDPIXELFORMAT Dx_Format_565();
DDPIXELFORMAT Dx_Format_1555();
DDPIXELFORMAT Dx_Format_4444();
DDPIXELFORMAT Dx_Format_Z16();

class IDirectDraw : public Dx_Object {
public:
    // IID_IDirectDraw4 answers the same object; IID_IDirect3D3 a new Direct3D object on it.
    HRESULT QueryInterface(const IID& iid, void** out);
};

class IDirectDraw4 : public IDirectDraw {
public:
    HRESULT SetCooperativeLevel(HWND window, DWORD flags);
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refresh, DWORD flags);
    HRESULT RestoreDisplayMode();
    HRESULT GetDisplayMode(DDSURFACEDESC2* desc);
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface4** out, void* outer);
    HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, void* outer);
    HRESULT GetCaps(DDCAPS* driver, DDCAPS* emulation);
    HRESULT GetDeviceIdentifier(DDDEVICEIDENTIFIER* identifier, DWORD flags);

    // Facade: the display mode in force (16 bits per pixel once set).
    DWORD Display_Width() const { return Mode_Width; }
    DWORD Display_Height() const { return Mode_Height; }
    DWORD Display_Bits() const { return Mode_Bits; }

private:
    friend HRESULT DirectDrawCreate(GUID*, IDirectDraw**, void*);
    IDirectDraw4() = default;

    bool Cooperative = false;
    HWND Window = nullptr;
    DWORD Mode_Width = 640, Mode_Height = 480, Mode_Bits = 16;
};

// A new DirectDraw object for the adapter (guid null: the primary display).
HRESULT DirectDrawCreate(GUID* guid, IDirectDraw** out, void* outer);
// Reports the one display driver (null GUID).
HRESULT DirectDrawEnumerate(LPDDENUMCALLBACKA callback, void* context);

class IDirectDrawClipper : public Dx_Object {
public:
    HRESULT SetHWnd(DWORD flags, HWND window);
    HRESULT GetHWnd(HWND* window);

private:
    friend class IDirectDraw4;
    IDirectDrawClipper() = default;
    HWND Window = nullptr;
};

class IDirectDrawSurface4 : public Dx_Object {
public:
    // IID_IDirect3DTexture2 answers the surface's texture interface (texture surfaces only).
    HRESULT QueryInterface(const IID& iid, void** out);
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event);
    HRESULT Unlock(RECT* rect);
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc);
    HRESULT IsLost();
    HRESULT Restore();
    // The attached surface gains a reference held until this surface goes.
    HRESULT AddAttachedSurface(IDirectDrawSurface4* surface);
    HRESULT DeleteAttachedSurface(DWORD flags, IDirectDrawSurface4* surface);
    // The first attached surface whose caps include all of caps->dwCaps, with a reference added.
    HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface4** out);
    // Calls back once per attached surface (a mip level's next level), each with a reference
    // added that the callback owns, until it answers DDENUMRET_CANCEL.
    HRESULT EnumAttachedSurfaces(void* context, LPDDENUMSURFACESCALLBACK2 callback);
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key);
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key);
    // DDBLT_COLORFILL fills the rectangle (null: all) with fx->dwFillColor; with a source it
    // copies (scaling to the nearest pixel); onto the primary surface it presents the source.
    HRESULT Blt(RECT* dest_rect, IDirectDrawSurface4* source, RECT* source_rect, DWORD flags,
                DDBLTFX* fx);
    HRESULT Flip(IDirectDrawSurface4* target, DWORD flags);
    HRESULT SetClipper(IDirectDrawClipper* clipper);

    // Facade: what the device and the rasteriser read.
    DWORD Width() const { return Surface_Width; }
    DWORD Height() const { return Surface_Height; }
    LONG Pitch() const { return Surface_Pitch; }
    std::uint8_t* Pixels() { return Memory.get(); }
    const DDSCAPS2& Caps() const { return Surface_Caps; }
    const DDPIXELFORMAT& Format() const { return Pixel_Format; }
    // The first attached Z buffer, or null.
    IDirectDrawSurface4* Attached_Z_Buffer() const;
    // The next level of a mip chain, or null.
    IDirectDrawSurface4* Next_Level() const;
    // Grows whenever the pixels may have changed (unlock, fill, copy, load).
    std::uint64_t Version() const { return Pixel_Version; }
    void Touch() { ++Pixel_Version; }
    bool Is_Lost() const { return Lost; }
    // The texels widened for the rasteriser, decoded again after every change, with the
    // levels of the mip chain below it.
    const Raster_Texture* Texture_View();
    // Marks every live surface lost (as a mode switch would); Restore brings each back.
    static void Lose_All();

private:
    friend class IDirectDraw4;
    friend class IDirect3DTexture2;
    IDirectDrawSurface4() = default;
    ~IDirectDrawSurface4() override;

    DWORD Surface_Width = 0, Surface_Height = 0;
    LONG Surface_Pitch = 0;
    DWORD Mip_Count = 0;
    DDSCAPS2 Surface_Caps{};
    DDPIXELFORMAT Pixel_Format{};
    std::unique_ptr<std::uint8_t[]> Memory;
    int Locks = 0;
    bool Lost = false;
    bool Has_Key = false;
    DDCOLORKEY Key{};
    std::size_t Video_Bytes = 0;
    IDirectDrawClipper* Clipper = nullptr;
    std::vector<IDirectDrawSurface4*> Attached;
    IDirect3DTexture2* Texture = nullptr;  // the texture interface while it lives
    std::uint64_t Pixel_Version = 1;
    std::uint64_t Decoded_Version = 0;
    std::vector<std::uint32_t> Decoded;
    Raster_Texture View;
};
