/*
 * Shows the selected unit's attributes in a dialog and writes them back. Fill loads the controls
 * when the dialog opens, and the attributes then live in the controls until OK runs Store, which
 * also ends the selection. The pose works differently: the spin bars and the reset and floor
 * buttons change the unit's matrix at once, so Cancel does not undo them. The resets go back to
 * Selected_Object_Matrix, the pose saved outside the dialog.
 */
#include "Landshaper/place_object_dialog.h"

#include <string>

#include "Landshaper/dialog_routines.h"
#include "Landshaper/dialog_numbers.h"
#include "Landshaper/file_choosers.h"
#include "Landshaper/main_window.h"
#include "Landshaper/snap_to_graph_dialog.h"
#include "Landshaper/terrain_view.h"
#include "Landshaper/walk_graph_file.h"
#include "aisystem/script.h"
#include "objects/unit.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "render/walk_graph.h"
#include "terrain/terrain.h"

namespace {

constexpr double POSE_STEP = 0.1;
constexpr double FINE_POSE_STEP = 0.01;

// Null both when nothing is selected and when the selected object is not a Unit; callers check for
// it before use.
Unit* Selected_Unit() { return dynamic_cast<Unit*>(Selected_Object); }

void Fill(HWND dialog) {
    Unit* unit = Selected_Unit();
    if (!unit) return;
    Set_Checked(dialog, IDC_PLACE_USER_CONTROLLED, unit->User_Controlled);
    Fill_Type_List_For(dialog, IDC_PLACE_TYPE);
    Fill_Team_List(dialog, IDC_PLACE_TEAM);
    // A name is shown only if it begins with a letter; an empty one, or one starting with a digit
    // or a control character, leaves the field blank. The cast is needed because isalpha is
    // undefined for negative char values.
    const std::string ai_name = unit->Get_AI_Name();
    Set_Dlg_Item_Text(dialog, IDC_PLACE_AI_NAME,
                      !ai_name.empty() && std::isalpha(static_cast<unsigned char>(ai_name[0]))
                          ? ai_name.c_str()
                          : "");
    Fill_Script_List(dialog, nullptr, unit->Program ? unit->Program->Name : nullptr);
    Set_Checked(dialog, IDC_PLACE_SCRIPTED, unit->Program != nullptr);
    const Walk_Graph* graph = unit->Get_Walk_Graph();
    Set_Dlg_Item_Text(dialog, IDC_PLACE_GRAPH_FILE, graph ? graph->File_Name.c_str() : "");
    Set_Checked(dialog, IDC_PLACE_USES_GRAPH, graph != nullptr);
    Set_Checked(dialog, IDC_PLACE_FINE_ROT, false);
    Set_Checked(dialog, IDC_PLACE_FINE_POS, false);
}

void Store_Script(HWND dialog, Unit& unit) {
    if (Is_Checked(dialog, IDC_PLACE_SCRIPTED)) {
        std::optional<std::string> name = Chosen_Script_Name(dialog);
        // Leaving before the release keeps the old script when the box is ticked but no name is
        // chosen.
        if (!name) return;
        Release_Reference(unit.Program);
        unit.Program = new Script(name->c_str());
    } else {
        Release_Reference(unit.Program);
    }
}

// An unticked box or a file that cannot be read leaves the unit's graph as it was. Reading into a
// local graph first means a failed read never touches the unit.
void Store_Graph(HWND dialog, Unit& unit) {
    if (!Is_Checked(dialog, IDC_PLACE_USES_GRAPH)) return;
    const std::string name = Get_Dlg_Item_String(dialog, IDC_PLACE_GRAPH_FILE);
    Walk_Graph graph;
    if (!Read_Walk_Graph_File(name.c_str(), &graph)) return;
    // The name is set before the copy is made, since Fill shows the File_Name of the unit's graph.
    graph.File_Name = name;
    unit.Copy_Walk_Graph(&graph);
    unit.Refresh_Walk_Graph();
}

// OK: the attributes stored, then the selection ends and the dialog closes.
void Store(HWND dialog) {
    // The unit is borrowed from the selection, so everything is stored before
    // Release_Selected_Object. Without a unit, the selection still ends and the dialog still
    // closes.
    if (Unit* unit = Selected_Unit()) {
        unit->Set_User_Controlled(Is_Checked(dialog, IDC_PLACE_USER_CONTROLLED));
        unit->Set_AI_Name(
            Dialog_Item_Text(dialog, IDC_PLACE_AI_NAME, PLACE_AI_NAME_TEXT_SIZE).c_str());
        // With no entry chosen the type and the team stay as they were.
        const int type = List_Get_Cur_Sel(dialog, IDC_PLACE_TYPE);
        if (type >= 0)
            unit->Unit_Type_Token = int32_t(List_Get_Item_Data(dialog, IDC_PLACE_TYPE, type));
        const int team = List_Get_Cur_Sel(dialog, IDC_PLACE_TEAM);
        if (team >= 0) unit->Set_Team(int32_t(List_Get_Item_Data(dialog, IDC_PLACE_TEAM, team)));
        Store_Script(dialog, *unit);
        Store_Graph(dialog, *unit);
    }
    Release_Selected_Object();
    Close_Tool_Dialog(dialog);
}

void Browse(HWND dialog) {
    // The file is only named here; Store_Graph reads it on OK. A null name empties the field but
    // leaves the tick as it is.
    const char* name = Choose_Grx_File(dialog);
    Set_Dlg_Item_Text(dialog, IDC_PLACE_GRAPH_FILE, name ? name : "");
    if (name) Set_Checked(dialog, IDC_PLACE_USES_GRAPH, true);
}

void Press(HWND dialog, int id) {
    Unit* unit = Selected_Unit();
    if (!unit) return;
    Matrix_4x3& matrix = unit->Matrix;
    switch (id) {
    case IDC_PLACE_RESET_ROTATION:
        unit->Set_Rotation_Angles(0, 0, 0);
        // Rows 0 to 2 hold the rotation and row 3 the position, so each reset leaves the other
        // part alone.
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 3; ++i) matrix.m[row][i] = Selected_Object_Matrix.m[row][i];
        break;
    case IDC_PLACE_RESET_POSITION:
        for (int i = 0; i < 3; ++i) matrix.m[3][i] = Selected_Object_Matrix.m[3][i];
        break;
    case IDC_PLACE_SET_TO_FLOOR:
        if (Main_Terrain_View && Main_Terrain_View->View_Terrain) {
            double plane[4];
            // Only the height is replaced; x and z stay. The plane is filled in by the call and
            // not used.
            matrix.m[3][1] = Main_Terrain_View->View_Terrain->Ground_Height(
                matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], plane);
        }
        break;
    case IDC_PLACE_SNAP_TO_GRAPH:
        // The present pose becomes the one that the reset buttons return to.
        Selected_Object_Matrix = matrix;
        Open_Snap_To_Graph_Dialog(unit, dialog);
        break;
    case IDC_PLACE_BROWSE: Browse(dialog); break;
    default: break;
    }
}

}  // namespace

void Spin_Object_Pose(int scroll_bar, int step, bool fine_position, bool fine_rotation) {
    Unit* unit = Selected_Unit();
    if (!unit) return;
    // Three steps give 0.3, or 0.03 with the fine box ticked; a negative step goes the other way.
    const double move = step * (fine_position ? FINE_POSE_STEP : POSE_STEP);
    const double turn = step * (fine_rotation ? FINE_POSE_STEP : POSE_STEP);
    double change[3] = {0, 0, 0};
    switch (scroll_bar) {
    case IDC_PLACE_POS_X: unit->Matrix.m[3][0] += move; return;
    case IDC_PLACE_POS_Y: unit->Matrix.m[3][1] += move; return;
    case IDC_PLACE_POS_Z: unit->Matrix.m[3][2] += move; return;
    case IDC_PLACE_ROT_X: change[0] = turn; break;
    case IDC_PLACE_ROT_Y: change[1] = turn; break;
    case IDC_PLACE_ROT_Z: change[2] = turn; break;
    default: return;
    }
    double angles[3];
    unit->Get_Rotation_Angles(&angles[0], &angles[1], &angles[2]);
    unit->Set_Rotation_Angles(angles[0] + change[0], angles[1] + change[1], angles[2] + change[2]);
    Matrix_4x3 turn_matrix, turned;
    // The turn has no translation and is multiplied in ahead of the unit's matrix, so the unit
    // turns about its own origin and its position row is unchanged.
    turn_matrix.Set_Euler(change[0], change[1], change[2], Vector_3D{0, 0, 0});
    Matrix_Multiply(turned, turn_matrix, unit->Matrix);
    unit->Matrix = turned;
}

INT_PTR Place_Object_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        Tool_Dialog_Opened();
        Fill(dialog);
        return 1;
    case WM_DESTROY: Tool_Dialog_Destroyed(); return 0;
    case WM_VSCROLL:
        // The fine boxes are read at each scroll message, so a tick counts from the next step.
        Spin_Object_Pose(Message_Control_Id(lparam), Spin_Step(wparam),
                         Is_Checked(dialog, IDC_PLACE_FINE_POS),
                         Is_Checked(dialog, IDC_PLACE_FINE_ROT));
        return 1;
    case WM_COMMAND: break;
    default: return 0;
    }
    const int id = LOWORD(wparam);
    // Selection and edit notifications share WM_COMMAND with the buttons; they stop here and never
    // reach Press.
    if (HIWORD(wparam) != BN_CLICKED) return 0;
    switch (id) {
    case IDOK: Store(dialog); return 1;
    case IDCANCEL: Close_Tool_Dialog(dialog); return 1;
    default: Press(dialog, id); return 1;
    }
}
