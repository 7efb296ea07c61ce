/*
 * Refills three lists from the object view's graph after a node is picked or its links change, so
 * the lists only mirror the graph. Each line carries its node number as item data; the button
 * handlers read those numbers back, change the graph through the view and call Fill_Graph_Dialog
 * again. Current_Graph_Node is the state these steps share and must be set first, because
 * connecting and disconnecting both start from it.
 */
#include "Landshaper/graph_editor_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Landshaper/dialog_routines.h"
#include "Landshaper/object_view.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

int32_t Current_Graph_Node = 0;

namespace {

// The node numbers (item data) of the selected lines of a list, in list order.
std::vector<int> Selected_Nodes(HWND dialog, int list) {
    std::vector<int> nodes;
    for (int line : List_Get_Sel_Items(dialog, list))
        nodes.push_back(int(List_Get_Item_Data(dialog, list, line)));
    return nodes;
}

void Add_Node_Line(HWND dialog, int list, int node) {
    // The node number goes on the line index that the add returned, so it lands on the right line.
    int line = List_Add_String(dialog, list, std::to_string(node));
    List_Set_Item_Data(dialog, list, line, node);
}

void Show_Node(HWND dialog, int node) {
    Current_Graph_Node = node;
    Fill_Graph_Dialog(dialog, node);
    if (Main_Object_View) Main_Object_View->Move_Marker_To_Node(node);
}

void Connect_Selected(HWND dialog) {
    Object_View* view = Main_Object_View;
    // Stays -1 when nothing is selected; 0 could not say so, being a valid node.
    int last = -1;
    for (int node : Selected_Nodes(dialog, IDC_GRAPH_AVAILABLE)) {
        view->Connect_Nodes(Current_Graph_Node, node);
        last = node;
    }
    // Sequential builds chains: with node 3 current and 4 and 5 selected, both are linked to 3,
    // then 5 becomes current and the next Connect starts there.
    if (last >= 0 && Is_Dlg_Button_Checked(dialog, IDC_GRAPH_SEQUENTIAL) == BST_CHECKED) {
        Current_Graph_Node = last;
        view->Move_Marker_To_Node(last);
    }
    Fill_Graph_Dialog(dialog, Current_Graph_Node);
}

void Disconnect_Selected(HWND dialog) {
    // The refill waits until after the loop because it empties the list the selection came from.
    for (int node : Selected_Nodes(dialog, IDC_GRAPH_CONNECTIONS))
        Main_Object_View->Disconnect_Nodes(Current_Graph_Node, node);
    Fill_Graph_Dialog(dialog, Current_Graph_Node);
}

}  // namespace

void Fill_Graph_Dialog(HWND dialog, int current) {
    Object_View* view = Main_Object_View;
    // A graph without nodes stops here even for node 0, leaving the lists as they were.
    if (!view || current < 0 || current >= view->Graph.Node_Count()) return;
    const std::vector<uint16_t>& links = view->Graph.Nodes[size_t(current)].Links;
    List_Reset_Content(dialog, IDC_GRAPH_CURRENT_NODE);
    List_Reset_Content(dialog, IDC_GRAPH_AVAILABLE);
    List_Reset_Content(dialog, IDC_GRAPH_CONNECTIONS);
    for (int node = 0; node < view->Graph.Node_Count(); ++node) {
        Add_Node_Line(dialog, IDC_GRAPH_CURRENT_NODE, node);
        // With four nodes, node 1 current and linked to 3, the available list gets 0 and 2.
        bool linked = std::find(links.begin(), links.end(), node) != links.end();
        if (node != current && !linked) Add_Node_Line(dialog, IDC_GRAPH_AVAILABLE, node);
    }
    // Uses the node number as the line index, which holds while the combo box keeps the ascending
    // order of the adds.
    List_Set_Cur_Sel(dialog, IDC_GRAPH_CURRENT_NODE, current);
    for (uint16_t link : links) Add_Node_Line(dialog, IDC_GRAPH_CONNECTIONS, link);
    view->Rebuild_Edges();
}

INT_PTR Graph_Editor_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    // Handled ahead of the view check so that the count or state behind Tool_Dialog_Opened gets
    // its counterpart even when the view is gone.
    if (message == WM_DESTROY) {
        Tool_Dialog_Destroyed();
        return 1;
    }
    if (!Main_Object_View) return 0;
    switch (message) {
    case WM_INITDIALOG:
        Tool_Dialog_Opened();
        Current_Graph_Node = 0;
        Check_Dlg_Button(dialog, IDC_GRAPH_SEQUENTIAL, BST_UNCHECKED);
        Fill_Graph_Dialog(dialog, 0);
        Main_Object_View->Move_Marker_To_Node(0);
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_GRAPH_CURRENT_NODE:
            if (HIWORD(wparam) == CBN_SELCHANGE) {
                int line = List_Get_Cur_Sel(dialog, IDC_GRAPH_CURRENT_NODE);
                Show_Node(dialog, line == LB_ERR ? 0
                                                 : int(List_Get_Item_Data(
                                                       dialog, IDC_GRAPH_CURRENT_NODE, line)));
            }
            return 1;
        case IDC_GRAPH_CONNECT: Connect_Selected(dialog); return 1;
        case IDC_GRAPH_DISCONNECT: Disconnect_Selected(dialog); return 1;
        case IDOK:
            Main_Object_View->Move_Marker_To_Node(0);
            Close_Tool_Dialog(dialog);
            return 1;
        default: return 0;
        }
    default: return 0;
    }
}
