// The default collision of a scene object: the moving object's path, brought into this object's
// coordinates, against the base mesh, through its collision tree when it has one and through its
// polygon planes otherwise.
#include "render/bsp_node.h"
#include "render/collision.h"
#include "render/scene_object.h"

bool Scene_Object::Collide(Collision_Query* query, double* t) {
    Mesh* mesh = Get_Base_Geometry();
    if (!mesh || !query) return false;
    Scene_Object* other = query->Other;
    if (!query->Test) {
        On_Collide(other);
        if (other) other->On_Collide(this);
        return true;
    }
    if (!query->World_Matrix || !query->Mover_Matrix) return false;

    Matrix_4x3 to_local;
    query->World_Matrix->Rigid_Inverse(to_local);
    const double* end_world = query->Mover_Matrix->m[3];
    Vector_3D path[2] = {query->Start, Vector_3D(end_world[0], end_world[1], end_world[2])};
    to_local.Transform_Points(path, path, 2);

    Collision_Result scratch;
    Collision_Result* result = query->Result ? query->Result : &scratch;
    bool hit = false;
    if (mesh->Collision_Tree) {
        hit = mesh->Collision_Tree->Segment_Test(result, *mesh, 0, path[0], 1, path[1]);
        if (hit && t) *t = result->T;
    } else if (other && other->Get_Base_Geometry()) {
        hit = Segment_Hits_Polygons(path[0], path[1], mesh->Polygons, mesh->Vertices, t, result,
                                    query->Slope_Limit);
    }
    if (!hit) return false;

    result->Other = other;
    query->World_Matrix->Transform_Points(&result->Point, &result->Point, 1);
    Vector_3D normal(result->Plane[0], result->Plane[1], result->Plane[2]);
    query->World_Matrix->Rotate_Vector(normal, normal);
    result->Plane[0] = normal.x;
    result->Plane[1] = normal.y;
    result->Plane[2] = normal.z;
    result->Plane[3] = 0;
    Hit_Flag = 1;
    if (other) other->Hit_Flag = 1;
    return true;
}
