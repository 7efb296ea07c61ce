// The camera's projection, viewports, frustum and sphere tests, the shared lights and the
// per-mesh lighting, and the fog table.
#include "render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"
#include "render/device_globals.h"
#include "render/mesh.h"

// Indexed by whole distance and filled by Set_Fog, with the alpha in the top byte: 255 is clear
// and 0 is full fog. The table is global, so the last Set_Fog call on any camera decides it.
uint32_t Fog_Alpha_Table[FOG_TABLE_SIZE];
uint8_t Colour_Product_Table[511 * 256];
Directional_Light* Sun_Light = nullptr;
Directional_Light* Night_Vision_Light = nullptr;
Camera* Main_Camera = nullptr;

namespace {

constexpr double LENGTH_0_9999999 = 0.9999999;
constexpr size_t SCRATCH_BYTES = 32768;

// Entry (a + 255) * 256 + b holds a * b / 256 rounded down, for a from -255 to 255. Negative
// products wrap to a byte: a = -1, b = 1 gives -1, stored as 255, so adding the entry modulo 256
// subtracts 1.
void Build_Colour_Product_Table() {
    for (int a = -255; a <= 255; ++a)
        for (int b = 0; b < 256; ++b)
            Colour_Product_Table[(a + 255) * 256 + b] =
                static_cast<uint8_t>(static_cast<int>(std::floor(a * b / 256.0)));
}

// A shared directional light: one more reference when it exists, else made by make.
template <class Make>
void Share_Light(Directional_Light*& light, Make make) {
    if (light) light->Add_Ref();
    else light = make();
}

// The pointer is cleared with the last reference, so that the next camera makes a new light
// instead of using a deleted one.
void Release_Shared(Directional_Light*& light) {
    if (light && light->Release() == 0) light = nullptr;
}

// The plane through the origin (or through point) with the normal, scaled to length 0.9999999.
void Set_Plane(double plane[4], const Vector_3D& normal, const Vector_3D& point) {
    // A normal of length zero gives a plane of zeros rather than a division by zero.
    const double length = normal.Length();
    const double scale = length > 0 ? LENGTH_0_9999999 / length : 0.0;
    plane[0] = normal.x * scale;
    plane[1] = normal.y * scale;
    plane[2] = normal.z * scale;
    plane[3] = -Vector_Dot(&normal, &point) * scale;
}

// Bit 0 when the sphere reaches behind the plane, bit 1 when it lies wholly behind it.
int Plane_Code(double s, double r) {
    // For r = 2, a signed distance s of 3 gives 0 (wholly in front), 1 gives 1 (crossing) and -3
    // gives 3 (wholly behind). A sphere that just touches the plane from the front still gives 0.
    return (std::signbit(s - r) ? 1 : 0) | (std::signbit(s + r) ? 2 : 0);
}

// Looks one entry past the rounded distance: 10 reads entry 11. The range tests come before the
// conversion to int, which could not represent infinity, NaN or very large distances.
uint32_t Fog_Entry_For_Distance(double distance) {
    int index;
    if (!(distance < FOG_TABLE_SIZE - 1)) index = FOG_TABLE_SIZE - 1;  // also infinity and NaN
    else if (distance < -1) index = 0;
    else
        index =
            std::clamp(static_cast<int>(Round_In_Mode_Small(distance)) + 1, 0, FOG_TABLE_SIZE - 1);
    return Fog_Alpha_Table[index];
}

}  // namespace

// The order of the steps matters. The sun must exist before the night vision light copies its
// direction; the distances, field of view, aspect and zoom must be set before Set_Viewport_Offset
// derives the frustum from them; and Set_View_Matrix needs the frustum corners that call leaves
// behind.
Camera::Camera(Graphic_Buffer* back_buffer, float near_distance, float far_distance,
               float field_of_view, float aspect, float zoom, int light_capacity,
               uint8_t light_flag)
    : Back_Buffer(back_buffer) {
    World_To_Camera.Set_Identity();
    Back_Buffer->Add_Ref();

    Light_Capacity = std::clamp(light_capacity, 128, 1024);
    Light_Flag = light_flag;
    Lights = new Light*[Light_Capacity]();
    Visible_Lights = new Light*[Light_Capacity]();

    Share_Light(Sun_Light, [this] {
        // Assigned here and not only through the return value, because Set_Sun writes through
        // Sun_Light.
        Sun_Light = new Directional_Light("Sun");
        Set_Sun(0.3, 1.0, -1.0, 1.0, 1.0, 255, 255, 255);
        return Sun_Light;
    });
    Share_Light(Night_Vision_Light, [] {
        auto* light = new Directional_Light("NightVision");
        light->Set_Colour(0, 255, 0);
        light->Set_Ambient(0.5);
        light->Set_Diffuse(0.2);
        light->Direction = Sun_Light->Direction;
        return light;
    });

    // Points ahead of the camera have negative z, so both distances are stored negative whatever
    // sign the caller used.
    Far = -std::clamp(std::fabs(far_distance), 100.0f, 1000.0f);
    Near = -std::clamp(std::fabs(near_distance), 0.2f, 10.0f);
    // In radians: the angle is held between 90 and 135 degrees, so Tan_Half_Fov lies between 1 and
    // about 2.41 and can be divided by.
    field_of_view = std::clamp(field_of_view, 1.5707964f, 2.3561945f);
    Tan_Half_Fov = static_cast<float>(std::tan(field_of_view / 2.0));
    Aspect = aspect;
    Zoom = std::clamp(zoom, 0.5f, 16.0f);
    Fog_Switch = Vertex_Fog_Flag;

    Full_Rect = Back_Buffer->Clip;
    View_Rect[0] = static_cast<float>(Full_Rect.left);
    View_Rect[1] = static_cast<float>(Full_Rect.top);
    View_Rect[2] = static_cast<float>(Full_Rect.right) + 0.55f;
    View_Rect[3] = static_cast<float>(Full_Rect.bottom) + 0.55f;
    Set_Viewport_Offset(Full_Rect.left, Full_Rect.top, Full_Rect.right, Full_Rect.bottom);
    Set_View_Matrix(Identity_Matrix);

    Build_Colour_Product_Table();

    Occlusion = new Occlusion_Bitmap();
    Occlusion_Scale_X = static_cast<float>(OCCLUSION_WIDTH) /
                        static_cast<float>(Full_Rect.right - Full_Rect.left + 1);
    Occlusion_Scale_Y =
        static_cast<float>(OCCLUSION_HEIGHT) / static_cast<float>(Back_Buffer->Image.Height);
}

// Gives back the references in Lights, the camera's share of the two global lights and the one on
// the back buffer. Visible_Lights only borrows pointers from Lights, so nothing is released for
// it.
Camera::~Camera() {
    for (int i = 0; i < Light_Count; ++i)
        if (Lights[i]) Lights[i]->Release();
    delete[] Lights;
    delete[] Visible_Lights;
    Release_Shared(Sun_Light);
    Release_Shared(Night_Vision_Light);
    Back_Buffer->Release();
    delete Occlusion;
}

// Default slots ------------------------------------------------------------------------------

int32_t Camera::Get_Texture_Memory() { return 0; }
void Camera::Clear(int red, int green, int blue) { Back_Buffer->Clear(red, green, blue); }
int Camera::Light_TL_Vertices(void*, const float*, const uint16_t*, uint32_t, double, double,
                              double, double, int) {
    return 0;
}
void Camera::Set_Pipeline_Mode(int) {}
int Camera::Get_Pipeline_Mode() { return 1; }
void* Camera::Reserve(int, int, uint32_t) { return nullptr; }
void Camera::Add_Triangle(int, int, int) {}

// Viewport and frustum -----------------------------------------------------------------------

int Camera::Clip_Viewport(int x0, int y0, int x1, int y1, Int_Rect& clipped) {
    // Sorting the corners lets callers name any two opposite ones. On a negative answer both
    // viewport setters return before they change anything.
    clipped = Int_Rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    return Clip_Rect(clipped, Full_Rect);
}

// Opens a window onto the full picture: centre and scale still come from the full width and the
// image height, so a smaller rectangle shows a cut-out, not a shrunken view. Set_Viewport_Offset
// instead fits the projection to the rectangle itself.
int Camera::Set_Viewport(int x0, int y0, int x1, int y1) {
    Int_Rect clipped;
    if (const int answer = Clip_Viewport(x0, y0, x1, y1, clipped); answer < 0) return answer;
    Offset_Mode = 0;
    Back_Buffer->Set_Clip_Rect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                               std::max(y0, y1));
    const Int_Rect& r = Back_Buffer->Clip;
    Origin_X = Origin_Y = 0;
    View_Rect[0] = static_cast<float>(r.left);
    View_Rect[1] = static_cast<float>(r.top);
    View_Rect[2] = static_cast<float>(r.right) + 0.55f;
    View_Rect[3] = static_cast<float>(r.bottom) + 0.55f;
    const float width = static_cast<float>(Full_Rect.right - Full_Rect.left + 1);
    const float height = static_cast<float>(Back_Buffer->Image.Height);
    Centre_X = width / 2;
    Centre_Y = height / 2;
    // With a width of 640, zoom 1 and a half-angle tangent of 1 this is 320. It must be set afresh
    // before each Update_Frustum, which expects it positive and leaves it negated.
    Scale_X = width * Zoom / 2 / Tan_Half_Fov;
    Scale_Y = -(Aspect * width * Zoom / 2 / Tan_Half_Fov);
    return Update_Frustum();
}

int Camera::Set_Viewport_Offset(int x0, int y0, int x1, int y1) {
    Int_Rect clipped;
    if (const int answer = Clip_Viewport(x0, y0, x1, y1, clipped); answer < 0) return answer;
    Offset_Mode = 1;
    Back_Buffer->Set_Clip_Rect(clipped.left, clipped.top, clipped.right, clipped.bottom);
    const Int_Rect& r = Back_Buffer->Clip;
    // Coordinates now count from the rectangle's own corner, so View_Rect starts at 0 and the
    // origin keeps where that corner lies in the buffer.
    Origin_X = r.left;
    Origin_Y = r.top;
    View_Rect[0] = 0;
    View_Rect[1] = 0;
    View_Rect[2] = static_cast<float>(r.right - r.left) + 0.55f;
    View_Rect[3] = static_cast<float>(r.bottom - r.top) + 0.55f;
    const float width = static_cast<float>(r.right - r.left + 1);
    const float height = static_cast<float>(r.bottom - r.top + 1);
    Centre_X = width / 2;
    Centre_Y = height / 2;
    Scale_X = width * Zoom / 2 / Tan_Half_Fov;
    Scale_Y = -(Aspect * width * Zoom / 2 / Tan_Half_Fov);
    return Update_Frustum();
}

// Derives the corners, the six inward-facing planes and the depth mapping from the viewport and
// scales just set. Corners 0 to 3 lie at the near distance and 4 to 7 at the far one, in the order
// left top, right top, right bottom, left bottom.
int Camera::Update_Frustum() {
    const double n = Near;
    // Zooming in moves the far plane out, to 1000 at most: a Far of -300 gives -600 at zoom 2 and
    // -1000 at zoom 4. Both values are negative, so max picks the nearer one.
    const double f = std::max(static_cast<double>(Far) * Zoom, -1000.0);
    // Drops the 0.55 added to the right and bottom edges: 639.55 becomes pixel 639 again.
    const double l = std::trunc(View_Rect[0]), t = std::trunc(View_Rect[1]),
                 r = std::trunc(View_Rect[2]), b = std::trunc(View_Rect[3]);
    // Screen points back to camera space through the projection they will be drawn with (scale x
    // is negated below): x = (X - centre x) * d / scale x, y = (Y - centre y) * -d / scale y.
    const double screen[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
    // With centre x 320, scale x 320 and d = -1, the left edge X = 0 gives x = (0 - 320) * -1 /
    // 320 = 1, so the left of the screen is positive x.
    for (int depth = 0; depth < 2; ++depth) {
        const double d = depth == 0 ? n : f;
        for (int i = 0; i < 4; ++i)
            Corners[depth * 4 + i] = Vector_3D((screen[i][0] - Centre_X) * d / Scale_X,
                                               (screen[i][1] - Centre_Y) * -d / Scale_Y, d);
    }

    // The side planes pass through the eye, so two far corners, taken as vectors from it, are
    // enough to span each. The near and far planes do not, and need a corner as their point.
    const Vector_3D origin;
    Vector_3D normal;
    Set_Plane(Planes[PLANE_LEFT], *Vector_Cross(&normal, &Corners[4], &Corners[7]), origin);
    Set_Plane(Planes[PLANE_RIGHT], *Vector_Cross(&normal, &Corners[5], &Corners[6]), origin);
    Set_Plane(Planes[PLANE_TOP], *Vector_Cross(&normal, &Corners[4], &Corners[5]), origin);
    Set_Plane(Planes[PLANE_BOTTOM], *Vector_Cross(&normal, &Corners[6], &Corners[7]), origin);
    Vector_3D across = Vector_Subtract(Corners[5], Corners[4]);
    Vector_3D down = Vector_Subtract(Corners[6], Corners[4]);
    Set_Plane(Planes[PLANE_FAR], *Vector_Cross(&normal, &across, &down), Corners[4]);
    across = Vector_Subtract(Corners[1], Corners[0]);
    down = Vector_Subtract(Corners[2], Corners[0]);
    Set_Plane(Planes[PLANE_NEAR], *Vector_Cross(&normal, &across, &down), Corners[0]);

    // The inside is the positive side: a point well inside the frustum decides each plane.
    Vector_3D inside;
    for (int i = 4; i < 8; ++i)
        inside =
            Vector_3D(inside.x + Corners[i].x, inside.y + Corners[i].y, inside.z + Corners[i].z);
    // The sum of four corners times 0.2 is 0.8 of the way to the far plane's centre. The clamps
    // keep the far plane at least 50 away and the near plane at most 10, so this point, at 40 or
    // more, lies between them.
    inside.Scale(0.2);
    for (double* plane : Planes)
        if (plane[0] * inside.x + plane[1] * inside.y + plane[2] * inside.z + plane[3] < 0)
            for (int k = 0; k < 4; ++k) plane[k] = -plane[k];

    // Drawing divides by the positive distance -z, while the corners above were divided by the
    // negative d. Negating the scale makes both agree: x = 1 at distance 1 lands on 320 - 320 = 0.
    Scale_X = -Scale_X;

    const double a = std::fabs(n), bb = std::fabs(f);
    // Taking depth as Depth_Scale + Depth_Offset / distance, this far value makes it run from
    // 2^-14 at the near plane to 1 - 2^-14 at the far one, a small margin inside 0 to 1. The
    // divisor stays positive because near is at least 0.2 and far at most 1000, and 1000 / 8192 is
    // about 0.12.
    const double f2 = a * bb * (1 - std::ldexp(1.0, -13)) / (a - bb * std::ldexp(1.0, -13));
    Depth_Scale = static_cast<float>(f2 / (f2 - a) + std::ldexp(1.0, -14));
    Depth_Offset = static_cast<float>(f2 * a / (a - f2));
    Depth_Bias = 0;
    return 0;
}

// Takes the camera's own frame in the world, with its position in the fourth row, and inverts it
// for World_To_Camera. The world far corners are computed from Corners here alone, so after a
// viewport change they follow at the next call.
void Camera::Set_View_Matrix(const Matrix_4x3& frame) {
    Position = Vector_3D(frame.m[3][0], frame.m[3][1], frame.m[3][2]);
    frame.Transform_Points(World_Far_Corners, Corners + 4, 4);
    frame.Rigid_Inverse(World_To_Camera);
}

// Leaves the centre in camera space in out, even for a sphere found to be outside. One plane with
// the sphere wholly behind it settles the answer; otherwise a single crossing is enough for
// SPHERE_CROSSING.
int Camera::Test_Sphere_At(const Vector_3D& centre, double radius, Vector_3D& out) const {
    World_To_Camera.Transform_Points(&out, &centre, 1);
    // The side planes use a radius a tenth larger, so spheres just past the screen edge still
    // count: with radius 10, a centre 10.5 behind the left plane is crossing, not outside.
    const double side_radius = radius * 1.1;
    int result = 0;
    for (int plane = PLANE_NEAR; plane >= PLANE_FAR; --plane) {
        const double* p = Planes[plane];
        // The near and far planes face along z, so their x and y terms are zero and can be left
        // out.
        const int code = Plane_Code(p[2] * out.z + p[3], radius);
        if (code == 3) return SPHERE_OUTSIDE;
        result |= code;
    }
    for (int plane = PLANE_LEFT; plane <= PLANE_BOTTOM; ++plane) {
        const double* p = Planes[plane];
        const int code = Plane_Code(p[0] * out.x + p[1] * out.y + p[2] * out.z + p[3], side_radius);
        if (code == 3) return SPHERE_OUTSIDE;
        result |= code;
    }
    return result ? SPHERE_CROSSING : SPHERE_INSIDE;
}

int Camera::Test_Sphere(const double sphere[4]) const {
    Vector_3D camera_centre;
    return Test_Sphere_At(Vector_3D(sphere[0], sphere[1], sphere[2]), sphere[3], camera_centre);
}

// Lights ---------------------------------------------------------------------------------------

void Camera::Add_Light(Light* light) {
    // The list takes over the caller's reference and does not add one of its own; Remove_Light or
    // the destructor releases it.
    if (!light) return;
    if (Light_Count >= Light_Capacity) {
        light->Release();  // the list is full: the reference handed over goes nowhere
        return;
    }
    for (int i = 0; i < Light_Count; ++i)
        if (!Lights[i]) {
            Lights[i] = light;
            return;
        }
    Lights[Light_Count++] = light;
}

void Camera::Remove_Light(Light* light) {
    for (int i = 0; i < Light_Count; ++i) {
        if (Lights[i] != light) continue;
        // The slot is emptied, not closed up, so the other lights keep their places and Add_Light
        // can fill the hole. The entry is cleared before Release, which may delete the light.
        Lights[i] = nullptr;
        if (i == Light_Count - 1) --Light_Count;
        light->Release();
        return;
    }
}

void Camera::Rebuild_Visible_Lights() {
    Visible_Count = 0;
    for (int i = 0; i < Light_Count; ++i) {
        Light* light = Lights[i];
        if (!light) continue;
        if (!light->Is_Active()) {
            Remove_Light(light);
            return;
        }
        // Only lights that reach the sphere around the camera with the far distance as radius are
        // kept for Light_Vertices.
        if (!light->Reaches_Sphere(Position.x, Position.y, Position.z, std::fabs(Far))) continue;
        Matrix_4x3 world;
        // A light that follows something takes its place from that object's world matrix,
        // otherwise from its own; the fourth row is the position.
        if (light->Followed) Followed_World_Matrix(light->Followed, world);
        else world = light->Matrix;
        light->World_Position = Vector_3D(world.m[3][0], world.m[3][1], world.m[3][2]);
        Visible_Lights[Visible_Count++] = light;
    }
}

// Needs Sun_Light to exist already. The direction is scaled to just under length 1, so (-1, 1, 1)
// becomes about (-0.577, 0.577, 0.577); a zero vector stays zero. The night vision light, if there
// is one, is turned the same way.
void Camera::Set_Sun(double ambient, double diffuse, double x, double y, double z, uint8_t red,
                     uint8_t green, uint8_t blue) {
    diffuse = std::clamp(diffuse, 0.1, 1.0);
    ambient = std::clamp(ambient, 0.0, 0.5);
    Sun_Light->Set_Colour(red, green, blue);
    Sun_Light->Set_Ambient(ambient);
    Sun_Light->Set_Diffuse(diffuse);
    Vector_3D direction(x, y, z);
    if (const double length = direction.Length(); length != 0)
        direction.Scale(LENGTH_0_9999999 / length);
    Sun_Light->Direction = direction;
    if (Night_Vision_Light) Night_Vision_Light->Direction = direction;
}

// Gives the direction as Set_Sun scaled it, not the vector the caller passed in.
void Camera::Get_Sun(double& ambient, double& diffuse, double& x, double& y, double& z,
                     uint8_t& red, uint8_t& green, uint8_t& blue) const {
    ambient = Sun_Light->Get_Ambient();
    diffuse = Sun_Light->Get_Diffuse();
    x = Sun_Light->Direction.x;
    y = Sun_Light->Direction.y;
    z = Sun_Light->Direction.z;
    red = Sun_Light->Red;
    green = Sun_Light->Green;
    blue = Sun_Light->Blue;
}

// Gives one accumulator per normal of the mesh, each with its packed colour filled in. The array
// belongs to the camera or the shared scratch area, so the caller must not free it and should use
// it before the next call overwrites it.
Light_Accumulator* Camera::Light_Vertices(const Mesh* mesh, const Matrix_4x3* to_world,
                                          const float eye[3], int per_vertex) {
    // Behind the transformed vertices (12 bytes each) and a gap of 32 of them; a mesh too large
    // for the scratch area gets a buffer of its own.
    const size_t offset = (static_cast<size_t>(mesh->Vertex_Count()) + 32) * 12;
    const size_t normals = static_cast<size_t>(mesh->Normal_Count());
    Light_Accumulator* accumulators;
    if (offset + normals * sizeof(Light_Accumulator) <= SCRATCH_BYTES) {
        accumulators = reinterpret_cast<Light_Accumulator*>(
            reinterpret_cast<uint8_t*>(Get_Scratch_Vertices()) + offset);
    } else {
        // Grows to the largest mesh met and is then reused, so later large meshes need no new
        // allocation.
        if (Large_Accumulators.size() < normals) Large_Accumulators.resize(normals);
        accumulators = Large_Accumulators.data();
    }

    Night_Vision_Flag = Night_Vision;
    // Night vision replaces the sun; the visible lights are added after it in either case.
    Light* first = Night_Vision ? Night_Vision_Light : Sun_Light;
    first->Light_Vertices(mesh, to_world, eye, accumulators, 0, Light_Flag, 1);
    for (int i = 0; i < Visible_Count; ++i)
        Visible_Lights[i]->Light_Vertices(mesh, to_world, eye, accumulators, 0, Light_Flag,
                                          static_cast<uint8_t>(per_vertex));

    // Clamping before rounding gives what rounding and then clamping gives, NaN going to 0.
    auto channel = [](float value) {
        return Round_Nonnegative_To_Int(Clamp_Not_NaN(static_cast<double>(value), 0.0, 255.0));
    };
    for (size_t i = 0; i < normals; ++i) {
        Light_Accumulator& a = accumulators[i];
        // Red 300, green 128 and blue -5 are clamped to 255, 128 and 0 and packed as 0xFFFF8000,
        // with alpha full.
        a.Set_Packed_Colour(0xFF000000u | static_cast<uint32_t>(channel(a.Red)) << 16 |
                            static_cast<uint32_t>(channel(a.Green)) << 8 |
                            static_cast<uint32_t>(channel(a.Blue)));
    }
    return accumulators;
}

// Fog ------------------------------------------------------------------------------------------

void Camera::Set_Fog(const Fog_Settings& fog) {
    Fog = fog;
    // Replaces whatever slope the caller passed. When Start equals End this divides by zero, but
    // the table then has no distance between the two and the ramp below is not reached.
    Fog.Slope = fog.Intensity / (fog.End - fog.Start);
    for (int i = 0; i < FOG_TABLE_SIZE; ++i) {
        const float distance = static_cast<float>(i);
        uint32_t entry;
        if (distance > Fog.End) {
            entry = 0;
        } else if (distance <= Fog.Start) {
            entry = 0xFF000000u;
        } else {
            // A ramp higher than 1 reaches full fog before the end; it never wraps past it.
            const double alpha = std::trunc((1 - (distance - Fog.Start) * Fog.Slope) * 255);
            entry = static_cast<uint32_t>(std::clamp(alpha, 0.0, 255.0)) << 24;
        }
        Fog_Alpha_Table[i] = entry;
    }
}

void Camera::Get_Fog(Fog_Settings& out) { out = Fog; }

// Takes a camera-space z, negative ahead of the camera, and turns it into a positive distance.
uint32_t Camera::Fog_Alpha(float z) { return Fog_Entry_For_Distance(-static_cast<double>(z)); }

// Takes the reciprocal of the distance: w = 0.25 means 4 and reads entry 5. A w of 0 gives
// infinity, which ends at the last entry.
uint32_t Camera::Fog_Alpha_W(float w) {
    return Fog_Entry_For_Distance(std::fabs(1.0 / static_cast<double>(w)));
}
