/*
 * Builds the editor's main window and world state, and runs its frame. Construction makes the
 * window, device, fountains and script project; Application_Init sets defaults; Create then makes
 * the terrain and flag list before the brushes that are built on them. Brushes and current brush
 * hold separate references, so switching brushes never destroys one. Run_Frame steers the current
 * brush and camera, then updates and draws the shared lists that Select_Brush, Drop_Object and
 * Create_Sky add to.
 */
#include "Landshaper/terrain_view.h"

#include <cstring>

#include "Landshaper/cluster_flag.h"
#include "Landshaper/cluster_selection_brush.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/elevation_brushes.h"
#include "Landshaper/fountain_brush.h"
#include "Landshaper/object_placement_brush.h"
#include "Landshaper/object_view.h"
#include "Landshaper/poly_brush.h"
#include "Landshaper/path_animation_brush.h"
#include "Landshaper/path_brush.h"
#include "Landshaper/select_brush.h"
#include "Landshaper/surface_quality_brush.h"
#include "Landshaper/texture_brush.h"
#include "objects/unit.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "objects/fountain_system.h"
#include "platform/random.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "render/D3DClass.h"
#include "render/d3d_view.h"
#include "terrain/sky.h"
#include "terrain/terrain.h"
#include "util/message_error.h"
#include "util/pacing_clock.h"

// Create stores each brush under its row's type, so the order of rows sets only the order of
// making. Make_Brush passes the last column on just for the fixed height, poly and plain brushes.
const Brush_Slot_Spec Brush_Slot_Specs[BRUSH_TYPE_COUNT] = {
    {BRUSH_ELEVATOR, "walk05.x", 0.1f, 1},
    {BRUSH_GAUSSIAN, "walk05.x", 0.1f, 1},
    {BRUSH_SMOOTH, "walk05.x", 0.1f, 1},
    {BRUSH_TEXTURE, "walk05.x", 0.1f, 1},
    {BRUSH_FIXED_HEIGHT, "walk05.x", 1.0f, 1},
    {BRUSH_SELECT, "walk05.x", 1.0f, 0},
    {BRUSH_CLUSTER_SELECTION, "flagpole.x", 1.0f, 1},
    {BRUSH_SURFACE_QUALITY, "walk05.x", 1.0f, 1},
    {BRUSH_FOUNTAIN, "walk05.x", 1.0f, 0},
    {BRUSH_POLY, "walk05.x", 1.0f, 0},
    {BRUSH_OBJECT_PLACEMENT, "walk05.x", 1.0f, 1},
    {BRUSH_PATH, "walk05.x", 1.0f, 1},
    {BRUSH_PATH_ANIMATION, "walk05.x", 1.0f, 1},
};

namespace {

// Clears the whole field, then copies at most size - 1 characters, so the text always ends in a
// zero: a 32-byte field keeps 31. Null text leaves the field empty.
void Copy_Text(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    if (text) std::strncpy(field, text, size - 1);
}

// Row 3 of the matrix holds the position; rotation and scale in the other rows stay as they are.
void Set_Translation(Scene_Object* object, double x, double y, double z) {
    object->Matrix.m[3][0] = x, object->Matrix.m[3][1] = y, object->Matrix.m[3][2] = z;
}

}  // namespace

Terrain_View::Terrain_View(Program_Instance instance) : Editor_View(instance) {
    Copy_Text(Mission_Name, sizeof Mission_Name, "none");
    Copy_Text(Mission_Description_File, sizeof Mission_Description_File, "none");
    Srand_From_Clock();
    Fountains = new FountainSystem();

    View_Menu = Load_Menu(TERRAIN_MENU);
    Window = Create_Window(TERRAIN_WINDOW_CLASS, EDITOR_TITLE, VIEW_CLIENT_WIDTH,
                           VIEW_CLIENT_HEIGHT, View_Menu);
    try {
        Device = Create_D3DClass(Window, true, TERRAIN_DISPLAY_MODE);
    } catch (const Message_Error& error) {
        Message_Box(Window, error.what(), EDITOR_TITLE, MB_OK);
        Device = nullptr;
    }
    // The window carries the device pointer, null if the device could not be made. The destructor
    // sets it back to 0.
    Set_Window_User_Data(Window, reinterpret_cast<LPARAM>(Device));

    Current_Project = new Script_Manager();
    Set_Current_Script_Manager(Current_Project);
}

Terrain_View::~Terrain_View() {
    if (Cluster_Flags) {
        // The list does not release its items when it is deleted here, so each flag's reference is
        // given back first.
        for (void** slot = Cluster_Flags->First(); slot; slot = Cluster_Flags->Next())
            static_cast<Cluster_Flag*>(*slot)->Release();
        Delete_List(Cluster_Flags);
    }
    // Cleared before the release, so that the global pointer does not outlive the project. Another
    // manager installed in the meantime is left in place.
    if (Current_Script_Manager() == Current_Project) Set_Current_Script_Manager(nullptr);
    if (Current_Project) Current_Project->Release();
    if (Mission_Script) Mission_Script->Release();
    if (Mission_Library) Mission_Library->Release();
    if (Fountains) Fountains->Release();
    if (Window) Set_Window_User_Data(Window, 0);
}

void Terrain_View::Show() {
    Set_View_Menu(TERRAIN_MENU);
    Editor_View::Show();
}

int Terrain_View::Application_Init() {
    // The base class has to succeed first: the camera used below is not checked for null.
    if (!Editor_View::Application_Init()) return 0;
    Fog = White_Fog(0, 300, 1, 128);
    Change_Flags = WORLD_EDITED;
    World_Sky = nullptr;
    Copy_Text(Sky_Geometry_Name, sizeof Sky_Geometry_Name, "none");
    Copy_Text(Sky_Texture_Name, sizeof Sky_Texture_Name, "none");
    Camera->Set_Fog(Fog);
    return 1;
}

int Terrain_View::Create() {
    Editor_View::Create();
    View_Terrain = new Terrain();
    Append_With_Reference(Update_List, View_Terrain);
    Append_With_Reference(Draw_List, View_Terrain);
    View_Terrain->Create_Zone(false);
    // The list must exist before the brushes are made, since Make_Brush hands its pointer to
    // several of them.
    Cluster_Flags = new Linked_List;
    for (const Brush_Slot_Spec& spec : Brush_Slot_Specs) Brushes[spec.type] = Make_Brush(spec);
    Current_Brush = Brushes[BRUSH_ELEVATOR];
    // A second reference, beside the one the Brushes array holds. Select_Brush and Destroy release
    // it on its own.
    Current_Brush->Add_Ref();
    Append_With_Reference(Draw_List, Current_Brush);
    Append_With_Reference(Update_List, Current_Brush);
    View_Brush = Current_Brush;
    return 1;
}

int Terrain_View::Destroy() {
    Editor_View::Destroy();
    // Gives back the reference of Current_Brush only; the loop below gives back the one of the
    // array. Pointers are nulled, so a second call finds nothing to release.
    if (Current_Brush) Current_Brush->Release();
    Current_Brush = nullptr;
    View_Brush = nullptr;
    for (Brush*& brush : Brushes) {
        if (brush) brush->Release();
        brush = nullptr;
    }
    if (View_Terrain) View_Terrain->Release();
    View_Terrain = nullptr;
    if (World_Sky) World_Sky->Release();
    World_Sky = nullptr;
    return 1;
}

int Terrain_View::Run_Frame() {
    // Shows the picture drawn by the previous call, then clears for the new one.
    Device->Present();
    Device->Clear(0, 0, 64);
    Camera->Set_Viewport(-1, -1, 65535, 65535);
    // Input moves the brush and camera before the scene begins, so this frame is already drawn
    // from their new positions.
    Brush_Key_Mask(Current_Brush, View_Terrain, Camera);
    Drive_Camera_Controller(Controller.get(), Camera, Current_Brush, nullptr);
    Camera->Begin_Scene();
    double elapsed = Main_Clock.Get_Elapsed();
    // All updates run before any drawing, so no object is drawn against another one that has yet
    // to move. All of them get the same elapsed time.
    Walk_Active_Objects(Update_List, [&](Ref_Object* object) {
        static_cast<Scene_Object*>(object)->Update(elapsed);
    });
    Walk_Active_Objects(Draw_List, [&](Ref_Object* object) {
        auto* drawn = static_cast<Scene_Object*>(object);
        drawn->Draw(drawn->Get_Matrix(), Camera);
    });
    Fountains->Draw(Camera);
    Walk_Active_Objects(Cluster_Flags, [&](Ref_Object* object) {
        Hierarchy_Object* marker = static_cast<Cluster_Flag*>(object)->Marker;
        // A flag without a marker draws nothing.
        if (marker) marker->Draw(marker->Get_Matrix(), Camera);
    });
    Camera->Triangle_Count = 0;
    Camera->End_Scene();
    return 1;
}

void Terrain_View::Set_World_File_Name(const char* name) {
    Copy_Text(World_File_Name, sizeof World_File_Name, name);
}

void Terrain_View::Set_Team_Config(const Team_Slot* record) {
    // The record names its own slot, so its number is checked before it is used as an index.
    if (!record || record->Team_Number < 0 || record->Team_Number >= TEAM_SLOT_COUNT) return;
    Team_Slot& slot = Teams[record->Team_Number];
    slot.Team_Number = record->Team_Number;
    slot.Strategy = record->Strategy;
    slot.Auto_Squad = record->Auto_Squad;
}

Team_Slot* Terrain_View::Team_Config(int team) {
    return team < 0 || team >= TEAM_SLOT_COUNT ? nullptr : &Teams[team];
}

void Terrain_View::Get_Fog(Fog_Settings* out) const {
    if (out) *out = Fog;
}

void Terrain_View::Set_Fog(const Fog_Settings* fog) {
    if (!fog) return;
    Fog = *fog;
    // Without a camera the fog is still kept in the view.
    if (Camera) Camera->Set_Fog(Fog);
}

void Terrain_View::Apply_Lighting(double ambient, double diffuse, double x, double y, double z,
                                  uint8_t red, uint8_t green, uint8_t blue) {
    Camera->Set_Sun(ambient, diffuse, x, y, z, red, green, blue);
}

Brush* Terrain_View::Brush_Of_Type(int type) const {
    return type < 0 || type >= BRUSH_TYPE_COUNT ? nullptr : Brushes[type];
}

// The new brush carries one reference, which the Brushes array keeps. View_Terrain and the lists
// must already be set, as their pointers are passed on as they stand.
Brush* Terrain_View::Make_Brush(const Brush_Slot_Spec& spec) {
    const int32_t size = BRUSH_START_SIZE;
    switch (spec.type) {
    // The leading :: is needed because the method Select_Brush hides the class of the same name.
    case BRUSH_SELECT: return new ::Select_Brush(spec.model, View_Terrain, size, size, spec.value);
    case BRUSH_CLUSTER_SELECTION:
        return new Cluster_Selection_Brush(spec.model, View_Terrain, size, size, spec.value,
                                           Cluster_Flags);
    case BRUSH_OBJECT_PLACEMENT:
        return new Object_Placement_Brush(spec.model, View_Terrain, size, size, spec.value,
                                          Cluster_Flags, Draw_List, World_Object_List,
                                          Placed_Object_List);
    case BRUSH_GAUSSIAN:
        return new Gaussian_Brush(spec.model, View_Terrain, size, size, spec.value);
    case BRUSH_SMOOTH: return new Smooth_Brush(spec.model, View_Terrain, size, size, spec.value);
    case BRUSH_TEXTURE:
        return new Texture_Brush(spec.model, View_Terrain, size, size, spec.value, Cluster_Flags);
    case BRUSH_FIXED_HEIGHT:
        return new Fixed_Height_Brush(spec.model, View_Terrain, size, size, spec.value,
                                      spec.draw_cursor_mesh, Cluster_Flags);
    case BRUSH_SURFACE_QUALITY:
        return new Surface_Quality_Brush(spec.model, View_Terrain, View_Surface_Table, size, size,
                                         spec.value, Cluster_Flags);
    case BRUSH_FOUNTAIN:
        return new Fountain_Brush(spec.model, View_Terrain, size, size, spec.value);
    case BRUSH_POLY:
        return new Poly_Brush(spec.model, View_Terrain, size, size, spec.value,
                              spec.draw_cursor_mesh);
    case BRUSH_PATH:
        return new Path_Brush(spec.model, View_Terrain, size, size, spec.value, Draw_List,
                              Placed_Object_List, Path_List);
    case BRUSH_PATH_ANIMATION:
        return new Path_Animation_Brush(spec.model, View_Terrain, size, size, spec.value, Draw_List,
                                        Placed_Object_List, Path_List);
    // The elevator brush arrives here: it is the plain Brush itself.
    default:
        return new Brush(spec.model, View_Terrain, size, size, spec.value, spec.draw_cursor_mesh);
    }
}

void Terrain_View::Select_Brush(int type) {
    const Matrix_4x3& from = Current_Brush->Matrix;
    // The position is copied out as numbers, since Current_Brush is about to change and the new
    // brush takes it over.
    double x = from.m[3][0], y = from.m[3][1], z = from.m[3][2];
    Remove_With_Reference(Draw_List, Current_Brush);
    Remove_With_Reference(Update_List, Current_Brush);
    Brush* chosen = Current_Brush;  // the reference Current_Brush held passes on
    // Null for a type outside 0..12. The present brush then stays current and is simply put back
    // in both lists.
    Brush* slot = Brush_Of_Type(type);
    bool shown_object = Main_Object_View && Main_Object_View->Viewed_Object;
    if (slot && type == BRUSH_OBJECT_PLACEMENT && shown_object) {
        if (auto* placement = dynamic_cast<Object_Placement_Brush*>(slot)) {
            // Only a Unit can be handed to the placement brush. When the view shows another kind
            // of object, the brush still becomes current but its object is not changed.
            if (auto* prototype = dynamic_cast<Unit*>(Main_Object_View->Viewed_Object)) {
                prototype->Add_Ref();
                placement->Set_Object(prototype);
            }
        }
    }
    if (slot && (type != BRUSH_OBJECT_PLACEMENT || shown_object)) {
        // Choosing the brush that is already current is fine: the array's reference keeps it alive
        // between this release and the Add_Ref below.
        chosen->Release();
        chosen = slot;
        chosen->Add_Ref();
    }
    Current_Brush = chosen;
    View_Brush = Current_Brush;
    Set_Translation(Current_Brush, x, y, z);
    Append_With_Reference(Draw_List, Current_Brush);
    Append_With_Reference(Update_List, Current_Brush);
}

void Terrain_View::Drop_Object(Scene_Object* object) {
    Change_Flags = WORLD_EDITED;
    for (Linked_List* list : {Draw_List, World_Object_List, Unit_List, Placed_Object_List})
        Append_With_Reference(list, object);
    const Matrix_4x3& at = Current_Brush->Matrix;
    double x = at.m[3][0], y = at.m[3][1], z = at.m[3][2];
    double plane[4];
    // Only x and z come from the brush; the height is the ground's at that point. The plane is an
    // output that is not used here.
    Set_Translation(object, x, View_Terrain->Ground_Height(x, y, z, plane), z);
    Vector_3D centre(object->Local_Sphere[0], object->Local_Sphere[1], object->Local_Sphere[2]);
    // Moves the centre from model to world space, so it must follow the translation above. With an
    // unrotated, unscaled object at (10, 2, 5), a local centre of (0, 1, 0) becomes (10, 3, 5).
    object->Matrix.Transform_Points(&centre, &centre, 1);
    object->World_Sphere[0] = centre.x, object->World_Sphere[1] = centre.y,
    object->World_Sphere[2] = centre.z;
}

void Terrain_View::Create_Sky() {
    if (World_Sky) {
        World_Sky->Unscale();
        World_Sky->Deactivate();
        World_Sky->Release();
    }
    World_Sky = new Sky(Sky_Geometry_Name, Sky_Texture_Name, 1.0);
    // The reference for the draw list is added by hand here, while the append below adds its own.
    // World_Sky keeps the one from new.
    List_Push_Front(Draw_List, World_Sky->Add_Ref());
    Append_With_Reference(Update_List, World_Sky);
}

void Terrain_View::Raise_Level_At_Brush() { Change_Level_At_Brush(true); }

void Terrain_View::Lower_Level_At_Brush() { Change_Level_At_Brush(false); }

void Terrain_View::Change_Level_At_Brush(bool raise) {
    const Matrix_4x3& at = Current_Brush->Matrix;
    float x = float(at.m[3][0]), z = float(at.m[3][2]);
    if (raise) View_Terrain->Raise_Level_At(x, z);
    else View_Terrain->Lower_Level_At(x, z);
    View_Terrain->Compute_Stitch_Codes();
    // The limits span nearly the whole 32-bit range, so the region covers the terrain whatever its
    // size.
    View_Terrain->Refresh_Region(-2147483647, -2147483647, 2147483647, 2147483647);
}
