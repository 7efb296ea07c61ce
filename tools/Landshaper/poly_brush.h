// The Poly brush: sets or clears the diagonal-flip bit that decides how each 2-unit terrain cell
// is split into two triangles, once per click over the (width / 2)^2 cells under it (the left
// button restores the diagonals, the right one flips them). It marks those cells with small
// boxes and labels the patch under it with its stitch codes; it draws no footprint grid and no
// cursor model.
#pragma once

#include "Landshaper/brush.h"

// The cell markers: boxes 1.7 by 0.4 by 1.7 on the ground at each cell's first corner.
constexpr double POLY_MARKER_SIDE = 1.7;
constexpr double POLY_MARKER_HEIGHT = 0.4;
constexpr uint32_t POLY_MARKER_COLOUR = 0xAA8080FF;

class Poly_Brush : public Brush {
public:
    using Brush::Brush;

    // The frame step: keys, resizing, one change per press of either button, or the mouse.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;
    // The cell markers and the stitch labels of the patch under the brush.
    int Draw(const Matrix_4x3* to_world, D3D_View* view) override;
    // Neither has anything to do.
    void Open_Dialog(HWND parent) override;
    void Apply(int mode) override;

    // Each cell's vertex gets Terrain::Set_Diagonal_At(flag): 1 clears the flip, 0 sets it.
    void Change_Diagonals(int clear_flag);

    // 1 while the button's press has been used; cleared in the first frame it is up.
    uint8_t Left_Latch = 1;
    uint8_t Right_Latch = 1;

private:
    // cell(x, z) at the first corner of each cell under the brush, x outer, z inner.
    template <class Cell>
    void For_Each_Cell(Cell cell) const;
};
