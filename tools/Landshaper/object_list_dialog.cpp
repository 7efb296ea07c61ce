/*
 * Runs the tool dialog that lists world objects by filter or team and moves the current brush to
 * the one clicked. Opening it resets one shared state record, and a change of filter or team
 * refills the list and forgets the picked line. Grab and Attributes then use that line to pass the
 * object to the Select brush. Cancel returns the brush to the position saved at opening, while OK
 * leaves it where it is.
 */
#include "Landshaper/object_list_dialog.h"

#include "Landshaper/brush.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/select_brush.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/world_keywords.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "render/scene_object.h"

namespace {

// The dialog's state while it is open: the team listed, the line chosen last (its object is
// looked up again whenever it is used, so that a list outliving its objects is harmless) and
// the brush's position when the dialog opened.
struct Object_List_State {
    Keyword_Token Team = WORLD_TOKEN_NO_TEAM;
    unsigned Filter = ID_FILTER_BY_STF;
    int Picked_Line = -1;
    double Brush_Position[3] = {0, 0, 0};
};
Object_List_State List_State;

Brush* Current_Brush() { return Main_Terrain_View ? Main_Terrain_View->Current_Brush : nullptr; }

void Refill(HWND dialog, unsigned filter) {
    List_State.Filter = filter;
    // A refill gives the line numbers new meanings, so an old pick could name another object.
    List_State.Picked_Line = -1;
    Fill_Object_List(dialog, IDC_OBJECT_LIST, filter, List_State.Team);
}

void Open(HWND dialog) {
    Tool_Dialog_Opened();
    // The record outlives the dialog, so whatever an earlier opening left is cleared before the
    // brush position is saved.
    List_State = Object_List_State{};
    if (Brush* brush = Current_Brush())
        for (int i = 0; i < 3; ++i) List_State.Brush_Position[i] = brush->Matrix.m[3][i];
    Refill(dialog, ID_FILTER_BY_STF);
    Fill_Team_List_With(dialog, IDC_OBJECT_LIST_TEAM, List_State.Team);
}

void Choose_Line(HWND dialog) {
    const int line = List_Get_Cur_Sel(dialog, IDC_OBJECT_LIST);
    Scene_Object* object = Listed_Object(dialog, IDC_OBJECT_LIST, line);
    if (!object) return;
    List_State.Picked_Line = line;
    // The whole matrix is copied, so the brush takes the object's orientation as well as its
    // position.
    if (Brush* brush = Current_Brush()) brush->Matrix = object->Matrix;
}

void Choose_Team(HWND dialog) {
    const int line = List_Get_Cur_Sel(dialog, IDC_OBJECT_LIST_TEAM);
    if (line < 0) return;
    List_State.Team = Keyword_Token(List_Get_Item_Data(dialog, IDC_OBJECT_LIST_TEAM, line));
    // A new team starts again with the STF filter, whichever filter was in use.
    Refill(dialog, ID_FILTER_BY_STF);
}

// Grab and Attributes: the dialog closes and the Select brush takes the picked object.
void Hand_To_Select_Brush(HWND dialog, bool edit) {
    // With nothing picked the line is -1; no object is expected for it, and the dialog then stays
    // open.
    Scene_Object* object = Listed_Object(dialog, IDC_OBJECT_LIST, List_State.Picked_Line);
    if (!object || !Main_Terrain_View) return;
    object->Add_Ref();  // the list goes with the dialog
    Close_Tool_Dialog(dialog);
    // Must precede the cast below, which reads the view's current brush and gives null if that is
    // not a Select_Brush.
    Main_Terrain_View->Select_Brush(BRUSH_SELECT);
    if (auto* select = dynamic_cast<Select_Brush*>(Main_Terrain_View->Current_Brush)) {
        if (edit) select->Pick_And_Edit(object);
        else select->Pick(object);
    }
    // Balances the Add_Ref above, once the brush has had its turn with the object.
    object->Release();
}

bool Is_Filter_Command(unsigned id) {
    switch (id) {
    case ID_FILTER_BY_STF:
    case ID_FILTER_BY_POSITION:
    case ID_FILTER_BY_AI_NAME:
    case ID_FILTER_BY_SCRIPT:
    case ID_FILTER_USER_CONTROLLED:
    case ID_FILTER_LIGHTS: return true;
    default: return false;
    }
}

}  // namespace

void Open_Object_List_Dialog(int template_id, HWND owner) {
    Open_Tool_Dialog(template_id, owner, Object_List_Dialog);
}

INT_PTR Object_List_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: Open(dialog); return 1;
    // Answers the Tool_Dialog_Opened call made in Open, however the window came to be destroyed.
    case WM_DESTROY: Tool_Dialog_Destroyed(); return 0;
    case WM_COMMAND: break;
    default: return 0;
    }
    const unsigned id = LOWORD(wparam);
    const unsigned code = HIWORD(wparam);
    // Filter ids are caught before the controls, whatever notification code comes with them.
    if (Is_Filter_Command(id)) {
        Refill(dialog, id);
        return 1;
    }
    switch (id) {
    case IDC_OBJECT_LIST:
        if (code == LBN_SELCHANGE) Choose_Line(dialog);
        return 1;
    case IDC_OBJECT_LIST_TEAM:
        if (code == CBN_SELCHANGE) Choose_Team(dialog);
        return 1;
    case IDOK: Close_Tool_Dialog(dialog); return 1;
    case IDCANCEL:
        // The brush is fetched again, as it may be missing by now; only its position in row 3 is
        // written.
        if (Brush* brush = Current_Brush())
            for (int i = 0; i < 3; ++i) brush->Matrix.m[3][i] = List_State.Brush_Position[i];
        Close_Tool_Dialog(dialog);
        return 1;
    case IDC_OBJECT_GRAB: Hand_To_Select_Brush(dialog, false); return 1;
    case IDC_OBJECT_ATTRIBUTES: Hand_To_Select_Brush(dialog, true); return 1;
    default: return 0;
    }
}
