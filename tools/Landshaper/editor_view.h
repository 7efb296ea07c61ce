// The editor's views. All share the one main window and the one Direct3D device; each has its
// own camera, camera controller, six object lists and surface table. Editor_View is their base:
// Application_Init makes the camera, the lists and the table and runs the view's Create;
// Clear_World takes a world's placed objects out of the lists. Every list entry holds one
// reference on its object. The terrain view is the document (terrain_view.h); the object view
// shows one unit definition (object_view.h); the 2-D map view draws the terrain from above
// (map_view.h).
#pragma once

#include <cstdint>
#include <memory>

#include "Landshaper/camera_controller.h"
#include "platform/ui/ui_types.h"
#include "util/linked_list.h"
#include "util/ref.h"

class Brush;
class D3DClass;
class D3D_View;
class Surface_Table;
struct Fog_Settings;
class Ui_Menu;

// The program instance the views are made for (unused on this system).
using Program_Instance = void*;

// The name of the surface quality file the views' tables are named after.
constexpr const char* VIEW_SURFACE_TABLE_NAME = "surfaces.tsq";
// The palette every view's Application_Init loads.
constexpr const char* VIEW_PALETTE_FILE = "data\\Palette.act";

class Editor_View : public Ref_Object {
public:
    explicit Editor_View(Program_Instance instance);
    // Releases the camera and the device.
    ~Editor_View() override;

    // The virtual operations after those of Ref_Object, in slot order.
    // Updates, shows and brings the view's window to the front (the views set their menu
    // first).
    virtual void Show();
    virtual void Reserved();
    // Resolution mode, palette, the camera (also Main_Camera), the six lists, the surface table
    // and the view's Create; 1, or 0 after the failure's message box.
    virtual int Application_Init();
    // One frame of the view; every view brings its own.
    virtual int Run_Frame() = 0;
    // Clears the camera and makes the orbit camera controller; 1.
    virtual int Create();
    // Releases every object of the six lists, frees them, deletes the controller and releases
    // the surface table; 1.
    virtual int Destroy();

    // Takes the world's placed objects out of every list (before a world or object is loaded).
    void Clear_World();
    // Gives the window the view's menu bar: loaded from the menu table on first use and kept,
    // so that its check marks stay as the commands left them while the views take turns.
    void Set_View_Menu(int menu_id);

    Program_Instance Instance = nullptr;
    Brush* View_Brush = nullptr;  // the brush the frame step drives; no reference
    HWND Window = nullptr;
    Ui_Menu* View_Menu = nullptr;  // the view's menu bar once shown
    D3DClass* Device = nullptr;    // one reference
    D3D_View* Camera = nullptr;    // one reference
    std::unique_ptr<Camera_Controller> Controller;
    Linked_List* Update_List = nullptr;
    Linked_List* Draw_List = nullptr;
    Linked_List* World_Object_List = nullptr;
    Linked_List* Placed_Object_List = nullptr;
    Linked_List* Unit_List = nullptr;
    Linked_List* Path_List = nullptr;
    Surface_Table* View_Surface_Table = nullptr;  // one reference
};

class Terrain_View;
class Object_View;
class Map_View;

// The three views of the run, the view whose frame step runs, and the current view's list of
// world objects (its update and draw lists are Current_Update_List and Current_Draw_List).
extern Terrain_View* Main_Terrain_View;
extern Object_View* Main_Object_View;
extern Map_View* Main_Map_View;
extern Editor_View* Current_View;
extern Linked_List* Current_World_Object_List;

// Walks a list of object references: each active object is handed to visit; an inactive one is
// released and its node removed, and the walk goes on with the next entry.
template <typename Visit>
void Walk_Active_Objects(Linked_List* list, Visit visit) {
    if (!list) return;
    for (void** slot = list->First(); slot; slot = list->Next()) {
        auto* object = static_cast<Ref_Object*>(*slot);
        if (object->Is_Active()) {
            visit(object);
        } else {
            list->Remove(object);
            object->Release();
        }
    }
}

// A white fog record (the camera works out the slope).
Fog_Settings White_Fog(float start, float end, float intensity, uint8_t alpha);

// Appends the object to the list with a reference of the list's own.
void Append_With_Reference(Linked_List* list, Ref_Object* object);
// Takes the object out of the list and drops the list's reference; false when it was not there.
bool Remove_With_Reference(Linked_List* list, Ref_Object* object);
