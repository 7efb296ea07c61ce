// Which normal of a terrain's table a direction takes: the entry with the greatest dot product
// (the first of equals), 0 when no dot product is positive. Nearest_Normal says it in full;
// Normal_Finder gives the same answer for one table without trying every entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The components of v are taken as float32; each dot product is formed in double from them.
int Nearest_Normal(double x, double y, double z, int count, const float (*table)[3]);

// For directions of length about 0.9999999 that point up (y >= 0), as the terrain's vertex
// normals are, the entries that can be nearest are listed per cell of a grid over x and z: each
// list holds every entry that the bound of the cell's extent cannot rule out, and only those
// are tried, in table order. A fine grid's lists are drawn from the lists of a coarse one, and
// a cell whose one entry is surely nearest answers at once. Any other direction, or a table
// with an entry that is not finite, tries every entry. Cells are filled when first asked.
class Normal_Finder {
public:
    Normal_Finder(int count, const float (*table)[3]);

    int Nearest(double x, double y, double z);
    // The same for a direction whose components are float32 already.
    int Nearest(const float v[3]);

private:
    static constexpr int COARSE = 32, FINE = 256;  // cells per side over -1..1
    static constexpr int FINE_PER_COARSE = FINE / COARSE;
    struct Cell {
        uint32_t First = 0;  // in Entries
        uint16_t Count = 0;
        uint8_t Filled = 0;
        uint8_t Sure = 0;  // its one entry is nearest everywhere in the cell
    };
    // Fills a cell of a grid of `side` cells from the candidates given.
    void Fill(Cell& cell, int side, int column, int row, const uint8_t* from, size_t count);
    const Cell& Coarse_Cell(int column, int row);
    const Cell& Fine_Cell(int column, int row);

    int Count;
    const float (*Table)[3];
    bool Finite = true;
    std::vector<Cell> Coarse, Fine;
    std::vector<uint8_t> Entries;  // every cell's candidates, ascending within a cell
    std::vector<uint8_t> All;      // 0 .. Count - 1
};
