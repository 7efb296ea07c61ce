// The video copies of textures: upload, reload, reuse of idle copies, eviction and the size of
// a copy.
#include "render/video_texture_cache.h"

#include "render/Texture.h"
#include "util/pacing_clock.h"

namespace {

// The levels of a surface, its top level included: a surface without a mip chain reports no
// mip-map count and has one.
DWORD Level_Count(const DDSURFACEDESC2& desc) {
    return (desc.dwFlags & DDSD_MIPMAPCOUNT) && desc.dwMipMapCount ? desc.dwMipMapCount : 1;
}

// Describes the texture's own surface, not its video copy, so sizes and shapes can be compared
// whether or not a copy exists.
bool Describe(Texture* texture, DDSURFACEDESC2& desc) {
    desc = DDSURFACEDESC2{};
    desc.dwSize = sizeof desc;
    return texture->Surface && texture->Surface->GetSurfaceDesc(&desc) == DD_OK;
}

}  // namespace

void Video_Texture_Cache::Init(IDirectDraw4* direct_draw, IDirect3DDevice3*) {
    Direct_Draw = direct_draw;
    Purge_Request = 0;
}

// Describes the copy after the texture's own surface and tries to create it; if that fails, an
// idle texture's copy is taken over. Either way the image is then loaded and the texture listed.
// The texture must not be listed already, or it would be entered twice.
bool Video_Texture_Cache::Upload(Texture* t) {
    DDSURFACEDESC2 desc;
    if (!Describe(t, desc) || !Direct_Draw) return false;
    // The pitch belongs to the source surface; the new one gets its own.
    desc.dwFlags &= ~DDSD_PITCH;
    // A managed texture may not ask for video or system memory itself, so both flags are cleared.
    desc.ddsCaps.dwCaps =
        (desc.ddsCaps.dwCaps & ~(DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY)) | DDSCAPS_ALLOCONLOAD;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    if (Direct_Draw->CreateSurface(&desc, &t->Video_Surface, nullptr) == DD_OK &&
        t->Video_Surface) {
        // Counted for new surfaces only: a copy taken over was counted when it was created.
        Bytes_In_Use += Surface_Bytes(desc);
        t->Video_Surface->QueryInterface(IID_IDirect3DTexture2,
                                         reinterpret_cast<void**>(&t->Video_Texture));
    } else {
        t->Video_Surface = nullptr;
        if (!Find_Reusable(t)) {
            Purge_Request = 1;
            return false;
        }
    }
    // Needed after a takeover too, as the copy still holds the other texture's image.
    Load(t);
    // This reference belongs to the list entry and is given back by whoever removes it.
    t->Add_Ref();
    List_Push_Front(&Textures, t);
    return true;
}

bool Video_Texture_Cache::Load(Texture* t) {
    t->Dirty = 0;
    if (t->Video_Texture && t->System_Texture) t->Video_Texture->Load(t->System_Texture);
    t->Bound_Texture = t->Video_Texture;
    return true;
}

bool Video_Texture_Cache::Find_Reusable(Texture* t) {
    // At frame 100 the limit is 98: a texture last used in frame 97 qualifies, one used in 98 does
    // not.
    const int32_t limit = Main_Clock.Get_Frame_Count() - 2;
    DDSURFACEDESC2 wanted;
    if (!Describe(t, wanted)) return false;
    for (List_Node* node = Textures.Head; node; node = node->Next) {
        auto* c = static_cast<Texture*>(node->Item);
        DDSURFACEDESC2 shape;
        if (c == t || c->Last_Used >= limit ||
            static_cast<DWORD>(c->Mip_Levels + 1) != Level_Count(wanted) || !Describe(c, shape))
            continue;
        if (shape.dwWidth != wanted.dwWidth || shape.dwHeight != wanted.dwHeight ||
            shape.ddpfPixelFormat.dwFlags != wanted.ddpfPixelFormat.dwFlags)
            continue;
        // The interfaces change owner without any change to their reference counts, so the old
        // owner's pointers are cleared below to keep it from releasing them.
        t->Video_Surface = c->Video_Surface;
        t->Video_Texture = c->Video_Texture;
        t->Bound_Texture = c->Bound_Texture;
        t->Dirty = c->Dirty;
        c->Dirty = 1;
        c->Video_Surface = nullptr;
        c->Video_Texture = nullptr;
        c->Bound_Texture = nullptr;
        Textures.Remove(c);
        // Gives back the list's reference last, since c may not outlive it. Leaving at once also
        // means the removed node is not followed.
        c->Release();
        return true;
    }
    return false;
}

void Video_Texture_Cache::Evict(Texture* t) {
    DDSURFACEDESC2 desc;
    // Subtracts what Upload added, as both work from the texture's own surface.
    if (t->Video_Surface && Describe(t, desc)) Bytes_In_Use -= Surface_Bytes(desc);
    Dx_Release(t->Video_Texture);
    Dx_Release(t->Video_Surface);
    t->Dirty = 1;
    t->Bound_Texture = nullptr;
}

void Video_Texture_Cache::Evict_All() {
    while (List_Node* node = Textures.Head) {
        auto* t = static_cast<Texture*>(node->Item);
        Textures.Remove(t);
        Evict(t);
        t->Release();
    }
    Textures.Clear();
    // Evict skips its subtraction when a surface cannot be described, so the total is set
    // outright.
    Bytes_In_Use = 0;
    Purge_Request = 0;
}

void Video_Texture_Cache::Destroy(Video_Texture_Cache* cache) {
    if (!cache) return;
    cache->Evict_All();
    delete cache;
}

int32_t Video_Texture_Cache::Surface_Bytes(const DDSURFACEDESC2& surface) {
    // Bits are rounded up to whole bytes: 15 and 16 both give 2.
    const int32_t base = static_cast<int32_t>(
        surface.dwHeight * surface.dwWidth * ((surface.ddpfPixelFormat.dwRGBBitCount - 1) / 8 + 1));
    int32_t total = base, term = base;
    // Each level takes a quarter of the one above. A 256 x 256 surface of 16 bits with a count of
    // 3 gives 131072 + 32768 + 8192 = 172032; a count of 0 or 1 leaves the base alone.
    for (DWORD level = 1; level < surface.dwMipMapCount; ++level) {
        term >>= 2;
        total += term;
    }
    return total;
}
