// Reference counting of facade objects, the adapter settings and the interface identifiers.
#include "platform/ddraw/dx_object.h"

#include "platform/ddraw/dx_settings.h"

namespace {
// The base constructor and destructor move this count, so it covers objects of any derived class.
int Live = 0;
// Shared by the whole process. Dx_Device_Caps reads the profile at the time of the call, so a
// change shows in the next capability record and not in one already handed out.
Dx_Settings Settings;
}  // namespace

Dx_Object::Dx_Object() { ++Live; }
Dx_Object::~Dx_Object() { --Live; }

DWORD Dx_Object::AddRef() { return ++Refs; }

DWORD Dx_Object::Release() {
    // The count is copied out because Refs is gone once the object deletes itself. An object
    // starts with one reference, its creator's, so a Release without an earlier AddRef destroys
    // it.
    const DWORD left = --Refs;
    if (left == 0) delete this;
    return left;
}

int Dx_Live_Objects() { return Live; }

bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

// Identifiers of our own: nothing outside the process sees them.
const IID IID_IDirectDraw4 = {0x4C530001, 0x4444, 0x0004, {'L', 'S', 'D', 'D', 'R', 'A', 'W', '4'}};
const IID IID_IDirect3D3 = {0x4C530002, 0x3344, 0x0003, {'L', 'S', 'D', '3', 'D', '0', '0', '3'}};
const IID IID_IDirect3DTexture2 = {
    0x4C530003, 0x3354, 0x0002, {'L', 'S', 'T', 'E', 'X', '0', '0', '2'}};
const GUID IID_IDirect3DHALDevice = {
    0x4C530004, 0x3348, 0x0001, {'L', 'S', 'H', 'A', 'L', 'D', 'E', 'V'}};
const GUID IID_IDirect3DRGBDevice = {
    0x4C530005, 0x3352, 0x0001, {'L', 'S', 'R', 'G', 'B', 'D', 'E', 'V'}};

Dx_Settings& Dx_Current_Settings() { return Settings; }
// Assigns in place, so a reference obtained from Dx_Current_Settings stays valid and sees the
// defaults.
void Dx_Reset_Settings() { Settings = Dx_Settings{}; }

D3DDEVICEDESC Dx_Device_Caps() {
    // Starts from zero, so a capability not set below reads as absent.
    D3DDEVICEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = 0x7FF;
    d.dcmColorModel = D3DCOLOR_RGB;
    D3DPRIMCAPS& t = d.dpcTriCaps;
    t.dwSize = sizeof t;
    t.dwRasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL | D3DPRASTERCAPS_FOGVERTEX;
    // Table fog is added to the raster bits; vertex fog stays reported under both profiles.
    if (Settings.profile == Dx_Profile::Table_Fog)
        t.dwRasterCaps |= D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG;
    t.dwZCmpCaps = 0xFF;  // every compare function
    t.dwSrcBlendCaps = t.dwDestBlendCaps = 0x3FF;
    t.dwAlphaCmpCaps = 0xFF;
    t.dwShadeCaps =
        D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_FOGGOURAUD;
    t.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA;
    t.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR;
    t.dwTextureBlendCaps =
        D3DPTBLENDCAPS_DECAL | D3DPTBLENDCAPS_MODULATE | D3DPTBLENDCAPS_MODULATEALPHA;
    t.dwTextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_CLAMP;
    // Lines get a copy of the triangle capabilities, so this has to follow the last change to t.
    d.dpcLineCaps = t;
    d.dwDeviceRenderBitDepth = DDBD_16;
    d.dwDeviceZBufferBitDepth = DDBD_16;
    d.dwMaxVertexCount = 65535;
    d.dwMinTextureWidth = d.dwMinTextureHeight = 1;
    d.dwMaxTextureWidth = d.dwMaxTextureHeight = 4096;
    d.wMaxTextureBlendStages = 1;
    d.wMaxSimultaneousTextures = 1;
    return d;
}
