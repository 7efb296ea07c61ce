// The menu commands of the main window: the terrain window's menu (109) and the object view's
// menu (128), by command id, and the terrain texture choosers that feed the Texture brush.
#pragma once

#include "platform/ui/ui_types.h"

class Material;

// Runs the command of that id (the whole WM_COMMAND wparam); an unknown id does nothing.
void Terrain_Menu_Command(HWND window, unsigned id);

// The brush type becomes Current_Brush_Type and the terrain view's current brush (F1 to F4 and
// the Brushes menu).
void Choose_Brush(int type);

// The Texture brush paints with this material from now on (it holds one reference and
// releases the one it had).
void Use_Texture_Material(Material* material);

// The procedure of dialog 135 "Select Texture From List": one line per texture file name of
// the terrain's texture list; OK gives the chosen texture to the Texture brush.
INT_PTR Select_Texture_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
