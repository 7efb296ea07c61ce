// One value per vertex slope, for the slopes that most vertices of a terrain have: samples of
// one level on both axes (equal spacings of 4 to 64 units) and both height differences within
// -SLOPE_REACH .. SLOPE_REACH - 1 hundredths. A terrain of millions of vertices has far fewer
// such slopes, so what follows from a slope alone (its normal's histogram cell, its nearest
// table entry) is worked out once per slope instead of once per vertex.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terrain/vertex_slope.h"

constexpr int SLOPE_REACH = 256;

template <class Value, Value Empty>
class Slope_Table {
public:
    static constexpr int SIDE = 2 * SLOPE_REACH;
    static constexpr int SPACINGS = 5;  // 4, 8, 16, 32 and 64 units

    // The entries of the slopes with spacings sx and sz, made (each Empty) the first time;
    // null for spacings the table does not hold.
    Value* Entries(int32_t sx, int32_t sz) {
        const int spacing = Spacing_Of(sx, sz);
        if (spacing < 0) return nullptr;
        std::vector<Value>& table = Tables[spacing];
        if (table.empty()) table.assign(size_t(SIDE) * SIDE, Empty);
        return table.data();
    }
    // Whether the differences lie within reach, and then where among their spacing's entries.
    static bool Within_Reach(int32_t dx, int32_t dz) {
        return unsigned(dx + SLOPE_REACH) < unsigned(SIDE) &&
               unsigned(dz + SLOPE_REACH) < unsigned(SIDE);
    }
    static size_t Place(int32_t dx, int32_t dz) {
        return size_t(dx + SLOPE_REACH) + size_t(SIDE) * size_t(dz + SLOPE_REACH);
    }

    // The slope's entry, null for a slope the table does not hold.
    Value* Entry(const Vertex_Slope& slope) {
        if (!Within_Reach(slope.Dx, slope.Dz)) return nullptr;
        Value* entries = Entries(slope.Sx, slope.Sz);
        return entries ? entries + Place(slope.Dx, slope.Dz) : nullptr;
    }

    // visit(slope, value) for every entry that is not Empty, spacing by spacing, row by row.
    template <class Visit>
    void For_Each(Visit visit) const {
        for (int spacing = 0; spacing < SPACINGS; ++spacing) {
            const std::vector<Value>& table = Tables[spacing];
            const int32_t units = 4 << spacing;
            for (size_t i = 0; i < table.size(); ++i)
                if (table[i] != Empty)
                    visit(Vertex_Slope{int32_t(i % SIDE) - SLOPE_REACH,
                                       int32_t(i / SIDE) - SLOPE_REACH, units, units},
                          table[i]);
        }
    }

private:
    // 0 for 4 units .. 4 for 64 units; -1 for unequal spacings or any other.
    static int Spacing_Of(int32_t sx, int32_t sz) {
        const uint32_t units = uint32_t(sx);
        const bool power_of_two = (units & (units - 1)) == 0;
        if (sz != sx || units < 4 || units > 64 || !power_of_two) return -1;
        return std::countr_zero(units) - 2;
    }

    std::vector<Value> Tables[SPACINGS];
};
