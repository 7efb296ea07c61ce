/*
 * Paints one surface type onto the terrain points under the brush and onto the patches flagged in
 * Flag_List. The type is Surface_Type, which the surface list dialog changes while Open_Dialog
 * runs and Apply reads at each stroke. The brush holds a reference on its surface table from
 * constructor to destructor.
 */
#include "Landshaper/surface_quality_brush.h"

#include "Landshaper/cluster_flag.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/surface_list_dialog.h"
#include "platform/ui/dialog.h"
#include "terrain/surface_table.h"
#include "terrain/terrain.h"

Surface_Quality_Brush::Surface_Quality_Brush(const char* model_file_name, Terrain* terrain,
                                             Surface_Table* surfaces, int32_t width, int32_t depth,
                                             float value, Linked_List* flags)
    : Brush(model_file_name, terrain, width, depth, value, 1),
      Flag_List(flags),
      Surfaces(surfaces) {
    if (Surfaces) Surfaces->Add_Ref();
}

Surface_Quality_Brush::~Surface_Quality_Brush() {
    if (Surfaces) Surfaces->Release();
}

void Surface_Quality_Brush::Open_Dialog(HWND parent) {
    Set_Surface_Dialog_Brush(this);
    Dialog_Box_Param(IDD_SURFACE_LIST, parent, Surface_List_Dialog, 0);
    // Reached only when the modal dialog has ended, so no pointer to this brush stays behind.
    Set_Surface_Dialog_Brush(nullptr);
}

void Surface_Quality_Brush::Apply(int) {
    if (!Brush_Terrain) return;
    if (Surface_Type < 0 || Surface_Type >= SURFACE_TYPES_PER_VERTEX) {
        // The buttons are dropped before the message because its box may take their release, and a
        // button still marked as held would repeat the stroke.
        Mouse_Held &= ~(MOUSE_LEFT_BIT | MOUSE_RIGHT_BIT);
        Show_Message(EDITOR_TITLE,
                     "Surface type %d cannot be painted: terrain vertices hold surface types 0 "
                     "to %d.",
                     Surface_Type, SURFACE_TYPES_PER_VERTEX - 1);
        return;
    }
    const Footprint_Grid grid = Grid();
    const int columns = grid.Columns();
    // Goes row by row: with 3 columns, point 7 is column 1 of row 2.
    for (int j = 0; j < grid.Points(); ++j)
        Brush_Terrain->Set_Surface_Type_At(grid.X_Of(j % columns), grid.Z_Of(j / columns),
                                           Surface_Type);
    For_Each_Flagged_Patch(Flag_List, [&](float x, float z) {
        Brush_Terrain->Set_Patch_Surface_Type(x, z, Surface_Type);
    });
    Mark_World_Edited();
}
