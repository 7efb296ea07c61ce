// What the terrain's normal passes do with each vertex normal: collect it into the quantizer's
// histogram, or turn it into the index of the nearest table normal. A vertex normal comes from
// two height differences and the spacing of their samples (Vertex_Slope). Both remember their
// answer for the last slope: whole flat or evenly sloped areas repeat one slope vertex after
// vertex, while rough ground changes it at every vertex (where a larger cache would miss as
// often and cost more).
#pragma once

#include <cstdint>

#include "terrain/nearest_normal.h"
#include "terrain/vector_quantizer.h"

// The forward minus the backward height sample along x and along z, in stored hundredths, and
// the distances between the samples in world units. Its normal is the cross product of
// (0, dz, Sz) and (Sx, dx, 0), the differences divided by 32: (-Sz dx, Sx Sz, -Sx dz).
struct Vertex_Slope {
    int32_t Dx, Dz, Sx, Sz;

    bool operator==(const Vertex_Slope&) const = default;
    // The normal scaled to length 0.9999999 (Scale_To_Unit_Length).
    void Unit_Normal(double out[3]) const {
        double dx = Dx / 32.0, dz = Dz / 32.0;
        out[0] = -Sz * dx;
        out[1] = double(Sx) * Sz;
        out[2] = -Sx * dz;
        Scale_To_Unit_Length(out);
    }
};

// The answer for the last slope met, computed again only when the slope changes.
class Last_Slope_Memo {
public:
    template <class Compute>
    int32_t Value(const Vertex_Slope& slope, Compute compute) {
        if (!Has_Last || !(slope == Last)) {
            double normal[3];
            slope.Unit_Normal(normal);
            Last = slope;
            Has_Last = true;
            Last_Value = compute(normal);
        }
        return Last_Value;
    }

private:
    Vertex_Slope Last{0, 0, 0, 0};
    bool Has_Last = false;
    int32_t Last_Value = 0;
};

// Counts each vertex normal once in the quantizer's histogram.
class Normal_Collector {
public:
    explicit Normal_Collector(Vector_Quantizer* quantizer) : Quantizer(quantizer) {}
    void Add(const Vertex_Slope& slope) {
        int32_t cell = Cells.Value(
            slope, [this](const double n[3]) { return Quantizer->Cell_Of_Unit(n[0], n[1], n[2]); });
        Quantizer->Add_To_Cell(cell, 1);
    }

private:
    Vector_Quantizer* Quantizer;
    Last_Slope_Memo Cells;
};

// The index of the table normal nearest to each vertex normal, scaled to length 0.9999999.
class Normal_Assigner {
public:
    Normal_Assigner(int count, const float (*table)[3])
        : Finder(count, table), Up(Nearest_Normal(0, 1, 0, count, table)) {}
    int Index_Of(const Vertex_Slope& slope) {
        return Indices.Value(
            slope, [this](const double n[3]) { return Finder.Nearest(n[0], n[1], n[2]); });
    }
    // The entry nearest to straight up, which the vertices on the zone's outer border take.
    int Up_Index() const { return Up; }

private:
    Normal_Finder Finder;
    Last_Slope_Memo Indices;
    int Up;
};
