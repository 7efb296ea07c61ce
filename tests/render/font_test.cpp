/*
 * These tests feed hand-built metrics into the font code and compare the glyph table and the
 * emitted polygons with values worked out beside them. The first group calls the name and record
 * parsers directly, and the next builds fonts from files in a temporary directory, which needs the
 * global texture cache set up beforehand. The layout group overwrites chosen glyphs, draws inside
 * an open scene and reads each polygon back from a recording view. The last test renders a model
 * and two labels through the device and compares the pixels with a stored image.
 */
#include "render/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/material.h"
#include "render/hierarchy_object.h"
#include "support/mesh_fixtures.h"
#include "support/raster_canvas.h"
#include "support/view_fixture.h"
#include "util/directory_cache.h"

namespace {

using test_support::Recorded_Polygon;

// A metrics file: the count, then records of seven floats.
std::string Metrics(int32_t count, const std::vector<Glyph_Record>& records) {
    // The count and the records are copied as raw memory, so the bytes have the layout that the
    // reader casts back to. With records of seven floats, three of them make 4 + 3 * 28 = 88
    // bytes.
    std::string bytes(reinterpret_cast<const char*>(&count), 4);
    for (const Glyph_Record& r : records) bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    return bytes;
}

// The offsets and the advance grow with n so that a test can tell which record it got, while the
// texture cell stays the same. Record(3) has offsets 3 and 6 and advance 9. The values are exact
// in binary, so they can be compared without a tolerance.
Glyph_Record Record(float n) { return {n, 2 * n, 3 * n, 0.25f, 0.5f, 0.25f, 0.75f}; }

TEST(Glyph_Metrics, TheFileNameDropsTheDirectoryAndTheExtension) {
    // Both kinds of slash end the directory, the extension is dropped whatever its case, and just
    // the last dot counts, so "a.b.tga" keeps "a.b". A name without an extension gains one, and an
    // empty name becomes the bare extension.
    const char* cases[][2] = {{"font.tga", "font.met"},
                              {"fonts\\Big.TGA", "Big.met"},
                              {"dir/a.b.tga", "a.b.met"},
                              {"plain", "plain.met"},
                              {"", ".met"}};
    for (const auto& c : cases) {
        char out[64];
        Font::Metrics_File_Name(c[0], out, sizeof out);
        EXPECT_STREQ(out, c[1]) << c[0];
    }
}

// The number read is the smallest of three limits: the count in the file, the whole records that
// follow it, and the size of the table. A negative count reads nothing.
TEST(Glyph_Metrics, OnlyWholeRecordsUpToTheCountAndTheTableAreRead) {
    struct Case {
        const char* name;
        int32_t count;
        int records;
        // Dropping one byte from two records leaves 55 of 56 bytes after the count, so the second
        // record is no longer whole and one is read.
        int cut;  // bytes dropped from the end
        int read;
    };
    const Case cases[] = {{"three", 3, 3, 0, 3},           {"count zero", 0, 2, 0, 0},
                          {"more records", 1, 3, 0, 1},    {"fewer records", 300, 2, 0, 2},
                          {"negative count", -1, 1, 0, 0}, {"past the table", 257, 257, 0, 256},
                          {"record cut short", 2, 2, 1, 1}};
    for (const Case& c : cases) {
        std::vector<Glyph_Record> records;
        for (int i = 0; i < c.records; ++i) records.push_back(Record(static_cast<float>(i)));
        std::string bytes = Metrics(c.count, records);
        bytes.resize(bytes.size() - c.cut);
        // The table starts zeroed so that an entry the reader did not fill can be recognised
        // below.
        Glyph_Record glyphs[FONT_GLYPHS] = {};
        EXPECT_EQ(Read_Glyph_Metrics(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     glyphs),
                  c.read)
            << c.name;
        // Record 1 is the first whose advance differs from zero, 3 * 1 = 3. Record 0 would look
        // the same in this field whether it was read or not.
        if (c.read > 1) {
            EXPECT_EQ(glyphs[1].Advance, 3.0f) << c.name;
        }
        // The entry after the last one read must be untouched: a record from the file would have
        // put 0.5 in Top_V. The guard keeps the index inside the table when all of it was filled.
        if (c.read < FONT_GLYPHS) {
            EXPECT_EQ(glyphs[c.read].Top_V, 0.0f) << c.name;
        }
    }
    // With no data the reader returns before it needs the table, so a null table is accepted here.
    EXPECT_EQ(Read_Glyph_Metrics(nullptr, 0, nullptr), 0);
}

class Font_Test : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        // Fonts find their files through this global cache, so it must exist before a test builds
        // one. The base set-up runs first because it provides the temporary directory, and the
        // slash is added because the cache is given a prefix for file names.
        Texture_Directory = new Directory_Cache((dir->path().string() + "/").c_str(), Load_Texture);
    }
    void TearDown() override {
        delete Texture_Directory;
        // The global is cleared after the delete so that nothing run later can reach the dead
        // cache.
        Texture_Directory = nullptr;
        View_Test::TearDown();
    }
};

TEST_F(Font_Test, GlyphsComeFromTheMetricsFileBesideTheTexture) {
    std::vector<Glyph_Record> records{Record(1), Record(2), Record(3)};
    // The metrics must be on disk before the font is built, because the constructor reads them.
    dir->write("font.met", Metrics(3, records));
    Font font("font.tga", 16, 16, 256);
    EXPECT_STREQ(font.Font_Material->Name, "font.tga");
    EXPECT_STREQ(font.Font_Material->Texture_File_Name, "font.tga");
    EXPECT_EQ(font.Glyph_Count, 3);
    EXPECT_EQ(font.Glyphs[2].X_Offset, 3.0f);
    EXPECT_EQ(font.Glyphs[2].Advance, 9.0f);
    // One texel of a 256-texel texture is 1/256 = 0.00390625. The top edge moves from 0.5 to
    // 0.50390625 and the right edge from 0.25 to 0.24609375, while the left and bottom edges stay
    // as they were in the file.
    EXPECT_EQ(font.Glyphs[0].Top_V, 0.50390625f);    // a texel lower
    EXPECT_EQ(font.Glyphs[0].Right_U, 0.24609375f);  // a texel to the left
    EXPECT_EQ(font.Glyphs[0].Left_U, 0.25f);
    EXPECT_EQ(font.Glyphs[0].Bottom_V, 0.75f);
    // Glyph 3 and after: no texture coordinates, the cell width as advance.
    EXPECT_EQ(font.Glyphs[3].Right_U, 0.0f);
    EXPECT_EQ(font.Glyphs[3].Top_V, 0.0f);
    EXPECT_EQ(font.Glyphs[3].Advance, 16.0f);
    EXPECT_EQ(font.Glyphs[255].Advance, 16.0f);
}

TEST_F(Font_Test, TheLetterQSitsAPixelHigherAndAMissingFileLeavesEmptyGlyphs) {
    // Index 81 is the letter Q, so 82 equal records are the fewest that reach it. Its vertical
    // offset drops from 2 to 1 and its neighbour P, at 80, keeps 2.
    std::vector<Glyph_Record> records(82, Record(1));
    dir->write("Letters.met", Metrics(82, records));
    Font font("letters.tga", 8, 12, 128);  // found ignoring letter case
    EXPECT_EQ(font.Glyphs[81].Y_Offset, 1.0f);
    EXPECT_EQ(font.Glyphs[80].Y_Offset, 2.0f);

    Font missing("none.tga", 8, 12, 128);
    EXPECT_EQ(missing.Glyph_Count, 0);
    for (const Glyph_Record& g : missing.Glyphs) {
        EXPECT_EQ(g.Left_U + g.Top_V + g.Right_U + g.Bottom_V, 0.0f);
        EXPECT_EQ(g.Advance, 8.0f);
    }
}

class Font_Layout : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        recording = Make_Recording_View();
        // No metrics exist under this name, so every glyph starts blank with an advance of 16. The
        // entries assigned below are the ones with values of their own, and other characters, such
        // as the digit drawn later, keep the defaults.
        font = new Font("none.tga", 16, 16, 256);
        // Glyphs "A" and "B" with their own offsets, advances and cells.
        font->Glyphs['A'] = {1, 2, 10, 0.25f, 0.5f, 0.3125f, 0.5625f};
        font->Glyphs['B'] = {-1, 3, 12, 0.3125f, 0.5f, 0.375f, 0.5625f};
        font->Glyphs[0xE9] = {0, 0, 5, 0.5f, 0.5f, 0.5625f, 0.5625f};
        recording->Begin_Scene();
    }
    void TearDown() override {
        // The scene is closed while the font and its material still exist, since the recorded
        // polygons refer to that material.
        recording->End_Scene();
        font->Release();
        View_Test::TearDown();
    }
    // The pen of a world point, as Draw_Text_3D finds it (the eye at the origin).
    void Pen(double x, double y, double z, float& pen_x, float& pen_y) const {
        // The depth is shifted by half a unit before the division: at z = -10 the factor is 1 /
        // -9.5, not 1 / -10.
        const double h = 1 / (z + 0.5);
        pen_x = static_cast<float>(view->Centre_X - view->Scale_X * x * h);
        pen_y = static_cast<float>(view->Centre_Y - h * (view->Scale_Y * y));
    }
    // Checks one screen quad against the pen position, the two scales and the glyph. Offsets and
    // the 16-pixel cell are both scaled: at scale 2 the glyph "A" with offsets 1 and 2 spans x
    // from left + 2 to left + 34, and y from bottom - 28 to bottom + 4.
    void Expect_Glyph(const Recorded_Polygon& p, float left, float bottom, float sx, float sy,
                      const Glyph_Record& g) {
        const float l = left + sx * g.X_Offset, r = l + 16 * sx;
        const float b = bottom + sy * g.Y_Offset, t = b - 16 * sy;
        // The corners run top left, top right, bottom right, bottom left, and the texture
        // coordinates below follow the same order.
        const float x[4] = {l, r, r, l}, y[4] = {t, t, b, b};
        const float u[4] = {g.Left_U, g.Right_U, g.Right_U, g.Left_U};
        const float v[4] = {g.Top_V, g.Top_V, g.Bottom_V, g.Bottom_V};
        // The size is asserted first because the loop indexes four vertices. A failure leaves this
        // helper but not the test that called it.
        ASSERT_EQ(p.Vertices.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(p.Vertices[k].x, x[k]) << k;
            EXPECT_FLOAT_EQ(p.Vertices[k].y, y[k]) << k;
            // Screen text lies at the near plane, whatever the depth of the point it is attached
            // to.
            EXPECT_FLOAT_EQ(p.Vertices[k].z, static_cast<float>(1 / view->Near_Z()));
            EXPECT_EQ(p.Vertices[k].uv[0], u[k]) << k;
            EXPECT_EQ(p.Vertices[k].uv[1], v[k]) << k;
            EXPECT_EQ(p.Vertices[k].diffuse, 0xFF20C0E0u);
            EXPECT_EQ(p.Vertices[k].specular, 0xFF000000u);
        }
        EXPECT_EQ(p.Material_Used, font->Font_Material);
        EXPECT_EQ(p.Render_Flags, RENDER_FLAGS_TEXT);
    }
    test_support::Recording_View* recording = nullptr;
    Font* font = nullptr;
};

TEST_F(Font_Layout, ScreenTextAdvancesByEachGlyphsAdvanceTimesTheScale) {
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // The recording is emptied between scales so that indices 0 to 2 belong to the current
        // one.
        recording->Polygons.clear();
        font->Draw_Text_3D(view, 1, 0.5, -10, 0xFF20C0E0, scale, scale, "%s%c", "AB", 0xE9);
        ASSERT_EQ(recording->Polygons.size(), 3u);
        float x, y;
        Pen(1, 0.5, -10, x, y);
        Expect_Glyph(recording->Polygons[0], x, y, scale, scale, font->Glyphs['A']);
        // The pen moves by the glyph's own advance, not by the cell width: 10 after "A" and 12
        // more after "B", which puts the third glyph 22 * scale from the start.
        Expect_Glyph(recording->Polygons[1], x + 10 * scale, y, scale, scale, font->Glyphs['B']);
        // Characters above 127 take the glyph of their unsigned byte.
        Expect_Glyph(recording->Polygons[2], x + 22 * scale, y, scale, scale, font->Glyphs[0xE9]);
        // Wholly inside the view: a reserved block with its own two triangles, handed on as
        // an already-inside screen polygon, which adds none.
        for (const Recorded_Polygon& p : recording->Polygons) {
            EXPECT_TRUE(p.Reserved);
            EXPECT_EQ(p.Kind, 3);
            EXPECT_EQ(p.Triangles, (std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}}));
        }
    }
}

TEST_F(Font_Layout, AGlyphCrossingTheViewEdgeIsClippedAndMakesItsOwnFan) {
    // Far to the left: the pen lands left of the screen's edge.
    font->Draw_Text_3D(view, 14.2, 0, -10, 0xFF20C0E0, 1, 1, "A");
    ASSERT_EQ(recording->Polygons.size(), 1u);
    const Recorded_Polygon& p = recording->Polygons[0];
    EXPECT_FALSE(p.Reserved);
    EXPECT_EQ(p.Kind, 1);
    // The triangles come from the clipper here, so the text code hands over none of its own,
    // unlike a glyph that lies wholly inside.
    EXPECT_TRUE(p.Triangles.empty());
    EXPECT_LT(p.Vertices[0].x, 0.0f);
    EXPECT_GT(p.Kept, 0);
}

TEST_F(Font_Layout, EmptyTextDrawsNothingAndLongTextIsCut) {
    font->Draw_Text_3D(view, 0, 0, -10, 0xFFFFFFFF, 1, 1, "%s", "");
    font->Draw_Text(view, 0, 0, -10, 0xFFFFFFFF, 1, 1, "%s", "");
    EXPECT_TRUE(recording->Polygons.empty());
    // The texture is not selected either, so empty text is turned away before any drawing state
    // changes.
    EXPECT_EQ(recording->Set_Texture_Calls, 0);
    // 600 characters exceed what the formatted text may hold, and 511 of them are drawn.
    const std::string long_text(600, 'A');
    font->Draw_Text(view, 0, 0, -10, 0xFFFFFFFF, 0.01f, 0.01f, "%s", long_text.c_str());
    EXPECT_EQ(recording->Polygons.size(), 511u);
}

TEST_F(Font_Layout, CameraSpaceTextRunsLeftToRightInCharacterQuads) {
    Matrix_4x3 eye;  // the eye at x = 2
    eye.m[3][0] = 2;
    view->Set_View_Matrix(eye);
    font->Draw_Text(view, 3, 1, -8, 0xFF20C0E0, 0.5f, 0.75f, "%d%s", 7, "AB");
    ASSERT_EQ(recording->Polygons.size(), 3u);
    EXPECT_EQ(recording->Set_Texture_Calls, 1);
    const Glyph_Record* glyphs[3] = {&font->Glyphs['7'], &font->Glyphs['A'], &font->Glyphs['B']};
    for (int i = 0; i < 3; ++i) {
        const Recorded_Polygon& p = recording->Polygons[i];
        EXPECT_EQ(p.Kind, 0);
        EXPECT_EQ(p.Render_Flags, RENDER_FLAGS_TEXT);
        // World x = 3 is 1 in camera space with the eye at 2. Reading order runs towards smaller
        // x: the three quads span 1 to 0.5, 0.5 to 0 and 0 to -0.5. Each is one scale unit wide,
        // with no use of the glyph's offsets or advance.
        const float right = 1 - 0.5f * i, left = right - 0.5f;
        const float x[4] = {right, left, left, right}, y[4] = {1.75f, 1.75f, 1, 1};
        const Glyph_Record& g = *glyphs[i];
        const float u[4] = {g.Left_U, g.Right_U, g.Right_U, g.Left_U};
        const float v[4] = {g.Top_V, g.Top_V, g.Bottom_V, g.Bottom_V};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(p.Vertices[k].x, x[k]);
            EXPECT_FLOAT_EQ(p.Vertices[k].y, y[k]);
            EXPECT_FLOAT_EQ(p.Vertices[k].z, -8);
            EXPECT_EQ(p.Vertices[k].uv[0], u[k]);
            EXPECT_EQ(p.Vertices[k].uv[1], v[k]);
            EXPECT_EQ(p.Vertices[k].specular, 0xFF000000u);
        }
    }
}

TEST_F(Font_Layout, AFullyVisibleGlyphReachesTheDeviceOnce) {
    font->Draw_Text_3D(view, 0, 0, -10, 0xFFFFFFFF, 1, 1, "AB");
    Start();
    recording->End_Scene();
    ASSERT_EQ(Dx_Recorded_Draws().size(), 1u);
    // Two quads share one draw call: the second repeats the index pattern of the first shifted by
    // its four vertices.
    EXPECT_EQ(Dx_Recorded_Draws()[0].indices,
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(Dx_Recorded_Draws()[0].vertices.size(), 8 * sizeof(Vertex_32));
    // The scene was ended early to send the batch, so another is opened for TearDown to close.
    recording->Begin_Scene();
}

// A golden frame: a lit model (one frame of a hierarchy) with a screen label above it and a camera-space label beside it,
// in the sample font the editor ships (samples/textures, made by scripts/make-sample-font).
class Labelled_Model_Frame : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        const std::string textures = std::string(LS_TEST_DIR) + "/../../samples/textures/";
        Texture_Directory = new Directory_Cache(textures.c_str(), Load_Texture);
    }
    void TearDown() override {
        delete Texture_Directory;
        Texture_Directory = nullptr;
        View_Test::TearDown();
    }
};

TEST_F(Labelled_Model_Frame, ALitModelWithBothKindsOfLabel) {
    constexpr int W = 160, H = 120;
    // The viewport corners are inclusive, hence the minus one for an area of 160 by 120 pixels.
    ASSERT_EQ(view->Set_Viewport_Offset(0, 0, W - 1, H - 1), 0);
    Set_Linear_Fog(50, 100);
    view->Set_Sun(0.25, 0.9, 0.3, 1.0, 0.6, 255, 230, 200);
    Matrix_4x3 eye;
    eye.Set_Frame(Vector_3D(2.6, 2.0, 3.4), Vector_3D(2.6, 2.0, 3.4), Vector_3D(0, 1, 0));
    view->Set_View_Matrix(eye);

    auto* material = new Material;
    Mesh* box = test_support::Make_Box_Mesh(material, 1);
    box->Mesh_Flags = MESH_SINGLE_MATERIAL;
    // A model of one frame, drawn through the frame hierarchy as every model is.
    Model_Node* tree = test_support::Make_Node("model", box);
    auto* model = new Hierarchy_Object("model");
    model->Build(tree);
    Font* font = new Font("font.tga", 16, 16, 256);
    // A full count shows that the sample metrics were found. Without them the labels would have no
    // texture cells, and the image comparison would fail with less to go on.
    ASSERT_EQ(font->Glyph_Count, 256);

    D3DRECT all{0, 0, 640, 480};
    // Colour and depth are cleared over the whole target before the scene begins, so nothing drawn
    // earlier can show through or hide the model.
    D3D_Viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    view->Begin_Scene();
    EXPECT_EQ(model->Draw(&Identity_Matrix, view), 1);
    font->Draw_Text_3D(view, -0.9, 1.5, 0, 0xFFFFE060, 0.5f, 0.5f, "Walker %d", 12);
    font->Draw_Text(view, 0.9, -1.4, 1.2, 0xFF60FF60, 0.6f, 0.8f, "HQ");
    view->End_Scene();
    ASSERT_EQ(device->Present(), 1);
    const Headless_Frame& shown = (*ui)->Last_Frame();
    // Just the top left W by H pixels are compared. The shown frame may be wider, so its own width
    // is passed as the length of a row, and an empty result means that the images match.
    EXPECT_EQ(test_support::Compare_Pixels_With_Golden(
                  std::string(LS_TEST_DIR) + "/view_golden/labelled_model.png", shown.pixels.data(),
                  W, H, shown.width),
              "");
    font->Release();
    model->Release();
    // The tree holds the box's reference, so freeing it is what gives the mesh up and the box has
    // no release of its own here.
    Free_Model_Tree(tree);
    material->Release();
}

}  // namespace
