/*
 * Launches, turns and draws jagged bolts, each a curve over the four control points in Segment. A
 * launch sets the fields, places the points and draws random spin rates; Update then turns the
 * points in place, and Draw has Flatten make a point list from them and emits one quad per
 * neighbouring pair. Drawing changes the bolt too, as Flatten moves Seed on. A launch must come
 * first, since Spacing is 0 until then and Flatten divides by it.
 */
#include "objects/lightning_bolt.h"

#include "objects/geometry_helpers.h"
#include "platform/random.h"
#include "render/d3d_view.h"

namespace {

constexpr double SPIN_SCALE = 0.5;
// Rand() - 16383 times these gives about +-1 (straight bolts) and +-2 pi (arcs) before the
// spin scale.
constexpr double STRAIGHT_SPIN_FACTOR = 0.00006103888;
constexpr double ARC_SPIN_FACTOR = 0.0003835186;
// The strip's offset from the bolt's line: the half-width along one screen diagonal.
constexpr double DIAGONAL = 0.70710677;

Vector_3D Point_Times(const Matrix_4x3& m, const Vector_3D& p) {
    Vector_3D out;
    m.Transform_Points(&out, &p, 1);
    return out;
}

void Write_Vertex(Vertex_32& v, const Vector_3D& p, float u, float t, uint32_t colour) {
    v = Vertex_32{};
    v.x = float(p.x);
    v.y = float(p.y);
    v.z = float(p.z);
    v.diffuse = colour;
    v.specular = 0xFF000000;
    v.uv[0] = u;
    v.uv[1] = t;
}

}  // namespace

// Touches no globals: the result is a plain value that borrows the table and the material, so both
// must outlive its use.
Bolt_Draw_Settings Set_Bolt_Draw_Globals(const float* table, Material* material, float u0, float v0,
                                         float du, float dv) {
    Bolt_Draw_Settings settings;
    settings.U0 = u0;
    settings.V0 = v0;
    settings.U1 = u0 + du;
    settings.V1 = v0 + dv;
    settings.Colour = 0xFFFFFFFF;
    settings.Jitter_Table = table;
    settings.Bolt_Material = material;
    return settings;
}

void Random_Unit_Vector(Vector_3D& out) {
    const double x = Rand() - 16383;
    const double y = Rand() - 16383;
    const double z = Rand() - 16383;
    out = Scaled_To_Length(Vector_3D(x, y, z), UNIT_LENGTH);
}

void Fill_Jitter_Table(float* table, float amplitude) {
    for (int i = 0; i < JITTER_TABLE_SIZE; ++i)
        table[i] = float((2.0 * Rand() - RAND_MAX_15) * amplitude / RAND_MAX_15);
}

void Lightning_Bolt::Start_Fields(const Bolt_Shape& shape) {
    Active = 1;
    Life = float(double(Rand()) / RAND_MAX_15 * shape.Life_Range + shape.Life_Minimum);
    Age = 0;
    Spacing = shape.Spacing;
    Width = shape.Width;
    Jag_Scale = shape.Jag_Scale;
    Depth = shape.Depth;
    // A random start lets bolts that share one table shake differently.
    Seed = uint8_t(Rand());
    Jitter = shape.Jitter;
}

void Lightning_Bolt::Start(const Bolt_Shape& shape) {
    Start_Fields(shape);
    // Set before Set_Ends, which places the inner points from it.
    Jitter_Amplitude = Scaled(shape.Jitter, shape.Scale);
    Segment.Set_Ends(shape.Start, shape.End);
}

void Lightning_Bolt::Start_Arc(const Bolt_Shape& shape) {
    Start_Fields(shape);
    const Vector_3D d = Vector_Subtract(shape.End, shape.Start);
    Vector_3D* p = Segment.Points;
    p[0] = shape.Start;
    p[3] = shape.End;
    Vector_3D quarter = Scaled(d, 0.25), three_quarters = Scaled(d, 0.75);
    Vector_Add(&quarter, &quarter, &shape.Start);
    Vector_Add(&quarter, &quarter, &shape.Jitter);
    Vector_Add(&three_quarters, &three_quarters, &shape.Start);
    Vector_Add(&three_quarters, &three_quarters, &shape.Jitter);
    // Here Scale is a radius, not a bend factor. From (1, 0, 0) to (0, 1, 0) with no jitter and
    // Scale 1, the quarter point (0.75, 0.25, 0) has length 0.79 and is pushed out to about (0.95,
    // 0.32, 0). The ends are not rescaled, so they lie on the sphere only if the caller puts them
    // there.
    p[1] = Scaled_To_Length(quarter, shape.Scale);
    p[2] = Scaled_To_Length(three_quarters, shape.Scale);
}

void Lightning_Bolt::Draw_Spin(double k) {
    for (float& rate : Spin) rate = float((Rand() - 16383) * SPIN_SCALE * k);
}

void Lightning_Bolt::Launch_Straight(const Bolt_Shape& shape) {
    Start(shape);
    Start_Point = shape.Start;
    End = shape.End;
    Draw_Spin(STRAIGHT_SPIN_FACTOR);
}

void Lightning_Bolt::Launch_Arc(const Bolt_Shape& shape) {
    Start_Arc(shape);
    Start_Point = shape.Start;
    End = shape.End;
    Draw_Spin(ARC_SPIN_FACTOR);
}

void Lightning_Bolt::Update(const Matrix_4x3&, double time_step) {
    Age += float(time_step);
    if (Age > Life) Active = 0;
    Matrix_4x3 turn;
    turn.Set_Euler(time_step * Spin[1], time_step * Spin[0], time_step * Spin[2], Vector_3D());
    // The turn is written back, so it adds up from step to step. It is about the origin, not the
    // bolt's middle, and Jitter is not turned along.
    turn.Transform_Points(Segment.Points, Segment.Points, 4);
}

int Lightning_Bolt::Flatten(const Matrix_4x3& camera, Vector_3D* points, int max,
                            const float* jitter_table) {
    Jittered_Segment s;
    camera.Transform_Points(s.Points, Segment.Points, 4);
    s.Points_Per_Unit = 1 / Spacing;
    s.Jitter_Direction = Jitter;
    s.Out_Points = points;
    s.Max_Points = max;
    s.Depth = Depth;
    s.Jag_Scale = Jag_Scale;
    const int count = s.Subdivide();
    if (count < 1 || count > max) return 0;
    if (jitter_table)
        for (int i = 1; i <= count - 2; ++i) {
            // The end points are skipped so that the bolt stays attached at both ends. With Seed
            // 60, point 5 takes entry 65 % 64 = 1.
            const Vector_3D shake = Scaled(Jitter, jitter_table[(i + Seed) % JITTER_TABLE_SIZE]);
            Vector_Add(&points[i], &points[i], &shake);
        }
    // Next time each inner point takes the entry that lay two points further on. Seed wraps at
    // 256, a multiple of the 64 entries, so the wrap makes no jump.
    Seed = uint8_t(Seed + 2);
    return count;
}

void Lightning_Bolt::Draw(const Matrix_4x3& camera, D3D_View* view,
                          const Bolt_Draw_Settings& settings) {
    const Vector_3D a = Point_Times(camera, Segment.Points[0]);
    const Vector_3D z = Point_Times(camera, Segment.Points[3]);
    const Vector_3D d = Vector_Subtract(z, a);
    const double side = DIAGONAL * Width;
    // Picks the screen diagonal that crosses the bolt; the other could run along it and flatten
    // the strip to nothing. For d = (1, 1) and Width 0.1 the offset is about (-0.071, 0.071),
    // square to the bolt and 0.1 long. One offset serves the whole strip, so neighbouring quads
    // share an edge.
    const Vector_3D w = d.x * d.y >= 0 ? Vector_3D(-side, side, 0) : Vector_3D(side, side, 0);
    Vector_3D points[BOLT_MAX_POINTS];
    const int n = Flatten(camera, points, BOLT_MAX_POINTS, settings.Jitter_Table);
    view->Set_Texture(settings.Bolt_Material, RENDER_FLAGS_BOLT);
    for (int i = 0; i + 1 < n; ++i) {
        Vector_3D p0 = points[i], p1 = points[i + 1];
        Vector_3D p0_plus, p1_plus;
        Vector_Add(&p0_plus, &p0, &w);
        Vector_Add(&p1_plus, &p1, &w);
        auto* v = static_cast<Vertex_32*>(view->Get_Write_Pointer());
        // The corners run round the quad, and each quad shows the whole texture rectangle, V0 at
        // p0 and V1 at p1.
        Write_Vertex(v[0], p0_plus, settings.U0, settings.V0, settings.Colour);
        Write_Vertex(v[1], Vector_Subtract(p0, w), settings.U1, settings.V0, settings.Colour);
        Write_Vertex(v[2], Vector_Subtract(p1, w), settings.U1, settings.V1, settings.Colour);
        Write_Vertex(v[3], p1_plus, settings.U0, settings.V1, settings.Colour);
        view->Emit_Polygon(4, 0, 1);
    }
}
