// The Surface List dialog (141), in which the designer picks the surface type that the Surface
// Quality brush paints and edits the entries of its surface table. The brush sets itself as the
// dialog brush for the time the dialog runs.
#pragma once

#include "platform/ui/ui_types.h"

class Surface_Quality_Brush;

constexpr int IDD_SURFACE_LIST = 141;
constexpr int IDC_SURFACE_OK = 1242;

// The brush whose dialog is open, or null.
void Set_Surface_Dialog_Brush(Surface_Quality_Brush* brush);
Surface_Quality_Brush* Surface_Dialog_Brush();

// The dialog's procedure: closes with "OK" (the list and its fields come with the dialog's
// template).
INT_PTR Surface_List_Dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
