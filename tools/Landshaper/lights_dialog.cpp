// The Lights dialog (155, caption "Dialog"): the "Light_Object" units of the world by position;
// choosing one puts the brush on it and gives it a light when it has none, and the spins and
// check boxes edit that light.
#include <cstdint>

#include "Landshaper/brush.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/environment_dialog_resources.h"
#include "Landshaper/environment_dialogs.h"
#include "Landshaper/object_lights.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/world_keywords.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "render/camera.h"
#include "render/light.h"

namespace {

constexpr float RADIUS_STEP = 0.5f, RADIUS_MAX = 100.0f;
// A radius stepped below 0 jumps to 100, while one stepped past 100 jumps to 1 and not to 0.
constexpr float RADIUS_BELOW_ZERO = 100.0f, RADIUS_ABOVE_MAX = 1.0f;
constexpr float INTENSITY_STEP = 0.05f;
constexpr float START_STEP = 0.5f;
constexpr float SPIN_MAX = 359.0f;
constexpr float UMBRA_BELOW_ZERO = 90.0f;

// The object whose light the dialog edits (one reference while chosen), or null.
Scene_Object* Chosen = nullptr;

// The new reference is taken before the old one is released, so choosing the object that is
// already chosen cannot drop its last reference in between. Null just lets the current object go.
void Choose(Scene_Object* object) {
    if (object) object->Add_Ref();
    Release_Reference(Chosen);
    Chosen = object;
}

void Show_Settings(HWND dialog, const Light_Settings& s) {
    Set_Int_Text(dialog, IDC_LIGHT_RED_TEXT, s.Red);
    Set_Int_Text(dialog, IDC_LIGHT_GREEN_TEXT, s.Green);
    Set_Int_Text(dialog, IDC_LIGHT_BLUE_TEXT, s.Blue);
    Set_Real_Text(dialog, IDC_LIGHT_RADIUS_TEXT, s.Radius);
    Set_Real_Text(dialog, IDC_LIGHT_INTENSITY_TEXT, s.Intensity);
    Set_Real_Text(dialog, IDC_LIGHT_START_TEXT, s.Start);
    Set_Real_Text(dialog, IDC_LIGHT_ON_TEXT, s.On);
    Set_Real_Text(dialog, IDC_LIGHT_OFF_TEXT, s.Off);
    Set_Real_Text(dialog, IDC_LIGHT_UMBRA_TEXT, s.Umbra);
    Set_Real_Text(dialog, IDC_LIGHT_PENUMBRA_TEXT, s.Penumbra);
    Set_Int_Text(dialog, IDC_LIGHT_SPIN_TEXT, int(s.Spin));
    Check_Dlg_Button(dialog, IDC_LIGHT_SPOTLIGHT, s.Spotlight ? BST_CHECKED : BST_UNCHECKED);
    Check_Dlg_Button(dialog, IDC_LIGHT_ANIMATED, s.Animated ? BST_CHECKED : BST_UNCHECKED);
    Check_Dlg_Button(dialog, IDC_LIGHT_ROTATION, s.Rotation ? BST_CHECKED : BST_UNCHECKED);
}

// The settings of the chosen object's light, or zeros without one.
Light_Settings Chosen_Settings(Point_Light* light) {
    Light_Settings settings;
    if (light) Get_Light_Settings(*light, settings);
    return settings;
}

// Makes the selected list line the chosen object. A line without an object clears the choice and
// leaves the texts and boxes as they were.
void Pick_Line(HWND dialog) {
    int line = List_Get_Cur_Sel(dialog, IDC_LIGHTS_LIST);
    Scene_Object* object = Listed_Object(dialog, IDC_LIGHTS_LIST, line);
    Choose(object);
    if (!object) return;
    // Row 3 of the matrix holds the position, so the brush moves to the object and keeps its own
    // rotation.
    if (Brush* brush = Main_Terrain_View->Current_Brush)
        for (int axis = 0; axis < 3; ++axis) brush->Matrix.m[3][axis] = object->Matrix.m[3][axis];
    Point_Light* light = Find_Object_Light(object);
    // A new light needs the main camera to take it, and is then looked up the way later edits will
    // find it. Without a camera the light stays null and zeros are shown.
    if (!light && Main_Camera) {
        Main_Camera->Add_Light(Make_Object_Light(New_Light_Settings(), object));
        light = Find_Object_Light(object);
    }
    Show_Settings(dialog, Chosen_Settings(light));
}

// A value outside 0 to max jumps to a given replacement, however far it overshot; both ends are
// kept. With SPIN_MAX 359, a step up from 359 gives 360 and so 0, and a step down from 0 gives
// 359.
float Wrapped(float value, float below_zero, float above_max, float max) {
    if (value < 0) return below_zero;
    if (value > max) return above_max;
    return value;
}

// Edits a copy of the settings, shows it and writes it back. When the chosen object has no light,
// the changed copy is shown but not stored, so the next step starts from zeros again.
void Spin(HWND dialog, int bar, int step) {
    if (!Chosen) return;
    Point_Light* light = Find_Object_Light(Chosen);
    Light_Settings s = Chosen_Settings(light);
    switch (bar) {
    // The cast to eight bits wraps the colours: 255 plus 1 becomes 0, and 0 minus 1 becomes 255.
    case IDC_LIGHT_RED_SPIN: s.Red = uint8_t(s.Red + step); break;
    case IDC_LIGHT_GREEN_SPIN: s.Green = uint8_t(s.Green + step); break;
    case IDC_LIGHT_BLUE_SPIN: s.Blue = uint8_t(s.Blue + step); break;
    case IDC_LIGHT_RADIUS_SPIN:
        s.Radius =
            Wrapped(s.Radius + RADIUS_STEP * step, RADIUS_BELOW_ZERO, RADIUS_ABOVE_MAX, RADIUS_MAX);
        break;
    case IDC_LIGHT_INTENSITY_SPIN:
        s.Intensity = Wrapped(s.Intensity + INTENSITY_STEP * step, 1.0f, 0.0f, 1.0f);
        break;
    case IDC_LIGHT_START_SPIN: s.Start = std::max(0.0f, s.Start + START_STEP * step); break;
    case IDC_LIGHT_ON_SPIN: s.On = std::max(0.0f, s.On + float(step)); break;
    case IDC_LIGHT_OFF_SPIN: s.Off = std::max(0.0f, s.Off + float(step)); break;
    case IDC_LIGHT_SPIN_SPIN:
        s.Spin = Wrapped(s.Spin + float(step), SPIN_MAX, 0.0f, SPIN_MAX);
        break;
    case IDC_LIGHT_UMBRA_SPIN:
        s.Umbra += float(step);
        if (s.Umbra < 0) s.Umbra = UMBRA_BELOW_ZERO;
        break;
    case IDC_LIGHT_PENUMBRA_SPIN:
        // The penumbra stays wider than the umbra.
        s.Penumbra += float(step);
        // With umbra 30 and penumbra 31, a step down gives 30, which is not wider, so it goes back
        // to 31.
        if (s.Penumbra <= s.Umbra) s.Penumbra = s.Umbra + 1;
        break;
    default: return;
    }
    Show_Settings(dialog, s);
    if (light) Set_Light_Settings(s, *light);
}

// Reads the three boxes together, whichever was clicked, and writes them straight into the light.
// Without a light nothing is stored.
void Store_Flags(HWND dialog) {
    Point_Light* light = Chosen ? Find_Object_Light(Chosen) : nullptr;
    if (!light) return;
    light->Spotlight = Is_Dlg_Button_Checked(dialog, IDC_LIGHT_SPOTLIGHT) == BST_CHECKED;
    light->Animated = Is_Dlg_Button_Checked(dialog, IDC_LIGHT_ANIMATED) == BST_CHECKED;
    light->Rotation = Is_Dlg_Button_Checked(dialog, IDC_LIGHT_ROTATION) == BST_CHECKED;
}

INT_PTR Lights_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Handled ahead of the view check, so the reference is released and Tool_Dialog_Opened gets
    // its counterpart even when the terrain view is gone.
    if (message == WM_DESTROY) {
        Choose(nullptr);
        Tool_Dialog_Destroyed();
        return 1;
    }
    if (!Main_Terrain_View) return 0;
    switch (message) {
    case WM_INITDIALOG:
        Tool_Dialog_Opened();
        Choose(nullptr);
        Fill_Object_List(dialog, IDC_LIGHTS_LIST, ID_FILTER_LIGHTS, WORLD_TOKEN_NO_TEAM);
        // Nothing is chosen yet, so the spins do nothing until a line is picked.
        Show_Settings(dialog, Light_Settings());
        return 1;
    case WM_VSCROLL: Spin(dialog, Message_Control_Id(lparam), Spin_Step(wparam)); return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_LIGHTS_LIST:
            if (HIWORD(wparam) == LBN_SELCHANGE) Pick_Line(dialog);
            return 1;
        case IDC_LIGHT_SPOTLIGHT:
        case IDC_LIGHT_ANIMATED:
        case IDC_LIGHT_ROTATION: Store_Flags(dialog); return 1;
        case IDOK: Close_Tool_Dialog(dialog); return 1;
        default: return 0;  // the Filter menu's commands do nothing here
        }
    default: return 0;
    }
}

}  // namespace

void Open_Lights(HWND window) {
    if (Main_Terrain_View) Open_Tool_Dialog(IDD_LIGHTS, window, Lights_Proc);
}
