// The height filter: a greyscale image whose pixels, stretched to 0..255, set the heights of the
// whole terrain between a low height (the darkest pixel) and a high one (the brightest). The
// terrain's 4096 x 4096 world square is laid over the image, mirrored in x, and every even grid
// point takes the height of the pixel over it. "&Apply Filter" chooses the image, lets the
// designer set the two heights in dialog 137 "Filter Settings" and applies it.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"
#include "render/Texture.h"

class Terrain;

constexpr float HEIGHT_FILTER_LOW = 5.0f;
constexpr float HEIGHT_FILTER_HIGH = 50.0f;

class Height_Filter : public Texture {
public:
    // Loads the image as a texture (a file no reader accepts gives the black fallback, which
    // flattens the terrain to the low height), sets the range 5 to 50 and stretches the pixels.
    explicit Height_Filter(const char* image_file_name);

    // Stores the range and the image scales (the buffer's size over the 4096-unit world).
    void Set_Range(float low, float high);
    void Get_Range(float& low, float& high) const;
    // The height at world point (x, z) read from the locked pixels.
    float Sample(float x, float z, const uint16_t* pixels) const;
    // Every even grid point of the terrain set from the image, then the whole terrain refreshed
    // once, under the status "Applying Filter".
    void Apply(Terrain* terrain);

    float Low = 0;
    float High = 0;
    float Span = 0;
    float X_Scale = 0;
    float Z_Scale = 0;

private:
    // Every pixel, read as an unsigned 16-bit word, becomes (pixel - min) x 255 / (max - min).
    void Stretch();
};

// The filter that dialog 137 edits while it runs; null otherwise.
extern Height_Filter* Current_Height_Filter;

constexpr int IDD_FILTER_SETTINGS = 137;
constexpr int IDC_FILTER_LOW_SPIN = 1193;
constexpr int IDC_FILTER_HIGH_SPIN = 1005;
constexpr int IDC_FILTER_LOW_TEXT = 1218;
constexpr int IDC_FILTER_HIGH_TEXT = 1219;

// The procedure of dialog 137.
INT_PTR Filter_Settings_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// One spin of "Minimum Height" (1193) or "Maximum Height" (1005) by step: neither goes below 0,
// and the maximum stays above the minimum.
void Spin_Filter_Range(HWND dialog, int scroll_bar, float& low, float& high, int step);

// "&Apply Filter": the image chosen with "Choose textures to load" from the textures
// directory, the dialog, then the filter applied to the terrain; nothing when no image is
// chosen.
void Apply_Height_Filter_Command(HWND window, Terrain* terrain);
