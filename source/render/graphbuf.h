// Graphic buffers: two-dimensional images held in DirectDraw surfaces (the device's back buffer,
// every texture, the images the editor draws into), with their size, clip rectangle and pixel
// format, and the pixel-format routines that turn channel masks into shifts and pack colours.
#pragma once

#include <cstdint>

#include "platform/ddraw/ddraw.h"
#include "util/numeric.h"
#include "util/ref.h"

// What a lock answers: rows lie Width x Bytes_Per_Pixel bytes apart.
struct Locked_Image {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Bytes_Per_Pixel = 0;
    void* Pixels = nullptr;  // valid between Lock and Unlock; null after a failed lock
};

class Graphic_Buffer : public Ref_Object {
public:
    // A buffer without a surface, every field 0 (Create gives it one).
    Graphic_Buffer() = default;
    // A new managed texture surface of Texture_Formats[format index], or the given surface (then
    // the size serves only the check and the format index is found from the surface). Raises
    // Message_Error "Graphic Buffer Error: Width or Height <= 0" or "Graphic Buffer Error: Memory
    // allocation fail".
    Graphic_Buffer(int32_t width, int32_t height, int32_t format_index,
                   IDirectDrawSurface4* surface);
    ~Graphic_Buffer() override;

    // Gives a default-made buffer a new surface with extra_levels reduced mip levels; false when
    // the size is not positive or the surface cannot be made.
    bool Create(int32_t width, int32_t height, int32_t format_index, int32_t extra_levels);
    // Releases an owned surface; the buffer then has none.
    void Release_Surface();

    // Orders the corners and clips them to the buffer: the Clip_Rect answer (negative: wholly
    // outside, and the old rectangle stays).
    int Set_Clip_Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Restores a lost surface, locks it and answers the image (its pixels null when the lock
    // failed; the failure is logged).
    Locked_Image* Lock();
    HRESULT Unlock();
    // Fills the buffer's 16-bit pixels with the colour, two per 32-bit word (an odd last pixel
    // keeps its value).
    void Clear(int red, int green, int blue);

    Locked_Image Image;
    uint8_t Owns_Surface = 0;
    Int_Rect Clip{0, 0, 0, 0};
    int32_t Format_Index = 0;
    IDirectDrawSurface4* Surface = nullptr;

private:
    void Read_Surface_Shape();
};

// shift: zero bits below the mask's lowest set bit; loss: 8 minus the channel width for channels
// of up to 8 bits, 0 for wider ones; a zero mask gives shift 0 and loss 8.
void Mask_Shift(uint32_t mask, int& shift, int& loss);
uint32_t Pack_RGB(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask, int red, int green,
                  int blue);
uint32_t Pack_Colour(uint32_t red_mask, uint32_t green_mask, uint32_t blue_mask, uint32_t colour);
