// The Place Object dialog (131): the attributes and pose of Selected_Object - user control, type,
// team, AI name, script and walkable graph stored on OK; position and rotation spun at once in
// coarse or fine steps, reset to the copy taken when the object was picked, or set on the floor;
// and the Snap To Walkable Graph dialog (166) opened on it.
#pragma once

#include "platform/ui/ui_types.h"

constexpr int IDD_PLACE_OBJECT = 131;
constexpr int IDC_PLACE_USER_CONTROLLED = 1222;
constexpr int IDC_PLACE_TYPE = 1226;
constexpr int IDC_PLACE_TEAM = 1273;
constexpr int IDC_PLACE_AI_NAME = 1266;
constexpr int IDC_PLACE_SCRIPTED = 1262;
constexpr int IDC_PLACE_GRAPH_FILE = 1268;
constexpr int IDC_PLACE_USES_GRAPH = 1263;
constexpr int IDC_PLACE_FINE_ROT = 1279;
constexpr int IDC_PLACE_FINE_POS = 1280;
constexpr int IDC_PLACE_POS_X = 1193;
constexpr int IDC_PLACE_POS_Y = 1005;
constexpr int IDC_PLACE_POS_Z = 1006;
constexpr int IDC_PLACE_ROT_X = 1007;
constexpr int IDC_PLACE_ROT_Y = 1008;
constexpr int IDC_PLACE_ROT_Z = 1009;
constexpr int IDC_PLACE_RESET_ROTATION = 1199;
constexpr int IDC_PLACE_RESET_POSITION = 1200;
constexpr int IDC_PLACE_SET_TO_FLOOR = 1201;
constexpr int IDC_PLACE_SNAP_TO_GRAPH = 1217;
constexpr int IDC_PLACE_BROWSE = 1278;

// The AI name field is read as at most 127 characters.
constexpr int PLACE_AI_NAME_TEXT_SIZE = 128;

INT_PTR Place_Object_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// One spin of a pose scroll bar on Selected_Object: 0.1 units or radians per step, 0.01 fine.
// Positions move the matrix translation; rotations turn the object in its own frame and keep
// its rotation angles.
void Spin_Object_Pose(int scroll_bar, int step, bool fine_position, bool fine_rotation);
