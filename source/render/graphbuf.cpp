// Graphic buffers over facade surfaces and the pixel-format packing routines.
#include "render/graphbuf.h"

#include <cstring>

#include "render/device_globals.h"
#include "render/dxerror.h"
#include "util/message_error.h"

namespace {

constexpr const char* UNIT = "render\\graphbuf";

// Answers null when the format table is absent or the index is outside it; Create and Clear both
// test for that.
const DDPIXELFORMAT* Format_At(int32_t index) {
    if (!Texture_Formats || index < 0 || index >= TEXTURE_FORMAT_SLOTS) return nullptr;
    return &Texture_Formats[index];
}

}  // namespace

// Finds where a channel sits in a pixel and how many low bits of an 8-bit value it drops. Mask
// 0xF800 gives shift 11 and loss 3; 0x07E0 gives shift 5 and loss 2.
void Mask_Shift(uint32_t mask, int& shift, int& loss) {
    shift = 0;
    loss = 8;
    // A zero mask would keep the loop below running forever; loss 8 makes Pack_RGB contribute 0
    // for such a channel.
    if (mask == 0) return;
    while (!(mask & 1)) mask >>= 1, ++shift;
    loss = 0;
    // Counts the clear bits from bit 7 down to the mask's highest bit: 0x1F has bits 7, 6 and 5
    // clear, so loss is 3.
    for (int bit = 7; bit >= 0 && !(mask & (1u << bit)); --bit) ++loss;
}

uint32_t Pack_RGB(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask, int red, int green,
                  int blue) {
    uint32_t value = 0;
    const uint32_t masks[3] = {red_mask, green_mask, blue_mask};
    const int channels[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        int shift, loss;
        Mask_Shift(masks[i], shift, loss);
        // With 5-6-5 masks, (255, 128, 0) packs as 31 << 11 plus 32 << 5, or 0xFC00. Channel
        // values wrap at 8 bits, so 256 counts as 0.
        value += ((static_cast<uint32_t>(channels[i]) & 0xFF) >> loss) << shift;
    }
    return value;
}

// The top byte of colour is ignored.
uint32_t Pack_Colour(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask, uint32_t colour) {
    return Pack_RGB(red_mask, green_mask, blue_mask, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF,
                    colour & 0xFF);
}

Graphic_Buffer::Graphic_Buffer(int32_t width, int32_t height, int32_t format_index,
                               IDirectDrawSurface4* surface) {
    // The product is taken in 64 bits so that large sizes cannot overflow. For a wrapped surface
    // the size is only checked here; its real shape is read from the surface.
    if (static_cast<int64_t>(width) * height < 1)
        throw Message_Error("Graphic Buffer Error: Width or Height <= 0");
    if (!surface) {
        if (!Create(width, height, format_index, 0))
            throw Message_Error("Graphic Buffer Error: Memory allocation fail");
        return;
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    surface->GetSurfaceDesc(&desc);
    int32_t found = -1;
    // The list ends at its first entry with zero flags, or when all slots are used.
    for (int32_t i = 0; i < TEXTURE_FORMAT_SLOTS && Texture_Formats && Texture_Formats[i].dwFlags;
         ++i)
        if (Texture_Formats[i].dwFlags == desc.ddpfPixelFormat.dwFlags) {
            found = i;
            break;
        }
    // A surface in no listed format cannot be described; it is refused like a failed surface.
    if (found < 0) throw Message_Error("Graphic Buffer Error: Memory allocation fail");
    Format_Index = found;
    // Taken only once a format is found, so the throw above leaves no reference behind;
    // Release_Surface gives it back.
    surface->AddRef();
    Surface = surface;
    Read_Surface_Shape();
}

Graphic_Buffer::~Graphic_Buffer() {
    Release_Surface();
    // A wrapped surface was not owned but holds the reference this buffer took.
}

bool Graphic_Buffer::Create(int32_t width, int32_t height, int32_t format_index,
                            int32_t extra_levels) {
    // Two negative sizes have a positive product, so width is tested on its own too.
    if (static_cast<int64_t>(width) * height <= 0 || width <= 0) return false;
    const DDPIXELFORMAT* format = Format_At(format_index);
    if (!Direct_Draw || !format || !format->dwFlags) return false;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddpfPixelFormat = *format;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    if (extra_levels > 0) {
        desc.dwFlags |= DDSD_MIPMAPCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
        // The count includes the top level: 3 extra levels make 4.
        desc.dwMipMapCount = static_cast<DWORD>(extra_levels + 1);
    }
    IDirectDrawSurface4* surface = nullptr;
    if (Direct_Draw->CreateSurface(&desc, &surface, nullptr) != DD_OK || !surface) return false;
    // The old surface goes only after the new one exists, so a failed Create leaves the buffer as
    // it was. It must also precede the assignments below, because it clears Owns_Surface.
    Release_Surface();
    Surface = surface;
    Owns_Surface = 1;
    Format_Index = format_index;
    Read_Surface_Shape();
    return true;
}

void Graphic_Buffer::Read_Surface_Shape() {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (Surface->Lock(nullptr, &desc, 0, nullptr) == DD_OK) {
        Image.Pixels = desc.lpSurface;
        Surface->Unlock(nullptr);
    }
    // Cleared again because the lock filled it in.
    desc = DDSURFACEDESC2{};
    desc.dwSize = sizeof desc;
    if (const HRESULT r = Surface->GetSurfaceDesc(&desc); r != DD_OK) {
        Report_DX_Error(r, UNIT, __LINE__);
        return;
    }
    Image.Bytes_Per_Pixel = static_cast<int32_t>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    // The width comes from the pitch, so it counts row padding: a pitch of 256 bytes at 2 bytes
    // per pixel gives 128, even for a surface 100 pixels wide. A format with no RGB bit count
    // gives 0 and avoids the division.
    Image.Width = Image.Bytes_Per_Pixel ? desc.lPitch / Image.Bytes_Per_Pixel : 0;
    Image.Height = static_cast<int32_t>(desc.dwHeight);
    // Clip bounds are inclusive, hence the - 1.
    Clip = {0, 0, Image.Width - 1, Image.Height - 1};
}

void Graphic_Buffer::Release_Surface() {
    // Both an owned surface and a wrapped one hold this buffer's reference.
    Dx_Release(Surface);
    Owns_Surface = 0;
    Image.Pixels = nullptr;
}

int Graphic_Buffer::Set_Clip_Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // The corners may come in any order. Working on a copy lets a negative answer leave the
    // current clip unchanged.
    Int_Rect rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    const int answer = Clip_Rect(rect, Int_Rect{0, 0, Image.Width - 1, Image.Height - 1});
    if (answer < 0) return answer;
    Clip = rect;
    return answer;
}

Locked_Image* Graphic_Buffer::Lock() {
    // Cleared first, so a missing surface or a failed lock shows as null Pixels. The returned
    // pointer itself is never null; callers must test Pixels and pair a successful lock with
    // Unlock.
    Image.Pixels = nullptr;
    if (!Surface) return &Image;
    // Restoring brings back a lost surface's memory, not its contents.
    if (Surface->IsLost() != DD_OK) Surface->Restore();
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    const HRESULT r = Surface->Lock(nullptr, &desc, 0, nullptr);
    if (r != DD_OK) Report_DX_Error(r, UNIT, __LINE__);
    else Image.Pixels = desc.lpSurface;
    return &Image;
}

HRESULT Graphic_Buffer::Unlock() {
    if (!Surface) return DDERR_INVALIDOBJECT;
    return Surface->Unlock(nullptr);
}

void Graphic_Buffer::Clear(int red, int green, int blue) {
    const DDPIXELFORMAT* format = Format_At(Format_Index);
    if (!format) return;
    const uint32_t value =
        Pack_RGB(format->dwRBitMask, format->dwGBitMask, format->dwBBitMask, red, green, blue);
    // Two copies of a 16-bit pixel, so each write sets two: 0xF800 becomes 0xF800F800.
    const uint32_t word = (value & 0xFFFF) | (value << 16);
    Locked_Image* image = Lock();
    if (image->Pixels) {
        auto* bytes = static_cast<uint8_t*>(image->Pixels);
        // Width already includes row padding, so the rows form one continuous run and need no step
        // per row.
        const int64_t words = static_cast<int64_t>(image->Width) * image->Height / 2;
        for (int64_t i = 0; i < words; ++i) std::memcpy(bytes + 4 * i, &word, 4);
        Unlock();
    }
}
