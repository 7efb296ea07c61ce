// Test fixtures of the terrain tests: the rounding mode of a running editor (downward, as
// while the display device exists), fresh water settings, and small grids of linked patches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/rounding.h"
#include "terrain/terrain.h"
#include "terrain/terrain_patch.h"
#include "terrain/water.h"

namespace terrain_test {

class Terrain_Test : public ::testing::Test {
protected:
    Terrain_Test() : rounding(Rounding_Mode::Toward_Minus_Infinity) {
        Reset_Water();
        Current_Terrain = nullptr;
    }
    ~Terrain_Test() override {
        Current_Terrain = nullptr;
        Reset_Water();
    }

private:
    Rounding_Mode_Scope rounding;
};

// Patches in a columns x rows block from the origin, each at the level given row by row,
// flattened at a height, linked to each other like a zone's.
class Patch_Block {
public:
    Patch_Block(int columns, int rows, const std::vector<int>& levels, int height = 10)
        : Columns(columns), Rows(rows) {
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                auto* patch = new Terrain_Patch(32 * column, 32 * row, false);
                patch->Flatten(height);
                for (int level = 0; level < levels[column + columns * row]; ++level)
                    patch->Raise_Level(0);
                Patches.push_back(patch);
            }
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                At(column, row)
                    ->Set_Neighbours(row > 0 ? At(column, row - 1) : nullptr,
                                     row < rows - 1 ? At(column, row + 1) : nullptr,
                                     column > 0 ? At(column - 1, row) : nullptr,
                                     column < columns - 1 ? At(column + 1, row) : nullptr);
    }
    ~Patch_Block() {
        for (Terrain_Patch* patch : Patches) patch->Release();
    }
    Patch_Block(const Patch_Block&) = delete;
    Patch_Block& operator=(const Patch_Block&) = delete;

    Terrain_Patch* At(int column, int row) const { return Patches[column + Columns * row]; }

    int Columns, Rows;
    std::vector<Terrain_Patch*> Patches;
};

// A ground terrain made current for the test, released at its end.
struct Ground_Terrain {
    explicit Ground_Terrain(bool space = false) : terrain(new Terrain()) {
        terrain->Create_Zone(space);
        Current_Terrain = terrain;
    }
    ~Ground_Terrain() { terrain->Release(); }
    Ground_Terrain(const Ground_Terrain&) = delete;
    Ground_Terrain& operator=(const Ground_Terrain&) = delete;
    Terrain* operator->() const { return terrain; }
    Terrain* terrain;
};

}  // namespace terrain_test
