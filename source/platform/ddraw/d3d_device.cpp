// The Direct3D device: render and texture stage states with their documented defaults, viewports,
// scenes, and drawing through the software rasteriser.
#include <algorithm>
#include <cstring>

#include "platform/ddraw/d3d.h"
#include "platform/ddraw/dx_settings.h"
#include "platform/ddraw/dx_trace.h"
#include "platform/raster/raster_queue.h"

namespace {

// Render states are stored as DWORDs, so float states travel as their raw bits: 1.0f becomes
// 0x3F800000. memcpy avoids the undefined behaviour of a pointer cast.
DWORD Float_Bits(float f) {
    DWORD bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
// The inverse of Float_Bits, used when Build_State reads the fog distances.
float Bits_Float(DWORD bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

// The arrays start at zero through their member initialisers, so only non-zero defaults are set
// here. Alpha test, blending and fog are therefore off until asked for.
IDirect3DDevice3::IDirect3DDevice3(IDirectDrawSurface4* target) : Target(target) {
    Target->AddRef();
    DWORD* s = States;
    s[D3DRENDERSTATE_TEXTUREADDRESS] = D3DTADDRESS_WRAP;
    s[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
    // Decided once, from the Z buffer attached at this moment. SetRenderTarget does not work it
    // out again, so a later target keeps whatever value is then in force.
    s[D3DRENDERSTATE_ZENABLE] = Target->Attached_Z_Buffer() ? 1 : 0;
    s[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    s[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    s[D3DRENDERSTATE_ZWRITEENABLE] = 1;
    s[D3DRENDERSTATE_LASTPIXEL] = 1;
    s[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
    s[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
    s[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    s[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    s[D3DRENDERSTATE_TEXTUREMAPBLEND] = D3DTBLEND_MODULATE;
    s[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    s[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    s[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    s[D3DRENDERSTATE_SPECULARENABLE] = 1;
    s[D3DRENDERSTATE_FOGTABLEEND] = Float_Bits(1.0f);
    s[D3DRENDERSTATE_FOGTABLEDENSITY] = Float_Bits(1.0f);
    s[D3DRENDERSTATE_TEXTUREADDRESSU] = s[D3DRENDERSTATE_TEXTUREADDRESSV] = D3DTADDRESS_WRAP;
    for (DWORD stage = 0; stage < 8; ++stage) {
        DWORD* t = Stage_States[stage];
        // Each stage starts with the coordinate set of its own number, so stage 3 uses set 3.
        t[D3DTSS_TEXCOORDINDEX] = stage;
        t[D3DTSS_ADDRESS] = t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        t[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        t[D3DTSS_MINFILTER] = D3DTFN_POINT;
        t[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    }
}

// Undoes every reference the device took: one for each added viewport, one more for the current
// viewport and one for the target.
IDirect3DDevice3::~IDirect3DDevice3() {
    // Queued draws may still write to the target, so they finish before its reference is given up.
    Raster_Finish();
    for (IDirect3DViewport3* v : Viewports) {
        // A viewport the caller still holds must not point at a dead device. It is cleared before
        // Release, which may destroy the viewport; afterwards its Clear fails with
        // DDERR_INVALIDOBJECT.
        v->Device = nullptr;
        v->Release();
    }
    Dx_Release(Current);
    Dx_Release(Target);
}

// Reports the drawing capabilities as hardware ones and an empty software description, as
// EnumDevices does for the HAL device. The incoming sizes are only traced, and both structures are
// overwritten whole.
HRESULT IDirect3DDevice3::GetCaps(D3DDEVICEDESC* hardware, D3DDEVICEDESC* software) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::GetCaps", hardware ? hardware->dwSize : 0,
                              software ? software->dwSize : 0))
        return *fault;
    if (!hardware || !software) return DDERR_INVALIDPARAMS;
    *hardware = Dx_Device_Caps();
    *software = D3DDEVICEDESC{};
    software->dwSize = sizeof *software;
    return D3D_OK;
}

HRESULT IDirect3DDevice3::AddViewport(IDirect3DViewport3* viewport) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::AddViewport")) return *fault;
    if (!viewport) return DDERR_INVALIDPARAMS;
    // This also refuses adding the same viewport twice, so the list holds no duplicates and
    // DeleteViewport need erase only one entry.
    if (viewport->Device) return DDERR_INVALIDPARAMS;  // a viewport belongs to one device
    viewport->AddRef();
    viewport->Device = this;
    // Adding does not make the viewport current; that takes SetCurrentViewport.
    Viewports.push_back(viewport);
    return D3D_OK;
}

HRESULT IDirect3DDevice3::DeleteViewport(IDirect3DViewport3* viewport) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::DeleteViewport")) return *fault;
    // A null or foreign viewport is not in the list, so it is refused without being dereferenced.
    auto found = std::find(Viewports.begin(), Viewports.end(), viewport);
    if (found == Viewports.end()) return DDERR_INVALIDPARAMS;
    // Erasing removes only the pointer. The list's reference is still held, which keeps the
    // viewport alive until the Release at the end.
    Viewports.erase(found);
    // Being current carries a reference of its own, which is dropped separately.
    if (Current == viewport) Dx_Release(Current);
    viewport->Device = nullptr;
    viewport->Release();
    return D3D_OK;
}

HRESULT IDirect3DDevice3::SetCurrentViewport(IDirect3DViewport3* viewport) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::SetCurrentViewport")) return *fault;
    // Only a viewport already added to this device can be current, so its back pointer is known to
    // be valid.
    if (!viewport || viewport->Device != this) return DDERR_INVALIDPARAMS;
    // The new reference is taken before the old one is dropped, so making the current viewport
    // current again cannot destroy it in between.
    viewport->AddRef();
    Dx_Release(Current);
    Current = viewport;
    return D3D_OK;
}

// The flags are traced but have no effect. Render states and viewports are kept as they are.
HRESULT IDirect3DDevice3::SetRenderTarget(IDirectDrawSurface4* target, DWORD flags) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::SetRenderTarget", Dx_Hex{flags})) return *fault;
    if (!target || !(target->Caps().dwCaps & DDSCAPS_3DDEVICE) || !target->Pixels())
        return DDERR_INVALIDPARAMS;
    // Draws queued so far belong to the old target and must be finished while it is still held.
    Raster_Finish();
    // Referenced before the old target is released, which matters when both are the same surface.
    target->AddRef();
    Dx_Release(Target);
    Target = target;
    return D3D_OK;
}

HRESULT IDirect3DDevice3::GetRenderTarget(IDirectDrawSurface4** target) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::GetRenderTarget")) return *fault;
    if (!target) return DDERR_INVALIDPARAMS;
    // The caller receives a reference of its own and has to release it.
    Target->AddRef();
    *target = Target;
    return D3D_OK;
}

// Sets only the flag that makes Draw leave its work queued. Scenes do not nest, so a second call
// without EndScene fails.
HRESULT IDirect3DDevice3::BeginScene() {
    if (auto fault = Dx_Enter("IDirect3DDevice3::BeginScene")) return *fault;
    if (In_Scene) return DDERR_GENERIC;
    In_Scene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice3::EndScene() {
    if (auto fault = Dx_Enter("IDirect3DDevice3::EndScene")) return *fault;
    if (!In_Scene) return DDERR_GENERIC;
    In_Scene = false;
    // Draws everything the scene gathered, so the target is complete when this returns.
    Raster_Finish();
    return D3D_OK;
}

// Stores the value, then mirrors the older single-texture states into stage 0, where Build_State
// reads addressing and filtering. The mirroring goes one way: SetTextureStageState does not write
// back to States.
HRESULT IDirect3DDevice3::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::SetRenderState", state, value)) return *fault;
    // State 0 is not a valid state, and the upper bound is the size of the array.
    if (state == 0 || state >= D3D_RENDER_STATE_COUNT) return DDERR_INVALIDPARAMS;
    States[state] = value;
    // The states of the older interface that stand for texture stage 0.
    DWORD* stage0 = Stage_States[0];
    switch (state) {
    // Shares its slot with SetTexture for stage 0, so whichever was called last decides the
    // texture.
    case D3DRENDERSTATE_TEXTUREHANDLE: Textures[0] = value; break;
    case D3DRENDERSTATE_TEXTUREADDRESS:
        stage0[D3DTSS_ADDRESS] = stage0[D3DTSS_ADDRESSU] = stage0[D3DTSS_ADDRESSV] = value;
        break;
    case D3DRENDERSTATE_TEXTUREADDRESSU: stage0[D3DTSS_ADDRESSU] = value; break;
    case D3DRENDERSTATE_TEXTUREADDRESSV: stage0[D3DTSS_ADDRESSV] = value; break;
    case D3DRENDERSTATE_TEXTUREMAG:
        // The older filter values are numbered separately from the stage ones and need
        // translating. Anything but nearest becomes linear, so mip variants lose their mip part
        // here; the stage's mip filter is left alone.
        stage0[D3DTSS_MAGFILTER] = value == D3DFILTER_NEAREST ? D3DTFG_POINT : D3DTFG_LINEAR;
        break;
    case D3DRENDERSTATE_TEXTUREMIN:
        stage0[D3DTSS_MINFILTER] = value == D3DFILTER_NEAREST ? D3DTFN_POINT : D3DTFN_LINEAR;
        break;
    default: break;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice3::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::GetRenderState", state)) return *fault;
    if (!value || state == 0 || state >= D3D_RENDER_STATE_COUNT) return DDERR_INVALIDPARAMS;
    *value = state == D3DRENDERSTATE_TEXTUREHANDLE ? Textures[0] : States[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice3::SetTexture(DWORD stage, D3DTEXTUREHANDLE handle) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::SetTexture", stage, handle)) return *fault;
    if (stage >= 8) return DDERR_INVALIDPARAMS;
    // The handle is neither checked nor referenced. Build_State looks it up at each draw, so a
    // texture destroyed in the meantime simply leaves the draw untextured. Stages 1 to 7 are kept
    // for GetTexture, but drawing reads only stage 0.
    Textures[stage] = handle;
    return D3D_OK;
}

HRESULT IDirect3DDevice3::GetTexture(DWORD stage, D3DTEXTUREHANDLE* handle) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::GetTexture", stage)) return *fault;
    if (stage >= 8 || !handle) return DDERR_INVALIDPARAMS;
    *handle = Textures[stage];
    return D3D_OK;
}

HRESULT IDirect3DDevice3::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                               DWORD value) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::SetTextureStageState", stage, state, value))
        return *fault;
    if (stage >= 8 || state == 0 || state >= D3D_STAGE_STATE_COUNT) return DDERR_INVALIDPARAMS;
    Stage_States[stage][state] = value;
    // The combined address state sets both directions. Setting U or V afterwards overrides just
    // that one and leaves the combined value as it was.
    if (state == D3DTSS_ADDRESS)
        Stage_States[stage][D3DTSS_ADDRESSU] = Stage_States[stage][D3DTSS_ADDRESSV] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice3::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                               DWORD* value) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::GetTextureStageState", stage, state))
        return *fault;
    if (!value || stage >= 8 || state == 0 || state >= D3D_STAGE_STATE_COUNT)
        return DDERR_INVALIDPARAMS;
    *value = Stage_States[stage][state];
    return D3D_OK;
}

HRESULT IDirect3DDevice3::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback,
                                             void* context) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::EnumTextureFormats")) return *fault;
    if (!callback) return DDERR_INVALIDPARAMS;
    // Each format is a copy, so the callback may alter it freely. Cancelling ends the list early,
    // but the call still returns D3D_OK.
    for (DDPIXELFORMAT f : {Dx_Format_565(), Dx_Format_1555(), Dx_Format_4444()})
        if (callback(&f, context) == D3DENUMRET_CANCEL) break;
    return D3D_OK;
}

// Fills the raw pointers, byte pitches and clip rectangle that Draw and Clear work with. A null
// viewport gives the whole target. On success the clip edges lie within the target and no right or
// bottom edge precedes its left or top one, though the area may be empty.
bool IDirect3DDevice3::Target_For(const IDirect3DViewport3* viewport, Raster_Target& out) const {
    // Without pixel memory there is nothing to draw on; both callers turn this into
    // DDERR_INVALIDOBJECT.
    if (!Target || !Target->Pixels()) return false;
    out.colour = reinterpret_cast<std::uint16_t*>(Target->Pixels());
    out.colour_pitch = Target->Pitch();
    IDirectDrawSurface4* z = Target->Attached_Z_Buffer();
    // A null depth pointer tells the users of the target that there is no Z buffer.
    out.depth = z ? reinterpret_cast<std::uint16_t*>(z->Pixels()) : nullptr;
    out.depth_pitch = z ? z->Pitch() : 0;
    const int w = static_cast<int>(Target->Width()), h = static_cast<int>(Target->Height());
    out.clip_x0 = 0, out.clip_y0 = 0, out.clip_x1 = w, out.clip_y1 = h;
    if (viewport) {
        const D3DVIEWPORT2& v = viewport->Data();
        // Clamped as unsigned before the cast, so huge values cannot turn negative. On a 640-wide
        // target, a viewport starting at 700 gives 640 for both edges: an empty area.
        out.clip_x0 = static_cast<int>(std::min<DWORD>(v.dwX, static_cast<DWORD>(w)));
        out.clip_y0 = static_cast<int>(std::min<DWORD>(v.dwY, static_cast<DWORD>(h)));
        // The sum is made in 64 bits because it could wrap in 32: 0xFFFFFFFF plus 2 would become
        // 1. In the usual case, x 600 with width 100 on a 640-wide target ends at 640.
        out.clip_x1 = static_cast<int>(std::min<std::uint64_t>(std::uint64_t{v.dwX} + v.dwWidth,
                                                               static_cast<std::uint64_t>(w)));
        out.clip_y1 = static_cast<int>(std::min<std::uint64_t>(std::uint64_t{v.dwY} + v.dwHeight,
                                                               static_cast<std::uint64_t>(h)));
    }
    return true;
}

// Translates the stored states into the rasteriser's form afresh for each draw, so state changes
// take effect from the next draw on. Of the texture stages only stage 0 is used.
void IDirect3DDevice3::Build_State(Raster_State& r) {
    const DWORD* s = States;
    const DWORD* t = Stage_States[0];
    r.z_enable = s[D3DRENDERSTATE_ZENABLE] != 0;
    r.z_write = s[D3DRENDERSTATE_ZWRITEENABLE] != 0;
    r.z_func = s[D3DRENDERSTATE_ZFUNC];
    r.fill_mode = s[D3DRENDERSTATE_FILLMODE];
    r.shade_mode = s[D3DRENDERSTATE_SHADEMODE];
    r.cull_mode = s[D3DRENDERSTATE_CULLMODE];
    r.alpha_test = s[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
    r.alpha_func = s[D3DRENDERSTATE_ALPHAFUNC];
    // Clamped rather than cut to 8 bits, so 300 becomes 255 and not 44.
    r.alpha_ref = static_cast<std::uint8_t>(std::min<DWORD>(s[D3DRENDERSTATE_ALPHAREF], 255));
    r.blend = s[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
    r.src_blend = s[D3DRENDERSTATE_SRCBLEND];
    r.dest_blend = s[D3DRENDERSTATE_DESTBLEND];
    r.texture_blend = s[D3DRENDERSTATE_TEXTUREMAPBLEND];
    r.specular = s[D3DRENDERSTATE_SPECULARENABLE] != 0;
    // Read at each draw, so the fog behaviour follows the current settings rather than those at
    // device creation.
    const bool table_fog = Dx_Current_Settings().profile == Dx_Profile::Table_Fog;
    r.fog = s[D3DRENDERSTATE_FOGENABLE] != 0;
    // Only a device with table fog honours the table mode; the other fogs per vertex.
    r.fog_table_mode = table_fog ? s[D3DRENDERSTATE_FOGTABLEMODE] : D3DFOG_NONE;
    r.fog_colour = s[D3DRENDERSTATE_FOGCOLOR];
    r.fog_start = Bits_Float(s[D3DRENDERSTATE_FOGTABLESTART]);
    r.fog_end = Bits_Float(s[D3DRENDERSTATE_FOGTABLEEND]);
    // Depends on the profile alone, not on any render state.
    r.fog_uses_w = table_fog;
    // Null means untextured, and stays so when the handle is 0 or names no live texture.
    r.texture = nullptr;
    if (IDirect3DTexture2* texture = IDirect3DTexture2::From_Handle(Textures[0]))
        r.texture = texture->Surface()->Texture_View();
    r.address_u = t[D3DTSS_ADDRESSU];
    r.address_v = t[D3DTSS_ADDRESSV];
    // The magnification filter alone decides bilinear sampling; the stored minification filter is
    // not consulted.
    r.bilinear = t[D3DTSS_MAGFILTER] == D3DTFG_LINEAR;
    r.mip_filter = t[D3DTSS_MIPFILTER];
    // Only the low 16 bits hold the set number, so 0x00010001 selects set 1.
    r.tex_coord_index = static_cast<int>(t[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
}

// The shared path of both draw calls; null indices mean a plain vertex list. Checks come first,
// then the optional recording, then queueing, so a refused draw type, vertex format or lost target
// is not recorded.
HRESULT IDirect3DDevice3::Draw(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD vertex_count,
                               WORD* indices, DWORD index_count) {
    if (type != D3DPT_TRIANGLELIST || !vertices) return DDERR_INVALIDPARAMS;
    // A stride of 0 marks a vertex format the rasteriser cannot lay out.
    const Raster_Vertex_Layout layout = Raster_Layout_For_FVF(fvf);
    if (layout.stride == 0) return DDERR_INVALIDPARAMS;
    if (Target->Is_Lost()) return DDERR_SURFACELOST;
    if (Dx_Is_Recording()) {
        Dx_Draw_Record record{type, fvf, {}, {}, Textures[0]};
        const auto* bytes = static_cast<const std::uint8_t*>(vertices);
        // The record gets its own copy because the caller may reuse its arrays after the call.
        // Three vertices with a stride of 32 take 96 bytes; the cast keeps the product from
        // wrapping where size_t is 64 bits.
        record.vertices.assign(bytes,
                               bytes + static_cast<std::size_t>(vertex_count) * layout.stride);
        if (indices) record.indices.assign(indices, indices + index_count);
        Dx_Record_Draw(std::move(record));
    }
    Raster_Target target;
    // With no current viewport, Current is null and the draw may cover the whole target.
    if (!Target_For(Current, target)) return DDERR_INVALIDOBJECT;
    Raster_State state;
    Build_State(state);
    // Within a scene the calls gather into one frame, drawn by every raster thread at the end of
    // the scene (or when a buffer or texture is used before it); outside one each call is drawn
    // at once.
    if (indices)
        Raster_Queue_Indexed(state, target, layout, vertices, vertex_count, indices, index_count);
    else Raster_Queue_List(state, target, layout, vertices, vertex_count);
    if (!In_Scene) Raster_Finish();
    Target->Touch();
    return D3D_OK;
}

HRESULT IDirect3DDevice3::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices,
                                        DWORD vertex_count, DWORD flags) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::DrawPrimitive", type, Dx_Hex{fvf}, vertex_count,
                              Dx_Hex{flags}))
        return *fault;
    // The flags go no further than the trace. Null indices select the unindexed path in Draw.
    return Draw(type, fvf, vertices, vertex_count, nullptr, 0);
}

HRESULT IDirect3DDevice3::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices,
                                               DWORD vertex_count, WORD* indices, DWORD index_count,
                                               DWORD flags) {
    if (auto fault = Dx_Enter("IDirect3DDevice3::DrawIndexedPrimitive", type, Dx_Hex{fvf},
                              vertex_count, index_count, Dx_Hex{flags}))
        return *fault;
    // Must be refused here, since Draw would take null indices for a plain list and draw the
    // vertices in order.
    if (!indices) return DDERR_INVALIDPARAMS;
    return Draw(type, fvf, vertices, vertex_count, indices, index_count);
}

// Runs each step only if the one before succeeded, so the first failing result is the one
// returned. On success the caller holds a reference to both objects, in addition to those the
// device holds on the viewport.
HRESULT Dx_Create_Device_With_Viewport(IDirect3D3* d3d, IDirectDrawSurface4* target,
                                       IDirect3DDevice3** device, IDirect3DViewport3** viewport) {
    if (!d3d || !target || !device || !viewport) return DDERR_INVALIDPARAMS;
    *device = nullptr;
    *viewport = nullptr;
    HRESULT r = d3d->CreateDevice(IID_IDirect3DHALDevice, target, device, nullptr);
    if (r == D3D_OK) r = d3d->CreateViewport(viewport, nullptr);
    // Adding has to precede SetCurrentViewport, which refuses a viewport that does not belong to
    // the device.
    if (r == D3D_OK) r = (*device)->AddViewport(*viewport);
    if (r == D3D_OK) r = (*device)->SetCurrentViewport(*viewport);
    if (r == D3D_OK) {
        // Zero initialisation puts the origin at 0,0. The size must be set because SetViewport2
        // refuses 0.
        D3DVIEWPORT2 v{};
        v.dwSize = sizeof v;
        v.dwWidth = target->Width();
        v.dwHeight = target->Height();
        r = (*viewport)->SetViewport2(&v);
    }
    if (r != D3D_OK) {
        // Drops the caller's references. Any the device took on the viewport are given back by its
        // destructor.
        Dx_Release(*viewport);
        Dx_Release(*device);
    }
    return r;
}
