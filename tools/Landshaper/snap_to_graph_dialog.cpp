/*
 * Moves one object onto a node of another object's walk graph from a modeless dialog. Choosing a
 * unit fills the second list with its node numbers, and choosing a node writes that node's
 * position into the target's matrix, which the current brush and the edited fountain then copy.
 * Target and Snap_Dialog are shared by the whole file, so it serves one dialog at a time. The
 * reference on Target is taken on opening and given back when the window is destroyed.
 */
#include "Landshaper/snap_to_graph_dialog.h"

#include "Landshaper/brush.h"
#include "Landshaper/dialog_routines.h"
#include "Landshaper/editor_messages.h"
#include "Landshaper/fountain_brush.h"
#include "Landshaper/main_window.h"
#include "Landshaper/terrain_view.h"
#include "objects/fountain.h"
#include "platform/format.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "render/hierarchy_object.h"
#include "render/walk_graph.h"

namespace {

constexpr const char* SNAP_CAPTION = "Snap To Graph";

Scene_Object* Target = nullptr;  // one reference while the dialog is open
HWND Snap_Dialog = nullptr;

// Clearing the pointer makes a second call do nothing, and closing can come here twice: through
// WM_DESTROY and again from Close_Snap_To_Graph_Dialog.
void Release_Target() {
    if (Target) Target->Release();
    Target = nullptr;
}

// The brush, and the fountain being edited when there is one, take the target's matrix.
void Follow_Target() {
    if (!Target) return;
    if (Main_Terrain_View && Main_Terrain_View->Current_Brush)
        Main_Terrain_View->Current_Brush->Matrix = Target->Matrix;
}

void Move_Fountain_To_Target() {
    if (Target && Fountain_Dialog_Fountain) Fountain_Dialog_Fountain->Orientation = Target->Matrix;
}

// A line that yields no object, or an object of another class, ends as a null graph, which both
// callers accept.
Walk_Graph* Chosen_Graph(HWND dialog) {
    const int line = List_Get_Cur_Sel(dialog, IDC_SNAP_OBJECTS);
    auto* object = dynamic_cast<Hierarchy_Object*>(Listed_Object(dialog, IDC_SNAP_OBJECTS, line));
    return object ? object->Get_Walk_Graph() : nullptr;
}

void Choose_Node(HWND dialog) {
    const Walk_Graph* graph = Chosen_Graph(dialog);
    const int line = List_Get_Cur_Sel(dialog, IDC_SNAP_NODES);
    if (!graph || !Target || line < 0) return;
    const int node = int(List_Get_Item_Data(dialog, IDC_SNAP_NODES, line));
    // The number comes from a list filled earlier, so it is checked against the graph as it is
    // now.
    if (node >= 0 && node < graph->Node_Count()) {
        const Vector_3D& at = graph->Nodes[size_t(node)].Position;
        // Row 3 holds the translation; the other rows are left alone, so the target keeps its
        // rotation and scale.
        Target->Matrix.m[3][0] = at.x, Target->Matrix.m[3][1] = at.y, Target->Matrix.m[3][2] = at.z;
    }
    Follow_Target();
    Move_Fountain_To_Target();
}

// OK has nothing to apply, since Choose_Node has already moved the target. Everything must happen
// before Destroy_Window, because WM_DESTROY releases Target.
void Finish(HWND dialog, bool put_back) {
    if (put_back && Target) {
        Target->Matrix = Selected_Object_Matrix;
        Follow_Target();
    }
    Move_Fountain_To_Target();
    Destroy_Window(dialog);
}

}  // namespace

Scene_Object* Snap_Target() { return Target; }

void Open_Snap_To_Graph_Dialog(Scene_Object* target, HWND owner) {
    // The old dialog must go first: closing it releases Target, which after the assignment below
    // would be the new one.
    Close_Snap_To_Graph_Dialog();
    if (!target) return;
    // The target is in place before the dialog is created because WM_INITDIALOG already compares
    // the units with it.
    target->Add_Ref();
    Target = target;
    HWND dialog = Create_Dialog_Param(IDD_SNAP_TO_GRAPH, owner, Snap_To_Graph_Dialog, 0);
    if (!dialog) return;
    Update_Window(dialog);
    Show_Window(dialog, SW_SHOW);
    Set_Foreground_Window(dialog);
}

void Close_Snap_To_Graph_Dialog() {
    if (Snap_Dialog) Destroy_Window(Snap_Dialog);
    Release_Target();
}

bool Fill_Graph_Objects(HWND dialog, int combo_box) {
    List_Reset_Content(dialog, combo_box);
    bool any = false;
    Linked_List* units = Main_Terrain_View ? Main_Terrain_View->Unit_List : nullptr;
    for (List_Node* node = units ? units->Head : nullptr; node; node = node->Next) {
        auto* object = dynamic_cast<Hierarchy_Object*>(static_cast<Ref_Object*>(node->Item));
        if (!object || object == Target || !object->Is_Active()) continue;
        Walk_Graph* graph = object->Get_Walk_Graph();
        if (!graph || graph->Node_Count() < 1) continue;
        object->Refresh_Walk_Graph();
        const int line = List_Add_String(dialog, combo_box, object->Name ? object->Name : "");
        List_Set_Item_Data(dialog, combo_box, line, reinterpret_cast<LPARAM>(object));
        any = true;
    }
    return any;
}

void Fill_Graph_Nodes(HWND dialog, const Walk_Graph* graph, int combo_box) {
    List_Reset_Content(dialog, combo_box);
    // The null test is part of the loop condition, so without a graph the list is simply left
    // empty.
    for (int i = 0; graph && i < graph->Node_Count(); ++i) {
        const int line = List_Add_String(dialog, combo_box, Format_String("%d", i));
        List_Set_Item_Data(dialog, combo_box, line, i);
    }
}

INT_PTR Snap_To_Graph_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Recorded before the list is filled, so that the Destroy_Window below finds a matching
        // handle in WM_DESTROY and releases the target.
        Snap_Dialog = dialog;
        if (!Fill_Graph_Objects(dialog, IDC_SNAP_OBJECTS)) {
            Show_Message(SNAP_CAPTION, "No Units with Walkable Graphs");
            Destroy_Window(dialog);
        }
        return 1;
    case WM_DESTROY:
        if (Snap_Dialog == dialog) {
            Snap_Dialog = nullptr;
            Release_Target();
        }
        return 0;
    case WM_COMMAND: break;
    default: return 0;
    }
    const int id = LOWORD(wparam);
    const unsigned code = HIWORD(wparam);
    switch (id) {
    case IDC_SNAP_OBJECTS:
        if (code == CBN_SELCHANGE) Fill_Graph_Nodes(dialog, Chosen_Graph(dialog), IDC_SNAP_NODES);
        return 1;
    case IDC_SNAP_NODES:
        if (code == CBN_SELCHANGE) Choose_Node(dialog);
        return 1;
    case IDOK: Finish(dialog, false); return 1;
    case IDCANCEL: Finish(dialog, true); return 1;
    default: return 0;
    }
}
