// Textures made blank or from image files, their format choice and texture state, the handle
// for drawing, and the texture cache's loader.
#include "render/Texture.h"

#include <algorithm>
#include <string>

#include "platform/ddraw/d3d.h"
#include "render/device_globals.h"
#include "render/image_readers.h"
#include "render/material.h"
#include "render/video_texture_cache.h"
#include "util/numeric.h"
#include "util/pacing_clock.h"

namespace {

// The table ends at its first entry with zero dwFlags, so a null result here also stops the loops
// in Choose_Opaque_Format and Choose_Alpha_Format. A table that is not there yet simply looks
// empty.
const DDPIXELFORMAT* Format_Entry(int32_t index) {
    if (!Texture_Formats || index < 0 || index >= TEXTURE_FORMAT_SLOTS ||
        !Texture_Formats[index].dwFlags)
        return nullptr;
    return &Texture_Formats[index];
}

// Materials reach texture handles through this hook.
[[maybe_unused]] const bool Handle_Hook_Installed =
    (Texture_Handle_Of = Texture_Device_Handle, true);

}  // namespace

Texture::Texture(int32_t width, int32_t height, int key_flag, uint32_t key_colour)
    : Graphic_Buffer(width, height, 0, nullptr) {
    Set_State(width, height, key_flag, key_colour);
}

Texture::Texture(const char* file_name, int key_flag, uint32_t key_colour,
                 int32_t wanted_mip_levels) {
    std::string file;
    const int reader = Find_Image_Reader(file_name, file);
    int32_t width = 0, height = 0, bytes_per_pixel = 0;
    if (reader < 0 ||
        !Image_Readers[reader].Read_Header(file.c_str(), width, height, bytes_per_pixel)) {
        Make_Fallback();
        return;
    }
    // A header depth of 4 bytes per pixel is what marks the image as having alpha; any other depth
    // gets the opaque format.
    int32_t format = Choose_Opaque_Format();
    if (bytes_per_pixel == 4) {
        Flags |= TEXTURE_HAS_ALPHA;
        format = Choose_Alpha_Format();
    }
    // The smallest of three limits wins: asking for 5 levels on a large image gives 3, and a small
    // image gets fewer because its shorter side runs out of halvings. Zero or a negative wish
    // leaves only the full-size level.
    int32_t levels = 0;
    if (wanted_mip_levels > 0)
        levels = std::min(
            {wanted_mip_levels, TEXTURE_MAX_MIP_LEVELS, Integer_Log2(std::min(width, height))});
    if (!Create(width, height, format, levels)) {
        // The alpha flag set above belongs to the image, and the black fallback has none.
        Flags = 0;
        Make_Fallback();
        return;
    }
    // This has to follow Create, because the key is packed for the chosen format and the texture
    // interface comes from the new surface.
    Set_State(width, height, key_flag, key_colour);
    Mip_Levels = levels;
    bool decoded = false;
    Locked_Image* image = Lock();
    if (image->Pixels) {
        decoded =
            Image_Readers[reader].Read_Pixels(file.c_str(), image->Pixels, image->Width,
                                              image->Width, image->Height, Format_Entry(format));
        Unlock();
    }
    // A file whose pixels cannot be decoded keeps its size but shows black, never stale memory.
    if (!decoded) Clear(0, 0, 0);
    // The reduced levels are computed from the full-size pixels, so this comes after both the
    // decode and the clearing to black.
    Build_Mip_Chain();
}

// Bound_Texture is only cleared, since it is a second pointer to the video copy and holds no
// reference of its own.
Texture::~Texture() {
    Dx_Release(System_Texture);
    Dx_Release(Video_Texture);
    Dx_Release(Video_Surface);
    Bound_Texture = nullptr;
}

void Texture::Make_Fallback() {
    Mip_Levels = 0;
    if (!Create(TEXTURE_FALLBACK_SIZE, TEXTURE_FALLBACK_SIZE, 0, 0)) return;
    Set_State(TEXTURE_FALLBACK_SIZE, TEXTURE_FALLBACK_SIZE, 0, 0);
    Clear(0, 0, 0);
}

// QueryInterface adds a reference, so the old System_Texture is released before a new one is
// taken. The key's low and high values are equal, which makes exactly one colour transparent:
// 0x00FF00FF in a 5-6-5 format becomes 0xF81F. Without a surface the key stays 0 and no interface
// is taken.
void Texture::Set_State(int32_t, int32_t, int key_flag, uint32_t key_colour) {
    Dirty = 1;
    Last_Used = Main_Clock.Get_Frame_Count();
    Bound_Texture = nullptr;
    Video_Texture = nullptr;
    Video_Surface = nullptr;
    Dx_Release(System_Texture);
    Colour_Key_On = key_flag ? 1 : 0;
    Colour_Key = 0;
    if (!Surface) return;
    if (key_flag) {
        if (const DDPIXELFORMAT* format = Format_Entry(Format_Index))
            Colour_Key =
                Pack_Colour(format->dwRBitMask, format->dwGBitMask, format->dwBBitMask, key_colour);
        DDCOLORKEY key{};
        key.dwColorSpaceLowValue = Colour_Key;
        key.dwColorSpaceHighValue = Colour_Key;
        Surface->SetColorKey(DDCKEY_SRCBLT, &key);
    }
    Surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&System_Texture));
}

// The result carries no extra reference, so callers must not release it. A copy already bound is
// still returned when there is no video cache, even if it is dirty.
IDirect3DTexture2* Texture::Get_Handle() {
    if (!Bound_Texture) {
        if (!Video_Textures || !Video_Textures->Upload(this)) {
            Last_Used = 0;
            return nullptr;
        }
    } else if (Dirty && Video_Textures) {
        Video_Textures->Load(this);
    }
    Last_Used = Main_Clock.Get_Frame_Count();
    return Bound_Texture;
}

int32_t Texture::Choose_Opaque_Format() {
    for (int32_t i = 0; Format_Entry(i); ++i)
        if (Texture_Formats[i].dwGBitMask == 0x07E0) return i;
    return 0;
}

// Later entries replace earlier ones. With alpha formats at 1, 2 and 3, of which only 2 has the
// four-bit blue mask 0x000F, the result is 2.
int32_t Texture::Choose_Alpha_Format() {
    int32_t four_four_four_four = 0, other = 0;
    for (int32_t i = 0; Format_Entry(i); ++i) {
        if (!Texture_Formats[i].dwRGBAlphaBitMask) continue;
        if (Texture_Formats[i].dwBBitMask == 0x000F) four_four_four_four = i;
        else other = i;
    }
    return four_four_four_four ? four_four_four_four : other;
}

Ref_Object* Load_Texture(const char* file_name) { return new Texture(file_name, 0, 0, 0); }

// The cache hands over a reference with the object, so an object of another type is released here
// before null is returned.
Texture* Get_Texture(Directory_Cache* cache, const char* file_name) {
    if (!cache) return nullptr;
    Ref_Object* object = cache->Get_Object(file_name);
    auto* texture = dynamic_cast<Texture*>(object);
    if (object && !texture) object->Release();
    return texture;
}

// Asking for a handle can upload or reload the video copy through Get_Handle, and counts as a use
// in the current frame.
uint32_t Texture_Device_Handle(Ref_Object* object) {
    auto* texture = dynamic_cast<Texture*>(object);
    IDirect3DTexture2* bound = texture ? texture->Get_Handle() : nullptr;
    D3DTEXTUREHANDLE handle = 0;
    if (!bound || bound->GetHandle(D3D_Device, &handle) != D3D_OK) return 0;
    return handle;
}

bool Has_Alpha_Texture(Material* material) {
    if (!material) return false;
    material->Get_Texture_Handle();  // loads the texture on its first use
    const auto* texture = dynamic_cast<const Texture*>(material->Loaded_Texture);
    return texture && (texture->Flags & TEXTURE_HAS_ALPHA);
}
