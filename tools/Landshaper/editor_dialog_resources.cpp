/*
 * Describes eleven dialogs as constant data and hands each description to the dialog registry. A
 * template is an id, a caption and a list of controls, and the two object-list dialogs add the
 * filter menu as a last member. A dialog's own code reaches its controls by id alone, so an id
 * here and its use there must change together. Register_Editor_Dialog_Resources is the only way
 * out of the unnamed namespace, and it has to run before a dialog is opened by one of these ids.
 */
#include "Landshaper/editor_dialog_resources.h"

#include "Landshaper/dialog_routines.h"
#include "Landshaper/fountain_brush.h"
#include "Landshaper/fountain_settings_dialog.h"
#include "Landshaper/height_filter.h"
#include "Landshaper/object_list_dialog.h"
#include "Landshaper/place_object_dialog.h"
#include "Landshaper/snap_to_graph_dialog.h"
#include "Landshaper/surface_list_dialog.h"
#include "Landshaper/team_strategy_dialog.h"
#include "Landshaper/template_controls.h"
#include "platform/ui/resources.h"

namespace {

// The walkable setting is one choice of three, so it uses radio buttons, with CTL_GROUP on the
// first; a radio put in front of "Normal" has to take that flag over. The two Restrict boxes are
// separate checks and combine freely with it. Color and Dust Color have three edits each under
// different ids. The closing button is spelled out with IDC_SURFACE_OK and the default flag
// instead of the shared OK_BUTTON.
const Dialog_Template Surface_List_Template = {
    IDD_SURFACE_LIST,
    "Surface List",
    {
        List(IDC_SURFACE_LIST),
        Label("Surface ID:"),
        Edit(IDC_SURFACE_NAME),
        Label("Friction:"),
        Edit(IDC_SURFACE_FRICTION),
        Label("Damage:"),
        Edit(IDC_SURFACE_DAMAGE),
        Label("AI Cost:"),
        Edit(IDC_SURFACE_AI_COST),
        Group("Color"),
        Label("Red:"),
        Edit(IDC_SURFACE_RED),
        Label("Green:"),
        Edit(IDC_SURFACE_GREEN),
        Label("Blue:"),
        Edit(IDC_SURFACE_BLUE),
        Group("Dust Color"),
        Label("R:"),
        Edit(IDC_SURFACE_DUST_RED),
        Label("G:"),
        Edit(IDC_SURFACE_DUST_GREEN),
        Label("B:"),
        Edit(IDC_SURFACE_DUST_BLUE),
        Group("Sound"),
        Edit(IDC_SURFACE_WAVE_FILE),
        Button(IDC_SURFACE_BROWSE, "Browse..."),
        Check(IDC_SURFACE_USES_DEFAULT, "Uses Default"),
        Group("Flags"),
        Check(IDC_SURFACE_RESTRICT_CAMERA, "Restrict Camera"),
        Check(IDC_SURFACE_RESTRICT_USER, "Restrict User"),
        Radio(IDC_SURFACE_NORMAL, "Normal", CTL_GROUP),
        Radio(IDC_SURFACE_ALWAYS_WALKABLE, "Always Walkable"),
        Radio(IDC_SURFACE_NEVER_WALKABLE, "Never Walkable"),
        Button(IDC_SURFACE_ADD, "Add"),
        Button(IDC_SURFACE_DELETE, "Delete"),
        Button(IDC_SURFACE_OK, "OK", CTL_DEFAULT_BUTTON),
    },
};

// The heights are display texts, not edits, so they change through the spin beside each. A spin is
// a scroll bar without a range that yields +1 or -1 per click (Spin_Step), so limits, and keeping
// the minimum below the maximum, are up to the code that handles the scroll message. There is no
// Cancel button.
const Dialog_Template Filter_Settings_Template = {
    IDD_FILTER_SETTINGS,
    "Filter Settings",
    {
        Label("Minimum Height"),
        Value_Text(IDC_FILTER_LOW_TEXT),
        Spin(IDC_FILTER_LOW_SPIN),
        Label("Meters"),
        Label("Maximum Height"),
        Value_Text(IDC_FILTER_HIGH_TEXT),
        Spin(IDC_FILTER_HIGH_SPIN),
        Label("Meters"),
        OK_BUTTON,
    },
};

// "Move To" has the id IDOK and is the default button, so Enter triggers it as well as a click.
// The list and team combo use the same ids as in Team List, which works because control ids need
// to be unique only within one dialog, and lets the same code fill both. FILTER_MENU brings the
// commands that choose the line text in Fill_Object_List.
const Dialog_Template Find_Object_Template = {
    IDD_FIND_OBJECT,
    "Find Object",
    {
        List(IDC_OBJECT_LIST),
        Label("Team:"),
        Combo(IDC_OBJECT_LIST_TEAM),
        Button(IDOK, "Move To", CTL_DEFAULT_BUTTON),
        Button(IDC_OBJECT_GRAB, "Grab"),
        Button(IDC_OBJECT_ATTRIBUTES, "Attributes"),
        CANCEL_BUTTON,
    },
    FILTER_MENU,
};

// The same list, team combo and filter menu as Find Object, but without "Grab" and "Attributes";
// code shared by the two dialogs must not count on those buttons being there.
const Dialog_Template Team_List_Template = {
    IDD_TEAM_LIST,
    "Team List",
    {
        List(IDC_OBJECT_LIST),
        Label("Team:"),
        Combo(IDC_OBJECT_LIST_TEAM),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
    FILTER_MENU,
};

// The script combo must be IDC_SCRIPT_LIST, because Fill_Script_List and Chosen_Script_Name take
// only the dialog and find the combo by that fixed id. The six position and rotation spins have no
// value text beside them, and a handler tells them apart by Message_Control_Id. "Fine Pos" and
// "Fine Rot" are separate boxes, so one can be checked without the other.
const Dialog_Template Place_Object_Template = {
    IDD_PLACE_OBJECT,
    "Place Object",
    {
        Check(IDC_PLACE_USER_CONTROLLED, "User Controlled"),
        Label("Type:"),
        Combo(IDC_PLACE_TYPE),
        Label("Team:"),
        Combo(IDC_PLACE_TEAM),
        Label("AI Name:"),
        Edit(IDC_PLACE_AI_NAME),
        Check(IDC_PLACE_SCRIPTED, "Scripted"),
        Combo(IDC_SCRIPT_LIST),
        Label("Graph:"),
        Edit(IDC_PLACE_GRAPH_FILE),
        Button(IDC_PLACE_BROWSE, "Browse..."),
        Check(IDC_PLACE_USES_GRAPH, "Uses Graph"),
        Group("Position"),
        Label("Pos X"),
        Spin(IDC_PLACE_POS_X),
        Label("Pos Y"),
        Spin(IDC_PLACE_POS_Y),
        Label("Pos Z"),
        Spin(IDC_PLACE_POS_Z),
        Check(IDC_PLACE_FINE_POS, "Fine Pos"),
        Button(IDC_PLACE_RESET_POSITION, "Reset Position"),
        Button(IDC_PLACE_SET_TO_FLOOR, "Set to Floor"),
        Group("Rotation"),
        Label("Rot X"),
        Spin(IDC_PLACE_ROT_X),
        Label("Rot Y"),
        Spin(IDC_PLACE_ROT_Y),
        Label("Rot Z"),
        Spin(IDC_PLACE_ROT_Z),
        Check(IDC_PLACE_FINE_ROT, "Fine Rot"),
        Button(IDC_PLACE_RESET_ROTATION, "Reset Rotation"),
        Button(IDC_PLACE_SNAP_TO_GRAPH, "Snap To Graph"),
        OK_BUTTON,
    },
};

// Object and node are picked from lists rather than typed, so code that reads them has to allow
// for a combo with nothing selected, as when its list is empty.
const Dialog_Template Snap_To_Graph_Template = {
    IDD_SNAP_TO_GRAPH,
    "Snap To Walkable Graph",
    {
        Label("Object:"),
        Combo(IDC_SNAP_OBJECTS),
        Label("Node:"),
        Combo(IDC_SNAP_NODES),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
};

// One set of strategy controls serves whichever team the combo names. The three strategies exclude
// one another, with CTL_GROUP on the first, while "Auto Squading" is a check that goes with any of
// them.
const Dialog_Template Team_Strategies_Template = {
    IDD_TEAM_STRATEGIES,
    "Team Strategies",
    {
        Label("Team:"),
        Combo(IDC_STRATEGY_TEAM),
        Group("Strategy"),
        Radio(IDC_STRATEGY_OFFENSIVE, "Offensive", CTL_GROUP),
        Radio(IDC_STRATEGY_DEFENSIVE, "Defensive"),
        Radio(IDC_STRATEGY_REACTIVE, "Reactive"),
        Check(IDC_STRATEGY_AUTO_SQUADING, "Auto Squading"),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
};

// "Max Alive" here is IDC_FOUNTAIN_MAX_ALIVE; the edit with the same label in Fountain Object is
// IDC_FOUNTAIN_MAX_LIVING. The two are easy to mix up.
const Dialog_Template Fountain_Settings_Template = {
    IDD_FOUNTAIN_SETTINGS,
    "Fountain Settings",
    {
        Check(IDC_FOUNTAINS_ENABLED, "Fountains Enabled"),
        Label("Max Alive"),
        Edit(IDC_FOUNTAIN_MAX_ALIVE),
        Label("Population Limit"),
        Edit(IDC_FOUNTAIN_POPULATION_LIMIT),
        Button(IDC_FOUNTAIN_DEFINE_UNITS, "Define Units..."),
        OK_BUTTON,
    },
};

// "Add" and the closing button are separate, so several units can be defined in one visit. The
// script combo again needs the fixed id IDC_SCRIPT_LIST for the shared script routines.
const Dialog_Template Define_Fountain_Unit_Template = {
    IDD_DEFINE_FOUNTAIN_UNIT,
    "Define Fountain Unit",
    {
        Label("Object:"),
        Edit(IDC_FOUNTAIN_UNIT_FILE),
        Button(IDC_FOUNTAIN_UNIT_BROWSE, "Browse..."),
        Check(IDC_FOUNTAIN_UNIT_SCRIPTED, "Scripted"),
        Combo(IDC_SCRIPT_LIST),
        Label("Type:"),
        Combo(IDC_FOUNTAIN_UNIT_TYPE),
        Button(IDC_FOUNTAIN_UNIT_ADD, "Add"),
        DONE_BUTTON,
    },
};

// The spawn method is one of three radios, with CTL_GROUP on "Smart", and the two flags are
// independent of it. Only rotation has spins here; there are none for position, unlike Place
// Object. The script combo keeps the shared id, though its label reads "Current :".
const Dialog_Template Fountain_Object_Template = {
    IDD_FOUNTAIN_OBJECT,
    "Fountain Object",
    {
        Label("Max Output"),
        Edit(IDC_FOUNTAIN_MAX_OUTPUT),
        Label("Batch Size"),
        Edit(IDC_FOUNTAIN_BATCH_SIZE),
        Label("Max Alive"),
        Edit(IDC_FOUNTAIN_MAX_LIVING),
        Label("Min Magic"),
        Edit(IDC_FOUNTAIN_MIN_MAGIC),
        Label("Max Magic"),
        Edit(IDC_FOUNTAIN_MAX_MAGIC),
        Label("Kill Distance"),
        Edit(IDC_FOUNTAIN_KILL_DISTANCE),
        Group("Flags"),
        Check(IDC_FOUNTAIN_HOMOGENEOUS, "Homogeneous"),
        Check(IDC_FOUNTAIN_INVISIBLE_SPAWN, "Invisible Spawn"),
        Group("Method"),
        Radio(IDC_FOUNTAIN_SMART, "Smart", CTL_GROUP),
        Radio(IDC_FOUNTAIN_MARCH, "March"),
        Radio(IDC_FOUNTAIN_RANDOM, "Random"),
        Label("Team ID:"),
        Combo(IDC_FOUNTAIN_TEAM),
        Label("Name:"),
        Edit(IDC_FOUNTAIN_NAME),
        Group("Scripting"),
        Check(IDC_FOUNTAIN_SCRIPTED, "Scripted"),
        Label("Current :"),
        Combo(IDC_SCRIPT_LIST),
        Group("Rotation"),
        Label("Rot X"),
        Spin(IDC_FOUNTAIN_ROT_X),
        Label("Rot Y"),
        Spin(IDC_FOUNTAIN_ROT_Y),
        Label("Rot Z"),
        Spin(IDC_FOUNTAIN_ROT_Z),
        Button(IDC_FOUNTAIN_RESET_ROTATION, "Reset Rotation"),
        Button(IDC_FOUNTAIN_SNAP_TO_GRAPH, "Snap To Graph"),
        Button(IDC_FOUNTAIN_UNITS, "Units..."),
        OK_BUTTON,
    },
};

// Two list boxes stand side by side, so each has its own id instead of the shared IDC_OBJECT_LIST,
// and each button names the selection it works on.
const Dialog_Template Add_Unit_To_Fountain_Template = {
    IDD_ADD_UNIT_TO_FOUNTAIN,
    "Add Unit To Fountain",
    {
        Group("Defined Units"),
        List(IDC_FOUNTAIN_DEFINED_UNITS),
        Group("Currently Selected Units"),
        List(IDC_FOUNTAIN_SELECTED_UNITS),
        Button(IDC_FOUNTAIN_ADD_SELECTED, "Add Selected"),
        Button(IDC_FOUNTAIN_DELETE_SELECTED, "Delete Selected"),
        OK_BUTTON,
    },
};

}  // namespace

// A new template has to be added to this list as well, or its id stays unknown to the registry.
void Register_Editor_Dialog_Resources() {
    // The list holds pointers so that no template is copied. The templates live as long as the
    // program, so a reference to one stays valid after this call.
    for (const Dialog_Template* dialog :
         {&Surface_List_Template, &Filter_Settings_Template, &Find_Object_Template,
          &Team_List_Template, &Place_Object_Template, &Snap_To_Graph_Template,
          &Team_Strategies_Template, &Fountain_Settings_Template, &Define_Fountain_Unit_Template,
          &Fountain_Object_Template, &Add_Unit_To_Fountain_Template})
        Register_Dialog_Template(*dialog);
}
