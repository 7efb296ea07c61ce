// The video texture cache that the Direct3D device owns: the textures that have a copy in video
// memory (most recently uploaded first, one reference each), the bytes those copies take and the
// purge request. A texture drawn without a copy gets one; when video memory is short it takes
// over the copy of a texture of the same shape idle for more than two frames, or else asks the
// view to purge every copy after the scene.
#pragma once

#include <cstdint>

#include "platform/ddraw/d3d.h"
#include "util/linked_list.h"

class Texture;

class Video_Texture_Cache {
public:
    void Init(IDirectDraw4* direct_draw, IDirect3DDevice3* device);
    // Gives the texture a video copy (new, or taken over from an idle texture), loads it and
    // lists the texture; false, with the purge request set, when neither is possible.
    bool Upload(Texture* texture);
    // Reloads the video copy from the texture's own surface; always true.
    bool Load(Texture* texture);
    // Drops the texture's video copy; its list entry is left to the caller.
    void Evict(Texture* texture);
    // Moves the copy of the first listed texture idle for more than two frames, with the same
    // size, pixel-format flags and mip levels, to the texture.
    bool Find_Reusable(Texture* texture);
    // Drops every video copy and empties the list.
    void Evict_All();
    // Evicts everything and frees the cache (null does nothing).
    static void Destroy(Video_Texture_Cache* cache);
    // The bytes a surface of this shape takes, its reduced levels included.
    static int32_t Surface_Bytes(const DDSURFACEDESC2& surface);

    uint8_t Purge_Request = 0;
    int32_t Bytes_In_Use = 0;
    IDirectDraw4* Direct_Draw = nullptr;
    Linked_List Textures;
};
