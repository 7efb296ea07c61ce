/*
 * Describes the editor's menus and several of its dialogs as constant data and hands them to the
 * platform layer, where they are found by id. Templates list controls by kind, id, text and flags,
 * without positions, and the dialog procedures reach the controls through the same ids.
 * Register_Landshaper_Resources also calls the registration functions of the brush, environment
 * and editor dialogs, so it must run before any of those is opened. The status popup has a second,
 * separate path for use ahead of that.
 */
#include "Landshaper/landshaper_resources.h"

#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/editor_dialog_resources.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/environment_dialog_resources.h"
#include "Landshaper/graph_editor_dialog.h"
#include "Landshaper/object_view.h"
#include "Landshaper/terrain_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resources.h"
#include "platform/ui/status_popup.h"

// The platform and the editor each have their own constants for this dialog and its text. A
// mismatch stops the build here instead of leaving the popup without its template or text at run
// time.
static_assert(IDD_STATUS_POPUP == STATUS_POPUP_DIALOG && IDC_STATUS_TEXT == STATUS_POPUP_TEXT,
              "the platform's popup shows the editor's template");

namespace {

// Must stay above the menus, which copy it: objects in one source file are initialised in the
// order they are defined. It has no label and id 0, so it stands for no command.
const Menu_Item_Template SEPARATOR = {"", 0, MF_SEPARATOR};

// Built anew on each call rather than kept as a constant, so an early popup does not depend on the
// constants of this file being initialised already.
Dialog_Template Status_Popup_Template() {
    return {
        IDD_STATUS_POPUP, STATUS_POPUP_CAPTION, {{Control_Kind::Static_Text, IDC_STATUS_TEXT, ""}}};
}

// An entry with MF_POPUP has id 0 and a nested list; the others carry the command id that arrives
// in WM_COMMAND when they are chosen. An ampersand marks the keyboard letter, so "E&xit" answers
// to x. MF_GRAYED shows an entry that cannot be chosen, as with "Objectives".
const Menu_Template Terrain_Menu = {
    TERRAIN_MENU,
    {
        {"&File",
         0,
         MF_POPUP,
         {
             {"Save Terrain", ID_SAVE_TERRAIN},
             {"New Terrain", ID_NEW_TERRAIN},
             {"Load Terrain", ID_LOAD_TERRAIN},
             {"Space Terrain", ID_SPACE_TERRAIN},
             SEPARATOR,
             {"&New World", ID_NEW_WORLD},
             {"&Load World", ID_LOAD_WORLD},
             {"&Save World", ID_SAVE_WORLD},
             {"Export Binary", ID_EXPORT_BINARY},
             SEPARATOR,
             {"Import", ID_IMPORT_TERRAIN},
             {"E&xit", ID_EXIT},
         }},
        {"&Textures",
         0,
         MF_POPUP,
         {
             {"&Load", ID_LOAD_TEXTURE},
             {"Load &From List", ID_TEXTURE_FROM_LIST},
         }},
        {"Te&rrain Features",
         0,
         MF_POPUP,
         {
             {"&Water", ID_WATER},
             {"&Sky", ID_SKY},
             {"&Apply Filter", ID_APPLY_FILTER},
             SEPARATOR,
             {"&Update Normals", ID_UPDATE_NORMALS},
             {"Show &Normals", ID_SHOW_NORMALS},
             {"&Reset Normals", ID_RESET_NORMALS},
             SEPARATOR,
             {"Set &Light Source", ID_LIGHT_SOURCE},
             SEPARATOR,
             {"Find &Object", ID_FIND_OBJECT},
             {"&View Edit", ID_VIEW_EDIT},
             SEPARATOR,
             {"Fountain Settings", ID_FOUNTAIN_SETTINGS},
             {"Mission Description", ID_MISSION_DESCRIPTION},
             {"Show Walkable Graphs", ID_SHOW_WALKABLE_GRAPHS},
         }},
        {"&Brushes",
         0,
         MF_POPUP,
         {
             {"&Select", ID_BRUSH_SELECT},
             {"&Elevator", ID_BRUSH_ELEVATOR},
             {"&Gaussian", ID_BRUSH_GAUSSIAN},
             {"S&mooth", ID_BRUSH_SMOOTH},
             {"&Texture", ID_BRUSH_TEXTURE},
             {"&Fixed Height", ID_BRUSH_FIXED_HEIGHT},
             {"&Cluster Selection", ID_BRUSH_CLUSTER_SELECTION},
             {"Surface &Quality", ID_BRUSH_SURFACE_QUALITY},
             {"&Randomized Object Placement", ID_BRUSH_RANDOM_PLACEMENT},
             {"P&ath", ID_BRUSH_PATH},
             {"Pat&h Animation", ID_BRUSH_PATH_ANIMATION},
             {"Fountain", ID_BRUSH_FOUNTAIN},
             {"Poly", ID_BRUSH_POLY},
             SEPARATOR,
             {"Brush &Parameters", ID_BRUSH_PARAMETERS},
             SEPARATOR,
             {"Cance&l", ID_BRUSH_CANCEL},
         }},
        {"&Scripting",
         0,
         MF_POPUP,
         {
             {"Load &Project", ID_LOAD_PROJECT},
             {"Set Mission &Script", ID_MISSION_SCRIPT},
             {"Set Mission &Library", ID_MISSION_LIBRARY},
         }},
        {"T&eams",
         0,
         MF_POPUP,
         {
             {"Strategies", ID_TEAM_STRATEGIES},
             {"Objectives", ID_TEAM_OBJECTIVES, MF_GRAYED},
             {"Lists", ID_TEAM_LISTS},
         }},
        {"&Windows",
         0,
         MF_POPUP,
         {
             {"&Objects", ID_OBJECT_WINDOW},
             {"Particle System", ID_PARTICLE_SYSTEM},
         }},
        {"Lights", 0, MF_POPUP, {{"Settings", ID_LIGHT_SETTINGS}}},
    },
};

// Laid out like Terrain_Menu, but with its own command ids, so a command number tells which entry
// was meant whichever of the two menus sent it.
const Menu_Template Object_Menu = {
    OBJECT_MENU,
    {
        {"Object",
         0,
         MF_POPUP,
         {
             {"Load", ID_OBJECT_LOAD},
             {"Create New", ID_OBJECT_CREATE_NEW, MF_GRAYED},
         }},
        {"Walkable",
         0,
         MF_POPUP,
         {
             {"Create From X", ID_GRAPH_FROM_X},
             {"Load", ID_GRAPH_LOAD},
             {"Edit Current", ID_GRAPH_EDIT},
             {"Save", ID_GRAPH_SAVE},
             {"Clear", ID_GRAPH_CLEAR},
         }},
        {"Windows", 0, MF_POPUP, {{"Terrain Window", ID_TERRAIN_WINDOW}}},
    },
};

// Control ids need to be unique only within one dialog: the edit field's 1007 is also the number
// of an edit field in the fountain dialogs. The default flag makes OK the button that Enter
// presses.
const Dialog_Template Select_Texture_Template = {
    IDD_SELECT_TEXTURE,
    "Select Texture From List",
    {
        {Control_Kind::List_Box, IDC_TEXTURE_LIST, ""},
        {Control_Kind::Edit, IDC_TEXTURE_NAME, ""},
        {Control_Kind::Push_Button, IDOK, "OK", CTL_DEFAULT_BUTTON},
        {Control_Kind::Push_Button, IDCANCEL, "Cancel"},
    },
};

// CTL_MULTIPLE on both node lists is what lets Connect and Disconnect take several nodes at once.
// The labels and group boxes share IDC_STATIC because the dialog's code never addresses them.
// There is no Cancel: each button changes the graph at once, and OK only closes the dialog.
const Dialog_Template Graph_Editor_Template = {
    IDD_GRAPH_EDITOR,
    "Edit Walkable Grid",
    {
        {Control_Kind::Static_Text, IDC_STATIC, "Current Node:"},
        {Control_Kind::Combo_Box, IDC_GRAPH_CURRENT_NODE, ""},
        {Control_Kind::Group_Box, IDC_STATIC, "Connections"},
        {Control_Kind::List_Box, IDC_GRAPH_CONNECTIONS, "", CTL_MULTIPLE},
        {Control_Kind::Push_Button, IDC_GRAPH_DISCONNECT, "Disconnect"},
        {Control_Kind::Group_Box, IDC_STATIC, "Available Nodes"},
        {Control_Kind::List_Box, IDC_GRAPH_AVAILABLE, "", CTL_MULTIPLE},
        {Control_Kind::Push_Button, IDC_GRAPH_CONNECT, "Connect"},
        {Control_Kind::Check_Box, IDC_GRAPH_SEQUENTIAL, "Sequential"},
        {Control_Kind::Push_Button, IDOK, "OK", CTL_DEFAULT_BUTTON},
    },
};

}  // namespace

void Register_Landshaper_Resources() {
    Register_Dialog_Template(Status_Popup_Template());
    Register_Menu_Template(Terrain_Menu);
    Register_Menu_Template(Object_Menu);
    Register_Dialog_Template(Select_Texture_Template);
    Register_Brush_Tool_Resources();
    Register_Dialog_Template(Graph_Editor_Template);
    Register_Environment_Dialog_Resources();
    Register_Editor_Dialog_Resources();
}

void Register_Status_Popup_Template() {
    // Finding the id is not enough: a template under it with another caption is registered over
    // with the popup's own. When the caption matches, nothing is built or registered.
    const Dialog_Template* registered = Find_Dialog_Template(IDD_STATUS_POPUP);
    if (!registered || registered->caption != STATUS_POPUP_CAPTION)
        Register_Dialog_Template(Status_Popup_Template());
}
