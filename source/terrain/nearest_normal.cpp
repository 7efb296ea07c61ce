#include "terrain/nearest_normal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double UNIT_LENGTH = 0.9999999;
// The lengths of the directions the grid serves; others try every entry.
constexpr double SHORTEST = UNIT_LENGTH - 1e-5, LONGEST = UNIT_LENGTH + 1e-5;
// Room for the rounding of the bounds themselves, far above the error of their arithmetic.
constexpr double SLACK = 1e-9;

double Dot(const float v[3], const float e[3]) {
    return double(v[0]) * e[0] + double(v[1]) * e[1] + double(v[2]) * e[2];
}

int Nearest_Of(const float v[3], const uint8_t* entries, size_t count, const float (*table)[3]) {
    double best = 0.0;
    int index = 0;
    for (size_t n = 0; n < count; ++n) {
        double dot = Dot(v, table[entries[n]]);
        if (dot > best) {
            best = dot;
            index = entries[n];
        }
    }
    return index;
}

}  // namespace

int Nearest_Normal(double x, double y, double z, int count, const float (*table)[3]) {
    const float v[3] = {float(x), float(y), float(z)};
    double best = 0.0;
    int index = 0;
    for (int e = 0; e < count; ++e) {
        double dot = Dot(v, table[e]);
        if (dot > best) {
            best = dot;
            index = e;
        }
    }
    return index;
}

Normal_Finder::Normal_Finder(int count, const float (*table)[3])
    : Count(std::clamp(count, 0, 256)),
      Table(table),
      Coarse(size_t(COARSE) * COARSE),
      Fine(size_t(FINE) * FINE) {
    for (int e = 0; e < Count; ++e) {
        All.push_back(uint8_t(e));
        for (int a = 0; a < 3; ++a)
            if (!std::isfinite(table[e][a]) || std::fabs(table[e][a]) > 4) Finite = false;
    }
}

// Every v of the cell satisfies |v . e - c . e| <= |e - c| d + h, with c the cell's centre
// direction, d the greatest |v - c| and h the greatest |c . (v - c)|, which is
// (| |v|^2 - |c|^2 | + |v - c|^2) / 2. An entry whose greatest dot product stays below the
// best least one (or below 0, which no chosen entry reaches) is never the nearest.
void Normal_Finder::Fill(Cell& cell, int side, int column, int row, const uint8_t* from,
                         size_t count) {
    cell.Filled = 1;
    cell.First = uint32_t(Entries.size());
    const double width = 2.0 / side;
    const double x0 = -1 + column * width, x1 = x0 + width, z0 = -1 + row * width, z1 = z0 + width;
    auto nearest_to_zero = [](double a, double b) { return a > 0 ? a : (b < 0 ? b : 0.0); };
    const double near_x = nearest_to_zero(x0, x1), near_z = nearest_to_zero(z0, z1);
    const double far_x = std::max(std::fabs(x0), std::fabs(x1)),
                 far_z = std::max(std::fabs(z0), std::fabs(z1));
    const double r_min_squared = near_x * near_x + near_z * near_z,
                 r_max_squared = far_x * far_x + far_z * far_z;
    if (r_min_squared > LONGEST * LONGEST) return;  // no direction of the grid lies here
    const double y_low = std::sqrt(std::max(0.0, SHORTEST * SHORTEST - r_max_squared));
    const double y_high = std::sqrt(std::max(0.0, LONGEST * LONGEST - r_min_squared));
    const double c[3] = {(x0 + x1) / 2, (y_low + y_high) / 2, (z0 + z1) / 2};
    const double half = width / 2, half_y = (y_high - y_low) / 2;
    const double d_squared = 2 * half * half + half_y * half_y, d = std::sqrt(d_squared);
    const double c_squared = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    const double h = (std::max(std::fabs(SHORTEST * SHORTEST - c_squared),
                               std::fabs(LONGEST * LONGEST - c_squared)) +
                      d_squared) /
                         2 +
                     SLACK;
    double centre_dot[256], spread[256];
    double best_least = 0.0;
    for (size_t n = 0; n < count; ++n) {
        const float* entry = Table[from[n]];
        double dx = entry[0] - c[0], dy = entry[1] - c[1], dz = entry[2] - c[2];
        centre_dot[n] = entry[0] * c[0] + entry[1] * c[1] + entry[2] * c[2];
        spread[n] = std::sqrt(dx * dx + dy * dy + dz * dz) * d + h;
        best_least = std::max(best_least, centre_dot[n] - spread[n] - SLACK);
    }
    for (size_t n = 0; n < count; ++n)
        if (centre_dot[n] + spread[n] + SLACK >= best_least) Entries.push_back(from[n]);
    cell.Count = uint16_t(Entries.size() - cell.First);
    cell.Sure = cell.Count == 1 && best_least > 0;
}

const Normal_Finder::Cell& Normal_Finder::Coarse_Cell(int column, int row) {
    Cell& cell = Coarse[size_t(column + COARSE * row)];
    if (!cell.Filled) Fill(cell, COARSE, column, row, All.data(), All.size());
    return cell;
}

// A fine cell lies within its coarse cell, so no entry the coarse cell rules out can be nearest
// in it.
const Normal_Finder::Cell& Normal_Finder::Fine_Cell(int column, int row) {
    Cell& cell = Fine[size_t(column + FINE * row)];
    if (!cell.Filled) {
        const Cell& coarse = Coarse_Cell(column / FINE_PER_COARSE, row / FINE_PER_COARSE);
        // The coarse list's place may move while the fine one is appended: copy it first.
        uint8_t from[256];
        std::copy_n(Entries.data() + coarse.First, coarse.Count, from);
        Fill(cell, FINE, column, row, from, coarse.Count);
    }
    return cell;
}

int Normal_Finder::Nearest(double x, double y, double z) {
    const float v[3] = {float(x), float(y), float(z)};
    return Nearest(v);
}

int Normal_Finder::Nearest(const float v[3]) {
    const double length_squared = Dot(v, v);
    if (!Finite || !(v[1] >= 0) || !(length_squared >= SHORTEST * SHORTEST) ||
        !(length_squared <= LONGEST * LONGEST) || !(std::fabs(v[0]) <= 1) ||
        !(std::fabs(v[2]) <= 1))
        return Nearest_Normal(v[0], v[1], v[2], Count, Table);
    auto grid_index = [](float value) {
        return std::clamp(int((double(value) + 1) * (FINE / 2.0)), 0, FINE - 1);
    };
    const Cell& cell = Fine_Cell(grid_index(v[0]), grid_index(v[2]));
    if (cell.Sure) return Entries[cell.First];
    return Nearest_Of(v, Entries.data() + cell.First, cell.Count, Table);
}
