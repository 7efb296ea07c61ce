#include "terrain/normal_passes.h"

// Out of line: the passes' loops stay small, as most vertices never come here.

void Normal_Collector::Add_To_Histogram(const Vertex_Slope& slope, uint32_t count) {
    double n[3];
    slope.Unit_Normal(n);
    Quantizer->Add_To_Cell(Quantizer->Cell_Of_Unit(n[0], n[1], n[2]), count);
}

int Normal_Assigner::Nearest_Of(const Vertex_Slope& slope) {
    double n[3];
    slope.Unit_Normal(n);
    return Finder.Nearest(n[0], n[1], n[2]);
}
