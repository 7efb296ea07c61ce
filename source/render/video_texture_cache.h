// The video texture cache that the Direct3D device owns: the textures that have a copy in video
// memory, the bytes those copies take and the purge request. The device makes it, initialises it
// with the DirectDraw object and destroys it. (Uploading into it comes with the textures; until
// then the list stays empty.)
#pragma once

#include <cstdint>

#include "platform/ddraw/d3d.h"
#include "util/linked_list.h"

class Video_Texture_Cache {
public:
    void Init(IDirectDraw4* direct_draw, IDirect3DDevice3* device);
    // Drops every video copy and empties the list.
    void Evict_All();
    // Evicts everything and frees the cache (null does nothing).
    static void Destroy(Video_Texture_Cache* cache);

    uint8_t Purge_Request = 0;
    int32_t Bytes_In_Use = 0;
    IDirectDraw4* Direct_Draw = nullptr;
    Linked_List Textures;
};
