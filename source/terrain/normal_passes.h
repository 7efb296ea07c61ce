// What the terrain's normal passes do with each vertex normal: collect it into the quantizer's
// histogram, or turn it into the index of the nearest table normal. A vertex normal comes from
// two height differences and the spacing of their samples (Vertex_Slope). The slopes most
// vertices share are kept in slope tables, so that each of those slopes' normal is scaled,
// placed in the histogram and matched to the table once.
#pragma once

#include <cstdint>

#include "terrain/nearest_normal.h"
#include "terrain/slope_table.h"
#include "terrain/vertex_slope.h"
#include "terrain/vector_quantizer.h"

// Counts each vertex normal once in the quantizer's histogram. The slopes of the slope table
// are counted there first and reach the histogram at Finish, which ends the collecting.
class Normal_Collector {
public:
    explicit Normal_Collector(Vector_Quantizer* quantizer) : Quantizer(quantizer) {}
    void Add(const Vertex_Slope& slope) {
        if (uint32_t* count = Slope_Counts.Entry(slope)) ++*count;
        else Add_To_Histogram(slope, 1);
    }
    // Add for the many vertices of one spacing along both axes (a patch's interior).
    class Of_Spacing {
    public:
        void Add(int32_t dx, int32_t dz) {
            if (Counts && Counts_Table::Within_Reach(dx, dz)) ++Counts[Counts_Table::Place(dx, dz)];
            else Collector.Add(Vertex_Slope{dx, dz, Spacing, Spacing});
        }

    private:
        friend class Normal_Collector;
        Of_Spacing(Normal_Collector& collector, int32_t spacing)
            : Collector(collector),
              Spacing(spacing),
              Counts(collector.Slope_Counts.Entries(spacing, spacing)) {}
        Normal_Collector& Collector;
        int32_t Spacing;
        uint32_t* Counts;
    };
    Of_Spacing For_Spacing(int32_t spacing) { return Of_Spacing(*this, spacing); }
    void Finish() {
        Slope_Counts.For_Each(
            [this](const Vertex_Slope& slope, uint32_t count) { Add_To_Histogram(slope, count); });
        Slope_Counts = {};
    }

private:
    using Counts_Table = Slope_Table<uint32_t, 0>;
    void Add_To_Histogram(const Vertex_Slope& slope, uint32_t count);

    Vector_Quantizer* Quantizer;
    Counts_Table Slope_Counts;
};

// The index of the table normal nearest to each vertex normal, scaled to length 0.9999999.
// A slope of the slope table is matched when it first comes.
class Normal_Assigner {
public:
    Normal_Assigner(int count, const float (*table)[3])
        : Finder(count, table), Up(Nearest_Normal(0, 1, 0, count, table)) {}
    int Index_Of(const Vertex_Slope& slope) {
        int16_t* known = Slope_Indices.Entry(slope);
        if (!known) return Nearest_Of(slope);
        if (*known < 0) *known = int16_t(Nearest_Of(slope));
        return *known;
    }
    // Index_Of for the many vertices of one spacing along both axes (a patch's interior).
    class Of_Spacing {
    public:
        int Index_Of(int32_t dx, int32_t dz) {
            if (!Indices || !Indices_Table::Within_Reach(dx, dz))
                return Assigner.Nearest_Of(Vertex_Slope{dx, dz, Spacing, Spacing});
            int16_t& known = Indices[Indices_Table::Place(dx, dz)];
            if (known < 0)
                known = int16_t(Assigner.Nearest_Of(Vertex_Slope{dx, dz, Spacing, Spacing}));
            return known;
        }

    private:
        friend class Normal_Assigner;
        Of_Spacing(Normal_Assigner& assigner, int32_t spacing)
            : Assigner(assigner),
              Spacing(spacing),
              Indices(assigner.Slope_Indices.Entries(spacing, spacing)) {}
        Normal_Assigner& Assigner;
        int32_t Spacing;
        int16_t* Indices;
    };
    Of_Spacing For_Spacing(int32_t spacing) { return Of_Spacing(*this, spacing); }
    // The entry nearest to straight up, which the vertices on the zone's outer border take.
    int Up_Index() const { return Up; }

private:
    using Indices_Table = Slope_Table<int16_t, -1>;
    int Nearest_Of(const Vertex_Slope& slope);

    Normal_Finder Finder;
    Indices_Table Slope_Indices;
    int Up;
};
