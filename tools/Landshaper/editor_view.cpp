/*
 * Carries a view through its life: Application_Init builds camera, lists and surface table and
 * then calls Create, Clear_World empties the lists between worlds, and Destroy frees what the
 * lists hold and the lists themselves. Destroy has to be called before the view goes, since the
 * destructor releases only the camera and the device. The lists own references, so an object in
 * three lists holds three, and adding and removing must stay paired.
 */
#include "Landshaper/editor_view.h"

#include "Landshaper/editor_messages.h"
#include "objects/world_lists.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "render/D3DClass.h"
#include "render/d3d_view.h"
#include "terrain/surface_table.h"

Terrain_View* Main_Terrain_View = nullptr;
Object_View* Main_Object_View = nullptr;
Map_View* Main_Map_View = nullptr;
Editor_View* Current_View = nullptr;
Linked_List* Current_World_Object_List = nullptr;

namespace {

// Drops the references but leaves the entries in place, where they may now point to deleted
// objects; the caller must clear or delete the list before anything walks it again.
void Release_Every_Object(Linked_List* list) {
    if (!list) return;
    for (void** slot = list->First(); slot; slot = list->Next())
        static_cast<Ref_Object*>(*slot)->Release();
}

}  // namespace

Fog_Settings White_Fog(float start, float end, float intensity, uint8_t alpha) {
    Fog_Settings fog;
    fog.Start = start, fog.End = end, fog.Intensity = intensity;
    fog.Red = fog.Green = fog.Blue = 255, fog.Alpha = alpha;
    return fog;
}

void Append_With_Reference(Linked_List* list, Ref_Object* object) {
    list->Append(object->Add_Ref());
}

bool Remove_With_Reference(Linked_List* list, Ref_Object* object) {
    if (!list) return false;
    for (void** slot = list->First(); slot; slot = list->Next()) {
        // Compares plain addresses, so entries have to be stored as Ref_Object pointers, as
        // Append_With_Reference does.
        if (*slot != object) continue;
        // Unlinked before the release, which may delete the object. Only the first match goes; a
        // duplicate entry stays with its own reference.
        list->Remove(object);
        object->Release();
        return true;
    }
    return false;
}

Editor_View::Editor_View(Program_Instance instance) : Instance(instance) {}

Editor_View::~Editor_View() {
    // Main_Camera holds no reference of its own, so it is cleared before the camera can vanish,
    // but only if it is this view's.
    if (Camera && Main_Camera == Camera) Main_Camera = nullptr;
    if (Device) Device->Release();
    if (Camera) Camera->Release();
}

void Editor_View::Show() {
    Update_Window(Window);
    Show_Window(Window, SW_SHOW);
    Set_Foreground_Window(Window);
}

void Editor_View::Reserved() {}

void Editor_View::Set_View_Menu(int menu_id) {
    // While the loaded menu is still valid, menu_id is ignored: a later call with another id gets
    // the first menu again.
    if (!Is_Menu(View_Menu)) View_Menu = Load_Menu(menu_id);
    Set_Menu(Window, View_Menu);
}

// Device must be set beforehand; without one the first check fails and the message box falls back
// to the view's own window as owner.
int Editor_View::Application_Init() {
    HWND owner = Device ? Device->Window : Window;
    if (!Device || !Device->Set_Resolution_Mode(1)) {
        Message_Box(owner, "Application_Init: setting resolution mode", EDITOR_TITLE, MB_OK);
        return 0;
    }
    if (!Device->Load_Palette(VIEW_PALETTE_FILE)) {
        Message_Box(owner, "Unable to read ACT Palette", EDITOR_TITLE, MB_OKCANCEL);
        return 0;
    }
    Camera = Create_D3D_View(Device->Get_Back_Buffer(), EDITOR_CAMERA_NEAR, EDITOR_CAMERA_FAR,
                             EDITOR_FIELD_OF_VIEW, 1.0f, 1.0f, EDITOR_LIGHT_CAPACITY, 1);
    Main_Camera = Camera;
    Device->Finish_Init();
    if (!Camera) {
        Message_Box(owner, "Init Camera: Unable to create main camera", EDITOR_TITLE, MB_OKCANCEL);
        return 0;
    }
    Update_List = new Linked_List;
    Draw_List = new Linked_List;
    World_Object_List = new Linked_List;
    Unit_List = new Linked_List;
    Placed_Object_List = new Linked_List;
    Path_List = new Linked_List;
    View_Surface_Table = new Surface_Table(VIEW_SURFACE_TABLE_NAME);
    View_Surface_Table->Add_Default_Entry();
    // Create is virtual, so a view's own version runs here and can rely on the camera, lists and
    // table being in place. If it fails, only the camera is given back at this point.
    if (!Create()) {
        Message_Box(owner, "Application_Init: Unknown Error", EDITOR_TITLE, MB_OKCANCEL);
        if (Main_Camera == Camera) Main_Camera = nullptr;
        Camera->Release();
        Camera = nullptr;
        return 0;
    }
    Camera->Set_Fog(White_Fog(0, 500, 0, 0));  // no fog
    return 1;
}

int Editor_View::Create() {
    Camera->Clear(0, 0, 0);
    Controller = std::make_unique<Orbit_Camera_Controller>(
        VIEW_PITCH_MINIMUM, VIEW_PITCH_MAXIMUM, VIEW_PITCH_STEP, VIEW_YAW_WRAP, VIEW_YAW_STEP,
        VIEW_DISTANCE_MAXIMUM, VIEW_ZOOM_STEP);
    return 1;
}

int Editor_View::Destroy() {
    // Every list gives up its references before any list is freed; an object in several lists
    // loses one for each.
    for (Linked_List* list :
         {World_Object_List, Unit_List, Draw_List, Update_List, Placed_Object_List, Path_List})
        Release_Every_Object(list);
    Controller.reset();
    for (Linked_List** list : {&Update_List, &Draw_List, &World_Object_List, &Unit_List,
                               &Placed_Object_List, &Path_List}) {
        // The globals may belong to another view by now, so each is cleared only if it points to
        // the list about to be freed.
        if (*list == Current_Draw_List) Current_Draw_List = nullptr;
        if (*list == Current_Update_List) Current_Update_List = nullptr;
        if (*list == Current_World_Object_List) Current_World_Object_List = nullptr;
        Delete_List(*list);
        *list = nullptr;
    }
    if (View_Surface_Table) View_Surface_Table->Release();
    View_Surface_Table = nullptr;
    return 1;
}

// Takes the first world object until none is left. World_Object_List comes last in each round: its
// reference keeps the object alive while the other lists are searched, and removing its entry is
// what ends the loop. Entries of the draw, update and placed lists that are not world objects
// stay.
void Editor_View::Clear_World() {
    while (World_Object_List && !World_Object_List->Is_Empty()) {
        auto* object = static_cast<Ref_Object*>(World_Object_List->Head->Item);
        Remove_With_Reference(Draw_List, object);
        Remove_With_Reference(Update_List, object);
        Remove_With_Reference(Placed_Object_List, object);
        Remove_With_Reference(World_Object_List, object);
    }
    // Units and paths are not looked up per object; both lists are emptied whole, references first
    // and entries straight after.
    if (Unit_List) {
        Release_Every_Object(Unit_List);
        Unit_List->Clear();
    }
    if (Path_List) {
        Release_Every_Object(Path_List);
        Path_List->Clear();
    }
}
