// The DirectDraw 6 names the engine uses: basic types, result codes, flags and the records that
// describe surfaces, pixel formats, capabilities and blits. The values are the documented ones;
// the records hold the fields the engine reads and writes (their layout is our own).
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;
using BOOL = std::int32_t;
using HRESULT = std::int32_t;
using D3DVALUE = float;
using D3DCOLOR = std::uint32_t;

// The members add up to 16 bytes without padding.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
// Identifiers are compared by value, never by address. Code that needs inequality negates this
// operator, as the surface's QueryInterface does.
bool operator==(const GUID& a, const GUID& b);

// right and bottom are exclusive: {0, 0, 640, 480} covers 640 by 480 pixels, and left equal to
// right is empty.
struct RECT {
    LONG left, top, right, bottom;
};
struct POINT {
    LONG x, y;
};

// The high word marks a DirectDraw failure and the low word holds the decimal code: 450 is 0x1C2,
// giving 0x887601C2. The top bit makes the signed result negative. A code above 0xFFFF would spill
// into the high word.
constexpr HRESULT Make_DD_Result(DWORD code) { return static_cast<HRESULT>(0x88760000u | code); }

// General results.
constexpr HRESULT DD_OK = 0;
constexpr HRESULT D3D_OK = 0;
// These general failures are the standard COM values, so they do not go through Make_DD_Result.
// They are negative too, and a test for a value below zero catches both families.
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

// DirectDraw results (the ones the facade answers or the engine names).
constexpr HRESULT DDERR_ALREADYINITIALIZED = Make_DD_Result(5);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = Make_DD_Result(10);
constexpr HRESULT DDERR_INVALIDCAPS = Make_DD_Result(100);
constexpr HRESULT DDERR_INVALIDMODE = Make_DD_Result(120);
constexpr HRESULT DDERR_INVALIDOBJECT = Make_DD_Result(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = Make_DD_Result(145);
constexpr HRESULT DDERR_INVALIDRECT = Make_DD_Result(150);
constexpr HRESULT DDERR_NOCLIPLIST = Make_DD_Result(205);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = Make_DD_Result(212);
constexpr HRESULT DDERR_NOCOLORKEY = Make_DD_Result(215);
constexpr HRESULT DDERR_NOTFOUND = Make_DD_Result(255);
constexpr HRESULT DDERR_NOZBUFFERHW = Make_DD_Result(340);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = Make_DD_Result(380);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = Make_DD_Result(410);
constexpr HRESULT DDERR_SURFACEBUSY = Make_DD_Result(430);
constexpr HRESULT DDERR_SURFACELOST = Make_DD_Result(450);
constexpr HRESULT DDERR_SURFACENOTATTACHED = Make_DD_Result(460);
constexpr HRESULT DDERR_TOOBIGSIZE = Make_DD_Result(480);
constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = Make_DD_Result(510);
constexpr HRESULT DDERR_NOHWND = Make_DD_Result(569);
constexpr HRESULT DDERR_NOTFLIPPABLE = Make_DD_Result(582);
constexpr HRESULT DDERR_NOTLOCKED = Make_DD_Result(584);
constexpr HRESULT D3DERR_TEXTURE_LOAD_FAILED = Make_DD_Result(725);

// Cooperative levels.
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

// Surface description flags.
constexpr DWORD DDSD_CAPS = 0x1;
// CreateSurface demands this flag together with DDSD_WIDTH for everything but the primary surface.
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_LPSURFACE = 0x800;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;
constexpr DWORD DDSD_CKSRCBLT = 0x10000;
// Without this flag a mipmap surface gets the full chain down to 1 x 1.
constexpr DWORD DDSD_MIPMAPCOUNT = 0x20000;

// Surface capabilities.
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
// Such a surface takes its size from the display mode and has no pixel memory.
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_TEXTURE = 0x1000;
constexpr DWORD DDSCAPS_3DDEVICE = 0x2000;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;
constexpr DWORD DDSCAPS_ZBUFFER = 0x20000;
constexpr DWORD DDSCAPS_MIPMAP = 0x400000;
// On a texture, this counts against the video memory budget just as DDSCAPS_VIDEOMEMORY does.
constexpr DWORD DDSCAPS_ALLOCONLOAD = 0x4000000;
// Belongs in dwCaps2. The same bit in dwCaps means DDSCAPS_FLIP, so the two words must not be
// mixed.
constexpr DWORD DDSCAPS2_TEXTUREMANAGE = 0x10;

// Pixel format flags.
constexpr DWORD DDPF_ALPHAPIXELS = 0x1;
constexpr DWORD DDPF_RGB = 0x40;
constexpr DWORD DDPF_ZBUFFER = 0x400;

// Driver capabilities.
constexpr DWORD DDCAPS_3D = 0x1;
constexpr DWORD DDCAPS_BLT = 0x40;
constexpr DWORD DDCAPS_BLTCOLORFILL = 0x04000000;
constexpr DWORD DDCAPS_COLORKEY = 0x400000;

// Blit, flip, lock and colour-key flags.
constexpr DWORD DDBLT_COLORFILL = 0x400;
constexpr DWORD DDBLT_WAIT = 0x1000000;
constexpr DWORD DDFLIP_WAIT = 0x1;
constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDCKEY_SRCBLT = 0x8;

// Enumeration answers.
constexpr HRESULT DDENUMRET_CANCEL = 0;
// Its counterpart DDENUMRET_CANCEL is 0, the same value as DD_OK, so a callback that ends with
// DD_OK stops the enumeration.
constexpr HRESULT DDENUMRET_OK = 1;

// Display bit depths in device capability records.
constexpr DWORD DDBD_16 = 0x400;

// dwFlags decides which member of each union is meaningful: DDPF_RGB selects the colour names,
// DDPF_ZBUFFER the depth names.
struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    union {
        DWORD dwRGBBitCount;
        DWORD dwZBufferBitDepth;
    };
    union {
        DWORD dwRBitMask;
        DWORD dwStencilBitDepth;
    };
    union {
        DWORD dwGBitMask;
        DWORD dwZBitMask;
    };
    union {
        DWORD dwBBitMask;
        DWORD dwStencilBitMask;
    };
    union {
        DWORD dwRGBAlphaBitMask;
        DWORD dwRGBZBitMask;
    };
};

// Both ends of the key range. A surface stores and returns them unchanged.
struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};

// Used in both directions: CreateSurface reads the fields that dwFlags marks, and the describing
// calls fill them in. dwHeight comes before dwWidth, which matters to positional initialisers.
struct DDSURFACEDESC2 {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Bytes from one row to the next, not pixels.
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwMipMapCount;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    // Filled by Lock alone. It points into memory the surface owns, so the caller must not free
    // it.
    void* lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};

struct DDCAPS {
    DWORD dwSize;
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCKeyCaps;
    DWORD dwFXCaps;
    // Byte counts cut to 32 bits by GetCaps.
    DWORD dwVidMemTotal;
    DWORD dwVidMemFree;
};

struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    // A raw pixel value in the surface's own format; a fill uses the low 16 bits.
    DWORD dwFillColor;
};

struct DDDEVICEIDENTIFIER {
    char szDriver[512];
    char szDescription[512];
    std::int64_t liDriverVersion;
    DWORD dwVendorId;
    DWORD dwDeviceId;
    DWORD dwSubSysId;
    DWORD dwRevision;
    GUID guidDeviceIdentifier;
};

// Interface identifiers the facade answers to in QueryInterface and CreateDevice.
extern const IID IID_IDirectDraw4;
extern const IID IID_IDirect3D3;
extern const IID IID_IDirect3DTexture2;
extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DRGBDevice;
