// The terrain's frame: the stamp, the light colours, the visible rectangle and the patches in
// it; and the stitch labels at a point.
#include <algorithm>

#include "platform/rounding.h"
#include "render/d3d_view.h"
#include "terrain/render_stamp.h"
#include "terrain/terrain.h"

int Terrain::Draw(const Matrix_4x3*, D3D_View* view) {
    if (!view) return 0;
    Advance_Render_Stamp();
    // Draw_Patches is not handed this flag; it travels in a global, which is therefore set again
    // for each terrain drawn.
    Patch_Show_Normals = Show_Normals;
    // Has to come before the patches, which are handed these colours. It runs each frame, so a
    // changed light, view or normal table shows without any further call.
    Update_Light_Colours(view);
    if (Terrain_Zone) {
        int rectangle[4];
        Visible_Rectangle(rectangle, view);
        // One word for the whole frame: it starts at 0 and is passed by address to each patch in
        // turn, as is the one scratch buffer.
        int scratch_word = 0;
        Terrain_Zone->Draw_Patches(view, rectangle, Scratch_Data, &scratch_word,
                                   Normals.Light_Colours, &Normals.Normals[0][0]);
    }
    // Outside the zone test, so the view is flushed even when there is no ground to draw.
    view->Flush_Sorted();
    return 0;
}

void Terrain::Visible_Rectangle(int rectangle[4], const Camera* view) {
    // The bounds start inside out, so the first point in the square sets them. A camera at x 1000
    // with far corners from 1200 to 1800 ends as 968 to 1832 after the margin. A view wholly past
    // 4096 keeps 4096 as its minimum, which makes the rectangle larger but never too small.
    int x_min = ZONE_SIZE, z_min = ZONE_SIZE, x_max = 0, z_max = 0;
    auto widen = [&](const Vector_3D& p) {
        const int x = Round_To_Int(p.x), z = Round_To_Int(p.z);
        x_min = std::min(x_min, x), x_max = std::max(x_max, x);
        z_min = std::min(z_min, z), z_max = std::max(z_max, z);
    };
    widen(view->Position);
    for (const Vector_3D& corner : view->World_Far_Corners) widen(corner);
    rectangle[0] = x_min - PATCH_SIZE;
    rectangle[1] = z_min - PATCH_SIZE;
    rectangle[2] = x_max + PATCH_SIZE;
    rectangle[3] = z_max + PATCH_SIZE;
}

void Terrain::Draw_Stitch_Labels_At(D3D_View* view, float x, float z) {
    if (!Space && Terrain_Zone) Terrain_Zone->Draw_Stitch_Labels_At(view, x, z);
}

void Zone::Draw_Stitch_Labels_At(D3D_View* view, float x, float z) {
    if (Terrain_Patch* patch = Patch_At(x, z)) patch->Draw_Stitch_Labels(view);
}

// Rows and columns are counted from the zone's own corner, so that a zone loaded away from
// the origin draws the patches that lie in the view.
void Zone::Draw_Patches(D3D_View* view, const int rectangle[4], uint8_t* scratch, int* scratch_word,
                        const uint32_t* light_colours, const float* normals) {
    // Clamps to the zone and then moves to its corner: with the zone starting at x 8192, a
    // rectangle from 8200 to 8300 becomes 8 to 108, which is columns 0 to 3.
    const int x_min = std::max(rectangle[0], Extent_X_Min) - Extent_X_Min;
    const int z_min = std::max(rectangle[1], Extent_Z_Min) - Extent_Z_Min;
    const int x_max = std::min(rectangle[2], Extent_X_Max) - Extent_X_Min;
    const int z_max = std::min(rectangle[3], Extent_Z_Max) - Extent_Z_Min;
    const int first_row = std::max(Patch_Coordinate(float(z_min)), 0);
    const int first_column = std::max(Patch_Coordinate(float(x_min)), 0);
    // The ends are one past the last patch. The zone's far edge, 4096, lies in patch 128 and would
    // give 129, so the limit of 128 keeps the loop inside the zone.
    const int end_row = std::min(Patch_Coordinate(float(z_max)) + 1, ZONE_PATCHES_PER_SIDE);
    const int end_column = std::min(Patch_Coordinate(float(x_max)) + 1, ZONE_PATCHES_PER_SIDE);
    view->Occlusion_Active = 0;
    for (int row = first_row; row < end_row; ++row)
        for (int column = first_column; column < end_column; ++column)
            Patch(column, row)->Draw(view, scratch, scratch_word, light_colours, normals);
}
