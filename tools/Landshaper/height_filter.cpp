#include "Landshaper/height_filter.h"

#include <algorithm>
#include <climits>
#include <string>

#include "Landshaper/editor_messages.h"
#include "Landshaper/file_choosers.h"
#include "terrain/terrain.h"
#include "terrain/terrain_file.h"
#include "util/fileio.h"

Height_Filter* Current_Height_Filter = nullptr;

namespace {

// The world square the image covers, and the last grid point the filter writes.
constexpr float WORLD_SIZE = 4096.0f;
constexpr int LAST_GRID_POINT = 4094;
constexpr int GRID_STEP = 2;
// 1/255: a stretched pixel as a fraction of the range.
constexpr float PIXEL_FRACTION = 0.003921569f;

// The locked image's pixels as 16-bit words, or null when the lock failed or the format is
// not 16 bits a pixel (then there is nothing the filter can read).
uint16_t* Words(Locked_Image* image) {
    if (!image || !image->Pixels || image->Bytes_Per_Pixel != 2) return nullptr;
    if (image->Width <= 0 || image->Height <= 0) return nullptr;
    return static_cast<uint16_t*>(image->Pixels);
}

}  // namespace

Height_Filter::Height_Filter(const char* image_file_name) : Texture(image_file_name, 0, 0, 0) {
    Set_Range(HEIGHT_FILTER_LOW, HEIGHT_FILTER_HIGH);
    Stretch();
}

void Height_Filter::Set_Range(float low, float high) {
    Low = low;
    High = high;
    Span = high - low;
    Locked_Image* image = Lock();
    X_Scale = float(image->Width - 1) / WORLD_SIZE;
    Z_Scale = float(image->Height - 1) / WORLD_SIZE;
    Unlock();
}

void Height_Filter::Get_Range(float& low, float& high) const {
    low = Low;
    high = High;
}

void Height_Filter::Stretch() {
    Locked_Image* image = Lock();
    if (uint16_t* pixels = Words(image)) {
        const size_t count = size_t(image->Width) * size_t(image->Height);
        const auto [min, max] = std::minmax_element(pixels, pixels + count);
        const uint32_t low = *min;
        const uint32_t range = *max == *min ? 1u : uint32_t(*max) - low;
        for (size_t i = 0; i < count; ++i) pixels[i] = uint16_t((pixels[i] - low) * 255u / range);
    }
    Unlock();
}

float Height_Filter::Sample(float x, float z, const uint16_t* pixels) const {
    const int32_t width = Image.Width, height = Image.Height;
    // The whole parts of the scaled point, kept inside the image (a point west or north of the
    // world square reads its first column or row).
    const int32_t column = std::clamp(int32_t(X_Scale * x), 0, width - 1);
    const int32_t row = std::clamp(int32_t(Z_Scale * z), 0, height - 1);
    const uint16_t pixel = pixels[size_t(row + 1) * size_t(width) - size_t(column) - 1];
    return Low + Span * float(pixel) * PIXEL_FRACTION;
}

void Height_Filter::Apply(Terrain* terrain) {
    if (!terrain) return;
    Locked_Image* image = Lock();
    const uint16_t* pixels = Words(image);
    Show_Status("Applying Filter");
    if (pixels) {
        for (int z = 0; z <= LAST_GRID_POINT; z += GRID_STEP)
            for (int x = 0; x <= LAST_GRID_POINT; x += GRID_STEP)
                terrain->Set_Height_At(float(x), float(z), Sample(float(x), float(z), pixels));
    }
    terrain->Refresh_Region(-INT_MAX, -INT_MAX, INT_MAX, INT_MAX);
    Unlock();
    Close_Status();
}
