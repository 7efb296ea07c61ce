#include "Landshaper/editor_dialog_resources.h"

#include "Landshaper/surface_list_dialog.h"
#include "Landshaper/template_controls.h"
#include "platform/ui/resources.h"

namespace {

Control_Template Radio(int id, const char* text, UINT style = 0) {
    return {Control_Kind::Radio_Button, id, text, style};
}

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

}  // namespace

void Register_Editor_Dialog_Resources() {
    for (const Dialog_Template* dialog : {&Surface_List_Template})
        Register_Dialog_Template(*dialog);
}
