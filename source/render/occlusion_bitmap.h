// The occlusion bitmap: a 320 x 240 one-bit coverage image of the screen that a camera owns.
// Polygons scaled to its size are scan-converted into it (a set bit means covered), and it is
// kept as a complete 1-bit Windows bitmap file that can be written out.
#pragma once

#include <cstdint>

constexpr int32_t OCCLUSION_WIDTH = 320;
constexpr int32_t OCCLUSION_HEIGHT = 240;
constexpr int32_t OCCLUSION_ROW_WORDS = OCCLUSION_WIDTH / 32;
constexpr int32_t OCCLUSION_HEADER_SIZE = 62;
constexpr int32_t OCCLUSION_FILE_SIZE =
    OCCLUSION_HEADER_SIZE + OCCLUSION_HEIGHT * OCCLUSION_ROW_WORDS * 4 + 2;
constexpr int32_t OCCLUSION_MAX_VERTICES = 12;

// A convex outline in bitmap coordinates (0..320 x 0..240), its vertices in order.
struct Occlusion_Polygon {
    int32_t Count = 0;
    float Points[OCCLUSION_MAX_VERTICES][2] = {};
};

// The process-wide frame number of the dump on clear (nothing advances it in the editor).
extern int32_t Occlusion_Frame_Number;

class Occlusion_Bitmap {
public:
    Occlusion_Bitmap();
    // Writes "OccFrame%d.bmp" first when the frame number is a multiple of 30 above 300; then
    // every pixel uncovered.
    void Clear();
    // Sets the pixels of each row's span between the polygon's two edge chains; rows and
    // columns outside the bitmap are left alone.
    void Fill_Polygon(const Occlusion_Polygon& polygon);
    bool Is_Covered(int32_t x, int32_t y) const;
    // Writes the image as a 9,664-byte bitmap file (covered pixels white, upright); false when
    // the file cannot be written (an old file stays).
    bool Write(const char* file_name) const;

    uint8_t Header[OCCLUSION_HEADER_SIZE];
    uint32_t Rows[OCCLUSION_HEIGHT]
                 [OCCLUSION_ROW_WORDS];  // top row first; pixel x is bit 31 - x % 32
    uint8_t Trailer[2] = {0, 0};

private:
    void Set_Span(int32_t row, int32_t left, int32_t right);
};
