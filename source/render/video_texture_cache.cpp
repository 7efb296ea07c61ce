// The device's side of the video texture cache: making, initialising, emptying and freeing it.
#include "render/video_texture_cache.h"

void Video_Texture_Cache::Init(IDirectDraw4* direct_draw, IDirect3DDevice3*) {
    Direct_Draw = direct_draw;
    Purge_Request = 0;
}

void Video_Texture_Cache::Evict_All() {
    Textures.Clear();
    Bytes_In_Use = 0;
    Purge_Request = 0;
}

void Video_Texture_Cache::Destroy(Video_Texture_Cache* cache) {
    if (!cache) return;
    cache->Evict_All();
    delete cache;
}
