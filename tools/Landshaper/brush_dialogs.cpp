/*
 * Lets the user edit a brush's parameters through four modal dialog procedures that write straight
 * into the brush. The brush comes in as the parameter of WM_INITDIALOG, is kept in the window's
 * user data and is fetched from there for later messages. Three dialogs share Spin_Dialog and
 * differ in their constant rule; the Texture dialog maps radio buttons to the same Value field. A
 * changed Value takes effect at once, so Cancel closes the dialog without restoring it.
 */
#include "Landshaper/brush_dialogs.h"

#include <cmath>

#include "Landshaper/brush.h"
#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/texture_brush.h"
#include "platform/format.h"
#include "platform/rounding.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

// A value dialog's spin: its scroll bar, the step of one line, the range and the format.
struct Spin_Rule {
    int scroll_bar;
    double step;
    double lowest, highest;
    const char* format;
};
constexpr Spin_Rule ELEVATION_DELTA = {IDC_ELEVATION_DELTA_SPIN, 0.1, 0.1, 10.0, "%2.2f"};
constexpr Spin_Rule SMOOTH_FACTOR = {IDC_BRUSH_VALUE_SPIN, 0.1, 0.1, 1.0, "%4.2f"};
// The infinite upper bound leaves the floor of 0 as the one limit on the height.
constexpr Spin_Rule FIXED_HEIGHT = {IDC_BRUSH_VALUE_SPIN, 1.0, 0.0, HUGE_VAL, "%4.2f"};

// The brush the dialog was opened for: its parameter, kept as the dialog's user data.
template <class Kind>
Kind* Dialog_Brush(HWND dialog, UINT message, LPARAM lparam) {
    // A message that arrives before WM_INITDIALOG, such as WM_SETFONT, finds no brush stored yet;
    // both callers answer 0 on null.
    if (message == WM_INITDIALOG) Set_Window_User_Data(dialog, lparam);
    return reinterpret_cast<Kind*>(Get_Window_User_Data(dialog));
}

bool Is_Closing_Command(UINT message, WPARAM wparam) {
    return message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL);
}

void Show_Value(HWND dialog, const Spin_Rule& rule, float value) {
    Set_Dlg_Item_Text(dialog, IDC_BRUSH_VALUE, Format_String(rule.format, double(value)).c_str());
}

INT_PTR Spin_Dialog(const Spin_Rule& rule, HWND dialog, UINT message, WPARAM wparam,
                    LPARAM lparam) {
    Brush* brush = Dialog_Brush<Brush>(dialog, message, lparam);
    if (!brush) return 0;
    if (message == WM_INITDIALOG) {
        Show_Value(dialog, rule, brush->Value);
        return 1;
    }
    // For a scroll bar control, lparam holds its window handle, which is turned back into an id to
    // match the rule.
    if (message == WM_VSCROLL &&
        Get_Dlg_Ctrl_ID(reinterpret_cast<HWND>(lparam)) == rule.scroll_bar) {
        const unsigned code = LOWORD(wparam);
        if (code != SB_LINEUP && code != SB_LINEDOWN) return 0;
        // Line up raises the value. A value from outside the range is shown unchanged at first and
        // pulled in by the first step: an elevation delta of 20 stepped down gives 19.9, which is
        // stored as 10.
        double value = double(brush->Value) + (code == SB_LINEUP ? rule.step : -rule.step);
        brush->Value = float(value < rule.lowest    ? rule.lowest
                             : value > rule.highest ? rule.highest
                                                    : value);
        Show_Value(dialog, rule, brush->Value);
        return 0;
    }
    if (Is_Closing_Command(message, wparam)) End_Dialog(dialog, LOWORD(wparam));
    return 0;
}

// The radio buttons in painting-mode order.
constexpr int Painting_Mode_Buttons[] = {IDC_FILL_SINGLE_CELL, IDC_FILL_OPEN_CELLS,
                                         IDC_FILL_ALL_TERRAIN};

}  // namespace

INT_PTR Brush_Attributes_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return Spin_Dialog(ELEVATION_DELTA, dialog, message, wparam, lparam);
}

INT_PTR Smooth_Brush_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return Spin_Dialog(SMOOTH_FACTOR, dialog, message, wparam, lparam);
}

INT_PTR Fixed_Height_Brush_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    return Spin_Dialog(FIXED_HEIGHT, dialog, message, wparam, lparam);
}

INT_PTR Texture_Brush_Parameters_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    Texture_Brush* brush = Dialog_Brush<Texture_Brush>(dialog, message, lparam);
    if (!brush) return 0;
    if (message == WM_INITDIALOG) {
        // The mode is stored as a float; 1.0 checks the second button, and 3.0 would leave all
        // three unchecked.
        const int mode = Truncate_To_Int(brush->Value);
        for (int i = 0; i < 3; ++i)
            Check_Dlg_Button(dialog, Painting_Mode_Buttons[i], mode == i ? BST_CHECKED : 0);
        Check_Dlg_Button(dialog, IDC_AUTO_FLIPPING, brush->Auto_Flipping == 1 ? BST_CHECKED : 0);
        return 1;
    }
    if (message != WM_COMMAND) return 0;
    const unsigned id = LOWORD(wparam);
    for (int i = 0; i < 3; ++i)
        if (id == unsigned(Painting_Mode_Buttons[i]) && HIWORD(wparam) == BN_CLICKED)
            brush->Value = float(i);
    // Cancel leaves Auto_Flipping as it was, although a painting mode clicked earlier stays.
    if (id == IDOK) brush->Auto_Flipping = Is_Dlg_Button_Checked(dialog, IDC_AUTO_FLIPPING) ? 1 : 0;
    if (Is_Closing_Command(message, wparam)) End_Dialog(dialog, id);
    return 0;
}
