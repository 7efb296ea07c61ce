// The "&Apply Filter" command and its Filter Settings dialog (137).
#include <algorithm>
#include <string>

#include "Landshaper/dialog_routines.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/height_filter.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "terrain/terrain_file.h"
#include "util/fileio.h"

namespace {

void Show_Range(HWND dialog, float low, float high) {
    Set_Real_Text(dialog, IDC_FILTER_LOW_TEXT, low);
    Set_Real_Text(dialog, IDC_FILTER_HIGH_TEXT, high);
}

}  // namespace

void Spin_Filter_Range(HWND dialog, int scroll_bar, float& low, float& high, int step) {
    if (scroll_bar == IDC_FILTER_LOW_SPIN) low = std::max(low + float(step), 0.0f);
    else if (scroll_bar == IDC_FILTER_HIGH_SPIN) high = std::max(high + float(step), 0.0f);
    else return;
    // Keeps the range at least 1 wide by moving only the maximum: with 49 and 50, raising the
    // minimum to 50 pushes the maximum to 51; with 5 and 6, lowering the maximum to 5 puts it back
    // to 6.
    if (low >= high) high = low + 1;
    Show_Range(dialog, low, high);
    // The caller passes copies from Get_Range, so the new range has to be stored here. Set_Range
    // also recomputes the span that Sample multiplies by.
    if (Current_Height_Filter) Current_Height_Filter->Set_Range(low, high);
}

INT_PTR Filter_Settings_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    Height_Filter* filter = Current_Height_Filter;
    switch (message) {
    case WM_INITDIALOG:
        if (filter) Show_Range(dialog, filter->Low, filter->High);
        return 1;
    case WM_VSCROLL:
        if (filter) {
            float low = 0, high = 0;
            filter->Get_Range(low, high);
            Spin_Filter_Range(dialog, Message_Control_Id(lparam), low, high, Spin_Step(wparam));
        }
        return 1;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            End_Dialog(dialog, LOWORD(wparam));
            return 1;
        }
        return 0;
    default: return 0;
    }
}

void Apply_Height_Filter_Command(HWND window, Terrain* terrain) {
    const char* name = Choose_Texture_File(window);
    if (!name || !terrain) return;
    // A copy, because the next call replaces the path. The textures directory is needed only while
    // the constructor loads the image.
    const std::string saved = Path_Name;
    Set_Path_Name(Textures_Directory());
    auto* filter = new Height_Filter(name);
    Set_Path_Name(saved.c_str());
    // Set before the dialog opens, since its procedure reaches the filter only through this
    // pointer. The dialog is modal, so the range is settled when Apply runs.
    Current_Height_Filter = filter;
    Dialog_Box_Param(IDD_FILTER_SETTINGS, window, Filter_Settings_Dialog, 0);
    filter->Apply(terrain);
    // Cleared before the release so that the pointer never outlives this reference.
    Current_Height_Filter = nullptr;
    filter->Release();
}
