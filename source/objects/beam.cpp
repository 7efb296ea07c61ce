/*
 * Turns a projectile into a ray. Update sets the motion step to the whole reach, a hit flag or a
 * collision switches the beam to firing, and Draw_Frame hands the same motion step to
 * Draw_Beam_Quads. The quads are laid out in the muzzle's axes, turned into camera space and
 * emitted one by one. After Reset the step is zero and nothing is drawn until Update has set it
 * again.
 */
#include "objects/beam.h"

#include <cmath>

#include "objects/geometry_helpers.h"
#include "render/d3d_view.h"

namespace {

// What a beam without a description draws with.
const Beam_Description Plain_Beam = {
    float(BEAM_RADIUS), nullptr, nullptr, {0xFF, 0x00, 0x00, BEAM_PLAIN_COLOUR >> 24}};

// Alpha goes into the top byte, then red, green and blue: FF, 00, 00 with alpha 40 gives
// 0x40FF0000.
uint32_t Pack_Colour(const uint8_t colour[4], uint8_t alpha) {
    return uint32_t(alpha) << 24 | uint32_t(colour[0]) << 16 | uint32_t(colour[1]) << 8 | colour[2];
}

// The muzzle frame turned about its own z axis so that its y axis faces the eye.
Matrix_4x3 Facing_Frame(const Matrix_4x3& muzzle, const Vector_3D& eye) {
    Matrix_4x3 frame = muzzle;
    const Vector_3D z(frame.m[2][0], frame.m[2][1], frame.m[2][2]);
    const Vector_3D to_eye = Vector_Subtract(eye, Translation_Of(frame));
    // x is perpendicular to both the beam axis and the line to the eye, so a quad spanning x and z
    // shows its width to the camera. Crossing x with y gives the old z direction back, so the ray
    // keeps its aim.
    const Vector_3D x = Scaled_To_Length(Cross(z, to_eye), UNIT_LENGTH);
    const Vector_3D y = Scaled_To_Length(Cross(z, x), UNIT_LENGTH);
    const Vector_3D z2 = Scaled_To_Length(Cross(x, y), UNIT_LENGTH);
    const Vector_3D rows[3] = {x, y, z2};
    for (int r = 0; r < 3; ++r) {
        frame.m[r][0] = rows[r].x;
        frame.m[r][1] = rows[r].y;
        frame.m[r][2] = rows[r].z;
    }
    return frame;
}

}  // namespace

Beam::Beam(const char* model_name, Scene_Object* shooter, const Beam_Description* description)
    : Projectile(model_name, shooter), Description(description) {
    Local_Sphere[3] = BEAM_RADIUS;
}

void Beam::Update(double) {
    Motion_Matrix.m[3][2] = -BEAM_REACH;
    // Clearing the flag makes one hit count in one update only.
    if (Hit_Flag) {
        Firing = 1;
        Hit_Flag = 0;
    }
}

void Beam::Move(double) {}

void Beam::On_Collide(Scene_Object* other) {
    Deactivate();
    Firing = 1;
    Object_Hit = other;
}

bool Beam::Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) {
    if (!view || !to_world) return true;
    Draw_Beam_Quads(*to_world, Translation_Of(Motion_Matrix),
                    Description ? *Description : Plain_Beam,
                    Description ? RENDER_FLAGS_BEAM : RENDER_FLAGS_BEAM_PLAIN, view);
    return true;
}

void Draw_Beam_Quads(const Matrix_4x3& muzzle, const Vector_3D& reach, const Beam_Description& look,
                     uint32_t render_flags, D3D_View* view) {
    const double length = reach.Length();
    // One quad for each whole unit: a reach of 300 gives 300 quads, 2.7 gives 2 and less than 1
    // none. The return for zero quads also keeps a zero or non-finite length out of the division
    // below.
    const int quads = std::isfinite(length) && length < 1e6 ? int(length) : 0;
    if (quads == 0) return;
    const Vector_3D step = Scaled(reach, UNIT_LENGTH / length);
    const float w = look.Beam_Width;
    Matrix_4x3 to_camera = Facing_Frame(muzzle, view->Position);
    Matrix_Multiply(to_camera, to_camera, view->World_To_Camera);
    Vector_3D p;
    for (int i = 0; i < quads; ++i) {
        // Each quad starts where the one before it ended, so the chain has no gaps.
        const Vector_3D q = p;
        Vector_Add(&p, &p, &step);
        view->Set_Texture(look.Beam_Material, render_flags);
        // The sum is cut to a byte: 64 becomes 96 on an even quad, but 240 would wrap to 16.
        const uint8_t alpha = i % 2 == 0 ? uint8_t(look.Beam_Colour[3] + BEAM_BRIGHT_ALPHA_STEP)
                                         : look.Beam_Colour[3];
        const uint32_t colour = Pack_Colour(look.Beam_Colour, alpha);
        auto* v = static_cast<Vertex_32*>(view->Get_Write_Pointer());
        const Vector_3D corners[4] = {{-w, q.y, q.z}, {-w, p.y, p.z}, {w, p.y, p.z}, {w, q.y, q.z}};
        for (int k = 0; k < 4; ++k) {
            v[k] = Vertex_32{};
            v[k].x = float(corners[k].x);
            v[k].y = float(corners[k].y);
            v[k].z = float(corners[k].z);
            v[k].diffuse = colour;
            v[k].specular = 0xFF000000;
            v[k].uv[0] = look.Beam_Rect ? (*look.Beam_Rect)[k][0] : 0;
            v[k].uv[1] = look.Beam_Rect ? (*look.Beam_Rect)[k][1] : 0;
        }
        to_camera.Transform_Vertices(v, v, 4);
        view->Emit_Polygon(4, 0, 1);
    }
}

void Beam::Reset() {
    Motion_Matrix = Identity_Matrix;
    Firing = 0;
    Object_Hit = nullptr;
}

bool Beam::Is_Firing() { return Firing != 0; }

void Beam::Start() { Firing = 1; }

void Beam::Stop() { Firing = 0; }
