/*
 * Makes drawing depend on a visibility value, and reads or moves an object's position through the
 * fourth row of its matrix.
 */
#include "Landshaper/control_point_marker.h"

Control_Point_Marker::Control_Point_Marker(const char* name) : Hierarchy_Object(name) {}

Control_Point_Marker::~Control_Point_Marker() { Visible = 0; }

bool Control_Point_Marker::Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) {
    // Only the value 1 draws; every other value counts as hidden.
    if (Visible != 1) return false;
    return Hierarchy_Object::Draw_Frame(to_world, view);
}

Vector_3D Translation_Of(Scene_Object* object) {
    const double* row = object->Get_Matrix()->m[3];
    return Vector_3D(row[0], row[1], row[2]);
}

void Place_At(Scene_Object* object, const Vector_3D& point) {
    double* row = object->Matrix.m[3];
    row[0] = point.x, row[1] = point.y, row[2] = point.z;
    Vector_3D centre(object->Local_Sphere[0], object->Local_Sphere[1], object->Local_Sphere[2]);
    // Runs after the new translation is stored, since the centre is taken through the whole
    // matrix.
    object->Matrix.Transform_Points(&centre, &centre, 1);
    object->World_Sphere[0] = centre.x, object->World_Sphere[1] = centre.y,
    object->World_Sphere[2] = centre.z;
}
