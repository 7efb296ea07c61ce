// Named pieces of 3-D curves that chain to a previous and a next piece with a chosen kind of
// continuity: cubic Bezier segments (the editor's paths) and the jittered kind whose inner
// points carry random offsets (lightning bolts, missiles on a random spline). A segment writes
// and reads its own block of the text path records and reads its compiled token form.
#pragma once
#include <cstdint>
#include <cstdio>
#include "util/ref.h"
#include "util/stream_cursor.h"
#include "util/text_file.h"
#include "util/token_stream.h"
#include "util/vector_3d.h"

// Continuity kinds stored on both sides of a link.
enum Continuity_Kind : int32_t {
    CONTINUITY_POSITION = 0,   // the next segment starts where this one ends
    CONTINUITY_DIRECTION = 1,  // ... and its first handle keeps its length along our end direction
    CONTINUITY_FIRST_DERIVATIVE = 2,   // ... and its first handle mirrors our last one
    CONTINUITY_SECOND_DERIVATIVE = 3,  // ... and its second handle matches our curvature
};

// Handles moved by the direction rule are scaled to this length times the old handle length.
constexpr double CURVE_DIRECTION_LENGTH = 0.9999999;

class Curve_Segment : public Named_Object {
public:
    explicit Curve_Segment(const char* name);
    ~Curve_Segment() override;

    void Set_Continuity_Kind(int32_t kind) { Next_Kind = kind; }
    void Set_Previous_Continuity_Kind(int32_t kind) { Previous_Kind = kind; }
    // Store a pointer that already carries a reference taken for the link (null clears); the
    // reference of the link being replaced is released.
    void Set_Next(Curve_Segment* segment);
    void Set_Previous(Curve_Segment* segment);

    virtual void Set_Ends(const Vector_3D& start, const Vector_3D& end) = 0;
    virtual int Get_Control_Point_Count() const = 0;
    // The address of point i, 0 <= i < Get_Control_Point_Count().
    virtual Vector_3D* Get_Control_Point(int i) = 0;
    virtual Vector_3D Evaluate(double t) const = 0;
    // Links next after this segment with the kind (taking over the caller's reference to next)
    // and moves next's points by the kind's forward rule. Refused (nothing changes) for a null
    // next, one with fewer than 4 points, a kind above 3, or when this segment has a next.
    virtual void Link(Curve_Segment* next, int32_t kind) = 0;
    // Brings the whole chain after (before) this segment into line, in order.
    virtual void Apply_Continuity_Forward() = 0;
    virtual void Apply_Continuity_Backward() = 0;
    virtual void Apply_Continuity() = 0;
    // The "Bezier" block of a path record: 1, or 0 for a null file.
    virtual int Write(FILE* file) = 0;
    // The compiled block at the cursor up to its token 1: the bytes consumed (0 for null).
    virtual int Read_Tokens(Stream_Cursor* cursor) = 0;
    // Read, and append the compiled form to out: the bytes appended.
    virtual int Read_And_Compile(Text_File& file, Token_Stream& out) = 0;
    // The block after its "Bezier" keyword, up to its "}" or the end of the file; answers 0.
    virtual int Read(Text_File& file) = 0;
    // Moves the segment rigidly so that its first point lands on v.
    virtual void Translate(const Vector_3D& v) = 0;
    // Clear this side of a link only; the partner keeps its own until unlinked too.
    virtual void Unlink_Next();
    virtual void Unlink_Previous();

    int32_t Previous_Kind = 0;
    Curve_Segment* Previous = nullptr;  // one reference
    int32_t Next_Kind = 0;
    Curve_Segment* Next = nullptr;  // one reference
};

class Bezier_Segment : public Curve_Segment {
public:
    explicit Bezier_Segment(const char* name);

    // A straight segment with evenly spaced handles.
    void Set_Ends(const Vector_3D& start, const Vector_3D& end) override;
    int Get_Control_Point_Count() const override { return 4; }
    Vector_3D* Get_Control_Point(int i) override;
    // The Bernstein form; t is not clamped.
    Vector_3D Evaluate(double t) const override;
    void Link(Curve_Segment* next, int32_t kind) override;
    void Apply_Continuity_Forward() override;
    void Apply_Continuity_Backward() override;
    void Apply_Continuity() override;
    int Write(FILE* file) override;
    int Read_Tokens(Stream_Cursor* cursor) override;
    int Read_And_Compile(Text_File& file, Token_Stream& out) override;
    int Read(Text_File& file) override;
    void Translate(const Vector_3D& v) override;

    Vector_3D Points[4];  // P0 and P3 the ends, P1 and P2 the inner control points

private:
    int Read_Block(Text_File& file, Token_Stream* out);
};

// The jitter amplitude that Jittered_Segment::Set_Ends scales its random offsets by; the
// lightning effect sets it before it builds a bolt.
extern Vector_3D Jitter_Amplitude;

class Jittered_Segment : public Bezier_Segment {
public:
    Jittered_Segment();
    ~Jittered_Segment() override;

    // The straight segment with each inner point moved by (Rand() - 16383) x 0.00006103888
    // times Jitter_Amplitude (two successive random numbers).
    void Set_Ends(const Vector_3D& start, const Vector_3D& end) override;
    // The same point as the Bernstein form, by de Casteljau's repeated interpolation.
    Vector_3D Evaluate(double t) const override;

    // Flattens the segment into Out_Points as a jagged line: Depth times split in half, each
    // split point bent by -1, 0 or 1 times Jag_Scale along Jitter_Direction (the scale shrinking
    // by 0.9 a level), the pieces then sampled every 1 / Points_Per_Unit of their control
    // polygon. The first half gets half of Max_Points, the second what the first left. Answers
    // the points written (0 for a negative depth or no room).
    int Subdivide();
    // Samples one piece: P0 and the evenly spaced points after it, never the end point, which
    // starts the next piece. At most Max_Points points; answers how many (1 for a piece shorter
    // than one spacing).
    int Flatten_Segment();

    // The flattening's settings; the halves of a split inherit them.
    Vector_3D* Out_Points = nullptr;
    int32_t Max_Points = 0;
    int32_t Depth = 0;
    float Jag_Scale = 0;
    float Points_Per_Unit = 0;
    Vector_3D Jitter_Direction;
};

// (1-t)^3 p0 + 3 t (1-t)^2 p1 + 3 t^2 (1-t) p2 + t^3 p3.
double Bezier_Coordinate(double t, double p0, double p1, double p2, double p3);
// De Casteljau split of source at t into left and right (written through Get_Control_Point).
void Split_Segment(const Bezier_Segment& source, double t, Curve_Segment& left,
                   Curve_Segment& right);
void Split_Segment_Half(const Bezier_Segment& source, Curve_Segment& left, Curve_Segment& right);
// |P1 - P0| + |P2 - P1| + |P3 - P2|.
double Control_Polygon_Length(const Bezier_Segment& segment);
