/*
 * Builds, joins, stores and samples cubic curve pieces that form a doubly linked chain. Link
 * stores both directions and fits the new neighbour; the Apply_Continuity calls later carry one
 * segment's points along the chain. Text blocks pass through Read_Block, which can append a
 * compiled form as it parses, and Read_Tokens reads that form back. Each link holds a reference,
 * so two linked segments keep each other alive until they are unlinked.
 */
#include "render/curve_segment.h"

#include <string>

#include "platform/format.h"
#include "platform/random.h"
#include "util/keyword_tables.h"

Vector_3D Jitter_Amplitude;

namespace {

constexpr Keyword_Token END_OF_FILE = 0;  // what the tokenizer answers at the end of the file

const Keyword_Table& Path_Keyword_Table() {
    static const Keyword_Table table(Path_Keywords);
    return table;
}

Vector_3D Add(const Vector_3D& a, const Vector_3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector_3D Times(const Vector_3D& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
Vector_3D Lerp(const Vector_3D& a, const Vector_3D& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
Vector_3D Midpoint(const Vector_3D& a, const Vector_3D& b) {
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5};
}

// The direction of handle scaled to CURVE_DIRECTION_LENGTH times length (zero stays zero).
Vector_3D Direction_Of_Length(Vector_3D handle, double length) {
    double handle_length = handle.Length();
    if (handle_length != 0) handle.Scale(CURVE_DIRECTION_LENGTH / handle_length);
    handle.Scale(length);
    return handle;
}

// Moves the points of b so that it continues a (whose points are given) by the kind.
void Continue_Forward(const Vector_3D* a, Curve_Segment& b, int32_t kind) {
    Vector_3D& b0 = *b.Get_Control_Point(0);
    Vector_3D& b1 = *b.Get_Control_Point(1);
    Vector_3D& b2 = *b.Get_Control_Point(2);
    switch (kind) {
    case CONTINUITY_POSITION: b0 = a[3]; break;
    case CONTINUITY_DIRECTION: {
        // The length must be taken before b0 moves. With a2 = (2, 0, 0), a3 = (3, 0, 0), b0 = (5,
        // 0, 0) and b1 = (5, 4, 0) the old length is 4, so b1 lands at (6.9999996, 0, 0).
        Vector_3D d =
            Direction_Of_Length(Vector_Subtract(a[3], a[2]), Vector_Subtract(b1, b0).Length());
        b0 = a[3];
        b1 = Add(b0, d);
        break;
    }
    case CONTINUITY_FIRST_DERIVATIVE:
    case CONTINUITY_SECOND_DERIVATIVE:
        b0 = a[3];
        b1 = Add(b0, Vector_Subtract(a[3], a[2]));
        // The second derivatives at the joint agree when a1 - 2 a2 + a3 = b0 - 2 b1 + b2. With a1
        // = 1, a2 = 3, a3 = 4 on one axis, b0 is 4, b1 is 5 and b2 becomes 1 - 6 + 10 = 5; both
        // sides are then -1.
        if (kind == CONTINUITY_SECOND_DERIVATIVE)
            b2 = Add(Add(a[1], Times(a[2], -2)), Times(b1, 2));
        break;
    default: break;
    }
}

// The mirror: moves the points of a so that b (whose points are given) continues it.
void Continue_Backward(Curve_Segment& a, const Vector_3D* b, int32_t kind) {
    Vector_3D& a1 = *a.Get_Control_Point(1);
    Vector_3D& a2 = *a.Get_Control_Point(2);
    Vector_3D& a3 = *a.Get_Control_Point(3);
    switch (kind) {
    case CONTINUITY_POSITION: a3 = b[0]; break;
    case CONTINUITY_DIRECTION: {
        Vector_3D d =
            Direction_Of_Length(Vector_Subtract(b[1], b[0]), Vector_Subtract(a3, a2).Length());
        a3 = b[0];
        a2 = Vector_Subtract(a3, d);
        break;
    }
    case CONTINUITY_FIRST_DERIVATIVE:
    case CONTINUITY_SECOND_DERIVATIVE:
        a3 = b[0];
        a2 = Vector_Subtract(a3, Vector_Subtract(b[1], b[0]));
        if (kind == CONTINUITY_SECOND_DERIVATIVE)
            a1 = Add(Add(b[2], Times(b[1], -2)), Times(a2, 2));
        break;
    default: break;
    }
}

void Write_Points(Curve_Segment& target, const Vector_3D& p0, const Vector_3D& p1,
                  const Vector_3D& p2, const Vector_3D& p3) {
    *target.Get_Control_Point(0) = p0;
    *target.Get_Control_Point(1) = p1;
    *target.Get_Control_Point(2) = p2;
    *target.Get_Control_Point(3) = p3;
}

// The three floats of a "Control_Point:" value ("%f,%f,%f"); what does not parse stays 0.
Vector_3D Parse_Point(const std::string& value) {
    float x = 0, y = 0, z = 0;
    Text_File text(value.data(), value.size());
    text.Scan("%f,%f,%f", &x, &y, &z);
    return {x, y, z};
}

}  // namespace

// ---- Curve_Segment

Curve_Segment::Curve_Segment(const char* name) { Set_Name(name); }

Curve_Segment::~Curve_Segment() {
    Set_Previous(nullptr);
    Set_Next(nullptr);
    Previous_Kind = 0;
    Next_Kind = 0;
}

// Takes no reference of its own. The old one is released first, so storing the current neighbour
// again needs a fresh reference.
void Curve_Segment::Set_Next(Curve_Segment* segment) {
    if (Next) Next->Release();
    Next = segment;
}

void Curve_Segment::Set_Previous(Curve_Segment* segment) {
    if (Previous) Previous->Release();
    Previous = segment;
}

void Curve_Segment::Unlink_Next() {
    Next_Kind = 0;
    Set_Next(nullptr);
}

void Curve_Segment::Unlink_Previous() {
    Previous_Kind = 0;
    Set_Previous(nullptr);
}

// ---- Bezier_Segment

Bezier_Segment::Bezier_Segment(const char* name) : Curve_Segment(name) {}

// Handles at the thirds make Evaluate move evenly: ends 0 and 3 give points 0, 1, 2, 3, and t =
// 0.5 answers 1.5.
void Bezier_Segment::Set_Ends(const Vector_3D& start, const Vector_3D& end) {
    Vector_3D span = Vector_Subtract(end, start);
    Points[0] = start;
    Points[3] = end;
    Points[1] = Add(start, Times(span, 0.3333333333333333));
    Points[2] = Add(start, Times(span, 0.6666666666666666));
}

Vector_3D* Bezier_Segment::Get_Control_Point(int i) { return &Points[i]; }

Vector_3D Bezier_Segment::Evaluate(double t) const {
    const Vector_3D* p = Points;
    return {Bezier_Coordinate(t, p[0].x, p[1].x, p[2].x, p[3].x),
            Bezier_Coordinate(t, p[0].y, p[1].y, p[2].y, p[3].y),
            Bezier_Coordinate(t, p[0].z, p[1].z, p[2].z, p[3].z)};
}

void Bezier_Segment::Link(Curve_Segment* next, int32_t kind) {
    // The tests come before any change, so after a refusal the caller still owns its reference to
    // next.
    if (!next || next->Get_Control_Point_Count() < 4 || Next || kind > CONTINUITY_SECOND_DERIVATIVE)
        return;
    Next_Kind = kind;
    Next = next;
    next->Previous_Kind = kind;
    // The link back needs a new reference to this segment, because Set_Previous takes none; it
    // also releases any earlier predecessor of next.
    Add_Ref();
    next->Set_Previous(this);
    Continue_Forward(Points, *next, kind);
}

void Bezier_Segment::Apply_Continuity_Forward() {
    if (!Next) return;
    // The neighbour must move before the call goes on, since its new points shape the one after
    // it. Only a null Next ends the recursion, so the chain must not form a ring.
    Continue_Forward(Points, *Next, Next_Kind);
    Next->Apply_Continuity_Forward();
}

void Bezier_Segment::Apply_Continuity_Backward() {
    if (!Previous) return;
    Continue_Backward(*Previous, Points, Previous_Kind);
    Previous->Apply_Continuity_Backward();
}

// This segment is the anchor: the forward pass moves later segments, the backward pass earlier
// ones, and its own points stay.
void Bezier_Segment::Apply_Continuity() {
    Apply_Continuity_Forward();
    Apply_Continuity_Backward();
}

// Neighbours do not follow until a continuity call. On one axis, P0 = 1 and P1 = 2 moved to v = 5
// become 5 and 6.
void Bezier_Segment::Translate(const Vector_3D& v) {
    // From P3 down so that the old P0 serves all four.
    for (int i = 3; i >= 0; --i) Points[i] = Add(Vector_Subtract(Points[i], Points[0]), v);
}

int Bezier_Segment::Write(FILE* file) {
    if (!file) return 0;
    const Keyword_Table& table = Path_Keyword_Table();
    Format_File(file, "\t%s\n\t%s\n", table.Keyword_Text(PATH_TOKEN_BEZIER),
                table.Keyword_Text(PATH_TOKEN_OPEN_BRACE));
    Format_File(file, "\t\t%s\t%s\n", table.Keyword_Text(PATH_TOKEN_NAME), Name ? Name : "");
    // Points relative to P0: the path record places the segment at its own position.
    for (const Vector_3D& point : Points) {
        // P0 = 10 and P1 = 12 are written as 0 and 2, so a segment read back starts at the origin
        // until Translate places it.
        Vector_3D relative = Vector_Subtract(point, Points[0]);
        Format_File(file, "\t\t%s\t%6.6f,%6.6f,%6.6f\n",
                    table.Keyword_Text(PATH_TOKEN_CONTROL_POINT), relative.x, relative.y,
                    relative.z);
    }
    Format_File(file, "\t%s\n\n", table.Keyword_Text(PATH_TOKEN_CLOSE_BRACE));
    return 1;
}

int Bezier_Segment::Read_Block(Text_File& file, Token_Stream* out) {
    const Keyword_Table& table = Path_Keyword_Table();
    size_t start = out ? out->Size() : 0;
    int points_read = 0;
    for (;;) {
        Keyword_Token token = table.Next_Token(file);
        // The closing brace ends the block without being appended to out, while Read_Tokens stops
        // at TOKEN_CLOSE_BLOCK. An opening brace matches no branch below and is passed over.
        if (token == END_OF_FILE || token == PATH_TOKEN_CLOSE_BRACE) break;
        if (token == PATH_TOKEN_NAME) {
            std::string name = Keyword_Table::Read_Value(file);
            Set_Name(name.c_str());
            if (out) {
                out->Write_Int(PATH_TOKEN_NAME);
                out->Write_String(name.c_str());
            }
        } else if (token == PATH_TOKEN_CONTROL_POINT && points_read < Get_Control_Point_Count()) {
            Vector_3D point = Parse_Point(Keyword_Table::Read_Value(file));
            Points[points_read++] = point;
            if (out) {
                out->Write_Int(PATH_TOKEN_CONTROL_POINT);
                out->Write_Float(static_cast<float>(point.x));
                out->Write_Float(static_cast<float>(point.y));
                out->Write_Float(static_cast<float>(point.z));
            }
        }
    }
    return out ? static_cast<int>(out->Size() - start) : 0;
}

int Bezier_Segment::Read(Text_File& file) { return Read_Block(file, nullptr); }

int Bezier_Segment::Read_And_Compile(Text_File& file, Token_Stream& out) {
    return Read_Block(file, &out);
}

int Bezier_Segment::Read_Tokens(Stream_Cursor* cursor) {
    if (!cursor) return 0;
    const uint8_t* start = cursor->Position;
    int points_read = 0;
    while (cursor->Ok()) {
        int32_t token = Read_Int(*cursor);
        if (!cursor->Ok() || token == TOKEN_CLOSE_BLOCK) break;
        if (token == PATH_TOKEN_NAME) {
            const char* name = Read_String(*cursor);
            if (cursor->Ok()) Set_Name(name);
        } else if (token == PATH_TOKEN_CONTROL_POINT) {
            // Separate initialisers run in the order x, y, z, which function arguments would not
            // guarantee. A fifth point is still read, so that the cursor moves past it, but it is
            // not stored.
            float x = Read_Float(*cursor), y = Read_Float(*cursor), z = Read_Float(*cursor);
            if (cursor->Ok() && points_read < 4) Points[points_read++] = Vector_3D(x, y, z);
        }
    }
    return static_cast<int>(cursor->Position - start);
}

// ---- Jittered_Segment

Jittered_Segment::Jittered_Segment() : Bezier_Segment(nullptr) {}

Jittered_Segment::~Jittered_Segment() = default;

void Jittered_Segment::Set_Ends(const Vector_3D& start, const Vector_3D& end) {
    Bezier_Segment::Set_Ends(start, end);
    // A Rand() of 16383 gives 0, while 0 gives about -1 and 32766 about 1. Each factor scales all
    // three axes, so a point shifts along the line of Jitter_Amplitude.
    double a = (Rand() - 16383) * 0.00006103888;
    double b = (Rand() - 16383) * 0.00006103888;
    Points[1] = Add(Points[1], Times(Jitter_Amplitude, a));
    Points[2] = Add(Points[2], Times(Jitter_Amplitude, b));
}

Vector_3D Jittered_Segment::Evaluate(double t) const {
    Vector_3D ab = Lerp(Points[0], Points[1], t), bc = Lerp(Points[1], Points[2], t),
              cd = Lerp(Points[2], Points[3], t);
    return Lerp(Lerp(ab, bc, t), Lerp(bc, cd, t), t);
}

// ---- Free functions

double Bezier_Coordinate(double t, double p0, double p1, double p2, double p3) {
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so 0, 0, 8, 8 gives 4. At t = 0 the result
    // is p0, at t = 1 it is p3.
    double u = 1 - t;
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

void Split_Segment(const Bezier_Segment& source, double t, Curve_Segment& left,
                   Curve_Segment& right) {
    const Vector_3D* p = source.Points;
    // For 0, 0, 8, 8 at t = 0.5, a, b and c are 0, 4 and 8, ab and bc are 2 and 6, and m is 4. The
    // halves become 0, 0, 2, 4 and 4, 6, 8, 8, sharing m exactly.
    Vector_3D a = Lerp(p[0], p[1], t), b = Lerp(p[1], p[2], t), c = Lerp(p[2], p[3], t);
    Vector_3D ab = Lerp(a, b, t), bc = Lerp(b, c, t), m = Lerp(ab, bc, t);
    Vector_3D p0 = p[0], p3 = p[3];  // source may be one of the halves
    Write_Points(left, p0, a, ab, m);
    Write_Points(right, m, bc, c, p3);
}

void Split_Segment_Half(const Bezier_Segment& source, Curve_Segment& left, Curve_Segment& right) {
    const Vector_3D* p = source.Points;
    Vector_3D a = Midpoint(p[0], p[1]), b = Midpoint(p[1], p[2]), c = Midpoint(p[2], p[3]);
    Vector_3D ab = Midpoint(a, b), bc = Midpoint(b, c), m = Midpoint(ab, bc);
    // When left is the source, writing it replaces p[3] with m, so the old end must be saved for
    // right.
    Vector_3D p0 = p[0], p3 = p[3];
    Write_Points(left, p0, a, ab, m);
    Write_Points(right, m, bc, c, p3);
}

// The curve between t = 0 and 1 is never longer than this sum; a straight segment from
// Bezier_Segment::Set_Ends equals it, apart from rounding.
double Control_Polygon_Length(const Bezier_Segment& segment) {
    const Vector_3D* p = segment.Points;
    return Vector_Subtract(p[1], p[0]).Length() + Vector_Subtract(p[2], p[1]).Length() +
           Vector_Subtract(p[3], p[2]).Length();
}
