/*
 * Edits the settings shared by the whole FountainSystem and defines the loadable unit types that
 * fountains can spawn. The settings dialog reads the system's values on opening and writes them
 * back on OK; it also opens the modal define dialog, where each Add press goes straight to the
 * system and outlasts a Cancel in either dialog. Without a main terrain view there is no system,
 * and both dialogs then open but change nothing.
 */
#include "Landshaper/fountain_settings_dialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "Landshaper/dialog_routines.h"
#include "Landshaper/dialog_numbers.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/world_keywords.h"
#include "objects/fountain_system.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

FountainSystem* Fountains() { return Main_Terrain_View ? Main_Terrain_View->Fountains : nullptr; }

// A decimal number cut to a whole number (within the int range).
int32_t Whole_Number(HWND dialog, int id) {
    const double value = Dialog_Item_Number(dialog, id, FOUNTAIN_TEXT_SIZE);
    if (std::isnan(value)) return 0;
    // The clamp is needed because casting an out-of-range double to int32_t is undefined; NaN
    // would pass through it, so it is caught above. The cast drops the fraction: 3.9 gives 3, -3.9
    // gives -3, and 1e12 gives 2147483647.
    return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

void Store_Settings(HWND dialog, FountainSystem& system) {
    system.Set_Active(Is_Checked(dialog, IDC_FOUNTAINS_ENABLED));
    system.Set_Max_Living(Whole_Number(dialog, IDC_FOUNTAIN_MAX_ALIVE));
    system.Pop_Limit = Whole_Number(dialog, IDC_FOUNTAIN_POPULATION_LIMIT);
}

void Add_Unit(HWND dialog) {
    FountainSystem* system = Fountains();
    if (!system) return;
    const std::string file = Dialog_Item_Text(dialog, IDC_FOUNTAIN_UNIT_FILE, FOUNTAIN_TEXT_SIZE);
    std::optional<std::string> script;
    // Stays empty when the box is unchecked or no script is chosen; either way Add_Loadable gets a
    // null script name.
    if (Is_Checked(dialog, IDC_FOUNTAIN_UNIT_SCRIPTED)) script = Chosen_Script_Name(dialog);
    // Used when no line of the type list is selected.
    Keyword_Token type = WORLD_TOKEN_REGULAR_OBJECT;
    const int line = List_Get_Cur_Sel(dialog, IDC_FOUNTAIN_UNIT_TYPE);
    if (line >= 0) type = Keyword_Token(List_Get_Item_Data(dialog, IDC_FOUNTAIN_UNIT_TYPE, line));
    if (!system->Add_Loadable(false, file.c_str(), script ? script->c_str() : nullptr, type))
        Show_Message(FOUNTAIN_ERROR_CAPTION, "Max Limit Reached");
}

}  // namespace

// Joins file, type and script with tabs; the second tab stays even without a script. An object
// type without a text gives an empty string, not a partial line.
std::string Format_Loadable(const Loadable_Type& loadable) {
    const char* type = Fountain_Object_Type_Text(loadable.Object_Type);
    if (!type) return {};
    std::string text =
        Format_String("%s\t%s\t", loadable.Definition_File ? loadable.Definition_File : "", type);
    if (loadable.Script_File) text += *loadable.Script_File;
    return text;
}

INT_PTR Fountain_Settings_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    FountainSystem* system = Fountains();
    switch (message) {
    case WM_INITDIALOG:
        if (system) {
            Set_Checked(dialog, IDC_FOUNTAINS_ENABLED, system->Active);
            Set_Int_Text(dialog, IDC_FOUNTAIN_MAX_ALIVE, system->Max_Living);
            Set_Int_Text(dialog, IDC_FOUNTAIN_POPULATION_LIMIT, system->Pop_Limit);
        }
        return 1;
    case WM_COMMAND: break;
    default: return 0;
    }
    switch (LOWORD(wparam)) {
    case IDOK:
        if (system) Store_Settings(dialog, *system);
        End_Dialog(dialog, IDOK);
        return 1;
    case IDCANCEL: End_Dialog(dialog, IDCANCEL); return 1;
    case IDC_FOUNTAIN_DEFINE_UNITS:
        Dialog_Box_Param(IDD_DEFINE_FOUNTAIN_UNIT, dialog, Define_Fountain_Unit_Dialog, 0);
        return 1;
    default: return 0;
    }
}

INT_PTR Define_Fountain_Unit_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Fill_Script_List(dialog, nullptr, nullptr);
        Fill_Type_List(dialog, IDC_FOUNTAIN_UNIT_TYPE);
        return 1;
    case WM_COMMAND: break;
    default: return 0;
    }
    switch (LOWORD(wparam)) {
    case IDC_FOUNTAIN_UNIT_BROWSE:
        // The name points into the chooser's buffer and goes into the field at once; a cancel
        // answers null and leaves the field's text alone.
        if (const char* name = Choose_Object_File(dialog))
            Set_Dlg_Item_Text(dialog, IDC_FOUNTAIN_UNIT_FILE, name);
        return 1;
    case IDC_FOUNTAIN_UNIT_ADD: Add_Unit(dialog); return 1;
    case IDOK:
    case IDCANCEL: End_Dialog(dialog, LOWORD(wparam)); return 1;
    default: return 0;
    }
}
