// "Sky Parameters" (dialog 129, modal): the sky's texture and geometry files, chosen from their
// files; OK builds the sky from them.
#include "Landshaper/environment_dialog_resources.h"
#include "Landshaper/environment_dialogs.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/terrain_view.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// The chosen file's name (cut to what the field holds) becomes the field and its text.
void Browse(HWND dialog, int text, char* field, size_t size, const char* chosen) {
    if (chosen) Format_Buffer(field, size, "%s", chosen);
    Set_Dlg_Item_Text(dialog, text, field);
}

INT_PTR Sky_Parameters_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Terrain_View* view = Main_Terrain_View;
    if (!view) return 0;
    switch (message) {
    case WM_INITDIALOG:
        Set_Dlg_Item_Text(dialog, IDC_SKY_TEXTURE, view->Sky_Texture_Name);
        Set_Dlg_Item_Text(dialog, IDC_SKY_GEOMETRY, view->Sky_Geometry_Name);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_SKY_TEXTURE_BROWSE:
            Browse(dialog, IDC_SKY_TEXTURE, view->Sky_Texture_Name, sizeof view->Sky_Texture_Name,
                   Choose_Texture_File(dialog));
            return 1;
        case IDC_SKY_GEOMETRY_BROWSE:
            Browse(dialog, IDC_SKY_GEOMETRY, view->Sky_Geometry_Name,
                   sizeof view->Sky_Geometry_Name, Choose_X_File(dialog));
            return 1;
        case IDOK:
            End_Dialog(dialog, IDOK);
            view->Create_Sky();
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}

}  // namespace

void Run_Sky_Parameters(HWND window) {
    if (Main_Terrain_View) Dialog_Box_Param(IDD_SKY, window, Sky_Parameters_Proc, 0);
}
