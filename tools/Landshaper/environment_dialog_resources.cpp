/*
 * Describes the environment dialogs and the Filter menu as data and hands them to the template
 * registry in one call. Dialogs made mostly of adjustable values are built by functions, because
 * each value adds three controls; the others are constant lists. Control ids tie a template to the
 * code that runs its dialog, and they are unique only within one dialog: 1191 is the blue fog
 * text, a light's radius text and the water level text.
 */
#include "Landshaper/environment_dialog_resources.h"

#include "Landshaper/dialog_routines.h"
#include "Landshaper/template_controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

// The index is the bit in the mission type, so the order carries meaning and must not be sorted by
// id. Box 1337 stands at index 3, which makes it bit 3, value 8, captioned "Strategic" below.
const int Mission_Type_Boxes[MISSION_TYPE_COUNT] = {1340, 1341, 1342, 1337, 1338, 1339};

namespace {

// A value the dialog shows beside the spin that changes it.
void Add_Value(std::vector<Control_Template>& controls, const char* label, int text, int spin) {
    // The label takes no id because it never changes; the text and the spin each need one, so that
    // the dialog's code can reach them.
    controls.push_back(Label(label));
    controls.push_back(Value_Text(text));
    controls.push_back(Spin(spin));
}

Dialog_Template Light_Parameters_Template() {
    Dialog_Template dialog{IDD_LIGHT_PARAMETERS, "Light Parameters", {Group("Fog")}};
    auto& c = dialog.controls;
    // Red, Green and Blue appear under both Fog and Sun with the same labels. Only the ids and the
    // place after the group's heading tell them apart, so a row has to stay below its own heading.
    Add_Value(c, "Start", IDC_FOG_START_TEXT, IDC_FOG_START_SPIN);
    Add_Value(c, "End", IDC_FOG_END_TEXT, IDC_FOG_END_SPIN);
    Add_Value(c, "Intensity", IDC_FOG_INTENSITY_TEXT, IDC_FOG_INTENSITY_SPIN);
    Add_Value(c, "Red", IDC_FOG_RED_TEXT, IDC_FOG_RED_SPIN);
    Add_Value(c, "Green", IDC_FOG_GREEN_TEXT, IDC_FOG_GREEN_SPIN);
    Add_Value(c, "Blue", IDC_FOG_BLUE_TEXT, IDC_FOG_BLUE_SPIN);
    Add_Value(c, "Alpha", IDC_FOG_ALPHA_TEXT, IDC_FOG_ALPHA_SPIN);
    c.push_back(Group("Sun"));
    Add_Value(c, "Ambient", IDC_AMBIENT_TEXT, IDC_AMBIENT_SPIN);
    Add_Value(c, "Diffuse", IDC_DIFFUSE_TEXT, IDC_DIFFUSE_SPIN);
    Add_Value(c, "Horizontal", IDC_SUN_HORIZONTAL_TEXT, IDC_SUN_HORIZONTAL_SPIN);
    Add_Value(c, "Vertical", IDC_SUN_VERTICAL_TEXT, IDC_SUN_VERTICAL_SPIN);
    Add_Value(c, "Red", IDC_SUN_RED_TEXT, IDC_SUN_RED_SPIN);
    Add_Value(c, "Green", IDC_SUN_GREEN_TEXT, IDC_SUN_GREEN_SPIN);
    Add_Value(c, "Blue", IDC_SUN_BLUE_TEXT, IDC_SUN_BLUE_SPIN);
    c.push_back(Group("View"));
    Add_Value(c, "Clipping", IDC_CLIPPING_TEXT, IDC_CLIPPING_SPIN);
    c.push_back(DONE_BUTTON);
    return dialog;
}

Dialog_Template Lights_Template() {
    // The fourth value attaches the Filter menu by its id; the menu itself is registered
    // separately.
    Dialog_Template dialog{IDD_LIGHTS, "Dialog", {List(IDC_LIGHTS_LIST)}, FILTER_MENU};
    auto& c = dialog.controls;
    Add_Value(c, "Red", IDC_LIGHT_RED_TEXT, IDC_LIGHT_RED_SPIN);
    Add_Value(c, "Green", IDC_LIGHT_GREEN_TEXT, IDC_LIGHT_GREEN_SPIN);
    Add_Value(c, "Blue", IDC_LIGHT_BLUE_TEXT, IDC_LIGHT_BLUE_SPIN);
    Add_Value(c, "Radius", IDC_LIGHT_RADIUS_TEXT, IDC_LIGHT_RADIUS_SPIN);
    Add_Value(c, "Intensity", IDC_LIGHT_INTENSITY_TEXT, IDC_LIGHT_INTENSITY_SPIN);
    // Each check box stands ahead of the values that belong to it: SpotLight before the two cone
    // values, Animated before the three timing values, Rotation before Spin.
    c.push_back(Check(IDC_LIGHT_SPOTLIGHT, "SpotLight"));
    Add_Value(c, "Umbra", IDC_LIGHT_UMBRA_TEXT, IDC_LIGHT_UMBRA_SPIN);
    Add_Value(c, "Penumbra", IDC_LIGHT_PENUMBRA_TEXT, IDC_LIGHT_PENUMBRA_SPIN);
    c.push_back(Check(IDC_LIGHT_ANIMATED, "Animated"));
    Add_Value(c, "Start", IDC_LIGHT_START_TEXT, IDC_LIGHT_START_SPIN);
    Add_Value(c, "On", IDC_LIGHT_ON_TEXT, IDC_LIGHT_ON_SPIN);
    Add_Value(c, "Off", IDC_LIGHT_OFF_TEXT, IDC_LIGHT_OFF_SPIN);
    c.push_back(Check(IDC_LIGHT_ROTATION, "Rotation"));
    Add_Value(c, "Spin", IDC_LIGHT_SPIN_TEXT, IDC_LIGHT_SPIN_SPIN);
    c.push_back(DONE_BUTTON);
    return dialog;
}

Dialog_Template Water_Template() {
    Dialog_Template dialog{IDD_WATER, "Water Parameters", {}};
    auto& c = dialog.controls;
    Add_Value(c, "Activation Level", IDC_WATER_LEVEL_TEXT, IDC_WATER_LEVEL_SPIN);
    Add_Value(c, "Alpha Value", IDC_WATER_ALPHA_TEXT, IDC_WATER_ALPHA_SPIN);
    Add_Value(c, "Tidal Flow Rate", IDC_WATER_TIDAL_TEXT, IDC_WATER_TIDAL_SPIN);
    Add_Value(c, "Animation Speed", IDC_WATER_ANIMATION_TEXT, IDC_WATER_ANIMATION_SPIN);
    c.push_back(Label("Texture"));
    // The field is read-only, so a texture name cannot be typed here and is picked with Browse.
    c.push_back(Edit(IDC_WATER_TEXTURE, CTL_READ_ONLY));
    c.push_back(Button(IDC_WATER_BROWSE, "Browse..."));
    c.push_back(DONE_BUTTON);
    return dialog;
}

// This and the constant templates below are filled during static initialization, so registration
// must not run from another file's static initializer. The dialog has an OK button but no Cancel.
const Dialog_Template Sky_Template = {
    IDD_SKY,
    "Sky Parameters",
    {
        Label("Texture"),
        Edit(IDC_SKY_TEXTURE, CTL_READ_ONLY),
        Button(IDC_SKY_TEXTURE_BROWSE, "Browse..."),
        Label("Geometry"),
        Edit(IDC_SKY_GEOMETRY, CTL_READ_ONLY),
        Button(IDC_SKY_GEOMETRY_BROWSE, "Browse..."),
        OK_BUTTON,
    },
};

const Dialog_Template View_Port_Template = {
    IDD_VIEW_PORT,
    "View Port Settings",
    {
        Check(IDC_VIEW_DRAW_OBJECTS, "Draw Objects"),
        Check(IDC_VIEW_ELEVATION_RATINGS, "Show Elevation Ratings"),
        Check(IDC_VIEW_WIREFRAME, "WireFrame"),
        DONE_BUTTON,
    },
};

// The captions pair with Mission_Type_Boxes by index, so a change in the order of either has to be
// made in both. The game types are check boxes because they are separate bits and several can be
// set together. Unlike the texture fields, the description file can also be typed.
const Dialog_Template Mission_Description_Template = {
    IDD_MISSION_DESCRIPTION,
    "Mission Description",
    {
        Label("Mission Name"),
        Edit(IDC_MISSION_NAME),
        Label("Description File"),
        Edit(IDC_MISSION_FILE),
        Button(IDC_MISSION_BROWSE, "Browse..."),
        Group("Game Type"),
        Check(Mission_Type_Boxes[0], "Mass Warfare"),
        Check(Mission_Type_Boxes[1], "Historical"),
        Check(Mission_Type_Boxes[2], "Duel"),
        Check(Mission_Type_Boxes[3], "Strategic"),
        Check(Mission_Type_Boxes[4], "Steal the Bacon"),
        Check(Mission_Type_Boxes[5], "Capture the Flag"),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
};

// The mission script and the mission library share this template, so its caption and controls
// serve both uses.
const Dialog_Template Mission_Script_Template = {
    IDD_MISSION_SCRIPT,
    "Assign Mission Script",
    {
        Label("Scripts"),
        Combo(IDC_SCRIPT_LIST),
        Button(IDC_MISSION_SCRIPT_RESET, "Reset"),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
};

// The outer entry only opens the popup and has command id 0; the entries inside it carry the ids
// that are sent as commands.
const Menu_Template Filter_Menu = {
    FILTER_MENU,
    {
        {"Filter",
         0,
         MF_POPUP,
         {
             {"By Stf", ID_FILTER_BY_STF},
             {"By Position", ID_FILTER_BY_POSITION},
             {"By AI Name", ID_FILTER_BY_AI_NAME},
             {"By Script", ID_FILTER_BY_SCRIPT},
             {"User Controlled", ID_FILTER_USER_CONTROLLED},
             {"Lights", ID_FILTER_LIGHTS},
         }},
    },
};

}  // namespace

void Register_Environment_Dialog_Resources() {
    // The Lights template names this menu only by id, so both must be registered before that
    // dialog is opened.
    Register_Menu_Template(Filter_Menu);
    // The braced list holds copies of the templates that last only until the loop ends, so a
    // pointer to one of them would not outlive it.
    for (const Dialog_Template& dialog :
         {Light_Parameters_Template(), Lights_Template(), Water_Template(), Sky_Template,
          View_Port_Template, Mission_Description_Template, Mission_Script_Template})
        Register_Dialog_Template(dialog);
}
