// The drawing family of a frame tree: the whole tree culled by its sphere and flattened into the
// draw list, the frames of a draw list drawn one by one, and a frame drawn alone.
#include "render/d3d_view.h"
#include "render/hierarchy_object.h"
#include "render/light.h"

int Hierarchy_Object::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    if (!view) return 0;
    Vector_3D centre(Local_Sphere[0], Local_Sphere[1], Local_Sphere[2]);
    to_world->Transform_Points(&centre, &centre, 1);
    const double sphere[4] = {centre.x, centre.y, centre.z, Local_Sphere[3]};
    if (view->Test_Sphere(sphere) == SPHERE_OUTSIDE) return 0;
    Specular_Switch = (Flags & SCENE_SPECULAR) ? 1 : 0;
    const int count = Flatten(Render_Entries, Identity_Matrix, true);
    Hierarchy_Object::Draw_List(Render_Entries, count, view);
    return count;
}

void Hierarchy_Object::Draw_List(Render_Entry* entries, int count, D3D_View* view) {
    for (int i = 0; i < count; ++i) {
        // Draw lists are flattened frame trees: every object is a frame.
        auto* frame = static_cast<Hierarchy_Object*>(entries[i].Object);
        frame->Draw_Frame(&entries[i].Matrix, view);
    }
}

void Hierarchy_Object::Draw_With_Options(const Matrix_4x3* to_world, D3D_View* view,
                                         const Draw_Options* options) {
    const int level = Selected_Level();
    Draw(to_world, view);
    if (options && (options->Flags & DRAW_OPTION_RESELECT_LEVEL)) {
        Select_Level_All(1);
        Select_Level_All(level);
    }
}

bool Hierarchy_Object::Draw_Frame(const Matrix_4x3* to_world, D3D_View* view) {
    Scene_Object::Draw(to_world, view);
    return true;
}

bool Hidden_Frame_Object::Draw_Frame(const Matrix_4x3*, D3D_View*) { return true; }
