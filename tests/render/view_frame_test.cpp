// Frames drawn through the whole view path (sphere test, lighting, fog, clipping, batches,
// rasteriser), presented to the headless backend and compared with small golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/d3d_view.h"
#include "render/hierarchy_object.h"
#include "support/mesh_fixtures.h"
#include "support/raster_canvas.h"
#include "support/view_fixture.h"

namespace {

constexpr int FRAME_W = 160, FRAME_H = 120;

// A 16 x 16 checker of cream and orange with a red first row, in the texture's 5-6-5 format.
Texture* Checker_Texture() {
    auto* texture = new Texture(16, 16, 0, 0);
    Locked_Image* image = texture->Lock();
    auto* pixels = static_cast<uint16_t*>(image->Pixels);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels[y * image->Width + x] =
                y == 0 ? 0xF800 : ((x / 4 + y / 4) % 2 ? 0xFFF4 : 0xFC40);
    texture->Unlock();
    return texture;
}

class View_Frame : public test_support::View_Test {};

}  // namespace

TEST_F(View_Frame, LitFoggedTexturedCubeUnderATranslucentQuad) {
    ASSERT_EQ(view->Set_Viewport_Offset(0, 0, FRAME_W - 1, FRAME_H - 1), 0);
    Fog_Settings fog;
    fog.Start = 2.5f, fog.End = 6.5f, fog.Intensity = 1.0f;
    fog.Red = 0x60, fog.Green = 0x70, fog.Blue = 0x80, fog.Alpha = 0xFF;
    view->Set_Fog(fog);
    view->Set_Sun(0.25, 0.9, 0.3, 1.0, 0.6, 255, 240, 220);
    auto* lamp = new Point_Light("light", nullptr, 4.0f, 0);
    lamp->Set_Colour(255, 64, 0);
    lamp->Intensity = 0.6f;
    lamp->Matrix.m[3][0] = 2.5, lamp->Matrix.m[3][1] = 0.5, lamp->Matrix.m[3][2] = 0.5;
    view->Add_Light(lamp);
    Matrix_4x3 frame;
    frame.Set_Frame(Vector_3D(2.2, 1.7, 2.9), Vector_3D(2.2, 1.7, 2.9), Vector_3D(0, 1, 0));
    view->Set_View_Matrix(frame);

    Texture* texture = Checker_Texture();
    auto* material = new Material();
    material->Loaded_Texture = texture;
    material->Kind_Flags = MATERIAL_SIX;  // wrapped, as the materials of model files are
    // A model of one frame, drawn through the frame hierarchy as every model is.
    Model_Node* tree = test_support::Make_Node("cube", test_support::Make_Box_Mesh(material, 1));
    auto* cube = new Hierarchy_Object("cube");
    cube->Build(tree);

    D3DRECT all{0, 0, 640, 480};
    D3D_Viewport->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    view->Begin_Scene();
    // The translucent quad first: the batches still draw it over the finished cube.
    auto* quad = static_cast<Vertex_32*>(view->Set_Texture(nullptr, RENDER_ALPHA_BLEND));
    const float x0 = -0.2f, x1 = 0.9f, y0 = -0.3f, y1 = 0.5f, z = -2.0f;
    quad[0] = test_support::Vertex(x0, y0, z, 0, 0, 0x80FF2020);
    quad[1] = test_support::Vertex(x1, y0, z, 0, 0, 0x80FF2020);
    quad[2] = test_support::Vertex(x1, y1, z, 0, 0, 0x802020FF);
    quad[3] = test_support::Vertex(x0, y1, z, 0, 0, 0x802020FF);
    ASSERT_EQ(view->Emit_Polygon(4, 0, 1), 4);
    EXPECT_EQ(cube->Draw(cube->Get_Matrix(), view), 1);
    view->End_Scene();
    ASSERT_EQ(device->Present(), 1);

    const Headless_Frame& shown = (*ui)->Last_Frame();
    ASSERT_EQ(shown.width, 640);
    EXPECT_EQ(test_support::Compare_Pixels_With_Golden(
                  std::string(LS_TEST_DIR) + "/view_golden/lit_fogged_cube.png",
                  shown.pixels.data(), FRAME_W, FRAME_H, shown.width),
              "");
    EXPECT_EQ(view->Triangle_Count, 2 + 3 * 2);  // the quad and three faces of the cube
    cube->Release();
    Free_Model_Tree(tree);
    material->Release();
}
