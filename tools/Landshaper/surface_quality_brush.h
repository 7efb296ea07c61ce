// The Surface Quality brush: writes a surface type, an index into the surface table, into the
// terrain vertices of its footprint and of every patch flagged with the Cluster Selection
// brush, every frame while a button is held. The Surface List dialog chooses the type. A type
// the vertices' 3-bit field cannot hold is refused, not stored as another.
#pragma once

#include "Landshaper/brush.h"

class Linked_List;
class Surface_Table;

// The surface types a terrain vertex holds (bits 8-10 of its attribute word).
constexpr int32_t SURFACE_TYPES_PER_VERTEX = 8;

class Surface_Quality_Brush : public Brush {
public:
    // Draws its cursor model; one reference on the table; surface type 0. flags: the terrain
    // view's Cluster_Flags (not owned).
    Surface_Quality_Brush(const char* model_file_name, Terrain* terrain, Surface_Table* surfaces,
                          int32_t width, int32_t depth, float value, Linked_List* flags);
    ~Surface_Quality_Brush() override;

    // Runs the modal dialog 141 "Surface List" with this brush as the dialog brush.
    void Open_Dialog(HWND parent) override;
    // The surface type on every footprint point and every flagged patch; the mode is ignored.
    // A type outside 0..7 is refused with a message, and the held buttons are let go so that
    // it shows once.
    void Apply(int mode) override;

    Linked_List* Flag_List;
    Surface_Table* Surfaces = nullptr;  // one reference
    int32_t Surface_Type = 0;
};
