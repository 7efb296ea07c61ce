/*
 * Follows terrain normals from slope to colour: directions are counted in the cells of a
 * histogram, the histogram is quantized to a small table, a vertex takes the index of its nearest
 * entry, and the entries are lit to give colours. The faster classes are held to exact equality
 * with plain ones: a quantizer that scans the whole histogram, a search over every entry, and
 * normals computed one by one. The later tests take the same path through a whole terrain, where
 * heights are set first, Update_Normals builds the table and the indices, and the indices are then
 * read from the patches' attributes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "render/light.h"
#include "support/scripted_ui.h"
#include "support/test_camera.h"
#include "terrain/nearest_normal.h"
#include "terrain/normal_passes.h"
#include "terrain/vector_quantizer.h"
#include "util/binary_heap.h"
#include "terrain_fixture.h"

namespace {

using terrain_test::Ground_Terrain;

// Owns one quantizer and gives it up with Release at the end of the scope. Copies are forbidden
// because two owners would release the same object twice.
struct Quantizer {
    explicit Quantizer(int bits = 7) : q(new Vector_Quantizer(bits)) {}
    ~Quantizer() { q->Release(); }
    Quantizer(const Quantizer&) = delete;
    Quantizer& operator=(const Quantizer&) = delete;
    Vector_Quantizer* operator->() const { return q; }
    // Packs three coordinates into one index, i highest and k lowest. With Bits 7 and Double_Bits
    // 14, cell (1, 2, 3) is 16384 + 256 + 3 = 16643. Coordinates have to stay below 1 << Bits, or
    // they spill into the next field.
    int32_t Cell(int i, int j, int k) const { return (i << q->Double_Bits) + (j << q->Bits) + k; }
    Vector_Quantizer* q;
};

// The quantizer as it reads in full, each box found and split by scanning its part of the whole
// histogram: the quantizer, which works on its list of non-empty cells, must choose the same.
struct Reference_Box {
    // Coordinate sums are weighted by the cells' counts, so Sum over Count is the mean of the box.
    int64_t Sum[3] = {0, 0, 0};
    int64_t Count = 0, Sum_Of_Squares = 0;
    int Min[3] = {0, 0, 0}, Max[3] = {0, 0, 0};
    // The total squared distance of the counted points from their mean. Cells 10 and 20 on one
    // axis, counted once each, give 500 - 900 / 2 = 50. The division drops its fraction, which
    // rounds the error up, so a box with two or more distinct cells has an error of at least 1 and
    // zero means a single cell. An empty box answers 0 before it can divide by its count.
    int64_t Error() const {
        if (Count == 0) return 0;
        return Sum_Of_Squares - (Sum[0] * Sum[0] + Sum[1] * Sum[1] + Sum[2] * Sum[2]) / Count;
    }
    // The first point sets Min and Max outright, which is recognised by Count still being zero.
    // Count is therefore raised after the loop; raised earlier, the initial zeros would hold Min
    // at 0.
    void Add(const int p[3], int64_t c) {
        for (int a = 0; a < 3; ++a) {
            Min[a] = Count ? std::min(Min[a], p[a]) : p[a];
            Max[a] = Count ? std::max(Max[a], p[a]) : p[a];
            Sum[a] += p[a] * c;
        }
        Count += c;
        Sum_Of_Squares += int64_t(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) * c;
    }
};

// Splits boxes until there are n of them or the top one has no error left, then returns three
// bytes per box in the order the heap gives them up. It reads the counts and leaves them as they
// are, so it can run before the quantizer works on the same histogram.
std::vector<uint8_t> Reference_Quantize(const Vector_Quantizer& q, int n) {
    // Visits the non-empty cells between two corners, both inclusive, and hands over each cell's
    // coordinates with its count.
    auto for_each_cell = [&](const int from[3], const int to[3], auto visit) {
        for (int i = from[0]; i <= to[0]; ++i)
            for (int j = from[1]; j <= to[1]; ++j)
                for (int k = from[2]; k <= to[2]; ++k)
                    if (int64_t c = q.Counts[(i << q.Double_Bits) + (j << q.Bits) + k]) {
                        const int p[3] = {i, j, k};
                        visit(p, c);
                    }
    };
    // The new box closes in on the cells that hold counts: its Min and Max come from visited
    // cells, not from the corners asked for. The caller owns it.
    auto shrink = [&](const int from[3], const int to[3]) {
        auto* box = new Reference_Box();
        for_each_cell(from, to, [&](const int p[3], int64_t c) { box->Add(p, c); });
        return box;
    };
    const int last = (1 << q.Bits) - 1;
    const int all_from[3] = {0, 0, 0}, all_to[3] = {last, last, last};
    Reference_Box* whole = shrink(all_from, all_to);
    // With nothing counted there is no mean to output, so the result is empty and the division by
    // Count at the end is never reached.
    if (whole->Count == 0) {
        delete whole;
        return {};
    }
    Binary_Heap<int64_t, Reference_Box*> heap(n, INT64_MAX);
    heap.Push(whole->Error(), whole);
    // Each round replaces one box by two, so n - 1 rounds give at most n boxes.
    for (int m = 1; m < n; ++m) {
        Reference_Box* box = heap.Top().Value;
        // Zero error means one single cell, which cannot be cut. Past this check the box spans at
        // least two values on some axis, so the search below finds a cut.
        if (box->Error() <= 0) break;
        // Slices across each axis; the first cheapest cut in the order of axes and cuts.
        int best_axis = 0, best_cut = box->Min[0];
        int64_t best_cost = INT64_MAX;
        // One slice per value along the axis lets a single scan of the box price every cut on that
        // axis: the part below is a running sum of slices and the part above is what remains of
        // the box.
        for (int a = 0; a < 3; ++a) {
            std::vector<Reference_Box> slices(size_t(box->Max[a] - box->Min[a] + 1));
            for_each_cell(box->Min, box->Max, [&](const int p[3], int64_t c) {
                slices[size_t(p[a] - box->Min[a])].Add(p, c);
            });
            Reference_Box below;
            // The cut value belongs to the lower part, so the last cut is Max - 1. The slices at
            // Min and Max both hold counts, hence neither part is ever empty.
            for (int cut = box->Min[a]; cut < box->Max[a]; ++cut) {
                const Reference_Box& s = slices[size_t(cut - box->Min[a])];
                // Only the totals are carried along; Min and Max of the running part stay unset,
                // since Error does not read them.
                for (int b = 0; b < 3; ++b) below.Sum[b] += s.Sum[b];
                below.Count += s.Count;
                below.Sum_Of_Squares += s.Sum_Of_Squares;
                Reference_Box above;
                for (int b = 0; b < 3; ++b) above.Sum[b] = box->Sum[b] - below.Sum[b];
                above.Count = box->Count - below.Count;
                above.Sum_Of_Squares = box->Sum_Of_Squares - below.Sum_Of_Squares;
                // A strict comparison keeps the first of equal cuts. For cells 10 and 20 counted
                // once and 30 counted twice, cuts 10 to 19 cost 67 and cuts 20 to 29 cost 50, so
                // 20 is kept.
                if (below.Error() + above.Error() < best_cost) {
                    best_cost = below.Error() + above.Error();
                    best_axis = a;
                    best_cut = cut;
                }
            }
        }
        int from[3] = {box->Min[0], box->Min[1], box->Min[2]};
        int to[3] = {box->Max[0], box->Max[1], box->Max[2]};
        to[best_axis] = best_cut;
        Reference_Box* low = shrink(from, to);
        // The same corners are reused for the upper part: the far side is put back to the box's
        // own limit and the near side starts one past the cut, so no cell falls into both parts.
        // The box is still read here and is deleted only afterwards.
        to[best_axis] = box->Max[best_axis];
        from[best_axis] = best_cut + 1;
        Reference_Box* high = shrink(from, to);
        delete box;
        // The old box leaves before the two new ones enter, which keeps the heap within the n
        // entries it was made for.
        heap.Pop();
        heap.Push(low->Error(), low);
        heap.Push(high->Error(), high);
    }
    std::vector<uint8_t> out;
    // The order of popping is the order of the entries, so a comparison byte by byte checks the
    // order of the boxes as well as their means.
    while (!heap.Is_Empty()) {
        Reference_Box* box = heap.Top().Value;
        heap.Pop();
        // The sum is shifted up to the byte range before the division, which keeps a bit of the
        // fraction: a sum of 31 over 2 points with Shift 1 gives 62 / 2 = 31, where dividing first
        // would give 15 and then 30.
        for (int a = 0; a < 3; ++a)
            out.push_back(uint8_t(((box->Sum[a] << q.Shift) / box->Count) & 0xFF));
        delete box;
    }
    return out;
}

// Histograms of terrain-like normals, of scattered cells with small counts (many equal errors)
// and of a few crowded cells, at each size of the histogram.
TEST(Vector_Quantizer_Test, Chooses_As_Scanning_The_Whole_Histogram_Does) {
    std::mt19937 random(25);
    for (int bits : {5, 6, 7})
        for (int shape = 0; shape < 3; ++shape) {
            Quantizer q(bits);
            const int side = 1 << bits;
            // Keeping y positive makes the directions of shape 0 point upwards, as terrain normals
            // do.
            std::uniform_real_distribution<double> across(-1, 1), up(0.05, 1);
            for (int n = 0; n < 20000; ++n) {
                if (shape == 0) q->Add_Vector(across(random), up(random), across(random));
                else if (shape == 1)
                    q->Add_To_Cell(
                        q.Cell(int(random() % side), int(random() % side), int(random() % side)),
                        1 + random() % 2);
                else q->Add_To_Cell(q.Cell(int(random() % 3), side / 2, int(random() % 5)), 1);
            }
            // Shape 2 fills at most 3 x 5 = 15 cells, so with 17 or 256 wanted both sides have to
            // stop early at the same count. Wanting 1 takes the whole box without a cut.
            for (int wanted : {1, 2, 17, 256}) {
                const std::vector<uint8_t> expected = Reference_Quantize(*q.q, wanted);
                const int count = q->Quantize(wanted);
                ASSERT_EQ(size_t(3 * count), expected.size()) << bits << " " << shape;
                for (size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(q->Output()[i], expected[i])
                        << bits << " " << shape << " " << wanted << " byte " << i;
            }
        }
}

TEST(Vector_Quantizer_Test, Bits_Are_Limited_And_A_Direction_Counts_In_Its_Cell) {
    EXPECT_EQ(Quantizer(3)->Bits, 5);
    EXPECT_EQ(Quantizer(9)->Bits, 7);
    Quantizer q;
    EXPECT_EQ(q->Shift, 1);
    // At 7 bits the expected cells are 64 times the unit vector, cut towards zero, with x and z
    // then moved up by 64: y is 63.99, cut to 63, and x and z of zero land on 64. Cutting before
    // the move matters for negatives: -45.25 becomes -45 and so 19, not 18.
    EXPECT_EQ(q->Cell_Of(0, 0.9999999, 0), q.Cell(64, 63, 64));
    EXPECT_EQ(q->Cell_Of(0, 50, 0), q.Cell(64, 63, 64));  // scaled first
    EXPECT_EQ(q->Cell_Of(1, 0, 0), q.Cell(127, 0, 64));
    EXPECT_EQ(q->Cell_Of(-1, 0, -1), q.Cell(19, 0, 19));  // at 0.7071067 each
    EXPECT_EQ(q->Cell_Of(0, 0, 0), q.Cell(64, 0, 64));
    EXPECT_EQ(q->Cell_Of(0, -1, 0), q.Cell(64, 0, 64));  // below the histogram: its edge
    EXPECT_EQ(q->Cell_Of(NAN, 1, 0), q.Cell(0, 0, 0));
    Quantizer five(5);
    // At 5 bits the scale is 16, so 15.99 is cut to 15 and the centre lies at 16.
    EXPECT_EQ(five->Cell_Of(0, 0.9999999, 0), five.Cell(16, 15, 16));
}

TEST(Vector_Quantizer_Test, One_Direction_Gives_One_Entry) {
    Quantizer q;
    for (int i = 0; i < 1000; ++i) q->Add_Vector(0, 0.9999999, 0);
    EXPECT_EQ(q->Quantize(256), 1);
    // The cell (64, 63, 64) shifted up by one bit, giving 128, 126, 128.
    EXPECT_EQ(q->Output()[0], 128);
    EXPECT_EQ(q->Output()[1], 126);
    EXPECT_EQ(q->Output()[2], 128);
    EXPECT_EQ(q->Output()[3], 0);  // the rest of the output is zeros
}

TEST(Vector_Quantizer_Test, An_Empty_Histogram_Gives_None) {
    Quantizer q;
    EXPECT_EQ(q->Quantize(256), 0);
}

// Cells along i only: the cheapest first cut keeps 10 and 20 together (cost 50 against 67),
// the next splits them; boxes of equal error come out newest first.
TEST(Vector_Quantizer_Test, Splits_Take_The_Cheapest_Cut_And_Pop_The_Newest_Of_Equals) {
    Quantizer q;
    q->Add_To_Cell(q.Cell(10, 40, 30), 1);
    q->Add_To_Cell(q.Cell(20, 40, 30), 1);
    q->Add_To_Cell(q.Cell(30, 40, 30), 2);
    // Shrink and Split hand over boxes the caller owns, and Split leaves the box it cuts alone, so
    // all three are deleted below.
    Vector_Quantizer::Box* whole = q->Shrink(0, 0, 0, 127, 127, 127);
    // On the i axis the sum is 90 and the sum of squares 2300 over 4 points: 2300 - 8100 / 4 =
    // 275. The other two axes do not vary and add nothing.
    EXPECT_EQ(whole->Squared_Error(), 275);
    EXPECT_EQ(whole->Min[0], 10);
    EXPECT_EQ(whole->Max[0], 30);
    EXPECT_EQ(whole->Min[1], 40);
    EXPECT_EQ(whole->Max[1], 40);
    Vector_Quantizer::Box *low, *high;
    q->Split(*whole, low, high);
    EXPECT_EQ(low->Max[0], 20);
    EXPECT_EQ(low->Squared_Error(), 50);
    EXPECT_EQ(high->Min[0], 30);
    EXPECT_EQ(high->Count, 2);
    for (auto* box : {whole, low, high}) delete box;

    ASSERT_EQ(q->Quantize(8), 3);
    // The bytes are twice the cells, in the order 20, 10, 30. The first split pushes {10, 20} and
    // then {30}; the second pushes 10 and then 20. All three errors are now zero, so the newest
    // comes out first.
    const uint8_t expected[9] = {40, 80, 60, 20, 80, 60, 60, 80, 60};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(q->Output()[i], expected[i]) << i;
    // With one split the pair {10, 20} still has error 50 and comes out ahead of the error-free
    // 30, as the mean (30 << 1) / 2 = 30.
    EXPECT_EQ(q->Quantize(2), 2);   // a second call starts again
    EXPECT_EQ(q->Output()[0], 30);  // 10 and 20 together
}

TEST(Vector_Quantizer_Test, More_Cells_Than_Wanted_Give_As_Many_As_Wanted) {
    Quantizer q;
    // The three coordinates together encode n, so these are 300 different cells, more than the 256
    // wanted.
    for (int n = 0; n < 300; ++n)
        q->Add_To_Cell(q.Cell(n % 20 + 40, 50 + n / 100, n / 20 % 5 + 60), 1);
    EXPECT_EQ(q->Quantize(256), 256);
    Quantizer two;
    two->Add_Vector(0, 1, 0);
    two->Add_Vector(0.5, 1, 0);
    EXPECT_EQ(two->Quantize(256), 2);
}

TEST(Nearest_Normal_Test, The_Greatest_Positive_Dot_Product_And_The_First_Of_Equals) {
    // Entries 1 and 2 are the same direction, so an answer of 1 shows that a later equal product
    // does not replace the first.
    const float table[4][3] = {{0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, -1}};
    EXPECT_EQ(Nearest_Normal(0.9, 0.1, 0, 4, table), 1);
    EXPECT_EQ(Nearest_Normal(0, 0, -0.5, 4, table), 3);
    EXPECT_EQ(Nearest_Normal(0, 0, 1, 4, table), 0);  // perpendicular or behind every entry
    EXPECT_EQ(Nearest_Normal(-1, -1, 0, 4, table), 0);
    // With no entries the answer is still 0.
    EXPECT_EQ(Nearest_Normal(0.2, 0.9, 0, 0, table), 0);
}

// The finder's shortcut must answer exactly as trying every entry does, for tables the
// quantizer makes, tables with repeated entries and tables from files that need not be unit.
TEST(Nearest_Normal_Test, The_Finder_Answers_As_Every_Entry_Would) {
    std::mt19937 random(25);
    std::uniform_real_distribution<double> unit(-1, 1);
    // A direction that always points upwards, scaled just under unit length. A small spread keeps
    // it near the vertical; at 20 most of them lie almost flat.
    auto up_direction = [&](double spread) {
        double x = unit(random) * spread, z = unit(random) * spread, y = 1;
        double length = std::sqrt(x * x + y * y + z * z);
        return std::array<double, 3>{x * 0.9999999 / length, y * 0.9999999 / length,
                                     z * 0.9999999 / length};
    };
    for (int kind = 0; kind < 4; ++kind) {
        float table[256][3];
        int count = kind == 3 ? 40 : 256;
        // Kind 0 stays near the vertical. Kind 1 repeats every third entry from the one before it,
        // so ties have to go to the lower index. Kind 2 stretches one axis by 0 to 2, and kind 3
        // has a short table of 40.
        for (int e = 0; e < count; ++e) {
            auto d = up_direction(kind == 0 ? 0.4 : 3.0);
            for (int a = 0; a < 3; ++a) table[e][a] = float(d[a]);
            if (kind == 1 && e % 3 == 2) std::copy(table[e - 1], table[e - 1] + 3, table[e]);
            if (kind == 2) table[e][e % 3] *= float(1 + unit(random));  // not unit at all
        }
        Normal_Finder finder(count, table);
        for (int n = 0; n < 20000; ++n) {
            auto v = up_direction(n % 2 ? 0.5 : 20.0);
            ASSERT_EQ(finder.Nearest(v[0], v[1], v[2]),
                      Nearest_Normal(v[0], v[1], v[2], count, table))
                << kind << " " << v[0] << " " << v[1] << " " << v[2];
        }
        // Directions the grid does not serve try every entry.
        for (auto v : {std::array<double, 3>{0.3, -0.9, 0.1}, {3, 4, 5}, {0, 0, 0}})
            EXPECT_EQ(finder.Nearest(v[0], v[1], v[2]),
                      Nearest_Normal(v[0], v[1], v[2], count, table));
    }
}

// Slopes around the edges of the slope tables' reach, of every spacing they hold and of some
// they do not, each vertex normal computed and matched afresh.
std::vector<Vertex_Slope> Slopes_Around_The_Tables() {
    std::vector<Vertex_Slope> slopes;
    // Values on both sides of 256, in both signs, sit next to very large ones, and each is paired
    // with each other one on x and z.
    const int32_t differences[] = {0,    1,    -1,   7,     -40,    255, -256, 256,
                                   -257, 1000, -999, 65535, -65535, 128, -128, 3};
    const int32_t spacings[][2] = {{4, 4}, {8, 8}, {16, 16}, {32, 32}, {64, 64},
                                   {6, 4}, {4, 6}, {2, 2},   {12, 12}, {128, 128}};
    for (auto [sx, sz] : spacings)
        for (int32_t dx : differences)
            for (int32_t dz : differences) slopes.push_back({dx, dz, sx, sz});
    std::mt19937 random(30);
    std::uniform_int_distribution<int32_t> near(-300, 300);
    for (int n = 0; n < 20000; ++n) slopes.push_back({near(random), near(random), 4, 4});
    return slopes;
}

// Whatever a slope table holds answers as computing the vertex normal afresh does: the same
// histogram cells and the same nearest entries, the first time and every time after.
TEST(Normal_Passes_Test, Slope_Tables_Answer_As_Each_Normal_Computed_Afresh) {
    const std::vector<Vertex_Slope> slopes = Slopes_Around_The_Tables();
    // One histogram is filled through the collector and the other from the freshly computed normal
    // of each slope; they must agree in every cell.
    Quantizer tabled, direct;
    Normal_Collector collector(tabled.q);
    // The second pass repeats each slope, so answers kept from the first pass are used too. There
    // the slopes with equal spacings go in through For_Spacing, which has to count like the plain
    // Add.
    for (int pass = 0; pass < 2; ++pass)
        for (const Vertex_Slope& slope : slopes) {
            if (slope.Sx == slope.Sz && pass == 1)
                collector.For_Spacing(slope.Sx).Add(slope.Dx, slope.Dz);
            else collector.Add(slope);
            double n[3];
            slope.Unit_Normal(n);
            direct->Add_To_Cell(direct->Cell_Of_Unit(n[0], n[1], n[2]), 1);
        }
    // The collector is finished before its histogram is compared or quantized.
    collector.Finish();
    const size_t cells = size_t(1) << (3 * tabled->Bits);
    for (size_t cell = 0; cell < cells; ++cell)
        ASSERT_EQ(tabled->Counts[cell], direct->Counts[cell]) << cell;

    const int count = tabled->Quantize(NORMAL_TABLE_SIZE);
    ASSERT_GT(count, 100);
    float table[NORMAL_TABLE_SIZE][3] = {};
    for (int e = 0; e < count; ++e) {
        const uint8_t* bytes = tabled->Output() + 3 * e;
        // Undoes the byte form: x and z are stored around 128, y from zero. The bytes 128, 126,
        // 128 become (0, 126, 0), and scaling makes that straight up.
        double v[3] = {bytes[0] - 128.0, double(bytes[1]), bytes[2] - 128.0};
        Scale_To_Unit_Length(v);
        for (int a = 0; a < 3; ++a) table[e][a] = float(v[a]);
    }
    Normal_Assigner assigner(count, table);
    // Each slope is asked for twice, so both a first answer and a repeated one are held against
    // the full search.
    for (int pass = 0; pass < 2; ++pass)
        for (const Vertex_Slope& slope : slopes) {
            double n[3];
            slope.Unit_Normal(n);
            const int expected = Nearest_Normal(n[0], n[1], n[2], count, table);
            ASSERT_EQ(assigner.Index_Of(slope), expected)
                << slope.Dx << " " << slope.Dz << " " << slope.Sx << " " << slope.Sz;
            if (slope.Sx == slope.Sz) {
                ASSERT_EQ(assigner.For_Spacing(slope.Sx).Index_Of(slope.Dx, slope.Dz), expected)
                    << slope.Dx << " " << slope.Dz << " " << slope.Sx;
            }
        }
}

class Normals_Test : public terrain_test::Terrain_Test {};

// Heights in hundredths across the whole zone, from a function of the world position.
template <class Height>
void Shape(Terrain* terrain, Height height) {
    // The height depends on the world position alone, so patches that share an edge get equal
    // heights there even at different levels. Normal indices are brought up to date by a later
    // Update_Normals.
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index) {
        Terrain_Patch* p = terrain->Terrain_Zone->Patch(index);
        for (int row = 0; row < p->Side; ++row)
            for (int column = 0; column < p->Side; ++column)
                p->Set_Grid_Height(
                    column, row,
                    height(p->X_Min + column * p->Cell_Size, p->Z_Min + row * p->Cell_Size));
    }
}

int Index_At(Terrain* terrain, int patch, int column, int row) {
    // The attribute word carries other bits besides the normal index, so they are masked off. The
    // patch number is column + 128 x row.
    return terrain->Terrain_Zone->Patch(patch)->Attribute(column, row) & ATTRIBUTE_NORMAL_MASK;
}

TEST_F(Normals_Test, A_Flat_Terrain_Has_One_Normal_Straight_Up) {
    Ground_Terrain terrain;
    EXPECT_EQ(terrain->Normal_Count, 1);
    EXPECT_EQ(terrain->Normals.Normals[0][0], 0.0f);
    EXPECT_EQ(terrain->Normals.Normals[0][1], 0.9999999f);
    EXPECT_EQ(terrain->Normals.Normals[1][1], 0.0f);
    for (int patch : {0, 129, 16383})
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Index_At(terrain.terrain, patch, i, 2 - i), 0);
}

// A vertex's normal as the passes compute it, then its nearest table entry.
int Expected_Index(Terrain* terrain, Vertex_Slope slope) {
    // A new assigner carries no answers over from earlier calls. It reads the terrain's present
    // table, so this belongs after Update_Normals.
    Normal_Assigner assigner(terrain->Normal_Count, terrain->Normals.Normals);
    return assigner.Index_Of(slope);
}

TEST_F(Normals_Test, Slopes_Choose_The_Table_And_Each_Vertex_Its_Nearest_Entry) {
    Ground_Terrain terrain;
    // A ridge along z: rising by 5 units per 32 west of x = 2048, falling beyond it.
    Shape(terrain.terrain, [](int x, int) { return 2000 + 500 * std::min(x, 4096 - x) / 32; });
    test_support::Scripted_Ui ui;
    terrain->Update_Normals();
    EXPECT_EQ(ui->Transcript().front(), "popup 139 \"\": \"Computing Terrain Normals....\"");
    EXPECT_GE(terrain->Normal_Count, 2);
    // An interior vertex of a level-1 patch west of the ridge: samples 32 units apart.
    int west = Index_At(terrain.terrain, 5 + 128 * 7, 1, 1);
    // Vertices lie 16 units apart and the samples one vertex to each side, 32 apart: 500 x 32 / 32
    // gives a difference of 500.
    EXPECT_EQ(west, Expected_Index(terrain.terrain, {500, 0, 32, 32}));
    const float* n = terrain->Normals.Normals[west];
    EXPECT_LT(n[0], -0.1f);  // leaning away from the rise
    int east = Index_At(terrain.terrain, 100 + 128 * 7, 1, 1);
    EXPECT_GT(terrain->Normals.Normals[east][0], 0.1f);
    // Edge and corner vertices across patches agree on one index.
    EXPECT_EQ(Index_At(terrain.terrain, 5 + 128 * 7, 2, 1),
              Index_At(terrain.terrain, 6 + 128 * 7, 0, 1));
    EXPECT_EQ(Index_At(terrain.terrain, 5 + 128 * 7, 2, 2),
              Index_At(terrain.terrain, 6 + 128 * 8, 0, 0));
    // The zone's border takes the entry nearest straight up.
    int up = Nearest_Normal(0, 1, 0, terrain->Normal_Count, terrain->Normals.Normals);
    // Patch 3 lies in the zone's first row, patch 128 x 9 in its first column, and 16383 is its
    // last corner.
    EXPECT_EQ(Index_At(terrain.terrain, 3, 1, 0), up);
    EXPECT_EQ(Index_At(terrain.terrain, 128 * 9, 0, 1), up);
    EXPECT_EQ(Index_At(terrain.terrain, 16383, 2, 2), up);
    for (int e = terrain->Normal_Count; e < NORMAL_TABLE_SIZE; ++e)
        ASSERT_EQ(terrain->Normals.Normals[e][1], 0.0f) << e;
}

// Across a level-3 patch and its level-2 neighbours the edge vertices are the finer patch's,
// sampled from the coarser side by integer division, and the coarser patch's own vertices on
// the edge take the same index.
TEST_F(Normals_Test, Edges_Between_Levels_Sample_Both_Sides) {
    Ground_Terrain terrain;
    for (int level = 0; level < 2; ++level) terrain->Raise_Level_At(1030, 1030);
    terrain->Raise_Level_At(1030, 1030);  // patch (32, 32) at level 4, its ring at 3
    // The remainder term makes the ground uneven, so a sample taken from the wrong vertex would
    // change the slope.
    Shape(terrain.terrain, [](int x, int z) { return 3000 + 7 * x + 3 * z + (x * z) % 97; });
    terrain->Update_Normals();
    Zone* zone = terrain->Terrain_Zone;
    Terrain_Patch *fine = zone->Patch(32, 32), *coarse = zone->Patch(31, 32);
    ASSERT_EQ(fine->Level, 4);
    ASSERT_EQ(coarse->Level, 3);
    // The coarse patch's x-max edge is the fine patch's x-min edge: the coarse patch's pass.
    for (int w = 1; w <= 15; ++w) {
        // The fine edge has 16 steps and the coarse one 8, so w = 5 samples the coarse row 2.
        // Across the edge the samples are 2 units away on the fine side and 4 on the coarse side,
        // 6 together; along it they are 4 apart.
        int m = w * 8 / 16;
        Vertex_Slope slope{fine->Raw_Height(1, w) - coarse->Raw_Height(7, m),
                           fine->Raw_Height(0, w + 1) - fine->Raw_Height(0, w - 1), 4 + 2, 4};
        int index = Expected_Index(terrain.terrain, slope);
        EXPECT_EQ(fine->Attribute(0, w) & ATTRIBUTE_NORMAL_MASK, index) << w;
        // Odd rows of the fine edge fall between two coarse vertices, so the coarse patch has a
        // vertex to compare at even rows only.
        if (w % 2 == 0) {
            EXPECT_EQ(coarse->Attribute(8, m) & ATTRIBUTE_NORMAL_MASK, index) << w;
        }
    }
}

// The whole zone assigned again, each normal computed afresh, changes no index.
void Expect_Assigned_As_Computed(Terrain* terrain) {
    Zone* zone = terrain->Terrain_Zone;
    // Whole attribute words are kept, so a change to bits outside the normal index would show as
    // well. Both walks use the same order, which lets a running index match them.
    std::vector<Terrain_Vertex_Attribute> before;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        for (int row = 0; row < zone->Patch(index)->Side; ++row)
            for (int column = 0; column < zone->Patch(index)->Side; ++column)
                before.push_back(zone->Patch(index)->Attribute(column, row));
    Normal_Assigner assigner(terrain->Normal_Count, terrain->Normals.Normals);
    zone->Assign_Normal_Indices(assigner);
    size_t i = 0;
    for (int index = 0; index < ZONE_PATCH_COUNT; ++index)
        for (int row = 0; row < zone->Patch(index)->Side; ++row)
            for (int column = 0; column < zone->Patch(index)->Side; ++column)
                ASSERT_EQ(zone->Patch(index)->Attribute(column, row), before[i++])
                    << index << " " << column << " " << row;
}

TEST_F(Normals_Test, A_Level_Change_Gives_Its_Vertices_Their_Nearest_Entries) {
    Ground_Terrain terrain;
    Shape(terrain.terrain, [](int x, int z) { return 4000 + (x * 37 + z * 11) % 900; });
    terrain->Update_Normals();
    Expect_Assigned_As_Computed(terrain.terrain);
    // Update_Normals is not called again after these changes: the vertices have to get their
    // indices from the table that already exists.
    terrain->Raise_Level_At(500, 700);
    terrain->Raise_Level_At(500, 700);
    terrain->Raise_Level_At(530, 700);
    terrain->Lower_Level_At(500, 700);
    // The patch starts at level 1, is drawn up to 2 when its neighbour reaches 3, and is then
    // raised to 3 itself.
    EXPECT_EQ(terrain->Terrain_Zone->Patch_At(530, 700)->Level, 3);
    Expect_Assigned_As_Computed(terrain.terrain);
}

TEST_F(Normals_Test, Reset_Flattens_The_Table_And_Keeps_The_Indices) {
    Ground_Terrain terrain;
    Shape(terrain.terrain, [](int x, int) { return 1000 + x; });
    terrain->Update_Normals();
    int count = terrain->Normal_Count;
    int index = Index_At(terrain.terrain, 300, 1, 1);
    terrain->Reset_Normals();
    EXPECT_EQ(terrain->Normal_Count, count);
    EXPECT_EQ(Index_At(terrain.terrain, 300, 1, 1), index);
    // The indices still point into the table, so each counted entry has to be a usable direction;
    // it is exactly 1 upwards here, not the 0.9999999 of a computed table.
    for (int e = 0; e < count; ++e) {
        EXPECT_EQ(terrain->Normals.Normals[e][0], 0.0f);
        EXPECT_EQ(terrain->Normals.Normals[e][1], 1.0f);
    }
}

TEST_F(Normals_Test, No_Normals_Without_Ground) {
    Ground_Terrain space(true);
    // An arbitrary mark that would be overwritten if the table were built for a space terrain.
    space->Normal_Count = 7;
    space->Update_Normals();
    EXPECT_EQ(space->Normal_Count, 7);
    Ground_Terrain none;
    none->Destroy_Zone();
    none->Update_Normals();
    EXPECT_EQ(none->Normal_Count, 1);
}

TEST_F(Normals_Test, Light_Colours_Follow_The_Sun_Or_The_Night_Vision_Light) {
    Graphic_Buffer* buffer = test_support::Make_Camera_Buffer();
    auto* camera = new test_support::Test_Camera(buffer);
    Ground_Terrain terrain;
    // The table is filled by hand, so the colours depend on these three entries and the light
    // alone.
    terrain->Normal_Count = 3;
    const float normals[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0.6f, 0.8f}};
    std::memcpy(terrain->Normals.Normals, normals, sizeof normals);
    Sun_Light->Direction = Vector_3D(0, 1, 0);
    for (int c = 0; c < 3; ++c) {
        Sun_Light->Ambient[c] = 76.5f;
        Sun_Light->Diffuse[c] = 255;
    }
    terrain->Update_Light_Colours(camera);
    EXPECT_EQ(terrain->Normals.Light_Colours[0], 0xFFFFFFFFu);  // 331.5 kept at 255
    EXPECT_EQ(terrain->Normals.Light_Colours[1], 0xFF4C4C4Cu);  // 76.5 rounded down
    EXPECT_EQ(terrain->Normals.Light_Colours[2], 0xFFE5E5E5u);  // 76.5 + 153, rounded down
    EXPECT_EQ(terrain->Normals.Light_Colours[3], 0u);           // not a valid entry

    // The night vision light now replaces the sun. Its green ambient counts twice while red and
    // blue count once, so the entry turned away from the light gets green 40, or 0x28.
    camera->Night_Vision = 1;
    Night_Vision_Light->Direction = Vector_3D(0, 1, 0);
    Night_Vision_Light->Ambient[0] = 10, Night_Vision_Light->Ambient[1] = 20;
    Night_Vision_Light->Ambient[2] = 30, Night_Vision_Light->Diffuse[1] = 100;
    terrain->Update_Light_Colours(camera);
    EXPECT_EQ(terrain->Normals.Light_Colours[0], 0xFF0A8C1Eu);  // green 2 x 20 + 100
    EXPECT_EQ(terrain->Normals.Light_Colours[1], 0xFF0A281Eu);
    camera->Release();
    buffer->Release();
}

}  // namespace
