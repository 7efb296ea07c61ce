// The cell routines as the recording view sees them: the triangles of every stitch code and
// diagonal, their winding and coverage, midpoints, culling and the flat-cell quad.
#include "terrain/cell_routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/view_fixture.h"
#include "terrain/terrain.h"
#include "terrain_fixture.h"

namespace {

// One cell of a level-0 patch: vertex 0 is D, 1 C, 2 A, 3 B. Each vertex carries its grid
// position (column, row) as its texture coordinates, so that what a routine emits names
// itself: a corner, or the midpoint of an edge ("ab", "bc", "cd", "da").
class Cell_Routines : public test_support::View_Test {
protected:
    void SetUp() override {
        View_Test::SetUp();
        recording = Make_Recording_View();
        Fill_Cell_Routine_Table();
        recording->Begin_Scene();
        recording->Set_Texture(nullptr, 128);
        patch->Flatten(10);
        Place(-10.0f);
    }
    void TearDown() override {
        recording->End_Scene();
        patch->Release();
        View_Test::TearDown();
    }
    // The camera-space corners at depth z for A (the row nearer the camera lies farther out).
    void Place(float a_depth) {
        const int column[4] = {0, 1, 0, 1}, row[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            Vertex_32& v = vertices[i];
            v = test_support::Vertex(float(column[i]), float(row[i]),
                                     a_depth - 32.0f * float(1 - row[i]), float(column[i]),
                                     float(row[i]), 0xFF000000u | uint32_t(40 * i) << 8,
                                     0xFF000000u | uint32_t(i));
        }
        for (int i = 4; i < 7; ++i) vertices[i] = test_support::Vertex(99, 99, 99, 99, 99);
    }
    // The camera above the cell's centre by default (a = camera x - the cell's x, c = camera
    // z - the z of its far row).
    void Run(int attribute, double camera_y = 20.0, double camera_a = 16.0,
             double camera_c = -16.0) {
        recording->Polygons.clear();
        Cell_Routine_For(Terrain_Vertex_Attribute(attribute))(
            2, 3, 1, 0, recording, vertices, camera_a, camera_y, camera_c, 4, patch);
    }
    static std::string Label(float u, float v) {
        static const std::map<std::pair<float, float>, std::string> names = {
            {{0, 1}, "A"},     {{1, 1}, "B"},     {{1, 0}, "C"},     {{0, 0}, "D"},
            {{0.5f, 1}, "ab"}, {{1, 0.5f}, "bc"}, {{0.5f, 0}, "cd"}, {{0, 0.5f}, "da"}};
        auto found = names.find({u, v});
        return found == names.end() ? "?" : found->second;
    }
    // Each emitted polygon as its labels in emitted order.
    std::vector<std::vector<std::string>> Polygons() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& polygon : recording->Polygons) {
            std::vector<std::string> labels;
            for (const Vertex_40& v : polygon.Vertices) labels.push_back(Label(v.uv[0], v.uv[1]));
            out.push_back(labels);
        }
        return out;
    }

    test_support::Recording_View* recording = nullptr;
    Terrain_Patch* patch = new Terrain_Patch(0, 0, false);
    Vertex_32 vertices[7];
    Rounding_Mode_Scope rounding{Rounding_Mode::Toward_Minus_Infinity};
};

using Triangle_Set = std::multiset<std::set<std::string>>;

Triangle_Set As_Sets(const std::vector<std::vector<std::string>>& polygons) {
    Triangle_Set out;
    for (const auto& p : polygons) out.insert(std::set<std::string>(p.begin(), p.end()));
    return out;
}

struct Routine_Case {
    int code;
    std::vector<std::string> splits;           // the edges split
    std::vector<std::vector<std::string>> ac;  // triangles with the diagonal A-C
    std::vector<std::vector<std::string>> bd;  // and with B-D
};

// The triangles each routine draws, as vertex sets.
const Routine_Case ROUTINE_CASES[] = {
    {0, {}, {{"A", "B", "C"}, {"A", "C", "D"}}, {{"B", "D", "A"}, {"B", "C", "D"}}},
    {1,
     {"cd", "da"},
     {{"A", "B", "C"}, {"A", "C", "cd"}, {"A", "cd", "da"}, {"da", "cd", "D"}},
     {{"B", "D", "da"}, {"B", "da", "A"}, {"B", "C", "cd"}, {"B", "cd", "D"}}},
    {2,
     {"bc", "cd"},
     {{"A", "B", "bc"}, {"A", "bc", "C"}, {"A", "C", "cd"}, {"A", "cd", "D"}},
     {{"B", "D", "A"}, {"B", "bc", "cd"}, {"B", "cd", "D"}, {"bc", "C", "cd"}}},
    {3,
     {"ab", "bc"},
     {{"A", "C", "D"}, {"A", "ab", "bc"}, {"A", "bc", "C"}, {"ab", "B", "bc"}},
     {{"D", "A", "ab"}, {"D", "ab", "B"}, {"D", "B", "bc"}, {"D", "bc", "C"}}},
    {4,
     {"ab", "da"},
     {{"A", "ab", "C"}, {"ab", "B", "C"}, {"A", "C", "da"}, {"C", "D", "da"}},
     {{"B", "C", "D"}, {"D", "da", "ab"}, {"D", "ab", "B"}, {"da", "A", "ab"}}},
    {5,
     {"da"},
     {{"A", "B", "C"}, {"A", "da", "C"}, {"da", "D", "C"}},
     {{"B", "D", "C"}, {"B", "A", "da"}, {"da", "D", "B"}}},
    {6,
     {"cd"},
     {{"A", "B", "C"}, {"A", "C", "cd"}, {"cd", "D", "A"}},
     {{"B", "D", "A"}, {"B", "C", "cd"}, {"B", "cd", "D"}}},
    {7,
     {"bc"},
     {{"A", "B", "bc"}, {"A", "bc", "C"}, {"A", "C", "D"}},
     {{"B", "D", "A"}, {"D", "B", "bc"}, {"D", "bc", "C"}}},
    {8,
     {"ab"},
     {{"A", "ab", "C"}, {"ab", "B", "C"}, {"A", "C", "D"}},
     {{"B", "C", "D"}, {"D", "A", "ab"}, {"D", "ab", "B"}}},
};

// Position of a label in the cell, (column, row).
std::pair<double, double> Where(const std::string& label) {
    static const std::map<std::string, std::pair<double, double>> at = {
        {"A", {0, 1}},    {"B", {1, 1}},    {"C", {1, 0}},    {"D", {0, 0}},
        {"ab", {0.5, 1}}, {"bc", {1, 0.5}}, {"cd", {0.5, 0}}, {"da", {0, 0.5}}};
    return at.at(label);
}

double Signed_Area(const std::vector<std::string>& t) {
    auto [x0, y0] = Where(t[0]);
    auto [x1, y1] = Where(t[1]);
    auto [x2, y2] = Where(t[2]);
    return ((x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)) / 2;
}

TEST_F(Cell_Routines, Every_Code_And_Diagonal_Draws_Its_Triangles_Without_T_Junctions) {
    for (const Routine_Case& c : ROUTINE_CASES)
        for (int diagonal = 0; diagonal < 2; ++diagonal) {
            SCOPED_TRACE("code " + std::to_string(c.code) + " diagonal " +
                         std::to_string(diagonal));
            Run(c.code << 11 | diagonal << 15);
            const auto polygons = Polygons();
            EXPECT_EQ(As_Sets(polygons), As_Sets(diagonal ? c.bd : c.ac));
            double area = 0;
            for (const auto& p : polygons) {
                ASSERT_EQ(p.size(), 3u);
                // Wound as the quad A, B, C, D is, and covering the cell once.
                EXPECT_LT(Signed_Area(p), 0);
                area += -Signed_Area(p);
                // No split edge is drawn whole: its midpoint meets the finer neighbour's vertex.
                for (const std::string& split : c.splits) {
                    const std::string ends = {char(std::toupper(split[0])),
                                              char(std::toupper(split[1]))};
                    std::set<std::string> corners(p.begin(), p.end());
                    EXPECT_FALSE(corners.count(ends.substr(0, 1)) && corners.count(ends.substr(1)))
                        << "edge " << split << " drawn whole";
                }
            }
            EXPECT_DOUBLE_EQ(area, 1.0);
            for (const auto& polygon : recording->Polygons) {
                EXPECT_EQ(polygon.Kind, 0);
                EXPECT_EQ(polygon.Group, 1);
            }
        }
}

TEST_F(Cell_Routines, Codes_Past_Eight_Draw_As_Code_Zero) {
    for (int attribute : {9 << 11, 15 << 11, 25 << 11, 31 << 11}) {
        Run(attribute);
        EXPECT_EQ(As_Sets(Polygons()),
                  As_Sets(attribute >> 15 ? ROUTINE_CASES[0].bd : ROUTINE_CASES[0].ac))
            << attribute;
    }
    // Bits below the stitch code do not choose the routine.
    Run(0x07FF);
    EXPECT_EQ(As_Sets(Polygons()), As_Sets(ROUTINE_CASES[0].ac));
}

TEST_F(Cell_Routines, A_Flat_Cell_Far_Off_Is_One_Quad_And_Near_Is_Two_Triangles) {
    struct Case {
        float depth;
        int attribute;
        std::vector<std::vector<std::string>> drawn;
    };
    const Case cases[] = {
        {-150, 0, {{"A", "B", "C", "D"}}},
        {-150, 1 << 15, {{"A", "B", "C", "D"}}},
        {-50, 0, {{"A", "B", "C"}, {"A", "C", "D"}}},
        {-50, 1 << 15, {{"B", "D", "A"}, {"B", "C", "D"}}},
        {-100, 0, {{"A", "B", "C"}, {"A", "C", "D"}}},                           // not beyond 100
        {-150, 7 << 11, {{"A", "B", "bc"}, {"A", "bc", "C"}, {"A", "C", "D"}}},  // no shortcut
    };
    for (const Case& c : cases) {
        Place(c.depth);
        Run(c.attribute);
        EXPECT_EQ(Polygons(), c.drawn) << c.depth << " " << c.attribute;
    }
    // Unequal heights are never a quad, however far.
    Place(-900);
    patch->Heights[3] = 1001;
    Run(0);
    EXPECT_EQ(Polygons().size(), 2u);
}

TEST_F(Cell_Routines, Triangles_Facing_Away_Are_Culled_Before_Their_Midpoints_Are_Made) {
    // Seen from below, both triangles face away.
    Run(1 << 11, 5.0);
    EXPECT_TRUE(Polygons().empty());
    EXPECT_EQ(vertices[5].uv[0], 99.0f);
    EXPECT_EQ(vertices[6].uv[0], 99.0f);
    // Just below the ground the facing stays above the limit: (9.93 - 10) x 32 x 100 = -224.
    Run(0, 9.93);
    EXPECT_EQ(Polygons().size(), 2u);
    Run(0, 9.9);  // -320
    EXPECT_TRUE(Polygons().empty());
    // D sunk to 0: from 5 units up near D the camera sees A-C-D from above and A-B-C, still
    // at 10, from below.
    patch->Heights[0] = 0;
    Run(0, 5.0, 2.0, -30.0);
    EXPECT_EQ(Polygons(), (std::vector<std::vector<std::string>>{{"A", "C", "D"}}));
    // A split in the culled triangle builds no midpoint.
    Run(7 << 11, 5.0, 2.0, -30.0);
    EXPECT_EQ(Polygons(), (std::vector<std::vector<std::string>>{{"A", "C", "D"}}));
    EXPECT_EQ(vertices[5].uv[0], 99.0f);
}

TEST_F(Cell_Routines, Midpoints_Average_Position_Texture_And_Colours_By_Byte) {
    vertices[2].diffuse = 0xFF10FF01;  // A
    vertices[0].diffuse = 0x7F11FE02;  // D
    vertices[2].specular = 0xFF000003;
    vertices[0].specular = 0x80000000;
    Run(5 << 11);  // M on D-A, built in slot n + 1
    const Vertex_32& m = vertices[5];
    EXPECT_FLOAT_EQ(m.x, 0.0f);
    EXPECT_FLOAT_EQ(m.y, 0.5f);
    EXPECT_FLOAT_EQ(m.z, (vertices[2].z + vertices[0].z) / 2);
    EXPECT_FLOAT_EQ(m.uv[1], 0.5f);
    EXPECT_EQ(m.diffuse, 0xBF10FE01u);
    EXPECT_EQ(m.specular, 0xBF000001u);
    // Two splits use n + 1 for the first edge and n + 2 for the second.
    Run(1 << 11);
    EXPECT_EQ(Label(vertices[5].uv[0], vertices[5].uv[1]), "cd");
    EXPECT_EQ(Label(vertices[6].uv[0], vertices[6].uv[1]), "da");
}

}  // namespace
