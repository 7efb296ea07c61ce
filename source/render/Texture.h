// Textures: graphic buffers whose managed texture surface the device draws with, made blank or
// from a Targa, bitmap or pixmap file, in 5-6-5 for opaque images and 4-4-4-4 for images with
// alpha, with up to three filtered mip levels, an optional source colour key, and the texture
// interfaces the video texture cache uses for the copy the device draws from.
#pragma once

#include <cstdint>

#include "render/graphbuf.h"
#include "render/material.h"
#include "util/directory_cache.h"

class IDirect3DTexture2;

constexpr uint8_t TEXTURE_HAS_ALPHA = 0x1;  // Texture::Flags: read with an alpha channel
constexpr int32_t TEXTURE_MAX_MIP_LEVELS = 3;
constexpr int32_t TEXTURE_FALLBACK_SIZE = 32;

class Texture : public Graphic_Buffer {
public:
    // A blank texture in the first device format (pixels undefined). Raises Message_Error as
    // Graphic_Buffer does for a bad size or a failed surface.
    Texture(int32_t width, int32_t height, int key_flag, uint32_t key_colour);
    // A texture read from the image file of that name in the current data directory, with
    // wanted reduced mip levels (at most 3, and no more than the smaller side allows). Raises
    // nothing: a file no reader accepts gives a black 32 x 32 texture; a file whose pixels cannot
    // be decoded keeps its size and is black.
    Texture(const char* file_name, int key_flag, uint32_t key_colour, int32_t wanted_mip_levels);
    ~Texture() override;

    // The interface to draw with: uploads a video copy when there is none (null when that fails:
    // the caller draws untextured), reloads a dirty one, and stamps the current frame.
    IDirect3DTexture2* Get_Handle();

    // Resets the video-copy state, sets the colour key (0x00RRGGBB, packed into the format) and
    // takes the surface's texture interface.
    void Set_State(int32_t width, int32_t height, int key_flag, uint32_t key_colour);
    // Fills each reduced level from the one above it by the 3 x 3 filter.
    void Build_Mip_Chain();

    // Positions in Texture_Formats: the first 5-6-5 entry (0 when none); the last 4-4-4-4 entry
    // with alpha, else the last other entry with alpha (0 when none).
    static int32_t Choose_Opaque_Format();
    static int32_t Choose_Alpha_Format();

    uint8_t Flags = 0;
    uint8_t Colour_Key_On = 0;
    uint32_t Colour_Key = 0;
    int32_t Mip_Levels = 0;
    int32_t Last_Used = 0;
    uint8_t Dirty = 1;
    IDirect3DTexture2* Bound_Texture = nullptr;  // the video texture while a copy exists
    IDirectDrawSurface4* Video_Surface = nullptr;
    IDirect3DTexture2* Video_Texture = nullptr;
    IDirect3DTexture2* System_Texture = nullptr;

private:
    void Make_Fallback();
};

// Reduces a W x H level of 16-bit (or, with four bytes, 32-bit) pixels into the (W/2) x (H/2)
// level below it, each channel of the masks on its own (alpha included), with the weights
// 1 2 1 / 2 4 2 / 1 2 1 around each source pixel pair and fewer taps on the last column and row.
void Reduce_Mip_Level(const uint8_t* source, int32_t width, int32_t height, int32_t source_pitch,
                      uint8_t* dest, int32_t dest_pitch, int bytes_per_pixel,
                      const uint32_t masks[4]);

// The loader of the texture cache: a Texture(name, no key, 0, no mip levels).
Ref_Object* Load_Texture(const char* file_name);
// The texture of file_name from a cache made with Load_Texture, with one reference for the
// caller; null for another kind of cache or a name it refuses.
Texture* Get_Texture(Directory_Cache* cache, const char* file_name);
// The device handle of a texture (0 without a video copy); installed as Texture_Handle_Of.
uint32_t Texture_Device_Handle(Ref_Object* texture);

// Whether the material's texture (loaded now if it was not) was read with an alpha channel.
bool Has_Alpha_Texture(Material* material);
