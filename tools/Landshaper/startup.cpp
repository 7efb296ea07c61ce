/*
 * Brings the editor up, drives its frames and takes it down again. The start-up follows the
 * dependencies: configuration, display mode, data directories, views, font, then the globals that
 * name the current view. A step that fails just returns false and leaves what exists in its
 * globals, because Landshaper_Run calls the shutdown in either case. Current_View links the
 * start-up to the frame loop, which runs that view until WM_QUIT.
 */
#include "Landshaper/startup.h"

#include <memory>

#include "Landshaper/configuration.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/export/export_directories.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/main_window.h"
#include "Landshaper/map_view.h"
#include "Landshaper/object_view.h"
#include "Landshaper/terrain_view.h"
#include "aisystem/script_manager.h"
#include "aisystem/script_unit.h"
#include "objects/animation_script_cache.h"
#include "objects/unit_finder.h"
#include "objects/world_lists.h"
#include "platform/random.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "render/D3DClass.h"
#include "render/Texture.h"
#include "render/font.h"
#include "render/geometry_resource.h"
#include "terrain/surface_table.h"
#include "terrain/terrain.h"
#include "terrain/terrain_file.h"
#include "util/directory_cache.h"
#include "util/fileio.h"
#include "util/key_state.h"
#include "util/message_error.h"
#include "util/pacing_clock.h"

namespace {

constexpr const char* START_UP_TEXT = "One Moment, System Initializing";
constexpr const char* CLASS_ERROR_CAPTION = "Landshaper Error";
constexpr const char* DISPLAY_ERROR_CAPTION = "Tessel Error";
constexpr const char* FONT_FILE = "font.tga";
constexpr int FONT_CELL = 16;
constexpr int FONT_TEXTURE_SIZE = 256;

// The program instance the views and dialogs are made for (none on this system).
const Program_Instance Instance = nullptr;

// The finder the script built-ins search the placed units with.
std::unique_ptr<Unit_List_Finder> Unit_Finder;

// Both classes share one window procedure; when the first registration fails, the second is not
// tried.
bool Register_Window_Classes() {
    return Register_Window_Class(TERRAIN_WINDOW_CLASS, TerrainWin_Proc, BLACK_BRUSH) &&
           Register_Window_Class(OBJECT_WINDOW_CLASS, TerrainWin_Proc, BLACK_BRUSH);
}

// The directories of the configuration reach the libraries that look files up in them.
void Set_Data_Directories(const Configuration& configuration) {
    Set_Path_Name("");
    Set_Export_Directories(configuration.Missions_Path(), configuration.Objects_Path());
    Set_Terrain_Directories(configuration.Terrains_Path(), configuration.Textures_Path());
    Set_Animation_Script_Directory(configuration.Objects_Path());
    Set_Script_Project_Directory(configuration.Script_Path());
    // Both caches are owned through these globals and deleted in Landshaper_Shut_Down. They must
    // exist before Load_Font, which asks the texture cache for its directory.
    Texture_Directory = new Directory_Cache(configuration.Textures_Path(), Load_Texture);
    Object_Directory = new Directory_Cache(configuration.Objects_Path(), Load_Geometry_Resource);
}

// The terrain view comes first because the other two are built on its window and device, hence the
// device test before they are made.
bool Make_Views() {
    Main_Terrain_View = new Terrain_View(Instance);
    Terrain_View* terrain_view = Main_Terrain_View;
    if (!terrain_view->Device) return false;
    Main_Object_View = new Object_View(Instance, terrain_view->Window, terrain_view->Device);
    Main_Map_View =
        new Map_View(Instance, terrain_view, terrain_view->Window, terrain_view->Device);
    if (!Main_Object_View->Application_Init() || !terrain_view->Application_Init()) return false;
    Main_Surface_Table = terrain_view->View_Surface_Table;
    // The global holds a reference of its own, so the table outlasts the terrain view it came from
    // until the shutdown gives that reference back.
    Main_Surface_Table->Add_Ref();
    return Main_Map_View->Application_Init() != 0;
}

// A font that fails to load is reported but does not stop the start-up. The path is set first
// because FONT_FILE is a bare name to be found among the textures.
void Load_Font() {
    Set_Path_Name(Texture_Directory->Directory());
    try {
        Main_Font = new Font(FONT_FILE, FONT_CELL, FONT_CELL, FONT_TEXTURE_SIZE);
    } catch (const Message_Error& error) {
        Message_Box(nullptr, "Unable to load font file", error.what(), MB_OK);
    }
}

// The current terrain and lists belong to the view and no reference is taken on them here, so the
// shutdown must null these globals when the views go.
void Make_Terrain_View_Current() {
    Terrain_View* view = Main_Terrain_View;
    Current_View = view;
    view->Show();
    Current_Terrain = view->View_Terrain;
    Current_Draw_List = view->Draw_List;
    Current_Update_List = view->Update_List;
    Current_World_Object_List = view->World_Object_List;
    Unit_Finder = std::make_unique<Unit_List_Finder>(view->Unit_List);
    // The script side gets a bare pointer while Unit_Finder keeps the ownership, so the shutdown
    // withdraws the pointer before it resets the finder.
    Set_Script_Unit_Finder(Unit_Finder.get());
}

// Takes the pointer by reference so that the global itself becomes null. Destroy precedes Release
// because the release may free the view; a view that was never made is skipped.
template <class View>
void Destroy_View(View*& view) {
    if (!view) return;
    view->Destroy();
    view->Release();
    view = nullptr;
}

}  // namespace

bool Landshaper_Start_Up() {
    Register_Landshaper_Resources();
    Show_Status("%s", START_UP_TEXT);
    Create_Object_Pools();
    Srand_From_Clock();
    if (!Register_Window_Classes()) {
        Message_Box(nullptr, "Unable Register Window Class(es)", CLASS_ERROR_CAPTION, MB_OKCANCEL);
        return false;
    }
    auto* configuration = new Configuration();
    if (!configuration->Load()) {
        // Main_Configuration is not set yet, so the shutdown would not release this object. Once
        // it is set below, later failures can simply return.
        configuration->Release();
        Message_Box(nullptr, "Configuration File is Missing", EDITOR_TITLE, MB_OK);
        return false;
    }
    configuration->Loaded = 1;
    Main_Configuration = configuration;
    if (Find_Display_Mode(configuration->Screen_Width, configuration->Screen_Height,
                          configuration->Screen_Depth) == -1) {
        Message_Box(nullptr, "Resolution mode unknown", DISPLAY_ERROR_CAPTION, MB_OKCANCEL);
        return false;
    }
    Set_Data_Directories(*configuration);
    if (!Make_Views()) return false;
    Mouse_X = Mouse_Y = -1;
    Previous_Mouse_X = Previous_Mouse_Y = -1;
    Load_Font();
    Make_Terrain_View_Current();
    Main_Clock.Start();
    Close_Status();
    return true;
}

long long Landshaper_Frame_Loop() {
    long long frames = 0;
    MSG message;
    for (;;) {
        Main_Clock.Wait_Frame();
        Display_Device* device = Current_View ? Current_View->Device : nullptr;
        // An inactive device only skips the view's frame; messages are still taken below, so the
        // window can become active again and WM_QUIT is seen.
        if (device && device->Active_Flag == 1) {
            Snapshot_Keyboard();
            Current_View->Run_Frame();
        }
        // Counts turns of the loop, including those without an active device and the one that
        // meets WM_QUIT: a quit message already at the head of the queue gives 1.
        ++frames;
        // Peek_Message does not wait, so an empty queue never holds up the frames; three queued
        // messages take three turns.
        if (!Peek_Message(message, PM_REMOVE)) continue;
        if (message.message == WM_QUIT) break;
        Translate_Message(message);
        Dispatch_Message(message);
    }
    return frames;
}

int Landshaper_Shut_Down() {
    Release_Selected_Object();
    Set_Script_Unit_Finder(nullptr);
    Unit_Finder.reset();
    delete Texture_Directory;
    Texture_Directory = nullptr;
    delete Object_Directory;
    Object_Directory = nullptr;
    Release_Reference(Main_Font);
    Destroy_View(Main_Terrain_View);
    Destroy_View(Main_Object_View);
    Destroy_View(Main_Map_View);
    Current_View = nullptr;
    Current_Terrain = nullptr;
    Current_Draw_List = Current_Update_List = Current_World_Object_List = nullptr;
    Release_Reference(Main_Surface_Table);
    Release_Reference(Main_Configuration);
    // Counted after the releases above, so what remains was not given back, and before the pools
    // that do the counting are destroyed. With 2 projectiles, 0 sounds and 1 collider alive the
    // answer is 3.
    int left = 0;
    for (Object_Pool* pool : {Projectile_Pool, Sound_Pool, Collider_Pool})
        if (pool) left += pool->Live_Objects();
    Destroy_Object_Pools();
    // Needed here too, since a start-up that fails returns before its own Close_Status.
    Close_Status();
    return left;
}

int Landshaper_Run(Landshaper_Run_Report* report) {
    Landshaper_Run_Report run;
    run.Started = Landshaper_Start_Up();
    if (run.Started) run.Frames = Landshaper_Frame_Loop();
    run.Pooled_Objects_Left = Landshaper_Shut_Down();
    if (report) *report = run;
    return run.Started ? 0 : 1;
}
