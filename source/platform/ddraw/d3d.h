// The Direct3D 6 facade: IDirect3D3 (devices, formats, viewports), IDirect3DDevice3 (states,
// textures, scenes and drawing through the software rasteriser), IDirect3DViewport3 (viewport
// rectangle and clears) and IDirect3DTexture2 (loading and the 32-bit texture handle). A texture
// handle is a small sequential id; a handle that names no live texture draws untextured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ddraw/d3d_defs.h"
#include "platform/ddraw/ddraw.h"

class IDirect3DDevice3;
class IDirect3DViewport3;

using LPD3DENUMDEVICESCALLBACK = HRESULT (*)(GUID* guid, char* description, char* name,
                                             D3DDEVICEDESC* hardware, D3DDEVICEDESC* software,
                                             void* context);
using LPD3DENUMPIXELFORMATSCALLBACK = HRESULT (*)(DDPIXELFORMAT* format, void* context);

class IDirect3D3 : public Dx_Object {
public:
    // Two devices: the software emulation first, then the hardware-like device.
    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context);
    HRESULT CreateDevice(const GUID& device, IDirectDrawSurface4* target, IDirect3DDevice3** out,
                         void* outer);
    HRESULT CreateViewport(IDirect3DViewport3** out, void* outer);
    // One format: 16-bit Z.
    HRESULT EnumZBufferFormats(const GUID& device, LPD3DENUMPIXELFORMATSCALLBACK callback,
                               void* context);
    HRESULT EvictManagedTextures();

private:
    friend class IDirectDraw;
    explicit IDirect3D3(IDirectDraw4* owner);
    ~IDirect3D3() override;
    IDirectDraw4* Owner;
};

class IDirect3DTexture2 : public Dx_Object {
public:
    // Copies the source texture's pixels (every level both chains have) into this one.
    HRESULT Load(IDirect3DTexture2* source);
    HRESULT GetHandle(IDirect3DDevice3* device, D3DTEXTUREHANDLE* handle);

    D3DTEXTUREHANDLE Handle() const { return Id; }
    IDirectDrawSurface4* Surface() const { return Owner; }
    // The live texture of a handle, or null.
    static IDirect3DTexture2* From_Handle(D3DTEXTUREHANDLE handle);

private:
    friend class IDirectDrawSurface4;
    explicit IDirect3DTexture2(IDirectDrawSurface4* surface);
    ~IDirect3DTexture2() override;
    IDirectDrawSurface4* Owner;
    D3DTEXTUREHANDLE Id;
};

class IDirect3DViewport3 : public Dx_Object {
public:
    HRESULT SetViewport2(D3DVIEWPORT2* viewport);
    HRESULT GetViewport2(D3DVIEWPORT2* viewport);
    // Clears the rectangles (within the viewport) of the device's render target to black and/or
    // of its Z buffer to the far value 1.0.
    HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags);

    // Facade: the viewport rectangle.
    const D3DVIEWPORT2& Data() const { return Viewport; }

private:
    friend class IDirect3D3;
    friend class IDirect3DDevice3;
    IDirect3DViewport3() = default;
    D3DVIEWPORT2 Viewport{};
    IDirect3DDevice3* Device = nullptr;  // set while added to a device
};

class IDirect3DDevice3 : public Dx_Object {
public:
    HRESULT GetCaps(D3DDEVICEDESC* hardware, D3DDEVICEDESC* software);
    HRESULT AddViewport(IDirect3DViewport3* viewport);
    HRESULT DeleteViewport(IDirect3DViewport3* viewport);
    HRESULT SetCurrentViewport(IDirect3DViewport3* viewport);
    HRESULT SetRenderTarget(IDirectDrawSurface4* target, DWORD flags);
    HRESULT GetRenderTarget(IDirectDrawSurface4** target);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
    HRESULT SetTexture(DWORD stage, D3DTEXTUREHANDLE handle);
    HRESULT GetTexture(DWORD stage, D3DTEXTUREHANDLE* handle);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value);
    // Offers 5-6-5, 1-5-5-5 and 4-4-4-4 in this order.
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count,
                          DWORD flags);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices,
                                 DWORD vertex_count, WORD* indices, DWORD index_count, DWORD flags);

    // Facade: the viewport rectangle clipped to the render target, as the rasteriser's target.
    bool Target_For(const IDirect3DViewport3* viewport, Raster_Target& out) const;

private:
    friend class IDirect3D3;
    explicit IDirect3DDevice3(IDirectDrawSurface4* target);
    ~IDirect3DDevice3() override;
    HRESULT Draw(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count,
                 WORD* indices, DWORD index_count);
    void Build_State(Raster_State& state);

    IDirectDrawSurface4* Target;
    std::vector<IDirect3DViewport3*> Viewports;
    IDirect3DViewport3* Current = nullptr;
    bool In_Scene = false;
    DWORD States[D3D_RENDER_STATE_COUNT]{};
    DWORD Stage_States[8][D3D_STAGE_STATE_COUNT]{};
    D3DTEXTUREHANDLE Textures[8]{};
};

// A hardware-like device on the target with one viewport over the whole target, made current:
// what tools and tests that draw without the engine's device set-up need. D3D_OK, or the first
// failing result (nothing is then kept).
HRESULT Dx_Create_Device_With_Viewport(IDirect3D3* d3d, IDirectDrawSurface4* target,
                                       IDirect3DDevice3** device, IDirect3DViewport3** viewport);
