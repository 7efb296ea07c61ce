// A ribbon left behind a moving object: every update adds a segment, a quad stretched from the
// object's previous pose to its current one and turned about its length to face the camera;
// each segment then widens and fades on its own until its alpha leaves 0..255, when the trail
// drops it. The trail stops when no segment is left. The editor's path brush previews a path
// with one; any scene object can drive one through Update and Draw.
#pragma once

#include <cstdint>

#include "render/hierarchy_object.h"
#include "render/polygon_pipeline.h"
#include "util/linked_list.h"
#include "util/matrix_4x3.h"
#include "util/ref.h"

class Material;

using Smoke_Texture_Rect = float[4][2];

// A trail's look. Colours are bytes 0..3 with byte 3 the alpha; a vertex colour packs them as
// byte 3 << 24 | byte 0 << 16 | byte 1 << 8 | byte 2.
struct Smoke_Params {
    float Life = 0;    // seconds of the colour fade, at 20 updates a second
    float Width = 0;   // half-width of a new segment
    float Growth = 0;  // widening per update (and per second at the outer edge)
    uint8_t Start_Colour[4] = {0, 0, 0, 0};
    uint8_t End_Colour[4] = {0, 0, 0, 0};
    const char* Texture_Name = nullptr;
    const Smoke_Texture_Rect* UV_Rect = nullptr;
};

// The editor's trail: white, 0.2 wide, fading over 4 seconds to the same white, untextured.
Smoke_Params Default_Smoke_Params();

// The segments' render flags: alpha test and blend, no Z write.
constexpr uint32_t RENDER_FLAGS_SMOKE = 0x15;
// A trail keeps at most this many segments; beyond it the oldest is dropped, so that a trail
// whose segments never fade (equal start and end alpha) does not grow without end.
constexpr int SMOKE_TRAIL_MAX_SEGMENTS = 1024;

// What all segments of one trail share.
struct Smoke_Template {
    float Life = 0, Width = 0, Growth = 0;
    uint8_t Start_Colour[4] = {0, 0, 0, 0};
    float Rates[4] = {0, 0, 0, 0};         // colour change per update
    Material* Segment_Material = nullptr;  // the trail's; not counted here
    const Smoke_Texture_Rect* UV_Rect = nullptr;
};

class Smoke_Trail_Segment : public Ref_Object {
public:
    // A quad from pose start to pose end in the template's start colour.
    Smoke_Trail_Segment(const Smoke_Template* shape, const Matrix_4x3& start,
                        const Matrix_4x3& end);

    // One update: the colour moves by the rates (not scaled by the time step), the segment
    // widens; inactive once its alpha has left 0..255.
    void Update(double time_step);
    // The quad through the view, unless its sphere lies outside.
    void Draw(D3D_View* view);

    const Smoke_Template* Template = nullptr;
    Vertex_32 Vertices[4] = {};  // V0, V3 at the start pose, V1, V2 at the end pose; local x
    float Spare = 0;
    float Channels[4] = {0, 0, 0, 0};
    float Half_Width = 0;
    Vector_3D Centre;
    double Radius = 0;
    Matrix_4x3 Start_Pose, End_Pose;
};

class Smoke_Trail : public Hierarchy_Object {
public:
    Smoke_Trail(const Smoke_Params& params, const Smoke_Params& spare);
    // Releases every segment and the material.
    ~Smoke_Trail() override;

    // Copies the parameters, rebuilds the template and its rates, and makes the material of
    // the texture name (none without one).
    void Set_Parameters(const Smoke_Params& params);

    // The first update records the pose; every later one adds a segment from the last pose to
    // the current one and ages all of them. With no live segment left the trail deactivates.
    void Update(double time_step) override;
    // Every segment through the view.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) override;

    int Segment_Count() const;

    Smoke_Params Params;
    Smoke_Params Spare_Params;  // kept only
    Smoke_Template Template;
    Material* Trail_Material = nullptr;  // one reference, or null
    Linked_List Segments;                // one reference per segment, oldest first
    Matrix_4x3 Last_Pose;
    uint8_t Enabled = 1;  // kept only
    uint8_t First_Frame = 1;
    uint8_t Emitting = 1;

private:
    int Live_Segments = 0;
};
