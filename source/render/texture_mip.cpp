// The mip chain of a texture: each reduced level filtered from the one above it, in integers on
// the packed pixels, channel by channel by the masks' shifts and losses.
#include <cstring>

#include "render/Texture.h"
#include "render/dxerror.h"

namespace {

constexpr const char* UNIT = "render\\Texture";
// The weights used add up to 4 for three taps and to 3 for the first two, which is where the
// divisor in Filter_Pixel comes from.
constexpr int TAP_WEIGHTS[3] = {1, 2, 1};

// One colour or alpha field of a packed pixel. Filter_Pixel moves the field down by Shift and
// widens it by Loss, then undoes both after averaging.
struct Channel {
    uint32_t Mask;
    int Shift, Loss;
};

// Copies the bytes out, so the row needs no particular alignment for Pixel.
template <typename Pixel>
Pixel Load_Pixel(const uint8_t* row, int32_t column) {
    Pixel p;
    std::memcpy(&p, row + static_cast<size_t>(column) * sizeof(Pixel), sizeof(Pixel));
    return p;
}

// One destination pixel from rows x columns source pixels starting at (column, row 0).
template <typename Pixel>
uint32_t Filter_Pixel(const uint8_t* const rows[3], int row_count, int32_t column, int column_count,
                      const Channel* channels, int channel_count) {
    // The sum of the weights in use: 16 inside the image, 12 on the last row or column, 9 in the
    // last corner.
    const int divisor = (row_count == 3 ? 4 : 3) * (column_count == 3 ? 4 : 3);
    Pixel taps[3][3];
    for (int r = 0; r < row_count; ++r)
        for (int c = 0; c < column_count; ++c) taps[r][c] = Load_Pixel<Pixel>(rows[r], column + c);
    uint32_t result = 0;
    // Each channel is averaged by itself, so nothing carries into its neighbour, and bits outside
    // the masks come out zero. With Loss 3 in the last corner, fields of 31, 0, 0, 0 give a sum of
    // 248, then 248 / 9 = 27, and 27 >> 3 stores 3.
    for (int k = 0; k < channel_count; ++k) {
        const Channel& ch = channels[k];
        uint32_t sum = 0;
        for (int r = 0; r < row_count; ++r)
            for (int c = 0; c < column_count; ++c)
                sum += TAP_WEIGHTS[r] * TAP_WEIGHTS[c] *
                       (((taps[r][c] & ch.Mask) >> ch.Shift) << ch.Loss);
        result += ((sum / divisor) >> ch.Loss) << ch.Shift;
    }
    return result;
}

// Output pixel (j, i) is built from source pixels starting at (2j, 2i), with the heaviest tap on
// (2j + 1, 2i + 1). At height 8, row 2 reads source rows 4 to 6 and row 3 reads 6 and 7, since row
// 8 does not exist.
template <typename Pixel>
void Reduce(const uint8_t* source, int32_t width, int32_t height, int32_t source_pitch,
            uint8_t* dest, int32_t dest_pitch, const Channel* channels, int channel_count) {
    const int32_t out_width = width / 2, out_height = height / 2;
    for (int32_t i = 0; i < out_height; ++i) {
        // The last row and column have no source pixel beyond them: two taps there.
        const int row_count = i < out_height - 1 ? 3 : 2;
        // The third pointer stays unset when there are two rows; Filter_Pixel reads no further
        // than row_count.
        const uint8_t* rows[3];
        for (int r = 0; r < row_count; ++r)
            rows[r] = source + static_cast<size_t>(2 * i + r) * source_pitch;
        uint8_t* out = dest + static_cast<size_t>(i) * dest_pitch;
        for (int32_t j = 0; j < out_width; ++j) {
            const int column_count = j < out_width - 1 ? 3 : 2;
            const Pixel value = static_cast<Pixel>(
                Filter_Pixel<Pixel>(rows, row_count, 2 * j, column_count, channels, channel_count));
            std::memcpy(out + static_cast<size_t>(j) * sizeof(Pixel), &value, sizeof(Pixel));
        }
    }
}

// The state handed from level to level as the enumeration context: Current and its measures
// describe the level to filter from, while the masks are those of the top level throughout.
struct Chain_Walk {
    IDirectDrawSurface4* Current;
    int32_t Width, Height, Pitch;
    uint32_t Masks[4];
};

// Enumeration callback: fills next from walk.Current, then makes next the source and enumerates
// its own attached surfaces. The recursion ends at a level that has none. A failed lock is
// reported and leaves that level unfiltered, but the walk goes on.
HRESULT Reduce_Into_Attached(IDirectDrawSurface4* next, DDSURFACEDESC2* next_desc, void* context) {
    auto& walk = *static_cast<Chain_Walk*>(context);
    DDSURFACEDESC2 from{}, to{};
    from.dwSize = to.dwSize = sizeof(DDSURFACEDESC2);
    HRESULT r = walk.Current->Lock(nullptr, &from, 0, nullptr);
    const bool from_locked = r == DD_OK;
    if (!from_locked) Report_DX_Error(r, UNIT, __LINE__);
    r = next->Lock(nullptr, &to, 0, nullptr);
    const bool to_locked = r == DD_OK;
    if (!to_locked) Report_DX_Error(r, UNIT, __LINE__);
    const int32_t next_width = static_cast<int32_t>(next_desc->dwWidth);
    if (from_locked && to_locked) {
        // The pixel size comes from the pitch: 256 bytes for 64 pixels gives 4.
        const int bytes = next_width > 0 && to.lPitch / next_width == 4 ? 4 : 2;
        Reduce_Mip_Level(static_cast<const uint8_t*>(from.lpSurface), walk.Width, walk.Height,
                         walk.Pitch, static_cast<uint8_t*>(to.lpSurface), to.lPitch, bytes,
                         walk.Masks);
    }
    // Both locks are given back before the recursion, which locks next again as its source.
    if (to_locked) next->Unlock(nullptr);
    if (from_locked) walk.Current->Unlock(nullptr);
    // These must change before the enumeration below, as the nested call reads its source from
    // them.
    walk.Current = next;
    walk.Width = next_width;
    walk.Height = static_cast<int32_t>(next_desc->dwHeight);
    walk.Pitch = next_desc->lPitch;
    next->EnumAttachedSurfaces(context, Reduce_Into_Attached);
    // DirectDraw adds a reference to each surface it passes to the callback, which has to be given
    // back here.
    next->Release();
    return DDENUMRET_CANCEL;  // one next level per level
}

}  // namespace

void Reduce_Mip_Level(const uint8_t* source, int32_t width, int32_t height, int32_t source_pitch,
                      uint8_t* dest, int32_t dest_pitch, int bytes_per_pixel,
                      const uint32_t masks[4]) {
    // Half of a side of 1 would be 0, so such a source leaves dest untouched.
    if (width < 2 || height < 2) return;
    Channel channels[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        // Channels the format lacks are left out, which keeps the used entries together at the
        // front of the array.
        if (!masks[k]) continue;
        channels[count].Mask = masks[k];
        Mask_Shift(masks[k], channels[count].Shift, channels[count].Loss);
        ++count;
    }
    if (bytes_per_pixel == 4)
        Reduce<uint32_t>(source, width, height, source_pitch, dest, dest_pitch, channels, count);
    else Reduce<uint16_t>(source, width, height, source_pitch, dest, dest_pitch, channels, count);
}

// Starts the walk at the top level, whose pixels are read but not changed. Without reduced levels
// or a surface there is nothing to do.
void Texture::Build_Mip_Chain() {
    if (Mip_Levels <= 0 || !Surface) return;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (const HRESULT r = Surface->GetSurfaceDesc(&desc); r != DD_OK) {
        Report_DX_Error(r, UNIT, __LINE__);
        return;
    }
    const DDPIXELFORMAT& f = desc.ddpfPixelFormat;
    // The alpha channel is filtered like the colours, so reduced levels keep their transparency.
    Chain_Walk walk{Surface,
                    static_cast<int32_t>(desc.dwWidth),
                    static_cast<int32_t>(desc.dwHeight),
                    desc.lPitch,
                    {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask,
                     (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0}};
    // The enumeration finishes before it returns, so the walk can live on the stack.
    Surface->EnumAttachedSurfaces(&walk, Reduce_Into_Attached);
}
