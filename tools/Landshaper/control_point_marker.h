// A control point of a path or of a curve: a small mesh the designer places and drags. A hidden
// marker still exists, moves with its path and can be deactivated; only its drawing stops.
#pragma once

#include <cstdint>

#include "render/hierarchy_object.h"
#include "util/vector_3d.h"

class Control_Point_Marker : public Hierarchy_Object {
public:
    // Visible.
    explicit Control_Point_Marker(const char* name);
    ~Control_Point_Marker() override;

    // The frame as a hierarchy frame draws it while visible; otherwise nothing (false).
    bool Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) override;

    void Set_Visible(int32_t value) { Visible = value; }

    int32_t Visible = 1;
};

// The translation of the object's matrix.
Vector_3D Translation_Of(Scene_Object* object);
// Moves the object's translation to the point and its world sphere centre with it (its matrix
// applied to its local sphere centre).
void Place_At(Scene_Object* object, const Vector_3D& point);
