// The drawing family of a frame tree: the draw list of a flattened tree and the frames drawn one
// by one. Culling a whole tree against the view belongs with the camera; until the view offers
// its sphere test, a tree draws nothing.
#include "render/hierarchy_object.h"

int Hierarchy_Object::Draw(const Matrix_4x3*, D3D_View*) { return 0; }

void Hierarchy_Object::Draw_List(Render_Entry* entries, int count, D3D_View* view) {
    for (int i = 0; i < count; ++i) {
        auto* frame = static_cast<Hierarchy_Object*>(entries[i].Object);
        frame->Draw_Frame(&entries[i].Matrix, view);
    }
}

void Hierarchy_Object::Draw_With_Options(const Matrix_4x3* to_world, D3D_View* view,
                                         const Draw_Options* options) {
    int level = Selected_Level();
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
