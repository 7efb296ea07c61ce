/*
 * Describes nine dialogs as constant data and hands them to the dialog registry in one call. A
 * template joins a dialog id and caption to a list of controls, which dialog procedures address by
 * id. The templates are namespace-scope objects, so registration belongs after static
 * initialisation; an initialiser in another file could run before they are built.
 */
#include "Landshaper/brush_tool_resources.h"

#include "Landshaper/template_controls.h"
#include "platform/ui/resources.h"

namespace {

// The three dialogs of one value: a label, the value, a spin and "Done".
Dialog_Template Brush_Value_Template(int id, const char* caption, const char* label, int spin) {
    // The spin id passed in must equal the scroll_bar of the dialog's Spin_Rule, or Spin_Dialog
    // ignores the scroll messages. That procedure also writes the number into IDC_BRUSH_VALUE, and
    // "Done" closes the dialog through IDOK.
    return {id,
            caption,
            {Label(label),
             {Control_Kind::Static_Text, IDC_BRUSH_VALUE, ""},
             {Control_Kind::Scroll_Bar, spin, ""},
             Button(IDOK, "Done", CTL_DEFAULT_BUTTON)}};
}

const Dialog_Template Brush_Attributes_Template = Brush_Value_Template(
    IDD_BRUSH_ATTRIBUTES, "Brush Attributes", "Elevation Delta", IDC_ELEVATION_DELTA_SPIN);
const Dialog_Template Smooth_Brush_Template =
    Brush_Value_Template(IDD_SMOOTH_BRUSH, "Smooth Brush", "Smooth Factor", IDC_BRUSH_VALUE_SPIN);
const Dialog_Template Fixed_Height_Brush_Template = Brush_Value_Template(
    IDD_FIXED_HEIGHT_BRUSH, "Fixed Height Brush", "Elevation", IDC_BRUSH_VALUE_SPIN);

// The radio buttons stand in painting-mode order 0, 1, 2, with CTL_GROUP on the first to open
// their group. Their ids are not consecutive (1006, 1220, 1221), so a mode can't be computed from
// an id by subtraction.
const Dialog_Template Texture_Brush_Parameters_Template = {
    IDD_TEXTURE_BRUSH_PARAMETERS,
    "Texture Brush Parameters",
    {
        {Control_Kind::Radio_Button, IDC_FILL_SINGLE_CELL, "Fill Single Cell With Current Texture",
         CTL_GROUP},
        {Control_Kind::Radio_Button, IDC_FILL_OPEN_CELLS,
         "Fill All Open Cells With Current Texture"},
        {Control_Kind::Radio_Button, IDC_FILL_ALL_TERRAIN, "Fill All Terrain With Current Texture"},
        {Control_Kind::Check_Box, IDC_AUTO_FLIPPING, "Auto flipping"},
        OK_BUTTON,
    },
};

// The density field has the number 1007, as do IDC_BRUSH_VALUE and IDC_PATH_NAME; control ids need
// to be unique just within one dialog.
const Dialog_Template Objects_Per_Meter_Template = {
    IDD_OBJECTS_PER_METER,
    "Objects per Meters Squared",
    {Edit(IDC_PLACEMENT_DENSITY), OK_BUTTON, CANCEL_BUTTON},
};

// "Copy" is 1260 here, and the same number is the curve type combo in the Path dialog, so code
// serving both must first know which dialog sent the command.
const Dialog_Template Path_List_Template = {
    IDD_PATH_LIST,
    "Path List",
    {
        Edit(IDC_PATH_NAME),
        {Control_Kind::List_Box, IDC_PATH_LIST, ""},
        Button(IDC_PATH_NEW, "New"),
        Button(IDC_PATH_DELETE, "Delete"),
        Button(IDC_PATH_COPY, "Copy"),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
};

// "Close" has an id of its own, so a test for IDOK or IDCANCEL does not catch it.
const Dialog_Template Path_Template = {
    IDD_PATH,
    "Path",
    {
        Combo(IDC_PATH_CURVE_TYPE),
        Button(IDC_PATH_BUILD, "Build Path"),
        Combo(IDC_PATH_UNUSED_COMBO),
        Button(IDC_PATH_RECOMPUTE, "Recompute Path"),
        Button(IDC_PATH_CLOSE, "Close"),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
};

// This dialog and the next share a caption; the ids 152 and 153 tell them apart.
const Dialog_Template Path_Animation_Template = {
    IDD_PATH_ANIMATION,
    "Path Animation",
    {
        Label("Paths :"),
        Combo(IDC_ANIMATION_PATHS),
        Label("Objects :"),
        Edit(IDC_ANIMATION_OBJECT),
        Button(IDC_ANIMATION_BROWSE, "Browse"),
        Label("Path Animations :"),
        Combo(IDC_ANIMATION_LIST),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
};

// The "<<" and ">>" captions appear twice: 1008 and 1009 belong to the time step, 1301 and 1302 to
// the key frame.
const Dialog_Template Path_Animation_Frames_Template = {
    IDD_PATH_ANIMATION_FRAMES,
    "Path Animation",
    {
        Group("ANIM-OBJECT-PATH"),
        Edit(IDC_FRAMES_UNUSED_EDIT),
        Edit(IDC_FRAMES_OBJECT),
        Edit(IDC_FRAMES_PATH),
        Group("TIME STEP"),
        Edit(IDC_FRAMES_TIME),
        Button(IDC_FRAMES_STEP_BACK, "<<"),
        Button(IDC_FRAMES_STEP_ON, ">>"),
        Label("Increment:"),
        Edit(IDC_FRAMES_INCREMENT),
        Group("FRAME"),
        Edit(IDC_FRAMES_KEY),
        Button(IDC_FRAMES_KEY_BACK, "<<"),
        Button(IDC_FRAMES_KEY_ON, ">>"),
        Button(IDC_FRAMES_INSERT, "Insert"),
        Button(IDC_FRAMES_SAVE, "Save"),
        OK_BUTTON,
        CANCEL_BUTTON,
    },
};

}  // namespace

// The templates are hidden in the unnamed namespace, so a new one becomes available to the program
// by being added to this list.
void Register_Brush_Tool_Resources() {
    for (const Dialog_Template* dialog :
         {&Brush_Attributes_Template, &Fixed_Height_Brush_Template, &Smooth_Brush_Template,
          &Texture_Brush_Parameters_Template, &Objects_Per_Meter_Template, &Path_List_Template,
          &Path_Template, &Path_Animation_Template, &Path_Animation_Frames_Template})
        Register_Dialog_Template(*dialog);
}
