// Surface creation and the surface object: locks over stable memory, descriptions, attachments
// (Z buffers and mip chains), colour keys, colour fills, copies and presenting.
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/ddraw/d3d.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/dx_settings.h"
#include "platform/ddraw/dx_trace.h"
#include "platform/present.h"
#include "platform/raster/raster_queue.h"

namespace {

// Inclusive limit for surfaces other than the primary. At 4096 x 4096 one level takes 33,554,432
// bytes with a pitch of 8192, well inside the integer types used below.
constexpr DWORD MAX_SIZE = 4096;
// Bytes charged by living video textures. CreateSurface adds a whole chain at once and the
// destructor of its top level takes the same amount off.
std::size_t Video_In_Use = 0;
// Holds plain pointers without references: CreateSurface inserts and the destructor erases, so
// Lose_All walks living surfaces only. The set is built on first use.
std::unordered_set<IDirectDrawSurface4*>& Live_Surfaces() {
    static std::unordered_set<IDirectDrawSurface4*> surfaces;
    return surfaces;
}

// The order of arguments matters: a is the caller's format, b one of our own. Flags of a beyond
// RGB and alpha are ignored, and its alpha mask counts only if b has alpha. The 1555 masks without
// DDPF_ALPHAPIXELS do not match, as 0x40 differs from 0x41.
bool Same_Rgb_Format(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
    return (a.dwFlags & (DDPF_RGB | DDPF_ALPHAPIXELS)) == b.dwFlags &&
           a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask &&
           (!(b.dwFlags & DDPF_ALPHAPIXELS) || a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask);
}

// The alpha mask is enough because CreateSurface stores one of our own formats, never the caller's
// record. Z formats are kept out by Texture_View.
Raster_Texel_Format Texel_Format_Of(const DDPIXELFORMAT& f) {
    if (f.dwRGBAlphaBitMask == 0x8000) return Raster_Texel_Format::ARGB1555;
    if (f.dwRGBAlphaBitMask == 0xF000) return Raster_Texel_Format::ARGB4444;
    return Raster_Texel_Format::RGB565;
}

// Halves each side, stopping at 1, until both are 1. 256 x 64 needs eight halvings and so has nine
// levels; 1 x 1 has one.
int Full_Chain_Levels(DWORD w, DWORD h) {
    int levels = 1;
    while (w > 1 || h > 1) w = std::max<DWORD>(w / 2, 1), h = std::max<DWORD>(h / 2, 1), ++levels;
    return levels;
}

// Clips rect (null: the whole surface) to w x h; false when nothing of it is inside or it is
// malformed.
bool Clip_To_Surface(const RECT* rect, DWORD w, DWORD h, RECT& out) {
    out = rect ? *rect : RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    // Inverted or empty rectangles are refused before clamping.
    if (out.left >= out.right || out.top >= out.bottom) return false;
    out.left = std::max<LONG>(out.left, 0);
    out.top = std::max<LONG>(out.top, 0);
    out.right = std::min<LONG>(out.right, static_cast<LONG>(w));
    out.bottom = std::min<LONG>(out.bottom, static_cast<LONG>(h));
    // A rectangle wholly outside is inverted by the clamping. On a 16 x 16 surface {20, 0, 30, 8}
    // ends with left 20 and right 16 and fails, while {-10, 0, 20, 8} becomes {0, 0, 16, 8}.
    return out.left < out.right && out.top < out.bottom;
}

}  // namespace

std::size_t Dx_Video_Bytes_In_Use() { return Video_In_Use; }

// Every check comes before the first allocation, so a refused request leaves no surface and no
// charge behind. A mip chain is built as separate surfaces, each attached to the level above, and
// the caller receives the top one.
HRESULT IDirectDraw4::CreateSurface(DDSURFACEDESC2* d, IDirectDrawSurface4** out, void* outer) {
    if (auto fault =
            d ? Dx_Enter("IDirectDraw4::CreateSurface", Dx_Hex{d->dwFlags}, d->dwWidth, d->dwHeight,
                         Dx_Hex{d->ddsCaps.dwCaps}, Dx_Hex{d->ddsCaps.dwCaps2},
                         Dx_Hex{d->ddpfPixelFormat.dwFlags}, d->ddpfPixelFormat.dwRGBBitCount,
                         Dx_Hex{d->ddpfPixelFormat.dwGBitMask}, d->dwMipMapCount)
              : Dx_Enter("IDirectDraw4::CreateSurface", "null"))
        return *fault;
    if (!d || !out || outer) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!Cooperative) return DDERR_NOCOOPERATIVELEVELSET;
    const DWORD flags = d->dwFlags;
    // Capability words count only when DDSD_CAPS is set; otherwise the request is for a plain
    // surface.
    const DWORD caps = (flags & DDSD_CAPS) ? d->ddsCaps.dwCaps : 0;
    const DWORD caps2 = (flags & DDSD_CAPS) ? d->ddsCaps.dwCaps2 : 0;
    const bool primary = caps & DDSCAPS_PRIMARYSURFACE;
    const bool texture = caps & DDSCAPS_TEXTURE;
    // The primary surface keeps these values, whatever size the description gives.
    DWORD w = Mode_Width, h = Mode_Height;
    if (!primary) {
        if ((flags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;
        w = d->dwWidth, h = d->dwHeight;
        if (w == 0 || h == 0) return DDERR_INVALIDPARAMS;
        if (w > MAX_SIZE || h > MAX_SIZE) return DDERR_TOOBIGSIZE;
    }
    const bool given = flags & DDSD_PIXELFORMAT;
    // Meaningful only while given is true.
    const DDPIXELFORMAT& asked = d->ddpfPixelFormat;
    DDPIXELFORMAT format = Dx_Format_565();
    // Depth is settled first, so a Z surface never ends up with a colour format. Without a
    // requested format it gets 16 bits.
    if (caps & DDSCAPS_ZBUFFER) {
        if (given && (!(asked.dwFlags & DDPF_ZBUFFER) || asked.dwZBufferBitDepth != 16))
            return DDERR_INVALIDPIXELFORMAT;
        format = Dx_Format_Z16();
    } else if (texture && given) {
        bool found = false;
        // The stored format is our own f, which drops stray flags and masks from the request and
        // lets later code compare against known values.
        for (const DDPIXELFORMAT& f : {Dx_Format_565(), Dx_Format_1555(), Dx_Format_4444()})
            if (Same_Rgb_Format(asked, f)) format = f, found = true;
        if (!found) return DDERR_INVALIDPIXELFORMAT;
    } else if (given && !Same_Rgb_Format(asked, Dx_Format_565())) {
        return DDERR_INVALIDPIXELFORMAT;
    }
    int levels = 1;
    if (caps & DDSCAPS_MIPMAP) {
        if (!texture) return DDERR_INVALIDCAPS;
        levels = (flags & DDSD_MIPMAPCOUNT) ? static_cast<int>(d->dwMipMapCount)
                                            : Full_Chain_Levels(w, h);
        // A count too large for int turns negative in the cast and fails the first test. The upper
        // bound also limits the shifts below to 12, since a side is at most 4096.
        if (levels < 1 || levels > Full_Chain_Levels(w, h)) return DDERR_INVALIDPARAMS;
    }
    // Adds up the chain at two bytes a pixel. 8 x 2 with four levels is 16 + 4 + 2 + 1 = 23
    // pixels, or 46 bytes.
    std::size_t bytes = 0;
    for (int i = 0; i < levels; ++i)
        bytes +=
            static_cast<std::size_t>(std::max<DWORD>(w >> i, 1)) * std::max<DWORD>(h >> i, 1) * 2;
    // Only textures that ask for video memory are charged; Z buffers and plain surfaces never are.
    const bool video = texture && (caps & (DDSCAPS_ALLOCONLOAD | DDSCAPS_VIDEOMEMORY));
    if (video && Video_In_Use + bytes > Dx_Current_Settings().video_memory)
        return DDERR_OUTOFVIDEOMEMORY;

    IDirectDrawSurface4* top = nullptr;
    IDirectDrawSurface4* parent = nullptr;
    for (int i = 0; i < levels; ++i) {
        auto* s = new IDirectDrawSurface4();
        Live_Surfaces().insert(s);
        s->Surface_Width = std::max<DWORD>(w >> i, 1);
        s->Surface_Height = std::max<DWORD>(h >> i, 1);
        s->Surface_Pitch = static_cast<LONG>(s->Surface_Width * 2);
        // Counts the levels from this one down: a chain of four holds 4, 3, 2, 1. Zero means the
        // surface is not a mipmap.
        s->Mip_Count = (caps & DDSCAPS_MIPMAP) ? static_cast<DWORD>(levels - i) : 0;
        // Lower levels carry the same caps as the top, which is how Next_Level recognises them
        // among the attachments.
        s->Surface_Caps = {caps, caps2, 0, 0};
        s->Pixel_Format = format;
        // A null Memory is the mark of the primary surface: Lock refuses it and Blt presents
        // instead of copying.
        if (!primary) {
            const std::size_t size = static_cast<std::size_t>(s->Surface_Pitch) * s->Surface_Height;
            // make_unique zeroes the array, so a new surface starts with zero pixels.
            s->Memory = std::make_unique<std::uint8_t[]>(size);
        }
        if (parent) parent->Attached.push_back(s);  // the parent holds the level's reference
        else top = s;
        parent = s;
    }
    if (video) {
        // The top level alone carries the charge; the others keep 0, so the chain is given back
        // once.
        top->Video_Bytes = bytes;
        Video_In_Use += bytes;
    }
    *out = top;
    return DD_OK;
}

// Waiting has to come first, because Memory is freed right after this body. Releasing the
// attachments drops the next mip level, which in turn releases its own, so a chain goes down from
// the top.
IDirectDrawSurface4::~IDirectDrawSurface4() {
    Raster_Finish();  // queued drawing may use the memory
    Live_Surfaces().erase(this);
    for (IDirectDrawSurface4* s : Attached) s->Release();
    Dx_Release(Clipper);
    Video_In_Use -= Video_Bytes;
}

void IDirectDrawSurface4::Lose_All() {
    // Drawing already queued is completed before the flags change.
    Raster_Finish();
    // Just the flag is set. Pixel memory stays allocated and unchanged.
    for (IDirectDrawSurface4* s : Live_Surfaces()) s->Lost = true;
}

HRESULT IDirectDrawSurface4::QueryInterface(const IID& iid, void** out) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::QueryInterface",
                              iid == IID_IDirect3DTexture2 ? "IID_IDirect3DTexture2" : "other"))
        return *fault;
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (!(iid == IID_IDirect3DTexture2) || !(Surface_Caps.dwCaps & DDSCAPS_TEXTURE))
        return E_NOINTERFACE;
    // While a texture interface exists, further queries hand out the same one with another
    // reference.
    if (Texture) Texture->AddRef();
    else Texture = new IDirect3DTexture2(this);
    *out = Texture;
    return DD_OK;
}

namespace {
// Clears the caller's record apart from dwSize, so lpSurface is null unless Lock sets it
// afterwards.
void Describe(const IDirectDrawSurface4& s, DWORD mip_count, DDSURFACEDESC2* desc) {
    const DWORD size = desc->dwSize;
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = size;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    if (mip_count) desc->dwFlags |= DDSD_MIPMAPCOUNT;
    desc->dwWidth = s.Width();
    desc->dwHeight = s.Height();
    desc->lPitch = s.Pitch();
    desc->dwMipMapCount = mip_count;
    desc->ddpfPixelFormat = s.Format();
    desc->ddsCaps = s.Caps();
}
}  // namespace

// Returns a pointer straight into the surface's memory. The checks run before the count is raised,
// so a failed lock must not be matched by an Unlock.
HRESULT IDirectDrawSurface4::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, void* event) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::Lock", rect ? "rect" : "null", Dx_Hex{flags}))
        return *fault;
    Raster_Finish();  // the pixels as every call so far leaves them
    if (!desc || event) return DDERR_INVALIDPARAMS;
    if (Lost) return DDERR_SURFACELOST;
    if (!Memory) return DDERR_UNSUPPORTED;
    RECT area{0, 0, static_cast<LONG>(Surface_Width), static_cast<LONG>(Surface_Height)};
    if (rect) {
        // Unlike Blt, which clips, a lock demands a rectangle wholly inside the surface.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
            rect->top >= rect->bottom || rect->right > area.right || rect->bottom > area.bottom)
            return DDERR_INVALIDRECT;
        area = *rect;
    }
    // Locks may be nested; each needs its own Unlock.
    ++Locks;
    // Size and pitch are those of the whole surface even when a part is locked. This has to
    // precede the two assignments below, since it clears the record.
    Describe(*this, Mip_Count, desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    // Address of the rectangle's first pixel. On a surface 64 wide the pitch is 128, so left 10,
    // top 3 gives 3 * 128 + 20 = 404 bytes.
    desc->lpSurface =
        Memory.get() + static_cast<std::size_t>(area.top) * Surface_Pitch + area.left * 2;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Unlock(RECT* rect) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::Unlock", rect ? "rect" : "null")) return *fault;
    if (Locks == 0) return DDERR_NOTLOCKED;
    --Locks;
    // What the caller wrote is not known, so even a lock used for reading makes Texture_View
    // decode again.
    Touch();
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::GetSurfaceDesc")) return *fault;
    if (!desc) return DDERR_INVALIDPARAMS;
    Describe(*this, Mip_Count, desc);
    return DD_OK;
}

HRESULT IDirectDrawSurface4::IsLost() {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::IsLost")) return *fault;
    return Lost ? DDERR_SURFACELOST : DD_OK;
}

HRESULT IDirectDrawSurface4::Restore() {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::Restore")) return *fault;
    Raster_Finish();
    // The pixels outlived the loss, so neither memory nor version changes and decoded texels stay
    // valid.
    Lost = false;
    for (IDirectDrawSurface4* s : Attached)
        if (s->Surface_Caps.dwCaps & DDSCAPS_MIPMAP) s->Lost = false;
    return DD_OK;
}

HRESULT IDirectDrawSurface4::AddAttachedSurface(IDirectDrawSurface4* surface) {
    if (auto fault =
            Dx_Enter("IDirectDrawSurface4::AddAttachedSurface", surface ? "surface" : "null"))
        return *fault;
    if (!surface) return DDERR_INVALIDPARAMS;
    // Attaching a surface to itself would make it hold its own reference and never go away.
    if (surface == this || std::find(Attached.begin(), Attached.end(), surface) != Attached.end())
        return DDERR_SURFACEALREADYATTACHED;
    // Callers can attach only Z buffers of exactly this size, and not to the primary surface. Mip
    // levels are linked by CreateSurface itself.
    if (!(surface->Surface_Caps.dwCaps & DDSCAPS_ZBUFFER) ||
        surface->Surface_Width != Surface_Width || surface->Surface_Height != Surface_Height ||
        !Memory)
        return DDERR_CANNOTATTACHSURFACE;
    surface->AddRef();
    Attached.push_back(surface);
    return DD_OK;
}

HRESULT IDirectDrawSurface4::DeleteAttachedSurface(DWORD flags, IDirectDrawSurface4* surface) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::DeleteAttachedSurface", Dx_Hex{flags}))
        return *fault;
    auto found = std::find(Attached.begin(), Attached.end(), surface);
    if (!surface || found == Attached.end()) return DDERR_SURFACENOTATTACHED;
    // The entry leaves the list before the reference is dropped, as Release may destroy the
    // surface.
    Attached.erase(found);
    surface->Release();
    return DD_OK;
}

// Tests dwCaps alone, and extra bits on the attached surface do no harm. A request of 0 matches
// the first attachment. The caller must release what it gets.
HRESULT IDirectDrawSurface4::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface4** out) {
    if (auto fault =
            Dx_Enter("IDirectDrawSurface4::GetAttachedSurface", Dx_Hex{caps ? caps->dwCaps : 0}))
        return *fault;
    if (!caps || !out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    for (IDirectDrawSurface4* s : Attached)
        if ((s->Surface_Caps.dwCaps & caps->dwCaps) == caps->dwCaps) {
            s->AddRef();
            *out = s;
            return DD_OK;
        }
    return DDERR_NOTFOUND;
}

HRESULT IDirectDrawSurface4::EnumAttachedSurfaces(void* context,
                                                  LPDDENUMSURFACESCALLBACK2 callback) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::EnumAttachedSurfaces")) return *fault;
    if (!callback) return DDERR_INVALIDPARAMS;
    // The callback may attach or detach surfaces, which would invalidate iterators into Attached,
    // so the loop walks a copy.
    const std::vector<IDirectDrawSurface4*> attached = Attached;
    for (IDirectDrawSurface4* s : attached) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        Describe(*s, s->Mip_Count, &desc);
        // Taken before the call, so a callback that cancels still owns the reference it was given.
        s->AddRef();
        if (callback(s, &desc, context) == DDENUMRET_CANCEL) break;
    }
    return DD_OK;
}

// Gives a borrowed pointer without a reference, unlike GetAttachedSurface. It stays good only
// while the attachment does.
IDirectDrawSurface4* IDirectDrawSurface4::Attached_Z_Buffer() const {
    for (IDirectDrawSurface4* s : Attached)
        if (s->Surface_Caps.dwCaps & DDSCAPS_ZBUFFER) return s;
    return nullptr;
}

// Borrowed as well. Null marks the last level, or a surface without a chain.
IDirectDrawSurface4* IDirectDrawSurface4::Next_Level() const {
    for (IDirectDrawSurface4* s : Attached)
        if (s->Surface_Caps.dwCaps & DDSCAPS_MIPMAP) return s;
    return nullptr;
}

HRESULT IDirectDrawSurface4::SetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::SetColorKey", Dx_Hex{flags},
                              Dx_Hex{key ? key->dwColorSpaceLowValue : 0},
                              Dx_Hex{key ? key->dwColorSpaceHighValue : 0}))
        return *fault;
    if (!(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    // A null key removes the one set before, after which GetColorKey answers DDERR_NOCOLORKEY.
    Has_Key = key != nullptr;
    Key = key ? *key : DDCOLORKEY{};
    return DD_OK;
}

HRESULT IDirectDrawSurface4::GetColorKey(DWORD flags, DDCOLORKEY* key) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::GetColorKey", Dx_Hex{flags})) return *fault;
    if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
    if (!Has_Key) return DDERR_NOCOLORKEY;
    *key = Key;
    return DD_OK;
}

// Three paths: a colour fill, presenting when this is the primary surface, or a scaled copy. A
// fill flag wins over a source.
HRESULT IDirectDrawSurface4::Blt(RECT* dest_rect, IDirectDrawSurface4* source, RECT* source_rect,
                                 DWORD flags, DDBLTFX* fx) {
    if (auto fault =
            Dx_Enter("IDirectDrawSurface4::Blt", dest_rect ? "rect" : "null",
                     source ? "surface" : "null", source_rect ? "rect" : "null", Dx_Hex{flags},
                     Dx_Hex{(fx && (flags & DDBLT_COLORFILL)) ? fx->dwFillColor : 0}))
        return *fault;
    // The pixels are read and written directly below, so queued drawing has to land first.
    Raster_Finish();
    if (Lost || (source && source->Lost)) return DDERR_SURFACELOST;
    if (flags & DDBLT_COLORFILL) {
        if (!fx) return DDERR_INVALIDPARAMS;
        if (!Memory) return DDERR_UNSUPPORTED;
        RECT r;
        if (!Clip_To_Surface(dest_rect, Surface_Width, Surface_Height, r)) return DDERR_INVALIDRECT;
        // Keeps the low 16 bits: 0x12345678 fills with 0x5678.
        const auto value = static_cast<std::uint16_t>(fx->dwFillColor);
        for (LONG y = r.top; y < r.bottom; ++y) {
            auto* row = reinterpret_cast<std::uint16_t*>(
                Memory.get() + static_cast<std::size_t>(y) * Surface_Pitch);
            std::fill(row + r.left, row + r.right, value);
        }
        Touch();
        return DD_OK;
    }
    if (!source || !source->Memory) return DDERR_INVALIDPARAMS;
    RECT from;
    if (!Clip_To_Surface(source_rect, source->Surface_Width, source->Surface_Height, from))
        return DDERR_INVALIDRECT;
    // Measured after clipping, so the scale follows the visible parts of both rectangles, not the
    // ones asked for.
    const int fw = from.right - from.left, fh = from.bottom - from.top;
    if (!Memory) {
        // The primary surface is the screen: the source rectangle becomes the frame shown.
        const auto* pixels = reinterpret_cast<const std::uint16_t*>(
            source->Memory.get() + static_cast<std::size_t>(from.top) * source->Surface_Pitch +
            from.left * 2);
        // The source pitch goes along because rows of a partial rectangle do not follow one
        // another in memory. dest_rect plays no part here.
        Present_Frame(pixels, fw, fh, source->Surface_Pitch);
        return DD_OK;
    }
    RECT to;
    if (!Clip_To_Surface(dest_rect, Surface_Width, Surface_Height, to)) return DDERR_INVALIDRECT;
    const int tw = to.right - to.left, th = to.bottom - to.top;
    // Source and destination may be the same surface with overlapping rectangles; reading from a
    // copy keeps rows already written from being read again.
    const std::vector<std::uint8_t> copy(
        source->Memory.get(),
        source->Memory.get() +
            static_cast<std::size_t>(source->Surface_Pitch) * source->Surface_Height);
    for (int y = 0; y < th; ++y) {
        // Rounds down to the nearest source row. Four rows stretched to eight read 0, 0, 1, 1, 2,
        // 2, 3, 3; eight shrunk to four read 0, 2, 4, 6. As y stays below th, the row stays inside
        // the source rectangle. Columns work the same way.
        const int sy = from.top + static_cast<int>(static_cast<std::int64_t>(y) * fh / th);
        const auto* src = reinterpret_cast<const std::uint16_t*>(
            copy.data() + static_cast<std::size_t>(sy) * source->Surface_Pitch);
        auto* dst = reinterpret_cast<std::uint16_t*>(
            Memory.get() + static_cast<std::size_t>(to.top + y) * Surface_Pitch);
        for (int x = 0; x < tw; ++x)
            dst[to.left + x] =
                src[from.left + static_cast<int>(static_cast<std::int64_t>(x) * fw / tw)];
    }
    // Makes the next Texture_View decode the new pixels.
    Touch();
    return DD_OK;
}

HRESULT IDirectDrawSurface4::Flip(IDirectDrawSurface4*, DWORD flags) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::Flip", Dx_Hex{flags})) return *fault;
    // No surface here can flip; a frame reaches the screen through Blt onto the primary surface.
    return DDERR_NOTFLIPPABLE;
}

HRESULT IDirectDrawSurface4::SetClipper(IDirectDrawClipper* clipper) {
    if (auto fault = Dx_Enter("IDirectDrawSurface4::SetClipper", clipper ? "clipper" : "null"))
        return *fault;
    // The new reference is taken before the old one is dropped; otherwise setting the same clipper
    // again could destroy it. Null just detaches.
    if (clipper) clipper->AddRef();
    Dx_Release(Clipper);
    Clipper = clipper;
    return DD_OK;
}

const Raster_Texture* IDirectDrawSurface4::Texture_View() {
    // The primary surface has no texels and depth values are not colours.
    if (!Memory || (Pixel_Format.dwFlags & DDPF_ZBUFFER)) return nullptr;
    // Versions start at 1 and 0, so the first call decodes. Later calls reuse the result until
    // Touch moves the version on.
    if (Decoded_Version != Pixel_Version) {
        Decoded.resize(static_cast<std::size_t>(Surface_Width) * Surface_Height);
        Raster_Decode_Texels(Texel_Format_Of(Pixel_Format), Memory.get(), Surface_Pitch,
                             static_cast<int>(Surface_Width), static_cast<int>(Surface_Height),
                             Decoded.data());
        Decoded_Version = Pixel_Version;
        View.texels = Decoded.data();
        View.width = static_cast<int>(Surface_Width);
        View.height = static_cast<int>(Surface_Height);
        View.has_alpha = (Pixel_Format.dwFlags & DDPF_ALPHAPIXELS) != 0;
    }
    // Done on every call, outside the version test, because each lower level has its own version
    // and may have changed while this one did not. The recursion ends at the level without a next
    // one.
    IDirectDrawSurface4* next = Next_Level();
    View.next_level = next ? next->Texture_View() : nullptr;
    // The view belongs to the surface and points into Decoded, so it must not be used after the
    // surface is gone.
    return &View;
}
