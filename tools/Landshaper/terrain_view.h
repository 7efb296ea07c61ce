// The terrain view: the editor's main view and its document. It owns the terrain, the thirteen
// brushes (one current, in the update and draw lists, driven every frame), the world's fog,
// clipping, sky and mission settings, the nine team configurations, the unit-fountain system and
// the current script project, which the script runtime reaches as the current script manager.
// Its frame step moves the brush and the orbit camera, updates and draws the lists, the
// fountains and the flagged patches, and ends the scene.
#pragma once

#include <cstdint>

#include "Landshaper/brush.h"
#include "Landshaper/editor_view.h"
#include "render/camera.h"

class FountainSystem;
class Script;
class Script_Manager;
class Scene_Object;
class Sky;
class Terrain;
class World_Document;

constexpr int TEAM_SLOT_COUNT = 9;  // team numbers 0..8
constexpr int WORLD_FILE_NAME_SIZE = 255;
constexpr int MISSION_NAME_SIZE = 60;
constexpr int MISSION_DESCRIPTION_FILE_SIZE = 128;
constexpr int USER_MESSAGE_FILE_SIZE = 255;
constexpr int SKY_NAME_SIZE = 32;
constexpr int32_t DEFAULT_CLIPPING = 400;
// Change_Flags bit 0: the terrain has changed since it was last saved or loaded.
constexpr int32_t TERRAIN_CHANGED = 0x1;
constexpr int32_t WORLD_EDITED = 3;  // what every edit stores

// The menu of the terrain window and the window's class.
constexpr int TERRAIN_MENU = 109;
constexpr const char* TERRAIN_WINDOW_CLASS = "TerrainWin";
// The display mode of the editor's device (640 by 480 by 16) and the window's client size.
constexpr int TERRAIN_DISPLAY_MODE = 3;
constexpr int VIEW_CLIENT_WIDTH = 640;
constexpr int VIEW_CLIENT_HEIGHT = 480;

// One team's configuration.
struct Team_Slot {
    int32_t Team_Number = 0;  // 0..8
    int32_t Strategy = 0;     // 0..2
    uint8_t Auto_Squad = 0;
};

// The thirteen brushes as the view makes them: cursor model, value and whether the cursor
// model is drawn. Width and depth are 4 for every one.
struct Brush_Slot_Spec {
    Brush_Type type;
    const char* model;
    float value;
    uint8_t draw_cursor_mesh;
};
// In the order the view makes them.
extern const Brush_Slot_Spec Brush_Slot_Specs[BRUSH_TYPE_COUNT];
constexpr int32_t BRUSH_START_SIZE = 4;

class Terrain_View : public Editor_View {
public:
    // The main window (class "TerrainWin", menu 109, client 640 by 480) and the device in it;
    // the fountain system and an empty script project, installed as the current one. When the
    // device cannot be made, its message is shown and Device stays null.
    explicit Terrain_View(Program_Instance instance);
    // Releases the flagged patches, the script project and scripts and the fountain system.
    ~Terrain_View() override;

    // Menu 109, then the window shown.
    void Show() override;
    // Application_Init, then the world's defaults: fog from 0 to 300 at intensity 1, white,
    // alpha 128, given to the camera; the terrain counts as changed; no sky.
    int Application_Init() override;
    int Run_Frame() override;
    // The terrain (an empty ground terrain), the flag list and the thirteen brushes; the
    // Elevator brush becomes current.
    int Create() override;
    // Editor_View::Destroy, then the brushes, the terrain and the sky.
    int Destroy() override;

    int32_t Set_Change_Flags(int32_t flags) { return Change_Flags = flags; }
    // Keeps the first 254 characters.
    void Set_World_File_Name(const char* name);
    // Ignored for null or a team number outside 0..8.
    void Set_Team_Config(const Team_Slot* record);
    // Null outside 0..8.
    Team_Slot* Team_Config(int team);
    void Get_Fog(Fog_Settings* out) const;
    // Also gives the fog to the camera; nothing for null.
    void Set_Fog(const Fog_Settings* fog);
    // The sun of the camera, the eight values as given.
    void Apply_Lighting(double ambient, double diffuse, double x, double y, double z, uint8_t red,
                        uint8_t green, uint8_t blue);
    // Makes the brush of the type current at the position of the one before (types 0..12; the
    // object placement brush only while the object view shows an object).
    void Select_Brush(int type);
    // Places the object under the current brush, on the ground, in the world's lists.
    void Drop_Object(Scene_Object* object);
    // A new sky of Sky_Geometry_Name and Sky_Texture_Name, drawn first and updated every
    // frame; the old one is unscaled and deactivated (the frame step drops it) and released.
    void Create_Sky();
    // The world file named by World_File_Name in the Missions directory. Save_World first
    // offers to save a changed terrain (and asks for a name for one that has none), then
    // writes every section in its fixed order through a temporary file: a file that cannot be
    // written is reported and the old one kept. Load_World reads the file into a new document
    // and only then replaces the world with it: 1; 0 when the file is missing or the terrain
    // it names cannot be loaded (reported), the world then unchanged.
    void Save_World();
    int Load_World();
    // The world as it stands, for the writer (references added).
    void Capture_World(World_Document& document);
    // A document starts from the view's settings and surfaces, which the file's sections then
    // override.
    void Prepare_Document(World_Document& document);
    // Replaces the world by the document's (the terrain first, which may fail: 0 with nothing
    // changed); the load's end steps; 1.
    int Adopt_World(World_Document& document);
    // Raises or lowers the level of detail of the patch under the current brush.
    void Raise_Level_At_Brush();
    void Lower_Level_At_Brush();

    Brush* Brush_Of_Type(int type) const;

    Fog_Settings Fog;
    int32_t Clipping = DEFAULT_CLIPPING;
    char World_File_Name[WORLD_FILE_NAME_SIZE] = {};
    int32_t Change_Flags = 0;
    Sky* World_Sky = nullptr;  // one reference, or null
    char Mission_Name[MISSION_NAME_SIZE] = {};
    int32_t Mission_Type = 0;
    char Mission_Description_File[MISSION_DESCRIPTION_FILE_SIZE] = {};
    char User_Message_File[USER_MESSAGE_FILE_SIZE] = {};
    uint8_t User_Message_Present = 0;
    FountainSystem* Fountains = nullptr;    // one reference
    Brush* Current_Brush = nullptr;         // one reference
    Terrain* View_Terrain = nullptr;        // one reference
    Brush* Brushes[BRUSH_TYPE_COUNT] = {};  // by type, one reference each
    char Sky_Geometry_Name[SKY_NAME_SIZE] = {};
    char Sky_Texture_Name[SKY_NAME_SIZE] = {};
    Linked_List* Cluster_Flags = nullptr;  // of Cluster_Flag, one reference each
    Team_Slot Teams[TEAM_SLOT_COUNT];
    Script_Manager* Current_Project = nullptr;  // one reference
    Script* Mission_Script = nullptr;           // one reference, or null; never run
    Script* Mission_Library = nullptr;          // one reference, or null; never run

private:
    // The brush of the slot's type, made on the view's terrain and lists.
    Brush* Make_Brush(const Brush_Slot_Spec& spec);
    // The level change under the brush, then the stitch codes and the whole terrain refreshed.
    void Change_Level_At_Brush(bool raise);
};
