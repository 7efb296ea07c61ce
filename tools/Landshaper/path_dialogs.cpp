// The Path brush's dialogs: the modal "Path List" (145), where a path is chosen, made, copied,
// renamed or deleted, and the modeless "Path" (144) with the curve type, the curve building
// and the preview; and the keys the main window hands on while the Path dialog is open.
#include "Landshaper/brush_tool_resources.h"
#include "Landshaper/control_point_marker.h"
#include "Landshaper/curve_tool.h"
#include "Landshaper/editor_view.h"
#include "Landshaper/path_brush.h"
#include "Landshaper/world_path.h"
#include "objects/smoke_trail.h"
#include "platform/keyboard.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

// The path at that position of the list, or null.
World_Path* Path_At(Linked_List* list, int index) {
    // A negative index, which is what the list box gives with nothing selected, ends here; an
    // index past the last node falls through to the final null. Index 2 skips two nodes and stops
    // at the third, where the count has come down to 0.
    if (index < 0 || !list) return nullptr;
    for (const List_Node* node = list->Head; node; node = node->Next, --index)
        if (index == 0) return static_cast<World_Path*>(node->Item);
    return nullptr;
}

// The caller owns the creation reference and hands it on to the brush's list through List_Path.
World_Path* New_Empty_Path(const char* name) {
    auto* path = new World_Path(name);
    path->Set_Marker_Mesh(CONTROL_POINT_MESH);
    return path;
}

// Appends the path (taking over the caller's reference) to the brush's list and the list box.
void List_Path(HWND dialog, Linked_List* list, World_Path* path) {
    // Appending to both sides keeps a list box line equal to its path's position in the list,
    // which Path_At relies on.
    if (list) list->Append(path);
    List_Add_String(dialog, IDC_PATH_LIST, path->Name ? path->Name : "");
}

void Choose_Current(World_Path* path) {
    // The new reference is taken before the old one is dropped: choosing the current path again
    // could otherwise free it first. A null path just clears the choice.
    if (path) path->Add_Ref();
    Release_Reference(Path_List_Current);
    Path_List_Current = path;
}

void Path_List_Init(HWND dialog, Path_Brush* brush) {
    Linked_List* list = brush ? brush->Get_Path_List() : nullptr;
    if (!list) return;
    for (const List_Node* node = list->Head; node; node = node->Next) {
        const char* name = static_cast<World_Path*>(node->Item)->Name;
        List_Add_String(dialog, IDC_PATH_LIST, name ? name : "");
    }
    // An empty list gets one default path. Choose_Current adds its own reference, and List_Path
    // then gives the creation reference to the list. If paths were already listed,
    // Path_List_Current stays as it was.
    if (list->Is_Empty()) {
        World_Path* path = New_Empty_Path(DEFAULT_PATH_NAME);
        Choose_Current(path);
        List_Path(dialog, list, path);
    }
}

// Replaces the line by deleting it and inserting the new text at the same index, so the order
// still matches the list, then selects it again because the deletion loses the selection. The path
// renamed is Path_List_Current, not one looked up by line, so the two must already agree.
void Rename_Selected(HWND dialog) {
    const int line = List_Get_Cur_Sel(dialog, IDC_PATH_LIST);
    if (line < 0) return;
    char name[PATH_NAME_LIMIT + 1];
    Get_Dlg_Item_Text(dialog, IDC_PATH_NAME, name, sizeof name);
    List_Delete_String(dialog, IDC_PATH_LIST, line);
    List_Insert_String(dialog, IDC_PATH_LIST, line, name);
    List_Set_Cur_Sel(dialog, IDC_PATH_LIST, line);
    if (Path_List_Current) Path_List_Current->Set_Name(name);
}

// Takes the path out of the list box and the list, then out of the other places that refer to it:
// its markers, the current choice and the brush. The list's reference goes last because the
// pointer is used until then.
void Delete_Selected(HWND dialog, Path_Brush* brush) {
    const int line = List_Get_Cur_Sel(dialog, IDC_PATH_LIST);
    Linked_List* list = brush ? brush->Get_Path_List() : nullptr;
    World_Path* path = Path_At(list, line);
    if (!path) return;
    List_Delete_String(dialog, IDC_PATH_LIST, line);
    list->Remove(path);
    path->Clear_Markers(1);
    if (path == Path_List_Current) Release_Reference(Path_List_Current);
    if (path == brush->Get_Path()) brush->Set_Path(nullptr);
    path->Release();  // the list's reference
    Set_Dlg_Item_Text(dialog, IDC_PATH_NAME, "");
}

void Copy_Current(HWND dialog, Path_Brush* brush) {
    // With no current path, Copy makes an empty one instead. The result is listed but does not
    // become the current path.
    World_Path* copy = Path_List_Current ? new World_Path(COPIED_PATH_NAME, Path_List_Current)
                                         : New_Empty_Path(NEW_PATH_NAME);
    // The copy's markers have to be put on the draw list here, each with a reference of its own
    // for that list.
    for (const List_Node* node = copy->Markers.Head; node; node = node->Next)
        Append_With_Reference(brush->Get_Draw_List(), Marker_At(node));
    List_Path(dialog, brush->Get_Path_List(), copy);
}

}  // namespace

// New, copied, renamed and deleted paths take effect in the brush's list at once; OK and Cancel
// only settle which path is used. A return of 1 means the message was handled, 0 leaves it to the
// default handling.
INT_PTR Path_List_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Path_Brush* brush = Path_Dialog_Brush;
    switch (message) {
    case WM_INITDIALOG: Path_List_Init(dialog, brush); return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PATH_LIST:
            if (HIWORD(wparam) == LBN_SELCHANGE && brush) {
                World_Path* path =
                    Path_At(brush->Get_Path_List(), List_Get_Cur_Sel(dialog, IDC_PATH_LIST));
                // The choice is changed before the name field: an EN_UPDATE from the field reaches
                // Rename_Selected, which would otherwise give the new text to the path chosen
                // before.
                Choose_Current(path);
                Set_Dlg_Item_Text(dialog, IDC_PATH_NAME, path && path->Name ? path->Name : "");
            }
            return 1;
        case IDC_PATH_NAME:
            if (HIWORD(wparam) == EN_UPDATE) Rename_Selected(dialog);
            return 1;
        case IDC_PATH_NEW:
            if (brush) List_Path(dialog, brush->Get_Path_List(), New_Empty_Path(NEW_PATH_NAME));
            return 1;
        case IDC_PATH_COPY:
            if (brush) Copy_Current(dialog, brush);
            return 1;
        case IDC_PATH_DELETE: Delete_Selected(dialog, brush); return 1;
        case IDOK:
            if (Path_List_Current && brush) {
                // This reference is for the brush; Path_List_Current keeps its own.
                Path_List_Current->Add_Ref();
                brush->Set_Path(Path_List_Current);
            }
            End_Dialog(dialog, IDOK);
            return 1;
        case IDCANCEL:
            Release_Reference(Path_List_Current);
            Path_List_Cancelled = 1;
            End_Dialog(dialog, IDCANCEL);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}

INT_PTR Path_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    Path_Brush* brush = Path_Dialog_Brush;
    World_Path* path = brush ? brush->Get_Path() : nullptr;
    switch (message) {
    case WM_INITDIALOG:
        // Each line carries its curve type as item data, and a later selection reads the type from
        // there instead of from the line number.
        for (int type = PATH_CURVE_NONE; type <= PATH_CURVE_BEZIER; ++type) {
            int line = List_Add_String(dialog, IDC_PATH_CURVE_TYPE, PATH_CURVE_TYPE_NAMES[type]);
            List_Set_Item_Data(dialog, IDC_PATH_CURVE_TYPE, line, type);
        }
        // This selects by line number, so it needs the lines to stand in the order of the type
        // values, starting from 0. The path is set to the same type, replacing whatever type it
        // had before the dialog opened.
        List_Set_Cur_Sel(dialog, IDC_PATH_CURVE_TYPE, PATH_CURVE_BEZIER);
        if (path) path->Set_Curve_Type(PATH_CURVE_BEZIER);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_PATH_CURVE_TYPE:
            if (HIWORD(wparam) == CBN_SELCHANGE && path) {
                int line = List_Get_Cur_Sel(dialog, IDC_PATH_CURVE_TYPE);
                path->Set_Curve_Type(
                    int32_t(List_Get_Item_Data(dialog, IDC_PATH_CURVE_TYPE, line)));
            }
            return 1;
        case IDC_PATH_BUILD:
            if (path) {
                // The old curves go first, so that a second build replaces them instead of adding
                // to them. The markers are kept, and the preview then starts on the new curves.
                path->Clear_Curves(1);
                path->Build_Curves(brush->Get_Draw_List());
            }
            if (brush) brush->Start_Preview();
            return 1;
        case IDC_PATH_RECOMPUTE:
            if (brush) brush->Start_Preview();
            return 1;
        // Neither button closes the window; only IDC_PATH_CLOSE does. OK keeps the point being
        // laid and the path's markers and curves, while Cancel discards them along with the
        // preview trail. Both then release the preview curve and the handle.
        case IDOK:
        case IDCANCEL:
            if (!brush) return 1;
            if (LOWORD(wparam) == IDOK) {
                brush->Clear_Selection();
                brush->Commit_Laying_Point();
                if (path) path->Anchor_To_First();
            } else {
                brush->Clear_Selection();
                brush->Clear_Pair();
                brush->Drop_Laying_Point();
                if (path) {
                    path->Clear_Markers(1);
                    path->Clear_Curves(1);
                }
                if (brush->Preview_Trail) brush->Preview_Trail->Deactivate();
                Release_Reference(brush->Preview_Trail);
                brush->Preview_Running = 0;
            }
            Release_Reference(brush->Preview_Curve);
            Release_Reference(brush->Handle);
            return 1;
        case IDC_PATH_CLOSE:
            // The brush is told while the window still exists.
            if (brush) brush->Dialog_Closed();
            Destroy_Window(dialog);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}

void Path_Brush_Key_Hook(HWND, UINT, WPARAM key, LPARAM) {
    Path_Brush* brush = Path_Dialog_Brush;
    if (!brush) return;
    switch (key) {
    case VK_TAB: brush->Set_Curve_Mode(brush->Get_Curve_Mode() == 0 ? 1 : 0); break;
    case VK_SPACE: brush->Make_Curve(); break;
    case VK_INSERT: brush->Insert_Control_Point(); break;
    case VK_DELETE: brush->Delete_Selected_Point(); break;
    // Windows sends this code only with Num Lock on. With it off, the same key arrives as
    // VK_INSERT and inserts a control point, and the decimal key arrives as VK_DELETE.
    case VK_NUMPAD0:
        if (brush->Get_Curve_Mode()) brush->Select_Next_Pair();
        else brush->Select_Next_Point();
        break;
    case VK_MULTIPLY:
        // Does the same as the Build button, except that without a path no preview is started.
        if (World_Path* path = brush->Get_Path()) {
            path->Clear_Curves(1);
            path->Build_Curves(brush->Get_Draw_List());
            brush->Start_Preview();
        }
        break;
    case VK_DECIMAL: brush->Select_Next_Handle(); break;
    case VK_DIVIDE: brush->Start_Preview(); break;
    default: break;
    }
}
