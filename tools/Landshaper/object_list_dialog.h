// The Find Object (148) and Team List (149) dialogs: one modeless procedure that lists the placed
// objects of a team under one of the "Filter" menu's views, jumps the current brush onto the
// object chosen in the list, and (in Find Object) hands it to the Select brush to grab or edit.
#pragma once

#include "platform/ui/ui_types.h"

constexpr int IDD_FIND_OBJECT = 148;
constexpr int IDD_TEAM_LIST = 149;
constexpr int IDC_OBJECT_LIST = 1269;
constexpr int IDC_OBJECT_LIST_TEAM = 1273;
constexpr int IDC_OBJECT_GRAB = 1008;
constexpr int IDC_OBJECT_ATTRIBUTES = 1278;

// Opens dialog 148 or 149 on the owner unless a tool dialog is open.
void Open_Object_List_Dialog(int template_id, HWND owner);

INT_PTR Object_List_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
