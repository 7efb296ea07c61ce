/*
 * Puts textures on the terrain's 16-unit quadrants and turns or mirrors them. Apply works at the
 * position held in the brush's matrix, then repeats the mode on the flagged patches. The
 * single-quadrant mode and both whole-terrain fills go through Paint_Quadrant, which sets the
 * texture before orienting it, while flagged patches have their texture slots written directly.
 * Both routes take the texture from Footprint_Material.
 */
#include "Landshaper/texture_brush.h"

#include "Landshaper/brush_dialogs.h"
#include "Landshaper/cluster_flag.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/brush_tool_resources.h"
#include "platform/random.h"
#include "platform/rounding.h"
#include "platform/ui/dialog.h"
#include "terrain/terrain.h"

namespace {

// The patch under the point, or null outside the terrain.
Terrain_Patch* Patch_Under(Terrain* terrain, float x, float z) {
    return terrain && terrain->Terrain_Zone ? terrain->Terrain_Zone->Patch_At(x, z) : nullptr;
}

}  // namespace

Texture_Brush::Texture_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                             int32_t depth, float value, Linked_List* flags)
    : Brush(model_file_name, terrain, width, depth, value, 1), Flag_List(flags) {
    Value = float(PAINT_SINGLE_QUADRANT);
}

// Paints every frame while the left button is held, mirrors once per right click.
void Texture_Brush::Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) {
    Frame_Step(key_mask, terrain, camera, Mouse_Held & MOUSE_LEFT_BIT,
               Mouse_Pressed & MOUSE_RIGHT_BIT, BRUSH_MOUSE_PAINTING);
}

void Texture_Brush::Apply(int mode) {
    // Row 3 of the matrix holds the translation. The height in m[3][1] plays no part in choosing a
    // quadrant.
    const float x = float(Matrix.m[3][0]), z = float(Matrix.m[3][2]);
    if (mode == 1) {
        // Value is a float, so it is cut to an int first: 1.9 selects the open-quadrant fill. A
        // value outside 0 to 2 paints nothing here, but the flagged patches below are still
        // painted.
        switch (Truncate_To_Int(Value)) {
        case PAINT_SINGLE_QUADRANT: Paint_Quadrant(x, z); break;
        case PAINT_OPEN_QUADRANTS: Fill_Open_Quadrants(); break;
        case PAINT_ALL_QUADRANTS: Fill_All_Quadrants(); break;
        default: break;
        }
    } else if (Terrain_Patch* patch = Patch_Under(Brush_Terrain, x, z)) {
        if (mode == 0) patch->Cycle_Quadrant_Mirror(x, z);
        else patch->Rotate_Quadrant(x, z);
    }
    For_Each_Flagged_Patch(Flag_List, [&](float fx, float fz) {
        Terrain_Patch* patch = Patch_Under(Brush_Terrain, fx, fz);
        if (!patch) return;
        if (mode == 1) {
            for (Material*& quadrant : patch->Quadrant_Textures) {
                // The new reference is taken before the old one is released, so a slot that
                // already holds this material cannot drop its last reference in between. Each slot
                // owns one reference, and a null Footprint_Material empties the slots.
                if (Footprint_Material) Footprint_Material->Add_Ref();
                if (quadrant) quadrant->Release();
                quadrant = Footprint_Material;
            }
        } else if (mode == 0) {
            patch->Cycle_Quadrant_Mirror(fx, fz);
        } else {
            patch->Rotate_Quadrant(fx, fz);
        }
    });
    Mark_World_Edited();
}

void Texture_Brush::Paint_Quadrant(float x, float z) {
    Terrain_Patch* patch = Patch_Under(Brush_Terrain, x, z);
    if (!patch) return;
    patch->Set_Quadrant_Texture(x, z, Footprint_Material);
    Orient_Quadrant(x, z);
}

void Texture_Brush::Orient_Quadrant(float x, float z) {
    if (Auto_Flipping == 0) return;
    Terrain_Patch* patch = Patch_Under(Brush_Terrain, x, z);
    if (!patch) return;
    // A Rand() of 7 gives 3 turns and 8 gives none; a following 5 adds one mirror step.
    for (int turns = Rand() % 4; turns > 0; --turns) patch->Rotate_Quadrant(x, z);
    if (Rand() % 2 == 1) patch->Cycle_Quadrant_Mirror(x, z);
}

void Texture_Brush::Fill_Open_Quadrants() {
    // The zone is used directly in the loop, so it must be checked here. Fill_All_Quadrants needs
    // no such check because Patch_Under returns null without a terrain or zone.
    if (!Brush_Terrain || !Brush_Terrain->Terrain_Zone) return;
    Zone* zone = Brush_Terrain->Terrain_Zone;
    // Both loops run from 0 to 4080 and visit the low corner of each quadrant.
    for (int z = 0; z < TEXTURE_QUADRANTS_PER_SIDE * TEXTURE_QUADRANT_SIZE;
         z += TEXTURE_QUADRANT_SIZE)
        for (int x = 0; x < TEXTURE_QUADRANTS_PER_SIDE * TEXTURE_QUADRANT_SIZE;
             x += TEXTURE_QUADRANT_SIZE)
            if (!zone->Quadrant_Texture_At(float(x), float(z))) Paint_Quadrant(float(x), float(z));
}

void Texture_Brush::Fill_All_Quadrants() {
    for (int z = 0; z < TEXTURE_QUADRANTS_PER_SIDE * TEXTURE_QUADRANT_SIZE;
         z += TEXTURE_QUADRANT_SIZE)
        for (int x = 0; x < TEXTURE_QUADRANTS_PER_SIDE * TEXTURE_QUADRANT_SIZE;
             x += TEXTURE_QUADRANT_SIZE)
            Paint_Quadrant(float(x), float(z));
}

void Texture_Brush::Open_Dialog(HWND parent) {
    Dialog_Box_Param(IDD_TEXTURE_BRUSH_PARAMETERS, parent, Texture_Brush_Parameters_Dialog,
                     reinterpret_cast<LPARAM>(this));
}

int Texture_Brush::Draw(const Matrix_4x3* to_world, D3D_View* view) {
    Draw_Footprint(view, TEXTURE_FOOTPRINT_FLAGS);
    return Hierarchy_Object::Draw(to_world, view);
}
