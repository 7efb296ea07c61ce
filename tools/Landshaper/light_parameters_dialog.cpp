// "Light Parameters" (dialog 119): the world's fog, the sun's ambient and diffuse factors, its
// direction as two angles and its colour, and the view's clipping, each changed by its spin.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Landshaper/dialog_routines.h"
#include "Landshaper/environment_dialog_resources.h"
#include "Landshaper/environment_dialogs.h"
#include "Landshaper/terrain_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "render/camera.h"

namespace {

// The two factors are rounded, so converting there and back is not exact. The angles are therefore
// kept in degrees while the dialog is open, and the error does not build up from spin to spin.
constexpr double DEGREES_PER_RADIAN = 57.295789;
constexpr double RADIANS_PER_DEGREE = 0.01745329;
constexpr double FOG_INTENSITY_STEP = 0.01;
// From 0 to the maximum takes 25 steps of 0.02.
constexpr double AMBIENT_STEP = 0.02, AMBIENT_MAX = 0.5;
// The lower limit keeps some diffuse light; from 0.1 to 1.0 takes 18 steps of 0.05.
constexpr double DIFFUSE_STEP = 0.05, DIFFUSE_MIN = 0.1, DIFFUSE_MAX = 1.0;
constexpr double ANGLE_STEP = 5.0;  // degrees
constexpr double VERTICAL_MAX = 90.0;

// What the dialog edits, read from the world when it opens.
struct Light_Parameters {
    Fog_Settings Fog;
    double Ambient = 0, Diffuse = 0;
    double X = 0, Y = 0, Z = 0;  // the sun's direction
    uint8_t Red = 0, Green = 0, Blue = 0;
    // Kept beside the direction because they cannot always be recovered from it: at 90 degrees
    // vertical, X and Z are practically 0 and the horizontal angle would be lost.
    double Horizontal = 0, Vertical = 0;  // degrees
    int32_t Clipping = 0;
};
// Lives at file scope because the dialog procedure must keep the values from one message to the
// next. There is one set, so it serves one open dialog at a time.
Light_Parameters Edited;

// Every text at the opening: the sun's colour and the clipping show as decimals here, and as
// whole numbers once spun.
void Show_All(HWND dialog) {
    const Light_Parameters& p = Edited;
    // The fog distances are cut to whole numbers for display only; the stored values keep their
    // fractions.
    Set_Int_Text(dialog, IDC_FOG_START_TEXT, int(p.Fog.Start));
    Set_Int_Text(dialog, IDC_FOG_END_TEXT, int(p.Fog.End));
    Set_Real_Text(dialog, IDC_FOG_INTENSITY_TEXT, p.Fog.Intensity);
    Set_Int_Text(dialog, IDC_FOG_RED_TEXT, p.Fog.Red);
    Set_Int_Text(dialog, IDC_FOG_GREEN_TEXT, p.Fog.Green);
    Set_Int_Text(dialog, IDC_FOG_BLUE_TEXT, p.Fog.Blue);
    Set_Int_Text(dialog, IDC_FOG_ALPHA_TEXT, p.Fog.Alpha);
    Set_Real_Text(dialog, IDC_AMBIENT_TEXT, p.Ambient);
    Set_Real_Text(dialog, IDC_DIFFUSE_TEXT, p.Diffuse);
    Set_Real_Text(dialog, IDC_SUN_HORIZONTAL_TEXT, p.Horizontal);
    Set_Real_Text(dialog, IDC_SUN_VERTICAL_TEXT, p.Vertical);
    Set_Real_Text(dialog, IDC_SUN_RED_TEXT, p.Red);
    Set_Real_Text(dialog, IDC_SUN_GREEN_TEXT, p.Green);
    Set_Real_Text(dialog, IDC_SUN_BLUE_TEXT, p.Blue);
    Set_Real_Text(dialog, IDC_CLIPPING_TEXT, p.Clipping);
}

void Read_World() {
    Light_Parameters& p = Edited;
    Main_Terrain_View->Get_Fog(&p.Fog);
    // Without a camera the sun's fields keep what they last held, zeros at first, and the angles
    // below are worked out from that.
    if (Main_Camera)
        Main_Camera->Get_Sun(p.Ambient, p.Diffuse, p.X, p.Y, p.Z, p.Red, p.Green, p.Blue);
    // Takes the direction to have length 1, as Aim_Sun produces it; asin is defined only from -1
    // to 1. A Y of 0.5 gives about 30 degrees.
    p.Vertical = std::asin(p.Y) * DEGREES_PER_RADIAN;
    // atan2 gives -180 to 180, so the dialog can open with a negative angle. The first spin brings
    // it into 0 to 360: -90 spun up one step is -85, which becomes 275.
    p.Horizontal = std::atan2(p.Z, p.X) * DEGREES_PER_RADIAN;
    p.Clipping = Main_Terrain_View->Clipping;
}

// Writes the whole set, not just the value spun, so the rest goes back as it was read at the
// opening or last spun.
void Apply_To_World() {
    const Light_Parameters& p = Edited;
    Main_Terrain_View->Set_Fog(&p.Fog);
    if (Main_Camera)
        Main_Camera->Set_Sun(p.Ambient, p.Diffuse, p.X, p.Y, p.Z, p.Red, p.Green, p.Blue);
    Main_Terrain_View->Clipping = p.Clipping;
}

// Turns the two angles into a direction of length 1, the reverse of the conversion in Read_World.
// Horizontal 90 and vertical 30 give X near 0, Y 0.5 and Z about 0.87. It has to run after either
// angle changes, or Apply_To_World would send the old direction.
void Aim_Sun() {
    Light_Parameters& p = Edited;
    double h = p.Horizontal * RADIANS_PER_DEGREE, v = p.Vertical * RADIANS_PER_DEGREE;
    p.X = std::cos(v) * std::cos(h);
    p.Y = std::sin(v);
    p.Z = std::sin(h) * std::cos(v);
}

float Not_Below_Zero(float value) { return value < 0 ? 0 : value; }

// A colour byte wraps around.
void Spin_Byte(HWND dialog, int text, uint8_t& value, int step) {
    // The sum is made as an int and the cast keeps its low eight bits: 250 plus 10 is stored as 4,
    // and 0 minus 1 as 255.
    value = uint8_t(value + step);
    Set_Int_Text(dialog, text, value);
}

// Applies the spin of that bar and shows the changed value; false for a bar of no value.
bool Spin_Value(HWND dialog, int bar, int step) {
    Light_Parameters& p = Edited;
    Fog_Settings& fog = p.Fog;
    switch (bar) {
    case IDC_FOG_START_SPIN:
        fog.Start = Not_Below_Zero(fog.Start + float(step));
        Set_Int_Text(dialog, IDC_FOG_START_TEXT, int(fog.Start));
        return true;
    case IDC_FOG_END_SPIN:
        fog.End = Not_Below_Zero(fog.End + float(step));
        Set_Int_Text(dialog, IDC_FOG_END_TEXT, int(fog.End));
        return true;
    case IDC_FOG_INTENSITY_SPIN:
        // The step is added in double and cast back to float because clamp needs its three
        // arguments to be of one type.
        fog.Intensity = std::clamp(float(fog.Intensity + FOG_INTENSITY_STEP * step), 0.0f, 1.0f);
        Set_Real_Text(dialog, IDC_FOG_INTENSITY_TEXT, fog.Intensity);
        return true;
    case IDC_FOG_RED_SPIN: Spin_Byte(dialog, IDC_FOG_RED_TEXT, fog.Red, step); return true;
    case IDC_FOG_GREEN_SPIN: Spin_Byte(dialog, IDC_FOG_GREEN_TEXT, fog.Green, step); return true;
    case IDC_FOG_BLUE_SPIN: Spin_Byte(dialog, IDC_FOG_BLUE_TEXT, fog.Blue, step); return true;
    case IDC_FOG_ALPHA_SPIN: Spin_Byte(dialog, IDC_FOG_ALPHA_TEXT, fog.Alpha, step); return true;
    case IDC_SUN_RED_SPIN: Spin_Byte(dialog, IDC_SUN_RED_TEXT, p.Red, step); return true;
    case IDC_SUN_GREEN_SPIN: Spin_Byte(dialog, IDC_SUN_GREEN_TEXT, p.Green, step); return true;
    case IDC_SUN_BLUE_SPIN: Spin_Byte(dialog, IDC_SUN_BLUE_TEXT, p.Blue, step); return true;
    case IDC_AMBIENT_SPIN:
        p.Ambient = std::clamp(p.Ambient + AMBIENT_STEP * step, 0.0, AMBIENT_MAX);
        Set_Real_Text(dialog, IDC_AMBIENT_TEXT, p.Ambient);
        return true;
    case IDC_DIFFUSE_SPIN:
        p.Diffuse = std::clamp(p.Diffuse + DIFFUSE_STEP * step, DIFFUSE_MIN, DIFFUSE_MAX);
        Set_Real_Text(dialog, IDC_DIFFUSE_TEXT, p.Diffuse);
        return true;
    case IDC_SUN_HORIZONTAL_SPIN:
        p.Horizontal += ANGLE_STEP * step;
        // One correction is enough as long as a single spin turns the angle by less than a full
        // circle: 355 plus 5 becomes 0, and 0 minus 5 becomes 355.
        if (p.Horizontal < 0) p.Horizontal += 360;
        if (p.Horizontal >= 360) p.Horizontal -= 360;
        Aim_Sun();
        Set_Real_Text(dialog, IDC_SUN_HORIZONTAL_TEXT, p.Horizontal);
        return true;
    case IDC_SUN_VERTICAL_SPIN:
        // Keeps the sun between the horizon and straight overhead. A negative angle read at the
        // opening jumps to 0 on a small spin: -30 plus 5 is -25, raised to 0.
        p.Vertical = std::clamp(p.Vertical + ANGLE_STEP * step, 0.0, VERTICAL_MAX);
        Aim_Sun();
        Set_Real_Text(dialog, IDC_SUN_VERTICAL_TEXT, p.Vertical);
        return true;
    case IDC_CLIPPING_SPIN:
        p.Clipping += step;
        Set_Int_Text(dialog, IDC_CLIPPING_TEXT, p.Clipping);
        return true;
    default: return false;
    }
}

void Spin(HWND dialog, int bar, int step) {
    // A scroll bar that belongs to no value leaves the world untouched.
    if (Spin_Value(dialog, bar, step)) Apply_To_World();
}

INT_PTR Light_Parameters_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // Comes before the view check so that the closing is still reported when the terrain view has
    // gone.
    if (message == WM_DESTROY) {
        Tool_Dialog_Destroyed();
        return 1;
    }
    if (!Main_Terrain_View) return 0;
    switch (message) {
    case WM_INITDIALOG:
        Tool_Dialog_Opened();
        // Has to precede Show_All, which displays only what is in Edited.
        Read_World();
        Show_All(dialog);
        return 1;
    case WM_VSCROLL: Spin(dialog, Message_Control_Id(lparam), Spin_Step(wparam)); return 1;
    case WM_COMMAND:
        // Spins have already reached the world by now, so OK has nothing to store and only closes
        // the dialog.
        if (LOWORD(wparam) != IDOK) return 0;
        Close_Tool_Dialog(dialog);
        return 1;
    default: return 0;
    }
}

}  // namespace

void Open_Light_Parameters(HWND window) {
    if (Main_Terrain_View) Open_Tool_Dialog(IDD_LIGHT_PARAMETERS, window, Light_Parameters_Proc);
}
