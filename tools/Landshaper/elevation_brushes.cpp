/*
 * Each brush edits the terrain in the same order: Grid() gives the footprint, Edit_Heights passes
 * its heights through a callback, Refresh_Region covers the same grid, and Mark_World_Edited comes
 * last. The callbacks differ: one scales a delta by a table of weights, one blends toward a mean
 * read beforehand, and one ignores the old height. The weight table depends on the brush's size,
 * so it is computed at construction and after each resize.
 */
#include "Landshaper/elevation_brushes.h"

#include <cmath>

#include "Landshaper/brush_dialogs.h"
#include "Landshaper/cluster_flag.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/brush_tool_resources.h"
#include "platform/ui/dialog.h"
#include "terrain/footprint_edit.h"

// The weights' coordinates span this width (from -1.5 to 1.5) at every size.
constexpr double GAUSSIAN_SPAN = 6;

Gaussian_Brush::Gaussian_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                               int32_t depth, float value)
    : Brush(model_file_name, terrain, width, depth, value, 1) {
    Compute_Weights();
}

void Gaussian_Brush::Compute_Weights() {
    // A zero size gives a step of 0 instead of a division by zero; that axis then adds nothing to
    // the exponent.
    const long double step_x = Width ? GAUSSIAN_SPAN / Width : 0;
    const long double step_z = Depth ? GAUSSIAN_SPAN / Depth : 0;
    const long double k = -1.0L / (2.0L * Sigma * Sigma);
    for (int row = 0; row <= Depth / 2 && row < GAUSSIAN_WEIGHT_SIDE; ++row) {
        // The coordinates lie evenly about zero. With width and depth 8 the step is 0.75 and
        // indices 0 to 4 give -1.5, -0.75, 0, 0.75 and 1.5; with Sigma -1 the centre weighs 1 and
        // a corner exp(-2.25), about 0.105.
        const long double zr = -(Depth / 2) * step_z / 2 + row * step_z;
        for (int column = 0; column <= Width / 2 && column < GAUSSIAN_WEIGHT_SIDE; ++column) {
            const long double xc = -(Width / 2) * step_x / 2 + column * step_x;
            Weights[row][column] = float(std::exp(k * (zr * zr + xc * xc)));
        }
    }
}

void Gaussian_Brush::Apply(int mode) {
    if (!Brush_Terrain) return;
    const Footprint_Grid grid = Grid();
    const double delta = Value;
    auto weight = [this](int row, int column) { return double(Weights[row][column]); };
    if (mode == 0)
        Brush_Terrain->Edit_Heights(grid, Footprint_List.data(), [&](float h, int r, int c) {
            return Lowered_Height(h, delta * weight(r, c));
        });
    else
        Brush_Terrain->Edit_Heights(grid, Footprint_List.data(), [&](float h, int r, int c) {
            return Raised_Height(h, delta * weight(r, c));
        });
    Brush_Terrain->Refresh_Region(grid.X_First, grid.Z_First, grid.X_Last, grid.Z_Last);
    Mark_World_Edited();
}

void Gaussian_Brush::Resize(int grow) {
    // The base call comes first because Compute_Weights works from Width and Depth.
    Brush::Resize(grow);
    Compute_Weights();
}

Smooth_Brush::Smooth_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                           int32_t depth, float value)
    : Brush(model_file_name, terrain, width, depth, value, 1) {}

// Once per click.
void Smooth_Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Frame_Step(key_mask, terrain, camera, Mouse_Pressed & MOUSE_LEFT_BIT,
               Mouse_Pressed & MOUSE_RIGHT_BIT, BRUSH_MOUSE_PAINTING);
}

// The mean is a single-precision sum over every point (a coarse patch's vertex counted once
// per point that names it); each point is read again when it is moved.
void Smooth_Brush::Apply(int) {
    if (!Brush_Terrain) return;
    const Footprint_Grid grid = Grid();
    const int count = grid.Points();
    // An empty footprint has no mean to divide for, and it leaves the world unmarked.
    if (count == 0) return;
    float sum = 0;
    Brush_Terrain->Read_Heights(grid, [&sum](float h) { sum += h; });
    // The mean is fixed before any point moves. Two separate points at 10 and 20 with a factor of
    // 0.5 have the mean 15 and go to 12.5 and 17.5.
    const float mean = sum / float(count), factor = Value;
    Brush_Terrain->Edit_Heights(grid, nullptr,
                                [=](float h, int, int) { return h + factor * (mean - h); });
    Brush_Terrain->Refresh_Region(grid.X_First, grid.Z_First, grid.X_Last, grid.Z_Last);
    Mark_World_Edited();
}

void Smooth_Brush::Open_Dialog(HWND parent) {
    Dialog_Box_Param(IDD_SMOOTH_BRUSH, parent, Smooth_Brush_Dialog, reinterpret_cast<LPARAM>(this));
}

Fixed_Height_Brush::Fixed_Height_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                                       int32_t depth, float value, uint8_t draw_cursor_mesh,
                                       Linked_List* flags)
    : Brush(model_file_name, terrain, width, depth, value, draw_cursor_mesh), Flag_List(flags) {}

void Fixed_Height_Brush::Apply(int mode) {
    // Taking up a height comes before the terrain check because it needs only the brush's matrix;
    // it edits nothing, so the world is not marked.
    if (mode != 1) {
        Value = float(Matrix.m[3][1]);
        return;
    }
    if (!Brush_Terrain) return;
    // Computed once, so that the footprint and the flagged patches get exactly the same height;
    // Value itself is not rounded.
    const float height = Whole_Hundredths(Value);
    const Footprint_Grid grid = Grid();
    Brush_Terrain->Edit_Heights(grid, nullptr, [height](float, int, int) { return height; });
    Brush_Terrain->Refresh_Region(grid.X_First, grid.Z_First, grid.X_Last, grid.Z_Last);
    For_Each_Flagged_Patch(
        Flag_List, [&](float x, float z) { Brush_Terrain->Set_Patch_Height(x, z, height); });
    Mark_World_Edited();
}

void Fixed_Height_Brush::Open_Dialog(HWND parent) {
    Dialog_Box_Param(IDD_FIXED_HEIGHT_BRUSH, parent, Fixed_Height_Brush_Dialog,
                     reinterpret_cast<LPARAM>(this));
}
