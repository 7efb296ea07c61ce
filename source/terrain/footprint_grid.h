// A brush footprint on the terrain's vertex grid: the points (x, z) of a rectangle of the 2-unit
// grid, x from X_First to X_Last and z from Z_First to Z_Last in steps of 2, visited row by row
// (z outer, x inner). Point j of the footprint is column j % Columns() of row j / Columns().
#pragma once

constexpr int FOOTPRINT_GRID_STEP = 2;

struct Footprint_Grid {
    // An axis whose last coordinate lies below its first has no points.
    int X_First = 0, Z_First = 0, X_Last = -FOOTPRINT_GRID_STEP, Z_Last = -FOOTPRINT_GRID_STEP;

    int Columns() const {
        return X_Last < X_First ? 0 : (X_Last - X_First) / FOOTPRINT_GRID_STEP + 1;
    }
    int Rows() const { return Z_Last < Z_First ? 0 : (Z_Last - Z_First) / FOOTPRINT_GRID_STEP + 1; }
    int Points() const { return Columns() * Rows(); }
    float X_Of(int column) const { return float(X_First + FOOTPRINT_GRID_STEP * column); }
    float Z_Of(int row) const { return float(Z_First + FOOTPRINT_GRID_STEP * row); }
};
