#include "Landshaper/poly_brush.h"

#include "Landshaper/editor_input.h"
#include "platform/rounding.h"
#include "render/gizmo.h"
#include "terrain/terrain.h"

// The cells lie from the even coordinates at or below the brush, half the width back, in
// 2-unit steps while below the width.
template <class Cell>
void Poly_Brush::For_Each_Cell(Cell cell) const {
    const int ex = Truncate_To_Int(Matrix.m[3][0]) & ~1, ez = Truncate_To_Int(Matrix.m[3][2]) & ~1;
    const int half = Width / 2;
    for (int i = 0; i < Width; i += 2)
        for (int j = 0; j < Width; j += 2) cell(ex - half + i, ez - half + j);
}

void Poly_Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Brush_Cursor::Handle_Input(key_mask, terrain, camera);
    Resize_On_Press();
    if (!(Mouse_Held & MOUSE_LEFT_BIT)) Left_Latch = 0;
    if (!(Mouse_Held & MOUSE_RIGHT_BIT)) Right_Latch = 0;
    if (Mouse_Held & MOUSE_LEFT_BIT) {
        if (!Left_Latch) {
            Change_Diagonals(1);
            Left_Latch = 1;
        }
    } else if (Mouse_Held & MOUSE_RIGHT_BIT) {
        if (!Right_Latch) {
            Change_Diagonals(0);
            Right_Latch = 1;
        }
    } else {
        Follow_Mouse(terrain, camera, BRUSH_MOUSE);
    }
    Mouse_Pressed = 0;
}

// A point inside the cell (0.1 along x, 0.5 along z) names the cell's vertex in any patch.
void Poly_Brush::Change_Diagonals(int clear_flag) {
    if (!Brush_Terrain || Width <= 0) return;
    For_Each_Cell([&](int x, int z) {
        Brush_Terrain->Set_Diagonal_At(float(x + 0.1), float(z + 0.5), clear_flag);
    });
    Mark_World_Edited();
}

int Poly_Brush::Draw(const Matrix_4x3*, D3D_View* view) {
    if (!Brush_Terrain) return 0;
    For_Each_Cell([&](int x, int z) {
        double plane[4];
        const double ground = Brush_Terrain->Ground_Height(x, 0, z, plane);
        Draw_Box(view, x, ground, z, x + POLY_MARKER_SIDE, ground + POLY_MARKER_HEIGHT,
                 z + POLY_MARKER_SIDE, POLY_MARKER_COLOUR);
    });
    Brush_Terrain->Draw_Stitch_Labels_At(view, float(Matrix.m[3][0]), float(Matrix.m[3][2]));
    return 0;
}

void Poly_Brush::Open_Dialog(HWND) {}

void Poly_Brush::Apply(int) {}
