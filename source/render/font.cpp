// The font's metrics reader, construction and the two ways of laying text out.
#include "render/font.h"

#include <cstdarg>
#include <cstring>
#include <vector>

#include "platform/data_files.h"
#include "render/d3d_view.h"
#include "render/material.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/stream_cursor.h"

Font* Main_Font = nullptr;

namespace {

// A fixed step, not derived from the texture size given to the constructor, which ignores that
// argument.
constexpr float TEXEL = 1.0f / 256;
constexpr int GLYPH_Q = 81;
constexpr uint32_t TEXT_SPECULAR = 0xFF000000;  // no fog, no highlight

// A glyph's quad: corners in the order top-left, top-right, bottom-right, bottom-left.
template <class Put>
void Write_Quad(Vertex_32* out, const Glyph_Record& g, uint32_t colour, Put put) {
    // u and v follow the corner order that put uses for positions, so an index k means the same
    // corner in both; out needs room for four vertices.
    const float u[4] = {g.Left_U, g.Right_U, g.Right_U, g.Left_U};
    const float v[4] = {g.Top_V, g.Top_V, g.Bottom_V, g.Bottom_V};
    for (int k = 0; k < 4; ++k) {
        Vertex_32& vertex = out[k];
        // put sets only x, y and z; the fields below are the same for screen and camera-space
        // quads.
        put(k, vertex);
        vertex.w = 0;
        vertex.diffuse = colour;
        vertex.specular = TEXT_SPECULAR;
        vertex.uv[0] = u[k];
        vertex.uv[1] = v[k];
    }
}

// The formatted text (cut to the buffer) and the point in camera space.
Vector_3D Format_At(const D3D_View* view, double x, double y, double z,
                    char (&text)[FONT_TEXT_CAPACITY], const char* format, va_list args) {
    // text is a reference to the whole array, so sizeof gives its 512 bytes and not the size of a
    // pointer.
    Format_Buffer_V(text, sizeof text, format, args);
    Vector_3D point(x, y, z);
    view->World_To_Camera.Transform_Points(&point, &point, 1);
    return point;
}

}  // namespace

int Read_Glyph_Metrics(const uint8_t* data, size_t size, Glyph_Record glyphs[FONT_GLYPHS]) {
    Stream_Cursor cursor(data, size);
    // A zero or negative count reads no records.
    const int32_t declared = Read_Int(cursor);
    int read = 0;
    // The count, the array and the bytes left each bound the loop. With a count of 3 and 60 bytes
    // after it, two records are read: 60 leaves 32, then 4, which is less than a record.
    while (read < declared && read < FONT_GLYPHS && cursor.Remaining() >= GLYPH_RECORD_BYTES) {
        Glyph_Record& g = glyphs[read];
        // The reads must keep this order, which is the field order in the file.
        g.X_Offset = Read_Float(cursor);
        g.Y_Offset = Read_Float(cursor);
        g.Advance = Read_Float(cursor);
        g.Left_U = Read_Float(cursor);
        g.Top_V = Read_Float(cursor);
        g.Right_U = Read_Float(cursor);
        g.Bottom_V = Read_Float(cursor);
        Font::Adjust_Glyph(read, g);
        ++read;
    }
    // Glyphs from this index on are untouched and keep what the constructor gave them.
    return read;
}

// Changes the record in place, so it must run once per record; a second call would move the edges
// in again.
void Font::Adjust_Glyph(int index, Glyph_Record& glyph) {
    glyph.Top_V += TEXEL;
    glyph.Right_U -= TEXEL;
    // Screen y grows downwards, so a smaller offset raises the glyph; Draw_Glyph multiplies it by
    // scale_y, making this two pixels at scale 2.
    if (index == GLYPH_Q) glyph.Y_Offset -= 1.0f;
}

void Font::Metrics_File_Name(const char* texture_name, char* out, size_t capacity) {
    if (!capacity) return;
    const char* base = texture_name;
    for (const char* p = texture_name; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    // The dot is sought after the last separator only, so "a.b/font" gives "font.met" and
    // "font.big.tga" gives "font.big.met".
    const char* dot = std::strrchr(base, '.');
    const size_t stem = dot ? static_cast<size_t>(dot - base) : std::strlen(base);
    Format_Buffer(out, capacity, "%.*s.met", static_cast<int>(stem), base);
}

Font::Font(const char* texture_name, int cell_width, int cell_height, int /*texture_size*/) {
    Font_Material = new Material;
    Font_Material->Set_Name(texture_name);
    Font_Material->Set_Texture_File_Name(texture_name);
    Cell_Width = cell_width;
    Cell_Height = cell_height;
    // Set before the metrics are read: records overwrite this advance, and glyphs without a record
    // still move the pen.
    for (Glyph_Record& g : Glyphs) g.Advance = static_cast<float>(cell_width);

    char name[PATH_NAME_SIZE];
    Metrics_File_Name(texture_name ? texture_name : "", name, sizeof name);
    std::vector<uint8_t> bytes;
    const char* directory = Texture_Directory ? Texture_Directory->Directory() : nullptr;
    // A failed read is not an error here: Glyph_Count stays 0 and the text still lays out by cell
    // width.
    if (Read_Data_File(directory, name, bytes))
        Glyph_Count = Read_Glyph_Metrics(bytes.data(), bytes.size(), Glyphs);
}

// The material is reference-counted, so the font gives up its reference instead of deleting it.
Font::~Font() { Font_Material->Release(); }

void Font::Draw_Glyph(D3D_View* view, const float pen[3], uint32_t colour, float scale_x,
                      float scale_y, const Glyph_Record& g) {
    // The pen marks the bottom left, and the cell extends up from there. With the pen at (100,
    // 50), scale 1, offsets (2, 3) and a 16 x 16 cell, the quad spans x 102 to 118 and y 37 to 53.
    const float left = pen[0] + scale_x * g.X_Offset;
    const float right = left + static_cast<float>(Cell_Width) * scale_x;
    const float bottom = pen[1] + scale_y * g.Y_Offset;
    const float top = bottom - static_cast<float>(Cell_Height) * scale_y;
    view->Set_Texture(Font_Material, RENDER_FLAGS_TEXT);
    // A glyph wholly inside the view rectangle is a block with its own two triangles, handed on
    // as a screen polygon that needs no clipping (which adds no triangles of its own): it is
    // drawn once. Any other glyph is clipped to the rectangle and makes its own fan.
    const bool inside = view->Get_Pipeline_Mode() == 0 && left >= view->View_Rect[0] &&
                        top >= view->View_Rect[1] && right <= view->View_Rect[2] &&
                        bottom <= view->View_Rect[3];
    void* at = inside ? view->Reserve(4, 2, RESERVE_OWN_TRIANGLES) : nullptr;
    const bool reserved = at != nullptr;
    // Reached for a glyph that is not wholly inside, and also when Reserve gives no room, so the
    // glyph is still drawn.
    if (!reserved) at = view->Get_Write_Pointer();
    const float x[4] = {left, right, right, left}, y[4] = {top, top, bottom, bottom};
    Write_Quad(static_cast<Vertex_32*>(at), g, colour,
               [&](int k, Vertex_32& v) { v.x = x[k], v.y = y[k], v.z = pen[2]; });
    if (reserved) {
        // The two triangles share the diagonal from top-left to bottom-right; the indices count
        // from the start of the reserved block.
        view->Add_Triangle(0, 1, 2);
        view->Add_Triangle(0, 2, 3);
    }
    view->Emit_Polygon(4, reserved ? 3 : 1, 1);
}

void Font::Draw_Text_3D(D3D_View* view, double x, double y, double z, uint32_t colour,
                        float scale_x, float scale_y, const char* format, ...) {
    char text[FONT_TEXT_CAPACITY];
    va_list args;
    va_start(args, format);
    const Vector_3D point = Format_At(view, x, y, z, text, format, args);
    va_end(args);
    // Nothing to draw, so the projection is skipped.
    if (!text[0]) return;
    // The perspective factor: a camera z of 9.5 gives h = 0.1, so with Scale_X 400 a point at
    // camera x 2 lands 80 pixels left of Centre_X. Both axes are subtracted because camera x runs
    // left and camera y runs up on the screen.
    const double h = 1 / (point.z + 0.5);
    float pen[3] = {static_cast<float>(view->Centre_X - view->Scale_X * point.x * h),
                    static_cast<float>(view->Centre_Y - h * (view->Scale_Y * point.y)),
                    static_cast<float>(1 / view->Near_Z())};
    for (const char* c = text; *c; ++c) {
        // The cast keeps bytes above 127 from becoming negative indices where char is signed: 0xE9
        // is glyph 233. Control characters are looked up like others, so a line feed starts no new
        // line.
        const Glyph_Record& g = Glyphs[static_cast<unsigned char>(*c)];
        Draw_Glyph(view, pen, colour, scale_x, scale_y, g);
        // The pen stays fractional, with no rounding between glyphs; its y and depth are shared by
        // the whole string.
        pen[0] += g.Advance * scale_x;
    }
}

void Font::Draw_Text(D3D_View* view, double x, double y, double z, uint32_t colour,
                     float char_width, float char_height, const char* format, ...) {
    char text[FONT_TEXT_CAPACITY];
    va_list args;
    va_start(args, format);
    const Vector_3D point = Format_At(view, x, y, z, text, format, args);
    va_end(args);
    if (!text[0]) return;
    float left = static_cast<float>(point.x);
    // Camera y grows upwards, so the top is the larger value here, the reverse of Draw_Glyph.
    const float bottom = static_cast<float>(point.y), top = bottom + char_height;
    const float depth = static_cast<float>(point.z);
    // Once is enough, since the whole string uses one material.
    view->Set_Texture(Font_Material, RENDER_FLAGS_TEXT);
    for (const char* c = text; *c; ++c) {
        const Glyph_Record& g = Glyphs[static_cast<unsigned char>(*c)];
        // Camera x grows to the left of the screen, so the right edge has the smaller x and the
        // text advances by subtracting.
        const float qx[4] = {left, left - char_width, left - char_width, left};
        const float qy[4] = {top, top, bottom, bottom};
        Write_Quad(static_cast<Vertex_32*>(view->Get_Write_Pointer()), g, colour,
                   [&](int k, Vertex_32& v) { v.x = qx[k], v.y = qy[k], v.z = depth; });
        // Mode 0 passes camera-space corners for the view to project and clip, unlike the
        // screen-space modes in Draw_Glyph.
        view->Emit_Polygon(4, 0, 1);
        left -= char_width;
    }
}
