// The "Edit Walkable Grid" dialog (165) of the object view: choose the current node, see its
// connections and the nodes still free, connect and disconnect them. Modeless; the orbit camera
// follows the current node through the view's marker.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

constexpr int IDD_GRAPH_EDITOR = 165;
constexpr int IDC_GRAPH_CURRENT_NODE = 1226;  // combo box "Current Node:"
constexpr int IDC_GRAPH_CONNECTIONS = 1327;   // list of the current node's links
constexpr int IDC_GRAPH_AVAILABLE = 1328;     // list of the nodes not linked to it
constexpr int IDC_GRAPH_DISCONNECT = 1008;
constexpr int IDC_GRAPH_CONNECT = 1278;
constexpr int IDC_GRAPH_SEQUENTIAL = 1222;  // after Connect, the last node connected is current

// The node the dialog shows.
extern int32_t Current_Graph_Node;

// The lists for that node of the object view's graph (nothing unless it is a node), then the
// view's connection bars rebuilt.
void Fill_Graph_Dialog(HWND dialog, int current);

INT_PTR Graph_Editor_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
