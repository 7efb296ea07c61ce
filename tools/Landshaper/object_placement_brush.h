// The Randomized Object Placement brush: each click scatters copies of a prototype unit over
// the flagged patches at random (a grid of the prototype's size, a random share of its points,
// each copy jittered and turned), at most the density's number per patch. The copies are
// drawn at once but stay pending, out of the world's lists, until the brush's modeless dialog
// "Objects per Meters Squared" commits them (OK) or removes them (Cancel, or a right-click).
#pragma once

#include <cstdint>

#include "Landshaper/brush.h"
#include "util/linked_list.h"

class Unit;

// The Object_Placement_Brush whose dialog is open, or null.
class Object_Placement_Brush;
extern Object_Placement_Brush* Placement_Dialog_Brush;

class Object_Placement_Brush : public Brush {
public:
    // Draws the cursor model; the lists are the terrain view's (not owned). Nothing pending,
    // density 0, not armed, no prototype.
    Object_Placement_Brush(const char* model_file_name, Terrain* terrain, int32_t width,
                           int32_t depth, float value, Linked_List* flag_list,
                           Linked_List* draw_list, Linked_List* world_object_list,
                           Linked_List* placed_list);
    // Releases the prototype and the pending references (the copies stay drawn).
    ~Object_Placement_Brush() override;

    // The base frame step, then the left and right held bits cleared: one apply per press.
    void Handle_Input(uint32_t key_mask, Terrain* terrain, Camera* camera) override;
    // Opens dialog 143; the brush is armed while it is open.
    void Open_Dialog(HWND parent) override;
    // Armed with a prototype only: mode 1 scatters, any other discards the pending copies.
    void Apply(int mode) override;

    // Takes over the caller's reference; the previous prototype is released.
    void Set_Object(Unit* object);
    void Set_Density(float density) { Density = density; }
    float Get_Density() const { return Density; }

    // Opens the modeless dialog 143 on the parent: 1, or 0 while a modeless dialog is open,
    // without a prototype, or while another brush's dialog 143 is open.
    int Show_Dialog(void* instance, HWND parent);
    // The dialog has ended: not armed, no modeless dialog open.
    void Dialog_Closed();

    // Places at most int(density) copies of the object on each flagged patch; answers how
    // many. The terrain counts as changed.
    int Scatter(Unit* object, float density);
    // The pending copies join the world (its object list and the placed list).
    void Commit();
    // The pending copies are removed (deactivated).
    void Discard();

    Linked_List* Flag_List = nullptr;
    Linked_List* Draw_List = nullptr;
    Linked_List* World_Object_List = nullptr;
    Linked_List* Placed_List = nullptr;
    Linked_List Pending;  // one reference each
    HWND Dialog_Window = nullptr;
    float Density = 0;
    int32_t Pending_Count = 0;
    int32_t Armed = 0;
    Unit* Object = nullptr;  // one reference

private:
    // Drops every pending reference, deactivating each copy first when asked.
    void Drop_Pending(bool deactivate);
};

// The procedure of dialog 143 "Objects per Meters Squared" for Placement_Dialog_Brush.
INT_PTR Objects_Per_Meters_Squared_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
