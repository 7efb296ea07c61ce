// The procedure of the editor's main window, shared by the terrain and object views: it keeps
// the pointer and the button and key bits that the brushes read every frame, turns the keys
// into brush choices, the view switch and the object placement, and hands menu commands to
// menu_commands.h. Also the editor globals that the keys and the tools share.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"
#include "util/matrix_4x3.h"

class Scene_Object;

// The two window classes of the main window; both use TerrainWin_Proc.
constexpr const char* OBJECT_WINDOW_CLASS = "ObjectWin";
constexpr const char* TERRAIN_CLASS_MENU_NAME = "IDR_TERRAIN_MENU";
constexpr const char* OBJECT_CLASS_MENU_NAME = "IDR_OBJECT_MENU";

// The object placed by F8 (one reference), or null; the selection tools set it too.
extern Scene_Object* Selected_Object;
// A copy of the selected object's matrix taken when it was placed.
extern Matrix_4x3 Selected_Object_Matrix;
// The "Show &Normals" switch of the menu (the terrain draws the normals while it is set).
extern uint8_t Show_Normals;

// Called with the keys the key handling does not use (window, message, key, flags); set by a
// tool dialog while it is open, null otherwise.
using Key_Hook = void (*)(HWND window, UINT message, WPARAM key, LPARAM flags);
extern Key_Hook Key_Down_Hook;

LRESULT TerrainWin_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void On_Key_Down(HWND window, UINT message, WPARAM key, LPARAM flags);
void On_Key_Up(HWND window, UINT message, WPARAM key, LPARAM flags);

// Opens the modeless "Place Object" dialog for Selected_Object on the owner (F8 and the Select
// brush's pick and edit).
void Open_Place_Object_Dialog(HWND owner);
// Releases the selected object, if any.
void Release_Selected_Object();
