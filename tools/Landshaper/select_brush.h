// The Select brush: picks a placed object of the world with the pointer (the object whose
// projected origin lies nearest the pointer, among those whose screen square holds it), drags
// it over the ground, turns it with Ctrl and Shift, clones it once per press of the left button
// and deletes it with the right one. The selection is Selected_Object.
#pragma once

#include <cstdint>

#include "Landshaper/brush.h"

class Scene_Object;

class Select_Brush : public Brush {
public:
    // Draws only the wire footprint (no cursor model).
    Select_Brush(const char* model_file_name, Terrain* terrain, int32_t width, int32_t depth,
                 float value);

    // The frame step: the selection's mark, then the first of pick, pick and edit, clone,
    // Ctrl turn, Shift turn, delete or drag that applies.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;
    // The buttons act only through the frame step.
    void Apply(int mode) override;

    // Selects the object, or with null the active object of Current_World_Object_List under
    // the pointer as the camera shows it (the terrain view's camera when none is given). Does
    // nothing while a modeless dialog is open. Sets the clone latch even when nothing was found.
    void Pick(Scene_Object* object, const Camera* camera = nullptr);
    // As Pick; when an object was selected, opens the modeless Place Object dialog.
    void Pick_And_Edit(Scene_Object* object, const Camera* camera = nullptr);
    // Whether the pointer lies within the screen square of the object's bounding sphere, and
    // the squared pixel distance from the pointer to its projected origin.
    bool Pick_Distance(Scene_Object* object, const Camera* camera, float& distance) const;

    // 1 once the current press of the left button has cloned or picked.
    uint8_t Clone_Latch = 1;

private:
    // Selects found (when not null) and sets the latch; answers whether something was selected.
    bool Select_Found(Scene_Object* object, const Camera* camera);
    // A copy of the selected unit standing on it, in the current world's lists, selected.
    void Clone_Selected();
};
