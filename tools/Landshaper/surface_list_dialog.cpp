#include "Landshaper/surface_list_dialog.h"

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

Surface_Quality_Brush* Dialog_Brush = nullptr;

}  // namespace

void Set_Surface_Dialog_Brush(Surface_Quality_Brush* brush) { Dialog_Brush = brush; }

Surface_Quality_Brush* Surface_Dialog_Brush() { return Dialog_Brush; }

INT_PTR Surface_List_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) return 1;
    if (message == WM_COMMAND && (LOWORD(wparam) == IDC_SURFACE_OK || LOWORD(wparam) == IDCANCEL))
        End_Dialog(dialog, LOWORD(wparam));
    return 0;
}
