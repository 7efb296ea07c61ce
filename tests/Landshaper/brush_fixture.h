// The terrain view's brushes driven as the frame step drives them: a brush chosen as the menu
// chooses it, placed on the ground, given frames with a key mask and the mouse globals as the
// window procedure leaves them, over a camera that looks straight down -z from above (so a
// camera-space step is the same world step). Patches can be brought to a level first.
#pragma once

#include <cstring>

#include "Landshaper/brush.h"
#include "Landshaper/cluster_flag.h"
#include "Landshaper/editor_input.h"
#include "render/d3d_view.h"
#include "terrain/terrain.h"
#include "util/key_state.h"
#include "view_fixture.h"

namespace test_support {

class Brush_Test : public Editor_Views_Test {
protected:
    void SetUp() override {
        Editor_Views_Test::SetUp();
        terrain = terrain_view->View_Terrain;
        terrain_view->Camera->Set_View_Matrix(Identity_Matrix);
        Mouse_Held = Mouse_Pressed = 0;
        Mouse_Offset_X = Mouse_Offset_Y = 0;
    }
    void TearDown() override {
        Mouse_Held = Mouse_Pressed = 0;
        Mouse_Offset_X = Mouse_Offset_Y = 0;
        Current_Brush_Type = BRUSH_ELEVATOR;
        Editor_Views_Test::TearDown();
    }

    // The brush of the type made current, as a brush menu command does.
    template <class Kind = Brush>
    Kind* Choose(int type) {
        Current_Brush_Type = type;
        terrain_view->Select_Brush(type);
        return static_cast<Kind*>(terrain_view->Current_Brush);
    }
    // The current brush on the ground at (x, z), its footprint computed.
    void Place(double x, double z) {
        Brush* brush = terrain_view->Current_Brush;
        double plane[4];
        brush->Matrix.m[3][0] = x, brush->Matrix.m[3][2] = z;
        brush->Matrix.m[3][1] = terrain->Ground_Height(x, 0, z, plane);
        brush->Compute_Footprint();
    }
    // One frame step of the current brush with the key mask.
    void Step(uint32_t key_mask = 0) {
        terrain_view->Current_Brush->Handle_Input(key_mask, terrain, terrain_view->Camera);
    }
    // A button pressed and held for some frames, then let go.
    void Hold(uint32_t button, int frames) {
        Mouse_Held |= button;
        Mouse_Pressed |= button;
        for (int i = 0; i < frames; ++i) Step();
        Mouse_Held &= ~button;
    }
    void Click(uint32_t button) { Hold(button, 1), Step(); }
    // The patch under (x, z) raised to the level (its neighbours as far as the terrain raises
    // them).
    void Level_At(float x, float z, int level) {
        while (terrain->Terrain_Zone->Patch_At(x, z)->Level < level) terrain->Raise_Level_At(x, z);
        terrain->Compute_Stitch_Codes();
    }
    // The patch under (x, z) flagged as the Cluster Selection brush flags it: a marker at the
    // patch's centre in the view's list.
    void Flag_Patch(float x, float z) {
        Terrain_Patch* patch = terrain->Terrain_Zone->Patch_At(x, z);
        auto* marker = new Hierarchy_Object(nullptr);
        marker->Matrix.m[3][0] = patch->X_Min + 16.0, marker->Matrix.m[3][2] = patch->Z_Min + 16.0;
        auto* flag = new Cluster_Flag(terrain->Terrain_Zone->Patch_Index(x, z), marker);
        Append_With_Reference(terrain_view->Cluster_Flags, flag);
        flag->Release();
    }
    float Height(float x, float z) { return terrain->Vertex_Height_At(x, 0, z); }
    int Raw(float x, float z) {
        Terrain_Patch* patch = terrain->Terrain_Zone->Patch_At(x, z);
        return patch->Heights[patch->Vertex_Index(x, z)];
    }
    const double* Position() const { return terrain_view->Current_Brush->Matrix.m[3]; }

    Terrain* terrain = nullptr;
};

}  // namespace test_support
