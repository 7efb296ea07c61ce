// The user-interface resources of Landshaper that both backends build from: the menus of the
// terrain window (109) and the object view (128), the dialog templates, and the ids of their
// commands and controls, registered with the platform layer.
#pragma once

// The status popup: dialog 139 with the one static text 1223.
constexpr int IDD_STATUS_POPUP = 139;
constexpr int IDC_STATUS_TEXT = 1223;

// The terrain window's menu (TERRAIN_MENU, 109), in menu order.
// "&File"
constexpr unsigned ID_SAVE_TERRAIN = 57603;
constexpr unsigned ID_SAVE_TERRAIN_AGAIN = 40038;  // the same action; no menu item
constexpr unsigned ID_NEW_TERRAIN = 57600;
constexpr unsigned ID_LOAD_TERRAIN = 40002;
constexpr unsigned ID_SPACE_TERRAIN = 40115;
constexpr unsigned ID_NEW_WORLD = 40065;
constexpr unsigned ID_LOAD_WORLD = 40060;
constexpr unsigned ID_SAVE_WORLD = 40061;
constexpr unsigned ID_EXPORT_BINARY = 40132;
constexpr unsigned ID_IMPORT_TERRAIN = 40048;
constexpr unsigned ID_EXIT = 40064;
// "&Textures"
constexpr unsigned ID_LOAD_TEXTURE = 40047;
constexpr unsigned ID_TEXTURE_FROM_LIST = 40076;
// "Te&rrain Features"
constexpr unsigned ID_WATER = 40052;
constexpr unsigned ID_SKY = 40053;
constexpr unsigned ID_APPLY_FILTER = 40077;
constexpr unsigned ID_UPDATE_NORMALS = 40078;
constexpr unsigned ID_SHOW_NORMALS = 40079;
constexpr unsigned ID_RESET_NORMALS = 40081;
constexpr unsigned ID_LIGHT_SOURCE = 40051;
constexpr unsigned ID_FIND_OBJECT = 40093;
constexpr unsigned ID_VIEW_EDIT = 40116;
constexpr unsigned ID_FOUNTAIN_SETTINGS = 40124;
constexpr unsigned ID_MISSION_DESCRIPTION = 40133;
constexpr unsigned ID_SHOW_WALKABLE_GRAPHS = 40140;
// "&Brushes": the thirteen brush types, then the parameters and Cancel.
constexpr unsigned ID_BRUSH_SELECT = 40073;
constexpr unsigned ID_BRUSH_ELEVATOR = 40054;
constexpr unsigned ID_BRUSH_GAUSSIAN = 40055;
constexpr unsigned ID_BRUSH_SMOOTH = 40056;
constexpr unsigned ID_BRUSH_TEXTURE = 40057;
constexpr unsigned ID_BRUSH_FIXED_HEIGHT = 40072;
constexpr unsigned ID_BRUSH_CLUSTER_SELECTION = 40082;
constexpr unsigned ID_BRUSH_SURFACE_QUALITY = 40083;
constexpr unsigned ID_BRUSH_RANDOM_PLACEMENT = 40084;
constexpr unsigned ID_BRUSH_PATH = 40085;
constexpr unsigned ID_BRUSH_PATH_ANIMATION = 40118;
constexpr unsigned ID_BRUSH_FOUNTAIN = 40125;
constexpr unsigned ID_BRUSH_POLY = 40126;
constexpr unsigned ID_BRUSH_PARAMETERS = 40058;
constexpr unsigned ID_BRUSH_CANCEL = 40059;
// "&Scripting"
constexpr unsigned ID_LOAD_PROJECT = 40086;
constexpr unsigned ID_MISSION_SCRIPT = 40112;
constexpr unsigned ID_MISSION_LIBRARY = 40113;
// "T&eams"
constexpr unsigned ID_TEAM_STRATEGIES = 40120;
constexpr unsigned ID_TEAM_OBJECTIVES = 40102;  // grayed
constexpr unsigned ID_TEAM_LISTS = 40114;
// "&Windows"
constexpr unsigned ID_OBJECT_WINDOW = 40063;
constexpr unsigned ID_PARTICLE_SYSTEM = 40128;
// "Lights"
constexpr unsigned ID_LIGHT_SETTINGS = 40121;

// The object view's menu (OBJECT_MENU, 128), in menu order.
constexpr unsigned ID_OBJECT_LOAD = 40037;
constexpr unsigned ID_OBJECT_CREATE_NEW = 40050;  // grayed
constexpr unsigned ID_GRAPH_FROM_X = 40135;
constexpr unsigned ID_GRAPH_LOAD = 40136;
constexpr unsigned ID_GRAPH_EDIT = 40138;
constexpr unsigned ID_GRAPH_SAVE = 40137;
constexpr unsigned ID_GRAPH_CLEAR = 40139;
constexpr unsigned ID_TERRAIN_WINDOW = 40062;

// Dialog 135 "Select Texture From List".
constexpr int IDD_SELECT_TEXTURE = 135;
constexpr int IDC_TEXTURE_LIST = 1215;
constexpr int IDC_TEXTURE_NAME = 1007;

// Registers every menu and template (again harmlessly).
void Register_Landshaper_Resources();
// Registers the status popup's template unless it is registered already; the popup can be
// shown before anything else of the program is set up.
void Register_Status_Popup_Template();
