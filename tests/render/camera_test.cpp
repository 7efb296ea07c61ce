/*
 * Exercises the camera on a 640 by 480 buffer: clamping and shared lights, viewports and
 * projection, the frustum, fog, vertex lighting and the light list. Most tests build a local
 * Test_Camera, call its methods and compare its fields with numbers worked out by hand. Lights
 * take a fixed route: Add_Light hands them to the camera, Begin_Scene picks the visible ones, and
 * Light_Vertices then adds them to the shared Sun_Light. The two shared lights and the fog table
 * are globals, so the fixture checks after each test that the lights went away with the last
 * camera.
 */
#include "render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/rounding.h"
#include "render/mesh.h"
#include "render/hierarchy_object.h"
#include "support/mesh_fixtures.h"
#include "support/test_camera.h"

namespace {

using test_support::Test_Camera;

// Supplies the buffer. Cameras are locals of the test bodies and so are destroyed before TearDown
// runs, which is what lets it expect both shared lights to be null.
class Camera_Test : public ::testing::Test {
protected:
    void SetUp() override { buffer = test_support::Make_Camera_Buffer(); }
    void TearDown() override {
        buffer->Release();
        EXPECT_EQ(Sun_Light, nullptr) << "the last camera destroys the shared lights";
        EXPECT_EQ(Night_Vision_Light, nullptr);
    }
    Graphic_Buffer* buffer = nullptr;
};

// A lit mesh of one triangle with the given normals (all corners use normal 0).
std::unique_ptr<Mesh, void (*)(Mesh*)> Mesh_With_Normals(std::vector<Mesh_Point> normals,
                                                         Material* material = nullptr) {
    // The mesh is reference counted, so the pointer's deleter calls Release instead of delete.
    std::unique_ptr<Mesh, void (*)(Mesh*)> mesh(new Mesh(), [](Mesh* m) { m->Release(); });
    mesh->Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh->Normals = std::move(normals);
    auto* polygon = new Polygon();
    polygon->Allocate_Corners(3);
    // The corner's fields are vertex, normal and texture coordinate index.
    for (int i = 0; i < 3; ++i) polygon->Corners[i] = {uint16_t(i), 0, 0};
    // The pointer is stored here without an Add_Ref, so a caller that still needs the material
    // afterwards must hold a reference of its own.
    polygon->Surface = material;
    mesh->Append_Polygon(polygon);
    return mesh;
}

}  // namespace

TEST_F(Camera_Test, ConstructionClampsAndMakesTheSharedLights) {
    Test_Camera camera(buffer, 0.1f, 200.0f, 1.2f, 20.0f, 2000);
    // Distances are given as positive numbers and stored negated, because the camera looks down
    // -z. The near distance 0.1 is raised to 0.2, and the second camera below shows the upper
    // limits: 20 becomes 10, and a far distance of 5000 becomes 1000.
    EXPECT_FLOAT_EQ(camera.Near, -0.2f);
    EXPECT_FLOAT_EQ(camera.Far, -200.0f);
    // 1.2 radians is about 69 degrees; tan(90 / 2) is 1.
    EXPECT_FLOAT_EQ(camera.Tan_Half_Fov, 1.0f);  // below 90 degrees becomes 90
    EXPECT_FLOAT_EQ(camera.Zoom, 16.0f);
    EXPECT_EQ(camera.Light_Capacity, 1024);
    EXPECT_EQ(camera.Full_Rect, (Int_Rect{0, 0, 639, 479}));
    EXPECT_EQ(camera.Offset_Mode, 1);
    EXPECT_FLOAT_EQ(camera.Occlusion_Scale_X, 0.5f);
    EXPECT_FLOAT_EQ(camera.Occlusion_Scale_Y, 0.5f);

    ASSERT_NE(Sun_Light, nullptr);
    EXPECT_STREQ(Sun_Light->Name, "Sun");
    // 0.3 x 255. The night vision light below has 0.5 x 255 = 127.5 and 0.2 x 255 = 51, and no red
    // ambient part.
    EXPECT_FLOAT_EQ(Sun_Light->Ambient[0], 76.5f);
    EXPECT_FLOAT_EQ(Sun_Light->Diffuse[2], 255.0f);
    // Directions are normalised to a length of 0.9999999 rather than 1, which shows up in the
    // expected values throughout.
    const double unit = 0.9999999 / std::sqrt(3.0);
    EXPECT_DOUBLE_EQ(Sun_Light->Direction.x, -unit);
    EXPECT_DOUBLE_EQ(Sun_Light->Direction.y, unit);
    ASSERT_NE(Night_Vision_Light, nullptr);
    EXPECT_STREQ(Night_Vision_Light->Name, "NightVision");
    EXPECT_FLOAT_EQ(Night_Vision_Light->Ambient[1], 127.5f);
    EXPECT_FLOAT_EQ(Night_Vision_Light->Ambient[0], 0.0f);
    EXPECT_FLOAT_EQ(Night_Vision_Light->Diffuse[1], 51.0f);
    EXPECT_DOUBLE_EQ(Night_Vision_Light->Direction.z, unit);

    // A second camera shares them; the Sun's settings outlive the first camera.
    {
        Test_Camera second(buffer, 20.0f, 5000.0f, 3.0f);
        EXPECT_FLOAT_EQ(second.Near, -10.0f);
        EXPECT_FLOAT_EQ(second.Far, -1000.0f);
        // 3.0 radians is above the upper limit of 135 degrees, 2.3561945 radians.
        EXPECT_FLOAT_EQ(second.Tan_Half_Fov, static_cast<float>(std::tan(2.3561945f / 2.0)));
        EXPECT_EQ(Sun_Light->Get_Ref(), 2u);
        // The arguments are ambient, diffuse, direction and colour. The ambient 0.9 comes down to
        // 0.5, the diffuse 0.01 goes up to 0.1, and the direction (0, 2, 0) is normalised.
        second.Set_Sun(0.9, 0.01, 0, 2, 0, 10, 20, 30);
    }
    // Destroying the second camera gives back its reference, but the light and its new settings
    // stay for the first.
    EXPECT_EQ(Sun_Light->Get_Ref(), 1u);
    double ambient, diffuse, x, y, z;
    uint8_t r, g, b;
    camera.Get_Sun(ambient, diffuse, x, y, z, r, g, b);
    EXPECT_EQ(ambient, 0.5);  // clamped
    EXPECT_EQ(diffuse, 0.1);
    EXPECT_DOUBLE_EQ(y, 0.9999999);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    EXPECT_DOUBLE_EQ(Night_Vision_Light->Direction.y, 0.9999999);  // follows every Set_Sun
    camera.Set_Sun(0.3, 1.0, 0, 0, 0, 1, 1, 1);                    // zero stays zero
    EXPECT_EQ(Sun_Light->Direction.Length(), 0.0);
}

TEST_F(Camera_Test, ViewportsSetTheProjectionAndRefuseRectanglesOutside) {
    Test_Camera camera(buffer);
    // The whole buffer in offset mode: centre (320, 240), scale 320 at 90 degrees, negated.
    EXPECT_FLOAT_EQ(camera.Centre_X, 320.0f);
    EXPECT_FLOAT_EQ(camera.Centre_Y, 240.0f);
    EXPECT_FLOAT_EQ(camera.Scale_X, -320.0f);
    EXPECT_FLOAT_EQ(camera.Scale_Y, -320.0f);
    // The right and bottom edges are the last pixel plus 0.55: 639 + 0.55 here.
    EXPECT_FLOAT_EQ(camera.View_Rect[2], 639.55f);

    EXPECT_EQ(camera.Set_Viewport(100, 50, 299, 249), 0);
    // Kept to show that the same rectangle given with its corners swapped leads to the same view.
    const float forwards[4] = {camera.View_Rect[0], camera.View_Rect[1], camera.View_Rect[2],
                               camera.View_Rect[3]};
    EXPECT_EQ(camera.Set_Viewport(299, 249, 100, 50), 0);
    EXPECT_EQ(std::vector<float>(camera.View_Rect, camera.View_Rect + 4),
              std::vector<float>(forwards, forwards + 4));
    EXPECT_FLOAT_EQ(camera.View_Rect[0], 100.0f);
    EXPECT_FLOAT_EQ(camera.View_Rect[3], 249.55f);
    // A plain viewport keeps buffer coordinates and an origin of 0; it moves the clip rectangle
    // but not the centre of projection.
    EXPECT_EQ(camera.Offset_Mode, 0);
    EXPECT_EQ(camera.Origin_X, 0);
    EXPECT_FLOAT_EQ(camera.Centre_X, 320.0f);  // the projection still belongs to the buffer
    EXPECT_EQ(buffer->Clip, (Int_Rect{100, 50, 299, 249}));

    EXPECT_LT(camera.Set_Viewport(700, 10, 900, 20), 0);  // wholly outside: nothing changes
    EXPECT_EQ(camera.Offset_Mode, 0);
    EXPECT_FLOAT_EQ(camera.View_Rect[0], 100.0f);

    // A rectangle that only partly leaves the buffer is cut to it, not refused. The test asks just
    // for a result that is not negative.
    EXPECT_EQ(camera.Set_Viewport_Offset(-1, -1, 65535, 65535) >= 0, true);
    EXPECT_EQ(camera.Offset_Mode, 1);
    EXPECT_EQ(buffer->Clip, (Int_Rect{0, 0, 639, 479}));
    EXPECT_EQ(camera.Set_Viewport_Offset(320, 240, 639, 479), 0);
    EXPECT_EQ(camera.Origin_X, 320);
    EXPECT_EQ(camera.Origin_Y, 240);
    // In offset mode the view is measured from the origin, so it runs from 0 to 639 - 320 + 0.55 =
    // 319.55.
    EXPECT_FLOAT_EQ(camera.View_Rect[0], 0.0f);
    EXPECT_FLOAT_EQ(camera.View_Rect[2], 319.55f);
    // The view is now 320 pixels wide, so the centre is at 160, and at 90 degrees the scale is
    // half the width, negated.
    EXPECT_FLOAT_EQ(camera.Centre_X, 160.0f);
    EXPECT_FLOAT_EQ(camera.Scale_X, -160.0f);
}

TEST_F(Camera_Test, FrustumCornersPlanesAndDepth) {
    Test_Camera camera(buffer);
    // Near corners at z -0.2, far at -200; the top-left corner lies left (+x) and above (+y).
    EXPECT_DOUBLE_EQ(camera.Near_Z(), camera.Near);
    EXPECT_DOUBLE_EQ(camera.Far_Z(), -200.0);
    EXPECT_GT(camera.Corners[4].x, 0);
    EXPECT_GT(camera.Corners[4].y, 0);
    EXPECT_LT(camera.Corners[6].x, 0);
    EXPECT_LT(camera.Corners[6].y, 0);
    // At distance 200 and 90 degrees the half width is 200, and the half height is 200 x 480 / 640
    // = 150.
    EXPECT_DOUBLE_EQ(camera.Corners[4].x, 200.0);
    EXPECT_DOUBLE_EQ(camera.Corners[4].y, 150.0);
    for (const double* plane : camera.Planes) {
        EXPECT_NEAR(std::hypot(plane[0], plane[1], plane[2]), 0.9999999, 1e-12);
        // A point on the axis at z = -100 gives a positive value for each plane, so the plane
        // normals point into the frustum.
        EXPECT_GT(plane[0] * 0 + plane[1] * 0 + plane[2] * -100 + plane[3], 0);  // inside
    }
    const double near = 0.2, far = 200.0;
    // Depth is scale + offset / distance. It runs from 2^-14 at the near plane to 1 - 2^-14 at the
    // far plane, a small margin inside 0 to 1.
    EXPECT_NEAR(camera.Depth_Scale + camera.Depth_Offset / near, std::ldexp(1.0, -14), 1e-6);
    EXPECT_NEAR(camera.Depth_Scale + camera.Depth_Offset / far, 1 - std::ldexp(1.0, -14), 1e-6);
    EXPECT_EQ(camera.Depth_Bias, 0.0f);

    // A view matrix moves the world far corners and inverts the frame.
    Matrix_4x3 frame;
    frame.m[3][0] = 10, frame.m[3][1] = 5, frame.m[3][2] = -3;
    camera.Set_View_Matrix(frame);
    EXPECT_DOUBLE_EQ(camera.Position.x, 10.0);
    EXPECT_DOUBLE_EQ(camera.World_Far_Corners[0].x, camera.Corners[4].x + 10);
    // The frame has no rotation, so its inverse simply negates the translation: -3 becomes 3.
    EXPECT_DOUBLE_EQ(camera.World_To_Camera.m[3][2], 3.0);
}

TEST_F(Camera_Test, SpheresOnEachPlane) {
    Test_Camera camera(buffer);
    // From a point well inside, move along each plane's normal so that the centre's signed
    // distance to the plane is s; the radius is 1 (side planes test with 1.1).
    struct Case {
        double s;
        int side_answer, depth_answer;
    };
    const Case cases[] = {
        {3.0, SPHERE_INSIDE, SPHERE_INSIDE},
        {0.5, SPHERE_CROSSING, SPHERE_CROSSING},
        {0.0, SPHERE_CROSSING, SPHERE_CROSSING},
        {-1.05, SPHERE_CROSSING, SPHERE_OUTSIDE},  // a side plane still reaches 1.1
        {-1.2, SPHERE_OUTSIDE, SPHERE_OUTSIDE},
    };
    // Relies on the order of the plane constants: the four side planes come first, up to
    // PLANE_BOTTOM, followed by the depth planes.
    for (int plane = PLANE_LEFT; plane <= PLANE_NEAR; ++plane) {
        const double* p = camera.Planes[plane];
        // Starting on the axis keeps the other planes well away. Moving from z = -100 onto the
        // left plane ends near (50, 0, -50), where the half height is still 37.5, so the plane
        // under test decides the answer.
        const Vector_3D inside(0, 0, plane == PLANE_NEAR ? -5 : -100);
        const double s0 = p[0] * inside.x + p[1] * inside.y + p[2] * inside.z + p[3];
        // The squared length of a plane normal. A step of move along the normal changes the signed
        // distance by move times this, so the division below lands exactly on s.
        const double unit = 0.9999999 * 0.9999999;
        for (const Case& c : cases) {
            const double move = (c.s - s0) / unit;
            const double sphere[4] = {inside.x + p[0] * move, inside.y + p[1] * move,
                                      inside.z + p[2] * move, 1.0};
            const bool side = plane <= PLANE_BOTTOM;
            EXPECT_EQ(camera.Test_Sphere(sphere), side ? c.side_answer : c.depth_answer)
                << "plane " << plane << ", distance " << c.s;
        }
    }
    // The world-space centre goes through the view matrix; Test_Sphere_At hands it back.
    Matrix_4x3 frame;
    frame.m[3][2] = 50;
    camera.Set_View_Matrix(frame);
    Vector_3D out;
    // The camera stands at z = 50, so world z 45 is 5 in front of it, while z 60 below is 10
    // behind it.
    EXPECT_EQ(camera.Test_Sphere_At(Vector_3D(0, 0, 45), 1.0, out), SPHERE_INSIDE);
    EXPECT_DOUBLE_EQ(out.z, -5.0);
    EXPECT_EQ(camera.Test_Sphere_At(Vector_3D(0, 0, 60), 1.0, out), SPHERE_OUTSIDE);
}

TEST_F(Camera_Test, FogTableEntries) {
    Test_Camera camera(buffer);
    Fog_Settings fog;
    // The slope given here is ignored: Set_Fog works it out as 1 / (End - Start), and Get_Fog
    // returns that.
    fog.Start = 0, fog.End = 300, fog.Intensity = 1.0f, fog.Slope = 123;
    fog.Red = 10, fog.Alpha = 200;
    camera.Set_Fog(fog);
    Fog_Settings back;
    camera.Get_Fog(back);
    EXPECT_FLOAT_EQ(back.Slope, 1.0f / 300);
    EXPECT_EQ(back.Red, 10);
    struct Entry {
        int index;
        uint32_t value;
    };
    // An entry is 255 x (1 - index / 300), cut to a whole number and held in the top byte. Index
    // 150 gives 127.5, so 127, and index 299 gives 0.85, so 0.
    for (const Entry e : {Entry{0, 0xFF000000u}, Entry{150, 127u << 24}, Entry{151, 126u << 24},
                          Entry{299, 0u}, Entry{300, 0u}, Entry{301, 0u}, Entry{511, 0u}})
        EXPECT_EQ(Fog_Alpha_Table[e.index], e.value) << e.index;
    EXPECT_EQ(Fog_Alpha_Table[1], 254u << 24);  // trunc(254.15)

    {
        // The lookup follows the current rounding mode. The expected entries are one past the
        // rounded distance: downwards 150.4 becomes 150 and reads entry 151, while to nearest
        // 150.6 becomes 151 and reads entry 152.
        Rounding_Mode_Scope down(Rounding_Mode::Toward_Minus_Infinity);
        EXPECT_EQ(Camera::Fog_Alpha(-150.4f), Fog_Alpha_Table[151]);
        EXPECT_EQ(Camera::Fog_Alpha_W(1.0f / 150.4f), Fog_Alpha_Table[151]);
        EXPECT_EQ(Camera::Fog_Alpha(-0.5f), Fog_Alpha_Table[1]);
    }
    EXPECT_EQ(Camera::Fog_Alpha(-150.6f), Fog_Alpha_Table[152]);  // to nearest
    // Distances beyond the table read its ends.
    EXPECT_EQ(Camera::Fog_Alpha(-5000.0f), Fog_Alpha_Table[511]);
    EXPECT_EQ(Camera::Fog_Alpha(7.0f), Fog_Alpha_Table[0]);
    // A w of 0 stands for an infinite distance, which must read the last entry.
    EXPECT_EQ(Camera::Fog_Alpha_W(0.0f), Fog_Alpha_Table[511]);

    // End before start: everything above the end is fogged.
    fog.Start = 100, fog.End = 50;
    camera.Set_Fog(fog);
    EXPECT_EQ(Fog_Alpha_Table[50], 0xFF000000u);
    EXPECT_EQ(Fog_Alpha_Table[51], 0u);
    // A ramp higher than 1 reaches full fog early and stays there.
    fog.Start = 0, fog.End = 100, fog.Intensity = 2.0f;
    camera.Set_Fog(fog);
    // 255 x (1 - 2 x 0.25) = 127.5, so 127. At 75 the ramp would be 1.5 and is held at full fog.
    EXPECT_EQ(Fog_Alpha_Table[25], 127u << 24);
    EXPECT_EQ(Fog_Alpha_Table[75], 0u);
}

TEST_F(Camera_Test, PackedLightColours) {
    // The expected colours need rounding down: 76.5 must become 76 (0x4C) and 223.7 must become
    // 223 (0xDF).
    Rounding_Mode_Scope down(Rounding_Mode::Toward_Minus_Infinity);
    Test_Camera camera(buffer);
    const double unit = 1 / std::sqrt(3.0);
    auto white =
        Mesh_With_Normals({{1, -1, -1}, {0, 1, 0}, {float(-unit), float(unit), float(unit)}});
    const float eye[3] = {0, 0, 10};
    Light_Accumulator* lit = camera.Light_Vertices(white.get(), &Identity_Matrix, eye, 1);
    // The results lie in the camera's scratch area, after room for 3 + 32 entries of 12 bytes.
    // There is one result per normal, so lit[1] belongs to the second normal even though no corner
    // uses it.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(lit) - reinterpret_cast<uint8_t*>(camera.Scratch.data()),
              (3 + 32) * 12);
    EXPECT_EQ(lit[0].Packed_Colour(), 0xFF4C4C4Cu);  // facing away: the ambient 76.5
    EXPECT_EQ(lit[1].Packed_Colour(), 0xFFDFDFDFu);  // 255 / sqrt 3 + 76.5 = 223.7
    EXPECT_EQ(lit[2].Packed_Colour(), 0xFFFFFFFFu);  // clamped
    EXPECT_EQ(lit[1].Specular, 0u);

    auto* tinted = new Material();
    tinted->Diffuse[0] = 0.5f, tinted->Diffuse[2] = 0.25f;
    // This reference belongs to the test and is given back below, apart from whatever becomes of
    // the mesh's pointer.
    tinted->Add_Ref();
    auto mesh = Mesh_With_Normals({{0, 1, 0}}, tinted);
    lit = camera.Light_Vertices(mesh.get(), &Identity_Matrix, eye, 1);
    // The material scales the sun's part but not the ambient: red is 0.5 x 147.2 + 76.5 = 150.1.
    EXPECT_EQ(lit[0].Packed_Colour(), 0xFF96DF71u);  // 150.1, 223.7, 113.3
    tinted->Release();

    // A point light at (0, 5, 0) of radius 10 and intensity 0.2 over the normal (0, 1, 0), per
    // vertex: corners at distances 5, sqrt 26 and sqrt 26 add 0.51 (75 + 2 x 74 x 5 / sqrt 26)
    // = 112.26 to the ambient 76.5.
    auto* point = new Point_Light("light", nullptr, 10.0f, 0);
    point->Intensity = 0.2f;
    point->Matrix.m[3][1] = 5;
    camera.Add_Light(point);
    // Light_Vertices works from the visible lights chosen here, so this call has to come first.
    camera.Begin_Scene();
    ASSERT_EQ(camera.Visible_Count, 1);
    auto up = Mesh_With_Normals({{0, 1, 0}});
    Sun_Light->Direction = Vector_3D(0, -1, 0);  // ambient only
    lit = camera.Light_Vertices(up.get(), &Identity_Matrix, eye, 1);
    // The 75 and 74 are the squared radius less the squared distance, 100 - 25 and 100 - 26. The
    // three corners share normal 0, so their shares add up in one result: 112.26 + 76.5 = 188.76,
    // rounded down.
    EXPECT_EQ(lit[0].Packed_Colour(), 0xFFBCBCBCu);  // 188
}

TEST_F(Camera_Test, MeshesTooLargeForTheScratchAreaAreStillLit) {
    Test_Camera camera(buffer);
    // The normals face away from the sun, so even the last of the 3000 results must be the plain
    // ambient colour.
    std::vector<Mesh_Point> normals(3000, Mesh_Point{0, -1, 0});
    auto mesh = Mesh_With_Normals(normals);
    const float eye[3] = {0, 0, 10};
    Light_Accumulator* lit = camera.Light_Vertices(mesh.get(), &Identity_Matrix, eye, 1);
    EXPECT_EQ(lit[2999].Packed_Colour(), 0xFF4C4C4Cu);
}

TEST_F(Camera_Test, LightListSlots) {
    Test_Camera camera(buffer, 0.1f, 200.0f, 1.57f, 1.0f, 2000);
    std::vector<Point_Light*> lights;
    // One light more than the 1024 to which the requested capacity of 2000 is cut.
    for (int i = 0; i < 1025; ++i) {
        auto* light = new Point_Light("light", nullptr, 5.0f, 0);
        light->Add_Ref();  // the test keeps one to look at
        lights.push_back(light);
        camera.Add_Light(light);
    }
    EXPECT_EQ(camera.Light_Count, 1024);
    EXPECT_EQ(lights[1024]->Get_Ref(), 1u);  // refused: the reference handed over is dropped

    camera.Remove_Light(lights[1022]);
    // The slot emptied just before lies below the last entry and stays in the list as a null, so
    // the count goes from 1024 to 1023 and not to 1022.
    camera.Remove_Light(lights[1023]);  // the last entry: the count drops by one only
    EXPECT_EQ(camera.Light_Count, 1023);
    EXPECT_EQ(camera.Lights[1022], nullptr);
    camera.Remove_Light(lights[1024]);  // not in the list: ignored
    // Add_Light takes over a reference, and the refused light has just the test's own left, so
    // another is made for the camera.
    lights[1024]->Add_Ref();
    camera.Add_Light(lights[1024]);  // the first free slot below the count
    EXPECT_EQ(camera.Lights[1022], lights[1024]);
    EXPECT_EQ(lights[1023]->Get_Ref(), 1u);
    for (Point_Light* light : lights) light->Release();
}

TEST_F(Camera_Test, VisibleLightsFollowTheirFramesAndDropDeadOnes) {
    Test_Camera camera(buffer);
    Model_Node* tree = test_support::Make_Node("root", nullptr, test_support::Make_Node("lamp"));
    tree->Matrix.m[3][0] = 100;
    tree->Child->Matrix.m[3][0] = 5;
    tree->Child->Matrix.m[3][2] = -7;
    auto* root = new Hierarchy_Object("root");
    root->Build(tree);
    // The object was built from this tree but does not need it afterwards.
    Free_Model_Tree(tree);
    Hierarchy_Object* lamp = root->First_Child;

    // Reach is tested at the followed frame's own matrix, the position cached from its world one.
    auto* near = new Point_Light("near", lamp, 50.0f, 0);
    auto* far = new Point_Light("far", nullptr, 1.0f, 0);
    // With a radius of 1 at x = 1000 this light cannot touch the frustum, so it is missing from
    // the visible list.
    far->Matrix.m[3][0] = 1000;
    auto* dying_target = new Scene_Object("target", 0);
    auto* dying = new Point_Light("dying", dying_target, 50.0f, 0);
    auto* after = new Point_Light("after", nullptr, 50.0f, 0);
    camera.Add_Light(near);
    camera.Add_Light(far);
    camera.Add_Light(dying);
    camera.Add_Light(after);

    camera.Begin_Scene();
    ASSERT_EQ(camera.Visible_Count, 3);
    // The choice of matrix matters here: (5, 0, -7) is in view, whereas the world position (105,
    // 0, -7) lies about 98 / sqrt 2 = 69 outside the side plane, beyond the reach of 50.
    EXPECT_EQ(camera.Visible_Lights[0], near);
    EXPECT_DOUBLE_EQ(near->World_Position.x, 105.0);  // the frame's matrix times the root's
    EXPECT_DOUBLE_EQ(near->World_Position.z, -7.0);
    EXPECT_EQ(camera.Visible_Lights[1], dying);

    dying_target->Deactivate();
    // Begin_Scene drops the camera's reference to this light, so the test needs its own to look at
    // it afterwards.
    dying->Add_Ref();
    camera.Begin_Scene();  // stops at the dead light: "after" waits for the next frame
    EXPECT_EQ(camera.Visible_Count, 1);
    EXPECT_FALSE(dying->Ref_Object::Is_Active());
    EXPECT_EQ(dying->Get_Ref(), 1u);
    // The emptied slot stays as a null, and the next Begin_Scene passes over it to reach "after".
    EXPECT_EQ(camera.Lights[2], nullptr);
    camera.Begin_Scene();
    EXPECT_EQ(camera.Visible_Count, 2);
    EXPECT_EQ(camera.Visible_Lights[1], after);

    dying->Release();
    dying_target->Release();
    root->Release();
}
