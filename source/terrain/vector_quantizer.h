// Chooses a few representative directions for many: a 3-D histogram of directions with b bits
// per axis, cut into boxes by variance-minimising splits, the box of the greatest squared error
// split first (a max-heap of boxes). Every statistic is a 64-bit integer, so the result is exact
// and repeatable. The terrain picks its table of at most 256 normals with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/ref.h"

// Scales v to length 0.9999999, unless it has none: the one way every normal of the terrain is
// made a unit normal, so that the same direction always gives the same bits. (Tested on the
// squared length, so that nothing waits on the root before the division.)
inline void Scale_To_Unit_Length(double v[3]) {
    double length_squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (length_squared == 0) return;
    double scale = 0.9999999 / std::sqrt(length_squared);
    v[0] *= scale;
    v[1] *= scale;
    v[2] *= scale;
}

class Vector_Quantizer : public Ref_Object {
public:
    // Bits per axis, limited to 5..7; every count starts at 0.
    explicit Vector_Quantizer(int bits);
    ~Vector_Quantizer() override;

    // Counts one direction (scaled to length 0.9999999 first, unless it has none). The y axis
    // has no offset, as every terrain normal points up; a direction outside the histogram (or
    // not a number) is counted in the nearest cell of it.
    void Add_Vector(double x, double y, double z);
    // The cell Add_Vector counts a direction in; Cell_Of_Unit takes one already scaled.
    int32_t Cell_Of(double x, double y, double z) const;
    int32_t Cell_Of_Unit(double x, double y, double z) const {
        // Truncation toward zero, kept within the histogram (NaN giving 0).
        const int last = (1 << Bits) - 1;
        auto axis = [&](double value) {
            int index = value > -1 && value < 256 ? int(value) >> Shift : (value >= 256 ? last : 0);
            return std::min(index, last);
        };
        return (axis(127 * x + 128) << Double_Bits) + (axis(127 * y) << Bits) + axis(127 * z + 128);
    }
    void Add_To_Cell(int32_t cell, uint32_t count) { Counts[cell] += count; }

    // Chooses at most n directions (n at least 1) and answers how many, m; the output then
    // holds 3 m bytes, one direction (i, j, k) per 3, the greatest error first. 0 for an empty
    // histogram.
    int Quantize(int n);
    const uint8_t* Output() const { return Result; }

    int32_t Bits;         // per axis
    int32_t Shift;        // 8 - Bits
    int32_t Double_Bits;  // 2 x Bits
    uint32_t* Counts;     // 2^(3 Bits) cells; cell (i, j, k) at (i << 2 Bits) + (j << Bits) + k
    uint8_t* Result = nullptr;

    // A box of cells, tight around the non-empty cells inside it, with its counted sums.
    struct Box {
        int64_t Sum[3] = {0, 0, 0};  // of i, j, k, weighted by the counts
        int64_t Count = 0;
        int64_t Sum_Of_Squares = 0;                      // of i^2 + j^2 + k^2, weighted
        int32_t Min[3] = {0, 0, 0}, Max[3] = {0, 0, 0};  // inclusive
        size_t First = 0, End = 0;  // its non-empty cells, in the quantizer's list of them
        // Sum of squares less (Sum . Sum) / Count, in 64-bit integer division.
        int64_t Squared_Error() const;
    };
    // The box of the non-empty cells within the ranges (all zeros when there are none); those
    // cells become the list that the boxes split from it share.
    Box* Shrink(int i0, int j0, int k0, int i1, int j1, int k1);
    // The two boxes of the cheapest cut of the box (see the source for the order of trials),
    // its cells parted between them.
    void Split(const Box& box, Box*& low, Box*& high);

private:
    // A non-empty cell of the histogram: the boxes work on these alone, as the terrain's
    // normals fill a thin shell of the cube.
    struct Cell {
        int32_t Position[3];  // i, j, k
        int64_t Count;
    };
    uint32_t Count_At(int i, int j, int k) const {
        return Counts[(i << Double_Bits) + (j << Bits) + k];
    }
    // The box tight around cells [first, end) of the list, with their sums.
    Box* Box_Of(size_t first, size_t end) const;

    std::vector<Cell> Cells;
};
