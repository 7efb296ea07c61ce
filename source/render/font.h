// The bitmap font: 256 glyph images on one texture and their metrics (offsets, advance and
// texture corners, from the ".met" file beside the texture), drawn through a view as textured
// quads. Draw_Text_3D lays a string out in screen pixels at the projected point of a world
// position, at the depth of the near plane so that geometry never hides it (terrain labels);
// Draw_Text places fixed-size character quads in camera space at the point (object labels).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/format.h"
#include "util/ref.h"

class D3D_View;
class Material;

constexpr int FONT_GLYPHS = 256;
// A metrics record as the file holds it: seven little-endian float32.
constexpr int GLYPH_RECORD_BYTES = 28;
// Formatted text is cut to this many bytes, the terminator included.
constexpr int FONT_TEXT_CAPACITY = 512;
// What text is drawn with: alpha test, alpha blend, no depth write, no fog.
constexpr uint32_t RENDER_FLAGS_TEXT = 0x35;

// One glyph: where its quad sits from the pen (pixels at scale 1), how far the pen moves on,
// and the texture coordinates of the quad's top-left and bottom-right corners.
struct Glyph_Record {
    float X_Offset, Y_Offset, Advance;
    float Left_U, Top_V, Right_U, Bottom_V;
};

// Reads the records of a glyph-metrics file: an int32 count, then that many records. Only
// whole records the bytes hold are read, at most FONT_GLYPHS, into glyphs 0 onwards, each
// adjusted with Font::Adjust_Glyph; answers how many were read.
int Read_Glyph_Metrics(const uint8_t* data, size_t size, Glyph_Record glyphs[FONT_GLYPHS]);

class Font : public Ref_Object {
public:
    // The material (named after the texture, which loads through the texture cache on first
    // use) and the glyphs from the metrics file of the same name with ".met" in the texture
    // directory. Without that file every glyph keeps zero texture coordinates (shows nothing)
    // and advances by the cell width. The texture size has no effect on drawing.
    Font(const char* texture_name, int cell_width, int cell_height, int texture_size);
    ~Font() override;

    // The file's texture coordinates moved in by a texel on the top and right; the letter "Q"
    // (glyph 81) sits one pixel higher.
    static void Adjust_Glyph(int index, Glyph_Record& glyph);
    // "font.tga" -> "font.met": the directory and the extension of the texture name dropped.
    static void Metrics_File_Name(const char* texture_name, char* out, size_t capacity);

    // The formatted text in screen pixels from the projected point (x, y, z) of the world, each
    // glyph scaled by (scale_x, scale_y) and advanced by its own advance; colour is 0xAARRGGBB.
    void Draw_Text_3D(D3D_View* view, double x, double y, double z, uint32_t colour, float scale_x,
                      float scale_y, const char* format, ...) LS_PRINTF_FORMAT(9, 10);
    // The formatted text as character quads of char_width x char_height world units in camera
    // space, running left to right from the point (x, y, z); glyph offsets and advances unused.
    void Draw_Text(D3D_View* view, double x, double y, double z, uint32_t colour, float char_width,
                   float char_height, const char* format, ...) LS_PRINTF_FORMAT(9, 10);
    // One glyph's quad at the pen (screen x, y and the depth value -1/w).
    void Draw_Glyph(D3D_View* view, const float pen[3], uint32_t colour, float scale_x,
                    float scale_y, const Glyph_Record& glyph);

    Material* Font_Material = nullptr;  // one reference
    int32_t Glyph_Count = 0;            // records read from the metrics file
    int32_t Cell_Width = 0, Cell_Height = 0;
    Glyph_Record Glyphs[FONT_GLYPHS] = {};
};

// The editor's font, made at start-up from "font.tga" with 16 x 16 cells; terrain and unit
// labels draw with it. Null until then.
extern Font* Main_Font;
