// "View Port Settings" (dialog 151): the terrain's wire-frame switch. "Draw Objects" and "Show
// Elevation Ratings" change nothing.
#include "Landshaper/dialog_routines.h"
#include "Landshaper/environment_dialog_resources.h"
#include "Landshaper/environment_dialogs.h"
#include "Landshaper/terrain_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "terrain/terrain.h"

namespace {

// Returns 1 for the messages it handles and 0 for the rest. Tool_Dialog_Opened and
// Tool_Dialog_Destroyed are called as a pair, on creation and destruction of the window.
INT_PTR View_Port_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        Tool_Dialog_Opened();
        Check_Dlg_Button(dialog, IDC_VIEW_ELEVATION_RATINGS, BST_UNCHECKED);
        return 1;
    case WM_DESTROY: Tool_Dialog_Destroyed(); return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_VIEW_WIREFRAME:
            // The terrain's state is inverted without reading the check box. Without a view or
            // terrain the click does nothing but still counts as handled.
            if (Main_Terrain_View && Main_Terrain_View->View_Terrain)
                Main_Terrain_View->View_Terrain->Invert_Wireframe();
            return 1;
        case IDOK: Close_Tool_Dialog(dialog); return 1;
        default: return 0;
        }
    default: return 0;
    }
}

}  // namespace

void Open_View_Port_Settings(HWND window) {
    // Without a terrain view the request is dropped and no dialog opens.
    if (Main_Terrain_View) Open_Tool_Dialog(IDD_VIEW_PORT, window, View_Port_Proc);
}
