// The Path Animation brush's dialogs, both "Path Animation": the modal 152, where the path and
// the object definition are chosen, and the modeless 153 with the time steps, the key frames
// and the save.
#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/dialog_numbers.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/path_animation_brush.h"
#include "Landshaper/world_path.h"
#include "objects/unit.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#include <cstring>

namespace {

// The edits of dialog 153 are read up to this many characters.
constexpr int FRAMES_TEXT_SIZE = 32;

void Show_Number(HWND dialog, int id, const char* format, double value) {
    Set_Dlg_Item_Text(dialog, id, Format_String(format, value).c_str());
}

// The time shown is the number of curves passed plus the parameter on the current one.
void Show_Time(HWND dialog, const Path_Animation_Brush& brush) {
    // With two curves passed and a parameter of 0.25 the edit shows 2.2500; the EN_UPDATE case of
    // dialog 153 undoes the same sum.
    Show_Number(dialog, IDC_FRAMES_TIME, "%1.4f", brush.History.Count() + brush.Parameter);
}

void Show_Key_Number(HWND dialog, const Path_Animation_Brush& brush) {
    Set_Dlg_Item_Text(dialog, IDC_FRAMES_KEY, Format_String("%d", brush.Key_Number).c_str());
}

// A null name from the chooser ends the save without a message; the message box is for a Save_Keys
// that returned false.
void Save_Animation(HWND dialog, const Path_Animation_Brush& brush) {
    const char* name = Choose_Adt_File(dialog);
    if (!name) return;
    if (!brush.Save_Keys(name))
        Message_Box(dialog, Format_String("Unable to open file \"%s\" for save.", name).c_str(),
                    EDITOR_TITLE, MB_OK);
}

}  // namespace

// The result handed to End_Dialog tells the caller how the choice went: what
// Choose_Object_And_Path returned, -1 when OK came with no brush, or 3 for Cancel.
INT_PTR Path_Animation_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Path_Animation_Brush* brush = Path_Animation_Dialog_Brush;
    switch (message) {
    case WM_INITDIALOG:
        for (const List_Node* node = brush && brush->Path_List ? brush->Path_List->Head : nullptr;
             node; node = node->Next) {
            const char* name = static_cast<World_Path*>(node->Item)->Name;
            // A path without a name still gets a row, because the selected row's number serves as
            // the path's index and a skipped row would shift those after it.
            List_Add_String(dialog, IDC_ANIMATION_PATHS, name ? name : "");
        }
        List_Set_Cur_Sel(dialog, IDC_ANIMATION_PATHS, 0);
        // Stored by hand along with the selection above, since the command case below writes the
        // index on a selection change; OK pressed at once then means the first path.
        Path_Animation_Path_Index = 0;
        Path_Animation_Object_Name[0] = '\0';
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_ANIMATION_PATHS:
            // CBN_SELCHANGE and LBN_SELCHANGE have the same value, 1, so the test holds for a list
            // box as well as for a combo box.
            if (HIWORD(wparam) == CBN_SELCHANGE)
                Path_Animation_Path_Index = List_Get_Cur_Sel(dialog, IDC_ANIMATION_PATHS);
            return 1;
        case IDC_ANIMATION_BROWSE: {
            const char* chosen = Choose_Object_File(dialog);
            // Clearing the whole buffer first keeps it terminated: strncpy writes at most 15
            // characters and adds no zero when the name is that long or longer, so the 16th byte
            // must already be 0. It also means that a chooser that returns null drops the earlier
            // choice.
            std::memset(Path_Animation_Object_Name, 0, sizeof Path_Animation_Object_Name);
            if (chosen)
                std::strncpy(Path_Animation_Object_Name, chosen, ANIMATION_OBJECT_NAME_LIMIT);
            Set_Dlg_Item_Text(dialog, IDC_ANIMATION_OBJECT, Path_Animation_Object_Name);
            return 1;
        }
        case IDOK:
            End_Dialog(dialog, brush ? brush->Choose_Object_And_Path(Path_Animation_Object_Name,
                                                                     Path_Animation_Path_Index)
                                     : -1);
            return 1;
        case IDCANCEL:
            if (brush) brush->Dialog_Closed();
            End_Dialog(dialog, 3);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}

// Works directly on the brush: edits are written into its fields as they change, and buttons call
// its methods and then show its state again. With no brush set, every message is left unhandled.
INT_PTR Path_Animation_Frames_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Path_Animation_Brush* brush = Path_Animation_Dialog_Brush;
    if (!brush) return 0;
    switch (message) {
    case WM_INITDIALOG:
        Set_Dlg_Item_Text(dialog, IDC_FRAMES_OBJECT,
                          brush->Object && brush->Object->Name ? brush->Object->Name : "");
        Set_Dlg_Item_Text(dialog, IDC_FRAMES_PATH,
                          brush->Path && brush->Path->Name ? brush->Path->Name : "");
        Show_Number(dialog, IDC_FRAMES_INCREMENT, "%1.4f", brush->Increment);
        // The time edit reads back as the parameter plus the curves passed, so it shows them.
        Show_Time(dialog, *brush);
        Show_Key_Number(dialog, *brush);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_FRAMES_STEP_BACK:
        case IDC_FRAMES_STEP_ON:
            // The same step as the brush's Resize gives elsewhere, 1 for on and 0 for back. The
            // time is shown again afterwards because it is built from the history and the
            // parameter.
            brush->Resize(LOWORD(wparam) == IDC_FRAMES_STEP_ON ? 1 : 0);
            Show_Time(dialog, *brush);
            return 1;
        case IDC_FRAMES_TIME:
            // The curves passed are taken off again, so 3.4 typed with three curves in the history
            // gives a parameter of 0.4. The history itself is not changed by typing.
            if (HIWORD(wparam) == EN_UPDATE)
                brush->Parameter = Dialog_Item_Number(dialog, IDC_FRAMES_TIME, FRAMES_TEXT_SIZE) -
                                   brush->History.Count();
            return 1;
        case IDC_FRAMES_INCREMENT:
            if (HIWORD(wparam) == EN_UPDATE)
                brush->Increment =
                    Dialog_Item_Number(dialog, IDC_FRAMES_INCREMENT, FRAMES_TEXT_SIZE);
            return 1;
        case IDC_FRAMES_INSERT:
            brush->Insert_Key();
            Show_Key_Number(dialog, *brush);
            return 1;
        case IDC_FRAMES_KEY_BACK:
        case IDC_FRAMES_KEY_ON:
            // The number is read back from the brush and not counted here, so the edit agrees with
            // the brush even when there was no key to go to.
            brush->Show_Key(LOWORD(wparam) == IDC_FRAMES_KEY_ON ? 1 : -1);
            Show_Key_Number(dialog, *brush);
            return 1;
        case IDC_FRAMES_SAVE: Save_Animation(dialog, *brush); return 1;
        case IDOK:
        case IDCANCEL:
            // Both buttons close the dialog, but OK leaves the keys in the brush while Cancel
            // drops them first. The dialog is modeless, so it is ended with Destroy_Window;
            // End_Dialog is for modal ones.
            if (LOWORD(wparam) == IDCANCEL) brush->Drop_Animation();
            brush->Dialog_Closed();
            Destroy_Window(dialog);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}
