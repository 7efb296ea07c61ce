// One electric bolt: a cubic curve between two points that bends along a jitter direction,
// lives a short random time, spins slowly about its origin and is drawn as a jagged strip of
// additive textured quads (the curve halved a few times with bent split points, sampled evenly,
// and shaken by a table of jitter values that crawls along the bolt from frame to frame). The
// lightning effect keeps up to 32 around a struck object; the particle accelerator keeps 16 of
// its own for its charge and discharge.
#pragma once

#include <cstdint>

#include "render/curve_segment.h"
#include "util/matrix_4x3.h"
#include "util/vector_3d.h"

class D3D_View;
class Material;

constexpr int JITTER_TABLE_SIZE = 64;
// The most points one bolt is flattened into.
constexpr int BOLT_MAX_POINTS = 256;
// The bolt quads: alpha test and blend, no Z write, additive.
constexpr uint32_t RENDER_FLAGS_BOLT = 0x415;

// What every bolt of one drawing is drawn with: the texture rectangle, the colour, the jitter
// table and the material.
struct Bolt_Draw_Settings {
    float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
    uint32_t Colour = 0xFFFFFFFF;
    const float* Jitter_Table = nullptr;  // JITTER_TABLE_SIZE entries
    Material* Bolt_Material = nullptr;    // not counted
};

// The settings of a texture rectangle from (u0, v0) of size (du, dv), in white.
Bolt_Draw_Settings Set_Bolt_Draw_Globals(const float* table, Material* material, float u0, float v0,
                                         float du, float dv);
// Three values Rand() - 16383 scaled to length 0.9999999 (unchanged when all are 0).
void Random_Unit_Vector(Vector_3D& out);
// Entry i := (2 Rand() - 32767) x amplitude / 32767.
void Fill_Jitter_Table(float* table, float amplitude);

// The arguments of a bolt's start: its ends, the bend direction and its scale, the length per
// flattened point, the strip's half-width, the first bend scale and the number of halvings,
// and its life range.
struct Bolt_Shape {
    Vector_3D Start, End, Jitter;
    float Scale = 0, Spacing = 0, Width = 0, Jag_Scale = 0;
    int32_t Depth = 0;
    float Life_Minimum = 0, Life_Range = 0;
};

class Lightning_Bolt {
public:
    Lightning_Bolt() = default;
    Lightning_Bolt(const Lightning_Bolt&) = delete;
    Lightning_Bolt& operator=(const Lightning_Bolt&) = delete;

    // Active for Life_Minimum + Rand() / 32767 x Life_Range seconds; the segment runs from
    // Start to End with its inner points jittered by Jitter x Scale (Jittered_Segment::Set_Ends).
    void Start(const Bolt_Shape& shape);
    // As Start, but the inner points lie on the sphere of radius Scale around the origin, at a
    // quarter and three quarters of the way bent by Jitter: an arc around the origin.
    void Start_Arc(const Bolt_Shape& shape);
    // Start or Start_Arc, then spin rates of about +-0.5 (straight) or +-pi (arc) radians per
    // second about three axes.
    void Launch_Straight(const Bolt_Shape& shape);
    void Launch_Arc(const Bolt_Shape& shape);
    // Ages (inactive once the age passes the life), then turns the control points about the
    // origin by this step's spin. The matrix is not used.
    void Update(const Matrix_4x3& matrix, double time_step);
    // The strip through the view; camera: the bolt's frame to camera space.
    void Draw(const Matrix_4x3& camera, D3D_View* view, const Bolt_Draw_Settings& settings);
    // The jagged points in camera space (at most max): the count, 0 when none fit. The inner
    // points are shaken by the table, and the table's start moves on by 2.
    int Flatten(const Matrix_4x3& camera, Vector_3D* points, int max, const float* jitter_table);

    uint8_t Active = 0;
    float Life = -1.0f;
    float Age = 0;
    Jittered_Segment Segment;
    Vector_3D Jitter;  // the bend direction
    float Spacing = 0;
    float Width = 0;
    float Jag_Scale = 0;
    int32_t Depth = 0;
    uint8_t Seed = 0;            // where the jitter table starts along the bolt
    Vector_3D Start_Point, End;  // kept only
    float Spin[3] = {0, 0, 0};   // radians per second

private:
    // The fields both starts share.
    void Start_Fields(const Bolt_Shape& shape);
    void Draw_Spin(double k);
};
