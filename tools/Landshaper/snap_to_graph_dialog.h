// The Snap To Walkable Graph dialog (166): moves its snap target onto a node of another placed
// object's walkable graph, taking the current brush (and the fountain being edited, when there
// is one) along. It lives on its own: it may outlive the dialog that opened it, and it holds a
// reference on its target so that the target outlives it.
#pragma once

#include "platform/ui/ui_types.h"

class Fountain;
class Scene_Object;

constexpr int IDD_SNAP_TO_GRAPH = 166;
constexpr int IDC_SNAP_OBJECTS = 1226;
constexpr int IDC_SNAP_NODES = 1273;

// The object the dialog moves while it is open, or null.
Scene_Object* Snap_Target();

// Makes the target the snap target and opens the dialog (modeless, in front, owned by owner);
// a snap dialog already open closes first. Selected_Object_Matrix is the matrix a Cancel puts
// back. Without an object with a walkable graph the dialog says so and closes at once.
void Open_Snap_To_Graph_Dialog(Scene_Object* target, HWND owner);
// Closes the snap dialog if one is open.
void Close_Snap_To_Graph_Dialog();

INT_PTR Snap_To_Graph_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Every active placed object but the snap target whose walkable graph has a node, each named by
// its definition file with the object as item data, its graph refreshed; false when none.
bool Fill_Graph_Objects(HWND dialog, int combo_box);
// The graph's node numbers "0" to count - 1, each with its number as item data.
void Fill_Graph_Nodes(HWND dialog, const struct Walk_Graph* graph, int combo_box);
