/*
 * Exercises cubic curve segments: evaluating and splitting them, linking them into chains whose
 * continuity rules move a neighbour's points, and taking them through their text and token forms.
 * Expected values are either worked out from the control points or reached by a second route, as
 * when each split half is compared with the source curve. Segments that get linked live on the
 * heap, because a link holds a reference on both of its ends, and one helper takes the chains
 * apart while checking the final counts. Segments that stay unlinked are plain locals.
 */
#include "render/curve_segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/random.h"
#include "support/temp_dir.h"
#include "util/keyword_tables.h"
#include "util/token_stream.h"

namespace {

// The default tolerance suits results of pure double arithmetic; callers comparing values that
// went through six-decimal text must pass a wider one. A failure is reported at the lines in here,
// so it does not show which call was wrong.
void Expect_Near(const Vector_3D& actual, const Vector_3D& expected, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The caller gets the segment with a single reference, so one Release after all links are gone
// brings the count to 0. Use this rather than a local for anything passed to Link.
Bezier_Segment* Segment(const char* name, Vector_3D p0, Vector_3D p1, Vector_3D p2, Vector_3D p3) {
    auto* segment = new Bezier_Segment(name);
    segment->Points[0] = p0, segment->Points[1] = p1, segment->Points[2] = p2,
    segment->Points[3] = p3;
    return segment;
}

// Unlinks both sides of every link and releases each segment once.
void Release_Chain(std::initializer_list<Curve_Segment*> segments) {
    // All links go in a first pass, before any segment is released; a neighbour still holding a
    // reference would keep the count above the expected 0.
    for (Curve_Segment* s : segments) s->Unlink_Next(), s->Unlink_Previous();
    for (Curve_Segment* s : segments) EXPECT_EQ(s->Release(), 0u);
}

// The file is closed before it is reopened, so buffered output has reached it by the time it is
// read.
std::string Written(Curve_Segment& segment) {
    test_support::Temp_Dir dir;
    std::string path = (dir.path() / "curve.txt").string();
    FILE* file = std::fopen(path.c_str(), "w");
    EXPECT_EQ(segment.Write(file), 1);
    std::fclose(file);
    FILE* in = std::fopen(path.c_str(), "r");
    std::string text;
    // The character is held in an int because EOF must stay distinct from every byte value.
    for (int c; (c = std::fgetc(in)) != EOF;) text += static_cast<char>(c);
    std::fclose(in);
    return text;
}

TEST(Curve_Segment, SetEndsMakesAStraightSegmentWithEvenHandles) {
    Bezier_Segment segment("a");
    segment.Set_Ends({0, 0, 0}, {3, 6, 9});
    Expect_Near(segment.Points[1], {1, 2, 3});
    Expect_Near(segment.Points[2], {2, 4, 6});
    Expect_Near(segment.Points[3], {3, 6, 9});
    EXPECT_EQ(segment.Get_Control_Point_Count(), 4);
    EXPECT_EQ(segment.Get_Control_Point(2), &segment.Points[2]);
}

TEST(Curve_Segment, EvaluationTableForBothForms) {
    Vector_3D p[4] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 8}};
    Bezier_Segment bezier("b");
    Jittered_Segment jittered;
    for (int i = 0; i < 4; ++i) bezier.Points[i] = jittered.Points[i] = p[i];
    struct Case {
        double t;
        Vector_3D expected;
    } cases[] = {
        {0, p[0]},
        {1, p[3]},
        // (P0 + 3 P1 + 3 P2 + P3) / 8
        {0.5, {(0 + 3 + 9 + 4) / 8.0, (0 + 6 + 6 + 0) / 8.0, (0 + 0 + 3 + 8) / 8.0}},
        // t = 0.25: weights 27/64, 27/64, 9/64, 1/64
        {0.25, {(27 * 1 + 9 * 3 + 4) / 64.0, (27 * 2 + 9 * 2) / 64.0, (9 * 1 + 8) / 64.0}},
    };
    // Both forms carry the same four points, so they must agree with the same table. P0 is the
    // origin, which is why its term is missing from the sums for 0.25.
    for (const Case& c : cases) {
        Expect_Near(bezier.Evaluate(c.t), c.expected);
        Expect_Near(jittered.Evaluate(c.t), c.expected);
    }
    // With only the last coordinate nonzero the polynomial is t cubed, so t = 2 gives 8; a clamped
    // t would give 1.
    EXPECT_DOUBLE_EQ(Bezier_Coordinate(2.0, 0, 0, 0, 1), 8.0);  // t is not clamped
}

TEST(Curve_Segment, JitteredSetEndsOffsetsTheInnerPointsBySeededRandomNumbers) {
    uint32_t saved = Rand_State();
    Srand(7);
    int r1 = Rand(), r2 = Rand();
    // Seeding again makes Set_Ends draw the same two numbers that were just taken as r1 and r2.
    Srand(7);
    Jitter_Amplitude = {1, 2, -4};
    Jittered_Segment segment;
    EXPECT_EQ(segment.Name, nullptr);
    segment.Set_Ends({0, 0, 0}, {3, 6, 9});
    // Each inner point uses one random number for all three axes, scaled per axis by the
    // amplitude. Here a is (61 - 16383) * 0.00006103888, about -0.9963, so Points[1] lands near
    // (0.0037, 0.0074, 6.985) instead of (1, 2, 3). The end points get no offset.
    double a = (r1 - 16383) * 0.00006103888, b = (r2 - 16383) * 0.00006103888;
    Expect_Near(segment.Points[0], {0, 0, 0});
    Expect_Near(segment.Points[1], {1 + a, 2 + 2 * a, 3 - 4 * a});
    Expect_Near(segment.Points[2], {2 + b, 4 + 2 * b, 6 - 4 * b});
    Expect_Near(segment.Points[3], {3, 6, 9});
    // The two numbers of a seed of 7 with the classic generator: 61 and 17422.
    EXPECT_EQ(r1, 61);
    EXPECT_EQ(r2, 17422);
    // Amplitude and generator state are shared with other tests. The amplitude goes back to zeros,
    // the generator to the state saved at the top.
    Jitter_Amplitude = {};
    Srand(saved);
}

TEST(Curve_Segment, SplitHalvesJoinWithContinuityAndMatchTheSource) {
    Bezier_Segment source("s");
    source.Points[0] = {0, 0, 0}, source.Points[1] = {1, 3, 0}, source.Points[2] = {4, 3, 2},
    source.Points[3] = {6, 0, 1};
    for (double t : {0.5, 0.3}) {
        Bezier_Segment left("l"), right("r");
        if (t == 0.5) Split_Segment_Half(source, left, right);
        else Split_Segment(source, t, left, right);
        Expect_Near(left.Points[0], source.Points[0]);
        Expect_Near(right.Points[3], source.Points[3]);
        Expect_Near(left.Points[3], source.Evaluate(t));
        Expect_Near(right.Points[0], left.Points[3]);
        // The handles at the join are collinear: tangent continuity.
        Vector_3D in = Vector_Subtract(left.Points[3], left.Points[2]);
        Vector_3D out = Vector_Subtract(right.Points[1], right.Points[0]);
        // Two components of the cross product are enough, because the x values 0, 1, 4, 6 only
        // rise and in.x therefore cannot be 0. Handle lengths are not compared: they differ when t
        // is not 0.5.
        EXPECT_NEAR(in.y * out.x - in.x * out.y, 0, 1e-12);
        EXPECT_NEAR(in.z * out.x - in.x * out.z, 0, 1e-12);
        for (double u : {0.0, 0.25, 0.5, 1.0}) {
            // The left half covers 0 to t of the source and the right half t to 1. For t = 0.3 and
            // u = 0.5 these are the source parameters 0.15 and 0.65.
            Expect_Near(left.Evaluate(u), source.Evaluate(u * t));
            Expect_Near(right.Evaluate(u), source.Evaluate(t + u * (1 - t)));
        }
    }
    Bezier_Segment half_left("l"), half_right("r"), at_left("l"), at_right("r");
    Split_Segment_Half(source, half_left, half_right);
    Split_Segment(source, 0.5, at_left, at_right);
    for (int i = 0; i < 4; ++i) Expect_Near(half_right.Points[i], at_right.Points[i]);
    // The sides of the control polygon are (1,3,0), (3,0,2) and (2,-3,-1).
    EXPECT_DOUBLE_EQ(Control_Polygon_Length(source),
                     std::sqrt(10.0) + std::sqrt(13.0) + std::sqrt(14.0));
}

TEST(Curve_Segment, LinkRulesPerKind) {
    Vector_3D a_points[4] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}};
    struct Case {
        int32_t kind;
        Vector_3D b0, b1, b2;
    } cases[] = {
        {CONTINUITY_POSITION, {3, 0, 0}, {10, 2, 0}, {11, 2, 0}},
        // handle length |(10,2,0)-(10,0,0)| = 2 along (1,-1,0)/sqrt 2, scaled by 0.9999999
        {CONTINUITY_DIRECTION,
         {3, 0, 0},
         {3 + 2 * 0.9999999 / std::sqrt(2.0), -2 * 0.9999999 / std::sqrt(2.0), 0},
         {11, 2, 0}},
        {CONTINUITY_FIRST_DERIVATIVE, {3, 0, 0}, {4, -1, 0}, {11, 2, 0}},
        // B.P2 = A.P1 - 2 A.P2 + 2 B.P1 = (1,1,0) - (4,2,0) + (8,-2,0)
        {CONTINUITY_SECOND_DERIVATIVE, {3, 0, 0}, {4, -1, 0}, {5, -3, 0}},
        {-1, {10, 0, 0}, {10, 2, 0}, {11, 2, 0}},  // linked, nothing moved
    };
    // Every row starts from the same a and b, and only b is moved to fit. The position rule moves
    // P0 alone and leaves the handle behind. The first derivative rule mirrors a's last handle:
    // (3,0,0) + ((3,0,0) - (2,1,0)) = (4,-1,0). No rule touches b's P3.
    for (const Case& c : cases) {
        Bezier_Segment* a = Segment("a", a_points[0], a_points[1], a_points[2], a_points[3]);
        Bezier_Segment* b = Segment("b", {10, 0, 0}, {10, 2, 0}, {11, 2, 0}, {12, 0, 0});
        b->Add_Ref();  // the link takes this one over; the test keeps its own
        a->Link(b, c.kind);
        ASSERT_EQ(a->Next, b) << c.kind;
        EXPECT_EQ(b->Previous, a);
        EXPECT_EQ(a->Next_Kind, c.kind);
        EXPECT_EQ(b->Previous_Kind, c.kind);
        EXPECT_EQ(a->Get_Ref(), 2u);  // the link holds one
        Expect_Near(b->Points[0], c.b0, 1e-12);
        Expect_Near(b->Points[1], c.b1, 1e-12);
        Expect_Near(b->Points[2], c.b2, 1e-12);
        Expect_Near(b->Points[3], {12, 0, 0});
        Release_Chain({a, b});
    }
}

TEST(Curve_Segment, RefusedLinksChangeNothing) {
    Bezier_Segment* a = Segment("a", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    Bezier_Segment* b = Segment("b", {5, 5, 5}, {6, 5, 5}, {7, 5, 5}, {8, 5, 5});
    a->Link(nullptr, 0);
    // Kind 4 is refused outright, unlike -1, which links without moving points. No reference is
    // added for these calls, since a refused link takes none over.
    a->Link(b, 4);
    EXPECT_EQ(a->Next, nullptr);
    EXPECT_EQ(b->Previous, nullptr);
    Expect_Near(b->Points[0], {5, 5, 5});
    Bezier_Segment* c = Segment("c", {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9});
    b->Add_Ref();  // the reference the first link takes over
    a->Link(b, 0);
    // c gets no extra reference either: its count must still reach 0 with the single Release in
    // Release_Chain.
    a->Link(c, 0);  // a already has a next
    EXPECT_EQ(a->Next, b);
    EXPECT_EQ(c->Previous, nullptr);
    Expect_Near(c->Points[0], {9, 9, 9});
    Release_Chain({a, b, c});
}

TEST(Curve_Segment, DirectionRuleCollapsesAZeroHandleAndShortensEachTime) {
    Bezier_Segment* a = Segment("a", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 0, 0});  // P2 = P3
    Bezier_Segment* b = Segment("b", {4, 0, 0}, {4, 5, 0}, {6, 0, 0}, {7, 0, 0});
    b->Add_Ref();
    a->Link(b, CONTINUITY_DIRECTION);
    // a's last handle has zero length and so gives no direction; b's handle of length 5 is lost
    // and P1 falls onto P0.
    Expect_Near(b->Points[1], b->Points[0]);
    Release_Chain({a, b});

    a = Segment("a", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    b = Segment("b", {3, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0});
    b->Add_Ref();
    a->Link(b, CONTINUITY_DIRECTION);
    EXPECT_DOUBLE_EQ(b->Points[1].x - 3, 2 * 0.9999999);
    // Applying the rule is not idempotent: each pass rescales the handle by 0.9999999, so repeated
    // passes keep shortening it.
    a->Apply_Continuity_Forward();
    EXPECT_DOUBLE_EQ(b->Points[1].x - 3, 2 * 0.9999999 * 0.9999999);
    Release_Chain({a, b});
}

TEST(Curve_Segment, ContinuityPropagatesAlongTheWholeChainBothWays) {
    Bezier_Segment* a = Segment("a", {0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0});
    Bezier_Segment* b = Segment("b", {3, 0, 0}, {4, -1, 0}, {5, 0, 0}, {6, 0, 0});
    Bezier_Segment* c = Segment("c", {6, 0, 0}, {7, 0, 0}, {8, 0, 0}, {9, 0, 0});
    b->Add_Ref(), c->Add_Ref();
    // The points already satisfy the rule at both joins, so linking moves nothing and the later
    // changes come from the Apply calls alone.
    a->Link(b, CONTINUITY_FIRST_DERIVATIVE);
    b->Link(c, CONTINUITY_FIRST_DERIVATIVE);
    a->Points[3] = {3, 2, 0};
    // a's last handle is now (3,2,0) - (2,1,0) = (1,1,0), which puts b's P1 at (4,3,0). Writing to
    // Points does not by itself update the neighbours.
    a->Apply_Continuity_Forward();
    Expect_Near(b->Points[0], {3, 2, 0});
    Expect_Near(b->Points[1], {4, 3, 0});
    Expect_Near(c->Points[0], {6, 0, 0});  // c follows b's unchanged end
    Expect_Near(c->Points[1], {7, -0, 0});
    c->Points[0] = {6, 1, 0};
    c->Points[1] = {7, 2, 0};
    // Going backward the handle is mirrored the other way: b's P2 = (6,1,0) - (1,1,0) = (5,0,0).
    c->Apply_Continuity_Backward();
    Expect_Near(b->Points[3], {6, 1, 0});
    Expect_Near(b->Points[2], {5, 0, 0});
    Expect_Near(a->Points[3], {3, 2, 0});  // b's start did not move
    // Kind 3 backward: A.P1 := B.P2 - 2 B.P1 + 2 A.P2.
    b->Previous_Kind = CONTINUITY_SECOND_DERIVATIVE;
    // The backward pass goes by Previous_Kind: a's Next_Kind is still the first derivative rule,
    // yet a's P1 moves, to (1,-4,0).
    b->Apply_Continuity_Backward();
    Expect_Near(a->Points[2], {2, 1, 0});
    Expect_Near(a->Points[1], {5 - 8 + 4, 0 - 6 + 2, 0});
    Release_Chain({a, b, c});
}

TEST(Curve_Segment, WriteThenReadAndTranslateRestoresTheSegment) {
    Bezier_Segment source("Curve_1");
    source.Points[0] = {1, 1, 1}, source.Points[1] = {1.5, 2, 1},
    source.Points[2] = {1.75, 1, -0.5};
    source.Points[3] = {2, 1, 1};
    std::string text = Written(source);
    // Points are written relative to the first one, so the first line is all zeros and P2 becomes
    // (1.75,1,-0.5) - (1,1,1) = (0.75,0,-1.5). The position is not in the text; a reader has to
    // translate the segment back.
    EXPECT_EQ(text,
              "\tBezier\n\t{\n\t\tName:\tCurve_1\n"
              "\t\tControl_Point:\t0.000000,0.000000,0.000000\n"
              "\t\tControl_Point:\t0.500000,1.000000,0.000000\n"
              "\t\tControl_Point:\t0.750000,0.000000,-1.500000\n"
              "\t\tControl_Point:\t1.000000,0.000000,0.000000\n"
              "\t}\n\n");
    EXPECT_EQ(source.Write(nullptr), 0);

    // Read expects the keyword to be consumed already and starts at the opening brace.
    std::string after_keyword = text.substr(text.find("Bezier") + 6);
    Text_File file(after_keyword.data(), after_keyword.size());
    Bezier_Segment read("old name that is long");
    EXPECT_EQ(read.Read(file), 0);
    EXPECT_STREQ(read.Name, "Curve_1");
    read.Translate({1, 1, 1});
    for (int i = 0; i < 4; ++i) Expect_Near(read.Points[i], source.Points[i], 1e-6);
}

TEST(Curve_Segment, ReadAndCompileAppendsTheTokenFormThatReadTokensReads) {
    std::string text =
        "{ Name: arc Control_Point: 1,2,3\n Control_Point: 4,5,6 Control_Point: 7,8,9 "
        "Control_Point: 1,1,1 Control_Point: 9,9,9 }";
    Text_File file(text.data(), text.size());
    Bezier_Segment compiled("x");
    Token_Stream out;
    out.Write_Int(99);  // bytes already there stay
    int appended = compiled.Read_And_Compile(file, out);
    // The name takes 8 bytes and each kept point 16, a token and three floats, 72 in all. The
    // fifth point adds nothing, no closing token is appended, and the 4 bytes already in the
    // stream are not counted.
    EXPECT_EQ(appended, 4 + 4 + 4 * 16);
    EXPECT_EQ(out.Size(), 4u + appended);
    Expect_Near(compiled.Points[3], {1, 1, 1});

    Token_Stream tokens;
    tokens.Write_Bytes(out.Bytes().data() + 4, out.Size() - 4);
    tokens.Write_Int(PATH_TOKEN_CONTROL_POINT);  // a fifth point: consumed, dropped
    tokens.Write_Float(5), tokens.Write_Float(5), tokens.Write_Float(5);
    // The reader must go straight on to the next token here; skipping a value as well would
    // swallow the closing token.
    tokens.Write_Int(77);  // an unknown token without a value
    tokens.Write_Int(TOKEN_CLOSE_BLOCK);
    tokens.Write_Int(12345);  // after the block
    Stream_Cursor cursor(tokens.Bytes().data(), tokens.Size());
    Bezier_Segment read("a much longer name than arc");
    // The count includes the closing token but not the integer after it: 96 of the 100 bytes.
    EXPECT_EQ(read.Read_Tokens(&cursor), static_cast<int>(tokens.Size()) - 4);
    EXPECT_STREQ(read.Name, "arc");
    for (int i = 0; i < 4; ++i) Expect_Near(read.Points[i], compiled.Points[i]);
    EXPECT_EQ(read.Read_Tokens(nullptr), 0);
}

TEST(Curve_Segment, ReadStopsAtAnEmptyBlockOrTheEndOfTheFile) {
    for (std::string text :
         {std::string("}\nName: late"), std::string("{ Name: cut Control_Point: 1,2,3")}) {
        Text_File file(text.data(), text.size());
        Bezier_Segment segment("keep");
        // Both inputs return 0, so the result does not tell a cut-off block from an empty one.
        // What was read before the end is kept.
        EXPECT_EQ(segment.Read(file), 0);
        if (text[0] == '}') {
            EXPECT_STREQ(segment.Name, "keep");
        } else {
            EXPECT_STREQ(segment.Name, "cut");
            Expect_Near(segment.Points[0], {1, 2, 3});
        }
    }
    // A truncated token block stops at the end without reading past it.
    Token_Stream tokens;
    tokens.Write_Int(PATH_TOKEN_CONTROL_POINT);
    tokens.Write_Float(1);
    Stream_Cursor cursor(tokens.Bytes().data(), tokens.Size());
    Bezier_Segment segment("s");
    segment.Read_Tokens(&cursor);
    // Only x was present, and its value 1 does not show up in the point.
    Expect_Near(segment.Points[0], {0, 0, 0});
}

}  // namespace
