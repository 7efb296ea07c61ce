// Frames drawn through the whole view path (sphere test, lighting, fog, clipping, batches,
// rasteriser), presented to the headless backend and compared with small golden images.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/d3d_view.h"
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

// The cube of edge 2 around the origin, four vertices per face so that each face has its own
// normal and texture coordinates (vertex index = normal index = coordinate index).
Mesh* Cube(Material* material) {
    const float axes[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };  // outward normal n, then t1 and t2 with t1 x t2 = n
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    std::vector<Mesh_Point> vertices, normals;
    std::vector<Texture_Coord> coords;
    for (const auto& face : axes)
        for (const auto& s : signs) {
            Mesh_Point p{};
            for (int c = 0; c < 3; ++c)
                (&p.x)[c] = face[0][c] + s[0] * face[1][c] + s[1] * face[2][c];
            vertices.push_back(p);
            normals.push_back({face[0][0], face[0][1], face[0][2]});
            coords.push_back({s[0] + 1, s[1] + 1});  // 0..2: the texture twice across
        }
    Mesh* mesh = test_support::Make_Mesh(vertices,
                                         {{0, 1, 2, 3},
                                          {4, 5, 6, 7},
                                          {8, 9, 10, 11},
                                          {12, 13, 14, 15},
                                          {16, 17, 18, 19},
                                          {20, 21, 22, 23}},
                                         material);
    mesh->Normals = normals;
    mesh->Texture_Coords[0] = coords;
    return mesh;
}

// Draws a lit mesh the way objects are drawn: sphere test, transform into the scratch area,
// lighting per normal, back faces skipped, fog per vertex from the camera-space depth.
void Draw_Lit_Mesh(D3D_View& view, const Mesh& mesh, const Matrix_4x3& to_world, Material* material,
                   uint32_t flags) {
    const double sphere[4] = {to_world.m[3][0], to_world.m[3][1], to_world.m[3][2], mesh.Radius};
    const int visibility = view.Test_Sphere(sphere);
    if (visibility == SPHERE_OUTSIDE) return;
    Matrix_4x3 to_camera, from_camera;
    Matrix_Multiply(to_camera, to_world, view.World_To_Camera);
    to_camera.Rigid_Inverse(from_camera);
    const float eye[3] = {float(from_camera.m[3][0]), float(from_camera.m[3][1]),
                          float(from_camera.m[3][2])};
    float* camera_points = view.Get_Scratch_Vertices();
    to_camera.Transform_Float_Points(camera_points, &mesh.Vertices[0].x, mesh.Vertex_Count());
    const Light_Accumulator* lit = view.Light_Vertices(&mesh, &to_world, eye, 1);
    for (const Polygon* polygon = mesh.Polygons; polygon; polygon = polygon->Next) {
        if (polygon->A * eye[0] + polygon->B * eye[1] + polygon->C * eye[2] + polygon->D <= 0)
            continue;
        auto* out = static_cast<Vertex_32*>(view.Set_Texture(material, flags));
        for (int k = 0; k < polygon->Corner_Count; ++k) {
            const Polygon_Corner& c = polygon->Corners[k];
            const float* p = camera_points + 3 * c.Vertex;
            const Texture_Coord& uv = mesh.Texture_Coords[0][c.Texture_Coord];
            out[k] = test_support::Vertex(
                p[0], p[1], p[2], uv.u, uv.v, lit[c.Normal].Packed_Colour(),
                view.Polygon_Fog ? Camera::Fog_Alpha(p[2]) : lit[c.Normal].Specular);
        }
        view.Emit_Polygon(polygon->Corner_Count, visibility == SPHERE_INSIDE ? 2 : 0, 1);
    }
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
    Mesh* cube = Cube(material);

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
    Draw_Lit_Mesh(*view, *cube, Identity_Matrix, material, RENDER_WRAP);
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
    material->Release();
}
