// The mission's dialogs (modal): "Mission Description" (164), its name, description file and
// game types, taken as the designer types and clicks; and the mission script or library (147),
// chosen from the scripts of the current project.
#include <string>

#include "Landshaper/dialog_routines.h"
#include "Landshaper/environment_dialog_resources.h"
#include "Landshaper/environment_dialogs.h"
#include "Landshaper/terrain_view.h"
#include "aisystem/script.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// The most characters the dialog reads of each text.
constexpr int MISSION_NAME_READ = 59;
constexpr int DESCRIPTION_FILE_READ = 63;
constexpr int32_t MISSION_TYPE_BITS = (1 << MISSION_TYPE_COUNT) - 1;

// The text of the control that changed becomes its field; the other field is left alone, so
// that filling one edit at the opening cannot empty the other.
void Take_Text(HWND dialog, int control, char* field, size_t size, int most) {
    std::string text = Get_Dlg_Item_String(dialog, control).substr(0, size_t(most));
    Format_Buffer(field, size, "%s", text.c_str());
}

void Take_Mission_Type(HWND dialog, Terrain_View& view) {
    int32_t type = view.Mission_Type & ~MISSION_TYPE_BITS;
    for (int bit = 0; bit < MISSION_TYPE_COUNT; ++bit)
        if (Is_Dlg_Button_Checked(dialog, Mission_Type_Boxes[bit]) == BST_CHECKED) type |= 1 << bit;
    view.Mission_Type = type;
}

INT_PTR Mission_Description_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Terrain_View* view = Main_Terrain_View;
    if (!view) return 0;
    switch (message) {
    case WM_INITDIALOG: {
        std::string name = view->Mission_Name, file = view->Mission_Description_File;
        Set_Dlg_Item_Text(dialog, IDC_MISSION_NAME, name.c_str());
        Set_Dlg_Item_Text(dialog, IDC_MISSION_FILE, file.c_str());
        for (int bit = 0; bit < MISSION_TYPE_COUNT; ++bit)
            Check_Dlg_Button(dialog, Mission_Type_Boxes[bit],
                             view->Mission_Type & (1 << bit) ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    case WM_COMMAND: {
        int control = LOWORD(wparam);
        if (control == IDC_MISSION_NAME && HIWORD(wparam) == EN_UPDATE) {
            Take_Text(dialog, control, view->Mission_Name, sizeof view->Mission_Name,
                      MISSION_NAME_READ);
        } else if (control == IDC_MISSION_FILE && HIWORD(wparam) == EN_UPDATE) {
            Take_Text(dialog, control, view->Mission_Description_File,
                      sizeof view->Mission_Description_File, DESCRIPTION_FILE_READ);
        } else if (control == IDOK) {
            End_Dialog(dialog, IDOK);
        } else {
            for (int box : Mission_Type_Boxes)
                if (control == box) Take_Mission_Type(dialog, *view);
        }
        return 1;  // "Browse..." and Cancel do nothing
    }
    default: return 0;
    }
}

// Which of the two the open script dialog sets.
bool Editing_Library = false;

Script*& Edited_Script(Terrain_View& view) {
    return Editing_Library ? view.Mission_Library : view.Mission_Script;
}

INT_PTR Mission_Script_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    Terrain_View* view = Main_Terrain_View;
    if (!view) return 0;
    switch (message) {
    case WM_INITDIALOG: {
        Editing_Library = lparam != 0;
        Script* current = Edited_Script(*view);
        Fill_Script_List(dialog,
                         Editing_Library ? "Assign Mission Library" : "Assign Mission Script",
                         current ? current->Name : nullptr);
        return 1;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            if (std::optional<std::string> name = Chosen_Script_Name(dialog)) {
                Release_Reference(Edited_Script(*view));
                Edited_Script(*view) = new Script(name->c_str());
            }
            End_Dialog(dialog, IDOK);
            return 1;
        case IDCANCEL: End_Dialog(dialog, IDCANCEL); return 1;
        case IDC_MISSION_SCRIPT_RESET:
            Release_Reference(Edited_Script(*view));
            Fill_Script_List(dialog, nullptr, nullptr);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}

}  // namespace

void Run_Mission_Description(HWND window) {
    if (Main_Terrain_View)
        Dialog_Box_Param(IDD_MISSION_DESCRIPTION, window, Mission_Description_Proc, 0);
}

void Run_Mission_Script(HWND window, bool library) {
    if (Main_Terrain_View)
        Dialog_Box_Param(IDD_MISSION_SCRIPT, window, Mission_Script_Proc, library ? 1 : 0);
}
