/*
 * Carries out menu commands on the terrain, its textures and brushes, the world, the script
 * project and the object view. Terrain_Menu_Command maps an id to one helper or dialog; helpers
 * that need a file call a chooser first and give up when it returns null. The views are globals
 * read afresh for a command, so a command whose view does not exist ends without touching
 * anything. Texture choices, from a file or from the list dialog, meet in Use_Texture_Material,
 * which hands a counted reference to the Texture brush.
 */
#include "Landshaper/menu_commands.h"

#include <cstring>
#include <string>

#include "Landshaper/brush.h"
#include "Landshaper/configuration.h"
#include "Landshaper/editor_input.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/environment_dialogs.h"
#include "Landshaper/export/value_readers.h"
#include "Landshaper/export/world_blob.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/fountain_settings_dialog.h"
#include "Landshaper/height_filter.h"
#include "Landshaper/landshaper_resources.h"
#include "Landshaper/main_window.h"
#include "Landshaper/object_list_dialog.h"
#include "Landshaper/object_view.h"
#include "Landshaper/team_strategy_dialog.h"
#include "Landshaper/terrain_view.h"
#include "aisystem/script.h"
#include "aisystem/script_manager.h"
#include "objects/unit.h"
#include "objects/world_lists.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "render/material.h"
#include "terrain/terrain.h"
#include "util/fileio.h"

namespace {

// The directory from which Load Project starts.
constexpr const char* PROJECT_START_DIRECTORY = ".\\";

// Null both before the terrain view exists and while that view has no terrain, so callers test the
// result before using it.
Terrain* Document_Terrain() {
    return Main_Terrain_View ? Main_Terrain_View->View_Terrain : nullptr;
}

// The item is found by command id, not position, so moving it to another submenu does not break
// the check mark.
void Set_Check(HWND window, unsigned id, bool on) {
    Check_Menu_Item(Get_Menu(window), id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The terrain's name becomes the chosen one for the load; a failed load gives the old name
// back, so that the terrain stays as it was.
void Load_Terrain_File(const char* name, bool import) {
    Terrain* terrain = Document_Terrain();
    // The name comes straight from a chooser; null ends the command before the terrain is touched.
    if (!terrain || !name) return;
    // The characters are copied, because the pointer in Name cannot be relied on once Set_Name has
    // replaced it.
    std::string previous = terrain->Name ? terrain->Name : "";
    // A separate flag is needed because previous is empty both for a null name and for an empty
    // one, and the two are restored differently.
    bool had_name = terrain->Name != nullptr;
    // Import and Load take no file argument, so the terrain must carry the new name before either
    // is called.
    terrain->Set_Name(name);
    int loaded = import ? terrain->Import() : terrain->Load();
    if (loaded) return;
    if (had_name) {
        terrain->Set_Name(previous.c_str());
    } else {
        // There was no name before, so the array set for this attempt is freed and the pointer
        // cleared; leaving it would make later code read freed memory.
        delete[] terrain->Name;
        terrain->Name = nullptr;
    }
}

// The chooser runs before the terrain is tested, so it appears even when there is nothing to save.
// The chosen name stays with the terrain afterwards.
void Save_Terrain(HWND window) {
    Terrain* terrain = Document_Terrain();
    const char* name = Choose_Save_Terrain(window);
    if (!terrain || !name) return;
    Show_Status("One Moment - Saving Terrain...");
    terrain->Set_Name(name);
    if (!terrain->Save())
        Message_Box(window, Format_String("Unable to open file \"%s\" for save.", name).c_str(),
                    EDITOR_TITLE, MB_OK);
    // Reached after success and failure alike, so the status notice does not outlive the command;
    // on failure it goes once the message is dismissed.
    Close_Status();
}

// The old zone is destroyed before the new one is made, without asking the user. The flag is true
// for the space terrain command and false for the new terrain command.
void Replace_Zone(bool space) {
    Terrain* terrain = Document_Terrain();
    if (!terrain) return;
    terrain->Destroy_Zone();
    terrain->Create_Zone(space);
}

// "&Load" of the Textures menu: the texture already in the terrain's list, or a new one read
// from the textures directory and appended to it.
void Load_Texture_Command(HWND window) {
    Terrain* terrain = Document_Terrain();
    const char* name = Choose_Texture_File(window);
    if (!terrain || !name) return;
    // Looking in the list first avoids a second entry for the same file, and lets a listed texture
    // be chosen even when the list is full.
    if (Material* listed = terrain->Textures->Find_Texture_File(name)) {
        Use_Texture_Material(listed);
        return;
    }
    // Tested before the material is made, so this way out has no reference to give back.
    if (terrain->Textures->Is_Full()) {
        Message_Box(window,
                    Format_String("The terrain holds %d textures already; \"%s\" is not added.",
                                  TEXTURE_LIST_MAX, name)
                        .c_str(),
                    EDITOR_TITLE, MB_OK);
        return;
    }
    Material* material = Make_Texture_Material(name);
    terrain->Textures->Append(material);
    Use_Texture_Material(material);
    // Gives up the reference held since creation. It comes last, when the list and the brush have
    // had the chance to take their own; earlier, the material could be gone before the brush got
    // it.
    material->Release();
}

void Texture_From_List(HWND window) {
    Terrain* terrain = Document_Terrain();
    if (!terrain) return;
    // With no textures the dialog would open on an empty list, so a notice takes its place.
    if (terrain->Textures->Count == 0) {
        Show_Message("Notification", "There are no textures loaded");
        return;
    }
    // The result is ignored because Select_Texture_Proc itself gives the texture to the brush on
    // OK.
    Dialog_Box_Param(IDD_SELECT_TEXTURE, window, Select_Texture_Proc, 0);
}

void Toggle_Show_Normals(HWND window) {
    // The global flag is the master value: it flips even without a terrain, and the terrain's copy
    // and the menu mark are then set from it, so the three cannot drift apart here.
    Show_Normals = !Show_Normals;
    if (Terrain* terrain = Document_Terrain()) terrain->Show_Normals = Show_Normals;
    Set_Check(window, ID_SHOW_NORMALS, Show_Normals);
}

void Toggle_Walkable_Graphs(HWND window) {
    // No terrain is told of the change; the global flag and the menu mark are all that is set
    // here.
    Show_Walkable_Graphs = !Show_Walkable_Graphs;
    Set_Check(window, ID_SHOW_WALKABLE_GRAPHS, Show_Walkable_Graphs);
}

void Open_Brush_Parameters(HWND window) {
    // The brush's dialog opens only while the terrain view is the current view, not while the
    // object view is.
    if (!Main_Terrain_View || Current_View != Main_Terrain_View) return;
    if (Brush* brush = Main_Terrain_View->Current_Brush) brush->Open_Dialog(window);
}

// The project is looked for by its file name in the Script directory; the message names the
// file that was looked for there.
void Report_Missing_Project(const std::string& path) {
    std::string shown = path;
    if (!Script_Project_Directory().empty()) {
        // Either kind of slash ends the directory part. With the directory "Script\", both
        // "C:\Work\a.prj" and plain "a.prj" are shown as "Script\a.prj"; the directory must carry
        // its own closing slash, as none is added.
        size_t slash = path.find_last_of("\\/");
        shown = Script_Project_Directory() +
                (slash == std::string::npos ? path : path.substr(slash + 1));
    }
    Message_Box(nullptr, Format_String("%s not found.", shown.c_str()).c_str(), nullptr, MB_OK);
}

// A new manager for the chosen project becomes the current one; the old one goes, and with it
// the mission script and library, which the world must name again.
void Load_Project(HWND window) {
    Terrain_View* view = Main_Terrain_View;
    const char* path = Choose_Project_File(window, PROJECT_START_DIRECTORY);
    if (!view || !path) return;
    auto* project = new Script_Manager(path);
    // A failed load is reported but does not stop the change: the new manager is still installed
    // below.
    if (!project->Load()) Report_Missing_Project(path);
    // The new manager becomes current before the view's old one is released, so the global is not
    // left on a manager that may just have been destroyed.
    Set_Current_Script_Manager(project);
    Release_Reference(view->Current_Project);
    Release_Reference(view->Mission_Script);
    Release_Reference(view->Mission_Library);
    // The view takes over the reference that came with the new manager, which is why nothing is
    // released here.
    view->Current_Project = project;
}

// The chosen world replaces the one in the terrain view only when it was read; otherwise the
// view keeps its world and the name it had. Either way the terrain view's lists are current.
void Load_World(HWND window) {
    Terrain_View* view = Main_Terrain_View;
    const char* name = Choose_Load_World(window);
    if (!view || !name) return;
    // A copy, since the next line replaces the name that may have to be put back.
    std::string previous = view->World_File_Name;
    // Load_World takes no argument, so the view must hold the new name before the call.
    view->Set_World_File_Name(name);
    if (!view->Load_World()) view->Set_World_File_Name(previous.c_str());
    // Assigned after the load, so that the globals take whatever lists the view has by then,
    // whether or not the load replaced them.
    Current_Draw_List = view->Draw_List;
    Current_Update_List = view->Update_List;
    Current_World_Object_List = view->World_Object_List;
}

void Save_World(HWND window) {
    Terrain_View* view = Main_Terrain_View;
    const char* name = Choose_Save_World(window);
    if (!view || !name) return;
    // Save_World takes no file argument, so the name goes to the view first, and the view keeps it
    // after the save.
    view->Set_World_File_Name(name);
    view->Save_World();
}

// The weapon master list that numbers the weapons of player objects, read from the working
// directory.
constexpr const char* EXPORT_WEAPON_LIST = "Allwpns.lst";

// The world file of the chosen binary world's name (its last three letters made "WLD") is
// compiled with everything it names and written as that binary world and its side files.
void Export_Binary(HWND window) {
    const char* name = Choose_Export_World(window);
    if (!name) return;
    // Exactly three characters are exchanged, so "isle.abc" becomes "isle.WLD"; a name with a
    // longer or shorter ending would come out wrong. The blob below is made and released in one
    // statement, as nothing needs it once the files are written.
    std::string world = Replace_Ending(name, 3, "WLD");
    (new World_Blob(world.c_str(), EXPORT_WEAPON_LIST))->Release();
}

// "Load" of the Object menu: a unit of the chosen definition stands at the origin of the
// object view, unturned.
void Load_Viewed_Object(HWND window) {
    Object_View* view = Main_Object_View;
    const char* name = Choose_Object_File(window);
    if (!view || !name) return;
    // Comes after the name test, so that cancelling the chooser leaves the shown object in place.
    view->Clear_World();
    // The path is set before the unit is made, because the unit is given only a name to find its
    // definition by. Without a configuration the path is empty.
    Set_Path_Name(Main_Configuration ? Main_Configuration->Objects_Path() : "");
    auto* unit = new Unit(name, 0, nullptr, 0);
    unit->Start_Animation(0, 0);
    unit->Pose_Parts(0, true);
    // Row 3 of the matrix holds the position.
    unit->Matrix.m[3][0] = unit->Matrix.m[3][1] = unit->Matrix.m[3][2] = 0;
    unit->Set_Rotation_Angles(0, 0, 0);
    Vector_3D centre(unit->Local_Sphere[0], unit->Local_Sphere[1], unit->Local_Sphere[2]);
    // The local centre goes through the finished matrix, so position and rotation must be set
    // before this. With no turn or shift, a local centre of (0, 2, 0) at unit scale stays (0, 2,
    // 0) in the world.
    unit->Matrix.Transform_Points(&centre, &centre, 1);
    unit->World_Sphere[0] = centre.x, unit->World_Sphere[1] = centre.y,
    unit->World_Sphere[2] = centre.z;
    view->Set_Viewed_Object(unit);
}

// "Create From X": the graph of the chosen model, then its editor while an object is shown.
void Graph_From_Model(HWND window) {
    Object_View* view = Main_Object_View;
    const char* name = Choose_X_File(window);
    if (!view || !name) return;
    view->Load_Geometry(name);
    // The graph is loaded in either case; just the editor depends on an object being shown.
    if (view->Viewed_Object) view->Open_Graph_Editor(window);
}

void Load_Graph(HWND window) {
    const char* name = Choose_Grx_File(window);
    if (Main_Object_View && name) Main_Object_View->Load_Graph_File(name);
}

void Save_Graph(HWND window) {
    const char* name = Choose_Grx_File(window);
    if (Main_Object_View && name) Main_Object_View->Save_Graph_File(name);
}

// Takes the null test off the dispatcher, which passes the view globals as they are.
void Show_View(Editor_View* view) {
    if (view) view->Show();
}

}  // namespace

void Choose_Brush(int type) {
    // Remembered even when there is no terrain view to select the brush in.
    Current_Brush_Type = type;
    if (Main_Terrain_View) Main_Terrain_View->Select_Brush(type);
}

void Use_Texture_Material(Material* material) {
    Brush* brush = Main_Terrain_View ? Main_Terrain_View->Brush_Of_Type(BRUSH_TEXTURE) : nullptr;
    // Choosing the same material again changes nothing, so its reference count stays as it is.
    if (!brush || !material || brush->Footprint_Material == material) return;
    // The new reference is taken before the old one is dropped, so the new material cannot vanish
    // while the old one is released.
    material->Add_Ref();
    Release_Reference(brush->Footprint_Material);
    brush->Footprint_Material = material;
}

void Terrain_Menu_Command(HWND window, unsigned id) {
    switch (id) {
    // File
    case ID_SAVE_TERRAIN:
    case ID_SAVE_TERRAIN_AGAIN: Save_Terrain(window); break;
    case ID_NEW_TERRAIN: Replace_Zone(false); break;
    // The chooser's answer is passed on unchecked, as Load_Terrain_File does nothing with a null
    // name.
    case ID_LOAD_TERRAIN: Load_Terrain_File(Choose_Load_Terrain(window), false); break;
    case ID_SPACE_TERRAIN: Replace_Zone(true); break;
    case ID_IMPORT_TERRAIN: Load_Terrain_File(Choose_Load_Terrain(window), true); break;
    // Ends the message loop through a posted quit; this call itself returns normally.
    case ID_EXIT: Post_Quit_Message(0); break;
    // Textures
    case ID_LOAD_TEXTURE: Load_Texture_Command(window); break;
    case ID_TEXTURE_FROM_LIST: Texture_From_List(window); break;
    // Terrain features
    case ID_UPDATE_NORMALS:
        if (Terrain* terrain = Document_Terrain()) terrain->Update_Normals();
        break;
    case ID_SHOW_NORMALS: Toggle_Show_Normals(window); break;
    case ID_RESET_NORMALS:
        if (Terrain* terrain = Document_Terrain()) terrain->Reset_Normals();
        break;
    case ID_SHOW_WALKABLE_GRAPHS: Toggle_Walkable_Graphs(window); break;
    // Brushes
    case ID_BRUSH_SELECT: Choose_Brush(BRUSH_SELECT); break;
    case ID_BRUSH_ELEVATOR: Choose_Brush(BRUSH_ELEVATOR); break;
    case ID_BRUSH_GAUSSIAN: Choose_Brush(BRUSH_GAUSSIAN); break;
    case ID_BRUSH_SMOOTH: Choose_Brush(BRUSH_SMOOTH); break;
    case ID_BRUSH_TEXTURE: Choose_Brush(BRUSH_TEXTURE); break;
    case ID_BRUSH_FIXED_HEIGHT: Choose_Brush(BRUSH_FIXED_HEIGHT); break;
    case ID_BRUSH_CLUSTER_SELECTION: Choose_Brush(BRUSH_CLUSTER_SELECTION); break;
    case ID_BRUSH_SURFACE_QUALITY: Choose_Brush(BRUSH_SURFACE_QUALITY); break;
    case ID_BRUSH_RANDOM_PLACEMENT: Choose_Brush(BRUSH_OBJECT_PLACEMENT); break;
    case ID_BRUSH_PATH: Choose_Brush(BRUSH_PATH); break;
    case ID_BRUSH_PATH_ANIMATION: Choose_Brush(BRUSH_PATH_ANIMATION); break;
    case ID_BRUSH_FOUNTAIN: Choose_Brush(BRUSH_FOUNTAIN); break;
    case ID_BRUSH_POLY: Choose_Brush(BRUSH_POLY); break;
    case ID_BRUSH_PARAMETERS: Open_Brush_Parameters(window); break;
    // World
    case ID_LOAD_WORLD: Load_World(window); break;
    case ID_SAVE_WORLD: Save_World(window); break;
    case ID_EXPORT_BINARY: Export_Binary(window); break;
    // Scripting
    case ID_LOAD_PROJECT: Load_Project(window); break;
    // Windows
    case ID_OBJECT_WINDOW: Show_View(Main_Object_View); break;
    case ID_TERRAIN_WINDOW: Show_View(Main_Terrain_View); break;
    // The object view's menu
    case ID_OBJECT_LOAD: Load_Viewed_Object(window); break;
    case ID_OBJECT_CREATE_NEW: Choose_X_File(window); break;  // the choice is not used
    case ID_GRAPH_FROM_X: Graph_From_Model(window); break;
    case ID_GRAPH_LOAD: Load_Graph(window); break;
    case ID_GRAPH_EDIT:
        if (Main_Object_View) Main_Object_View->Open_Graph_Editor(window);
        break;
    case ID_GRAPH_SAVE: Save_Graph(window); break;
    // The world's environment
    case ID_LIGHT_SOURCE: Open_Light_Parameters(window); break;
    case ID_LIGHT_SETTINGS: Open_Lights(window); break;
    case ID_WATER: Open_Water_Parameters(window); break;
    case ID_SKY: Run_Sky_Parameters(window); break;
    case ID_VIEW_EDIT: Open_View_Port_Settings(window); break;
    case ID_MISSION_DESCRIPTION: Run_Mission_Description(window); break;
    // The flag tells the shared dialog what to set: false for the mission script, true for the
    // library.
    case ID_MISSION_SCRIPT: Run_Mission_Script(window, false); break;
    case ID_MISSION_LIBRARY: Run_Mission_Script(window, true); break;
    // Placed objects, teams, fountains and the height filter
    case ID_APPLY_FILTER: Apply_Height_Filter_Command(window, Document_Terrain()); break;
    // Finding objects and listing teams share one dialog procedure and differ only in the
    // template.
    case ID_FIND_OBJECT: Open_Object_List_Dialog(IDD_FIND_OBJECT, window); break;
    case ID_TEAM_LISTS: Open_Object_List_Dialog(IDD_TEAM_LIST, window); break;
    case ID_TEAM_STRATEGIES:
        // This modal dialog is kept from opening over a modeless one that is still in use.
        if (!Modeless_Dialog_Open)
            Dialog_Box_Param(IDD_TEAM_STRATEGIES, window, Team_Strategy_Dialog, 0);
        break;
    case ID_FOUNTAIN_SETTINGS:
        Dialog_Box_Param(IDD_FOUNTAIN_SETTINGS, window, Fountain_Settings_Dialog, 0);
        break;

    // Commands that do nothing by design.
    case ID_NEW_WORLD:
    case ID_BRUSH_CANCEL:
    case ID_TEAM_OBJECTIVES:
    case ID_PARTICLE_SYSTEM:
    case ID_GRAPH_CLEAR: break;
    default: break;
    }
}

INT_PTR Select_Texture_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Terrain* terrain = Document_Terrain();
    switch (message) {
    case WM_INITDIALOG: {
        if (terrain) {
            for (List_Node* node = terrain->Textures->Materials.Head; node; node = node->Next) {
                const char* name = static_cast<Material*>(node->Item)->Texture_File_Name;
                bool listed = false;
                // Several materials may use the same file, so a name is added only when no line
                // equals it yet; the comparison is exact, including case.
                for (int line = 0, count = List_Get_Count(dialog, IDC_TEXTURE_LIST); line < count;
                     ++line)
                    listed = listed || List_Get_Text(dialog, IDC_TEXTURE_LIST, line) == name;
                if (!listed) List_Add_String(dialog, IDC_TEXTURE_LIST, name);
            }
        }
        List_Set_Cur_Sel(dialog, IDC_TEXTURE_LIST, 0);
        // Selecting a line from code sends no LBN_SELCHANGE, so the name field has to be filled
        // here for the first line.
        Set_Dlg_Item_Text(dialog, IDC_TEXTURE_NAME,
                          List_Get_Text(dialog, IDC_TEXTURE_LIST, 0).c_str());
        return 1;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_TEXTURE_LIST:
            if (HIWORD(wparam) == LBN_SELCHANGE) {
                int line = List_Get_Cur_Sel(dialog, IDC_TEXTURE_LIST);
                Set_Dlg_Item_Text(dialog, IDC_TEXTURE_NAME,
                                  List_Get_Text(dialog, IDC_TEXTURE_LIST, line).c_str());
            }
            return 1;
        case IDOK: {
            int line = List_Get_Cur_Sel(dialog, IDC_TEXTURE_LIST);
            // A negative line means no selection; the name is then empty, and OK merely closes the
            // dialog.
            std::string name = line >= 0 ? List_Get_Text(dialog, IDC_TEXTURE_LIST, line) : "";
            if (terrain && !name.empty()) {
                // The lines hold only text, so the material is looked up again by name; where
                // materials share a file, the lookup decides which is used.
                if (Material* listed = terrain->Textures->Find_Texture_File(name.c_str())) {
                    Use_Texture_Material(listed);
                } else if (!terrain->Textures->Is_Full()) {
                    // Its texture loads on first use.
                    auto* material = new Material();
                    material->Set_Texture_File_Name(name.c_str());
                    terrain->Textures->Append(material);
                    Use_Texture_Material(material);
                    // As in Load_Texture_Command, the creation reference goes last, after the
                    // brush has taken its own.
                    material->Release();
                }
            }
            End_Dialog(dialog, IDOK);
            return 1;
        }
        case IDCANCEL: End_Dialog(dialog, IDCANCEL); return 1;
        default: return 0;
        }
    default: return 0;
    }
}
