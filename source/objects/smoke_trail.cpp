/*
 * Draws a ribbon of smoke behind a moving frame. Smoke_Trail::Update adds a segment from the last
 * pose to the present one, then ages the segments and drops those that have ended; Draw turns each
 * segment towards the camera and emits it as a four-cornered polygon. The segments point into the
 * trail's Template for rates and material, so the trail must outlive them. The Segments list holds
 * one reference to each, released as the segment leaves it.
 */
#include "objects/smoke_trail.h"

#include <algorithm>
#include <cmath>

#include "objects/geometry_helpers.h"
#include "render/d3d_view.h"
#include "render/material.h"
#include "render/render_batch.h"

namespace {

// The colour rates assume this many updates a second.
constexpr double UPDATES_PER_SECOND = 20.0;
constexpr uint32_t SMOKE_SPECULAR = 0xFF000000;
// A block with its own two triangles (RESERVE_OWN_TRIANGLES and the low flag the trail sets).
constexpr uint32_t SMOKE_RESERVE_FLAGS = RESERVE_OWN_TRIANGLES | 0x1;

uint8_t Channel_Byte(float channel) {
    const double rounded = std::nearbyint(double(channel));
    return uint8_t(std::clamp(rounded, 0.0, 255.0));
}

// Channel 3 goes into the top byte, then 0, 1 and 2: {255, 128, 0, 64} packs to 0x40FF8000.
uint32_t Pack(const float channels[4]) {
    return uint32_t(Channel_Byte(channels[3])) << 24 | uint32_t(Channel_Byte(channels[0])) << 16 |
           uint32_t(Channel_Byte(channels[1])) << 8 | Channel_Byte(channels[2]);
}

// The pose turned about its own z axis so that its x axis lies across the line of sight, then
// into camera space.
Matrix_4x3 Facing_Pose(const Matrix_4x3& pose, const Camera& view) {
    Matrix_4x3 frame = pose;
    const Vector_3D z(pose.m[2][0], pose.m[2][1], pose.m[2][2]);
    const Vector_3D to_eye = Vector_Subtract(view.Position, Translation_Of(pose));
    // Lying across both the trail's axis and the line to the eye, x shows the ribbon's full width
    // to the camera.
    const Vector_3D x = Scaled_To_Length(Cross(z, to_eye), UNIT_LENGTH);
    const Vector_3D y = Cross(x, z);
    frame.m[0][0] = x.x, frame.m[0][1] = x.y, frame.m[0][2] = x.z;
    frame.m[1][0] = y.x, frame.m[1][1] = y.y, frame.m[1][2] = y.z;
    Matrix_Multiply(frame, frame, view.World_To_Camera);
    return frame;
}

}  // namespace

Smoke_Params Default_Smoke_Params() {
    Smoke_Params params;
    params.Life = 4.0f;
    params.Width = 0.2f;
    params.Growth = 0.0f;
    std::fill(std::begin(params.Start_Colour), std::end(params.Start_Colour), 0xFF);
    std::fill(std::begin(params.End_Colour), std::end(params.End_Colour), 0xFF);
    return params;
}

Smoke_Trail_Segment::Smoke_Trail_Segment(const Smoke_Template* shape, const Matrix_4x3& start,
                                         const Matrix_4x3& end)
    : Template(shape), Start_Pose(start), End_Pose(end) {
    for (int i = 0; i < 4; ++i) Channels[i] = shape->Start_Colour[i];
    Half_Width = shape->Width;
    const Vector_3D a = Translation_Of(start), b = Translation_Of(end);
    Centre = Vector_3D((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    Radius = std::max(Vector_Subtract(b, a).Length(), double(Half_Width));
    const float w = shape->Width, g = shape->Growth;
    // Corners 0 and 3 lie on the start pose, 1 and 2 on the end pose. The start edge is older and
    // so begins one growth step wider: width 0.2 and growth 0.05 give 0.25, 0.2, -0.2, -0.25.
    const float x[4] = {w + g, w, -w, -(w + g)};
    const uint32_t colour = Pack(Channels);
    for (int i = 0; i < 4; ++i) {
        Vertex_32& v = Vertices[i];
        v.x = x[i];
        v.diffuse = colour;
        v.specular = SMOKE_SPECULAR;
        v.uv[0] = shape->UV_Rect ? (*shape->UV_Rect)[i][0] : 0;
        v.uv[1] = shape->UV_Rect ? (*shape->UV_Rect)[i][1] : 0;
    }
}

void Smoke_Trail_Segment::Update(double time_step) {
    // The segment ends once channel 3 has left 0 to 255, tested before this update's change.
    // Fading from 255 by 3.1875, it reaches 0 at update 80, goes below at 81 and ends at 82. With
    // a zero rate it does not end by itself.
    if (Channels[3] > 255 || Channels[3] < 0) {
        Deactivate();
        return;
    }
    for (int i = 0; i < 4; ++i) Channels[i] += Template->Rates[i];
    const float growth = Template->Growth;
    Half_Width += growth;
    Radius = std::max(Radius, double(Half_Width));
    const auto spread = float(time_step * growth);
    Vertices[0].x += spread;
    Vertices[1].x += spread;
    Vertices[2].x -= spread;
    Vertices[3].x -= spread;
    // The end-pose edge takes the colour the start edge had: it lags one update behind.
    const uint32_t before = Vertices[0].diffuse, now = Pack(Channels);
    Vertices[1].diffuse = Vertices[2].diffuse = before;
    Vertices[0].diffuse = Vertices[3].diffuse = now;
}

void Smoke_Trail_Segment::Draw(D3D_View* view) {
    const double sphere[4] = {Centre.x, Centre.y, Centre.z, Radius};
    const int seen = view->Test_Sphere(sphere);
    if (seen == SPHERE_OUTSIDE) return;
    const Matrix_4x3 start = Facing_Pose(Start_Pose, *view);
    const Matrix_4x3 end = Facing_Pose(End_Pose, *view);
    view->Set_Texture(Template->Segment_Material, RENDER_FLAGS_SMOKE);
    void* block = nullptr;
    // The reserved block takes finished screen coordinates, worked out below, so only a segment
    // wholly inside the view uses it. Otherwise, or when no block is given, the camera-space
    // vertices go to Emit_Polygon.
    if (seen == SPHERE_INSIDE) block = view->Reserve(4, 2, SMOKE_RESERVE_FLAGS);
    const bool reserved = block != nullptr;
    auto* v = static_cast<Vertex_32*>(reserved ? block : view->Get_Write_Pointer());
    start.Transform_Vertices(&v[0], &Vertices[0], 1);
    end.Transform_Vertices(&v[1], &Vertices[1], 2);
    start.Transform_Vertices(&v[3], &Vertices[3], 1);
    if (!reserved) {
        view->Emit_Polygon(4, 0, 1);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        // Perspective by 1 / z: with Scale_X 400, Centre_X 320, x 1 and z 10, h is 0.1 and the
        // screen x is 320 - 40 = 280.
        const float h = 1 / v[i].z;
        v[i].z = h;
        v[i].x = view->Centre_X - h * view->Scale_X * v[i].x;
        v[i].y = view->Centre_Y - view->Scale_Y * v[i].y * h;
    }
    view->Add_Triangle(0, 1, 2);
    view->Add_Triangle(0, 2, 3);
    view->Emit_Polygon(4, 3, 1);
}

Smoke_Trail::Smoke_Trail(const Smoke_Params& params, const Smoke_Params& spare)
    : Hierarchy_Object(nullptr), Spare_Params(spare) {
    Set_Parameters(params);
}

Smoke_Trail::~Smoke_Trail() {
    for (void** item = Segments.First(); item; item = Segments.Next())
        static_cast<Smoke_Trail_Segment*>(*item)->Release();
    Segments.Clear();
    Release_Reference(Trail_Material);
}

// On a running trail, existing segments take the new rates, growth and material through Template,
// but keep the colours, width and texture coordinates they already have.
void Smoke_Trail::Set_Parameters(const Smoke_Params& params) {
    Params = params;
    Template.Life = params.Life;
    Template.Width = params.Width;
    Template.Growth = params.Growth;
    // A fade of no length happens in one update.
    const double updates = std::max(double(params.Life) * UPDATES_PER_SECOND, 1.0);
    for (int i = 0; i < 4; ++i) {
        Template.Start_Colour[i] = params.Start_Colour[i];
        // From 255 to 0 in 4 seconds this is -255 / 80 = -3.1875 per update, whatever the time
        // step.
        Template.Rates[i] =
            float((int(params.End_Colour[i]) - int(params.Start_Colour[i])) / updates);
    }
    Template.UV_Rect = params.UV_Rect;
    Release_Reference(Trail_Material);
    if (params.Texture_Name) {
        Trail_Material = new Material;
        Trail_Material->Set_Name(params.Texture_Name);
        Trail_Material->Set_Texture_File_Name(params.Texture_Name);
    }
    Template.Segment_Material = Trail_Material;
}

void Smoke_Trail::Update(double time_step) {
    const Matrix_4x3 pose = Matrix;
    // A segment needs two poses, so the first update only records one.
    if (First_Frame) {
        Last_Pose = pose;
        First_Frame = 0;
        return;
    }
    if (Emitting) {
        Segments.Append(new Smoke_Trail_Segment(&Template, Last_Pose, pose));
        if (++Live_Segments > SMOKE_TRAIL_MAX_SEGMENTS) {
            auto* oldest = static_cast<Smoke_Trail_Segment*>(Segments.Head->Item);
            Segments.Remove(oldest);
            oldest->Release();
            --Live_Segments;
        }
    }
    bool alive = false;
    for (void** item = Segments.First(); item; item = Segments.Next()) {
        auto* segment = static_cast<Smoke_Trail_Segment*>(*item);
        segment->Update(time_step);
        if (segment->Is_Active()) {
            alive = true;
        } else {
            Segments.Remove(segment);
            segment->Release();
            --Live_Segments;
        }
    }
    Last_Pose = pose;
    // With Emitting off, the trail lasts until its last segment has ended.
    if (!alive) Deactivate();
}

// The first parameter goes unused because the segments' poses are already in world space.
int Smoke_Trail::Draw(const Matrix_4x3*, D3D_View* view) {
    for (void** item = Segments.First(); item; item = Segments.Next())
        static_cast<Smoke_Trail_Segment*>(*item)->Draw(view);
    return 1;
}

bool Smoke_Trail::Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) {
    Draw(to_world, view);
    return true;
}

int Smoke_Trail::Segment_Count() const { return Live_Segments; }
