/*
 * Counts directions in a cubic grid of cells and reduces them to at most n representative byte
 * triples. Add_Vector fills the grid; Quantize gathers the occupied cells into Cells, wraps them
 * in one box, and keeps splitting the box with the greatest squared error until it has n boxes or
 * no error is left. Each box covers a contiguous range of Cells, which Split reorders in place, so
 * a box means nothing after the next Shrink. Quantize leaves the counts as they are, so more
 * vectors can be added and the result computed again.
 */
#include "terrain/vector_quantizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "util/binary_heap.h"

namespace {

constexpr int64_t GREATEST_COST = std::numeric_limits<int64_t>::max();

// The sums of one slice of a box across one axis.
struct Slice {
    int64_t Sum[3] = {0, 0, 0};
    int64_t Count = 0;
    int64_t Sum_Of_Squares = 0;
};

// The sum of squared distances to the mean, from running totals alone. One vector at position 0
// and one at 2 on an axis give 4 - 2 * 2 / 2 = 2. An empty set returns early because it has no
// count to divide by.
int64_t Squared_Error_Of(const int64_t sum[3], int64_t count, int64_t sum_of_squares) {
    if (count == 0) return 0;
    return sum_of_squares - (sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / count;
}

}  // namespace

int64_t Vector_Quantizer::Box::Squared_Error() const {
    return Squared_Error_Of(Sum, Count, Sum_Of_Squares);
}

// Shift and Double_Bits are computed from the clamped Bits, so Bits must be declared before them
// in the class. The grid grows eightfold per bit, from 32768 counters at 5 to 2097152 at 7, and
// starts at zero.
Vector_Quantizer::Vector_Quantizer(int bits)
    : Bits(std::clamp(bits, 5, 7)),
      Shift(8 - Bits),
      Double_Bits(2 * Bits),
      Counts(new uint32_t[size_t(1) << (3 * Bits)]()) {}

Vector_Quantizer::~Vector_Quantizer() {
    delete[] Result;
    delete[] Counts;
}

// Scaling first makes only the direction count: (0, 0, 2) lands in the cell of (0, 0, 1).
int32_t Vector_Quantizer::Cell_Of(double x, double y, double z) const {
    double v[3] = {x, y, z};
    Scale_To_Unit_Length(v);
    return Cell_Of_Unit(v[0], v[1], v[2]);
}

void Vector_Quantizer::Add_Vector(double x, double y, double z) { ++Counts[Cell_Of(x, y, z)]; }

Vector_Quantizer::Box* Vector_Quantizer::Shrink(int i0, int j0, int k0, int i1, int j1, int k1) {
    Cells.clear();
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j)
            for (int k = k0; k <= k1; ++k)
                if (uint32_t c = Count_At(i, j, k)) Cells.push_back({{i, j, k}, c});
    return Box_Of(0, Cells.size());
}

Vector_Quantizer::Box* Vector_Quantizer::Box_Of(size_t first, size_t end) const {
    auto* box = new Box();
    box->First = first;
    box->End = end;
    if (first == end) return box;
    for (int a = 0; a < 3; ++a) box->Min[a] = box->Max[a] = Cells[first].Position[a];
    for (size_t n = first; n < end; ++n) {
        const Cell& cell = Cells[n];
        const int i = cell.Position[0], j = cell.Position[1], k = cell.Position[2];
        const int64_t c = cell.Count;
        for (int a = 0; a < 3; ++a) {
            box->Min[a] = std::min(box->Min[a], cell.Position[a]);
            box->Max[a] = std::max(box->Max[a], cell.Position[a]);
        }
        box->Sum[0] += i * c;
        box->Sum[1] += j * c;
        box->Sum[2] += k * c;
        box->Count += c;
        box->Sum_Of_Squares += int64_t(i * i + j * j + k * k) * c;
    }
    return box;
}

// For each axis in the order i, j, k and each cut c from the box's min to max - 1, the low part
// holds the slices min..c and the high part the rest; the cost is the sum of both squared
// errors. An axis keeps its first cheapest cut, and the axis of the cheapest kept cut wins (the
// earlier one on equal costs); an axis without cuts keeps the greatest cost.
void Vector_Quantizer::Split(const Box& box, Box*& low, Box*& high) {
    std::vector<Slice> slices[3];
    for (int a = 0; a < 3; ++a) slices[a].resize(size_t(box.Max[a] - box.Min[a] + 1));
    for (size_t n = box.First; n < box.End; ++n) {
        const Cell& cell = Cells[n];
        const int i = cell.Position[0], j = cell.Position[1], k = cell.Position[2];
        const int64_t c = cell.Count;
        const int64_t square = int64_t(i * i + j * j + k * k) * c;
        for (int a = 0; a < 3; ++a) {
            Slice& s = slices[a][size_t(cell.Position[a] - box.Min[a])];
            s.Sum[0] += i * c;
            s.Sum[1] += j * c;
            s.Sum[2] += k * c;
            s.Count += c;
            s.Sum_Of_Squares += square;
        }
    }
    int best_axis = 0, best_cut = box.Min[0];
    int64_t best_cost = GREATEST_COST;
    for (int a = 0; a < 3; ++a) {
        Slice below;
        int64_t axis_cost = GREATEST_COST;
        int axis_cut = box.Min[a];
        // The box's min and max are tight, so both end slices hold a cell and stopping before max
        // leaves neither half empty.
        for (int cut = box.Min[a]; cut < box.Max[a]; ++cut) {
            const Slice& s = slices[a][size_t(cut - box.Min[a])];
            for (int n = 0; n < 3; ++n) below.Sum[n] += s.Sum[n];
            below.Count += s.Count;
            below.Sum_Of_Squares += s.Sum_Of_Squares;
            // The high part is the box's total less the low part, so one pass over the slices
            // prices every cut.
            int64_t above_sum[3] = {box.Sum[0] - below.Sum[0], box.Sum[1] - below.Sum[1],
                                    box.Sum[2] - below.Sum[2]};
            int64_t cost = Squared_Error_Of(below.Sum, below.Count, below.Sum_Of_Squares) +
                           Squared_Error_Of(above_sum, box.Count - below.Count,
                                            box.Sum_Of_Squares - below.Sum_Of_Squares);
            if (cost < axis_cost) {
                axis_cost = cost;
                axis_cut = cut;
            }
        }
        if (axis_cost < best_cost) {
            best_cost = axis_cost;
            best_axis = a;
            best_cut = axis_cut;
        }
    }
    // Order within a half does not matter, and the ranges of other boxes stay untouched.
    auto middle =
        std::partition(Cells.begin() + ptrdiff_t(box.First), Cells.begin() + ptrdiff_t(box.End),
                       [&](const Cell& cell) { return cell.Position[best_axis] <= best_cut; });
    const size_t cut_at = size_t(middle - Cells.begin());
    low = Box_Of(box.First, cut_at);
    high = Box_Of(cut_at, box.End);
}

// Among boxes of equal error the newest is split first; of two halves the low one is pushed
// first.
int Vector_Quantizer::Quantize(int n) {
    n = std::max(n, 1);
    delete[] Result;
    Result = new uint8_t[size_t(3) * n]();
    const int last = (1 << Bits) - 1;
    Box* whole = Shrink(0, 0, 0, last, last, last);
    if (whole->Count == 0) {
        delete whole;
        return 0;
    }
    Binary_Heap<int64_t, Box*> heap(n, std::numeric_limits<int64_t>::max());
    heap.Push(whole->Squared_Error(), whole);
    int m = 1;
    while (m < n) {
        Box* top = heap.Top().Value;
        // The top has the greatest error, so at zero every box is done. A box with error left
        // spans at least two cells, so Split finds a cut.
        if (top->Squared_Error() <= 0) break;
        Box *low, *high;
        Split(*top, low, high);
        delete top;
        heap.Pop();
        heap.Push(low->Squared_Error(), low);
        heap.Push(high->Squared_Error(), high);
        ++m;
    }
    for (int j = 0; !heap.Is_Empty(); ++j) {
        Box* box = heap.Top().Value;
        heap.Pop();
        // Shifting the sum before dividing keeps the fraction of a cell: with 5 bits (Shift 3),
        // one vector at 10 and one at 11 give 168 / 2 = 84, where dividing first would give 80.
        for (int a = 0; a < 3; ++a)
            Result[3 * j + a] = uint8_t(((box->Sum[a] << Shift) / box->Count) & 0xFF);
        delete box;
    }
    return m;
}
